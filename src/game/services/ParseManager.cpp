#include "game/services/ParseManager.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

#include "json/JsonText.h"

namespace veltis::game {

namespace {

using nlohmann::json;

bool isString(const json& row, const char* member) {
    return row.contains(member) && row[member].is_string();
}

// A row the game can use; one row that is not makes the whole answer untrustworthy.
bool isUsableRow(const std::string& className, const json& row) {
    if (!row.is_object()) {
        return false;
    }
    if (className == ParseManager::MORE_GAMES_CLASS) {
        const bool hasFrenchPicture = row.contains("bannerUrlFr") && !row["bannerUrlFr"].is_null();
        return isString(row, "bannerUrl") && !row["bannerUrl"].get<std::string>().empty() &&
               isString(row, "textBanner") && isString(row, "textBannerFr") && isString(row, "storeUrl") &&
               (!hasFrenchPicture || isString(row, "bannerUrlFr"));
    }
    return isString(row, "property") && row.contains("value");
}

// The rows of a successful answer, or nothing for an error or an answer of another shape.
std::optional<std::vector<json>> readRows(const std::string& className,
                                          const engine::HttpResponse& response) {
    if (response.isError || response.status < 200 || response.status >= 400 ||
        response.body.size() > ParseManager::MAX_ANSWER_BYTES) {
        return std::nullopt;
    }
    const auto decoded = veltis::json::decode(response.body);
    if (!decoded.value || !decoded.value->is_object()) {
        return std::nullopt;
    }
    const json& body = *decoded.value;
    std::vector<json> rows;
    if (!body.contains("results")) {
        return rows;
    }
    const json& results = body["results"];
    if (!results.is_array()) {
        return std::nullopt;
    }
    for (const auto& row : results) {
        if (!isUsableRow(className, row)) {
            return std::nullopt;
        }
        rows.push_back(row);
    }
    return rows;
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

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
    std::string path = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
        path = path.substr(slash + 1);
    }
    const std::size_t dot = path.rfind('.');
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

}  // namespace

ParseManager::ParseManager(engine::Http& http, const engine::Files& files, ParseSettings settings,
                           std::function<bool()> isEnglish, std::function<std::int64_t()> nowSeconds)
    : http_(http),
      files_(files),
      store_(files),
      settings_(std::move(settings)),
      isEnglish_(std::move(isEnglish)),
      nowSeconds_(std::move(nowSeconds)) {}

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

std::string ParseManager::classUrl(const std::string& className) const {
    std::string url = settings_.baseUrl;
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url + "classes/" + className;
}

std::string ParseManager::bannerFileName(const std::string& address) {
    const std::size_t slash = address.rfind('/');
    std::string segment = slash == std::string::npos ? address : address.substr(slash + 1);
    if (isSafeSegment(segment)) {
        return segment;
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(address)));
    return std::string("banner-") + hash + extensionOf(address);
}

const char* ParseManager::bannerFile() const {
    return isEnglish_() ? BANNER_FILE_EN : BANNER_FILE_FR;
}

void ParseManager::syncDatafromParseServer() {
    if (!files_.doesFileExist(MORE_GAMES_FILE, engine::BaseDir::Documents) ||
        !files_.doesFileExist(APPS_CONFIG_FILE, engine::BaseDir::Documents)) {
        fetchClass(APP_CONFIGURATION_CLASS);
        fetchClass(MORE_GAMES_CLASS);
        return;
    }
    const auto banners = getAllBannerDataFromFile();
    if (!banners) {
        deleteAndSyncAgain();
        return;
    }
    for (const auto& banner : *banners) {
        if (!files_.doesFileExist(banner.fileName, engine::BaseDir::Caches)) {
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
    for (const char* file :
         {APPS_CONFIG_FILE, MORE_GAMES_FILE, BANNER_FILE_FR, BANNER_FILE_EN, SYNC_DATE_FILE}) {
        files_.removeFile(file, engine::BaseDir::Documents);
    }
    fetchClass(MORE_GAMES_CLASS);
    fetchClass(APP_CONFIGURATION_CLASS);
}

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
    auto id = std::make_shared<engine::HttpRequestId>();
    *id = http_.request(request, [this, id, className](const engine::HttpResponse& response) {
        untrack(*id);
        onClassAnswer(className, response);
    });
    track(*id);
}

void ParseManager::onClassAnswer(const std::string& className, const engine::HttpResponse& response) {
    const auto rows = readRows(className, response);
    if (!rows) {
        return;
    }
    const bool isMoreGames = className == MORE_GAMES_CLASS;
    if (isMoreGames) {
        for (const auto& row : *rows) {
            downloadPicture(row);
        }
    }
    appendRows(isMoreGames ? MORE_GAMES_FILE : APPS_CONFIG_FILE, *rows);
    writeSyncDate();
}

void ParseManager::appendRows(const std::string& file, const std::vector<json>& rows) const {
    std::optional<json> content = store_.loadTable(file);
    if (rows.empty()) {
        // An empty class still counts as fetched; without a file every start would fetch it
        // again and append the other class's rows a second time.
        if (!content) {
            store_.saveTable(json::array(), file);
        }
        return;
    }
    for (const auto& row : rows) {
        if (!content || (content->is_array() && content->empty()) ||
            (!content->is_array() && !content->is_object())) {
            content = row;
        } else if (content->is_array()) {
            content->push_back(row);
        } else {
            content = json::array({*content, row});
        }
    }
    store_.saveTable(*content, file);
}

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
    if (!(std::fabs(seconds) <= static_cast<double>(LATEST))) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

void ParseManager::downloadPicture(const json& row) {
    const bool isEnglish = isEnglish_();
    const bool hasFrenchPicture = isString(row, "bannerUrlFr");
    const std::string address = !isEnglish && hasFrenchPicture ? row["bannerUrlFr"].get<std::string>()
                                                               : row["bannerUrl"].get<std::string>();
    const std::string caption = (isEnglish ? row["textBanner"] : row["textBannerFr"]).get<std::string>();
    const std::string storeUrl = row["storeUrl"].get<std::string>();
    const std::string fileName = bannerFileName(address);
    const auto target = files_.pathFor(fileName, engine::BaseDir::Caches);
    if (!target) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(target->parent_path(), ignored);

    engine::HttpRequest request = engine::HttpRequest::get(address);
    request.maxBytes = MAX_PICTURE_BYTES;
    auto id = std::make_shared<engine::HttpRequestId>();
    *id = http_.download(request, *target,
                         [this, id, fileName, caption, storeUrl](const engine::HttpResponse& response) {
                             untrack(*id);
                             if (response.isError || response.status < 200 || response.status >= 400) {
                                 return;
                             }
                             // The language of the moment the picture is ready, not of the request.
                             const char* file = bannerFile();
                             auto list = store_.loadTable(file);
                             if (!list || !list->is_array()) {
                                 list = json::array();
                             }
                             list->push_back(json::array({fileName, caption, storeUrl}));
                             store_.saveTable(*list, file);
                         });
    track(*id);
}

}  // namespace veltis::game
