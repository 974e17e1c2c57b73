/*
 * Builds the win overlay afresh on each opening and turns its taps into the actions the play scene
 * passed in. show() reads those params, draws the screen, then takes the back key. Whatever the
 * toggle fades goes into content_ and is also listed in toggled_, while the controls and the
 * toggle hang directly on the view. The entrance animations and the delayed icon run through
 * transitions_ and timers_, which cleanUp() cancels on hide and on destroy. Each way out releases
 * the back key, runs its action or changes scene, and removes this scene last.
 */
#include "game/scenes/GameStats.h"

#include <cmath>

#include "game/progress/DailyChallenge.h"
#include "game/progress/LevelSession.h"
#include "game/scenes/ImageBanner.h"
#include "game/scenes/PackSelection.h"
#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/KLTDateUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {
// toSceneParams() writes under these keys and from() reads under them. An opening written by hand
// has to use the same strings, so renaming one silently turns that value into its default.
constexpr const char* kMoves = "moves";
constexpr const char* kElapsedTime = "elapsedtime";
constexpr const char* kMoveShown = "moveshown";
constexpr const char* kResume = "resumeFunction";
constexpr const char* kRefresh = "refreshFunction";
constexpr const char* kQuit = "quitFunction";
}  // namespace

engine::SceneParams GameStats::Params::toSceneParams() const {
    engine::SceneParams params;
    params.data[kMoves] = moves;
    params.data[kElapsedTime] = elapsedtime;
    params.data[kMoveShown] = moveShown;
    params.actions[kResume] = resumeFunction;
    params.actions[kRefresh] = refreshFunction;
    params.actions[kQuit] = quitFunction;
    return params;
}

// Starts from a default Params and overwrites only what passes its type check, so a malformed
// opening still gives a usable screen: moves given as the string "12" read as 0.
GameStats::Params GameStats::Params::from(const engine::SceneParams& params) {
    const auto& data = params.data;
    Params read;
    // contains() has to come first: looking up a missing key on a const nlohmann json object is
    // undefined behaviour. The number test then keeps get<int>() from throwing on a string; a
    // fractional number is cut to its whole part.
    if (data.contains(kMoves) && data[kMoves].is_number()) {
        read.moves = data[kMoves].get<int>();
    }
    if (data.contains(kElapsedTime) && data[kElapsedTime].is_number()) {
        read.elapsedtime = data[kElapsedTime].get<double>();
    }
    // Only a real boolean true counts. A 1 or the string "true" reads as false, and no note is
    // shown.
    read.moveShown =
        data.contains(kMoveShown) && data[kMoveShown].is_boolean() && data[kMoveShown].get<bool>();
    read.resumeFunction = params.action(kResume);
    read.refreshFunction = params.action(kRefresh);
    read.quitFunction = params.action(kQuit);
    return read;
}

namespace {

using engine::easing::outBack;
using engine::easing::outElastic;
using engine::easing::outQuad;

constexpr double kIconSize = 37;
constexpr double kCheckSize = 18;
constexpr double kLineSize = 15;
constexpr double kToggleMs = 500;
constexpr double kAchievementIconSize = 49;

// A missing key gives an empty string, so a line loses its word but keeps its number.
std::string lookUp(const TextDictionary& texts, const std::string& key) {
    return texts.getString(key).value_or("");
}

}  // namespace

GameStats::GameStats(Game& game, WinScreenSettings settings)
    : game_(game),
      settings_(std::move(settings)),
      transitions_(game.engine.transitions()),
      timers_(TimerManager::create(game.engine.timers())),
      back_(game.backNavigation) {}

// Zero takes the singular as well: 0 gives "0 MOVE", 1 gives "1 MOVE" and 2 gives "2 MOVES" with
// the English words.
std::string GameStats::movesText(const TextDictionary& texts, int moves) {
    return std::to_string(moves) + " " + lookUp(texts, moves <= 1 ? "MOVE" : "MOVES");
}

