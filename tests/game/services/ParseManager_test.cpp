/*
 * Runs a ParseManager against a fake back-end and picture host, then checks which requests went
 * out and which files are left. A sync reads two classes, stores their rows as documents,
 * downloads pictures of the listed games into the caches folder and adds a banner for a finished
 * download to the list of the current language. Answers arrive while the headless engine advances,
 * so a test starts a sync, advances and then looks at the folders. The language and the clock are
 * fixture fields read through lambdas, and another sync over the same folders plays the next start
 * of the game.
 */
#include "game/services/ParseManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/headless/Headless.h"

using namespace veltis;
using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;

namespace {

// Ends in a slash; classReads cuts a URL at this length and would otherwise leave the slash in its
// results.
constexpr const char* BASE = "http://127.0.0.1:1/1/";
constexpr const char* APP_ID = "AppIdAppIdAppIdAppIdAppIdAppIdAppIdAppId";
constexpr const char* REST_KEY = "RestKeyRestKeyRestKeyRestKeyRestKeyRestK";
// The clock of the fixture starts here, in seconds, so a first sync stores [1700000000] as its
// date.
constexpr std::int64_t T0 = 1'700'000'000;
constexpr std::int64_t DAY = 86400;

// Without withFrench the row loses its French picture but keeps the French caption, which is the
// case where the English picture has to step in.
json gameRow(const std::string& name, bool withFrench = true) {
    json row = {{"objectId", "id-" + name},
                {"createdAt", "2015-03-01T10:00:00.000Z"},
                {"bannerUrl", "http://pictures.test/img/" + name + "-en.png"},
                {"textBanner", name + " in English"},
                {"textBannerFr", name + " en français"},
                {"storeUrl", "market://details?id=" + name}};
    if (withFrench) {
        row["bannerUrlFr"] = "http://pictures.test/img/" + name + "-fr.png";
    }
    return row;
}

// The caches name of a picture of the fake picture host.
std::string cached(const std::string& file) {
    // The name holds a hash of the whole address, so it is taken from the manager's own naming and
    // the tests need not spell the hash out.
    return game::ParseManager::bannerFileName("http://pictures.test/img/" + file);
}

// value may be any JSON, null included: a null still counts as a value, and the row is kept.
json configRow(const std::string& property, const json& value) {
    return {{"objectId", "cfg-" + property}, {"property", property}, {"value", value}};
}

HttpResponse ok(const json& body) {
    HttpResponse r;
    r.status = 200;
    r.body = body.dump();
    return r;
}

HttpResponse offline() {
    HttpResponse r;
    r.isError = true;
    r.errorMessage = "offline";
    return r;
}

// A back-end and a picture host in one responder: class reads by URL, pictures by address.
struct FakeCloud {
    std::vector<json> games;
    std::vector<json> config;
    std::set<std::string> missingPictures;
    std::map<std::string, HttpResponse> overrides;  // by URL

    // The order of the checks matters. An override comes first, so a test can break one class and
    // leave the other working, and an address that matches nothing else is taken for a picture.
    // Each path returns a value, so a caller may dereference the result.
    std::optional<HttpResponse> operator()(const HttpRequest& request) const {
        if (auto it = overrides.find(request.url); it != overrides.end()) {
            return it->second;
        }
        if (request.url == std::string(BASE) + "classes/MoreGames") {
            return ok({{"results", games}});
        }
        if (request.url == std::string(BASE) + "classes/AppConfiguration") {
            return ok({{"results", config}});
        }
        if (missingPictures.count(request.url) != 0) {
            HttpResponse r;
            r.isError = true;
            r.status = 404;
            return r;
        }
        HttpResponse picture;
        picture.status = 200;
        // The body names the address, so a test can tell which download filled a cached file.
        picture.body = "PNG:" + request.url;
        return picture;
    }
};

struct BadAnswer {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    int status;
    bool isError;
    std::string body;
};

HttpResponse toResponse(const BadAnswer& bad) {
    HttpResponse r;
    r.status = bad.status;
    r.isError = bad.isError;
    r.body = bad.body;
    return r;
}

// h is declared before parse and so is destroyed after it; the manager is built from the http and
// files of h.
class ParseManagerTest : public ::testing::Test {
  protected:
    engine::Headless h;
    std::int64_t now = T0;
    bool english = true;
    FakeCloud cloud;
    std::unique_ptr<game::ParseManager> parse;
    std::vector<std::string> logged;

    void SetUp() override {
        makeManager({});
        // cloud is read when a request comes in, so a test can fill or change it after this point.
        h.http().setResponder([this](const HttpRequest& r) { return cloud(r); });
    }

    // Swaps the manager for one with other limits, while the folders and the log of requests stay.
    // Empty braces take the default limits.
    void makeManager(game::ParseLimits limits) {
        parse = std::make_unique<game::ParseManager>(
            h.http(), h.engine().files(), game::ParseSettings{BASE, APP_ID, REST_KEY, limits},
            [this] { return english; }, [this] { return now; },
            [this](const std::string& line) { logged.push_back(line); });
    }

    // The http log keeps answered requests too, so the ids cover the whole test so far, in the
    // order the downloads were asked for.
    std::vector<engine::HttpRequestId> downloads() {
        std::vector<engine::HttpRequestId> out;
        for (const auto& r : h.http().requests()) {
            if (r.isDownload) {
                out.push_back(r.id);
            }
        }
        return out;
    }

    // Advances far enough for the class answers and then for the downloads they start. Answers
    // that a test holds back are still pending afterwards.
    void syncAndSettle() {
        parse->syncDatafromParseServer();
        h.advance(100);
    }

