/*
 * Lays out the levels of a pack as pages of cells and starts the level that is tapped. The first
 * phase of show builds everything from the navigator's current pack. A swipe or a paging key then
 * goes to didReceivedSwipe, which slides the page out, and on to didSwipeGroup, which renumbers
 * the pages and slides the next one in. isSwipeAccepted_ is the lock over that chain: it closes
 * when a turn starts and reopens once the incoming page has arrived. Teardown is in leave, which
 * can run twice, from hide and from destroy.
 */
#include "game/scenes/LevelSelection2.h"

#include <algorithm>

#include "game/progress/LevelSession.h"
#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/KLTMathUtils.h"
#include "game/toolkit/SoundDispatcher.h"
#include "game/toolkit/device.h"

namespace veltis::game {

namespace {

constexpr double kPageWidthFactor = 0.8;  // four cell pitches of W / 5
constexpr double kDotScale = 0.7;
constexpr double kDotSpacing = 29.6;
constexpr double kDotSize = 32;
constexpr engine::Color kDotInView{0, 0, 0};
constexpr engine::Color kDotAway{0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0};
constexpr const char* kSwipeLeft = "swipeleft";
constexpr const char* kSwipeRight = "swiperight";

}  // namespace

LevelSelection2::LevelSelection2(Game& game) : game_(game), transitions_(game.engine.transitions()) {}

void LevelSelection2::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    auto& engine = game_.engine;
    if (phase == engine::ScenePhase::Did) {
        // Here, not at the start of the fade: the control that brought us here sets the flag
        // after asking for the change.
        game_.backNavigation.ignoreBackPress(false);
        auto& scenes = engine.scenes();
        const std::string previous = scenes.previousSceneName();
        if (!previous.empty() && previous != NAME && scenes.scene(previous)) {
            scenes.removeScene(previous);
        }
        return;
    }
    isSwipeAccepted_ = true;
    LevelSession::endTutorial(game_.navigator);

    // leave empties the pages and cells but not the dots or the rest of the view, so the old
    // header, dots and footer have to go here, or a second entry would draw over them.
    view().removeAll();
    pages_.clear();
    cells_.clear();
    dots_.clear();

    touch_.didReceivedSwipe = [this](TouchManager& detector, KSwipeType type) {
        didReceivedSwipe(detector, type);
    };

    const auto& pack = game_.navigator.currentPack;
    // Without a pack the list is empty: buildHeader returns early, no dots are made and the grid
    // falls back to placeholder cells.
    const auto noLevels = std::vector<std::shared_ptr<GameLevel>>{};
    const auto& levels = pack ? pack->levels : noLevels;
    buildHeader();
    if (!levels.empty()) {
        // Rounds up to whole pages: 40 levels give 59 / 20 = 2 dots, 41 levels give 60 / 20 = 3.
        buildDots(static_cast<int>((levels.size() + CELLS_PER_PAGE - 1) / CELLS_PER_PAGE));
    }
    initializeFooter();
    displayTileGroupedBySwipableContainer(levels);
    touch_.subscribe(engine.input());
    // leave resets the id, so a set id means the listener is still registered; a second one would
    // make one key press arrive twice.
    if (!keyListener_) {
        keyListener_ =
            engine.input().addScreenKeyListener([this](const engine::KeyEvent& e) { return onKey(e); });
    }
}

