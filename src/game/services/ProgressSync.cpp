/*
 * Keeps a player's progress the same in the device's files and in a row on a Parse back-end, under
 * an anonymous account whose id is made and saved here. A sync goes from syncNow through run and
 * withSession to fetchRow, which merges the row into the files, then to upload when the row
 * differs from the merge, and ends in finish. The flag inFlight_ marks a running sync, and again_
 * asks for one more after it. Deletion, codes and claims share call and withSession but are not
 * part of that cycle. Results come by callback, sometimes before the method returns.
 */
#include "game/services/ProgressSync.h"

#include <algorithm>
#include <random>
#include <regex>

#include "json/JsonText.h"

namespace veltis::game {

namespace {

using nlohmann::json;

// 128 bits from the system's source of randomness (the browser's crypto in the web build).
std::string newAccountId() {
    // Four 32-bit words of eight hex digits each make the 32 characters isAccountId asks for. The
    // highest four bits come first, so the word 0x1a2b3c4d adds "1a2b3c4d" and leading zeros are
    // kept.
    std::random_device device;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = device();
        for (int shift = 28; shift >= 0; shift -= 4) {
            id += HEX[(word >> shift) & 0xF];
        }
    }
    return id;
}

// Accepts exactly the form newAccountId makes, so upper-case digits fail too. It filters ids that
// come from outside the running code: the state file and the answer to a claim.
bool isAccountId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// An object id becomes the last part of an upload's route, so letters and digits are all it may
// hold; "ab/c" or an empty string is refused.
bool isObjectId(const json& value) {
    static const std::regex pattern("[A-Za-z0-9]{1,32}");
    return value.is_string() && std::regex_match(value.get<std::string>(), pattern);
}

// The answer's JSON, unless it nests deeper than a real answer does.
std::optional<json> parseAnswer(const std::string& body, std::size_t maxDepth) {
    bool isTooDeep = false;
    auto decoded = veltis::json::decode(body, [&](int depth, json::parse_event_t, json&) {
        if (static_cast<std::size_t>(depth) > maxDepth) {
            isTooDeep = true;
        }
        return !isTooDeep;
    });
    // The depth flag counts even when a value came back: the callback discards whatever follows
    // the first level that is too deep, so the value could be a valid-looking document with pieces
    // missing.
    if (isTooDeep || !decoded.value || decoded.value->is_discarded()) {
        return std::nullopt;
    }
    return std::move(decoded.value);
}

// A Parse error code in the answer body, or 0.
int parseCode(const std::optional<json>& body) {
    // A missing body, a body that is not an object and a code that is not an integer all give 0,
    // so callers can compare with a Parse code without testing the body first.
    if (body && body->is_object()) {
        if (const auto code = body->find("code"); code != body->end() && code->is_number_integer()) {
            return code->get<int>();
        }
    }
    return 0;
}

// Parse's own error codes, which travel in the answer's body; the HTTP status is tested
// separately.
constexpr int OPERATION_FORBIDDEN = 119;
constexpr int INVALID_SESSION_TOKEN = 209;
constexpr int OBJECT_NOT_FOUND = 101;
constexpr int DUPLICATE_VALUE = 137;

// The back-end's words for a sign-up with the id of an account its player deleted; any other 119
// (a route closed by mistake) leaves the account as it is.
constexpr const char* ACCOUNT_DELETED = "this account was deleted by its player";

// The code is compared first because a match proves that the body is there and is an object, which
// the dereference and value() after it need.
bool isAccountDeleted(const std::optional<json>& body) {
    return parseCode(body) == OPERATION_FORBIDDEN && body->value("error", json()) == ACCOUNT_DELETED;
}

}  // namespace

ProgressSync::ProgressSync(engine::Http& http, engine::Timers& timers, const engine::Files& files,
                           const SavedFiles& saved, ParseSettings settings,
                           std::function<std::int64_t()> nowSeconds, DiagnosticLog log)
    : http_(http),
      timers_(timers),
      files_(files),
      progress_(saved),
      settings_(std::move(settings)),
      nowSeconds_(std::move(nowSeconds)),
      log_(std::move(log)) {
    // Calling an empty std::function throws, so a silent one takes its place and the methods can
    // log without a test.
    if (!log_) {
        log_ = [](const std::string&) {};
    }
    loadState();
}

