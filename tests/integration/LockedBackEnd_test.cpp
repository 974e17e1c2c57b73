// The back-end as it ships: what a client holding only the application id and REST key (both are
// inside the game) can and cannot do, and the operator's actions that must keep working.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CloudClient.h"
#include "RealServer.h"

namespace veltis::integration {
namespace {

using nlohmann::json;

// Sends HTTP requests to the suite's running server and checks the status and Parse code of the
// answers, with shell and psql commands for what lies below HTTP. Client requests go through rest,
// the operator's through master, so the same path can be tried with either set of headers. The
// tests share one server and database: a row one test adds is there for the next, so a test that
// changes rows or needs exact counts can run the seed command first. Expected counts come from the
// seed file. Without a real server the tests skip.
class LockedBackEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Server::get().skipReason.empty()) {
            GTEST_SKIP() << "no real Parse Server: " << Server::get().skipReason;
        }
    }

    // A null body is sent as an empty string, while json::object() is sent as "{}"; calls such as
    // logout pass the latter to have a JSON body. An empty token means a request without a
    // session.
    static Reply rest(const std::string& method, const std::string& path, const json& body = nullptr,
                      const std::string& token = "") {
        return send(
            {method, Server::get().base() + path, restHeaders(token), body.is_null() ? "" : body.dump()});
    }
    // The same null rule as rest, but with the master key headers, so it can do what the class
    // permissions deny a client.
    static Reply master(const std::string& method, const std::string& path, const json& body = nullptr) {
        return send(
            {method, Server::get().base() + path, masterHeaders(), body.is_null() ? "" : body.dump()});
    }
    // A new anonymous player: its session token and user id.
    static std::pair<std::string, std::string> signUp() {
        // The process id and the counter together give each call in this program its own id, so
        // each sign-up makes a new user. Process 4660 gives 00001234-0000-4000-8000-000000000001
        // first, then the same ending in 2.
        static int counter = 0;
        char id[40];
        std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", static_cast<unsigned>(getpid()), ++counter);
        const Reply r = rest("POST", "users", {{"authData", {{"anonymous", {{"id", id}}}}}});
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and this function
        // returns one. If a field is missing from the answer, its half of the pair is an empty
        // string.
        EXPECT_EQ(r.status, 201) << r.body.dump();
        return {r.body.value("sessionToken", ""), r.body.value("objectId", "")};
    }
};

// Read from the seed file at each call, so the expected counts follow an edit to the seed.
std::size_t seedRows(const std::string& className) {
    return json::parse(readFile(VELTIS_SERVER_DIR "/seed/seed.json"))[className]["rows"].size();
}

// Parse's own routing has broken these before under an unpinned dependency (every batch a 500,
// a Cloud Code query a 141, an anonymous unlink a 500).
TEST_F(LockedBackEndTest, BatchesCloudCodeQueriesAndUnlinkingAnonymousUsersWork) {
    // The counts below hold only for freshly seeded tables, whatever earlier tests left in them.
    ASSERT_EQ(std::system((Server::get().script + " seed " + Server::get().data + " >/dev/null").c_str()), 0);
    // Sent with the master key because a client's batch is refused, as the probes of the next test
    // show. Each inner path carries the /parse prefix, unlike the paths given to rest and master.
    const Reply batch = master(
        "POST", "batch",
        {{"requests", json::array({{{"method", "GET"}, {"path", "/parse/classes/MoreGames"}},
                                   {{"method", "GET"}, {"path", "/parse/classes/AppConfiguration"}}})}});
    EXPECT_EQ(batch.status, 200) << batch.body.dump();
    // The shape is checked before indexing, as a const json array must not be read past its end.
    // ADD_FAILURE lets the function and unlink checks below still run.
    if (batch.body.is_array() && batch.body.size() == 2) {
        EXPECT_EQ(batch.body[0]["success"]["results"].size(), seedRows("MoreGames"));
        EXPECT_EQ(batch.body[1]["success"]["results"].size(), seedRows("AppConfiguration"));
    } else {
        ADD_FAILURE() << "not an answer per request: " << batch.body.dump();
    }

    const Reply counts = master("POST", "functions/classCounts", json::object());
    EXPECT_EQ(counts.status, 200) << counts.body.dump();
    // Whole objects are compared, so a further class in the function's result fails as surely as a
    // wrong count.
    EXPECT_EQ(counts.body["result"], json({{"MoreGames", seedRows("MoreGames")},
                                           {"AppConfiguration", seedRows("AppConfiguration")}}));

    const auto [token, userId] = signUp();
    // A null provider in authData asks Parse to remove that link. The master key is needed, as a
    // client may not change even its own user here.
    const Reply unlink = master("PUT", "users/" + userId, {{"authData", {{"anonymous", nullptr}}}});
    EXPECT_EQ(unlink.status, 200) << unlink.body.dump();
}