// The minutes part appears only when it isn't zero, and the seconds part is added in either case.
// With 2 minutes and 5 seconds the text is "2 MN 5 SECONDS"; with 0 minutes and 5 seconds it is "5
// SECONDS".
std::string GameStats::timeText(const TextDictionary& texts, double elapsedMs) {
    const auto values = KLTDateUtils::getValuesFromMilliseconds(elapsedMs);
    std::string text;
    if (values.minutes != 0) {
        text = std::to_string(values.minutes) + " " + lookUp(texts, "MN") + " ";
    }
    // Under two seconds the line says one second, 0 s included.
    if (values.seconds > 1) {
        text += std::to_string(values.seconds) + " " + lookUp(texts, "SECONDS");
    } else {
        text += "1 " + lookUp(texts, "SECOND");
    }
    return text;
}

// Works on UTF-8 bytes, since a byte-wise toupper would not handle two-byte letters. An e acute is
// C3 A9 and becomes C3 89, because A9 - 20 = 89 in hex. The output has as many bytes as the input,
// which is why the reserve is exact.
std::string GameStats::toUpper(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
            continue;
        }
        // A two-byte letter needs its second byte, so a lead byte at the very end of the text
        // skips both tests and is copied as it stands.
        if (i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // U+00E0..U+00FE but the division sign: the accented letters, 0x20 below their capitals.
            if (c == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                out += static_cast<char>(c);
                out += static_cast<char>(next - 0x20);
                // Steps over the second byte, already written here; without it the loop would copy
                // that byte again and break the encoding.
                ++i;
                continue;
            }
            // U+0153, the French oe ligature.
            if (c == 0xC5 && next == 0x93) {
                out += static_cast<char>(c);
                out += static_cast<char>(0x92);
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Everything happens in the Will phase, so the screen is complete before it appears, and the later
// phase must not build it a second time.
void GameStats::show(engine::ScenePhase phase, const engine::SceneEvent& event) {
    if (phase != engine::ScenePhase::Will) {
        return;
    }
    build(event);
    back_.install([this] { onBack(); });
    game_.engine.gameService().placePopups(popupCentreY(game_.engine.contentHeight()));
}

// Midpoint between the banner's lower edge and the controls' upper edge. For a height of 480 the
// banner ends at 360 + 24.5 = 384.5, the controls begin at 446.4 - 18.5 = 427.9, and the popups
// are centred at 406.2. The factors 0.75 and 0.93 must follow the banner and control positions
// used below.
double GameStats::popupCentreY(double h) {
    // The band between the banner and the controls holds no text.
    const double bannerBottom = 0.75 * h + kAchievementIconSize / 2;
    const double controlsTop = 0.93 * h - kIconSize / 2;
    return (bannerBottom + controlsTop) / 2;
}

void GameStats::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Did) {
        cleanUp();
    }
}

void GameStats::destroy() {
    cleanUp();
}

// Can run twice for one opening, from hide() and then destroy(), and after a control has already
// released the back key, so each step must bear being repeated. Cancelling the timers matters
// most: the achievement timer holds a raw pointer to its icon.
void GameStats::cleanUp() {
    game_.engine.gameService().placePopups(std::nullopt);
    transitions_.cancelAll();
    timers_.cancelAll();
    back_.release();
}

// The level index counts from 1, so in a pack of 20 levels the last one is index 20, equal to the
// size. Without a pack or an index the answer is false, and onNext() then resumes play instead of
// opening the pack list.
bool GameStats::isLastLevelOfPack() const {
    const auto& nav = game_.navigator;
    return nav.currentPack && nav.currentLevelIndex &&
           *nav.currentLevelIndex == static_cast<int>(nav.currentPack->levels.size());
}

