#pragma once
// Reading a read-only resource that holds one JSON document. Resources must be present and well
// formed, so every fault stops the game with a message naming the file and what is wrong.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace veltis::JsonFile {

// Reads baseDirectory/fileName whole and decodes it. kind names the resource in messages
// ("Pack file"); the file is named as given, relative to the base directory. Invalid JSON is
// reported with the line and column where the parser stopped.
nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind);
// The same, handing each parsed part to keep (nlohmann's parser callback): a part it answers
// false for is dropped at once, so a caller that takes elements one by one never holds the
// whole document.
nlohmann::json read(const std::filesystem::path& baseDirectory, const std::string& fileName,
                    const std::string& kind, const nlohmann::json::parser_callback_t& keep);

}  // namespace veltis::JsonFile