    // Returns the part of the URL behind BASE, such as "classes/MoreGames", in the order the reads
    // were sent and without the downloads.
    std::vector<std::string> classReads() {
        std::vector<std::string> out;
        for (const auto& r : h.http().requests()) {
            if (!r.isDownload) {
                out.push_back(r.request.url.substr(std::string(BASE).size()));
            }
        }
        return out;
    }

    // A set, because a directory is listed in no fixed order. The folder must exist, or the
    // iterator throws.
    std::set<std::string> namesIn(const std::filesystem::path& dir) const {
        std::set<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            out.insert(entry.path().filename().string());
        }
        return out;
    }
};

TEST_F(ParseManagerTest, FirstStartReadsConfigurationThenGamesWithTheKeysInHeadersOnly) {
    cloud.games = {gameRow("quillet")};
    cloud.config = {configRow("ads", true)};
    parse->syncDatafromParseServer();

    // Both reads go out within the call itself, before a frame advances, and the configuration
    // comes first. After a week the order is the other way round, as the test of the ages shows.
    ASSERT_EQ(classReads(), (std::vector<std::string>{"classes/AppConfiguration", "classes/MoreGames"}));
    // No class answer has arrived yet, so the log holds no downloads and the loop sees just the
    // two class reads.
    for (const auto& record : h.http().requests()) {
        const HttpRequest& r = record.request;
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.body.empty());
        EXPECT_EQ(r.headers.at("X-Parse-Application-Id"), APP_ID);
        EXPECT_EQ(r.headers.at("X-Parse-REST-API-Key"), REST_KEY);
        EXPECT_EQ(r.headers.at("Content-Type"), "application/json");
        EXPECT_EQ(r.url.find(REST_KEY), std::string::npos);
        EXPECT_EQ(r.url.find(APP_ID), std::string::npos);
    }
}

TEST_F(ParseManagerTest, OneRowIsStoredAsTheObjectItself) {
    cloud.games = {gameRow("quillet")};
    cloud.config = {configRow("ads", true)};
    syncAndSettle();

    // A single row is stored bare, not as an array of one. Whoever reads the copy has to handle
    // both shapes, and an empty array for a class without rows.
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);
    EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));
    // A banner is stored as an array of three texts: the cached file name, the caption and the
    // store link.
    EXPECT_EQ(h.loadDocument("bannerimagefilenameen"),
              json::array({json::array(
                  {cached("quillet-en.png"), "quillet in English", "market://details?id=quillet"})}));
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / cached("quillet-en.png")));
    EXPECT_FALSE(h.documentExists("bannerimagefilenamefr"));
}

TEST_F(ParseManagerTest, ThreeRowsAreStoredAsAnArrayInTheOrderReceived) {
    cloud.games = {gameRow("a"), gameRow("b"), gameRow("c")};
    cloud.config = {configRow("x", 1), configRow("y", "two"), configRow("z", json::array())};
    syncAndSettle();

    EXPECT_EQ(h.loadDocument("moregameconfigfile"), json(cloud.games));
    EXPECT_EQ(h.loadDocument("appsconfigfile"), json(cloud.config));
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 3u);
    EXPECT_EQ((*banners)[1],
              (game::BannerEntry{cached("b-en.png"), "b in English", "market://details?id=b"}));
}

TEST_F(ParseManagerTest, OnlyDownloadedPicturesBecomeBanners) {
    cloud.games = {gameRow("a"), gameRow("b"), gameRow("c")};
    // The picture of b answers 404, so b is downloaded in vain and gets no banner, while a and c
    // keep their order around the gap.
    cloud.missingPictures = {"http://pictures.test/img/b-en.png"};
    syncAndSettle();

    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    EXPECT_EQ((*banners)[0].fileName, cached("a-en.png"));
    EXPECT_EQ((*banners)[1].fileName, cached("c-en.png"));
    EXPECT_FALSE(std::filesystem::exists(h.cachesDir() / cached("b-en.png")));
}

TEST_F(ParseManagerTest, BannersKeepTheOrderInWhichDownloadsComplete) {
    cloud.games = {gameRow("a"), gameRow("b")};
    h.http().setResponder([this](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.url.find("/img/") != std::string::npos) {
            return std::nullopt;  // held until answered by hand
        }
        return cloud(r);
    });
    syncAndSettle();
    std::vector<engine::HttpRequestId> downloads;
    for (const auto& r : h.http().requests()) {
        if (r.isDownload) {
            downloads.push_back(r.id);
        }
    }
    ASSERT_EQ(downloads.size(), 2u);
    HttpResponse picture;
    picture.status = 200;
    picture.body = "PNG";
    // b is answered and handled first, so its banner comes first, although its row and its request
    // were second.
    h.http().answer(downloads[1], picture);
    h.advance(100);
    h.http().answer(downloads[0], picture);
    h.advance(100);

    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    EXPECT_EQ((*banners)[0].fileName, cached("b-en.png"));
    EXPECT_EQ((*banners)[1].fileName, cached("a-en.png"));
}

// Where hasFrenchPicture is false the row has no French picture, so the French caption is expected
// next to the English file.
struct FrenchCase {
    const char* name;
    bool hasFrenchPicture;
    const char* fileName;
};

class ParseManagerFrenchTest : public ParseManagerTest, public ::testing::WithParamInterface<FrenchCase> {};