ProgressSync::~ProgressSync() {
    *alive_ = false;
    // The callbacks of these requests and timers hold this, so they are cancelled before the
    // members go. They also hold a weak pointer to alive_ and return early once it has expired.
    for (const auto id : requests_) {
        http_.cancel(id);
    }
    timers_.cancel(quiet_);
    timers_.cancel(retry_);
}

// Each field is checked on its own: one that is missing or of the wrong type keeps its default
// while the others are still read. Without a usable account id, the next signIn makes a new
// account.
void ProgressSync::loadState() {
    const auto text = files_.readText(STATE_FILE, engine::BaseDir::Documents);
    if (!text) {
        return;
    }
    // With exceptions turned off, broken text gives a discarded value, which is no object, so a
    // damaged file counts as an absent one.
    const json state = json::parse(*text, nullptr, false);
    if (!state.is_object()) {
        return;
    }
    if (const auto on = state.find("enabled"); on != state.end() && on->is_boolean()) {
        enabled_ = on->get<bool>();
    }
    if (const auto id = state.find("account"); id != state.end() && id->is_string() && isAccountId(*id)) {
        accountId_ = id->get<std::string>();
    }
    if (const auto epoch = state.find("epoch"); epoch != state.end() && epoch->is_number_unsigned()) {
        epoch_ = epoch->get<std::int64_t>();
    }
    if (const auto saved = state.find("saved"); saved != state.end() && saved->is_number_integer()) {
        lastSaved_ = saved->get<std::int64_t>();
    }
    if (const auto told = state.find("suggested"); told != state.end() && told->is_boolean()) {
        isRecoverySuggested_ = told->get<bool>();
    }
}

// Returns false when the file could not be written, which signIn and claim check because they may
// not go on with an unsaved account id. The session token is not written, so a restart signs in
// again.
bool ProgressSync::saveState() const {
    json state{{"enabled", enabled_}, {"epoch", epoch_}, {"suggested", isRecoverySuggested_}};
    if (!accountId_.empty()) {
        state["account"] = accountId_;
    }
    if (lastSaved_) {
        state["saved"] = *lastSaved_;
    }
    return files_.writePrivateText(STATE_FILE, engine::BaseDir::Documents, state.dump());
}

void ProgressSync::markRecoverySuggested() {
    isRecoverySuggested_ = true;
    saveState();
}

void ProgressSync::changed() const {
    if (onChange) {
        onChange();
    }
}

// The order decides what the player sees: a refusal hides an earlier successful save until
// syncSoon or a successful sync clears it.
ProgressSync::State ProgressSync::state() const {
    if (!enabled_) {
        return State::Off;
    }
    if (refused_) {
        return State::Refused;
    }
    return lastSaved_ ? State::Saved : State::NotYet;
}

void ProgressSync::call(const std::string& method, const std::string& route, const json& body, Then then) {
    engine::HttpRequest request;
    request.method = method;
    request.url = settings_.baseUrl + route;
    request.headers["X-Parse-Application-Id"] = settings_.applicationId;
    request.headers["X-Parse-REST-API-Key"] = settings_.restKey;
    request.headers["Content-Type"] = "application/json";
    // There is no token during a sign-in, because signIn empties session_ before it calls.
    if (!session_.empty()) {
        request.headers["X-Parse-Session-Token"] = session_;
    }
    request.body = body.dump();
    request.timeoutMs = REQUEST_TIMEOUT_MS;
    request.maxBytes = MAX_ANSWER_BYTES;
    request.isSameOriginOnly = true;
    std::weak_ptr<bool> alive = alive_;
    // The callback needs the request's id to take it off requests_, but the id is known only when
    // request() returns, so both share this box, which is filled afterwards.
    auto id = std::make_shared<engine::HttpRequestId>();
    *id = http_.request(request,
                        [this, alive, id, then = std::move(then)](const engine::HttpResponse& response) {
                            if (alive.expired()) {
                                return;
                            }
                            std::erase(requests_, *id);
                            Answer answer;
                            answer.status = response.status;
                            if (!response.body.empty()) {
                                answer.body = parseAnswer(response.body, MAX_ANSWER_DEPTH);
                            }
                            // Status 0 matches neither the 2xx nor the 4xx tests of the callers. A
                            // 200 with an empty body or an HTML page therefore never passes for a
                            // saved upload or a finished deletion.
                            if (!response.isError && !answer.body) {
                                // A success we cannot read is no answer at all.
                                answer.status = 0;
                            }
                            then(answer);
                        });
    // Cancelled should this end first (an id already answered is cancelled for nothing).
    requests_.push_back(*id);
}

