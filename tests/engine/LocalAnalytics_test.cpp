/*
 * Checks the analytics log that is kept as a local text file, by running it with a settable clock
 * and comparing the file's full content.
 */
#include "engine/services/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/headless/TempDir.h"

namespace veltis::engine {
namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalAnalytics, AppendsOneLinePerEventWithItsTimeAndNeverTheKey) {
    TempDir dir;
    std::int64_t now = 1700000000;
    LocalAnalytics analytics(dir.path(), [&] { return now; });
    analytics.init("VELTISANALYTICS00001");
    EXPECT_TRUE(analytics.isInitialised());
    analytics.logEvent("Quillet refresh from game over");
    now += 5;
    // A line break inside an event would split its entry in two, so it has to come out as a space.
    analytics.logEvent("two\nlines");
    const std::string log = readAll(dir.path() / LocalAnalytics::LOG_FILE);
    EXPECT_EQ(log, "1700000000 Quillet refresh from game over\n1700000005 two lines\n");
    EXPECT_EQ(log.find("VELTISANALYTICS"), std::string::npos);
}

TEST(LocalAnalytics, AFullLogStartsAgainAndAMissingFolderIsHarmless) {
    TempDir dir;
    {
        // The inner block closes the stream, so all the filler is on disk before the log is used.
        std::ofstream big(dir.path() / LocalAnalytics::LOG_FILE);
        big << std::string(LocalAnalytics::MAX_BYTES, 'x');
    }
    LocalAnalytics analytics(dir.path(), [] { return 7; });
    analytics.logEvent("after");
    EXPECT_EQ(readAll(dir.path() / LocalAnalytics::LOG_FILE), "7 after\n");

    // The folder must not be created as a side effect; the event is dropped.
    LocalAnalytics nowhere(dir.path() / "missing", [] { return 7; });
    nowhere.logEvent("lost");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace veltis::engine
