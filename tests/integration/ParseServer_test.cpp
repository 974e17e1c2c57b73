// The cloud client against the real back-end of server/: Parse Server on PostgreSQL, started
// and seeded by the suite's fixture (VELTIS_SERVER_DATA names its data folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CloudClient.h"

namespace veltis::integration {
namespace {

using nlohmann::json;

// Runs the game's cloud client against the live server and compares what it keeps on disk with the
// seed file. SetUp seeds the shared database before each test, client() makes a client, and
// syncAndSettle or settle carries its requests to their end; the documents and cached pictures are
// read only after that. admin changes rows with the master key behind the client's back. The
// client's time is the field now, which tests move forward to age the copies without waiting.
constexpr std::int64_t DAY = 86400;

// Parsed anew at each call; a damaged seed file throws and fails the test.
json seedFile() {
    return json::parse(readFile(VELTIS_SERVER_DIR "/seed/seed.json"));
}

class ParseServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const Server& s = Server::get();
        if (!s.skipReason.empty()) {
            // The fixture fails loudly when the machine could run the server; here it only says why not.
            GTEST_SKIP() << "no real Parse Server: " << s.skipReason;
        }
        // Seeding each time undoes what the test before did to the tables, such as deleting a
        // whole class. ASSERT ends the test here, as the expected counts would mean nothing on
        // unseeded tables.
        ASSERT_EQ(std::system((s.script + " seed " + s.data + " >/dev/null").c_str()), 0) << "seeding failed";
    }

    CloudClient client() const {
        const Server& s = Server::get();
        return CloudClient(s.base(), s.env.at("APP_ID"), s.env.at("REST_KEY"));
    }

    // A change made with the master key, as an operator would.
    json admin(const std::string& method, const std::string& path, const json& body = nullptr) {
        const Server& s = Server::get();
        engine::HttpRequest r;
        r.method = method;
        // Goes to PARSE_PORT on this machine instead of the address in base() that the client
        // uses.
        r.url = "http://127.0.0.1:" + s.env.at("PARSE_PORT") + "/parse/" + path;
        r.headers["X-Parse-Application-Id"] = s.env.at("APP_ID");
        r.headers["X-Parse-Master-Key"] = s.env.at("MASTER_KEY");
        // A null body leaves out the content type too, as for GET and DELETE.
        if (!body.is_null()) {
            r.headers["Content-Type"] = "application/json";
            r.body = body.dump();
        }
        const engine::HttpResponse answer = fetchNow(http, r);
        EXPECT_FALSE(answer.isError) << method << " " << path << ": " << answer.status << " " << answer.body;
        // With exceptions turned off, an answer that is not JSON gives a discarded value; a failed
        // request has already been reported above.
        return json::parse(answer.body, nullptr, false);
    }

    engine::CurlHttp http;
};

// What the seed says one banner of a language shows.
struct SeededBanner {
    std::string pictureFile;  // in server/seed/pictures
    std::string caption;
    std::string storeUrl;
};

// The expected banners in the seed's row order, which need not be the order the client keeps them
// in.
std::vector<SeededBanner> seededBanners(bool isEnglish) {
    std::vector<SeededBanner> out;
    const json seed = seedFile();
    for (const auto& row : seed["MoreGames"]["rows"]) {
        // A row without a French picture shows the English one. The caption has no such fallback,
        // so each seeded row must carry textBannerFr.
        const json& picture =
            !isEnglish && row.contains("bannerUrlFr") ? row["bannerUrlFr"] : row["bannerUrl"];
        // Cuts the 9 characters of the folder: "pictures/a.png" becomes "a.png".
        out.push_back({picture["picture"].get<std::string>().substr(std::string("pictures/").size()),
                       row[isEnglish ? "textBanner" : "textBannerFr"], row["storeUrl"]});
    }
    return out;
}

