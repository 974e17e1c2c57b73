#include "game/services/ParseManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/headless/Headless.h"

using namespace veltis;
using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;

namespace {

constexpr const char* BASE = "http://127.0.0.1:1/1/";
constexpr const char* APP_ID = "AppIdAppIdAppIdAppIdAppIdAppIdAppIdAppId";
constexpr const char* REST_KEY = "RestKeyRestKeyRestKeyRestKeyRestKeyRestK";
constexpr std::int64_t T0 = 1'700'000'000;
constexpr std::int64_t DAY = 86400;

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
        picture.body = "PNG:" + request.url;
        return picture;
    }
};

struct BadAnswer {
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

class ParseManagerTest : public ::testing::Test {
  protected:
    engine::Headless h;
    std::int64_t now = T0;
    bool english = true;
    FakeCloud cloud;
    std::unique_ptr<game::ParseManager> parse;

    void SetUp() override {
        parse = std::make_unique<game::ParseManager>(
            h.http(), h.engine().files(), game::ParseSettings{BASE, APP_ID, REST_KEY},
            [this] { return english; }, [this] { return now; });
        h.http().setResponder([this](const HttpRequest& r) { return cloud(r); });
    }

    void syncAndSettle() {
        parse->syncDatafromParseServer();
        h.advance(100);
    }

    std::vector<std::string> classReads() {
        std::vector<std::string> out;
        for (const auto& r : h.http().requests()) {
            if (!r.isDownload) {
                out.push_back(r.request.url.substr(std::string(BASE).size()));
            }
        }
        return out;
    }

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

    ASSERT_EQ(classReads(), (std::vector<std::string>{"classes/AppConfiguration", "classes/MoreGames"}));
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

    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);
    EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));
    EXPECT_EQ(
        h.loadDocument("bannerimagefilenameen"),
        json::array({json::array({"quillet-en.png", "quillet in English", "market://details?id=quillet"})}));
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / "quillet-en.png"));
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
    EXPECT_EQ((*banners)[1], (game::BannerEntry{"b-en.png", "b in English", "market://details?id=b"}));
}

TEST_F(ParseManagerTest, OnlyDownloadedPicturesBecomeBanners) {
    cloud.games = {gameRow("a"), gameRow("b"), gameRow("c")};
    cloud.missingPictures = {"http://pictures.test/img/b-en.png"};
    syncAndSettle();

    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    EXPECT_EQ((*banners)[0].fileName, "a-en.png");
    EXPECT_EQ((*banners)[1].fileName, "c-en.png");
    EXPECT_FALSE(std::filesystem::exists(h.cachesDir() / "b-en.png"));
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
    h.http().answer(downloads[1], picture);
    h.advance(100);
    h.http().answer(downloads[0], picture);
    h.advance(100);

    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    EXPECT_EQ((*banners)[0].fileName, "b-en.png");
    EXPECT_EQ((*banners)[1].fileName, "a-en.png");
}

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
                  {GetParam().fileName, "quillet en français", "market://details?id=quillet"})}));
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / GetParam().fileName));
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
    EXPECT_FALSE(h.documentExists("bannerimagefilenameen"));
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 1u);
    EXPECT_EQ((*banners)[0].fileName, "a-en.png");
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
    h.http().setResponder([](const HttpRequest&) { return std::nullopt; });  // answers held back
    parse->syncDatafromParseServer();

    if (!GetParam().refetches) {
        EXPECT_EQ(h.http().requests().size(), before);
        EXPECT_TRUE(h.documentExists("moregameconfigfile"));
        EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));
        return;
    }
    ASSERT_EQ(h.http().requests().size(), before + 2);
    EXPECT_EQ(h.http().requests()[before].request.url, std::string(BASE) + "classes/MoreGames");
    EXPECT_EQ(h.http().requests()[before + 1].request.url, std::string(BASE) + "classes/AppConfiguration");
    for (const char* file : {"appsconfigfile", "moregameconfigfile", "bannerimagefilenamefr",
                             "bannerimagefilenameen", "syncedate"}) {
        EXPECT_FALSE(h.documentExists(file)) << file;
    }
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / "a-en.png"));
}

