// levelgen: solve, generate and check the shipped levels.
//   levelgen solve FILE [LEVELID...] [--budget NODES] [--depth N]
//   levelgen generate [--seed N] [--jobs N] [--budget NODES] [--out DIR]
//   levelgen check [--packs DIR] [--budget NODES] [--jobs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/Solver.h"
#include "levelgen/Checker.h"
#include "levelgen/Generator.h"
#include "levelgen/LevelFile.h"

namespace {

using namespace veltis;
using namespace veltis::levelgen;

int usage() {
    std::cerr << "usage: levelgen solve FILE [LEVELID...] [--budget NODES] [--depth N]\n"
                 "       levelgen generate [--seed N] [--jobs N] [--budget NODES] [--out DIR]\n"
                 "       levelgen check [--packs DIR] [--budget NODES] [--jobs N]\n";
    return 2;
}

struct Arguments {
    std::vector<std::string> words;
    std::string packs;
    std::string out = "assets/packs";
    std::uint64_t seed = 1;
    int jobs = 2;
    std::uint64_t budget = 0;
    int depth = 14;
};

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        try {
            if (word == "--seed" && hasValue) {
                args.seed = std::stoull(argv[++i]);
            } else if (word == "--jobs" && hasValue) {
                args.jobs = std::stoi(argv[++i]);
            } else if (word == "--budget" && hasValue) {
                args.budget = std::stoull(argv[++i]);
            } else if (word == "--depth" && hasValue) {
                args.depth = std::stoi(argv[++i]);
            } else if (word == "--out" && hasValue) {
                args.out = argv[++i];
            } else if (word == "--packs" && hasValue) {
                args.packs = argv[++i];
            } else if (word.rfind("--", 0) == 0) {
                return false;
            } else {
                args.words.push_back(word);
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

int solveCommand(const Arguments& args) {
    if (args.words.empty()) {
        return usage();
    }
    std::vector<LevelData> levels;
    try {
        const std::filesystem::path file(args.words[0]);
        levels = loadPack(file.filename().string(), file.has_parent_path() ? file.parent_path() : ".");
    } catch (const std::exception& e) {
        std::cerr << args.words[0] << ": " << e.what() << "\n";
        return 1;
    }
    Solver solver;
    SolveLimits limits;
    limits.maxDepth = args.depth;
    if (args.budget > 0) {
        limits.nodeBudget = args.budget;
    }
    int failures = 0;
    for (const LevelData& level : levels) {
        if (args.words.size() > 1 &&
            std::find(args.words.begin() + 1, args.words.end(), level.levelID) == args.words.end()) {
            continue;
        }
        try {
            const auto began = std::chrono::steady_clock::now();
            const SolveResult result = solver.solve(boardOf(level, level.startConfiguration), limits);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::string status = "shortest";
            if (result.status == SolveResult::Status::NO_SOLUTION) {
                status = "none within " + std::to_string(limits.maxDepth) + " moves";
            } else if (result.status == SolveResult::Status::NONE_WITHIN_BUDGET) {
                status = "gave up, at least " + std::to_string(result.lowerBound) + " moves";
            }
            std::printf("%-14s %-24s %2zu  %-40s %10llu nodes %8.3f s\n", level.levelID.c_str(),
                        status.c_str(), result.moves.size(), movesToText(result.moves).c_str(),
                        static_cast<unsigned long long>(result.nodes), seconds);
            failures += result.status != SolveResult::Status::PROVEN_OPTIMAL;
        } catch (const std::exception& e) {
            std::cerr << level.levelID << ": " << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int generateCommand(const Arguments& args) {
    GenerateOptions options;
    options.seed = args.seed;
    options.jobs = args.jobs;
    if (args.budget > 0) {
        options.nodeBudget = args.budget;
    }
    try {
        const auto began = std::chrono::steady_clock::now();
        const GeneratedPacks packs = generateAll(options, std::cerr);
        const std::vector<PackInfo> catalogue = packCatalogue();
        for (std::size_t p = 0; p < catalogue.size(); ++p) {
            writeFile(args.out + "/" + catalogue[p].packFile, packToJson(packs.packs[p]));
        }
        writeFile(args.out + "/scoringref", referencesToJson(packs.references));
        writeFile(args.out + "/solutions.json", solutionsToJson(packs.solutions));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("generated %zu levels into %s in %.1f s with %d jobs (seed %llu)\n",
                    packs.solutions.size(), args.out.c_str(), seconds, options.jobs,
                    static_cast<unsigned long long>(options.seed));
    } catch (const std::exception& e) {
        std::cerr << "generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int checkCommand(const Arguments& args) {
    CheckOptions options;
    options.packsDir = args.packs.empty() ? "assets/packs" : args.packs;
    options.jobs = args.jobs;
    if (args.budget > 0) {
        options.nodeBudget = args.budget;
    }
    return runCheck(options, std::cout, std::cerr) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    Arguments args;
    if (!parse(argc, argv, args)) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "solve") {
        return solveCommand(args);
    }
    if (command == "generate") {
        return generateCommand(args);
    }
    if (command == "check") {
        return checkCommand(args);
    }
    return usage();
}