TEST_F(ParseServerTest, AFreshSyncKeepsTheRowsAsParseSendsThemAndDownloadsEveryPicture) {
    for (const bool isEnglish : {true, false}) {
        SCOPED_TRACE(isEnglish ? "English" : "French");
        // A new client for each language, so that the English copies cannot answer for the French
        // ones.
        CloudClient c = client();
        c.isEnglish = isEnglish;
        c.syncAndSettle();

        const json seed = seedFile();
        const json games = *c.document("moregameconfigfile");
        ASSERT_TRUE(games.is_array());
        ASSERT_EQ(games.size(), seed["MoreGames"]["rows"].size());
        for (const auto& row : games) {
            EXPECT_TRUE(row["objectId"].is_string());
            EXPECT_TRUE(row["createdAt"].is_string());
            // Pictures are kept the Parse way, as File columns.
            EXPECT_EQ(row["bannerUrl"]["__type"], "File");
            // rfind from position 0 returns 0 only if the text starts with the prefix: picture
            // addresses must lead back through the address the client itself uses.
            EXPECT_EQ(row["bannerUrl"]["url"].get<std::string>().rfind(Server::get().base() + "files/", 0),
                      0u);
        }
        const json config = *c.document("appsconfigfile");
        ASSERT_EQ(config.size(), seed["AppConfiguration"]["rows"].size());
        // Compared index by index, so the configuration must also keep the seed's order.
        for (std::size_t i = 0; i < config.size(); ++i) {
            EXPECT_EQ(config[i]["property"], seed["AppConfiguration"]["rows"][i]["property"]);
            EXPECT_EQ(config[i]["value"], seed["AppConfiguration"]["rows"][i]["value"]);
        }
        EXPECT_EQ(*c.document("syncedate"), json::array({c.now}));
        // Only the synced language gets its list of picture names; the other language's document
        // must not appear.
        EXPECT_FALSE(c.hasDocument(isEnglish ? "bannerimagefilenamefr" : "bannerimagefilenameen"));

        // Downloads end in any order: match the banners to the seed by caption.
        const auto banners = c.parse().getAllBannerDataFromFile();
        ASSERT_TRUE(banners);
        const auto expected = seededBanners(isEnglish);
        ASSERT_EQ(banners->size(), expected.size());
        for (const auto& want : expected) {
            const auto it = std::find_if(banners->begin(), banners->end(),
                                         [&](const auto& b) { return b.caption == want.caption; });
            ASSERT_NE(it, banners->end()) << want.caption;
            EXPECT_EQ(it->storeUrl, want.storeUrl);
            // Parse names an upload "<unique>_<name>": the cached name keeps it readable.
            EXPECT_NE(it->fileName.find("_" + want.pictureFile), std::string::npos) << it->fileName;
            // The whole content is compared, so a picture cut short or an error page saved in its
            // place fails.
            EXPECT_EQ(c.cachedText(it->fileName),
                      readFile(VELTIS_SERVER_DIR "/seed/pictures/" + want.pictureFile));
        }
        // Exactly one cached picture for each banner, with no stray files beside them.
        EXPECT_EQ(c.cachedNames().size(), expected.size());
        EXPECT_TRUE(c.log().empty());
    }
}

// The application id is right and only the key is wrong, so the refusal comes from the key. No
// sync date may be kept either, as it would record a sync that brought nothing.
TEST_F(ParseServerTest, AWrongRestKeyIsRefusedByTheServerAndWritesNothing) {
    const Server& s = Server::get();
    CloudClient c(s.base(), s.env.at("APP_ID"), std::string(40, 'x'));
    c.syncAndSettle();
    EXPECT_FALSE(c.hasDocument("moregameconfigfile"));
    EXPECT_FALSE(c.hasDocument("appsconfigfile"));
    EXPECT_FALSE(c.hasDocument("syncedate"));
    EXPECT_TRUE(c.cachedNames().empty());
}

TEST_F(ParseServerTest, CopiesAreFetchedAgainOnlyOnceAWeekOld) {
    CloudClient c = client();
    const std::int64_t t0 = c.now;
    c.syncAndSettle();
    // A week is 7 * 86400 = 604800 seconds. At 604799 the copy still counts as fresh, and at
    // 604800 it is fetched again.
    for (const std::int64_t age : {DAY, 6 * DAY, 7 * DAY - 1}) {
        c.now = t0 + age;
        c.parse().syncDatafromParseServer();
        // Checked straight after the call, without settling: a fresh copy must not even start a
        // request.
        EXPECT_FALSE(c.parse().isSyncing()) << age;
        EXPECT_EQ(*c.document("syncedate"), json::array({t0}));
    }
    c.now = t0 + 7 * DAY;
    c.parse().syncDatafromParseServer();
    EXPECT_TRUE(c.parse().isSyncing());
    c.settle();
    EXPECT_EQ(*c.document("syncedate"), json::array({t0 + 7 * DAY}));
    EXPECT_EQ(c.parse().getAllBannerDataFromFile()->size(), seededBanners(true).size());
    // The second fetch replaces the first: neither banners nor cached pictures may add up.
    EXPECT_EQ(c.cachedNames().size(), seededBanners(true).size());
}

