#include "game/GameSettings.h"

#include "core/FatalError.h"
#include "engine/services/UrlOrigin.h"

namespace veltis::game {
namespace {

using nlohmann::json;

// Objects merge member by member; anything else replaces the shipped value, but only when it
// has the shipped value's JSON type, so a typo in the override cannot break the game.
void mergeOverride(json& shipped, const json& override, const std::string& path, const DiagnosticLog& log) {
    for (const auto& [key, value] : override.items()) {
        const std::string where = path.empty() ? key : path + "." + key;
        auto it = shipped.find(key);
        if (it == shipped.end()) {
            log("settings: unknown member \"" + where + "\" is ignored");
        } else if (it->is_object() && value.is_object()) {
            mergeOverride(*it, value, where, log);
        } else if (it->type() != value.type()) {
            log("settings: member \"" + where + "\" has the wrong type and is ignored");
        } else {
            *it = value;
        }
    }
}

const json& member(const json& table, const std::string& path) {
    const json* at = &table;
    std::string::size_type start = 0;
    while (true) {
        const auto dot = path.find('.', start);
        const std::string key = path.substr(start, dot - start);
        if (!at->is_object() || !at->contains(key)) {
            stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE + "\": member \"" + path +
                     "\" is missing");
        }
        at = &(*at)[key];
        if (dot == std::string::npos)
            return *at;
        start = dot + 1;
    }
}

std::string text(const json& table, const std::string& path) {
    const json& value = member(table, path);
    if (!value.is_string()) {
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE + "\": member \"" + path +
                 "\" is not a text");
    }
    return value.get<std::string>();
}

}  // namespace

GameSettings loadGameSettings(const engine::JsonStore& store, const DiagnosticLog& log) {
    auto shipped = store.loadTable(SETTINGS_RESOURCE, engine::BaseDir::Resource);
    if (!shipped || !shipped->is_object()) {
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE +
                 "\" is missing or is not a JSON object");
    }
    std::string baseUrlSource = SETTINGS_RESOURCE;
    if (auto override = store.loadTable(SETTINGS_OVERRIDE)) {
        if (override->is_object()) {
            if (override->contains("parse") && (*override)["parse"].is_object() &&
                (*override)["parse"].value("baseUrl", json()).is_string()) {
                baseUrlSource = SETTINGS_OVERRIDE;
            }
            mergeOverride(*shipped, *override, "", log);
        } else {
            log("settings: the override file is not a JSON object and is ignored");
        }
    }

    GameSettings settings;
    settings.leaderboardId = text(*shipped, "gameService.leaderboardId");
    settings.connectivityProbeUrl = text(*shipped, "connectivityProbeUrl");
    settings.analyticsKey = text(*shipped, "analyticsKey");
    settings.parseBaseUrl = text(*shipped, "parse.baseUrl");
    settings.parseApplicationId = text(*shipped, "parse.applicationId");
    settings.parseRestKey = text(*shipped, "parse.restKey");
    // The keys go with every read: in clear only to this machine.
    if (const auto origin = engine::originOf(settings.parseBaseUrl);
        origin && origin->scheme == "http" && !origin->isLoopback()) {
        log("settings: member \"parse.baseUrl\" of \"" + baseUrlSource + "\" is refused: \"" +
            settings.parseBaseUrl +
            "\" is plain http to another machine and would carry the back-end's keys in clear; use https "
            "(plain http only for 127.0.0.1 or localhost). The cloud sync is off.");
        settings.parseBaseUrl.clear();
    }
    settings.storeLinkVeltis = text(*shipped, "storeLinks.veltis");
    settings.storeLinkQuillet = text(*shipped, "storeLinks.quillet");
    const json& ids = member(*shipped, "gameService.achievementIds");
    if (!ids.is_array()) {
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE +
                 "\": member \"gameService.achievementIds\" is not a list");
    }
    for (const auto& id : ids) {
        if (!id.is_string()) {
            stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE +
                     "\": member \"gameService.achievementIds\" holds a value that is not a text");
        }
        settings.achievementIds.push_back(id.get<std::string>());
    }
    if (settings.achievementIds.size() != ACHIEVEMENT_ID_COUNT) {
        stopGame(std::string("Settings file \"") + SETTINGS_RESOURCE +
                 "\": member \"gameService.achievementIds\" lists " +
                 std::to_string(settings.achievementIds.size()) +
                 " identifiers; the achievement table needs " + std::to_string(ACHIEVEMENT_ID_COUNT));
    }
    return settings;
}

}  // namespace veltis::game
