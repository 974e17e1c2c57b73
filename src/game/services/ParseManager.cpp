/*
 * Keeps local copies of two server classes and of the banner pictures one of them names.
 * syncDatafromParseServer decides whether the copies still stand; if not, deleteAndSyncAgain drops
 * them and fetchClass asks for both classes. Each usable answer is filtered row by row, saved and
 * date-stamped, and a MORE_GAMES_CLASS answer also goes through replaceBanners, which sweeps old
 * pictures and starts downloads. A banner enters its language's list when its picture has arrived,
 * so lists grow one download at a time. ownedPictures_ carries the names of the game's pictures
 * across the time when the lists are deleted.
 */
#include "game/services/ParseManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>
#include <tuple>

#include "game/toolkit/FileUtils.h"
#include "json/JsonText.h"

namespace veltis::game {

namespace {

using nlohmann::json;

// contains comes first because operator[] on a const json must not be given a missing key; it is
// also false when row is not an object.
bool isString(const json& row, const char* member) {
    return row.contains(member) && row[member].is_string();
}

// A JSON null counts as absent here, which lets bannerOf fall back to another member.
bool isPresent(const json& row, const char* member) {
    return row.contains(member) && !row[member].is_null();
}

// A plain address, or a Parse File column ({"__type": "File", "name": ..., "url": ...}).
std::optional<std::string> pictureAddress(const json& value) {
    // An empty text is no address, so the banner is dropped rather than requested.
    if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        return value.get<std::string>();
    }
    if (value.is_object() && isString(value, "__type") && value["__type"] == "File" &&
        isString(value, "url") && !value["url"].get_ref<const std::string&>().empty()) {
        return value["url"].get<std::string>();
    }
    return std::nullopt;
}

// Filled by position in bannerOf. All three fields are strings, so reordering them would swap
// values without a compile error.
struct BannerChoice {
    std::string address;
    std::string caption;
    std::string storeUrl;
};

// What one "MoreGames" row shows in one language, when it is complete enough to show.
std::optional<BannerChoice> bannerOf(const json& row, bool isEnglish) {
    const char* captionMember = isEnglish ? "textBanner" : "textBannerFr";
    if (!isString(row, "storeUrl") || !isString(row, captionMember)) {
        return std::nullopt;
    }
    // A French banner without its own picture borrows the English one. The fallback is for an
    // absent or null member only: an empty "bannerUrlFr" is chosen, yields no address, and the row
    // has no French banner.
    const char* pictureMember = !isEnglish && isPresent(row, "bannerUrlFr") ? "bannerUrlFr" : "bannerUrl";
    const auto address = row.contains(pictureMember) ? pictureAddress(row[pictureMember]) : std::nullopt;
    if (!address) {
        return std::nullopt;
    }
    return BannerChoice{*address, row[captionMember].get<std::string>(), row["storeUrl"].get<std::string>()};
}

// Why a row is left out, or nothing when the game can use it.
std::optional<std::string> faultOf(const std::string& className, const json& row) {
    if (!row.is_object()) {
        return "it is not an object";
    }
    if (className == ParseManager::MORE_GAMES_CLASS) {
        // One complete language is enough to keep the row; replaceBanners asks again for each
        // language and skips the incomplete one.
        if (!bannerOf(row, true) && !bannerOf(row, false)) {
            return "it lacks a picture address, a caption or a store link";
        }
        return std::nullopt;
    }
    // The value may be of any type, even null; only its presence is checked.
    if (!isString(row, "property") || !row.contains("value")) {
        return "it lacks a \"property\" text or a \"value\"";
    }
    return std::nullopt;
}

// Counted on the raw text, so that no deep answer is ever parsed, kept or written out.
bool isDeeperThan(const std::string& text, std::size_t limit) {
    std::size_t depth = 0;
    // Brackets inside a quoted text are not nesting, so the scan has to know when it is in one.
    // With a limit of 2, [["[[["]] passes, while [[[ is refused at the third bracket.
    bool isInString = false;
    bool isEscaped = false;
    for (const char c : text) {
        if (isInString) {
            // The character after a backslash is skipped whatever it is. In a text ending with two
            // backslashes and a quote, the second backslash is the escaped one, so the quote does
            // close the text.
            if (isEscaped) {
                isEscaped = false;
            } else if (c == '\\') {
                isEscaped = true;
            } else if (c == '"') {
                isInString = false;
            }
        } else if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for zero above keeps a stray closing bracket from wrapping the unsigned
            // depth to a huge number.
            --depth;
        }
    }
    return false;
}

void writeToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The result becomes part of file names on disk. Changing the arithmetic gives every picture a new
// name, so the next answer would download them again and sweep the old ones. The unsigned
// multiplication wraps by definition, so the result does not depend on overflow behaviour.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Decides whether the last part of an address can be used as a file name as it stands; if not,
// bannerFileName puts a neutral name in its place. Bytes are read as unsigned so that those above
// 127 are not taken for control characters.
bool isSafeSegment(const std::string& name) {
    if (name.empty() || name.size() > ParseManager::MAX_FILE_NAME || name.front() == '.' ||
        !engine::isPlainFileName(name)) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '/') {
            return false;
        }
    }
    return true;
}

// ".png" of ".../x.png?v=1", when it is a short run of letters and digits.
std::string extensionOf(const std::string& address) {
    // The query and fragment go first, so that a dot or slash inside them is not mistaken for part
    // of the path.
    std::string path = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
        path = path.substr(slash + 1);
    }
    const std::size_t dot = path.rfind('.');
    // Between one and five characters may follow the dot: ".jpeg" passes, a trailing dot or a
    // six-letter ending gives no extension.
    if (dot == std::string::npos || dot + 1 >= path.size() || path.size() - dot - 1 > 5) {
        return "";
    }
    for (std::size_t i = dot + 1; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (!std::isalnum(c)) {
            return "";
        }
    }
    return path.substr(dot);
}