void GameStats::build(const engine::SceneEvent& event) {
    // A reopened scene starts from nothing: it keeps no state across openings.
    view().removeAll();
    // Everything the toggle fades sits in one group under the controls: fading the group leaves
    // the entrance animations of its elements alone, so a toggle tapped mid-entrance holds.
    content_ = game_.engine.newGroup(&view());
    // The old elements have just left the view, so the list and the two line pointers are emptied
    // with them. A win without a streak or a shown move then reports null, not the line of an
    // earlier win.
    toggled_.clear();
    streakLine_.reset();
    moveShownLine_.reset();
    toggleOn_ = false;
    params_ = Params::from(event.params);

    auto& engine = game_.engine;
    engine.analytics().logEvent("Veltis game win");
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_GAME_WIN);

    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    // Added to content_ before anything else, so the other elements are drawn over it.
    auto background = engine.newRect(content_.get(), w / 2, h / 2, w, h);
    background->fill = {1, 1, 1};

    buildTitles();
    buildStars();
    buildLines(params_.moves, params_.elapsedtime);
    buildNotes(params_.moveShown);
    buildControls();
    buildCup();
    const auto& achievements = settings_.achievements;
    // An empty std::function throws when called, so its presence is tested before the call. An
    // empty hook and a false answer both lead to the Quillet banner.
    if (achievements.shouldDispatchLocalAchievement && achievements.shouldDispatchLocalAchievement()) {
        buildAchievementBanner();
    } else {
        buildQuilletBanner();
    }
    buildToggle();
    // The white cover fades with the rest.
    toggled_.push_back(background);
}

// Both titles start transparent at the top edge and drop to 0.1 and 0.17 of the height. The streak
// case is tested before the pack case, so a streak level never gets the pack wording.
void GameStats::buildTitles() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();

    auto title = game_.texts.newText("gamestate.welldone", w / 2, 0, FontUtils::gameFont, 30);
    title->fill = toColor(game_.colors.RGBByName("orangeLighter"));
    title->alpha = 0;
    content_->insert(title);
    transitions_.to(title, Tween(700, 100, outBack).y(0.1 * h).alpha(1));

    engine::TextPtr subtitle;
    if (keepsStreak()) {
        // The daily level is no pack's: its own words, and the streak this win keeps.
        const int streak = game_.daily.records().currentStreak(game_.daily.today());
        subtitle = engine.newText(nullptr, textOptions(game_.texts.getText("daily.solved") + "  \u00b7  " +
                                                           streakText(game_.texts, streak),
                                                       w / 2, 0, FontUtils::gameFont, kLineSize));
        streakLine_ = subtitle;
    } else {
        subtitle = game_.texts.newText(
            isLastLevelOfPack() ? "gamestate.levelcompleted2" : "gamestate.levelcompleted1", w / 2, 0,
            FontUtils::gameFont, kLineSize);
    }
    subtitle->fill = {0, 0, 0};
    subtitle->alpha = 0;
    content_->insert(subtitle);
    transitions_.to(subtitle, Tween(700, 100, outBack).y(0.17 * h).alpha(1));

    toggled_.push_back(title);
    toggled_.push_back(subtitle);
}

// The three stars start at one point, where the cup also comes to rest, and fan out left to right
// 100 ms apart. The middle one ends slightly higher, at 0.25 of the height against 0.27.
void GameStats::buildStars() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    struct StarMove {
        double rotation;
        double delay;
        int side;  // -1 left, 0 middle, 1 right
    };
    constexpr StarMove kStars[] = {{-30, 200, -1}, {0, 300, 0}, {30, 400, 1}};
    for (const auto& star : kStars) {
        auto image = engine.newImage(content_.get(), STAR_FILE, kIconSize, kIconSize);
        image->rotation = star.rotation;
        image->x = w / 2;
        image->y = 0.45 * h;
        image->alpha = 0;
        // The turned star's bounding box sets the spread.
        const double offset = 0.7 * image->contentWidth();
        Tween p(300, star.delay, outQuad);
        p.x(w / 2 + star.side * offset).y(star.side == 0 ? 0.25 * h : 0.27 * h).alpha(1);
        if (star.side == 1) {
            // The right star is the last to land, at 400 + 300 = 700 ms, and its end makes the
            // back key count again. The callback belongs to that star, so a change in the stars'
            // timing also moves the moment back works.
            p.then([this] { game_.backNavigation.ignoreBackPress(false); });
        }
        transitions_.to(image, p);
        toggled_.push_back(image);
    }
}

