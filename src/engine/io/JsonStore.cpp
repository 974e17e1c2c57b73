#include "engine/io/JsonStore.h"

namespace veltis::engine {

bool JsonStore::saveTable(const nlohmann::json& table, const std::string& name, BaseDir base) const {
    std::string text;
    try {
        text = table.dump();
    } catch (const nlohmann::json::exception&) {
        return false;  // not valid UTF-8: keep the old file rather than write half a table
    }
    return files_->writeText(name, base, text);
}

std::optional<nlohmann::json> JsonStore::loadTable(const std::string& name, BaseDir base) const {
    const auto text = files_->readText(name, base);
    if (!text) {
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace veltis::engine