TEST_P(ParseManagerFrenchTest, FrenchTakesTheFrenchCaptionAndTheFrenchPictureWhenThereIsOne) {
    english = false;
    cloud.games = {gameRow("quillet", GetParam().hasFrenchPicture)};
    syncAndSettle();

    EXPECT_FALSE(h.documentExists("bannerimagefilenameen"));
    EXPECT_EQ(h.loadDocument("bannerimagefilenamefr"),
              json::array({json::array(
                  {cached(GetParam().fileName), "quillet en français", "market://details?id=quillet"})}));
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / cached(GetParam().fileName)));
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseManagerFrenchTest,
                         ::testing::Values(FrenchCase{"WithFrenchPicture", true, "quillet-fr.png"},
                                           FrenchCase{"WithoutFrenchPicture", false, "quillet-en.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParseManagerTest, TheLanguageOfTheMomentADownloadEndsGetsTheBanner) {
    cloud.games = {gameRow("a")};
    parse->syncDatafromParseServer();
    h.advanceFrames(1);  // the class answers start the download in English
    english = false;     // and the device language changes before it ends
    h.advanceFrames(1);
    // The picture and the caption were chosen in English when the download began, but the banner
    // joins the list of the language at its end. The French list therefore holds an English entry,
    // and no English list is written.
    EXPECT_FALSE(h.documentExists("bannerimagefilenameen"));
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 1u);
    EXPECT_EQ((*banners)[0].fileName, cached("a-en.png"));
    EXPECT_EQ((*banners)[0].caption, "a in English");
}

struct WeekCase {
    std::int64_t elapsedSeconds;
    bool refetches;
};

class ParseManagerWeekTest : public ParseManagerTest, public ::testing::WithParamInterface<WeekCase> {};

TEST_P(ParseManagerWeekTest, CopiesAreFetchedAgainOnceAWeekOld) {
    cloud.games = {gameRow("a")};
    cloud.config = {configRow("x", 1)};
    syncAndSettle();
    const std::size_t before = h.http().requests().size();

    now = T0 + GetParam().elapsedSeconds;
    // Holding the answers back shows the state in between: the old documents are already gone and
    // nothing new has taken their place.
    h.http().setResponder([](const HttpRequest&) { return std::nullopt; });  // answers held back
    parse->syncDatafromParseServer();

    if (!GetParam().refetches) {
        EXPECT_EQ(h.http().requests().size(), before);
        EXPECT_TRUE(h.documentExists("moregameconfigfile"));
        EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));
        return;
    }
    ASSERT_EQ(h.http().requests().size(), before + 2);
    // The games are read before the configuration here, the reverse of a first start.
    EXPECT_EQ(h.http().requests()[before].request.url, std::string(BASE) + "classes/MoreGames");
    EXPECT_EQ(h.http().requests()[before + 1].request.url, std::string(BASE) + "classes/AppConfiguration");
    for (const char* file : {"appsconfigfile", "moregameconfigfile", "bannerimagefilenamefr",
                             "bannerimagefilenameen", "syncedate"}) {
        EXPECT_FALSE(h.documentExists(file)) << file;
    }
    // The picture outlives the documents; stale pictures are swept when a new games answer says
    // which games are still listed.
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / cached("a-en.png")));
}

// The limit is 7 * 86400 = 604800 seconds. One second less keeps the copies, and exactly that age
// fetches them again.
INSTANTIATE_TEST_SUITE_P(Ages, ParseManagerWeekTest,
                         ::testing::Values(WeekCase{6 * DAY, false}, WeekCase{7 * DAY - 1, false},
                                           WeekCase{7 * DAY, true}, WeekCase{30 * DAY, true}));

TEST_F(ParseManagerTest, ADeletedCachedPictureForcesAFullRefetch) {
    cloud.games = {gameRow("a"), gameRow("b")};
    syncAndSettle();
    const std::size_t before = h.http().requests().size();
    // One missing file is enough: a banner that names a picture which is no longer there makes the
    // whole set count as stale.
    std::filesystem::remove(h.cachesDir() / cached("b-en.png"));

    // One day is well below the limit of a week, so the fetch below can come just from the missing
    // picture. The new date then starts the week again.
    now = T0 + DAY;
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before + 4);  // two classes and two pictures
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / cached("b-en.png")));
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    EXPECT_EQ(banners->size(), 2u);
    EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0 + DAY}));
}

TEST_F(ParseManagerTest, ANewLanguageWithoutItsBannerListRefetches) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    const std::size_t before = h.http().requests().size();
    english = false;
    syncAndSettle();
    // Two classes and one French picture. The fetch also removes the English list, so the two
    // languages do not keep their lists side by side.
    EXPECT_EQ(h.http().requests().size(), before + 3);
    EXPECT_TRUE(h.documentExists("bannerimagefilenamefr"));
    EXPECT_FALSE(h.documentExists("bannerimagefilenameen"));
}

TEST_F(ParseManagerTest, ABannerListWithoutADateCountsAsStale) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    // The huge whole numbers would overflow "now - stamp" if taken as dates.
    for (const char* bad : {"", "[]", "[\"soon\"]", "{}", "[1e300]", "[-1e300]", "[9223372036854775808]",
                            "[9223372036854775807]", "[-9223372036854775808]", "[18446744073709551615]"}) {
        if (*bad == '\0') {
            h.engine().files().removeFile("syncedate", engine::BaseDir::Documents);
        } else {
            h.engine().files().writeText("syncedate", engine::BaseDir::Documents, bad);
        }
        const std::size_t before = h.http().requests().size();
        syncAndSettle();
        // Two classes and one picture. The clock has not moved, so the date is written back as T0
        // and the next round starts from a good state.
        EXPECT_EQ(h.http().requests().size(), before + 3) << bad;
        EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0})) << bad;
    }
}