// One request serves as sign-up and login: Parse creates a user for an anonymous id it does not
// know and signs in the existing one otherwise. The id is saved before the request leaves.
void ProgressSync::signIn(std::function<void(bool)> then) {
    if (accountId_.empty()) {
        accountId_ = newAccountId();
        if (!saveState()) {
            // An account whose id could not be kept would be lost at the next start.
            accountId_.clear();
            log_("progress: the account could not be saved in \"" + std::string(STATE_FILE) + "\"");
            then(false);
            return;
        }
    }
    session_.clear();
    call("POST", "users", {{"authData", {{"anonymous", {{"id", accountId_}}}}}},
         [this, then](const Answer& a) {
             const auto& body = a.body;
             // Token and user id are taken together or not at all, since fetchRow compares a row's
             // owner with the user this session belongs to.
             if (a.status >= 200 && a.status < 300 && body && body->is_object() &&
                 body->contains("sessionToken") && (*body)["sessionToken"].is_string() &&
                 (*body)["sessionToken"].get<std::string>().size() <= 256 &&
                 isObjectId(body->value("objectId", json()))) {
                 session_ = (*body)["sessionToken"].get<std::string>();
                 userId_ = (*body)["objectId"].get<std::string>();
                 then(true);
             } else if (a.status >= 400 && a.status < 500 && isAccountDeleted(body)) {
                 // The account is forgotten before then(false) runs, because the failure handlers
                 // look at accountId_: deleteOnServer reports success when it is empty, and claim
                 // starts over with a new account.
                 accountDeleted();
                 then(false);
                 finish(false, false);
             } else {
                 then(false);
                 // Ends the sync that was waiting for this sign-in. When no sync is in flight, as
                 // for a code or a claim alone, finish returns at once.
                 finish(false, a.isRetryable());
             }
         });
}

// An existing token is used without asking the server whether it still holds; a stale one shows up
// as error 209 in the answer to the next call.
void ProgressSync::withSession(std::function<void()> then, std::function<void()> failed) {
    if (!session_.empty()) {
        then();
        return;
    }
    signIn([then, failed](bool ok) { ok ? then() : failed(); });
}

void ProgressSync::syncNow() {
    if (!enabled_ || settings_.baseUrl.empty()) {
        return;
    }
    // This sync covers the change the quiet timer was waiting to send, so the timer is dropped.
    timers_.cancel(quiet_);
    quiet_ = {};
    if (inFlight_) {
        // However many calls arrive during one sync, they lead to a single further one, started by
        // finish.
        again_ = true;
        return;
    }
    timers_.cancel(retry_);
    retry_ = {};
    run();
}

// Each call restarts the wait, so a burst of changes gives one sync, QUIET_MS after the last. An
// earlier refusal is cleared because the new progress may be accepted.
void ProgressSync::syncSoon() {
    if (!enabled_ || settings_.baseUrl.empty()) {
        return;
    }
    refused_ = false;
    timers_.cancel(quiet_);
    std::weak_ptr<bool> alive = alive_;
    quiet_ = timers_.performWithDelay(QUIET_MS, [this, alive] {
        if (!alive.expired()) {
            // The timer has fired, so its handle is cleared before syncNow would cancel it.
            quiet_ = {};
            syncNow();
        }
    });
}

void ProgressSync::run() {
    inFlight_ = true;
    // Earlier requests for another sync can be dropped here, since fetchRow reads the files afresh
    // after this point. That also holds when an invalid session makes a sync start over.
    again_ = false;
    withSession([this] { fetchRow(); }, [] {});
}

