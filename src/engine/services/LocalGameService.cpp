/*
 * Stands in for an online game service using a JSON resource, a saved table and queued callbacks.
 * Construction reads the achievement texts, then the saved unlocks and scores. Submitting or
 * unlocking changes those lists at once and saves them, while the callbacks wait in a queue until
 * deliver() runs them. Sign-in is such a queued step too, and unlocks and achievement lists depend
 * on it. Drawing needs the engine given to attach(): openPanel() keeps one view open at a time,
 * and a timer feeds waiting unlocks to a single banner. detach() takes both down before it lets go
 * of the engine.
 */
#include "engine/services/LocalGameService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/Engine.h"
#include "json/JsonText.h"

namespace veltis::engine {

using nlohmann::json;

namespace {

// A text of the resource: a plain string, or one per language (English when the language has none).
std::optional<std::string> localised(const json& entry, const char* key, const std::string& language) {
    // Indexing a const JSON object by a missing key is undefined behaviour, so contains() has to
    // come before each lookup, here and in the loop below.
    if (!entry.contains(key)) {
        return std::nullopt;
    }
    const json& text = entry[key];
    if (text.is_string()) {
        return text.get<std::string>();
    }
    if (!text.is_object()) {
        return std::nullopt;
    }
    // The asked language wins and English is the fallback: with "de", {"en": "Win", "fr":
    // "Gagner"} gives "Win". A member that is not a string counts as missing, so a damaged
    // translation also falls through to English.
    for (const std::string& lang : {language, std::string("en")}) {
        if (text.contains(lang) && text[lang].is_string()) {
            return text[lang].get<std::string>();
        }
    }
    return std::nullopt;
}

// The day is the UTC one, whatever the player's time zone: 86399 gives "1970-01-01" and 86400
// gives "1970-01-02". Such a date takes ten characters and a terminator, which fit the buffer of
// 16.
std::string dateOf(std::int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

const Color PANEL{0.12, 0.13, 0.16};
const Color TITLE{1, 1, 1};
const Color ROW{0.85, 0.86, 0.9};
const Color UNLOCKED{0.95, 0.75, 0.2};
const Color LOCKED{0.4, 0.4, 0.45};

}  // namespace

// The parameter has been moved from by the time files_ is built, so files_ must take its
// directories from options_. That works because options_ is declared before files_, and files_
// before store_; members are initialised in declaration order.
LocalGameService::LocalGameService(LocalGameServiceOptions options)
    : options_(std::move(options)), files_(options_.directories), store_(files_) {
    loadDescriptions();
    loadState();
}

LocalGameService::~LocalGameService() = default;

std::int64_t LocalGameService::now() const {
    if (options_.nowUtcSeconds) {
        return options_.nowUtcSeconds();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// All or nothing: entries gather in a local list that replaces descriptions_ only after the last
// one has passed. Any failure leaves descriptions_ empty and loadError_ set, and the two loading
// requests then answer with nullopt even when signed in.
void LocalGameService::loadDescriptions() {
    const std::string& file = options_.achievementsResource;
    const auto path = files_.pathFor(file, BaseDir::Resource);
    const auto text = path ? veltis::json::readFile(*path).text : std::nullopt;
    if (!text) {
        loadError_ = file + ": cannot be read";
        return;
    }
    const auto decoded = veltis::json::decode(*text);
    if (!decoded.value || !decoded.value->is_array()) {
        loadError_ = file + ": not a JSON array";
        return;
    }
    const json& list = *decoded.value;
    std::vector<AchievementDescription> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        // Entries are counted from 1 in the messages, so the first one in the array is "entry 1".
        const std::string where = file + ": entry " + std::to_string(i + 1);
        if (!entry.is_object()) {
            loadError_ = where + " is not an object";
            return;
        }
        AchievementDescription d;
        if (entry.contains("identifier") && entry["identifier"].is_string()) {
            // An entry's own identifier does not shift the others, since the fallback goes by
            // position. With ids a, b, c and a second entry that names itself x, the three become
            // a, x, c, and b is not used.
            d.identifier = entry["identifier"].get<std::string>();
        } else if (i < options_.achievementIds.size()) {
            d.identifier = options_.achievementIds[i];
        } else {
            loadError_ = where + " has no identifier";
            return;
        }
        const auto title = localised(entry, "title", options_.language);
        if (!title) {
            loadError_ = where + " has no title";
            return;
        }
        d.title = *title;
        // Unlike the title, a description may be missing; it is then shown as an empty line.
        d.description = localised(entry, "description", options_.language).value_or("");
        out.push_back(std::move(d));
    }
    descriptions_ = std::move(out);
}

void LocalGameService::loadState() {
    auto loaded = store_.load(STORE_FILE);
    // Valid JSON of the wrong shape, such as a list, is turned into the unreadable case, so that
    // it is set aside like a damaged file instead of being overwritten by the next save.
    if (loaded.status == JsonStore::Status::Read && !loaded.table.is_object()) {
        loaded = {JsonStore::Status::Unreadable, nullptr, "it is not an object"};
    }
    if (loaded.status == JsonStore::Status::Unreadable) {
        // The next save would replace it: keep the player's achievements and scores beside it.
        const auto aside = store_.setAside(STORE_FILE);
        std::fprintf(stderr, "%s\n", JsonStore::setAsideNote(STORE_FILE, loaded.fault, aside).c_str());
    }
    // Without a readable table both lists stay empty and the player starts afresh.
    if (loaded.status != JsonStore::Status::Read) {
        return;
    }
    const json* state = &loaded.table;
    // Each entry is checked by itself, so one bad entry does not cost the player the others.
    // Identifiers are not compared with the descriptions: an unlock whose achievement has left the
    // resource stays in the list and is saved again.
    if (state->contains("unlocked") && (*state)["unlocked"].is_array()) {
        for (const auto& u : (*state)["unlocked"]) {
            if (u.is_object() && u.contains("identifier") && u["identifier"].is_string()) {
                // An unlock without a usable time still counts and gets time 0, because
                // isUnlocked() looks at the identifier alone.
                const auto when = u.contains("utcSeconds") && u["utcSeconds"].is_number_integer()
                                      ? u["utcSeconds"].get<std::int64_t>()
                                      : 0;
                unlocked_.emplace_back(u["identifier"].get<std::string>(), when);
            }
        }
    }
    if (state->contains("scores") && (*state)["scores"].is_array()) {
        for (const auto& s : (*state)["scores"]) {
            // A score needs all three members: without a value it cannot be ranked, and without a
            // time it cannot be placed in the day or week scope.
            if (s.is_object() && s.contains("leaderboard") && s["leaderboard"].is_string() &&
                s.contains("value") && s["value"].is_number_integer() && s.contains("utcSeconds") &&
                s["utcSeconds"].is_number_integer()) {
                scores_.push_back({s["leaderboard"].get<std::string>(), s["value"].get<std::int64_t>(),
                                   s["utcSeconds"].get<std::int64_t>()});
            }
        }
    }
}

// Writes both lists whole each time, so it must run after the change it is meant to keep. The
// member names here have to match those loadState() looks for, or the entries would be skipped at
// the next start.
void LocalGameService::saveState() const {
    json unlocked = json::array();
    for (const auto& [id, when] : unlocked_) {
        unlocked.push_back({{"identifier", id}, {"utcSeconds", when}});
    }
    json scores = json::array();
    for (const auto& s : scores_) {
        scores.push_back({{"leaderboard", s.leaderboard}, {"value", s.value}, {"utcSeconds", s.utcSeconds}});
    }
    store_.saveTable({{"unlocked", unlocked}, {"scores", scores}}, STORE_FILE);
}

bool LocalGameService::isUnlocked(const std::string& identifier) const {
    return std::any_of(unlocked_.begin(), unlocked_.end(),
                       [&](const auto& u) { return u.first == identifier; });
}

void LocalGameService::init(std::function<void(bool)> done) {
    // Even with nothing to do, the answer goes through the queue, so the callback does not run
    // inside the caller's own call. The flag passed means error, hence false for success.
    later([done = std::move(done)] {
        if (done) {
            done(false);
        }
    });
}

void LocalGameService::login(bool, std::function<void(bool)> done) {
    // The sign-in state changes when the answer is delivered, not when login() is called. An
    // unlock requested between the two is still refused.
    later([this, done = std::move(done)] {
        const bool isOk = !options_.isSignInFailing;
        // A failed attempt does not sign out a player who was already signed in.
        isLoggedIn_ = isLoggedIn_ || isOk;
        if (done) {
            done(!isOk);
        }
    });
}

void LocalGameService::submitScore(const std::string& leaderboard, std::int64_t value,
                                   std::function<void(bool)> done) {
    // Kept whatever the sign-in state, as a real service queues it for the player.
    const bool isOk = !leaderboard.empty();
    if (isOk) {
        scores_.push_back({leaderboard, value, now()});
        // Runs after the new score has joined the list, so the 501st entry is what triggers a
        // removal, and the new score is itself a candidate. At most one entry goes per submission.
        if (scores_.size() > MAX_SCORES) {
            // Drop the oldest score that is not its leaderboard's best.
            for (auto it = scores_.begin(); it != scores_.end(); ++it) {
                // Best means that no score of the same leaderboard is higher, so tied bests are
                // all kept. With A 80, A 50, B 10 in that order, A 80 is passed over and A 50
                // goes. If every entry is a best, nothing is removed and the list grows past the
                // limit.
                const bool isBest = std::none_of(scores_.begin(), scores_.end(), [&](const LocalScore& s) {
                    return s.leaderboard == it->leaderboard && s.value > it->value;
                });
                if (!isBest) {
                    scores_.erase(it);
                    // erase() invalidates the iterator, so the loop has to end here.
                    break;
                }
            }
        }
        saveState();
    }
    later([done = std::move(done), isOk] {
        if (done) {
            done(!isOk);
        }
    });
}

void LocalGameService::unlockAchievement(const std::string& identifier,
                                         std::function<void(std::optional<std::string>)> done) {
    const bool isKnown =
        std::any_of(descriptions_.begin(), descriptions_.end(),
                    [&](const AchievementDescription& d) { return d.identifier == identifier; });
    // Both conditions are judged at the time of the call, not at delivery. Repeating an earlier
    // unlock still succeeds and is answered with the identifier, but isNew is false, so it adds no
    // second entry, writes nothing and shows no banner.
    const bool isOk = isLoggedIn_ && isKnown;
    const bool isNew = isOk && !isUnlocked(identifier);
    if (isNew) {
        unlocked_.emplace_back(identifier, now());
        saveState();
    }
    // The unlock is already saved by now; only the banner and the callback wait. The banner is
    // asked for first, so it is on screen or in its queue when the game's callback runs.
    later([this, done = std::move(done), isOk, isNew, identifier] {
        if (isNew) {
            showUnlockBanner(identifier);
        }
        if (done) {
            done(isOk ? std::optional<std::string>(identifier) : std::nullopt);
        }
    });
}

void LocalGameService::loadAchievementDescriptions(
    std::function<void(std::optional<std::vector<AchievementDescription>>)> done) {
    // The answer is a copy made at the time of the call, so signing in before delivery does not
    // change it. Not being signed in and having an unreadable resource both give nullopt, which
    // differs from an empty list.
    std::optional<std::vector<AchievementDescription>> answer;
    if (isLoggedIn_ && loadError_.empty()) {
        answer = descriptions_;
    }
    later([done = std::move(done), answer = std::move(answer)] {
        if (done) {
            done(answer);
        }
    });
}

void LocalGameService::loadAchievements(
    std::function<void(std::optional<std::vector<PlayerAchievement>>)> done) {
    std::optional<std::vector<PlayerAchievement>> answer;
    if (isLoggedIn_ && loadError_.empty()) {
        answer.emplace();
        // Goes through the descriptions and not the saved unlocks, so the answer follows the
        // resource's order and holds locked achievements too.
        for (const auto& d : descriptions_) {
            answer->push_back({d.identifier, d.title, isUnlocked(d.identifier)});
        }
    }
    later([done = std::move(done), answer = std::move(answer)] {
        if (done) {
            done(answer);
        }
    });
}

std::vector<LocalScore> LocalGameService::scoresIn(LeaderboardScope scope) const {
    const std::int64_t t = now();
    std::vector<LocalScore> out;
    for (const auto& s : scores_) {
        const std::int64_t age = t - s.utcSeconds;
        // The scopes are rolling spans back from now, not calendar days: a score sent at 23:00 is
        // in Today until 23:00 the next day. The limit itself is outside, so an age of exactly
        // 86400 seconds no longer counts as Today.
        const bool isIn = scope == LeaderboardScope::AllTime ||
                          (scope == LeaderboardScope::Week && age < WEEK_SECONDS) ||
                          (scope == LeaderboardScope::Today && age < DAY_SECONDS);
        if (isIn) {
            out.push_back(s);
        }
    }
    // The sort must be stable: scores_ is in submission order, and boardIn() relies on equal
    // values keeping it to pick the earliest of them.
    std::stable_sort(out.begin(), out.end(),
                     [](const LocalScore& a, const LocalScore& b) { return a.value > b.value; });
    return out;
}

std::vector<LocalScore> LocalGameService::boardIn(LeaderboardScope scope) const {
    const auto scores = scoresIn(scope);
    if (scores.empty()) {
        return {};
    }
    // Highest first, and in submission order among equals: the first reaches the best.
    return {scores.front()};
}

bool LocalGameService::deliver() {
    std::deque<std::function<void()>> ready;
    // Emptying the queue before running anything lets a callback make new requests safely. Their
    // answers land in answers_ and wait for the next call, instead of growing the deque being
    // walked or keeping this loop going. The swapped-out deque keeps its entries, so the return
    // value still tells whether any ran.
    ready.swap(answers_);
    for (auto& answer : ready) {
        answer();
    }
    return !ready.empty();
}

void LocalGameService::attach(Engine& engine) {
    // Attaching again first drops the old key listener and drawings, so that no key is handled
    // twice.
    detach();
    engine_ = &engine;
    keyListener_ = engine.input().addKeyListener([this](const KeyEvent& k) { return handleKey(k); });
}

void LocalGameService::detach() {
    // The view and banner have to go while engine_ is still set: removeUnlockBanner() needs it to
    // cancel the timer and the movement, which would otherwise go on without their banner.
    closeView();
    closeUnlockBanner();
    if (engine_ != nullptr && keyListener_ != 0) {
        engine_->input().removeKeyListener(keyListener_);
    }
    keyListener_ = 0;
    engine_ = nullptr;
}

bool LocalGameService::handleKey(const KeyEvent& event) {
    // With no view open the key is left to the game, as is any other key while one is open.
    if (view_ == nullptr || event.keyName != "back") {
        return false;
    }
    // Down is only swallowed, so the release does not reach the screen beneath either.
    if (event.phase == KeyPhase::Up) {
        closeView();
    }
    return true;
}

void LocalGameService::closeView() {
    if (view_ != nullptr) {
        view_->removeSelf();
        view_.reset();
    }
}

void LocalGameService::placePopups(std::optional<double> centreY) {
    // Remembered even when no banner is showing, since showNextUnlock() reads it for each new one.
    // An empty value means the default place near the top.
    popupCentreY_ = centreY;
    if (unlockBanner_ != nullptr && engine_ != nullptr) {
        // The banner on screen glides to the new place rather than jumping.
        engine_->cancel(unlockBannerMove_);
        TransitionParams move;
        move.time = POPUP_MOVE_MS;
        move.easing = easing::outQuad;
        move.y = centreY.value_or(UNLOCK_BANNER_TOP_Y);
        unlockBannerMove_ = engine_->to(unlockBanner_, move);
    }
}

void LocalGameService::showUnlockBanner(const std::string& identifier) {
    // Without an engine the banner is dropped, not kept for a later attach(); the unlock itself is
    // not affected.
    if (engine_ == nullptr) {
        return;
    }
    waitingUnlocks_.push_back(identifier);
    // While a banner is up the identifier just waits, and the timer of that banner will fetch it.
    // Three unlocks delivered together therefore show at about 0, 2500 and 5000 ms.
    if (unlockBanner_ == nullptr) {
        showNextUnlock();
    }
}

void LocalGameService::showNextUnlock() {
    if (engine_ == nullptr || waitingUnlocks_.empty()) {
        return;
    }
    // Copied, not referenced, because pop_front() destroys the element.
    const std::string identifier = waitingUnlocks_.front();
    waitingUnlocks_.pop_front();
    const auto d = std::find_if(descriptions_.begin(), descriptions_.end(),
                                [&](const AchievementDescription& a) { return a.identifier == identifier; });
    Engine& e = *engine_;
    // Positions inside the group count from its centre. At a content width of 320, left is -144,
    // the edge of the 288 wide back; the mark is centred at -124 and both texts start at -106.
    const double w = e.contentWidth(), left = -0.45 * w;
    // The group stands on the banner's centre, so a screen's place moves it whole.
    unlockBanner_ = e.newGroup(&e.stage());
    unlockBanner_->name = "unlockBanner";
    unlockBanner_->x = w / 2;
    unlockBanner_->y = popupCentreY_.value_or(UNLOCK_BANNER_TOP_Y);
    auto back = e.newRect(unlockBanner_.get(), 0, 0, w * 0.9, UNLOCK_BANNER_HEIGHT);
    back->fill = PANEL;
    auto mark = e.newRect(unlockBanner_.get(), left + 20, 0, 18, 18);
    mark->fill = UNLOCKED;
    TextOptions heading{"Achievement unlocked", left + 38, -7, options_.font, 10};
    heading.align = TextAlign::Left;
    auto headingText = e.newText(unlockBanner_.get(), heading);
    headingText->anchorX = 0;
    headingText->fill = ROW;
    TextOptions title{d != descriptions_.end() ? d->title : identifier, left + 38, 7, options_.font, 12};
    title.align = TextAlign::Left;
    auto titleText = e.newText(unlockBanner_.get(), title);
    titleText->anchorX = 0;
    titleText->fill = TITLE;
    unlockBannerTimer_ = e.performWithDelay(UNLOCK_BANNER_MS, [this] {
        // The handle is cleared first because this timer has already fired, so
        // removeUnlockBanner() has nothing to cancel. The old banner must be gone before the next
        // is made, as unlockBanner_ holds just one.
        unlockBannerTimer_ = {};
        removeUnlockBanner();
        showNextUnlock();
    });
}

// Leaves waitingUnlocks_ alone, which lets the timer go on to the next unlock; closeUnlockBanner()
// is the one that also empties the queue.
void LocalGameService::removeUnlockBanner() {
    if (engine_ != nullptr && unlockBannerTimer_.id != 0) {
        engine_->cancel(unlockBannerTimer_);
    }
    if (engine_ != nullptr) {
        engine_->cancel(unlockBannerMove_);
    }
    unlockBannerMove_ = {};
    unlockBannerTimer_ = {};
    if (unlockBanner_ != nullptr) {
        unlockBanner_->removeSelf();
        unlockBanner_.reset();
    }
}

void LocalGameService::closeUnlockBanner() {
    waitingUnlocks_.clear();
    removeUnlockBanner();
}

// Needs an attached engine, which both callers check before coming here. Any open view is closed
// first, so view_ is the only one on the stage.
GroupPtr LocalGameService::openPanel(const std::string& title, double panelHeight) {
    closeView();
    Engine& e = *engine_;
    const double w = e.contentWidth(), h = e.contentHeight();
    view_ = e.newGroup(&e.stage());
    view_->name = "gameServiceView";
    // Covers the whole content area and is made before the panel, so the panel and its rows lie
    // over it.
    auto shade = e.newRect(view_.get(), w / 2, h / 2, w, h);
    shade->fill = {0, 0, 0};
    shade->alpha = 0.6;
    shade->addTapListener([this](const TapEvent&) {
        closeView();
        return true;
    });
    // By keyboard or controller, Enter closes the panel as a tap on the shade does.
    e.focus().setTopView(view_);
    e.focus().add(shade);
    auto panel = e.newRect(view_.get(), w / 2, h / 2, w * 0.9, panelHeight);
    panel->fill = PANEL;
    auto heading = e.newText(view_.get(), {title, w / 2, h / 2 - panelHeight / 2 + 20, options_.font, 16});
    heading->fill = TITLE;
    return view_;
}

void LocalGameService::showLeaderboards(LeaderboardScope scope) {
    if (engine_ == nullptr) {
        return;
    }
    // Indexed by the scope's numeric value, so this order has to follow the enum's: Today, Week,
    // AllTime. Changing one means changing the other.
    const char* titles[] = {"LEADERBOARD - TODAY", "LEADERBOARD - THIS WEEK", "LEADERBOARD - ALL TIME"};
    const auto scores = boardIn(scope);
    // The height is fixed for ten rows, however many there are: 60 + 24 * 10 = 300. The first row
    // is then 100 above the middle of the screen and a tenth would be 116 below it, inside the
    // panel's edge at 150.
    const double rowHeight = 24, panelHeight = 60 + rowHeight * static_cast<double>(VIEW_ROWS);
    auto view = openPanel(titles[static_cast<int>(scope)], panelHeight);
    Engine& e = *engine_;
    const double w = e.contentWidth(), top = e.contentHeight() / 2 - panelHeight / 2 + 50;
    if (scores.empty()) {
        auto none = e.newText(view.get(), {"No score yet", w / 2, top + rowHeight, options_.font, 13});
        none->fill = ROW;
        return;
    }
    for (std::size_t i = 0; i < scores.size() && i < VIEW_ROWS; ++i) {
        const double y = top + rowHeight * static_cast<double>(i);
        const std::string line = std::to_string(i + 1) + ".  " + std::to_string(scores[i].value) + "   " +
                                 dateOf(scores[i].utcSeconds);
        TextOptions text{line, w * 0.1, y, options_.font, 13};
        text.align = TextAlign::Left;
        auto row = e.newText(view.get(), text);
        row->anchorX = 0;
        row->fill = ROW;
    }
}

void LocalGameService::showAchievements() {
    if (engine_ == nullptr) {
        return;
    }
    Engine& e = *engine_;
    const double w = e.contentWidth(), h = e.contentHeight();
    const double panelHeight = h * 0.85;
    // Counts described achievements that are unlocked, not entries of unlocked_, so a saved unlock
    // missing from the resource cannot push the first number past the second.
    const auto done =
        std::count_if(descriptions_.begin(), descriptions_.end(),
                      [&](const AchievementDescription& d) { return isUnlocked(d.identifier); });
    auto view = openPanel(
        "ACHIEVEMENTS  " + std::to_string(done) + "/" + std::to_string(descriptions_.size()), panelHeight);
    // Leaves 40 above the list for the heading and 10 below it. At a content height of 480 the
    // panel is 408 high, from 36 to 444, and the list runs from 76 to 434.
    const double listTop = h / 2 - panelHeight / 2 + 40, listHeight = panelHeight - 50, rowHeight = 40;
    auto list = e.newScrollView(view.get(), w / 2, listTop + listHeight / 2, w * 0.86, listHeight);
    list->scrollHeight = rowHeight * static_cast<double>(descriptions_.size());
    for (std::size_t i = 0; i < descriptions_.size(); ++i) {
        const auto& d = descriptions_[i];
        const bool isDone = isUnlocked(d.identifier);
        // The middle of the row in the list's own coordinates: 20, 60, 100 and so on. The title
        // sits 7 above it and the description 8 below.
        const double y = rowHeight * static_cast<double>(i) + rowHeight / 2;
        auto mark = e.newRect(list.get(), 14, y, 16, 16);
        mark->name = isDone ? "unlocked" : "locked";
        mark->fill = isDone ? UNLOCKED : LOCKED;
        if (!isDone) {
            auto keyhole = e.newRect(list.get(), 14, y + 2, 4, 7);
            keyhole->fill = PANEL;
        }
        TextOptions title{d.title, 32, y - 7, options_.font, 12};
        title.align = TextAlign::Left;
        auto titleText = e.newText(list.get(), title);
        titleText->anchorX = 0;
        titleText->fill = isDone ? TITLE : ROW;
        titleText->alpha = isDone ? 1 : 0.6;
        TextOptions line{d.description, 32, y + 8, options_.font, 9};
        line.align = TextAlign::Left;
        auto lineText = e.newText(list.get(), line);
        lineText->anchorX = 0;
        lineText->fill = ROW;
        lineText->alpha = isDone ? 1 : 0.6;
    }
}

}  // namespace veltis::engine