TEST_F(ParseManagerTest, AFractionalDateCountsLikeAWholeOne) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    // Three quarters of a second after T0. Six days later the age is still below a week, with or
    // without the fraction, so a correct reading fetches nothing.
    h.engine().files().writeText("syncedate", engine::BaseDir::Documents, "[1700000000.75]");
    const std::size_t before = h.http().requests().size();
    now = T0 + 6 * DAY;
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before);
}

TEST_F(ParseManagerTest, NoSecretReachesTheConsole) {
    cloud.games = {gameRow("a")};
    // One class is refused and the other succeeds, so both paths run while the output is captured,
    // and deleteAndSyncAgain below adds the deleting one.
    cloud.overrides[std::string(BASE) + "classes/AppConfiguration"] = toResponse({"Denied", 401, true, "{}"});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    syncAndSettle();
    parse->deleteAndSyncAgain();
    h.advance(100);
    const std::string out =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find(REST_KEY), std::string::npos);
    EXPECT_EQ(out.find(APP_ID), std::string::npos);
}

TEST_F(ParseManagerTest, OfflineFirstStartWritesNothing) {
    h.http().setResponder([](const HttpRequest&) { return offline(); });
    syncAndSettle();
    // The two class reads are tried, and without their rows no download follows.
    EXPECT_EQ(h.http().requests().size(), 2u);
    EXPECT_TRUE(namesIn(h.documentsDir()).empty());
    EXPECT_TRUE(namesIn(h.cachesDir()).empty());
    EXPECT_FALSE(parse->getAllBannerDataFromFile());
}

TEST_F(ParseManagerTest, ASuccessfulAnswerReplacesItsClassesCopyWhole) {
    const json earlier = gameRow("old");
    h.engine().store().saveTable(earlier, "moregameconfigfile");
    cloud.games = {gameRow("new")};
    cloud.config = {configRow("x", 1)};
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);
}

// A class the back-end has not created yet answers 400 (Parse's code 119): every start reads
// both classes again, and the other class's copy must not grow each time.
TEST_F(ParseManagerTest, AMissingClassDoesNotMakeTheOtherClassGrowAtEachStart) {
    cloud.config = {configRow("x", 1), configRow("y", 2), configRow("z", 3)};
    cloud.overrides[std::string(BASE) + "classes/MoreGames"] =
        toResponse({"NoClass", 400, true, R"({"code":119,"error":"class MoreGames does not exist"})"});
    for (int start = 0; start < 3; ++start) {
        syncAndSettle();
        EXPECT_EQ(h.loadDocument("appsconfigfile"), json(cloud.config)) << "start " << start;
        EXPECT_FALSE(h.documentExists("moregameconfigfile"));
    }
    // Two reads at each of three starts: as long as the copy of one class is missing, both classes
    // are read again.
    EXPECT_EQ(classReads().size(), 6u);
}

TEST_F(ParseManagerTest, OneSynchronisationRunsAtATime) {
    cloud.games = {gameRow("a")};
    h.http().setResponder([](const HttpRequest&) { return std::nullopt; });  // all held
    parse->syncDatafromParseServer();
    EXPECT_TRUE(parse->isSyncing());
    parse->syncDatafromParseServer();  // a resume while the first answers are pending
    // A sync is pending, so this call must not delete or request anything; the count stays at the
    // two reads of the first one.
    parse->deleteAndSyncAgain();
    EXPECT_EQ(classReads().size(), 2u);

    // the answers of the first one, then its picture, arrive; only then may another start
    for (const auto& r : h.http().requests()) {
        // Answers each held read with what the fake back-end would have said, which leads to the
        // download of the picture.
        h.http().answer(r.id, *cloud(r.request));
    }
    h.advanceFrames(1);
    ASSERT_EQ(downloads().size(), 1u);
    // Both class answers are in, but the picture is still open, so the sync still counts as
    // running and this call is turned away.
    parse->syncDatafromParseServer();
    EXPECT_EQ(classReads().size(), 2u);
    // The last request is the one for the picture, because the call that was turned away added
    // none.
    h.http().answer(downloads()[0], *cloud(h.http().requests().back().request));
    h.advanceFrames(1);
    EXPECT_FALSE(parse->isSyncing());
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);

    // Nothing is pending any more, so this one starts and brings the class reads from two to four.
    parse->deleteAndSyncAgain();
    EXPECT_EQ(classReads().size(), 4u);
}

TEST_F(ParseManagerTest, ANewGamesAnswerReplacesTheBannerListsAndDropsStalePictures) {
    cloud.games = {gameRow("a"), gameRow("b")};
    syncAndSettle();
    english = false;
    // The caches now hold four files, the English and the French picture of both a and b.
    syncAndSettle();  // the French list comes in
    english = true;
    cloud.games = {gameRow("b")};
    parse->deleteAndSyncAgain();
    h.advance(100);

    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 1u);
    EXPECT_EQ((*banners)[0].fileName, cached("b-en.png"));
    // A new games answer replaces the lists of both languages, not just that of the current one.
    EXPECT_FALSE(h.documentExists("bannerimagefilenamefr"));
    // the other language's picture of a listed game stays, the unlisted game's pictures go
    EXPECT_EQ(namesIn(h.cachesDir()), (std::set<std::string>{cached("b-en.png"), cached("b-fr.png")}));
}

// change edits a complete row in place, and the two flags tell in which languages the result can
// be shown. With both flags false the row is not stored either.
struct RowCase {
    const char* name;
    std::function<void(json&)> change;
    bool isInEnglish;
    bool isInFrench;
};