// A name bannerFileName gives: eight lower-case hex digits and "-". The caches folder may be one
// the player chose and keeps other files in: only these are the game's to remove.
bool isOwnPicture(const std::string& name) {
    constexpr std::size_t HASH = 8;
    // Something must follow the dash: nine characters are only the hash and the dash, which
    // bannerFileName never gives.
    if (name.size() <= HASH + 1 || name[HASH] != '-') {
        return false;
    }
    return std::all_of(name.begin(), name.begin() + HASH,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// http and files are held by reference and must outlive the manager, whose destructor still uses
// http. isEnglish and nowSeconds are called without a check, so both must be set; an unset log
// falls back to stderr.
ParseManager::ParseManager(engine::Http& http, const engine::Files& files, ParseSettings settings,
                           std::function<bool()> isEnglish, std::function<std::int64_t()> nowSeconds,
                           std::function<void(const std::string&)> log)
    : http_(http),
      files_(files),
      store_(files),
      settings_(std::move(settings)),
      isEnglish_(std::move(isEnglish)),
      nowSeconds_(std::move(nowSeconds)),
      log_(log ? std::move(log) : writeToStderr) {}

// The callbacks capture "this", so requests still under way are cancelled before the members go.
ParseManager::~ParseManager() {
    for (std::uint64_t id : inFlight_) {
        http_.cancel(engine::HttpRequestId{id});
    }
}

std::int64_t ParseManager::systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Accepts a base address with or without a closing slash and puts exactly one before "classes/"
// when it has at most one.
std::string ParseManager::classUrl(const std::string& className) const {
    std::string url = settings_.baseUrl;
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url + "classes/" + className;
}

// The hash covers the whole address, so two pictures both called x.png in different folders get
// different names. The same address always gives the same name, which is how replaceBanners
// recognises a picture it already has.
std::string ParseManager::bannerFileName(const std::string& address) {
    const std::size_t slash = address.rfind('/');
    const std::string segment = slash == std::string::npos ? address : address.substr(slash + 1);
    char hash[9];
    // The upper 32 bits print as exactly eight hex digits, which with the closing zero fill the
    // nine bytes. isOwnPicture relies on this width and on the lower case.
    std::snprintf(hash, sizeof hash, "%08llx", static_cast<unsigned long long>(fnv1a(address) >> 32));
    const std::string prefix = std::string(hash) + "-";
    if (prefix.size() + segment.size() <= MAX_FILE_NAME && isSafeSegment(segment)) {
        return prefix + segment;
    }
    // An address ending in a slash has an empty last part and becomes the hash followed by
    // "-banner", without an extension.
    return prefix + "banner" + extensionOf(address);
}

// Asked anew at each call, so a language change takes effect at once.
const char* ParseManager::bannerFile() const {
    return isEnglish_() ? BANNER_FILE_EN : BANNER_FILE_FR;
}

void ParseManager::syncDatafromParseServer() {
    if (isSyncing() || settings_.baseUrl.empty()) {
        return;
    }
    // With either class copy missing there is nothing to judge for freshness, so both classes are
    // fetched. This is also how a sync that failed after deleteAndSyncAgain is taken up on the
    // next call.
    if (!FileUtils::doesFileExist(files_, MORE_GAMES_FILE, engine::BaseDir::Documents) ||
        !FileUtils::doesFileExist(files_, APPS_CONFIG_FILE, engine::BaseDir::Documents)) {
        fetchClass(APP_CONFIGURATION_CLASS);
        fetchClass(MORE_GAMES_CLASS);
        return;
    }
    // Reads the current language's list. After a language change that list may not exist, which
    // leads to a new sync and to that language's pictures.
    const auto banners = getAllBannerDataFromFile();
    if (!banners) {
        deleteAndSyncAgain();
        return;
    }
    for (const auto& banner : *banners) {
        // A listed picture that has left the caches folder cannot be shown, so one missing file is
        // enough to start over.
        if (!FileUtils::doesFileExist(files_, banner.fileName, engine::BaseDir::Caches)) {
            deleteAndSyncAgain();
            return;
        }
    }
    // A missing or unreadable date counts as stale: the copies cannot be shown to be fresh.
    const auto syncedAt = readSyncDate();
    if (!syncedAt || nowSeconds_() - *syncedAt >= ONE_WEEK_SECONDS) {
        deleteAndSyncAgain();
    }
}

void ParseManager::deleteAndSyncAgain() {
    if (isSyncing() || settings_.baseUrl.empty()) {
        return;
    }
    // The lists go, but the answer's sweep still needs to know which pictures were the game's.
    const std::set<std::string> listed = listedPictures();
    // Added to, not replaced: if an earlier sync deleted the lists and got no answer, the names it
    // saved are found nowhere else.
    ownedPictures_.insert(listed.begin(), listed.end());
    for (const char* file :
         {APPS_CONFIG_FILE, MORE_GAMES_FILE, BANNER_FILE_FR, BANNER_FILE_EN, SYNC_DATE_FILE}) {
        files_.removeFile(file, engine::BaseDir::Documents);
    }
    fetchClass(MORE_GAMES_CLASS);
    fetchClass(APP_CONFIGURATION_CLASS);
}

// One malformed entry rejects the whole list, and syncDatafromParseServer then fetches afresh. An
// empty list is a valid result, distinct from nothing.
std::optional<std::vector<BannerEntry>> ParseManager::getAllBannerDataFromFile() const {
    const auto table = store_.loadTable(bannerFile());
    if (!table || !table->is_array()) {
        return std::nullopt;
    }
    std::vector<BannerEntry> entries;
    for (const auto& entry : *table) {
        if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_string() ||
            !entry[2].is_string()) {
            return std::nullopt;
        }
        entries.push_back(
            {entry[0].get<std::string>(), entry[1].get<std::string>(), entry[2].get<std::string>()});
    }
    return entries;
}

void ParseManager::fetchClass(const std::string& className) {
    engine::HttpRequest request = engine::HttpRequest::get(classUrl(className));
    request.headers["X-Parse-Application-Id"] = settings_.applicationId;
    request.headers["X-Parse-REST-API-Key"] = settings_.restKey;
    request.headers["Content-Type"] = "application/json";
    request.maxBytes = MAX_ANSWER_BYTES;
    request.isSameOriginOnly = true;
    // The id is known only when request returns, after the callback has been built. The shared
    // pointer lets the callback read it later and untrack the right request.
    auto id = std::make_shared<engine::HttpRequestId>();
    *id = http_.request(request, [this, id, className](const engine::HttpResponse& response) {
        untrack(*id);
        onClassAnswer(className, response);
    });
    track(*id);
}

// The rows of a successful answer, less those the game cannot use, or nothing for an error or
// an answer of another shape.
std::optional<std::vector<json>> ParseManager::readRows(const std::string& className,
                                                        const engine::HttpResponse& response) const {
    // The body is measured here as well as limited in the request, before any work is done on it.
    if (response.isError || response.status < 200 || response.status >= 400 ||
        response.body.size() > MAX_ANSWER_BYTES) {
        return std::nullopt;
    }
    if (isDeeperThan(response.body, MAX_ANSWER_DEPTH)) {
        log_("cloud sync: the " + className + " answer is nested deeper than " +
             std::to_string(MAX_ANSWER_DEPTH) + " levels and is refused");
        return std::nullopt;
    }
    const auto decoded = veltis::json::decode(response.body);
    if (!decoded.value || !decoded.value->is_object()) {
        return std::nullopt;
    }
    const json& body = *decoded.value;
    std::vector<json> rows;
    // An object without "results" counts as an empty class and replaces the local copy; a
    // "results" of another type is an error and leaves the copy alone.
    if (!body.contains("results")) {
        return rows;
    }
    const json& results = body["results"];
    if (!results.is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (const auto fault = faultOf(className, results[i])) {
            // Rows are numbered from 1 in the log, so index 0 is reported as row 1.
            log_("cloud sync: " + className + " row " + std::to_string(i + 1) + " is left out: " + *fault);
            continue;
        }
        rows.push_back(results[i]);
    }
    return rows;
}

void ParseManager::onClassAnswer(const std::string& className, const engine::HttpResponse& response) {
    const auto rows = readRows(className, response);
    // A failed answer changes no file and leaves the sync date unwritten.
    if (!rows) {
        return;
    }
    const bool isMoreGames = className == MORE_GAMES_CLASS;
    if (isMoreGames) {
        replaceBanners(*rows);
    }
    saveRows(isMoreGames ? MORE_GAMES_FILE : APPS_CONFIG_FILE, *rows);
    writeSyncDate();
}

// The copy as the game has always kept it: one row as the object itself, more as an array, and
// an empty class as an empty array (so it counts as fetched), always written whole.
void ParseManager::saveRows(const std::string& file, const std::vector<json>& rows) const {
    store_.saveTable(rows.size() == 1 ? rows.front() : json(rows), file);
}

// The pictures the game wrote and still keeps: those its banner lists name.
std::set<std::string> ParseManager::listedPictures() const {
    std::set<std::string> names;
    for (const char* file : {BANNER_FILE_EN, BANNER_FILE_FR}) {
        const auto list = store_.loadTable(file);
        if (!list || !list->is_array()) {
            continue;
        }
        for (const auto& entry : *list) {
            // The name must also have the form bannerFileName gives. A list entry naming some
            // other file therefore cannot put that file up for removal.
            if (entry.is_array() && !entry.empty() && entry[0].is_string() &&
                isOwnPicture(entry[0].get<std::string>())) {
                names.insert(entry[0].get<std::string>());
            }
        }
    }
    return names;
}

void ParseManager::replaceBanners(const std::vector<json>& rows) {
    // Has to be read before the two lists are removed below, or the sweep would no longer know the
    // pictures they name.
    std::set<std::string> owned = listedPictures();
    owned.insert(ownedPictures_.begin(), ownedPictures_.end());
    files_.removeFile(BANNER_FILE_EN, engine::BaseDir::Documents);
    files_.removeFile(BANNER_FILE_FR, engine::BaseDir::Documents);

    const bool isEnglish = isEnglish_();
    std::vector<BannerChoice> toDownload;
    std::set<std::string> wanted;
    // Both languages are walked so that the sweep spares the pictures of each, but only the
    // current language's are downloaded.
    for (const bool language : {true, false}) {
        std::size_t kept = 0;
        for (const auto& row : rows) {
            const auto banner = bannerOf(row, language);
            // The cap applies per language and counts usable banners, not rows: with a cap of 2
            // and rows 1, 3 and 4 complete, rows 1 and 3 are taken.
            if (!banner || kept == settings_.limits.maxBanners) {
                continue;
            }
            ++kept;
            wanted.insert(bannerFileName(banner->address));
            if (language == isEnglish) {
                toDownload.push_back(*banner);
            }
        }
    }
    // The sweep runs before the downloads start, with the new names already in wanted, so a
    // picture kept from the old lists is not removed.
    removeStalePictures(owned, wanted);
    // The other language's pictures stay on disk without a list until that language syncs.
    ownedPictures_ = wanted;
    for (const auto& banner : toDownload) {
        downloadPicture(banner.address, banner.caption, banner.storeUrl);
    }
}

// Pictures of the old lists that no banner of the new answer names, in either language, have no
// use any more; files the game did not write stay.
void ParseManager::removeStalePictures(const std::set<std::string>& owned,
                                       const std::set<std::string>& wanted) const {
    const std::filesystem::path& dir = files_.directories().caches;
    if (dir.empty()) {
        return;
    }
    std::error_code ec;
    // Paths are gathered first and removed after the walk, because whether a directory iterator
    // notices changes made during the walk is unspecified.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // With a and b owned and b and c wanted, only a goes: b is still named, and a file d that
        // is in neither set stays.
        if (entry.is_regular_file(ec) && owned.count(name) != 0 && wanted.count(name) == 0) {
            stale.push_back(entry.path());
        }
    }
    for (const auto& path : stale) {
        std::filesystem::remove(path, ec);
    }
}

