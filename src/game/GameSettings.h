#pragma once
// The build settings that come with the online accounts: shipped in "assets/settings.json" and
// overridable member by member by a "settings" file in the documents directory, so a real account
// can be used without rebuilding. The REST key and application id are secrets: nothing here logs them.

#include <string>
#include <vector>

#include "engine/io/JsonStore.h"
#include "game/progress/SavedFiles.h"

namespace veltis::game {

struct GameSettings {
    std::string leaderboardId;
    std::string connectivityProbeUrl;
    std::string analyticsKey{};
    std::string parseBaseUrl{};
    std::string parseApplicationId{};
    std::string parseRestKey{};
    std::vector<std::string> achievementIds{};
    std::string storeLinkVeltis{};
    std::string storeLinkQuillet{};
};

inline constexpr const char* SETTINGS_RESOURCE = "assets/settings.json";
inline constexpr const char* SETTINGS_OVERRIDE = "settings";
inline constexpr std::size_t ACHIEVEMENT_ID_COUNT = 40;

// Reads the shipped settings and the player's override. A missing or malformed shipped file, or a
// member of the wrong form in it, stops the game naming the file and the member. An override that
// is unreadable, or a member of it with the wrong type, is left out with one diagnostic line.
GameSettings loadGameSettings(const engine::JsonStore& store, const DiagnosticLog& log = stderrLog());

}  // namespace veltis::game