// Parse leaves empty cells out of its rows: a row is left out only where it cannot be shown.
TEST_F(ParseManagerTest, AnUnusableRowIsLeftOutAndTheOthersKept) {
    // A French picture that is missing or null falls back to the English one, but one of the wrong
    // type does not. The English picture has no such fallback, so a row without it is shown in
    // French alone.
    const RowCase cases[] = {
        {"Complete", [](json&) {}, true, true},
        {"NoFrenchCaption", [](json& r) { r.erase("textBannerFr"); }, true, false},
        {"NoEnglishCaption", [](json& r) { r.erase("textBanner"); }, false, true},
        {"NoFrenchPicture", [](json& r) { r.erase("bannerUrlFr"); }, true, true},
        {"NullFrenchPicture", [](json& r) { r["bannerUrlFr"] = nullptr; }, true, true},
        {"FrenchPictureNotText", [](json& r) { r["bannerUrlFr"] = 3; }, true, false},
        {"NoEnglishPicture", [](json& r) { r.erase("bannerUrl"); }, false, true},
        {"EmptyEnglishPicture", [](json& r) { r["bannerUrl"] = ""; }, false, true},
        {"NoPictureAtAll",
         [](json& r) {
             r.erase("bannerUrl");
             r.erase("bannerUrlFr");
         },
         false, false},
        {"NoStoreLink", [](json& r) { r.erase("storeUrl"); }, false, false},
        {"StoreLinkNotText", [](json& r) { r["storeUrl"] = 7; }, false, false},
        {"NotAnObject",
         [](json& r) {
             r = json::array({1, 2});
         },
         false, false},
    };
    for (const auto& c : cases) {
        for (const bool language : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (language ? " in English" : " in French"));
            // A missing copy makes the next sync read both classes again, so each round starts
            // afresh although the folders are shared.
            h.engine().files().removeFile("moregameconfigfile", engine::BaseDir::Documents);
            h.engine().files().removeFile("appsconfigfile", engine::BaseDir::Documents);
            logged.clear();
            english = language;
            json odd = gameRow("odd");
            c.change(odd);
            cloud.games = {gameRow("first"), odd, gameRow("last")};
            syncAndSettle();

            // Being stored and being shown are judged apart. "NoFrenchCaption" in French stays in
            // the copy, which has three rows, and is not logged, but gives two banners. A row is
            // dropped and logged when neither language can show it.
            const bool isKept = c.isInEnglish || c.isInFrench;
            const bool isShown = language ? c.isInEnglish : c.isInFrench;
            const json copy = h.loadDocument("moregameconfigfile").value_or(json());
            EXPECT_EQ(copy, isKept ? json(cloud.games) : json::array({cloud.games[0], cloud.games[2]}));
            const auto banners = parse->getAllBannerDataFromFile();
            ASSERT_TRUE(banners);
            EXPECT_EQ(banners->size(), isShown ? 3u : 2u);
            EXPECT_EQ(logged.size(), isKept ? 0u : 1u);
        }
    }
}

TEST_F(ParseManagerTest, AConfigurationRowWithoutPropertyOrValueIsLeftOutAndLoggedOnce) {
    // Row 2 lacks the property and row 3 the value. Row 4 has a null value, which counts as
    // present, so it stays. The log counts rows from 1.
    cloud.config = {configRow("x", 1), json{{"objectId", "a"}, {"value", 2}}, json{{"property", "y"}},
                    configRow("z", nullptr)};
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("appsconfigfile"), json::array({cloud.config[0], cloud.config[3]}));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0],
              "cloud sync: AppConfiguration row 2 is left out: it lacks a \"property\" text or a \"value\"");
    EXPECT_NE(logged[1].find("row 3"), std::string::npos);
}

// The usual way Parse keeps an uploaded picture: a File column.
TEST_F(ParseManagerTest, AParseFileColumnGivesThePictureAddress) {
    json row = gameRow("q");
    row["bannerUrl"] = {
        {"__type", "File"}, {"name", "abc_q-en.png"}, {"url", "http://pictures.test/img/abc_q-en.png"}};
    row["bannerUrlFr"] = {
        {"__type", "File"}, {"name", "abc_q-fr.png"}, {"url", "http://pictures.test/img/abc_q-fr.png"}};
    // An object gives a picture address when its "__type" is "File" and it has a "url". This row
    // fails the first condition and the next one the second, while their French pictures are plain
    // texts and still work.
    json notAFile = gameRow("n");
    notAFile["bannerUrl"] = {{"__type", "Pointer"}, {"url", "http://pictures.test/img/n.png"}};
    json noUrl = gameRow("u");
    noUrl["bannerUrl"] = {{"__type", "File"}, {"name", "u.png"}};
    cloud.games = {row, notAFile, noUrl};
    for (const bool language : {true, false}) {
        english = language;
        parse->deleteAndSyncAgain();
        h.advance(100);
        const auto banners = parse->getAllBannerDataFromFile();
        ASSERT_TRUE(banners);
        ASSERT_EQ(banners->size(), language ? 1u : 3u);  // the French picture of the two others is a text
        EXPECT_EQ((*banners)[0].fileName, cached(language ? "abc_q-en.png" : "abc_q-fr.png"));
        EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / (*banners)[0].fileName));
    }
}

