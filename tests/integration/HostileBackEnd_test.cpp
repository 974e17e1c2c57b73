// The cloud client over real HTTP against what a real Parse Server cannot be made to send: a
// redirect to another host, pictures that share a file name, answers too big or too deep.
// Everything on 127.0.0.1, started here.

#include <gtest/gtest.h>

#include "CloudClient.h"

namespace veltis::integration {
namespace {

using nlohmann::json;

constexpr const char* APP_ID = "AppIdAppIdAppIdAppIdAppIdAppIdAppIdAppId";
constexpr const char* REST_KEY = "RestKeyRestKeyRestKeyRestKeyRestKeyRestK";

// The name doubles as id, both captions and the end of the store link, so a test can tell from a
// banner's caption which row it came from.
json gameRow(const std::string& picture, const std::string& name) {
    return {{"objectId", name},
            {"bannerUrl", picture},
            {"textBanner", name},
            {"textBannerFr", name},
            {"storeUrl", "https://store.test/" + name}};
}

// Wraps the rows in the object the client expects; an empty array gives {"results":[]}.
std::string results(const json& rows) {
    return json{{"results", rows}}.dump();
}

// A back-end at /parse/ answering the two classes with fixed bodies.
struct BackEnd {
    // The bodies are captured by value because the handler outlives the constructor's parameters.
    // Any class but MoreGames gets config, which by default holds no rows. The handler also keeps
    // this, so the object must stay in place; the non-copyable Loopback member ensures that.
    explicit BackEnd(std::string games, std::string config = results(json::array())) {
        loop.server().Get(R"(/parse/classes/(\w+))", [this, games, config](const httplib::Request& req,
                                                                           httplib::Response& res) {
            loop.record(req);
            res.set_content(req.matches[1] == "MoreGames" ? games : config, "application/json");
        });
        loop.start();
    }
    std::string base() const { return loop.url("/parse/"); }
    Loopback loop;
};

// Serves any path with a body made from it, and records who asked with which keys.
struct PictureHost {
    explicit PictureHost(std::size_t bytes = 0) {
        loop.server().Get(".*", [this, bytes](const httplib::Request& req, httplib::Response& res) {
            loop.record(req);
            std::string body = "PNG:" + req.path;
            // Taking the larger size means the prefix is never cut: with bytes at 0, /img/a.png
            // gives the 14 characters "PNG:/img/a.png", while a larger value pads the body with p.
            body.resize(std::max(body.size(), bytes), 'p');
            res.set_content(body, "image/png");
        });
        loop.start();
    }
    Loopback loop;
};

TEST(HostileBackEnd, TheKeysNeverFollowARedirectToAnotherHost) {
    PictureHost elsewhere;
    Loopback redirector;
    // The handler refers to elsewhere, which is declared first and therefore destroyed after the
    // redirector's thread has been joined.
    redirector.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        redirector.record(req);
        res.set_redirect(elsewhere.loop.url(req.path));
    });
    redirector.start();

    CloudClient c(redirector.url("/parse/"), APP_ID, REST_KEY);
    c.syncAndSettle();
    EXPECT_EQ(redirector.seen().size(), 2u);
    EXPECT_TRUE(elsewhere.loop.seen().empty());
    EXPECT_FALSE(c.hasDocument("moregameconfigfile"));
    EXPECT_FALSE(c.hasDocument("appsconfigfile"));
}

TEST(HostileBackEnd, PictureDownloadsCarryNoKeys) {
    PictureHost pictures;
    BackEnd backEnd(results(json::array({gameRow(pictures.loop.url("/img/a.png"), "a")})));
    CloudClient c(backEnd.base(), APP_ID, REST_KEY);
    c.syncAndSettle();
    ASSERT_EQ(pictures.loop.seen().size(), 1u);
    EXPECT_TRUE(pictures.loop.seen()[0].headers.empty());
    for (const auto& seen : backEnd.loop.seen()) {
        // at() throws when the header is absent, so a request without the key fails the test as
        // well.
        EXPECT_EQ(seen.headers.at("X-Parse-REST-API-Key"), REST_KEY);  // the back-end itself gets them
    }
    EXPECT_EQ(c.parse().getAllBannerDataFromFile()->size(), 1u);
}