void ParseManager::downloadPicture(const std::string& address, const std::string& caption,
                                   const std::string& storeUrl) {
    const std::string fileName = bannerFileName(address);
    const auto target = files_.pathFor(fileName, engine::BaseDir::Caches);
    if (!target) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(target->parent_path(), ignored);

    // No keys: a picture may live anywhere.
    engine::HttpRequest request = engine::HttpRequest::get(address);
    request.maxBytes = MAX_PICTURE_BYTES;
    // The texts are captured by value: the references point into replaceBanners' local list, which
    // is gone when the download ends.
    auto id = std::make_shared<engine::HttpRequestId>();
    *id = http_.download(request, *target,
                         [this, id, fileName, caption, storeUrl](const engine::HttpResponse& response) {
                             untrack(*id);
                             if (!response.isError && response.status >= 200 && response.status < 400) {
                                 onPictureReady(fileName, caption, storeUrl);
                             }
                         });
    track(*id);
}

void ParseManager::onPictureReady(const std::string& fileName, const std::string& caption,
                                  const std::string& storeUrl) {
    // The language of the moment the picture is ready, not of the request.
    const char* file = bannerFile();
    // The first finished picture creates the list, since replaceBanners removed it. Entries stand
    // in the order the downloads end, not in the order of the rows.
    auto list = store_.loadTable(file);
    if (!list || !list->is_array()) {
        list = json::array();
    }
    // File name, caption, store link: getAllBannerDataFromFile expects exactly these three texts
    // in this order.
    list->push_back(json::array({fileName, caption, storeUrl}));
    store_.saveTable(*list, file);
    // Must follow the save, because only pictures named by a list count towards the cap, and the
    // new one is named just now.
    capCachedPictures();
}

