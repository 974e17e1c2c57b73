#pragma once
// The JSON table store: a table is saved as JSON text, whole and atomically, under a plain
// file name (no extension) in the documents directory unless another base is named.
// Loading a missing or unreadable file gives nothing.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/io/Files.h"

namespace veltis::engine {

class JsonStore {
  public:
    explicit JsonStore(const Files& files) : files_(&files) {}

    bool saveTable(const nlohmann::json& table, const std::string& name,
                   BaseDir base = BaseDir::Documents) const;
    std::optional<nlohmann::json> loadTable(const std::string& name, BaseDir base = BaseDir::Documents) const;

  private:
    const Files* files_;
};

}  // namespace veltis::engine