INSTANTIATE_TEST_SUITE_P(Ages, ParseManagerWeekTest,
                         ::testing::Values(WeekCase{6 * DAY, false}, WeekCase{7 * DAY - 1, false},
                                           WeekCase{7 * DAY, true}, WeekCase{30 * DAY, true}));

TEST_F(ParseManagerTest, ADeletedCachedPictureForcesAFullRefetch) {
    cloud.games = {gameRow("a"), gameRow("b")};
    syncAndSettle();
    const std::size_t before = h.http().requests().size();
    std::filesystem::remove(h.cachesDir() / "b-en.png");

    now = T0 + DAY;
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before + 4);  // two classes and two pictures
    EXPECT_TRUE(std::filesystem::exists(h.cachesDir() / "b-en.png"));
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
        EXPECT_EQ(h.http().requests().size(), before + 3) << bad;
        EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0})) << bad;
    }
}

TEST_F(ParseManagerTest, AFractionalDateCountsLikeAWholeOne) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    h.engine().files().writeText("syncedate", engine::BaseDir::Documents, "[1700000000.75]");
    const std::size_t before = h.http().requests().size();
    now = T0 + 6 * DAY;
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before);
}

TEST_F(ParseManagerTest, NoSecretReachesTheConsole) {
    cloud.games = {gameRow("a")};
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
    EXPECT_EQ(h.http().requests().size(), 2u);
    EXPECT_TRUE(namesIn(h.documentsDir()).empty());
    EXPECT_TRUE(namesIn(h.cachesDir()).empty());
    EXPECT_FALSE(parse->getAllBannerDataFromFile());
}

TEST_F(ParseManagerTest, RowsOfAClassWhoseFileStillExistsAreAppended) {
    const json earlier = gameRow("old");
    h.engine().store().saveTable(earlier, "moregameconfigfile");
    cloud.games = {gameRow("new")};
    cloud.config = {configRow("x", 1)};
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), json::array({earlier, cloud.games[0]}));
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);

    // and an array grows by one
    h.engine().files().removeFile("appsconfigfile", engine::BaseDir::Documents);
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), json::array({earlier, cloud.games[0], cloud.games[0]}));
}

TEST_F(ParseManagerTest, AnAnswerWithoutResultsIsASuccessWithNoRows) {
    cloud.overrides[std::string(BASE) + "classes/MoreGames"] = ok(json::object());
    cloud.config = {configRow("x", 1)};
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), json::array());
    EXPECT_EQ(h.loadDocument("appsconfigfile"), cloud.config[0]);
    EXPECT_EQ(h.loadDocument("syncedate"), json::array({T0}));

    // an empty class is not fetched again at the next start, and rows later go in as usual
    const std::size_t before = h.http().requests().size();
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
    syncAndSettle();
    EXPECT_EQ(h.loadDocument("moregameconfigfile"), cloud.games[0]);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);
}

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
    const std::string keptText =
        *h.engine().files().readText("moregameconfigfile", engine::BaseDir::Documents);
    cloud.overrides[std::string(BASE) + "classes/MoreGames"] = toResponse(GetParam());
    cloud.overrides[std::string(BASE) + "classes/AppConfiguration"] = toResponse(GetParam());
    syncAndSettle();

    EXPECT_EQ(h.engine().files().readText("moregameconfigfile", engine::BaseDir::Documents), keptText);
    EXPECT_EQ(namesIn(h.documentsDir()), std::set<std::string>{"moregameconfigfile"});
    EXPECT_TRUE(namesIn(h.cachesDir()).empty());
    for (const auto& r : h.http().requests()) {
        EXPECT_FALSE(r.isDownload) << r.request.url;
    }
}

const std::string HUGE_BODY =
    json{{"results", json::array({gameRow(std::string(game::ParseManager::MAX_ANSWER_BYTES, 'x'))})}}.dump();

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
        BadAnswer{"RowNotObject", 200, false, R"({"results":[1,2]})"},
        BadAnswer{"RowWithoutReadMembers", 200, false, R"({"results":[{"objectId":"a","storeUrl":7}]})"},
        BadAnswer{"FrenchPictureNotText", 200, false,
                  json{{"results", json::array({[] {
                            json row = gameRow("a");
                            row["bannerUrlFr"] = 3;
                            return row;
                        }()})}}
                      .dump()},
        BadAnswer{"Huge", 200, false, HUGE_BODY}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* address;
    const char* expected;  // nullptr: a derived safe name
};