void ProgressSync::fetchRow() {
    call("POST", "functions/progressMine", json::object(), [this](const Answer& a) {
        if (parseCode(a.body) == INVALID_SESSION_TOKEN) {
            // Without this, withSession would find the old token and use it again instead of
            // signing in.
            session_.clear();
            run();
            return;
        }
        if (a.status != 200 || !a.body || !a.body->is_object() || !a.body->contains("result")) {
            finish(false, a.isRetryable());
            return;
        }
        const json& result = (*a.body)["result"];
        std::optional<ProgressValue> remote;
        std::optional<std::string> objectId;
        // A null result means the player has no row yet: remote and objectId stay empty and upload
        // creates the row from the local files.
        if (!result.is_null()) {
            // Only the player's own row is taken.
            if (!result.is_object() || !isObjectId(result.value("objectId", json())) ||
                result.value("owner", json()) != json(userId_)) {
                log_("progress: the back-end's answer is not this player's row; nothing changes");
                finish(false, false);
                return;
            }
            remote = ProgressValue::fromJson(result);
            if (!remote) {
                log_("progress: the back-end's row cannot be read; nothing changes");
                finish(false, false);
                return;
            }
            objectId = result["objectId"].get<std::string>();
        }
        // The files join the row they meet, at its epoch: they are this device's whatever epoch
        // it knew (a device of a player who deleted an account meets its rows no more), and
        // either side winning whole would drop what the other holds.
        const ProgressValue local = progress_.read(remote ? remote->epoch : epoch_);
        const ProgressValue merged = remote ? merge(local, *remote) : local;
        if (remote) {
            const ProgressValue before = local;
            // The files take in the row's progress before anything is uploaded, so the device
            // keeps it even if the upload fails.
            progress_.mergeIn(merged);
            if (epoch_ != merged.epoch) {
                epoch_ = merged.epoch;
                saveState();
            }
            // The files are read again and compared with what they held before, so onMerged is
            // called only when the merge changed something on this device.
            if (!(progress_.read(epoch_) == before) && onMerged) {
                onMerged();
            }
        }
        // The row already holds everything this device has, so the sync counts as a save without
        // an upload.
        if (remote && merged == *remote) {
            finish(true, false);
            return;
        }
        upload(merged, objectId, false);
    });
}

void ProgressSync::upload(const ProgressValue& merged, const std::optional<std::string>& objectId,
                          bool isRetry) {
    json body = merged.toJson();
    const std::string route = objectId ? "classes/Progress/" + *objectId : "classes/Progress";
    // A known object id updates that row with PUT; without one, POST creates it.
    call(objectId ? "PUT" : "POST", route, body, [this, merged, objectId, isRetry](const Answer& a) {
        const int code = parseCode(a.body);
        if (a.status >= 200 && a.status < 300) {
            finish(true, false);
        } else if (code == INVALID_SESSION_TOKEN) {
            session_.clear();
            run();
        } else if (!isRetry && (code == DUPLICATE_VALUE || (objectId && code == OBJECT_NOT_FOUND))) {
            // Another device made the row first, or it is gone: look again.
            fetchRow();
        } else {
            // For example, 400 counts as a refusal, while 429 (too many requests) and 503 do not,
            // as they say nothing against the progress itself. The flag is set before finish,
            // whose change notice lets listeners read the state.
            if (a.status >= 400 && a.status < 500 && a.status != 429) {
                refused_ = true;
                log_("progress: the back-end refused the progress (" + std::to_string(a.status) + ")");
            }
            finish(false, a.isRetryable());
        }
    });
}

void ProgressSync::finish(bool ok, bool isRetryable) {
    if (!inFlight_) {
        return;
    }
    // Cleared before the callbacks below, so that a syncNow from one of them starts a sync instead
    // of only setting again_.
    inFlight_ = false;
    if (ok) {
        refused_ = false;
        retryMs_ = FIRST_RETRY_MS;
        lastSaved_ = nowSeconds_();
        saveState();
    } else if (isRetryable) {
        std::weak_ptr<bool> alive = alive_;
        // The wait doubles after each retryable failure: FIRST_RETRY_MS, then twice and four times
        // that, up to MAX_RETRY_MS. A success resets it, and a syncNow that starts earlier cancels
        // the pending retry.
        retry_ = timers_.performWithDelay(retryMs_, [this, alive] {
            if (!alive.expired()) {
                retry_ = {};
                syncNow();
            }
        });
        retryMs_ = std::min(retryMs_ * 2, MAX_RETRY_MS);
    }
    changed();
    if (onSyncEnd) {
        onSyncEnd(ok);
    }
    // If a callback above has already started a new sync, run has cleared the flag and nothing
    // more starts. After a retryable failure this sync replaces the delayed retry.
    if (again_) {
        again_ = false;
        syncNow();
    }
}