bool LevelSelection2::onKey(const engine::KeyEvent& event) {
    // A release gets the same answer as its press: true only if this screen claimed the press of
    // that key.
    if (event.phase == engine::KeyPhase::Up) {
        const bool isUsed = usedKey_ == event.keyName;
        if (isUsed) {
            usedKey_.reset();
        }
        return isUsed;
    }
    const std::string& name = event.keyName;
    const bool isNext = name == engine::keys::RIGHT_SHOULDER || name == "pagedown";
    const bool isPrevious = name == engine::keys::LEFT_SHOULDER || name == "pageup";
    const auto& scenes = game_.engine.scenes();
    // Paging keys count only while this scene is current, no overlay covers it and touches are
    // subscribed. The last test also stops the keys once a level has been chosen or the screen has
    // begun to hide, since both unsubscribe.
    if ((!isNext && !isPrevious) || pages_.empty() || scenes.currentSceneName() != NAME ||
        !scenes.overlayName().empty() || !touch_.isSubscribed()) {
        return false;
    }
    const auto& group = pages_.front().group;
    // didReceivedSwipe refuses a swipe that starts outside the page in view, so the key press
    // poses as one starting at the page's centre.
    touch_.SwipeStartPosition = {group->x + group->contentWidth() / 2, group->y + group->contentHeight() / 2};
    didReceivedSwipe(touch_, isNext ? KSwipeType::swipeLeft : KSwipeType::swipeRight);
    // Reached even when didReceivedSwipe ignored the call because a turn is still running; the key
    // is claimed all the same.
    usedKey_ = name;
    return true;
}

void LevelSelection2::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        // No page turns while the screen goes.
        touch_.unsubscribe();
        isSwipeAccepted_ = false;
        return;
    }
    leave();
}

void LevelSelection2::destroy() {
    leave();
}

// Safe to repeat: the listener id is reset after removal and the page list is empty the second
// time. Transitions are cancelled before the groups go, because their completion callbacks refer
// to a page group by raw pointer and to this scene.
void LevelSelection2::leave() {
    touch_.unsubscribe();
    if (keyListener_) {
        game_.engine.input().removeScreenKeyListener(*keyListener_);
        keyListener_.reset();
    }
    transitions_.cancelAll();
    for (auto& page : pages_) {
        page.group->removeSelf();
    }
    pages_.clear();
    cells_.clear();
}

void LevelSelection2::buildHeader() {
    auto& engine = game_.engine;
    const auto& pack = game_.navigator.currentPack;
    if (!pack) {
        return;
    }
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    auto name = game_.texts.newText(pack->packName, 0.12 * w, 0.05 * h, FontUtils::gameFont, 25);
    name->anchorX = 0;
    name->fill = toColor(GameNavigator::getPackColor(*pack));
    view().insert(name);

    const int rate = GameNavigator::getPackRateCompletion(*pack, game_.scoring);
    auto completion = engine.newText(
        &view(),
        textOptions(std::to_string(rate) + "% " + game_.texts.dictionary.getString("COMPLETED").value_or(""),
                    0.12 * w, name->y + 0.7 * name->height, FontUtils::gameFont, 15));
    completion->anchorX = 0;
    completion->fill = toColor(GameNavigator::getPackColorGradient(*pack));
}

void LevelSelection2::buildDots(int count) {
    auto& engine = game_.engine;
    auto row = engine.newGroup(&view());
    for (int i = 0; i < count; ++i) {
        auto dot = engine.newImage(row.get(), DOT_FILE, kDotSize, kDotSize);
        dot->xScale = dot->yScale = kDotScale;
        dot->x = i * kDotSpacing;
        dot->fill = i == 0 ? kDotInView : kDotAway;
        dots_.push_back(dot);
    }
    // The row's first centre is placed from the row's displayed width.
    row->x = 0.5 * engine.contentWidth() - 0.4 * row->contentWidth();
    row->y = 0.83 * engine.contentHeight();
}

void LevelSelection2::initializeFooter() {
    footer_ = SelectionFooter::build(game_.engine, listeners_, view(), [this] {
        game_.engine.scenes().gotoScene("PackSelection", sceneOptions(engine::SceneEffect::Fade, 400));
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_SETTING);
    });
}

