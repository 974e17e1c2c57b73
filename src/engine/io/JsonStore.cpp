#include "engine/io/JsonStore.h"

#include <system_error>

#include "json/JsonText.h"

namespace veltis::engine {

namespace {

bool pathIsTaken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) || ec;
}

}  // namespace

bool JsonStore::saveTable(const nlohmann::json& table, const std::string& name, BaseDir base) const {
    std::string text;
    try {
        text = table.dump();
    } catch (const nlohmann::json::exception&) {
        return false;  // not valid UTF-8: keep the old file rather than write half a table
    }
    return files_->writeText(name, base, text);
}

JsonStore::Loaded JsonStore::load(const std::string& name, BaseDir base) const {
    const auto path = files_->pathFor(name, base);
    if (!path) {
        return {};
    }
    auto file = json::readFile(*path);
    if (!file.text) {
        // Present but not readable (a folder, no permission, too large): still the player's.
        // A missing file is the only one read without a fault.
        if (!file.fault.empty()) {
            return {Status::Unreadable, nullptr, "it " + file.fault};
        }
        return {};
    }
    auto decoded = json::decode(*file.text);
    if (!decoded.value) {
        return {Status::Unreadable, nullptr, "it " + decoded.fault};
    }
    return {Status::Read, std::move(*decoded.value), {}};
}

std::optional<nlohmann::json> JsonStore::loadTable(const std::string& name, BaseDir base) const {
    auto loaded = load(name, base);
    if (loaded.status != Status::Read) {
        return std::nullopt;
    }
    return std::move(loaded.table);
}

std::string JsonStore::setAsideNote(const std::string& name, const std::string& fault,
                                    const std::optional<std::string>& asideName) {
    if (asideName) {
        return "The saved file \"" + name + "\" was set aside as \"" + *asideName + "\" because " + fault +
               ".";
    }
    return "The saved file \"" + name + "\" is unusable (" + fault + ") and could not be set aside.";
}

std::optional<std::string> JsonStore::setAside(const std::string& name, BaseDir base) const {
    if (base == BaseDir::Resource) {
        return std::nullopt;
    }
    const auto from = files_->pathFor(name, base);
    if (!from) {
        return std::nullopt;
    }
    for (int n = 1; n < 1000; ++n) {
        const std::string asideName = name + "-unreadable-" + std::to_string(n);
        const auto to = files_->pathFor(asideName, base);
        if (!to || pathIsTaken(*to)) {
            continue;
        }
        std::error_code ec;
        std::filesystem::rename(*from, *to, ec);
        if (ec) {
            // A rename can fail where a copy does not (some file systems); the original is then
            // replaced by the caller's next write, but its bytes survive in the copy.
            const auto text = files_->readText(name, base);
            if (!text || !files_->writeText(asideName, base, *text)) {
                return std::nullopt;
            }
        }
        return asideName;
    }
    return std::nullopt;
}

}  // namespace veltis::engine
