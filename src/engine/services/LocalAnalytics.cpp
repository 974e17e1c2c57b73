/*
 * Writes each event name as one line behind its UTC time, appending to the log or starting it
 * afresh once it has reached the size limit.
 */
#include "engine/services/LocalAnalytics.h"

#include <fstream>
#include <system_error>

namespace veltis::engine {

LocalAnalytics::LocalAnalytics(std::filesystem::path documents, std::function<std::int64_t()> nowUtcSeconds)
    : file_(std::move(documents) / LOG_FILE), now_(std::move(nowUtcSeconds)) {}

void LocalAnalytics::init(const std::string& key) {
    isInitialised_ = !key.empty();
}

void LocalAnalytics::logEvent(const std::string& name) {
    std::error_code ec;
    // On failure file_size() returns the largest possible value, so without the ec test a missing
    // log would count as full.
    const bool isFull = std::filesystem::file_size(file_, ec) >= MAX_BYTES && !ec;
    std::ofstream out(file_, isFull ? std::ios::trunc : std::ios::app);
    if (!out) {
        return;  // analytics never disturb the game
    }
    std::string line;
    line.reserve(name.size());
    for (char c : name) {
        line += (c == '\n' || c == '\r') ? ' ' : c;  // one event, one line
    }
    out << (now_ ? now_() : 0) << ' ' << line << '\n';
}

}  // namespace veltis::engine