// Keeps the game's pictures in the caches directory under their cap, oldest first (other files
// neither count nor go); a removed picture leaves the banner lists too, so no list names a
// picture that is gone.
void ParseManager::capCachedPictures() const {
    const std::filesystem::path& dir = files_.directories().caches;
    if (dir.empty()) {
        return;
    }
    struct Picture {
        std::filesystem::file_time_type time;
        std::string name;
        std::uintmax_t size;
    };
    const std::set<std::string> owned = listedPictures();
    std::vector<Picture> pictures;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || owned.count(name) == 0) {
            continue;
        }
        const std::uintmax_t size = entry.file_size(ec);
        const auto time = entry.last_write_time(ec);
        pictures.push_back({time, name, ec ? 0 : size});
        total += pictures.back().size;
    }
    if (total <= settings_.limits.maxCachedBytes) {
        return;
    }
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        // Pictures with the same time are ordered by name, so the choice does not depend on the
        // order the directory gives.
        return std::tie(a.time, a.name) < std::tie(b.time, b.name);
    });
    std::set<std::string> removed;
    for (const auto& picture : pictures) {
        // Removal stops as soon as the rest fits. With a cap of 100 and sizes 60, 30 and 40 from
        // oldest to newest, the total of 130 falls to 70 after the first, and the other two stay.
        if (total <= settings_.limits.maxCachedBytes) {
            break;
        }
        std::filesystem::remove(dir / picture.name, ec);
        total -= picture.size;
        removed.insert(picture.name);
    }
    // Both lists are searched, since one picture can serve both languages under the same name.
    for (const char* file : {BANNER_FILE_EN, BANNER_FILE_FR}) {
        auto list = store_.loadTable(file);
        if (!list || !list->is_array()) {
            continue;
        }
        json kept = json::array();
        for (const auto& entry : *list) {
            if (!(entry.is_array() && !entry.empty() && entry[0].is_string() &&
                  removed.count(entry[0].get<std::string>()) != 0)) {
                kept.push_back(entry);
            }
        }
        // Only entries of removed pictures are dropped, so an equal count means nothing changed
        // and the file need not be written.
        if (kept.size() != list->size()) {
            store_.saveTable(kept, file);
        }
    }
}

