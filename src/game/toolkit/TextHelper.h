#pragma once
// Every text the player reads comes from a language file, looked up by key in the device's
// language (French when its locale code holds "fr", English otherwise).

#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"

namespace veltis::game {

struct LanguageFile {
    std::string name;  // "en" or "fr"
    std::map<std::string, std::string> strings;
};

struct TextDictionary {
    std::map<std::string, LanguageFile> languages;
    std::string currentLanguage;

    // The key's text in the named language, else in the current one; nothing when that
    // language is not loaded or lacks the key. No fallback to another language.
    std::optional<std::string> getString(const std::string& key,
                                         const std::optional<std::string>& language = std::nullopt) const;
};

class TextHelper {
  public:
    static constexpr const char* LANGUAGE_LIST = "assets/languages/languages.language";
    static constexpr const char* UNDEFINED_TEXT = "undefined";
    static constexpr const char* UNKNOWN_TEXT = "Unknow Text";

    explicit TextHelper(engine::Engine& engine) : engine_(engine) {}

    // Rebuilds the dictionary from the language files and the device's locale.
    void init();
    // "undefined" when the current language lacks the key.
    std::string getText(const std::string& key) const;
    // A text object, not yet in any group; it shows "Unknow Text" when the key is undefined.
    engine::TextPtr newText(const std::string& key, double x, double y, const std::string& font,
                            double size) const;
    bool isEnlish() const { return dictionary.currentLanguage == "en"; }

    TextDictionary dictionary;

  private:
    engine::Engine& engine_;
};

}  // namespace veltis::game