TEST_F(LockedBackEndTest, AClientWithTheShippedKeysGetsOnlyWhatTheGameUses) {
    const auto [token, userId] = signUp();
    // A fixed id is enough, since the sign-ups that use it must all be refused.
    const json anonymous = {{"anonymous", {{"id", "5b0d7f2e-1c1a-4d7e-9a57-2f3c1a9b8e01"}}}};
    // One request that must be refused, and the refusal expected for it.
    struct Probe {
        // Names the probe in the trace of a failure.
        const char* what;
        std::string method;
        std::string path;
        // Null sends no body.
        json body;
        // Whether the request carries the session of the player signed up above; some refusals
        // must hold even for a signed-in player.
        bool withSession;
        long status;  // Parse answers a refusal with 400 and its code
        int code;     // 0: the answer has none
    };
    // In Parse's codes 119 is a forbidden operation, 102 an invalid query and 130 a file that
    // could not be saved. The encoded query reads {"textBanner":{"$regex":"."}}. The last probe
    // pads its body with 400 * 1024 = 409600 characters, and is refused for its size with 413 and
    // no Parse code.
    const std::vector<Probe> probes = {
        {"password sign-up", "POST", "users", {{"username", "u"}, {"password", "p"}}, false, 400, 119},
        {"anonymous sign-up with a new column",
         "POST",
         "users",
         {{"authData", anonymous}, {"nickname", "x"}},
         false,
         400,
         119},
        {"anonymous sign-up with a password",
         "POST",
         "users",
         {{"authData", anonymous}, {"password", "p"}},
         false,
         400,
         119},
        {"password log-in", "POST", "login", {{"username", "u"}, {"password", "p"}}, false, 400, 119},
        {"list users", "GET", "users", nullptr, true, 400, 119},
        {"list users as a class", "GET", "classes/_User", nullptr, true, 400, 119},
        {"change one's own user", "PUT", "users/" + userId, {{"nickname", "x"}}, true, 400, 119},
        {"create a role", "POST", "roles", {{"name", "admins"}, {"ACL", json::object()}}, true, 400, 119},
        {"create a role as a class", "POST", "classes/_Role", {{"name", "admins"}}, true, 400, 119},
        {"create an installation",
         "POST",
         "installations",
         {{"deviceType", "android"}, {"installationId", "x"}},
         false,
         400,
         119},
        {"add a game", "POST", "classes/MoreGames", {{"textBanner", "mine"}}, true, 400, 119},
        {"a class of one's own", "POST", "classes/Mine", {{"a", 1}}, true, 400, 119},
        {"a regex query", "GET",
         "classes/MoreGames?where=" + std::string("%7B%22textBanner%22%3A%7B%22%24regex%22%3A%22.%22%7D%7D"),
         nullptr, false, 400, 102},
        {"a batch",
         "POST",
         "batch",
         {{"requests", json::array({{{"method", "GET"}, {"path", "/parse/classes/MoreGames"}}})}},
         false,
         400,
         119},
        {"an operator's function", "POST", "functions/classCounts", json::object(), false, 400, 119},
        {"the schemas", "GET", "schemas", nullptr, false, 400, 119},
        {"the server's details", "GET", "serverInfo", nullptr, false, 400, 119},
        {"an upload", "POST", "files/x.png", {{"a", 1}}, true, 400, 130},
        {"a body far above the limit",
         "POST",
         "users",
         {{"authData", anonymous}, {"pad", std::string(400 * 1024, 'x')}},
         false,
         413,
         0},
    };
    // The checks are EXPECTs, so one run reports each probe that was answered differently, not
    // just the first.
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Reply r = rest(p.method, p.path, p.body, p.withSession ? token : "");
        EXPECT_EQ(r.status, p.status) << r.body.dump();
        // Besides having no code to compare, such an answer need not be a JSON object, and value
        // throws on anything else.
        if (p.code != 0) {
            EXPECT_EQ(r.body.value("code", 0), p.code) << r.body.dump();
        }
    }
    // Nothing of it landed.
    EXPECT_EQ(master("GET", "classes/MoreGames").body["results"].size(), seedRows("MoreGames"));
    EXPECT_EQ(master("GET", "roles").body["results"].size(), 0u);
    // A client write with an unknown field could add a column to the schema; the nickname probes
    // must not have done so.
    EXPECT_EQ(master("GET", "schemas/_User").body["fields"].count("nickname"), 0u);
    // The master key from anywhere but the operator's machine.
    EXPECT_EQ(send({"GET", Server::get().base() + "classes/_User", masterHeaders(), "", "127.0.0.2"}).status,
              403);
}