// The stamp is wrapped in a one-element array, and readSyncDate looks for it at index 0.
void ParseManager::writeSyncDate() const {
    store_.saveTable(json::array({nowSeconds_()}), SYNC_DATE_FILE);
}

std::optional<std::int64_t> ParseManager::readSyncDate() const {
    const auto table = store_.loadTable(SYNC_DATE_FILE);
    if (!table || !table->is_array() || table->empty() || !(*table)[0].is_number()) {
        return std::nullopt;
    }
    // Beyond this a stamp is no date the game wrote, and "now - stamp" could overflow.
    constexpr std::int64_t LATEST = std::int64_t{1} << 53;
    const json& stamp = (*table)[0];
    // Tested before is_number_integer, which is true for unsigned numbers too. Reading a huge
    // unsigned value as signed could turn it negative and let it through the range check.
    if (stamp.is_number_unsigned()) {
        const auto seconds = stamp.get<std::uint64_t>();
        return seconds <= static_cast<std::uint64_t>(LATEST) ? std::optional<std::int64_t>(seconds)
                                                             : std::nullopt;
    }
    if (stamp.is_number_integer()) {
        const auto seconds = stamp.get<std::int64_t>();
        return seconds >= -LATEST && seconds <= LATEST ? std::optional<std::int64_t>(seconds) : std::nullopt;
    }
    const double seconds = stamp.get<double>();
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // rejected too. The range check also has to precede the cast, which is undefined for a double
    // outside the integer's range.
    if (!(std::fabs(seconds) <= static_cast<double>(LATEST))) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

}  // namespace veltis::game
