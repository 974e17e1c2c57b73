#pragma once
// Strict readers for the game's text resources, used by the resource tests. Where the game
// skips a broken file, these stop with "<file>: <fault>" so the fault can be found and fixed.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltis::test {

class ResourceFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The folder that holds "assets/": paths inside resource files are relative to it.
std::filesystem::path resourceRoot();

// JSON text of a file; a key given twice in one object is a fault (the parser would keep one silently).
nlohmann::json parseJsonText(const std::string& text, const std::string& file);
nlohmann::json readJsonFile(const std::filesystem::path& path);

struct LanguageFile {
    std::string name;
    std::map<std::string, std::string> strings;
};

std::vector<std::string> parseLanguageList(const nlohmann::json& doc, const std::string& file);
LanguageFile parseLanguageFile(const nlohmann::json& doc, const std::string& file);

struct CreditLine {
    bool isTitle = false;
    std::string text;
};

std::vector<CreditLine> parseCredits(const nlohmann::json& doc, const std::string& file);

// One page of the credits screen: its first line and how many lines it shows.
struct CreditPage {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The credits screen's page fill: 12 slots, a title takes two.
std::vector<CreditPage> creditPages(const std::vector<CreditLine>& lines);

// Characters, not bytes: the French texts hold accented letters.
std::size_t utf8Length(std::string_view text);

}  // namespace veltis::test