// The counterpart of the probes: closing the server further must not break the reads, the health
// check or the anonymous session's life from sign-up to log-out.
TEST_F(LockedBackEndTest, TheGamesOwnRequestsAndAnonymousPlayersStayOpen) {
    EXPECT_EQ(rest("GET", "classes/MoreGames").body["results"].size(), seedRows("MoreGames"));
    EXPECT_EQ(rest("GET", "classes/AppConfiguration").body["results"].size(), seedRows("AppConfiguration"));
    EXPECT_EQ(rest("GET", "health").body["status"], "ok");

    const json authData = {{"anonymous", {{"id", "0d4b6a3c-8f7e-4c2a-b1d0-9e8f7a6b5c4d"}}}};
    const Reply first = rest("POST", "users", {{"authData", authData}});
    // 201 means a user was created, so this id must be new to the database; the same request again
    // then finds that user and answers 200.
    ASSERT_EQ(first.status, 201) << first.body.dump();
    const Reply again = rest("POST", "users", {{"authData", authData}});  // the same player logs in
    ASSERT_EQ(again.status, 200) << again.body.dump();
    EXPECT_EQ(again.body["objectId"], first.body["objectId"]);
    const std::string token = again.body["sessionToken"];
    const Reply me = rest("GET", "users/me", nullptr, token);
    EXPECT_EQ(me.status, 200) << me.body.dump();
    EXPECT_EQ(me.body["objectId"], first.body["objectId"]);
    EXPECT_EQ(rest("POST", "logout", json::object(), token).status, 200);
    // The token worked before the log-out, so this refusal shows that the session itself has
    // ended.
    EXPECT_EQ(rest("GET", "users/me", nullptr, token).status, 400);
}