void GameStats::buildLines(int moves, double elapsedMs) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    const auto& texts = game_.texts.dictionary;

    // Builds one line as a group of its own, label and check mark together, so that both rise and
    // fade as one. It returns the parts as well, since the x positions depend on both labels'
    // widths.
    auto makeLine = [&](const std::string& text, bool isGood) {
        auto group = engine.newGroup(content_.get());
        auto label = engine.newText(group.get(), textOptions(text, 0, 0, FontUtils::gameFont, kLineSize));
        label->fill = {0, 0, 0};
        auto check = engine.newImage(group.get(), isGood ? CHECK_DONE_FILE : CHECK_MISSED_FILE, kCheckSize,
                                     kCheckSize);
        return std::make_pair(group, std::make_pair(label, check));
    };

    auto [movesGroup, movesParts] =
        makeLine(movesText(texts, moves), game_.completion.shouldDisplayStarGoodForMove(moves));
    auto [timeGroup, timeParts] =
        makeLine(timeText(texts, elapsedMs), game_.completion.shouldDisplayStarGoodForTime(moves, elapsedMs));

    const bool hasMinutes = KLTDateUtils::getValuesFromMilliseconds(elapsedMs).minutes != 0;
    const double timeCentre = 0.67 * w;
    // A time with minutes is a longer label, so the moves line shifts by that label's width
    // instead of using its fixed place. For a width of 320 the time is centred at 214.4; a time
    // label 120 wide puts the moves at 94.4 instead of 102.4.
    const double movesCentre = hasMinutes ? timeCentre - timeParts.first->width : 0.32 * w;

    auto place = [](const engine::TextPtr& label, const engine::ImagePtr& check, double centreX) {
        label->x = centreX;
        // The label is centred on centreX and the check follows its right end. A label 60 wide at
        // 100 ends at 130; the 18 wide check is centred at 142.6, so its left edge stands 3.6
        // after the text.
        check->x = centreX + label->width / 2 + 0.7 * check->width;
    };
    place(movesParts.first, movesParts.second, movesCentre);
    place(timeParts.first, timeParts.second, timeCentre);

    // The groups' children stand on y = 0: the groups carry the rise.
    for (const auto& group : {movesGroup, timeGroup}) {
        group->y = 0.75 * h;
        group->alpha = 0;
        transitions_.to(group, Tween(700, 100, outBack).y(0.6 * h).alpha(1));
        toggled_.push_back(group);
    }
}

// One day has its own text. Other counts, zero included, replace the first "%d" of the plural
// text; a translation without that mark is shown unchanged, without the number.
std::string GameStats::streakText(const TextHelper& texts, int days) {
    if (days == 1) {
        return texts.getText("daily.streakday");
    }
    std::string text = texts.getText("daily.streakdays");
    if (const auto at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(days));
    }
    return text;
}

void GameStats::buildNotes(bool moveShown) {
    if (!moveShown) {
        return;
    }
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    // Under the moves and time, above the banner: why this win has no full star.
    auto group = engine.newGroup(content_.get());
    auto text = engine.newText(
        group.get(), textOptions(game_.texts.getText("gamestate.moveshown"), 0, 0, FontUtils::gameFont, 12));
    text->fill = {0x55 / 255.0, 0x55 / 255.0, 0x55 / 255.0};
    // The level list's outlined star: what this win is rated.
    auto mark = engine.newImage(group.get(), MEDAL_SOLVED_FILE, 14, 14);
    // Centres the mark and its text as one block around the group's origin. With a text 82 wide
    // the total is 14 + 4 + 82 = 100: the mark is centred at -43, the text at 9, and the block
    // runs from -50 to 50.
    const double total = mark->width + 4 + text->width;
    mark->x = -total / 2 + mark->width / 2;
    text->x = mark->x + mark->width / 2 + 4 + text->width / 2;
    group->x = w / 2;
    group->y = 0.655 * h;
    moveShownLine_ = text;
    group->alpha = 0;
    transitions_.to(group, Tween(700, 300).alpha(1));
    toggled_.push_back(group);
}

