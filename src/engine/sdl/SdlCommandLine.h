#pragma once
// What the desktop game takes from its command line and environment: the folders (so tests
// and portable installs keep their own saved data), a language for testing translations, a
// window size, and the screenshot switch that renders the screen after a time and exits.
//
//   --resources DIR     folder holding "assets"          (env VELTIS_RESOURCE_DIR)
//   --documents DIR     saved progress and settings      (env VELTIS_DOCUMENTS_DIR)
//   --caches DIR        downloads                        (env VELTIS_CACHES_DIR)
//   --language xx       device language ("fr")           (env LANGUAGE, then LANG)
//   --window WxH        window size in pixels
//   --screenshot FILE   write the screen as PNG after --screenshot-after MS (default 1000), then exit
//   --help              print the usage and exit
// Both "--name value" and "--name=value" are accepted.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltis::engine::sdl {

struct CommandLine {
    std::optional<std::filesystem::path> resources, documents, caches;
    std::optional<std::string> language;
    std::optional<std::pair<int, int>> windowSize;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfterMs = 1000;
    bool isHelp = false;              // --help or -h
    std::vector<std::string> errors;  // one line per argument not understood
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
// The process environment.
std::optional<std::string> processEnv(const std::string& name);

// args without the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The usage: one line per switch with what it does. extraSwitches are lines of the same
// form ("  --name ARGS   what it does") for switches the program takes before these.
std::string usageText(const std::string& program, const std::vector<std::string>& extraSwitches = {});

// "fr_FR.UTF-8" -> "fr", "pt-BR" -> "pt", "en" -> "en"; "", "C" and "POSIX" name no language.
std::string languageOfLocale(const std::string& locale);
// The command line's, else LANGUAGE's first entry, else LANG's, else the system's (given),
// else "en".
std::string chooseLanguage(const CommandLine& cl, const EnvLookup& env, const std::string& systemLanguage);

struct Folders {
    std::filesystem::path resources, documents, caches;
};
// Command line over environment over defaults: documents and caches in sub-folders of the
// per-user preference folder, resources in the first candidate that holds "assets".
Folders chooseFolders(const CommandLine& cl, const EnvLookup& env, const std::filesystem::path& preferences,
                      const std::vector<std::filesystem::path>& resourceCandidates);

}  // namespace veltis::engine::sdl
