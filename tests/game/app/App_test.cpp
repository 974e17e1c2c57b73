// The veltis program run as a player would run it: the usage on --help, a clear refusal of a
// switch it does not know, and a clear stop on a broken pack.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/headless/TempDir.h"
#include "json/JsonText.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

// The command goes through the shell, so args is shell text and a caller quotes words with spaces
// itself, as in --play 'Initial Pack'. Both output files lie in a folder of this one run and are
// read into strings before temp ends with the function.
ProgramRun runVeltis(const std::string& args) {
    veltis::engine::TempDir temp;
    const auto out = temp.path() / "out", err = temp.path() / "err";
    // No window is ever needed: every case ends before one would open.
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(VELTIS_EXE) +
                                "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // A run ended by a signal has no exit code: it gives -1, or 128 plus the signal number when
    // the shell reports it. Both differ from the 0, 1 and 2 that the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = veltis::json::readFile(out).text.value_or("");
    run.err = veltis::json::readFile(err).text.value_or("");
    return run;
}

const char* const kEverySwitch[] = {
    "--play",     "--scene",  "--resources",  "--documents",        "--caches",
    "--language", "--window", "--screenshot", "--screenshot-after", "--help"};

TEST(VeltisCommandLine, HelpPrintsEverySwitchAndExitsZero) {
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun run = runVeltis(help);
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_EQ(run.err, "") << help;
        for (const char* name : kEverySwitch) {
            // The space after the name keeps a longer switch from counting for a shorter one:
            // "--screenshot-after" does not match "--screenshot ".
            EXPECT_NE(run.out.find(std::string(name) + " "), std::string::npos) << name << " in\n" << run.out;
        }
    }
}

TEST(VeltisCommandLine, ASwitchNotUnderstoodPrintsTheUsageAndExitsTwo) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--fullscreen", "unknown argument \"--fullscreen\""},
        {"--window big", "--window takes WIDTHxHEIGHT"},
        {"--play 'Initial Pack'", "--play needs a pack name and a level number"},
        {"--play 'Initial Pack' zero", "is not a level number"},
        {"--scene", "--scene needs a scene name"},
    };
    // The fault and the usage both belong on stderr here and stdout stays empty, the reverse of
    // --help.
    for (const auto& c : cases) {
        const ProgramRun run = runVeltis(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ":\n" << run.err;
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << c.args;
        EXPECT_NE(run.err.find("--play PACK LEVEL"), std::string::npos) << c.args;
    }
}

// A broken pack among the shipped resources: the program stops with the pack's fault on stderr
// and exit code 1, never a crash or the library's bare exception.
TEST(VeltisProgram, APackBeyondTheDecodersLimitsStopsTheGameWithItsMessage) {
    // 1e400 is well-formed JSON but too large for a double, which ends near 1.8e308. The second
    // text opens 300001 arrays, far past the 64 levels its message names.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {R"([{"gridRows": 1e400, "gridColumns": 3}])",
         "Pack file \"assets/packs/medium.txt\" is not valid JSON: number overflow parsing '1e400'"},
        {"[" + std::string(300000, '[') + std::string(300000, ']') + "]",
         "Pack file \"assets/packs/medium.txt\" nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        veltis::engine::TempDir temp;
        const auto assets = temp.path() / "resources" / "assets";
        std::filesystem::create_directories(assets / "packs");
        // Everything but packs is linked as it is. packs is a real folder here, filled link by
        // link below, so that one file in it can be replaced.
        for (const auto& entry : std::filesystem::directory_iterator(VELTIS_ASSETS_DIR)) {
            if (entry.path().filename() != "packs") {
                std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(VELTIS_ASSETS_DIR "/packs")) {
            std::filesystem::create_symlink(entry.path(), assets / "packs" / entry.path().filename());
        }
        // The link must go first: opening it for writing would follow it and overwrite the shipped
        // medium.txt.
        std::filesystem::remove(assets / "packs" / "medium.txt");
        std::ofstream(assets / "packs" / "medium.txt") << c.text;
        // Each result starts with a space and is quoted, so it can follow a switch name directly
        // in the argument text.
        const auto folder = [&](const char* name) { return " '" + (temp.path() / name).string() + "'"; };
        const ProgramRun run = runVeltis("--resources" + folder("resources") + " --documents" +
                                         folder("documents") + " --caches" + folder("caches"));
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