bool GameStats::keepsStreak() const {
    return LevelSession::of(game_.navigator).keepsStreak();
}

void GameStats::buildControls() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double y = 0.93 * engine.contentHeight();
    struct Control {
        const char* file;
        double x;
        void (GameStats::*action)();
    };
    const Control controls[] = {{MENU_FILE, 0.08 * w, &GameStats::onMenu},
                                {REPLAY_FILE, 0.5 * w, &GameStats::onReplay},
                                {NEXT_FILE, 0.93 * w, &GameStats::onNext}};
    // These images go on the view, not in content_, so they stay visible and usable when the
    // toggle has faded everything else.
    for (const auto& control : controls) {
        auto image = engine.newImage(&view(), control.file, kIconSize, kIconSize);
        image->x = control.x;
        image->y = y;
        // The action is copied into the listener because the controls array is gone once this
        // method returns. The action can remove the scene, so nothing after the call may touch a
        // member.
        image->addTapListener([this, action = control.action](const engine::TapEvent&) {
            (this->*action)();
            return true;
        });
        // Next is the way on after a win.
        engine::FocusOptions focus;
        focus.isPreferred = control.action == &GameStats::onNext;
        engine.focus().add(image, std::move(focus));
    }
}

void GameStats::buildCup() {
    auto& engine = game_.engine;
    const double h = engine.contentHeight();
    auto cup = engine.newImage(content_.get(), CUP_FILE, 133, 124);
    cup->x = engine.contentWidth() / 2;
    cup->y = 0.6 * h;
    cup->alpha = 0;
    transitions_.to(cup, Tween(400, 100, outBack).y(0.45 * h).alpha(1));
    toggled_.push_back(cup);
}

// Draws the icon and two text lines, then clears the pending achievement. The reset has to stay
// last, after the position and the title have been read.
void GameStats::buildAchievementBanner() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    const auto& achievements = settings_.achievements;

    // 0 when nothing says which one: no position of the table.
    const int position =
        achievements.unlockAchievementIndex ? achievements.unlockAchievementIndex().value_or(0) : 0;
    // A list too short for the position (or an entry without a title) gets a title of our own
    // rather than no banner.
    std::string title = game_.texts.getText(GENERIC_ACHIEVEMENT_KEY);
    // A missing titleAt hook is treated like a missing title, and the generic text stays. Only a
    // title that was found is put in upper case.
    if (const auto found = achievements.titleAt ? achievements.titleAt(position) : std::nullopt) {
        title = toUpper(*found);
    }

    auto icon =
        engine.newImage(content_.get(), ACHIEVEMENT_ICON_FILE, kAchievementIconSize, kAchievementIconSize);
    icon->x = 0.1 * w;
    icon->y = 0.75 * h;
    icon->isVisible = false;
    icon->xScale = icon->yScale = 0.5;
    engine::Image* rawIcon = icon.get();
    // Sound and icon come together at 400 ms, with the icon at half size; the scale animation
    // starts 100 ms later and springs it to full size. The timer can use the raw pointer because
    // content_ keeps the icon alive and cleanUp() cancels the timer.
    timers_.performWithDelay(400, [this, rawIcon] {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_UNLOCK_ACHIEVEMENT);
        rawIcon->isVisible = true;
    });
    transitions_.to(icon, Tween(2000, 500, outElastic).scale(1));

    auto heading =
        game_.texts.newText("GAME CENTER ACHIEVEMENT", w / 2, icon->y - 1, FontUtils::gameFontBold, 12);
    // Left-aligned with its bottom edge just above the icon's centre line, while the name hangs by
    // its top edge just below it. The two lines therefore keep a gap of 2 whatever their text
    // heights.
    heading->anchorX = 0;
    heading->anchorY = 1;
    auto name = engine.newText(nullptr, textOptions(title, w / 2, icon->y + 1, FontUtils::gameFont, 12));
    name->anchorX = 0;
    name->anchorY = 0;
    for (const auto& line : {heading, name}) {
        line->fill = {0, 0, 0};
        line->alpha = 0;
        content_->insert(line);
        // Two animations run on the same line, one on x from 500 to 1200 ms and one on alpha from
        // 600 to 1600 ms, so the text is still brightening after it has stopped moving.
        transitions_.to(line, Tween(700, 500, outQuad).x(0.18 * w));
        transitions_.to(line, Tween(1000, 600).alpha(1));
    }
    toggled_.push_back(icon);
    toggled_.push_back(heading);
    toggled_.push_back(name);

    if (achievements.resetAchievementIndex) {
        achievements.resetAchievementIndex();
    }
}