// Turning on takes effect at once and reports true without waiting for the network. Turning off
// deletes the server's copy first, so a failed deletion reports false and leaves the backup on.
void ProgressSync::setEnabled(bool enabled, std::function<void(bool)> done) {
    if (enabled == enabled_) {
        if (done) {
            done(true);
        }
        return;
    }
    if (enabled) {
        enabled_ = true;
        saveState();
        changed();
        syncNow();
        if (done) {
            done(true);
        }
        return;
    }
    deleteOnServer([done](bool ok) {
        if (done) {
            done(ok);
        }
    });
}

void ProgressSync::deleteOnServer(std::function<void(bool)> done) {
    if (settings_.baseUrl.empty()) {
        done(false);
        return;
    }
    // No account was ever kept, so the server has nothing to delete and switching off locally is
    // enough.
    if (accountId_.empty()) {
        enabled_ = false;
        saveState();
        changed();
        done(true);
        return;
    }
    withSession(
        [this, done] {
            call("POST", "functions/progressDelete", {{"epoch", epoch_}}, [this, done](const Answer& a) {
                const bool ok = a.status == 200;
                if (ok) {
                    // The server marks the account deleted at an epoch above every copy of it;
                    // an account made here later starts from there.
                    std::int64_t epoch = epoch_ + 1;
                    // With epoch_ at 3, an answer of 7 gives 7, while 2 or no number gives 4, so
                    // the epoch always rises. The upper bound leaves room for later increments.
                    if (a.body && a.body->is_object() && a.body->contains("result") &&
                        (*a.body)["result"].is_object()) {
                        const json given = (*a.body)["result"].value("epoch", json());
                        if (given.is_number_unsigned() && given.get<std::uint64_t>() <= INT64_MAX / 2) {
                            epoch = std::max(epoch, given.get<std::int64_t>());
                        }
                    }
                    // Set before forgetAccount, which writes the state file and leaves the epoch
                    // alone.
                    epoch_ = epoch;
                    forgetAccount();
                }
                done(ok);
            });
        },
        // Deleted already, from another of the player's devices.
        [this, done] { done(accountId_.empty()); });
}

// The progress files and the epoch stay; only the tie to the account goes.
void ProgressSync::forgetAccount() {
    // Off too: the next win would otherwise put it all back.
    enabled_ = false;
    accountId_.clear();
    session_.clear();
    userId_.clear();
    lastSaved_.reset();
    saveState();
    changed();
}

void ProgressSync::accountDeleted() {
    log_("progress: the player deleted this account on another device; the backup is off");
    forgetAccount();
}

// The name is kept as a bare pointer and read after a sign-in that may take a while, so it must
// outlive the call, as the string literals of both callers do.
void ProgressSync::newCode(const char* function, std::function<void(std::optional<std::string>)> done) {
    if (!enabled_ || settings_.baseUrl.empty()) {
        done(std::nullopt);
        return;
    }
    withSession(
        [this, function, done] {
            // accountId_ is read only now because the sign-in may just have created it.
            call("POST", std::string("functions/") + function, {{"id", accountId_}}, [done](const Answer& a) {
                // The alphabet lacks easily confused characters such as 0 and O, 1 and I, or 8 and
                // B. A code in lower case or with seven characters is reported as no code.
                static const std::regex pattern("[34679ACDEFGHJKMNPQRTUVWXY]{8,16}");
                if (a.status == 200 && a.body && a.body->is_object() && a.body->contains("result") &&
                    (*a.body)["result"].is_object() &&
                    (*a.body)["result"].value("code", json()).is_string()) {
                    const std::string code = (*a.body)["result"]["code"].get<std::string>();
                    if (std::regex_match(code, pattern)) {
                        done(code);
                        return;
                    }
                }
                done(std::nullopt);
            });
        },
        [done] { done(std::nullopt); });
}