// Seeding is the operator's action: a start, of a running server or a stopped one, keeps rows.
TEST_F(LockedBackEndTest, StartKeepsTheRowsAnOperatorAdded) {
    const Server& s = Server::get();
    // Gives the known starting count that the "+ 1" below relies on.
    ASSERT_EQ(std::system((s.script + " seed " + s.data + " >/dev/null").c_str()), 0);
    const json added = master("POST", "classes/MoreGames", {{"textBanner", "Added by hand"}}).body;
    // Stops here if the row was not created, because its objectId is read from a const object
    // further down, where the key must exist.
    ASSERT_TRUE(added.contains("objectId")) << added.dump();
    // The restarted server belongs to what started the suite's (CTest), as the first one did:
    // the suite's later tests use it after this program ends.
    const std::string restart =
        "VELTIS_SIGNUPS_PER_MINUTE=3 VELTIS_SERVER_OWNER_PID=" + std::to_string(getppid()) + " " + s.script +
        " start " + s.data + " --instances " + std::to_string(s.instanceCount()) + " >/dev/null";
    // The same command serves both cases. It repeats the limit of three sign-ups a minute and the
    // number of instances, as later tests count on both.
    ASSERT_EQ(std::system(restart.c_str()), 0);  // running: left as it is
    ASSERT_EQ(std::system((s.script + " stop " + s.data + " >/dev/null").c_str()), 0);
    // Now a start from stopped: the row must come back from the data folder, not from a process
    // that kept running.
    ASSERT_EQ(std::system(restart.c_str()), 0);
    // Looked up by its id, so a table emptied and filled again could not pass on the count alone.
    EXPECT_EQ(master("GET", "classes/MoreGames/" + added["objectId"].get<std::string>()).status, 200);
    EXPECT_EQ(master("GET", "classes/MoreGames").body["results"].size(), seedRows("MoreGames") + 1);
    // and the seeded pictures are still served
    CloudClient c(s.base(), s.env.at("APP_ID"), s.env.at("REST_KEY"));
    c.syncAndSettle();
    // The row added by hand has no picture, so only the seeded ones are cached.
    EXPECT_EQ(c.cachedNames().size(), seedRows("MoreGames"));
}

// Returns what the command wrote to stdout, with lines longer than the buffer joined again from
// their pieces. It is empty if the pipe cannot be opened.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        // The exit status is dropped here; a caller that needs it has the shell echo it into the
        // output.
        pclose(pipe);
    }
    return out;
}

TEST_F(LockedBackEndTest, TheTablesLiveInTheirOwnDatabaseOwnedByARoleThatIsNoSuperuser) {
    const Server& s = Server::get();
    // Logs in as the server's own role, so current_user below is the role under test. -X ignores a
    // psqlrc, and -tA prints bare values with "|" between columns, which makes exact comparison
    // possible.
    const std::string psql = "PGPASSWORD='" + s.env.at("PG_PASSWORD") + "' psql -X -tA -h 127.0.0.1 -p " +
                             s.env.at("PG_PORT") + " -U " + s.env.at("PG_USER") + " -d " +
                             s.env.at("PG_DATABASE");
    // "f|f|f" means no superuser, no right to create databases and none to create roles.
    EXPECT_EQ(run(psql + " -c \"SELECT rolsuper, rolcreatedb, rolcreaterole FROM pg_roles WHERE rolname = "
                         "current_user\""),
              "f|f|f\n");
    EXPECT_EQ(run(psql + " -c \"SELECT count(*) FROM pg_tables WHERE tablename = 'MoreGames'\""), "1\n");
    EXPECT_EQ(run(psql + " -c \"SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                         "current_database()\""),
              s.env.at("PG_USER") + "\n");
}

// A cluster under /tmp would be emptied at the next boot.
TEST_F(LockedBackEndTest, ADataFolderThePostgresUserCannotReachIsRefusedSayingWhy) {
    if (getuid() != 0) {
        GTEST_SKIP() << "only root runs PostgreSQL as another user";
    }
    const std::filesystem::path closed = Server::get().data + "-closed";
    // Clears what an interrupted earlier run may have left.
    std::filesystem::remove_all(closed);
    std::filesystem::create_directories(closed / "inner");
    // Mode 0700 on the outer folder: root can still enter, but another user cannot pass through it
    // to inner/data, whatever the modes further down.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    // The error text is merged into stdout, the only stream run reads, and the echo adds the exit
    // code.
    const std::string out =
        run(Server::get().script + " start " + (closed / "inner" / "data").string() + " 2>&1; echo rc=$?");
    EXPECT_NE(out.find("cannot reach"), std::string::npos) << out;
    EXPECT_EQ(out.find("rc=0"), std::string::npos) << out;
    // The refusal must come before anything is written, so neither a cluster nor a settings file
    // may exist.
    EXPECT_FALSE(std::filesystem::exists(closed / "inner" / "data" / "pg"));
    EXPECT_FALSE(std::filesystem::exists(closed / "inner" / "data" / "server.env"));
    std::filesystem::remove_all(closed);
}

}  // namespace
}  // namespace veltis::integration
