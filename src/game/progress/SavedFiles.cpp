/*
 * Passes loads, saves and set-asides on to the engine's store and adds the log lines for a failed
 * save and for each file set aside. A failed save is reported by the result, so the caller has to
 * keep the values itself.
 */
#include "game/progress/SavedFiles.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace veltis::game {

DiagnosticLog stderrLog() {
    return [](const std::string& line) { std::cerr << line << '\n'; };
}

SavedFiles::SavedFiles(engine::Engine& engine, DiagnosticLog log) : engine_(engine), log_(std::move(log)) {}

SavedFiles::Loaded SavedFiles::load(const std::string& name) const {
    return engine_.store().load(name);
}

bool SavedFiles::save(const nlohmann::json& table, const std::string& name) const {
    // Asked before the write: the write itself may be what creates the file.
    const bool hadCopy = engine_.files().doesFileExist(name, engine::BaseDir::Documents);
    if (engine_.store().saveTable(table, name)) {
        return true;
    }
    log("Could not write the saved file \"" + name + "\"; " +
        (hadCopy ? "the previous copy is kept." : "there was no previous copy, so it is not saved yet."));
    return false;
}

std::optional<std::string> SavedFiles::setAside(const std::string& name, const std::string& fault) const {
    const auto asideName = engine_.store().setAside(name);
    // Logged whether or not the move worked; an empty name tells the note that it did not.
    log(engine::JsonStore::setAsideNote(name, fault, asideName));
    return asideName;
}

void SavedFiles::log(const std::string& line) const {
    // An empty std::function throws when called, so a missing log simply means silence.
    if (log_) {
        log_(line);
    }
}

}  // namespace veltis::game
