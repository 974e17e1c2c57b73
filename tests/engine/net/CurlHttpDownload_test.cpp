/*
 * Downloads pictures from a server on the same machine and checks what lies in the target folder
 * before, during and after. The content arrives in a temporary file beside the target, which takes
 * the target's place only when the download is complete. The server computes its pictures from the
 * requested size, so the tests can compute the same bytes for comparison. A gate on the server can
 * hold an answer back, which lets a test look at a download midway. Failed, cancelled and
 * abandoned downloads must leave the folder unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Drive.h"
#include "LoopbackServer.h"
#include "engine/headless/TempDir.h"
#include "engine/net/CurlHttp.h"

namespace veltis::engine {
namespace {

namespace fs = std::filesystem;

std::string picture(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed start value makes the bytes the same on every call, and a shorter picture is the
    // beginning of a longer one. It must not be zero, since shifts and XOR would then yield only
    // zeros.
    std::uint32_t v = 2463534242u;
    for (auto& b : bytes) {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        b = static_cast<char>(v);
    }
    return bytes;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of a folder with its content: nothing may lie around that the test did not expect.
std::map<std::string, std::string> listing(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = readAll(entry.path());
    }
    return files;
}

void writeAll(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(path, std::ios::binary) << text;
}

// Size of one half of the "/half" picture, whose full length is twice this.
constexpr std::size_t kHalfway = 100000;

class CurlHttpDownloadTest : public ::testing::Test {
  protected:
    CurlHttpDownloadTest() {
        httplib::Server& s = loop.server();
        // The path carries the size: "/file/5000" answers with 5000 bytes.
        s.Get(R"(/file/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(picture(std::stoul(req.matches[1])), "image/png");
        });
        // Half the picture, then nothing until the test opens the gate.
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2 * kHalfway, "image/png",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call comes with offset 0 and sends its half
                                         // at once; the second comes with offset 100000 and waits.
                                         if (offset == kHalfway) {
                                             loop.waitAtGate();
                                         }
                                         // Both calls cut their part from the same full picture,
                                         // so the halves join to picture(200000).
                                         const std::string all = picture(2 * kHalfway);
                                         return sink.write(all.data() + offset, kHalfway);
                                     });
        });
        // Announces 1000 bytes, sends 500 and hangs up.
        s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) {
                    // Returning false breaks off the answer with 500 of the announced 1000 bytes
                    // sent.
                    return false;
                }
                const std::string part = picture(500);
                return sink.write(part.data(), part.size());
            });
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The error page has a body of its own, which must not end up in the target file.
            res.set_content("no such picture", "text/plain");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            loop.waitAtGate();
            res.set_content("late", "image/png");
        });
        // Starts only after all routes are registered.
        loop.start();
    }

    HttpRequest get(const std::string& path) {
        HttpRequest r;
        r.url = loop.url(path);
        return r;
    }

    // True once a temporary file beside target holds part of the answer.
    bool hasPartialTemp(const fs::path& target) {
        for (const auto& entry : fs::directory_iterator(target.parent_path())) {
            // The target is skipped because an old one may exist. An empty temporary file does not
            // count, as nothing has arrived in it yet.
            if (entry.path() != target && entry.file_size() > 0) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, so the client goes first, then the server, and the
    // folder last.
    TempDir dir;
    LoopbackServer loop;
    CurlHttp http;
};

TEST_F(CurlHttpDownloadTest, LandsWholeOnTheTarget) {
    const fs::path target = dir.path() / "banner-a.png";
    Answer answer;
    http.download(get("/file/1048576"), target, answer.callback());
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    const HttpResponse& a = *answer.response;
    EXPECT_FALSE(a.isError) << a.errorMessage;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.file, target);
    // The content went to the file and is not kept in memory as well.
    EXPECT_TRUE(a.body.empty());
    const auto files = listing(dir.path());
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files.count("banner-a.png"), 1u);
    // Compared inside EXPECT_TRUE, so a mismatch does not print a megabyte of bytes.
    EXPECT_TRUE(files.at("banner-a.png") == picture(1048576));
}

TEST_F(CurlHttpDownloadTest, OldFileStaysUntilTheNewOneIsComplete) {
    const fs::path target = dir.path() / "banner-a.png";
    writeAll(target, "old picture");
    Answer answer;
    http.download(get("/half"), target, answer.callback());
    // Both conditions are needed: the server waits at the gate, and part of the first half is
    // already on disk. The download is then certainly midway.
    ASSERT_TRUE(drive(http, [&] { return loop.gateArrivals() == 1 && hasPartialTemp(target); }));
    EXPECT_EQ(readAll(target), "old picture");
    for (const auto& [name, content] : listing(dir.path())) {
        if (name != "banner-a.png") {
            // Temporary names start with a dot and the target's name and end in ".part", with a
            // varying part allowed in between.
            EXPECT_TRUE(name.starts_with(".banner-a.png.") && name.ends_with(".part")) << name;
        }
    }
    EXPECT_FALSE(answer.arrived());
    loop.openGate();
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    EXPECT_FALSE(answer.response->isError) << answer.response->errorMessage;
    const auto files = listing(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.at("banner-a.png") == picture(2 * kHalfway));
}

TEST_F(CurlHttpDownloadTest, FailureLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        const char* path;
        std::size_t maxBytes;
        double timeoutMs;
    };
    // One way to fail per row: an error status, 5000 bytes against a limit of 1000, no answer
    // within 200 ms, and a connection that ends too early.
    const Case cases[] = {{"status 404", "/missing", 1 << 20, 15000},
                          {"too large", "/file/5000", 1000, 15000},
                          {"timed out", "/hold", 1 << 20, 200},
                          {"cut short", "/truncated", 1 << 20, 15000}};
    struct Run {
        fs::path folder;
        bool hadOld;
        Answer answer;
    };
    std::vector<Run> runs;
    // Room for all eight runs up front, so no Run moves in memory while its download is pending
    // and its callback is in use.
    runs.reserve(2 * std::size(cases));
    for (const Case& c : cases) {
        for (const bool hadOld : {false, true}) {
            Run& run =
                runs.emplace_back(Run{dir.path() / ("case" + std::to_string(runs.size())), hadOld, {}});
            fs::create_directory(run.folder);
            if (hadOld) {
                writeAll(run.folder / "banner.png", "old picture");
            }
            HttpRequest r = get(c.path);
            r.maxBytes = c.maxBytes;
            r.timeoutMs = c.timeoutMs;
            http.download(r, run.folder / "banner.png", run.answer.callback());
        }
    }
    // All eight downloads run side by side; this waits for the last one.
    ASSERT_TRUE(drive(http, [&] { return http.pendingCount() == 0; }));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        // Each case added two runs, so runs 4 and 5 both belong to case 2, "timed out".
        SCOPED_TRACE(std::string(cases[i / 2].what) + (run.hadOld ? ", old file present" : ""));
        ASSERT_EQ(run.answer.calls, 1);
        EXPECT_TRUE(run.answer.response->isError);
        EXPECT_TRUE(run.answer.response->file.empty());
        EXPECT_TRUE(run.answer.response->body.empty());
        const auto expected = run.hadOld ? std::map<std::string, std::string>{{"banner.png", "old picture"}}
                                         : std::map<std::string, std::string>{};
        // Compares the whole folder, so a forgotten temporary file fails the test as well as a
        // changed banner.
        EXPECT_EQ(listing(run.folder), expected);
    }
    // Run 0 is the 404 case; the status is still reported although the answer counts as an error.
    EXPECT_EQ(runs[0].answer.response->status, 404);
}

TEST_F(CurlHttpDownloadTest, FolderThatDoesNotExistIsAnErrorAnsweredLater) {
    const fs::path target = dir.path() / "gone" / "banner.png";
    Answer answer;
    http.download(get("/file/10"), target, answer.callback());
    // The failure is known early but must not call back from inside download.
    EXPECT_FALSE(answer.arrived());
    ASSERT_TRUE(drive(http, [&] { return answer.arrived(); }));
    EXPECT_TRUE(answer.response->isError);
    EXPECT_EQ(answer.response->errorMessage, "cannot create a temporary file for " + target.string());
    // Without a place to write, no request is sent.
    EXPECT_EQ(loop.hits(), 0);
}

TEST_F(CurlHttpDownloadTest, AbandonedMidwayLeavesNoTemporaryFile) {
    for (const bool byDestroying : {false, true}) {
        SCOPED_TRACE(byDestroying ? "client destroyed" : "cancelled");
        const fs::path folder = dir.path() / (byDestroying ? "destroyed" : "cancelled");
        fs::create_directory(folder);
        writeAll(folder / "banner.png", "old picture");
        int calls = 0;
        {
            // A client of its own, so that leaving the block destroys it, in the second round with
            // the download still running.
            CurlHttp client;
            const HttpRequestId id =
                client.download(get("/half"), folder / "banner.png", [&](const HttpResponse&) { ++calls; });
            // The gate stays shut in this test, so the download cannot finish; waiting for a
            // partial file makes sure there is something to clean up.
            ASSERT_TRUE(drive(client, [&] { return hasPartialTemp(folder / "banner.png"); }));
            if (!byDestroying) {
                client.cancel(id);
                // Gives a late callback the chance to show itself; calls must still be 0
                // afterwards.
                for (int i = 0; i < 5; ++i) {
                    client.poll();
                }
                EXPECT_EQ(client.pendingCount(), 0u);
                // Checked while the client still lives, so it is the cancelling that removed the
                // file and not the destructor.
                EXPECT_EQ(listing(folder),
                          (std::map<std::string, std::string>{{"banner.png", "old picture"}}));
            }
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(listing(folder), (std::map<std::string, std::string>{{"banner.png", "old picture"}}));
    }
}

}  // namespace
}  // namespace veltis::engine
