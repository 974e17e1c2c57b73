/*
 * Turns JSON text resources into plain values and stops at the first fault. Text goes through the
 * parser, which also watches for repeated keys; the resulting document then goes to the reader for
 * its kind, which checks its shape before copying anything out. The file argument of these parsers
 * only labels the ResourceFault; nothing is opened through it. Credit paging and character
 * counting work on values already in memory, and no state is kept between calls.
 */
#include "ResourceFiles.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace veltis::test {

namespace {

// Never returns, so a check that ends here guards all the code below it.
[[noreturn]] void fault(const std::string& file, const std::string& what) {
    throw ResourceFault(file + ": " + what);
}

std::string describeLine(std::size_t index) {
    return "line " + std::to_string(index + 1);
}

}  // namespace

std::filesystem::path resourceRoot() {
    // parent_path() drops the last component, so the macro must have no trailing slash:
    // "/x/assets" gives "/x", but "/x/assets/" would give "/x/assets".
    return std::filesystem::path(VELTIS_ASSETS_DIR).parent_path();
}

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    // One set of keys for each object still open, innermost last; arrays add none.
    std::vector<std::set<std::string>> openObjects;
    std::string duplicate;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            openObjects.emplace_back();
        } else if (event == Event::object_end) {
            openObjects.pop_back();
        } else if (event == Event::key && !openObjects.empty()) {
            const std::string key = parsed.get<std::string>();
            if (!openObjects.back().insert(key).second && duplicate.empty()) {
                duplicate = key;
            }
        }
        // True keeps the value in the document; false would discard it.
        return true;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, watch);
    } catch (const nlohmann::json::parse_error& e) {
        fault(file, std::string("not valid JSON (") + e.what() + ")");
    }
    // Only well-formed text gets here, so a syntax error is reported ahead of a repeated key.
    if (!duplicate.empty()) {
        fault(file, "key \"" + duplicate + "\" appears twice in one object");
    }
    return doc;
}

nlohmann::json readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault(path.string(), "cannot be read");
    }
    std::ostringstream text;
    // An empty file yields empty text, which the parser then rejects as not valid JSON.
    text << in.rdbuf();
    return parseJsonText(text.str(), path.string());
}

std::vector<std::string> parseLanguageList(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_array()) {
        fault(file, "the language list is not an array");
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        // The type test comes first because get<std::string>() throws the library's own error on
        // other types.
        if (!doc[i].is_string() || doc[i].get<std::string>().empty()) {
            fault(file, "entry " + std::to_string(i + 1) + " is not a file path");
        }
        paths.push_back(doc[i].get<std::string>());
    }
    return paths;
}

LanguageFile parseLanguageFile(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object()) {
        fault(file, "a language file is an object with \"name\" and \"strings\"");
    }
    for (const auto& [member, value] : doc.items()) {
        if (member != "name" && member != "strings") {
            fault(file, "unknown member \"" + member + "\"");
        }
    }
    // contains() must come first: operator[] on a const document requires the key to exist.
    if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty()) {
        fault(file, "\"name\" is missing or not a language code");
    }
    if (!doc.contains("strings") || !doc["strings"].is_object()) {
        fault(file, "\"strings\" is missing or not an object");
    }
    LanguageFile language;
    language.name = doc["name"].get<std::string>();
    for (const auto& [key, text] : doc["strings"].items()) {
        if (!text.is_string()) {
            fault(file, "the text of key \"" + key + "\" is not a string");
        }
        language.strings.emplace(key, text.get<std::string>());
    }
    return language;
}

std::vector<CreditLine> parseCredits(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_array()) {
        fault(file, "the credits are not an array of lines");
    }
    std::vector<CreditLine> lines;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& line = doc[i];
        // An empty string is accepted and becomes an empty body line.
        if (line.is_string()) {
            lines.push_back({false, line.get<std::string>()});
        } else if (line.is_object() && line.size() == 1 && line.contains("title") &&
                   line["title"].is_string()) {
            lines.push_back({true, line["title"].get<std::string>()});
        } else {
            fault(file, describeLine(i) + " is neither a string nor an object with only a string \"title\"");
        }
    }
    return lines;
}

std::vector<CreditPage> creditPages(const std::vector<CreditLine>& lines) {
    constexpr std::size_t kSlots = 12;
    std::vector<CreditPage> pages;
    std::size_t first = 0;
    while (first < lines.size()) {
        std::size_t slots = 0;
        std::size_t titles = 0;
        for (std::size_t i = first; i < first + kSlots; ++i) {
            ++slots;
            // A title can push the sum from 11 to 12, and the next step makes it 13, hence >= and
            // not ==.
            if (slots >= kSlots) {
                break;
            }
            if (i < lines.size() && lines[i].isTitle) {
                ++titles;
                ++slots;
            }
        }
        // Each counted title costs the page one line: one title leaves 11 lines, six leave 6. At
        // most six fit, so count is at least 1 and the outer loop always advances. The second term
        // trims the last page.
        const std::size_t count = std::min(kSlots - titles, lines.size() - first);
        pages.push_back({first, count});
        first += count;
    }
    return pages;
}

std::size_t utf8Length(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "É"
    // count once. A separate combining accent would count as a character of its own.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace veltis::test