TEST_F(ParseManagerTest, PicturesWithTheSameLastSegmentDoNotShareACachedFile) {
    json a = gameRow("a");
    a["bannerUrl"] = "http://pictures.test/a/banner.png";
    json b = gameRow("b");
    b["bannerUrl"] = "http://pictures.test/b/banner.png";
    cloud.games = {a, b};
    syncAndSettle();
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    EXPECT_NE((*banners)[0].fileName, (*banners)[1].fileName);
    for (const auto& [banner, address] :
         {std::pair{(*banners)[0], a["bannerUrl"]}, std::pair{(*banners)[1], b["bannerUrl"]}}) {
        // The body of a picture names its address, so the comparison shows that neither download
        // has overwritten the other.
        EXPECT_EQ(*h.engine().files().readText(banner.fileName, engine::BaseDir::Caches),
                  "PNG:" + address.get<std::string>());
    }
}

TEST_F(ParseManagerTest, OnlyAHandfulOfBannersAreDownloaded) {
    for (int i = 0; i < 200; ++i) {
        cloud.games.push_back(gameRow("g" + std::to_string(i)));
    }
    syncAndSettle();
    // Default limits, the same as those of the manager the fixture builds.
    const game::ParseLimits limits;
    EXPECT_EQ(downloads().size(), limits.maxBanners);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), limits.maxBanners);
    // The cut takes rows from the front of the answer, so g0 is among the chosen ones and leads
    // the list.
    EXPECT_EQ((*parse->getAllBannerDataFromFile())[0].fileName, cached("g0-en.png"));
    EXPECT_EQ(namesIn(h.cachesDir()).size(), limits.maxBanners);
    EXPECT_EQ(h.loadDocument("moregameconfigfile").value_or(json()).size(),
              200u);  // the copy keeps every row
}

TEST_F(ParseManagerTest, PicturesOverTheTotalCapGoOldestFirstAndLeaveTheirBanners) {
    const std::size_t pictureBytes = 100;
    // Room for ten banners but for just 300 bytes, which is three pictures of 100, so the size cap
    // is what bites with five games.
    makeManager({10, 3 * pictureBytes});
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        cloud.games.push_back(gameRow(name));
    }
    h.http().setResponder([this](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.url.find("/img/") != std::string::npos) {
            return std::nullopt;
        }
        return cloud(r);
    });
    syncAndSettle();
    const auto held = downloads();
    ASSERT_EQ(held.size(), 5u);
    HttpResponse picture;
    picture.status = 200;
    picture.body = std::string(pictureBytes, 'p');
    // Answering one at a time makes the ages of the files known. With d the total would reach 400
    // bytes, so a has to go, and e then pushes out b.
    for (const auto& id : held) {  // one after the other, a, b, c, d, e
        h.http().answer(id, picture);
        h.advance(100);
    }
    EXPECT_EQ(namesIn(h.cachesDir()),
              (std::set<std::string>{cached("c-en.png"), cached("d-en.png"), cached("e-en.png")}));
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 3u);
    EXPECT_EQ((*banners)[0].fileName, cached("c-en.png"));

    // the list names only pictures that are there, so the next start fetches nothing
    const std::size_t before = h.http().requests().size();
    // A banner that still named a removed picture would look like a deleted file here and would
    // start a full fetch at each start.
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before);
}

TEST_F(ParseManagerTest, AnAnswerWithoutResultsIsASuccessWithNoRows) {
    // An empty object has no "results" at all. It is stored as an empty array, so the class has a
    // copy and is not taken for one that failed.
    cloud.overrides[std::string(BASE) + "classes/MoreGames"] = ok(json::object());
    cloud.config = {configRow("x", 1)};
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), json::array());
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);
    EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));

    // an empty class is not fetched again at the next start, and rows later go in as usual
    const std::size_t before = h.http().requests().size();
    // A missing banner list makes a start fetch again, as after a change of language, so an empty
    // one is put in place to leave the empty class as the thing under test.
    h.engine().store().saveTable(json::array(), "bannerimagefilenameen");
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before);
    cloud.overrides.clear();
    cloud.games = {gameRow("a")};
    parse->deleteAndSyncAgain();
    h.advance(100);
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
}

TEST_F(ParseManagerTest, AnEmptyClassDoesNotDoubleTheOtherClassAtTheNextStart) {
    cloud.games = {gameRow("a")};  // and no configuration rows at all
    syncAndSettle();
    // Whether or not this start reads the classes again, the copy has to stay one bare row instead
    // of growing to an array with the same row twice.
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);
}

// GoogleTest finds PrintTo through the type of its argument, so it has to stay in the namespace of
// BadAnswer. It prints the name alone, which keeps a very long body out of the test output.
void PrintTo(const BadAnswer& bad, std::ostream* os) {
    *os << bad.name;
}

void PrintTo(const WeekCase& c, std::ostream* os) {
    *os << c.elapsedSeconds << " s";
}

class ParseManagerBadAnswerTest : public ParseManagerTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(ParseManagerBadAnswerTest, ChangesNothing) {
    const json kept = gameRow("kept");
    h.engine().store().saveTable(kept, "moregameconfigfile");
    // The text is kept besides the value, so even a rewrite that changed nothing but the spacing
    // would show.
    const std::string keptText =
        *h.engine().files().readText("moregameconfigfile", engine::BaseDir::Documents);
    cloud.overrides[std::string(BASE) + "classes/MoreGames"] = toResponse(GetParam());
    cloud.overrides[std::string(BASE) + "classes/AppConfiguration"] = toResponse(GetParam());
    syncAndSettle();

