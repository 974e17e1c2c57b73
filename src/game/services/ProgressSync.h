#pragma once
// The player's progress backed up on the back-end and brought together with the copies of their
// other devices. The player is an anonymous Parse user whose id (a random 128-bit secret) is kept
// in "progresssync" in the documents directory, readable by its owner only and never logged. A
// sync signs in, fetches the player's row, merges it into the local files (which are only ever
// merged into) and writes the merged value back, so a write lost to a race is repaired next time.
//
// Everything runs on the engine's loop through its HTTP interface and timers: nothing waits. One
// sync is in flight at most; a win asks for one after a quiet period, the start and a suspend at
// once. No connection, 429 and 5xx back off and try again. An answer that is not what the
// back-end sends (another player's row, too large, too deep, wrong types) changes nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Timers.h"
#include "engine/io/Files.h"
#include "engine/services/Http.h"
#include "game/progress/ProgressFiles.h"
#include "game/services/ParseManager.h"

namespace veltis::game {

class ProgressSync {
  public:
    static constexpr const char* STATE_FILE = "progresssync";
    static constexpr double QUIET_MS = 4000;
    static constexpr double FIRST_RETRY_MS = 5000;
    static constexpr double MAX_RETRY_MS = 10 * 60 * 1000;
    // A row is capped at 128 KB on the server; nothing honest is larger.
    static constexpr std::size_t MAX_ANSWER_BYTES = 512 * 1024;
    static constexpr std::size_t MAX_ANSWER_DEPTH = 8;
    static constexpr double REQUEST_TIMEOUT_MS = 15000;

    enum class State {
        Off,      // the player turned the backup off
        NotYet,   // never saved: no connection (or no back-end) so far
        Saved,    // lastSavedSeconds() tells when
        Refused,  // the back-end refused the progress; not tried again until the next change
    };

    // nowSeconds: the wall clock (seconds since 1970). log: diagnostics, never with a secret.
    ProgressSync(engine::Http& http, engine::Timers& timers, const engine::Files& files,
                 const SavedFiles& saved, ParseSettings settings, std::function<std::int64_t()> nowSeconds,
                 DiagnosticLog log);
    ~ProgressSync();
    ProgressSync(const ProgressSync&) = delete;
    ProgressSync& operator=(const ProgressSync&) = delete;

    // At start and on suspend: a sync now, or one more after the one in flight.
    void syncNow();
    // After a win: a sync once no other win came for QUIET_MS.
    void syncSoon();

    State state() const;
    std::optional<std::int64_t> lastSavedSeconds() const { return lastSaved_; }
    bool isInFlight() const { return inFlight_; }
    bool isEnabled() const { return enabled_; }

    // Turning it off removes the player's rows on the server (user, sessions, progress, codes)
    // and forgets the account here; on again starts a new one. The server keeps a mark of the
    // deleted account, so another device that still holds its id is refused and turns its own
    // backup off, its files untouched. done(true) once the server said so; offline it stays on.
    void setEnabled(bool enabled, std::function<void(bool)> done = {});
    // The same removal, which turns the backup off as well: left on, the next win would bring
    // back everything just deleted.
    void deleteOnServer(std::function<void(bool)> done);
    // A move code (8 characters, 15 minutes) or a recovery code; nothing when it could not be had.
    void requestMoveCode(std::function<void(std::optional<std::string>)> done);
    void requestRecoveryCode(std::function<void(std::optional<std::string>)> done);
    enum class ClaimResult {
        Claimed,
        UnknownCode,   // the server knows no such code, or it is used or expired
        TooManyTries,  // the server stopped taking this player's codes for a while
        Failed,        // no connection, no answer that can be read, or the account could not be kept
    };
    // Takes a move or recovery code: this device becomes that player, and the next sync merges.
    // Typing a code is asking for the backup, so a claim turns it on if it was off; one that fails
    // leaves it off, and the account signed up to ask goes again.
    void claim(const std::string& code, std::function<void(ClaimResult)> done);

    // Called once a sync has merged another copy into the files: their owners read them again.
    std::function<void()> onMerged;
    // Called at every change of state() or lastSavedSeconds().
    std::function<void()> onChange;
    // Called as each sync ends: whether the server now holds this device's progress.
    std::function<void(bool)> onSyncEnd;

    // The recovery code is suggested once, the first time a backup succeeds where the browser may
    // erase the saved files.
    bool isRecoverySuggested() const { return isRecoverySuggested_; }
    void markRecoverySuggested();

    // The back-end's id of the signed-in player (no secret: it opens nothing), or empty.
    const std::string& userId() const { return userId_; }

  private:
    struct Answer {
        int status = 0;
        std::optional<nlohmann::json> body;
        bool isRetryable() const { return status == 0 || status == 429 || status >= 500; }
    };
    using Then = std::function<void(const Answer&)>;

    void loadState();
    bool saveState() const;
    void call(const std::string& method, const std::string& route, const nlohmann::json& body, Then then);
    void signIn(std::function<void(bool)> then);
    void withSession(std::function<void()> then, std::function<void()> failed);
    void run();
    void fetchRow();
    void upload(const ProgressValue& merged, const std::optional<std::string>& objectId, bool isRetry);
    void finish(bool ok, bool isRetryable);
    // The account is gone: the backup turns off, the files stay as they are.
    void forgetAccount();
    // The back-end refused the account's sign-in: its player deleted it on another device.
    void accountDeleted();
    void claim(const std::string& code, std::function<void(ClaimResult)> done, bool isFirstTry);
    // Off, this device keeps no account on the server: the one a failed claim signed up goes.
    void leaveUnusedAccount();
    void newCode(const char* function, std::function<void(std::optional<std::string>)> done);
    void changed() const;

    engine::Http& http_;
    engine::Timers& timers_;
    const engine::Files& files_;
    ProgressFiles progress_;
    ParseSettings settings_;
    std::function<std::int64_t()> nowSeconds_;
    DiagnosticLog log_;

    // From STATE_FILE.
    bool enabled_ = true;
    std::string accountId_;
    std::int64_t epoch_ = 0;
    std::optional<std::int64_t> lastSaved_;
    bool isRecoverySuggested_ = false;

    // This run only.
    std::string session_;
    std::string userId_;
    bool inFlight_ = false;
    bool again_ = false;
    bool refused_ = false;
    double retryMs_ = FIRST_RETRY_MS;
    engine::TimerHandle quiet_;
    engine::TimerHandle retry_;
    std::vector<engine::HttpRequestId> requests_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltis::game
