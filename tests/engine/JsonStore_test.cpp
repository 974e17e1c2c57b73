/*
 * Checks that JSON tables are saved and loaded whole or not at all. The tests work on real files
 * in a temporary directory with separate resource, document and cache folders, and look at the
 * disk directly as well as through the store. Saving goes through a ".tmp" neighbour that is
 * renamed over the target, so several tests break one of those steps and check that the old file
 * survives. The rest cover unreadable files and which names each folder accepts.
 */
#include "engine/io/JsonStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/headless/TempDir.h"

using namespace veltis::engine;
namespace fs = std::filesystem;

namespace {

// Members build on one another in the order declared: the folder paths come from temp, and the
// store works through files.
class JsonStoreTest : public testing::Test {
  protected:
    TempDir temp;
    Files files{Directories{temp.path() / "res", temp.path() / "docs", temp.path() / "caches"}};
    JsonStore store{files};

    void SetUp() override {
        fs::create_directories(temp.path() / "res" / "assets" / "packs");
        fs::create_directories(temp.path() / "docs");
        fs::create_directories(temp.path() / "caches");
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, so the text is flushed and the file closed before the function
    // returns.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

}  // namespace

TEST_F(JsonStoreTest, SavedTableLoadsBackWhole) {
    const nlohmann::json table = {{"isFirstTime", false}, {"levels", {1, 2, 3}}, {"name", "é"}};
    ASSERT_TRUE(store.saveTable(table, "config"));
    EXPECT_EQ(store.loadTable("config"), table);
    // The file holds the compact dump with nothing added, such as a trailing newline.
    EXPECT_EQ(read(temp.path() / "docs" / "config"), table.dump());
    EXPECT_TRUE(files.doesFileExist("config", BaseDir::Documents));
    EXPECT_FALSE(fs::exists(temp.path() / "docs" / "config.tmp"));
    // A smaller table replaces the file entirely.
    ASSERT_TRUE(store.saveTable(nlohmann::json::array(), "config"));
    EXPECT_EQ(read(temp.path() / "docs" / "config"), "[]");
}

// A missing file, cut-off JSON, a file of zero length and a folder all load as an empty result, so
// a caller needs just one check.
TEST_F(JsonStoreTest, MissingOrUnreadableFileLoadsAsNothing) {
    EXPECT_FALSE(store.loadTable("scoring"));
    write(temp.path() / "docs" / "scoring", "{\"broken\": ");
    EXPECT_FALSE(store.loadTable("scoring"));
    write(temp.path() / "docs" / "empty", "");
    EXPECT_FALSE(store.loadTable("empty"));
    fs::create_directories(temp.path() / "docs" / "adir");
    EXPECT_FALSE(store.loadTable("adir"));
    // Folders don't count as files.
    EXPECT_FALSE(files.doesFileExist("adir", BaseDir::Documents));
}

// Makes a save fail at three points: turning the table into text, creating the temporary file and
// renaming it. The first two must leave the target byte for byte as it was.
TEST_F(JsonStoreTest, FailedWriteLeavesTheOldFile) {
    // nlohmann::json reads a braced list of string-and-value pairs as an object, so this is
    // {"moves": 7} and not a nested array.
    ASSERT_TRUE(store.saveTable({{"moves", 7}}, "scoring"));
    const std::string before = read(temp.path() / "docs" / "scoring");

    // A table that cannot be written as JSON text (bad UTF-8) writes nothing.
    EXPECT_FALSE(store.saveTable({{"name", std::string("\xff\xfe")}}, "scoring"));
    EXPECT_EQ(read(temp.path() / "docs" / "scoring"), before);

    // The temporary file cannot be created: the target is untouched.
    fs::create_directories(temp.path() / "docs" / "scoring.tmp");
    EXPECT_FALSE(store.saveTable({{"moves", 9}}, "scoring"));
    EXPECT_EQ(read(temp.path() / "docs" / "scoring"), before);
    // The folder would make later saves under this name fail as well.
    fs::remove(temp.path() / "docs" / "scoring.tmp");

    // The rename fails (a folder stands at the target): no temporary file is left behind.
    fs::create_directories(temp.path() / "docs" / "blocked" / "inside");
    EXPECT_FALSE(store.saveTable({{"moves", 9}}, "blocked"));
    EXPECT_FALSE(fs::exists(temp.path() / "docs" / "blocked.tmp"));
}

// Loading never looks at the temporary file, and the next save has to get past the leftover
// without help.
TEST_F(JsonStoreTest, LeftoverTemporaryFileFromACrashIsIgnored) {
    ASSERT_TRUE(store.saveTable({{"a", 1}}, "config"));
    write(temp.path() / "docs" / "config.tmp", "{\"a\":");  // died mid-write
    EXPECT_EQ(store.loadTable("config"), (nlohmann::json{{"a", 1}}));
    ASSERT_TRUE(store.saveTable({{"a", 2}}, "config"));
    EXPECT_EQ(store.loadTable("config"), (nlohmann::json{{"a", 2}}));
}

TEST_F(JsonStoreTest, NamesThatLeaveTheirDirectoryAreRefused) {
    write(temp.path() / "outside", "{}");
    // Document and cache names must be plain file names, so any separator is refused, even in
    // "a/b", which would stay inside the folder. The empty name and the dots would mean a folder.
    const char* bad[] = {"..", "../outside", "a/b", "/etc/passwd", "", ".", "a\\b", "docs/../x"};
    for (const char* name : bad) {
        EXPECT_FALSE(store.saveTable({{"x", 1}}, name)) << name;
        EXPECT_FALSE(store.loadTable(name)) << name;
        EXPECT_FALSE(files.doesFileExist(name, BaseDir::Documents)) << name;
        EXPECT_FALSE(store.saveTable({{"x", 1}}, name, BaseDir::Caches)) << name;
    }
    EXPECT_EQ(read(temp.path() / "outside"), "{}");
}

// Resource names may contain subfolders, unlike those of the other folders, but each part must be
// a real name.
TEST_F(JsonStoreTest, ResourcesReadBySubfolderAndAreNeverWritten) {
    write(temp.path() / "res" / "assets" / "packs" / "initial.txt", "{\"levels\": []}");
    EXPECT_EQ(store.loadTable("assets/packs/initial.txt", BaseDir::Resource),
              (nlohmann::json{{"levels", nlohmann::json::array()}}));
    EXPECT_TRUE(files.doesFileExist("assets/packs/initial.txt", BaseDir::Resource));
    // This would resolve to the file that exists; it is refused for its ".." part, without working
    // out where it leads.
    EXPECT_FALSE(store.loadTable("assets/../assets/packs/initial.txt", BaseDir::Resource));
    EXPECT_FALSE(store.loadTable("/assets/packs/initial.txt", BaseDir::Resource));
    EXPECT_FALSE(store.loadTable("assets//packs/initial.txt", BaseDir::Resource));
    EXPECT_FALSE(store.saveTable({}, "assets/packs/initial.txt", BaseDir::Resource));
    EXPECT_FALSE(store.saveTable({}, "new", BaseDir::Resource));
    EXPECT_FALSE(fs::exists(temp.path() / "res" / "new"));
}
