#pragma once
// The JSON table store: a table is saved as JSON text, whole and atomically, under a plain
// file name (no extension) in the documents directory unless another base is named.
// Every table is read through the one decoder with its size and nesting limits; a file that is
// there but cannot be used is told apart from a missing one, so its owner can set it aside.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/io/Files.h"

namespace veltis::engine {

class JsonStore {
  public:
    explicit JsonStore(const Files& files) : files_(&files) {}

    enum class Status { Missing, Read, Unreadable };
    struct Loaded {
        Status status = Status::Missing;
        nlohmann::json table;  // the decoded document when status is Read
        std::string fault;     // when Unreadable: a clause about the file ("it is not valid JSON: ...")
    };

    bool saveTable(const nlohmann::json& table, const std::string& name,
                   BaseDir base = BaseDir::Documents) const;
    Loaded load(const std::string& name, BaseDir base = BaseDir::Documents) const;
    // The table, or nothing when it is missing or unusable.
    std::optional<nlohmann::json> loadTable(const std::string& name, BaseDir base = BaseDir::Documents) const;

    // Moves a file that cannot be used to "<name>-unreadable-<n>" (the first n not taken), or
    // copies it there when it cannot be moved; gives the new name, or nothing when both failed.
    std::optional<std::string> setAside(const std::string& name, BaseDir base = BaseDir::Documents) const;
    // The diagnostic line about a set-aside: where the file went and why, or that it stayed.
    static std::string setAsideNote(const std::string& name, const std::string& fault,
                                    const std::optional<std::string>& asideName);

  private:
    const Files* files_;
};

}  // namespace veltis::engine
