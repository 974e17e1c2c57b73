// The desktop game in a real window on a virtual X display, played by keyboard alone: X's test
// extension types the keys (xdotool) into the window that has the focus, and the level's record
// in the documents folder says it was won. Both programs are stopped by their process ids,
// also when the test fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameHarness.h"
#include "WholeGame.h"
#include "core/Board.h"
#include "core/LevelProvider.h"
#include "engine/headless/TempDir.h"

extern char** environ;

namespace veltis {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool isOnPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// A child process, ended (SIGTERM, then SIGKILL) and reaped when this goes.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const fs::path& output) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> argv, envp;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        for (const auto& e : env) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool isRunning() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    void stop() {
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(20ms);
        }
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p) != nullptr) {
            out += buf;
        }
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

// The keys that bring the cursor from its start (the first tile) over a tile of each move's line
// and turn it, one group per move.
std::vector<std::vector<std::string>> keysFor(const GameLevel& level, const std::vector<Move>& moves) {
    Board board = Board::fromLevel(level);
    int row = board.tiles().front().row, column = board.tiles().front().col;
    std::vector<std::vector<std::string>> groups;
    std::vector<std::string> keys{"Right"};  // brings the cursor up
    for (const Move& m : moves) {
        const int cell = board.lineCells(m.isRow, m.index).front();
        const int toRow = cell / board.columns() + 1, toColumn = cell % board.columns() + 1;
        for (; column < toColumn; ++column) {
            keys.push_back("Right");
        }
        for (; column > toColumn; --column) {
            keys.push_back("Left");
        }
        for (; row < toRow; ++row) {
            keys.push_back("Down");
        }
        for (; row > toRow; --row) {
            keys.push_back("Up");
        }
        using namespace DirectionUtils;
        keys.push_back(std::string("shift+") + (m.direction == UP     ? "Up"
                                                : m.direction == DOWN ? "Down"
                                                : m.direction == LEFT ? "Left"
                                                                      : "Right"));
        groups.push_back(keys);
        keys.clear();
        board.apply(m);
    }
    return groups;
}

bool isRecorded(const fs::path& scoring, const std::string& levelId) {
    std::ifstream in(scoring);
    const auto records = nlohmann::json::parse(in, nullptr, false);
    if (!records.is_array()) {
        return false;
    }
    for (const auto& r : records) {
        if (r.is_object() && r.value("levelid", "") == levelId) {
            return true;
        }
    }
    return false;
}

TEST(RealWindowKeys, ABeginnerLevelIsWonByKeyboardAlone) {
    if (!isOnPath("Xvfb") || !isOnPath("xdotool")) {
        // build.sh installs both, so under it a missing one is a fault, not a reason to skip.
        if (std::getenv("VELTIS_REQUIRE_WINDOW_TESTS") != nullptr) {
            FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb and xdotool)";
        }
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb and xdotool)";
    }
    engine::TempDir temp;
    const fs::path docs = temp.path() / "documents", caches = temp.path() / "caches";
    fs::create_directories(docs);
    fs::create_directories(caches);

    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child xvfb(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1000x24", "-nolisten", "tcp"}, {},
        temp.path() / "xvfb.log");  // fds[1] stays open across the spawn: it is not close-on-exec
    close(fds[1]);
    ASSERT_GT(xvfb.pid(), 0);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    const std::string display = "DISPLAY=:" + number;

    const auto levels = LevelProvider::levelMatchingPack("beginner.txt", VELTIS_ASSETS_DIR "/packs");
    const GameLevel& level = *levels.at(0);
    const std::string solution = game::testing::GameHarness::shippedSolutions().at("beginner-001");
    const auto moves = movesFromText(solution);
    ASSERT_TRUE(moves && !moves->empty());

    Child game({VELTIS_BINARY, "--play", "Beginner Pack", "1", "--resources", VELTIS_ASSETS_DIR "/..",
                "--documents", docs.string(), "--caches", caches.string(), "--window", "320x480"},
               {display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, temp.path() / "game.log");
    ASSERT_GT(game.pid(), 0);
    const std::string window = run(display + " timeout 20 xdotool search --sync --onlyvisible --pid " +
                                   std::to_string(game.pid()) + " 2>/dev/null | head -n1");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    ASSERT_EQ(std::system((display + " xdotool windowfocus --sync " + window).c_str()), 0);
    std::this_thread::sleep_for(3000ms);  // the board and its pins come in, also in a slow build

    for (const auto& group : keysFor(level, *moves)) {
        std::string command = display + " xdotool key --delay 60";
        for (const auto& key : group) {
            command += " " + key;
        }
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::this_thread::sleep_for(1000ms);  // the slides and the pin update
        ASSERT_TRUE(game.isRunning()) << "the game stopped";
    }
    bool isWon = false;
    for (int i = 0; i < 100 && !isWon; ++i) {
        isWon = isRecorded(docs / "scoring", "beginner-001");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(isWon) << "no record of the won level after " << solution;
}

}  // namespace
}  // namespace veltis
