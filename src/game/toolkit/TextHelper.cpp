/*
 * Builds a dictionary of texts from a JSON list of language file paths and answers lookups by key.
 * Each listed file is read, decoded and checked in turn; one that fails is reported on stderr and
 * skipped, so the others still load. init fills a fresh dictionary and moves it in at the end, so
 * lookups before that find nothing and a repeated init drops the earlier texts.
 */
#include "game/toolkit/TextHelper.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "json/JsonText.h"

namespace veltis::game {

namespace {

// Diagnostics only: a broken language file shows as missing texts, never as an alert.
void warn(const std::string& file, const std::string& fault) {
    std::fprintf(stderr, "Language file \"%s\": %s\n", file.c_str(), fault.c_str());
}

std::optional<nlohmann::json> readJson(const engine::Files& files, const std::string& path) {
    const auto full = files.pathFor(path, engine::BaseDir::Resource);
    // An unresolved path is treated like a missing file: neither text nor fault, so the general
    // "cannot be read" below fills in.
    auto file = full ? json::readFile(*full) : json::FileText{};
    if (!file.text) {
        warn(path, file.fault.empty() ? "cannot be read" : file.fault);
        return std::nullopt;
    }
    auto decoded = json::decode(*file.text);
    if (!decoded.value) {
        warn(path, decoded.fault);
    }
    // The value is empty after a fault, which callers see as nullopt; the move avoids a deep copy,
    // since a member of a local is not moved implicitly.
    return std::move(decoded.value);
}

std::optional<LanguageFile> decodeLanguage(const nlohmann::json& doc, const std::string& path) {
    // contains has to come before the lookup: on a const document, operator[] with an absent key
    // is undefined behaviour.
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string()) {
        warn(path, "has no language \"name\"");
        return std::nullopt;
    }
    LanguageFile language;
    language.name = doc["name"].get<std::string>();
    const auto strings = doc.find("strings");
    if (strings == doc.end() || !strings->is_object()) {
        warn(path, "has no \"strings\" object");
        return std::nullopt;
    }
    for (const auto& [key, value] : strings->items()) {
        if (value.is_string()) {
            language.strings[key] = value.get<std::string>();
        } else {
            // A bad entry costs only its own key; the rest of the file is kept.
            warn(path, "the text of \"" + key + "\" is not a string");
        }
    }
    return language;
}

}  // namespace

std::optional<std::string> TextDictionary::getString(const std::string& key,
                                                     const std::optional<std::string>& language) const {
    const auto lang = languages.find(language.value_or(currentLanguage));
    if (lang == languages.end()) {
        return std::nullopt;
    }
    const auto text = lang->second.strings.find(key);
    if (text == lang->second.strings.end()) {
        return std::nullopt;
    }
    return text->second;
}

void TextHelper::init() {
    TextDictionary fresh;
    const auto list = readJson(engine_.files(), LANGUAGE_LIST);
    if (list && !list->is_array()) {
        warn(LANGUAGE_LIST, "is not an array of paths");
    } else if (list) {
        for (const auto& entry : *list) {
            if (!entry.is_string()) {
                warn(LANGUAGE_LIST, "holds an entry that is not a path");
                continue;
            }
            const std::string path = entry.get<std::string>();
            const auto doc = readJson(engine_.files(), path);
            if (!doc) {
                continue;
            }
            auto language = decodeLanguage(*doc, path);
            if (!language) {
                continue;
            }
            if (fresh.languages.empty()) {
                fresh.currentLanguage = language->name;
            }
            const std::string name = language->name;
            // When two files carry the same name, the later one replaces the earlier whole; their
            // strings are not merged.
            fresh.languages[name] = std::move(*language);
        }
    }
    // The device's setting wins over the file order.
    const std::string locale = engine_.device().language;
    // A case-sensitive substring test: "fr_CA" gives "fr", "de_DE" gives "en". It does not look at
    // what was loaded, so if the chosen language's file failed, every lookup in the current
    // language finds nothing.
    fresh.currentLanguage = locale.find("fr") != std::string::npos ? "fr" : "en";
    dictionary = std::move(fresh);
}

std::string TextHelper::getText(const std::string& key) const {
    return dictionary.getString(key).value_or(UNDEFINED_TEXT);
}

engine::TextPtr TextHelper::newText(const std::string& key, double x, double y, const std::string& font,
                                    double size) const {
    engine::TextOptions options;
    // Asks the dictionary directly, because getText would already have replaced a missing key with
    // its own placeholder.
    options.text = dictionary.getString(key).value_or(UNKNOWN_TEXT);
    options.x = x;
    options.y = y;
    options.font = font;
    options.fontSize = size;
    return engine_.newText(nullptr, std::move(options));
}

}  // namespace veltis::game