TEST(ParseManagerNames, AClassIsReadUnderClassesOfTheBaseAddress) {
    engine::HeadlessHttp http;
    engine::Files files{engine::Directories{}};
    for (const char* base : {"https://parse.test/1/", "https://parse.test/1"}) {
        game::ParseManager parse(http, files, {base, APP_ID, REST_KEY}, [] { return true; });
        EXPECT_EQ(parse.classUrl("MoreGames"), "https://parse.test/1/classes/MoreGames");
    }
}

TEST(ParseManagerNames, APictureIsNamedAfterItsLastSegment) {
    const NameCase cases[] = {
        {"http://h.test/img/banner-a.png", "banner-a.png"},
        {"http://h.test/img/b.png?v=2&x=1", "b.png?v=2&x=1"},
        {"banner.png", "banner.png"},
        {"http://h.test/%2e%2e", "%2e%2e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::ParseManager::bannerFileName(c.address), c.expected) << c.address;
    }
}

TEST(ParseManagerNames, ASegmentThatIsNoPlainFileGetsADerivedName) {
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
        EXPECT_EQ(name.rfind("banner-", 0), 0u) << name;
        EXPECT_TRUE(engine::isPlainFileName(name)) << name;
        EXPECT_LE(name.size(), game::ParseManager::MAX_FILE_NAME);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(hostile));  // different addresses, different names
    EXPECT_EQ(game::ParseManager::bannerFileName("http://h.test/img/..?.png").find(".."), std::string::npos);
    EXPECT_EQ(game::ParseManager::bannerFileName("http://h.test/..\\evil.png").substr(23), ".png");
}

TEST_F(ParseManagerTest, AHostilePictureAddressCannotWriteOutsideTheCaches) {
    const std::string hostile[] = {"http://h.test/img/..", "http://h.test/..\\..\\documents\\scoring",
                                   "http://h.test/.", "http://h.test/"};
    for (const auto& address : hostile) {
        json row = gameRow("x");
        row["bannerUrl"] = address;
        cloud.games.push_back(row);
    }
    const auto outside = namesIn(h.cachesDir().parent_path());
    syncAndSettle();

    EXPECT_EQ(namesIn(h.cachesDir().parent_path()), outside);
    EXPECT_EQ(namesIn(h.documentsDir()), (std::set<std::string>{"moregameconfigfile", "appsconfigfile",
                                                                "syncedate", "bannerimagefilenameen"}));
    for (const auto& r : h.http().requests()) {
        if (r.isDownload) {
            EXPECT_EQ(r.target.parent_path(), h.cachesDir()) << r.target;
        }
    }
    const auto banners = parse->getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), std::size(hostile));
    for (const auto& banner : *banners) {
        EXPECT_TRUE(std::filesystem::is_regular_file(h.cachesDir() / banner.fileName)) << banner.fileName;
    }
}

TEST_F(ParseManagerTest, AnUnreadableBannerListIsTreatedAsMissing) {
    cloud.games = {gameRow("a")};
    syncAndSettle();
    h.engine().files().writeText("bannerimagefilenameen", engine::BaseDir::Documents, R"([["a-en.png", 3]])");
    EXPECT_FALSE(parse->getAllBannerDataFromFile());
    const std::size_t before = h.http().requests().size();
    syncAndSettle();
    EXPECT_EQ(h.http().requests().size(), before + 3);
    EXPECT_EQ(parse->getAllBannerDataFromFile()->size(), 1u);
}

TEST_F(ParseManagerTest, AnswersForAGoneManagerAreDropped) {
    cloud.games = {gameRow("a")};
    parse->syncDatafromParseServer();
    parse.reset();
    h.advance(200);
    EXPECT_TRUE(namesIn(h.documentsDir()).empty());
    for (const auto& r : h.http().requests()) {
        EXPECT_TRUE(r.isCancelled);
    }
}

}  // namespace