// Parse 9 answers 400 {"code":119} for a class that does not exist yet.
TEST_F(ParseServerTest, AMissingGamesClassLeavesTheConfigurationCopyTheSameSizeStartAfterStart) {
    const json rows = admin("GET", "classes/MoreGames")["results"];
    for (const auto& row : rows) {
        admin("DELETE", "classes/MoreGames/" + row["objectId"].get<std::string>());
    }
    // Parse refuses to delete a class that still holds rows, so the rows go first.
    admin("DELETE", "schemas/MoreGames");
    CloudClient c = client();
    const std::size_t configRows = seedFile()["AppConfiguration"]["rows"].size();
    // The same client starts three times with its files kept. If each start appended its
    // configuration rows, the copy would be two and three times as long on the later ones.
    for (int start = 0; start < 3; ++start) {
        c.syncAndSettle();
        EXPECT_EQ(c.document("appsconfigfile")->size(), configRows) << "start " << start;
        EXPECT_FALSE(c.hasDocument("moregameconfigfile"));
    }
}

TEST_F(ParseServerTest, OverlappingStartsDoNotDoubleTheCopies) {
    CloudClient c = client();
    // Nothing is settled between these three calls, so they overlap. Answers to an earlier call
    // must not add their rows to those of a later one.
    c.parse().syncDatafromParseServer();
    c.parse().syncDatafromParseServer();  // a resume while the first answers are pending
    c.parse().deleteAndSyncAgain();
    c.settle();
    EXPECT_EQ(c.document("moregameconfigfile")->size(), seedFile()["MoreGames"]["rows"].size());
    EXPECT_EQ(c.document("appsconfigfile")->size(), seedFile()["AppConfiguration"]["rows"].size());
    EXPECT_EQ(c.parse().getAllBannerDataFromFile()->size(), seededBanners(true).size());
}

// Parse leaves empty cells out of a row.
TEST_F(ParseServerTest, RowsWithEmptyCellsAreLeftOutOnlyWhereTheyCannotBeShown) {
    // Borrows the file name of a picture already uploaded, so the new row has a real banner
    // without an upload of its own.
    const json first = admin("GET", "classes/MoreGames")["results"][0];
    // Has no textBannerFr, so English can show this row and French cannot.
    admin("POST", "classes/MoreGames",
          {{"bannerUrl", {{"__type", "File"}, {"name", first["bannerUrl"]["name"]}}},
           {"textBanner", "English only"},
           {"storeUrl", "https://store.test/english-only"}});
    admin("POST", "classes/AppConfiguration", {{"property", "withoutValue"}});
    admin("POST", "classes/AppConfiguration", {{"value", {{"without", "property"}}}});
    const std::size_t games = seedFile()["MoreGames"]["rows"].size();
    const std::size_t config = seedFile()["AppConfiguration"]["rows"].size();

    for (const bool isEnglish : {true, false}) {
        SCOPED_TRACE(isEnglish ? "English" : "French");
        CloudClient c = client();
        c.isEnglish = isEnglish;
        c.syncAndSettle();
        // The games copy keeps the new row in both languages, and only the banner list leaves it
        // out. With 5 seeded games the copy holds 6 rows, and the list has 6 banners in English
        // and 5 in French.
        EXPECT_EQ(c.document("moregameconfigfile")->size(), games + 1);
        // Both incomplete configuration rows are left out of the copy itself.
        EXPECT_EQ(c.document("appsconfigfile")->size(), config);
        EXPECT_EQ(c.parse().getAllBannerDataFromFile()->size(), isEnglish ? games + 1 : games);
        // The row that French cannot show adds no line of its own.
        EXPECT_EQ(c.log().size(), 2u);  // the two configuration rows, once each
        // and the next start finds everything in place
        c.now += DAY;
        c.parse().syncDatafromParseServer();
        // The rows left out must not make the copy look incomplete, or each start would fetch it
        // all again.
        EXPECT_FALSE(c.parse().isSyncing());
    }
}

}  // namespace
}  // namespace veltis::integration
