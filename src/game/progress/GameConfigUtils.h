#pragma once
// The player's settings record, "config" in the documents directory. A file that loads
// replaces the record whole: a field it lacks stays absent, and each reader decides what an
// absent field means (most read it as not set).

#include <optional>

#include <nlohmann/json.hpp>

#include "game/progress/SavedFiles.h"

namespace veltis::game {

struct GameConfig {
    std::optional<bool> isSoundOn;
    std::optional<bool> isFirstTime;       // never left the splash yet
    std::optional<bool> isNotifFirstTime;  // the home screen has not asked about reminders yet
    std::optional<bool> inNotifOn;         // reminders wanted
    std::optional<bool> isSymbolsOn;       // colour symbols on tiles and pins; absent reads as off

    // The one reading of the reminder switch: absent means on, the default.
    bool isReminderOn() const { return inNotifOn.value_or(true); }

    nlohmann::json toJson() const;
    // A field that is not a boolean is read as absent.
    static GameConfig fromJson(const nlohmann::json& object);
};

class GameConfigUtils {
  public:
    static constexpr const char* CONFIG_FILE = "config";

    explicit GameConfigUtils(const SavedFiles& files) : files_(files) {}

    // Loads "config"; when nothing usable loads, the defaults are set and saved at once.
    void init();
    // The four flags above true, the symbols left unset (off), then saved.
    void setUpDefaultConfig();
    // Writers call it right after changing a field.
    void saveConfig() const;
    // The "Symbols" setting: on only when the record says so.
    bool showsSymbols() const { return gameConfig.isSymbolsOn.value_or(false); }

    GameConfig gameConfig;

  private:
    const SavedFiles& files_;
};

}  // namespace veltis::game