TEST(HostileBackEnd, TwoPicturesWithTheSameFileNameKeepTheirOwnCachedFile) {
    PictureHost pictures;
    BackEnd backEnd(results(json::array({gameRow(pictures.loop.url("/first/banner.png"), "first"),
                                         gameRow(pictures.loop.url("/second/banner.png"), "second")})));
    CloudClient c(backEnd.base(), APP_ID, REST_KEY);
    c.syncAndSettle();
    const auto banners = c.parse().getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 2u);
    for (const auto& banner : *banners) {
        // The caption is also the folder in the picture's path, so the row "first" must read back
        // "PNG:/first/banner.png". Had both pictures shared one cached file, one of the two rows
        // would find the other's text.
        EXPECT_EQ(c.cachedText(banner.fileName), "PNG:/" + banner.caption + "/banner.png");
        EXPECT_NE(banner.fileName.find("banner.png"), std::string::npos) << "the name stays readable";
    }
    EXPECT_EQ(c.cachedNames().size(), 2u);
}

TEST(HostileBackEnd, AnAnswerOfManyBigPicturesStaysUnderTheCaps) {
    const game::ParseLimits limits;
    // Each picture is 1024 bytes below the limit for a single one, so none is turned away for its
    // own size and only the caps on count and total are at work.
    const std::size_t pictureBytes = game::ParseManager::MAX_PICTURE_BYTES - 1024;
    PictureHost pictures(pictureBytes);
    json rows = json::array();
    for (int i = 0; i < 200; ++i) {
        rows.push_back(
            gameRow(pictures.loop.url("/big/" + std::to_string(i) + ".png"), "g" + std::to_string(i)));
    }
    BackEnd backEnd(results(rows));
    CloudClient c(backEnd.base(), APP_ID, REST_KEY);
    c.syncAndSettle();

    // 200 rows are offered, but only maxBanners pictures are ever asked for.
    EXPECT_EQ(pictures.loop.seen().size(), limits.maxBanners);
    std::uintmax_t total = 0;
    for (const auto& name : c.cachedNames()) {
        total += std::filesystem::file_size(c.cachesDir() / name);
    }
    EXPECT_LE(total, limits.maxCachedBytes);
    // The lower bound shows that the total cap was really approached: less than two pictures'
    // worth of room is left. Without it, an empty cache would pass the check above.
    EXPECT_GT(total, limits.maxCachedBytes - 2 * pictureBytes);
    // every banner left has its picture, so the next start fetches nothing
    const auto banners = c.parse().getAllBannerDataFromFile();
    ASSERT_TRUE(banners);
    EXPECT_EQ(banners->size(), c.cachedNames().size());
    c.now += 86400;
    c.parse().syncDatafromParseServer();
    // Nothing is polled between the call and this check, so false means the call left no sync in
    // flight, not that one finished meanwhile.
    EXPECT_FALSE(c.parse().isSyncing());
}

TEST(HostileBackEnd, AnAnswerNestedTooDeepIsRefusedBeforeAnythingIsKept) {
    std::string row = gameRow("http://127.0.0.1:1/a.png", "a").dump();
    // Position 1 is just after the opening brace, so the row becomes {"extra":[[...]], followed by
    // its usual fields. The 60000 opening brackets are matched by 60000 closing ones, which keeps
    // the JSON well formed: depth is its only fault.
    row.insert(1, "\"extra\":" + std::string(60000, '[') + std::string(60000, ']') + ",");
    const std::string deep = R"({"results":[)" + row + "]}";
    // Staying under the size limit ensures that the refusal comes from the nesting and not from
    // the length.
    ASSERT_LT(deep.size(), game::ParseManager::MAX_ANSWER_BYTES);
    BackEnd backEnd(deep, deep);
    CloudClient c(backEnd.base(), APP_ID, REST_KEY);
    // The second round shows that a refusal leaves nothing behind that would hold back the next
    // sync: two classes over two rounds make the 4 requests counted below.
    for (int start = 0; start < 2; ++start) {
        c.syncAndSettle();
        EXPECT_FALSE(c.hasDocument("moregameconfigfile"));
        EXPECT_FALSE(c.hasDocument("appsconfigfile"));
        EXPECT_FALSE(c.hasDocument("syncedate"));
    }
    EXPECT_EQ(backEnd.loop.seen().size(), 4u);  // each start asks again, and nothing crashed
    // This has to stop the test on an empty log, since the next line reads element 0.
    ASSERT_FALSE(c.log().empty());
    EXPECT_NE(c.log()[0].find("nested deeper than"), std::string::npos) << c.log()[0];
}

}  // namespace
}  // namespace veltis::integration
