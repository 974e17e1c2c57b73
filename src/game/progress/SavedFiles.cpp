/*
 * Reads and writes whole JSON files by name and moves unusable ones out of the way. load sorts a
 * name into missing, read or unreadable; in the last case the caller hands the fault text to
 * setAside before it calls save, because save writes to the same name. Nothing is remembered
 * between calls, so each one asks the engine's files or store again.
 */
#include "game/progress/SavedFiles.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace veltis::game {

namespace {

// An error from the query counts as taken, so a path that cannot be examined is neither reported
// as missing nor chosen as a rename target.
bool pathIsTaken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) || ec;
}

}  // namespace

DiagnosticLog stderrLog() {
    return [](const std::string& line) { std::cerr << line << '\n'; };
}

SavedFiles::SavedFiles(engine::Engine& engine, DiagnosticLog log) : engine_(engine), log_(std::move(log)) {}

SavedFiles::Loaded SavedFiles::load(const std::string& name) const {
    const auto text = engine_.files().readText(name, engine::BaseDir::Documents);
    if (!text) {
        const auto path = engine_.files().pathFor(name, engine::BaseDir::Documents);
        // Present but not readable (a folder, no permission): still the player's, keep it.
        if (path && pathIsTaken(*path)) {
            return {Status::Unreadable, nullptr, "it cannot be read"};
        }
        return {};
    }
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
    // Empty text ends up there too.
    auto table = nlohmann::json::parse(*text, nullptr, false);
    if (table.is_discarded()) {
        return {Status::Unreadable, nullptr, "it is not valid JSON"};
    }
    return {Status::Read, std::move(table), {}};
}

bool SavedFiles::save(const nlohmann::json& table, const std::string& name) const {
    if (engine_.store().saveTable(table, name)) {
        return true;
    }
    log("Could not write the saved file \"" + name + "\"; the previous copy is kept.");
    return false;
}

std::optional<std::string> SavedFiles::setAside(const std::string& name, const std::string& fault) const {
    const auto& files = engine_.files();
    const auto from = files.pathFor(name, engine::BaseDir::Documents);
    if (!from) {
        return std::nullopt;
    }
    for (int n = 1; n < 1000; ++n) {
        const std::string asideName = name + "-unreadable-" + std::to_string(n);
        const auto to = files.pathFor(asideName, engine::BaseDir::Documents);
        // On POSIX systems a rename replaces an existing file, so a taken name must be skipped to
        // keep earlier copies: with 1 and 2 in use the file goes to number 3.
        if (!to || pathIsTaken(*to)) {
            continue;
        }
        std::error_code ec;
        std::filesystem::rename(*from, *to, ec);
        if (ec) {
            // A rename can fail where a copy does not (some file systems); the original is then
            // replaced by the caller's next write, but its bytes survive in the copy.
            const auto text = files.readText(name, engine::BaseDir::Documents);
            if (!text || !files.writeText(asideName, engine::BaseDir::Documents, *text)) {
                break;
            }
        }
        log("The saved file \"" + name + "\" was set aside as \"" + asideName + "\" because " + fault + ".");
        return asideName;
    }
    log("The saved file \"" + name + "\" is unusable (" + fault + ") and could not be set aside.");
    return std::nullopt;
}

void SavedFiles::log(const std::string& line) const {
    // Calling an empty std::function throws, so without a log the line is dropped.
    if (log_) {
        log_(line);
    }
}

}  // namespace veltis::game
