/*
 * Turns the program's arguments into a CommandLine, then settles the language and the folders from
 * it. Parsing gathers its complaints in errors and carries on, so one run reports them together.
 * The two choosing functions take the parsed result first, then ask the environment through the
 * EnvLookup they are given, then use defaults; a test can pass a lookup of its own instead of
 * processEnv. No state is kept between calls.
 */
#include "engine/sdl/SdlCommandLine.h"

#include <cctype>
#include <cstdlib>

namespace veltis::engine::sdl {

namespace {

// The whole string must be a number of zero or more: "250" gives 250, while "250ms" stops at the
// "m" and gives nothing.
std::optional<double> parseNumber(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The empty string needs its own test, since strtod then leaves end at the start, which is
    // also the string's end. Writing !(v >= 0) rather than v < 0 turns NaN away too.
    if (s.empty() || end != s.c_str() + s.size() || !(v >= 0)) {
        return std::nullopt;
    }
    return v;
}

// Splits at the first "x": "1280x720" gives 1280 and 720, while "800x600x2" fails because "600x2"
// is no number.
std::optional<std::pair<int, int>> parseSize(const std::string& s) {
    const auto x = s.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const auto w = parseNumber(s.substr(0, x)), h = parseNumber(s.substr(x + 1));
    // The range is checked before the casts, so both values fit an int. Fractions are cut off
    // afterwards: 800.7 becomes 800.
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

}  // namespace

// A variable that is set but empty comes back as an empty string, not as nothing; callers that
// treat the two alike must test for it.
std::optional<std::string> processEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) {
        return std::nullopt;
    }
    return std::string(v);
}

// A switch given twice keeps its last valid value. A bad value adds an error and leaves the field
// as it was.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasValue = false;
        // Only the first "=" splits, so "--caches=/a=b" gives the value "/a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (name == "--help" || name == "-h") {
            cl.isHelp = true;
            continue;
        }
        // Settled before a value is fetched, so an unknown switch does not swallow the argument
        // after it. A new switch with a value must be added here as well as to the chain below.
        const bool takesValue = name == "--resources" || name == "--documents" || name == "--caches" ||
                                name == "--language" || name == "--window" || name == "--screenshot" ||
                                name == "--screenshot-after";
        if (!takesValue) {
            cl.errors.push_back("unknown argument \"" + args[i] + "\"");
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                cl.errors.push_back(name + " needs a value");
                continue;
            }
            // Moving i on keeps the loop from reading the value as a switch of its own.
            value = args[++i];
        }
        // Reached by "--caches=" or by an empty argument after the name.
        if (value.empty()) {
            cl.errors.push_back(name + " needs a value");
        } else if (name == "--resources") {
            cl.resources = value;
        } else if (name == "--documents") {
            cl.documents = value;
        } else if (name == "--caches") {
            cl.caches = value;
        } else if (name == "--language") {
            cl.language = value;
        } else if (name == "--screenshot") {
            cl.screenshot = value;
        } else if (name == "--window") {
            if (const auto size = parseSize(value)) {
                cl.windowSize = size;
            } else {
                cl.errors.push_back("--window takes WIDTHxHEIGHT, not \"" + value + "\"");
            }
        } else if (name == "--screenshot-after") {
            if (const auto ms = parseNumber(value)) {
                cl.screenshotAfterMs = *ms;
            } else {
                cl.errors.push_back("--screenshot-after takes milliseconds, not \"" + value + "\"");
            }
        }
    }
    return cl;
}

std::string usageText(const std::string& program, const std::vector<std::string>& extraSwitches) {
    std::string out = "usage: " + program + " [switches]\n";
    for (const auto& line : extraSwitches) {
        out += line + "\n";
    }
    // The default of 1000 repeats CommandLine::screenshotAfterMs, so the two must change together.
    out +=
        "  --resources DIR        folder holding \"assets\" (or VELTIS_RESOURCE_DIR)\n"
        "  --documents DIR        saved progress and settings (or VELTIS_DOCUMENTS_DIR)\n"
        "  --caches DIR           downloads (or VELTIS_CACHES_DIR)\n"
        "  --language xx          language of the texts, \"en\" or \"fr\"\n"
        "  --window WxH           window size in pixels\n"
        "  --screenshot FILE.png  write the screen to FILE.png, then exit\n"
        "  --screenshot-after MS  when to take it (default 1000)\n"
        "  --help                 print this and exit\n";
    return out;
}

std::string languageOfLocale(const std::string& locale) {
    std::string out;
    for (char c : locale) {
        // The cast matters: isalpha and tolower are undefined for negative char values, which
        // bytes of UTF-8 text can be.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Language codes have two or three letters, so a full word such as "english" is turned away.
    if (out == "c" || out == "posix" || out.size() < 2 || out.size() > 3) {
        return "";
    }
    return out;
}

// A source that is set but names no language does not end the search: with LANG=C the system's
// language is still asked.
std::string chooseLanguage(const CommandLine& cl, const EnvLookup& env, const std::string& systemLanguage) {
    if (cl.language) {
        if (const auto lang = languageOfLocale(*cl.language); !lang.empty()) {
            return lang;
        }
    }
    if (const auto list = env("LANGUAGE")) {
        // Without a colon, find returns npos and substr takes the whole value; "fr:en" gives "fr".
        if (const auto lang = languageOfLocale(list->substr(0, list->find(':'))); !lang.empty()) {
            return lang;
        }
    }
    if (const auto lang = env("LANG")) {
        if (const auto l = languageOfLocale(*lang); !l.empty()) {
            return l;
        }
    }
    if (const auto lang = languageOfLocale(systemLanguage); !lang.empty()) {
        return lang;
    }
    return "en";
}

Folders chooseFolders(const CommandLine& cl, const EnvLookup& env, const std::filesystem::path& preferences,
                      const std::vector<std::filesystem::path>& resourceCandidates) {
    const auto pick = [&](const std::optional<std::filesystem::path>& arg, const char* var,
                          const std::filesystem::path& fallback) -> std::filesystem::path {
        if (arg) {
            return *arg;
        }
        // An empty variable counts as unset, so it cannot turn a folder into an empty path.
        if (const auto v = env(var); v && !v->empty()) {
            return *v;
        }
        return fallback;
    };
    // Stands when no candidate holds "assets".
    std::filesystem::path resources = resourceCandidates.empty() ? "." : resourceCandidates.front();
    for (const auto& candidate : resourceCandidates) {
        std::error_code ec;
        // The error_code form makes a folder that cannot be examined count as a "no" instead of
        // throwing.
        if (std::filesystem::is_directory(candidate / "assets", ec)) {
            resources = candidate;
            break;
        }
    }
    Folders f;
    f.resources = pick(cl.resources, "VELTIS_RESOURCE_DIR", resources);
    f.documents = pick(cl.documents, "VELTIS_DOCUMENTS_DIR", preferences / "documents");
    f.caches = pick(cl.caches, "VELTIS_CACHES_DIR", preferences / "caches");
    return f;
}

}  // namespace veltis::engine::sdl
