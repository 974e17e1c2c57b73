#pragma once
// The cloud copies of the back-end's two classes: the maker's other games ("MoreGames", whose
// banner pictures go to the caches directory and feed the more-games screen) and the
// application configuration. Fetched at most about once a week, in the background; every
// failure, and every answer that is not what the back-end sends, leaves the copies as they were.
// A successful answer replaces its class's copy whole (and, for the games, the banner lists);
// one synchronisation runs at a time. Rows the game cannot use are left out one by one.
//
// The application id and REST key travel in the request headers only, to the back-end's own
// origin only (never to a redirect elsewhere, never to a picture host), and are never logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/JsonStore.h"
#include "engine/services/Http.h"

namespace veltis::game {

// What one answer may leave in the caches directory: the more-games screen shows a handful.
struct ParseLimits {
    std::size_t maxBanners = 10;
    std::uintmax_t maxCachedBytes = 16 * 1024 * 1024;  // all pictures together
};

struct ParseSettings {
    std::string baseUrl;  // the REST interface, "classes/<name>" goes after it; empty: no sync
    std::string applicationId;
    std::string restKey;
    ParseLimits limits{};
};

// One banner of the more-games screen.
struct BannerEntry {
    std::string fileName;  // in the caches directory
    std::string caption;
    std::string storeUrl;
    bool operator==(const BannerEntry&) const = default;
};

class ParseManager {
  public:
    static constexpr const char* MORE_GAMES_CLASS = "MoreGames";
    static constexpr const char* APP_CONFIGURATION_CLASS = "AppConfiguration";
    static constexpr const char* MORE_GAMES_FILE = "moregameconfigfile";
    static constexpr const char* APPS_CONFIG_FILE = "appsconfigfile";
    static constexpr const char* SYNC_DATE_FILE = "syncedate";
    static constexpr const char* BANNER_FILE_EN = "bannerimagefilenameen";
    static constexpr const char* BANNER_FILE_FR = "bannerimagefilenamefr";
    static constexpr std::int64_t ONE_WEEK_SECONDS = 604800;
    // Far above what two small tables weigh; anything bigger is not a real answer.
    static constexpr std::size_t MAX_ANSWER_BYTES = 1024 * 1024;
    static constexpr std::size_t MAX_PICTURE_BYTES = 4 * 1024 * 1024;
    static constexpr std::size_t MAX_FILE_NAME = 128;
    // The back-end's rows are flat: body, results, row, a File or ACL member, and a little room.
    static constexpr std::size_t MAX_ANSWER_DEPTH = 16;

    // isEnglish picks the banner language; nowSeconds is the device time (seconds since the
    // epoch). Answers arrive through http, on whatever thread runs its callbacks (the engine's).
    // log gets one line per row left out (stderr when not given).
    ParseManager(engine::Http& http, const engine::Files& files, ParseSettings settings,
                 std::function<bool()> isEnglish, std::function<std::int64_t()> nowSeconds = systemSeconds,
                 std::function<void(const std::string&)> log = {});
    // Cancels what is still in flight: no answer reaches a gone manager.
    ~ParseManager();
    ParseManager(const ParseManager&) = delete;
    ParseManager& operator=(const ParseManager&) = delete;

    // At start and at every resume: fetches when a copy is missing, a banner picture is gone
    // or the last fetch is a week old. Does nothing while a synchronisation is in flight.
    void syncDatafromParseServer();
    // Drops the local copies (not the pictures) and fetches both classes again; does nothing
    // while a synchronisation is in flight.
    void deleteAndSyncAgain();
    // A class read or a picture download is still in flight.
    bool isSyncing() const { return !inFlight_.empty(); }
    // The banner list of the current language, or nothing when it is missing or unreadable.
    std::optional<std::vector<BannerEntry>> getAllBannerDataFromFile() const;

    // The address of one class's rows.
    std::string classUrl(const std::string& className) const;
    // The caches name of a picture: a short hash of the whole address, "-", and the address's
    // last path segment, or "banner" and the address's extension when that segment could name
    // anything but a plain file of its own. Distinct addresses get distinct names.
    static std::string bannerFileName(const std::string& address);
    static std::int64_t systemSeconds();

  private:
    void fetchClass(const std::string& className);
    void onClassAnswer(const std::string& className, const engine::HttpResponse& response);
    std::optional<std::vector<nlohmann::json>> readRows(const std::string& className,
                                                        const engine::HttpResponse& response) const;
    void replaceBanners(const std::vector<nlohmann::json>& rows);
    std::set<std::string> listedPictures() const;
    void removeStalePictures(const std::set<std::string>& owned, const std::set<std::string>& wanted) const;
    void downloadPicture(const std::string& address, const std::string& caption, const std::string& storeUrl);
    void onPictureReady(const std::string& fileName, const std::string& caption, const std::string& storeUrl);
    void capCachedPictures() const;
    void saveRows(const std::string& file, const std::vector<nlohmann::json>& rows) const;
    void writeSyncDate() const;
    std::optional<std::int64_t> readSyncDate() const;
    const char* bannerFile() const;
    void track(engine::HttpRequestId id) { inFlight_.insert(id.id); }
    void untrack(engine::HttpRequestId id) { inFlight_.erase(id.id); }

    engine::Http& http_;
    const engine::Files& files_;
    engine::JsonStore store_;
    ParseSettings settings_;
    std::function<bool()> isEnglish_;
    std::function<std::int64_t()> nowSeconds_;
    std::function<void(const std::string&)> log_;
    std::set<std::uint64_t> inFlight_;
    // Pictures the game wrote that no banner list may name now: those of lists a refetch removed,
    // and the other language's of the last answer.
    std::set<std::string> ownedPictures_;
};

}  // namespace veltis::game