    EXPECT_EQ(h.engine().files().readText("moregameconfigfile", engine::BaseDir::Documents), keptText);
    // No date may appear either: a date would mark the failed sync as done.
    EXPECT_EQ(namesIn(h.documentsDir()), std::set<std::string>{"moregameconfigfile"});
    EXPECT_TRUE(namesIn(h.cachesDir()).empty());
    // Some of these answers list a usable row in spite of their bad status, and even then no
    // picture may be asked for.
    for (const auto& r : h.http().requests()) {
        EXPECT_FALSE(r.isDownload) << r.request.url;
    }
}

// 60,000 levels in one member of a row that is otherwise fine: small, but saving it would
// overflow the stack.
const std::string DEEP_BODY = [] {
    std::string row = gameRow("a").dump();
    // Position 1 lies just behind the opening brace of the row, and the comma at the end joins the
    // new member to the row's first one, so the text remains valid JSON.
    row.insert(1, "\"extra\":" + std::string(60000, '[') + std::string(60000, ']') + ",");
    return R"({"results":[)" + row + "]}";
}();

// The name alone has as many letters as the limit has bytes, and gameRow puts it into six members,
// so the body is more than six times too long.
const std::string HUGE_BODY =
    json{{"results", json::array({gameRow(std::string(game::ParseManager::MAX_ANSWER_BYTES, 'x'))})}}.dump();

// "NotFound" and "ServerError" carry a body that would be accepted with status 200. "ServerError"
// and "NoFinalStatus" come without the error flag, so the status has to be looked at as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, ParseManagerBadAnswerTest,
    ::testing::Values(
        BadAnswer{"NotFound", 404, true, json{{"results", json::array({gameRow("a")})}}.dump()},
        BadAnswer{"ServerError", 500, false, json{{"results", json::array({gameRow("a")})}}.dump()},
        BadAnswer{"Unauthorized", 401, true, R"({"error":"unauthorized"})"},
        BadAnswer{"TransportFailure", 0, true, ""}, BadAnswer{"NoFinalStatus", 100, false, "{}"},
        BadAnswer{"NotJson", 200, false, "<html>hello</html>"},
        BadAnswer{"Truncated", 200, false, R"({"results":[)"}, BadAnswer{"TopLevelArray", 200, false, "[]"},
        BadAnswer{"ResultsNotArray", 200, false, R"({"results":{"a":1}})"},
        BadAnswer{"Huge", 200, false, HUGE_BODY}, BadAnswer{"NestedTooDeep", 200, false, DEEP_BODY}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* address;
    const char* expected;  // nullptr: a derived safe name
};

TEST(ParseManagerNames, AClassIsReadUnderClassesOfTheBaseAddress) {
    engine::HeadlessHttp http;
    // Just a URL is built here, so the directories can stay empty.
    engine::Files files{engine::Directories{}};
    // With or without the final slash of the base, the result has exactly one slash before
    // "classes".
    for (const char* base : {"https://parse.test/1/", "https://parse.test/1"}) {
        game::ParseManager parse(http, files, {base, APP_ID, REST_KEY}, [] { return true; });
        EXPECT_EQ(parse.classUrl("MoreGames"), "https://parse.test/1/classes/MoreGames");
    }
}

// True for eight lower-case hex digits, a dash and at least one more character. That the first
// character outside the digits stands at index 8 proves that the eight before it are digits.
bool isHashPrefix(const std::string& name) {
    return name.size() > 9 && name[8] == '-' && name.find_first_not_of("0123456789abcdef") == 8;
}

TEST(ParseManagerNames, APictureIsNamedAfterItsLastSegmentBehindAHashOfTheAddress) {
    // A query stays part of the name, an address without a slash is its own last segment, and
    // "%2e%2e" is not decoded, so it remains a plain name and does not turn into two dots.
    const NameCase cases[] = {
        {"http://h.test/img/banner-a.png", "banner-a.png"},
        {"http://h.test/img/b.png?v=2&x=1", "b.png?v=2&x=1"},
        {"banner.png", "banner.png"},
        {"http://h.test/%2e%2e", "%2e%2e"},
    };
    for (const auto& c : cases) {
        const std::string name = game::ParseManager::bannerFileName(c.address);
        EXPECT_TRUE(isHashPrefix(name)) << name;
        // The eight digits and the dash take up nine characters, and the segment follows
        // unchanged.
        EXPECT_EQ(name.substr(9), c.expected) << c.address;
        EXPECT_EQ(game::ParseManager::bannerFileName(c.address), name) << "the same address, the same name";
    }
    EXPECT_NE(game::ParseManager::bannerFileName("http://a.test/x/banner.png"),
              game::ParseManager::bannerFileName("http://a.test/y/banner.png"));
    EXPECT_NE(game::ParseManager::bannerFileName("http://a.test/banner.png"),
              game::ParseManager::bannerFileName("http://b.test/banner.png"));
}

TEST(ParseManagerNames, ASegmentThatIsNoPlainFileGetsADerivedName) {
    // The address with a zero byte is given its length of 21, because the string would otherwise
    // end at that byte and the case would test a plain "a".
    const std::string hostile[] = {
        "http://h.test/img/",
        "http://h.test/img/..",
        "http://h.test/img/.",
        "http://h.test/..\\..\\..\\evil.png",
        "http://h.test/.profile",
        std::string("http://h.test/a\0b.png", 21),
        "http://h.test/a\nb.png",
        "http://h.test/" + std::string(300, 'n') + ".png",
        "..",
    };
    std::set<std::string> names;
    for (const auto& address : hostile) {
        const std::string name = game::ParseManager::bannerFileName(address);
        EXPECT_TRUE(isHashPrefix(name)) << name;
        // The segment is replaced by a name that begins with "banner", still behind the hash.
        EXPECT_EQ(name.substr(9, 6), "banner") << name;
        EXPECT_TRUE(engine::isPlainFileName(name)) << name;
        EXPECT_LE(name.size(), game::ParseManager::MAX_FILE_NAME);
        names.insert(name);
    }
    // The names differ although the derived part can be the same, because the hash is taken from
    // the whole address.
    EXPECT_EQ(names.size(), std::size(hostile));  // different addresses, different names
    EXPECT_EQ(game::ParseManager::bannerFileName("http://h.test/img/..?.png").find(".."), std::string::npos);
    // The derived name can keep the ending of the address: this one becomes the hash followed by
    // "banner.png".
    EXPECT_EQ(game::ParseManager::bannerFileName("http://h.test/..\\evil.png").substr(9), "banner.png");
}