void LevelSelection2::displayTileGroupedBySwipableContainer(
    const std::vector<std::shared_ptr<GameLevel>>& levels) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    pagesTop_ = (device::isIphone5(engine.device()) ? 0.21 : 0.13) * h;

    // With no levels, 150 cells make 8 pages, the last one holding 10. These cells carry no level,
    // so they get no number or medal and a tap on them does nothing.
    const bool isPlaceholder = levels.empty();
    const int total = isPlaceholder ? PLACEHOLDER_CELLS : static_cast<int>(levels.size());
    engine::Group* page = nullptr;
    for (int k = 1; k <= total; ++k) {
        const int slot = (k - 1) % CELLS_PER_PAGE;
        if (slot == 0) {
            const int number = static_cast<int>(pages_.size()) + 1;
            auto group = engine.newGroup(&view());
            // Page 1 starts at 0.112 of the width. Later pages wait beyond the right edge, page 2
            // at 1.8 widths and page 3 at 2.6; didSwipeGroup moves a page to the screen's edge
            // before sliding it in.
            group->x =
                number == 1 ? 0.912 * w - kPageWidthFactor * w : w + kPageWidthFactor * w * (number - 1);
            group->y = pagesTop_;
            pages_.push_back({group, number, number, ""});
            page = group.get();
        }
        addCell(*page, slot, k, isPlaceholder ? nullptr : levels[static_cast<std::size_t>(k - 1)]);
    }
}

void LevelSelection2::addCell(engine::Group& page, int slot, int index,
                              const std::shared_ptr<GameLevel>& level) {
    auto& engine = game_.engine;
    const double pitch = engine.contentWidth() / 5;
    // Slots fill row by row. With a content width of 320 the pitch is 64, so slot 7 is column 3 of
    // row 1, at left 192 and top 64, and a 58-wide cell leaves a gap of 6.
    const double left = (slot % COLUMNS) * pitch;
    const double top = (slot / COLUMNS) * pitch;

    const bool isOpen = game_.unlockedLevels.thisLevelAlreadyUnlocked(index);
    const int completion = level ? game_.scoring.isLevelCompleted(level.get()) : 0;
    // The lock wins over completion: a locked cell shows the lock picture whatever its record
    // says.
    const char* file = !isOpen ? LEVEL_LOCKED_FILE : completion > 0 ? LEVEL_COMPLETED_FILE : LEVEL_OPEN_FILE;

    LevelCell cell;
    cell.level = level;
    cell.index = index;
    cell.picture = engine.newImage(&page, file, CELL_SIZE, CELL_SIZE);
    cell.picture->anchorX = 0;
    cell.picture->anchorY = 0;
    cell.picture->x = left;
    cell.picture->y = top;

    // Completion 0 means no medal, 2 picks the "within" picture and other positive values the
    // "solved" one. The medal is anchored by its top right corner, so it sticks out 6 units past
    // the cell's right edge and 6 above its top.
    if (level && completion > 0) {
        cell.medal = engine.newImage(&page, completion == 2 ? MEDAL_WITHIN_FILE : MEDAL_SOLVED_FILE,
                                     MEDAL_SIZE, MEDAL_SIZE);
        cell.medal->anchorX = 1;
        cell.medal->anchorY = 0;
        cell.medal->x = left + CELL_SIZE + 6;
        cell.medal->y = top - 6;
    }
    if (level) {
        cell.number = engine.newText(&page, textOptions(std::to_string(index), left + CELL_SIZE / 2,
                                                        top + CELL_SIZE / 2, FontUtils::gameFont, 20));
        cell.number->fill = {0, 0, 0};
    }

    // The listener keeps an index, not a pointer or reference into cells_, because later
    // push_backs may move the elements. The bounds check covers a tap that arrives after the list
    // was emptied.
    const std::size_t position = cells_.size();
    cells_.push_back(cell);
    cell.picture->addTapListener([this, position](const engine::TapEvent&) {
        if (position < cells_.size()) {
            // A copy: choosing a level leaves the screen, which empties the list.
            const LevelCell chosen = cells_[position];
            didSelectLevel(chosen);
        }
        return true;
    });
    engine.focus().add(cell.picture);
}

