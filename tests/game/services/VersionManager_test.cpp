/*
 * Runs the version check against real files in a temporary directory: a mark is written when none
 * exists, an existing one is kept, and the scoring callback runs either way. The callback notes
 * whether the mark was on disk at that moment, so the order of the two steps is tested too.
 */
#include "game/services/VersionManager.h"

#include <gtest/gtest.h>

#include "engine/headless/TempDir.h"

using namespace veltis;

namespace {

class VersionManagerTest : public ::testing::Test {
  protected:
    engine::TempDir temp;
    engine::Files files{engine::Directories{temp.path(), temp.path(), temp.path()}};
    std::vector<bool> markSeenByScoring;  // whether the mark existed when the records loaded
    // Declared last, because its callback uses files and the vector above.
    game::VersionManager version{
        files, [this] {
            markSeenByScoring.push_back(files.doesFileExist("versionfile", engine::BaseDir::Documents));
        }};
};

TEST_F(VersionManagerTest, AFirstStartWritesTheMarkThenLoadsTheScoring) {
    version.checkVersionForUpdate();
    EXPECT_EQ(files.readText("versionfile", engine::BaseDir::Documents), "\"1.5.0\"");
    EXPECT_EQ(markSeenByScoring, std::vector<bool>{true});
}

TEST_F(VersionManagerTest, AnExistingMarkIsLeftAsItIsAndTheScoringStillLoads) {
    ASSERT_TRUE(files.writeText("versionfile", engine::BaseDir::Documents, "\"1.4.2\""));
    version.checkVersionForUpdate();
    // A second run on the same object loads the scoring again, hence two entries below.
    version.checkVersionForUpdate();
    EXPECT_EQ(files.readText("versionfile", engine::BaseDir::Documents), "\"1.4.2\"");
    EXPECT_EQ(markSeenByScoring, (std::vector<bool>{true, true}));
}

}  // namespace