// The caches folder may be one the player chose (--caches): files the game did not write stay,
// through a sweep of stale pictures and through the size cap.
TEST_F(ParseManagerTest, OnlyPicturesTheGameWroteAreEverRemoved) {
    const std::size_t pictureBytes = 100;
    makeManager({10, 2 * pictureBytes});
    // Near misses of the game's own pattern: "deadbeef.png" has eight hex digits but no dash,
    // "DEADBEEF-x.png" is in capitals, "0123456-x.png" has seven digits, and the last is one of
    // the game's names with an ending added.
    const std::set<std::string> players = {"notes.txt",
                                           "photo.png",
                                           "deadbeef.png",
                                           "DEADBEEF-x.png",
                                           "0123456-x.png",
                                           ".hidden",
                                           cached("a-en.png") + ".bak"};
    for (const auto& name : players) {
        // One such file is 1000 bytes, five times the cap of 200, so counting these files towards
        // the cap would leave no room for the game's own pictures.
        std::ofstream(h.cachesDir() / name) << std::string(10 * pictureBytes, 'x');  // old and big
        std::filesystem::last_write_time(h.cachesDir() / name, std::filesystem::file_time_type{});
    }
    HttpResponse picture;
    picture.status = 200;
    picture.body = std::string(pictureBytes, 'p');
    // The picture is captured by value, because the responder stays in h, which outlives this
    // local variable.
    h.http().setResponder([this, picture](const HttpRequest& r) -> std::optional<HttpResponse> {
        return r.url.find("/img/") != std::string::npos ? picture : *cloud(r);
    });
    cloud.games = {gameRow("a"), gameRow("b"), gameRow("c")};
    syncAndSettle();  // three pictures over a cap of two: the oldest of them goes
    cloud.games = {gameRow("d")};
    parse->deleteAndSyncAgain();  // a, b, c are stale now
    h.advance(100);

    std::set<std::string> expected = players;
    expected.insert(cached("d-en.png"));
    EXPECT_EQ(namesIn(h.cachesDir()), expected);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);
}

TEST_F(ParseManagerTest, AHostilePictureAddressCannotWriteOutsideTheCaches) {
    const std::string hostile[] = {"http://h.test/img/..", "http://h.test/..\\..\\documents\\scoring",
                                   "http://h.test/.", "http://h.test/"};
    for (const auto& address : hostile) {
        json row = gameRow("x");
        row["bannerUrl"] = address;
        cloud.games.push_back(row);
    }
    // Taken before the sync, so that a file written next to the caches folder would show up as a
    // difference.
    const auto outside = namesIn(h.cachesDir().parent_path());
    syncAndSettle();

    EXPECT_EQ(namesIn(h.cachesDir().parent_path()), outside);
    // One address points at a file in the documents folder, so this names exactly the four
    // documents a sync writes and leaves no room for another.
    EXPECT_EQ(namesIn(h.documentsDir()), (std::set<std::string>{"moregameconfigfile", "appsconfigfile",
                                                                "syncedate", "bannerimagefilenameen"}));
    for (const auto& r : h.http().requests()) {
        if (r.isDownload) {
            // The target is checked as well as the folders, since it is the path the download was
            // told to write to.
            EXPECT_EQ(r.target.parent_path(), h.cachesDir()) << r.target;
        }
    }
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    // The rows are not dropped for their odd addresses: each gets a derived file name and a
    // banner.
    ASSERT_EQ(banners->size(), std::size(hostile));
    for (const auto& banner : *banners) {
        EXPECT_TRUE(std::filesystem::is_regular_file(h.cachesDir() / banner.fileName)) << banner.fileName;
    }
}

TEST_F(ParseManagerTest, AnUnreadableBannerListIsTreatedAsMissing) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    // Valid JSON of the wrong shape: the entry has a number for its caption and no store link. One
    // such entry makes the whole list count as missing.
    h.engine().files().writeText("bannerimagefilenameen", engine::BaseDir::Documents,
                                 "[[\"" + cached("a-en.png") + "\", 3]]");
    EXPECT_FALSE(parse->getAllBannerDataFromFile());
    const std::size_t before = h.http().requests().size();
    syncAndSettle();
    // Two classes and one picture, the same as when the list is not there at all.
    EXPECT_EQ(h.http().requests().size(), before + 3);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);
}

TEST_F(ParseManagerTest, AnswersForAGoneManagerAreDropped) {
    cloud.games = {gameRow("a")};
    parse->syncDatafromParseServer();
    // Destroying the manager cancels its two reads. The time that follows would be enough for
    // their answers, so the empty folder shows that none was handled.
    parse.reset();
    h.advance(200);
    EXPECT_TRUE(namesIn(h.documentsDir()).empty());
    for (const auto& r : h.http().requests()) {
        EXPECT_TRUE(r.isCancelled);
    }
}

}  // namespace