void LevelSelection2::didSelectLevel(const LevelCell& cell) {
    if (!cell.level) {
        return;
    }
    if (!game_.unlockedLevels.thisLevelAlreadyUnlocked(cell.index)) {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_WRONG_CLICK);
        return;
    }
    auto& engine = game_.engine;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_LEVEL);
    game_.backNavigation.ignoreBackPress(true);
    isSwipeAccepted_ = false;
    engine.analytics().logEvent("Selected level index " + std::to_string(cell.index));
    touch_.unsubscribe();

    auto& navigator = game_.navigator;
    // The navigator must be filled before the scene change is requested, as the play scene takes
    // its level from there.
    navigator.currentLevel = cell.level;
    navigator.currentLevelIndex = cell.index;
    navigator.playMode = "play";

    // The play scene reads the navigator, not these.
    engine::SceneParams params;
    params.data = {
        {"id", cell.level->levelID.value_or(nullptr)}, {"level", cell.level->serialize()}, {"mode", "play"}};
    engine.scenes().gotoScene("proto", sceneOptions(engine::SceneEffect::None, 0, params));
}

void LevelSelection2::didReceivedSwipe(TouchManager& detector, KSwipeType type) {
    if (!isSwipeAccepted_) {
        return;
    }
    if (type == KSwipeType::swipeUp || type == KSwipeType::swipeDown) {
        isSwipeAccepted_ = true;
        return;
    }
    if (pages_.empty()) {
        return;
    }
    Page& page = pages_.front();
    const auto& group = page.group;
    const auto start = detector.SwipeStartPosition;
    // A turn starts only from a touch that began on the page in view; a swipe begun on the header,
    // the dots or the footer leaves the page where it is.
    if (page.positionIndex != 1 ||
        !KLTMathUtils::isRectangleContainsPoint(start.x, start.y, group->x, group->y, group->contentWidth(),
                                                group->contentHeight())) {
        isSwipeAccepted_ = true;
        return;
    }
    // Closed for the whole turn, 300 ms out and 500 ms in. A second swipe in between would start
    // another slide on a page that is already moving.
    isSwipeAccepted_ = false;
    const bool isLeft = type == KSwipeType::swipeLeft;
    page.lastSwipe = isLeft ? kSwipeLeft : kSwipeRight;
    const double w = game_.engine.contentWidth();
    engine::Group* raw = group.get();
    // The raw pointer serves to find the page again in didSwipeGroup, which looks it up by address
    // because pages_ is re-sorted on each turn.
    transitions_.to(group, Tween(300, 0, engine::easing::inExpo).x(isLeft ? -w : w).then([this, raw] {
        didSwipeGroup(*raw);
    }));
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_LEVELSELECTION_SWIPE);
}

void LevelSelection2::didSwipeGroup(engine::Group& leaving) {
    const auto it =
        std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.group.get() == &leaving; });
    if (it == pages_.end()) {
        return;
    }
    // Read before the sort below, which moves the pages around and would leave the iterator on a
    // different one.
    const bool isLeft = it->lastSwipe == kSwipeLeft;
    const int count = static_cast<int>(pages_.size());
    for (auto& page : pages_) {
        // Rotates the positions with wrap-around. With three pages at 1, 2, 3, a left swipe gives
        // 0, 1, 2 and the 0 becomes 3, so page 2 comes into view; a right swipe gives 2, 3, 4 and
        // the 4 becomes 1, so page 3 does. A single page wraps onto itself and slides back in.
        page.positionIndex += isLeft ? -1 : 1;
        if (page.positionIndex < 1) {
            page.positionIndex = count;
        } else if (page.positionIndex > count) {
            page.positionIndex = 1;
        }
    }
    std::stable_sort(pages_.begin(), pages_.end(),
                     [](const Page& a, const Page& b) { return a.positionIndex < b.positionIndex; });

    const double w = game_.engine.contentWidth();
    auto& coming = pages_.front();
    // The new page enters from the side opposite to the one the old page left by, then stops
    // centred according to its own width, so a page with fewer columns is centred too.
    coming.group->x = isLeft ? w : -w;
    transitions_.to(coming.group, Tween(500).x(0.5 * w - coming.group->contentWidth() / 2).then([this] {
        isSwipeAccepted_ = true;
    }));
    // Dots follow the page's fixed number, not its position, which is 1 for whichever page is in
    // view.
    tintDots(coming.pageNumber);
}

void LevelSelection2::tintDots(int pageNumber) {
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        dots_[i]->fill = static_cast<int>(i) + 1 == pageNumber ? kDotInView : kDotAway;
    }
}

}  // namespace veltis::game