void GameStats::buildQuilletBanner() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    BannerEntry entry{QUILLET_PICTURE, game_.texts.getText("MORE EASY, PLAY VELTIS!"), settings_.quilletLink};
    auto banner = ImageBanner::getImageGroupFromData(engine, listeners_, entry);
    // Starts centred half a screen width left of the left edge and travels one full width to the
    // middle.
    banner->x = -w / 2;
    banner->y = 0.75 * engine.contentHeight();
    content_->insert(banner);
    transitions_.to(banner, Tween(2000, 0, outElastic).x(w / 2));
    toggled_.push_back(banner);
}

void GameStats::buildToggle() {
    auto& engine = game_.engine;
    auto toggle = engine.newImage(&view(), TOGGLE_FILE, 33, 33);
    toggle->x = 0.92 * engine.contentWidth();
    toggle->y = 0.05 * engine.contentHeight();
    toggle->addTapListener([this](const engine::TapEvent&) {
        onToggle();
        return true;
    });
    engine.focus().add(toggle);
}

void GameStats::onToggle() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_STATE_REFRESH);
    // A second tap during a fade cancels the first, otherwise two animations would drive the same
    // alpha towards opposite ends.
    if (toggleFade_) {
        game_.engine.cancel(toggleFade_);
    }
    // The target depends on the state before the flip: with toggleOn_ false the content fades to
    // 0, and then the flag turns true. So a true toggleOn_ means the content is hidden or on its
    // way there.
    toggleFade_ = transitions_.to(content_, Tween(kToggleMs).alpha(toggleOn_ ? 1 : 0));
    toggleOn_ = !toggleOn_;
}

// Each control hands the back key back to the play scene before its action runs, so whatever
// the action installs stays; removing the scene comes last, since it ends this object.
void GameStats::onMenu() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_STATE_QUIT);
    back_.release();
    // Called through a local copy, which stays alive even if the action replaces or destroys
    // params_ while it runs. The other exits do the same.
    const auto quit = params_.quitFunction;
    quit();
    game_.engine.scenes().removeScene(NAME);
}

void GameStats::onReplay() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_STATE_REFRESH);
    back_.release();
    const auto refresh = params_.refreshFunction;
    refresh();
    auto& scenes = game_.engine.scenes();
    scenes.hideOverlay();
    scenes.removeScene(NAME);
}

void GameStats::onNext() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_STATE_NEXT);
    back_.release();
    auto& engine = game_.engine;
    // After a pack's last level there is no next level to resume, so the resume action is not
    // called and the pack list opens instead.
    if (isLastLevelOfPack()) {
        engine.scenes().gotoScene(PackSelection::NAME, sceneOptions(engine::SceneEffect::Fade, 400));
    } else {
        const auto resume = params_.resumeFunction;
        resume();
        engine.scenes().hideOverlay();
    }
    engine.analytics().logEvent("Veltis next from game win");
    engine.scenes().removeScene(NAME);
}

void GameStats::onBack() {
    auto& engine = game_.engine;
    engine.analytics().logEvent("Quillet refresh from game over");
    back_.release();
    const auto refresh = params_.refreshFunction;
    refresh();
    engine.scenes().hideOverlay();
    engine.scenes().removeScene(NAME);
}

}  // namespace veltis::game
