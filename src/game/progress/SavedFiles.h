#pragma once
// The player's progress files in the documents directory, read and written whole through the
// engine's JSON table store. The owners never overwrite a file that is there but cannot be used:
// they move it aside under a free name first (logged once), so the write that follows destroys
// nothing the player earned.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace veltis::game {

// Console diagnostics; never part of the game's behaviour.
using DiagnosticLog = std::function<void(const std::string&)>;

// Writes each line to stderr.
DiagnosticLog stderrLog();

class SavedFiles {
  public:
    using Status = engine::JsonStore::Status;
    using Loaded = engine::JsonStore::Loaded;

    SavedFiles(engine::Engine& engine, DiagnosticLog log);

    // A file that exists but cannot be read or decoded is Unreadable, not Missing.
    Loaded load(const std::string& name) const;
    bool save(const nlohmann::json& table, const std::string& name) const;

    // Moves the file to "<name>-unreadable-<n>" (the first n not taken) and logs why; gives the
    // new name, or nothing when the file could be neither moved nor copied.
    std::optional<std::string> setAside(const std::string& name, const std::string& fault) const;

    void log(const std::string& line) const;

  private:
    engine::Engine& engine_;
    DiagnosticLog log_;
};

}  // namespace veltis::game
