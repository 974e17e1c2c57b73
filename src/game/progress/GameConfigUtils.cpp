/*
 * Walks two parallel tables, member pointers and key names, to turn the flags into JSON and back.
 * Loading ends either with the record from the file or with the defaults, never with a mix of the
 * two.
 */
#include "game/progress/GameConfigUtils.h"

namespace veltis::game {

namespace {

// Entry i belongs to entry i of kNames, and both loops run to this table's size, so a new flag
// must go into both at the same place.
constexpr std::optional<bool> GameConfig::*kFields[] = {&GameConfig::isSoundOn, &GameConfig::isFirstTime,
                                                        &GameConfig::isNotifFirstTime, &GameConfig::inNotifOn,
                                                        &GameConfig::isSymbolsOn};
constexpr const char* kNames[] = {"isSoundOn", "isFirstTime", "isNotifFirstTime", "inNotifOn", "isSymbolsOn"};

}  // namespace

nlohmann::json GameConfig::toJson() const {
    nlohmann::json object = nlohmann::json::object();
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        // An unset flag writes no key, so after a reload it is still unset and not false.
        if (const auto& value = this->*kFields[i]) {
            object[kNames[i]] = *value;
        }
    }
    return object;
}

GameConfig GameConfig::fromJson(const nlohmann::json& object) {
    GameConfig config;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto it = object.find(kNames[i]);
        if (it != object.end() && it->is_boolean()) {
            config.*kFields[i] = it->get<bool>();
        }
    }
    return config;
}

void GameConfigUtils::init() {
    const auto loaded = files_.load(CONFIG_FILE);
    if (loaded.status == SavedFiles::Status::Read && loaded.table.is_object()) {
        gameConfig = GameConfig::fromJson(loaded.table);
        return;
    }
    // A missing file leaves nothing to set aside; a file that did load but holds, say, an array
    // goes the same way as an unreadable one.
    if (loaded.status != SavedFiles::Status::Missing) {
        files_.setAside(CONFIG_FILE,
                        loaded.status == SavedFiles::Status::Read ? "it is not an object" : loaded.fault);
    }
    setUpDefaultConfig();
}

void GameConfigUtils::setUpDefaultConfig() {
    gameConfig = GameConfig{true, true, true, true, std::nullopt};
    saveConfig();
}

void GameConfigUtils::saveConfig() const {
    files_.save(gameConfig.toJson(), CONFIG_FILE);
}

}  // namespace veltis::game