void ProgressSync::requestMoveCode(std::function<void(std::optional<std::string>)> done) {
    newCode("progressMoveCode", std::move(done));
}

void ProgressSync::requestRecoveryCode(std::function<void(std::optional<std::string>)> done) {
    newCode("progressRecoveryCode", std::move(done));
}

void ProgressSync::claim(const std::string& code, std::function<void(ClaimResult)> done) {
    claim(code, std::move(done), true);
}

void ProgressSync::claim(const std::string& code, std::function<void(ClaimResult)> done, bool isFirstTry) {
    if (settings_.baseUrl.empty()) {
        done(ClaimResult::Failed);
        return;
    }
    // Far longer than the 16 characters newCode accepts, so it is answered without a request.
    if (code.size() > 64) {
        done(ClaimResult::UnknownCode);
        return;
    }
    // Off, the account to ask with is a new one, signed up for this claim only.
    const auto failed = [this, done](ClaimResult result) {
        if (!enabled_) {
            leaveUnusedAccount();
        }
        done(result);
    };
    withSession(
        [this, code, done, failed] {
            call("POST", "functions/progressClaim", {{"code", code}}, [this, done, failed](const Answer& a) {
                // Tested before the general 4xx range, which would otherwise report it as an
                // unknown code.
                if (a.status == 429) {
                    failed(ClaimResult::TooManyTries);
                    return;
                }
                // An invalid session says nothing about the code, so it falls through to Failed
                // below.
                if (a.status >= 400 && a.status < 500 && parseCode(a.body) != INVALID_SESSION_TOKEN) {
                    failed(ClaimResult::UnknownCode);
                    return;
                }
                if (a.status != 200 || !a.body || !a.body->is_object() || !a.body->contains("result") ||
                    !(*a.body)["result"].is_object()) {
                    failed(ClaimResult::Failed);
                    return;
                }
                const json id = (*a.body)["result"].value("id", json());
                if (!id.is_string() || !isAccountId(id.get<std::string>())) {
                    failed(ClaimResult::Failed);
                    return;
                }
                // This device is that player from now on; what it had is in its files and
                // reaches the player's row at the next sync. The account it leaves goes, without
                // the mark of a deletion: another device may still be that player.
                const std::string previous = accountId_;
                const bool wasEnabled = enabled_;
                if (id.get<std::string>() != previous) {
                    // Must be sent while session_ is still the old account's, since call copies
                    // the token into the headers at once. Claiming a code of one's own account
                    // skips it.
                    call("POST", "functions/progressDelete", {{"leave", true}}, [](const Answer&) {});
                }
                accountId_ = id.get<std::string>();
                enabled_ = true;
                if (!saveState()) {
                    accountId_ = previous;
                    enabled_ = wasEnabled;
                    done(ClaimResult::Failed);
                    return;
                }
                // Token and user id belong to the account just left; kept, they would make the
                // next sync work on that player's row. With both gone, syncNow signs in with the
                // claimed id.
                session_.clear();
                userId_.clear();
                lastSaved_.reset();
                changed();
                done(ClaimResult::Claimed);
                syncNow();
            });
        },
        [this, code, done, failed, isFirstTry] {
            // Switched off with no account is the state forgetAccount leaves. The second attempt
            // passes false, so another failed sign-in ends in Failed instead of looping.
            if (isFirstTry && !enabled_ && accountId_.empty()) {
                // This device's account was deleted on another (the backup is off now): the claim
                // goes on from a new account that then becomes the code's player.
                claim(code, done, false);
                return;
            }
            failed(ClaimResult::Failed);
        });
}

void ProgressSync::leaveUnusedAccount() {
    // Leaving needs the account's own session; without one the id is kept for a later sign-in.
    if (accountId_.empty() || session_.empty()) {
        return;
    }
    const std::string account = accountId_;
    call("POST", "functions/progressDelete", {{"leave", true}}, [this, account](const Answer& a) {
        // Kept while the server may still have it: turning the backup on, or a next claim, uses it.
        if (a.status == 200 && !enabled_ && accountId_ == account) {
            accountId_.clear();
            session_.clear();
            userId_.clear();
            saveState();
        }
    });
}

}  // namespace veltis::game
