/*
 * Lists the daily level and the packs as tappable rows and opens what the player taps. create
 * builds the rows once; after that only the daily row's contents change, redrawn by
 * refreshDailyRow on the daily maker's progress reports, at the turn of the day and on each return
 * to the screen. A tap goes through a guard that stays closed afterwards, so a path that keeps the
 * player here has to unlock its row. A daily tap made too early is kept in isOpenPending_ and
 * replayed by the progress callback.
 */
#include "game/scenes/PackSelection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/DailyLevel.h"
#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

// 225 out of 255, about 0.88: the engine's colours run from 0 to 1.
constexpr double kSeparatorGrey = 0xE1 / 255.0;
constexpr const char* kDailyCompanion = "#b57be6";

}  // namespace

PackSelection::PackSelection(Game& game) : game_(game) {}

// The weak pointer is tested before anything touches the scene: a report that arrives after the
// scene is gone finds it expired and stops there.
std::function<void()> PackSelection::progressCallback() {
    return [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock()) {
            return;
        }
        refreshDailyRow();
        // Leaving Working ends the wait, by failure too: didSelectDaily then opens the level or
        // plays the wrong-click sound. The flag is cleared first because that call can set it
        // again, when the day has turned and another level has to be made.
        if (isOpenPending_ && game_.daily.state() != DailyChallenge::State::Working) {
            isOpenPending_ = false;
            didSelectDaily();
        }
    };
}

// The daily maker belongs to the game and can outlast this scene, so the callback is taken off it
// and the timer is cancelled.
void PackSelection::destroy() {
    game_.daily.onProgress = nullptr;
    if (midnight_) {
        game_.engine.cancel(*midnight_);
        midnight_.reset();
    }
}

// A waiting tap is forgotten, so a level that gets ready later does not pull the player out of the
// next screen. The timer stops as well; show sets it again on the way back.
void PackSelection::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        isOpenPending_ = false;
        if (midnight_) {
            game_.engine.cancel(*midnight_);
            midnight_.reset();
        }
    }
}

// create and show both call this, so a timer still waiting is cancelled first; otherwise two would
// run side by side and only the later one could be cancelled. With 3600 seconds left the delay is
// 3600050 ms.
void PackSelection::scheduleMidnight() {
    if (midnight_) {
        game_.engine.cancel(*midnight_);
    }
    // A little past the turn, so the day number has changed when it fires; a clock put back or
    // forth meanwhile only moves the next firing.
    const double ms = 1000.0 * static_cast<double>(game_.daily.secondsToNextDay()) + 50;
    midnight_ = game_.engine.performWithDelay(ms, [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock()) {
            return;
        }
        // This timer has just fired, so its handle is dropped before scheduleMidnight could try to
        // cancel it.
        midnight_.reset();
        // With the clock put back, the level may still be today's; then nothing is prepared and
        // the timer is simply set again.
        if (game_.daily.levelDay() != game_.daily.today()) {
            game_.daily.prepare();
        }
        refreshDailyRow();
        scheduleMidnight();
    });
}

void PackSelection::create(const engine::SceneEvent&) {
    auto& engine = game_.engine;
    const double h = engine.contentHeight();
    const auto& packs = game_.navigator.getPackList();
    // Sized up front, because the loop runs from the back and stores each row under its pack's
    // index.
    rows_.assign(packs.size(), {});
    // Last to first, so each row lies over the rows after it; the daily row comes first.
    double rowHeight = 0;
    // The test reads i before lowering it: three packs give 2, 1, 0, and an empty list gives no
    // pass at all.
    for (std::size_t i = packs.size(); i-- > 0;) {
        PackRow row = buildRow(packs[i]);
        view().insert(row.group);
        rowHeight = row.group->contentHeight();
        row.group->x = 0;
        // The added 1 leaves the first place to the daily row: with a height of 480 and rows of
        // 50, that row sits at 24, the first pack at 74 and the third at 174.
        row.group->y = 0.05 * h + static_cast<double>(i + 1) * rowHeight;
        rows_[i] = std::move(row);
    }
    daily_ = buildDailyRow();
    view().insert(daily_.group);
    daily_.group->x = 0;
    daily_.group->y = 0.05 * h;
    // The row must exist by now, and the callback must be in place before prepare, so that
    // progress reported during that call reaches the row. The refresh after it fills the row even
    // if no report comes.
    game_.daily.onProgress = progressCallback();
    game_.daily.prepare();
    refreshDailyRow();
    scheduleMidnight();
    footer_ = SelectionFooter::build(engine, listeners_, view(), [this] {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
        game_.engine.scenes().gotoScene("GameHome");
    });
}

void PackSelection::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        // A row's guard stays closed after its tap; a screen shown again without being rebuilt
        // takes taps again.
        for (const auto& row : rows_) {
            listeners_.unlockManually(*row.background);
        }
        if (daily_.background) {
            listeners_.unlockManually(*daily_.background);
            // Back from the daily level, or on a new day: the row shows what stands now.
            game_.daily.onProgress = progressCallback();
            game_.daily.prepare();
            refreshDailyRow();
            scheduleMidnight();
        }
        return;
    }
    auto& scenes = game_.engine.scenes();
    const std::string previous = scenes.previousSceneName();
    // Drops the screen the player came from, so that it is built anew next time. The checks pass
    // over an empty name, this scene itself and a scene already removed.
    if (!previous.empty() && previous != NAME && scenes.scene(previous)) {
        scenes.removeScene(previous);
    }
    game_.engine.analytics().logEvent("Veltis pack selection");
    // The back key acts again once the screen is fully in; didSelectPack and openDaily switch it
    // off on leaving.
    game_.backNavigation.ignoreBackPress(false);
}

// Whether the pack is open is read once and copied into the tap action, so a pack that opens later
// needs its row rebuilt. finishRow has to come last, since it measures what the group already
// holds.
PackSelection::PackRow PackSelection::buildRow(const std::shared_ptr<GamePack>& pack) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const Rgb color = GameNavigator::getPackColor(*pack);
    const Rgb companion = GameNavigator::getPackColorGradient(*pack);
    const auto& texts = game_.texts;

    PackRow row;
    row.pack = pack;
    row.group = engine.newGroup();
    auto& group = *row.group;

    auto name = texts.newText(pack->packName, 0.05 * w, 0, FontUtils::gameFont, 23);
    name->anchorX = 0;
    name->fill = toColor(color);
    group.insert(name);
    // Vertical places in the row are multiples of this height. It is read before a long name is
    // shrunk, so the spacing does not depend on the name's length.
    const double n = name->height;

    row.isOpen = game_.unlockedLevels.isPackOpen(*pack);
    const int rate = GameNavigator::getPackRateCompletion(*pack, game_.scoring);
    const std::string status =
        row.isOpen ? std::to_string(rate) + "% " + texts.dictionary.getString("COMPLETED").value_or("")
                   : texts.getText("pack.locked");
    row.status = engine.newText(&group, textOptions(status, 0.05 * w, 0.7 * n, FontUtils::gameFont, 15));
    row.status->anchorX = 0;
    row.status->fill = toColor(companion);

    auto count = engine.newText(
        &group, textOptions(std::to_string(pack->levels.size()), 0.84 * w, 0, FontUtils::gameFont, 35));
    count->anchorX = 1;
    count->y = -0.1 * count->height;
    count->fill = toColor(color);

    // A long name in the player's language gives way to the count rather than run under it.
    if (const double room = count->x - count->width - 6 - name->x; name->width > room && room > 0) {
        // Both scales change together to keep the letters' shape. On a width of 320 with a count
        // 40 wide, room is 268.8 - 40 - 6 - 16 = 206.8, so a name 250 wide is drawn at about 0.83.
        name->xScale = name->yScale = room / name->width;
    }

    // The count is anchored at its right edge, so half its width to the left is its middle, and
    // the label is centred under it.
    auto label = engine.newText(
        &group, textOptions(texts.dictionary.getString("LEVELS").value_or(""), count->x - count->width / 2,
                            row.status->y, FontUtils::gameFont, 15));
    label->fill = toColor(companion);

    row.background =
        finishRow(group, n, row.isOpen ? ARROW_FILE : LOCKED_FILE, [this, pack, isOpen = row.isOpen] {
            if (isOpen) {
                didSelectPack(pack);
                return;
            }
            game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_WRONG_CLICK);
            // The row stays on the screen, so it takes the next tap too.
            for (const auto& shown : rows_) {
                // Found by its pack, because the background does not exist yet when this action is
                // made: finishRow creates it afterwards.
                if (shown.pack == pack) {
                    listeners_.unlockManually(*shown.background);
                }
            }
        });
    return row;
}

// The navigator gets the pack before the scene change, so the next scene can already find it
// there. The colour index is drawn once and given to both the navigator and the scene's
// parameters, which keeps the two equal.
void PackSelection::didSelectPack(const std::shared_ptr<GamePack>& pack) {
    auto& engine = game_.engine;
    const int indexColor = engine.random().range(4, 10);
    game_.navigator.currentPack = pack;
    game_.navigator.currentPackColor = indexColor;

    engine::SceneParams params;
    params.data = {{"packSelected", pack->packName}, {"indexColor", indexColor}, {"title", pack->packName}};
    engine.scenes().gotoScene("LevelSelection2", sceneOptions(engine::SceneEffect::Fade, 400, params));
    engine.analytics().logEvent(pack->packName);
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_SETTING);
    game_.backNavigation.ignoreBackPress(true);
}

// The picture at the right, the separator and the tap area every row ends with.
engine::RectPtr PackSelection::finishRow(engine::Group& group, double n, const char* picture,
                                         std::function<void()> onTap) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    auto image = engine.newImage(&group, picture, 33, 33);
    image->anchorX = 1;
    image->x = 0.98 * w;
    image->y = 8.25;

    auto separator = engine.newRect(&group, 0, 1.4 * n, w, 1);
    separator->anchorX = 0;
    separator->anchorY = 0;
    separator->fill = {kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};

    // Under everything, so the whole row, not only its texts, takes the tap.
    const auto content = group.localBounds();
    // Measured after the picture and separator are in and before the background itself is, so the
    // tap area follows the row's real extent.
    auto background = engine.newRect(nullptr, 0, 0.26 * n, content.width(), 0.98 * content.height());
    background->anchorX = 0;
    background->fill = {1, 1, 1};
    // Made without a parent and put in at index 0: added in the usual way it would cover the
    // texts.
    group.insert(0, background);

    // One tap per visit: the guard stays closed while the scene change runs.
    listeners_.applySecuredListener(background, "tap", false, std::move(onTap));
    engine.focus().add(background);
    return background;
}

// Uses the pack rows' offsets so that the columns line up. Texts and marks start empty or hidden;
// refreshDailyRow fills them in.
PackSelection::DailyRow PackSelection::buildDailyRow() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const Rgb color = ColorUtils::hex2rgb(DailyChallenge::COLOR);
    const Rgb companion = ColorUtils::hex2rgb(kDailyCompanion);
    const auto& texts = game_.texts;

    DailyRow row;
    row.group = engine.newGroup();
    auto& group = *row.group;

    row.name = texts.newText("daily.title", 0.05 * w, 0, FontUtils::gameFont, 23);
    row.name->anchorX = 0;
    row.name->fill = toColor(color);
    group.insert(row.name);
    const double n = row.name->height;

    row.status = engine.newText(&group, textOptions("", 0.05 * w, 0.7 * n, FontUtils::gameFont, 15));
    row.status->anchorX = 0;
    row.status->fill = toColor(companion);

    // The mark stands where the pack rows show their level count, right-aligned on 0.84 W; the
    // name, measured in the player's language, gives way to it rather than run under it.
    const double markRight = 0.84 * w;
    // Room for two marks and a gap of 4: on a width of 320 the right edge is 268.8 and the left
    // one 268.8 - 34 - 4 = 230.8.
    const double markLeft = markRight - 2 * MARK_SIZE - 4;
    for (const char* file : {SOLVED_FILE, WITHIN_FILE, SHOWN_FILE}) {
        auto mark = engine.newImage(&group, file, MARK_SIZE, MARK_SIZE);
        mark->anchorX = 1;
        // This compares pointers, not text, which works because the list holds these very
        // constants. Both stars share the left place, as at most one of them is visible.
        mark->x = file == SHOWN_FILE ? markRight : markRight - MARK_SIZE - 4;
        mark->y = 0.05 * n;
        mark->isVisible = false;
        (file == WITHIN_FILE ? row.withinMark : file == SOLVED_FILE ? row.solvedMark : row.shownMark) = mark;
    }
    const double room = markLeft - 6 - row.name->x;
    if (row.name->width > room && row.name->width > 0) {
        const double scale = room / row.name->width;
        row.name->xScale = row.name->yScale = scale;
    }

    row.progressTrack = engine.newRect(&group, 0.05 * w, 1.15 * n, 0.5 * w, 3);
    row.progressTrack->anchorX = 0;
    row.progressTrack->fill = {kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};
    // Same place and size as the track and added after it, so it lies on top; anchored at the
    // left, it grows to the right when refreshDailyRow sets its width.
    row.progressBar = engine.newRect(&group, 0.05 * w, 1.15 * n, 0.5 * w, 3);
    row.progressBar->anchorX = 0;
    row.progressBar->fill = toColor(color);

    row.background = finishRow(group, n, DAILY_FILE, [this] { didSelectDaily(); });
    return row;
}

void PackSelection::refreshDailyRow() {
    if (!daily_.group) {
        return;
    }
    auto& daily = game_.daily;
    const auto& texts = game_.texts;
    const bool working = daily.state() == DailyChallenge::State::Working;
    daily_.progressTrack->isVisible = working;
    daily_.progressBar->isVisible = working;
    // At least 2% is drawn, so the bar can be seen from the start: a track of 160 gives 3.2.
    daily_.progressBar->width = daily_.progressTrack->width * std::clamp(daily.progress(), 0.02, 1.0);
    // While the level at hand is from another day the result stays null, which hides the marks.
    const DailyResult* result =
        daily.levelDay() == daily.today() ? daily.records().resultFor(daily.today()) : nullptr;
    const int rating = result != nullptr ? result->rating : 0;
    daily_.withinMark->isVisible = rating == 2;
    daily_.solvedMark->isVisible = rating == 1;
    bool isShown = false;
    if (result != nullptr) {
        // The shown move is kept in the scoring records, not in the daily result, so the record is
        // looked up by the level id made from the day.
        for (const auto& record : game_.scoring.levels()) {
            if (record.levelid == DailyLevel::levelId(result->day)) {
                isShown = record.moveShown;
                break;
            }
        }
    }
    daily_.shownMark->isVisible = isShown;
    const std::string streak =
        texts.getText("daily.streak") + " " + std::to_string(daily.records().currentStreak(daily.today()));
    std::string status;
    switch (daily.state()) {
        case DailyChallenge::State::Working:
            status = texts.getText("daily.preparing");
            break;
        case DailyChallenge::State::Failed:
            status = texts.getText("daily.unavailable") + "  " + streak;
            break;
        default:
            status = DailyLevel::dateText(daily.levelDay()) + "  " + streak;
            break;
    }
    // Called after every slice of the day's work: setting a text measures it again.
    if (status != daily_.status->text()) {
        daily_.status->setText(std::move(status));
    }
}

// Runs from a tap and again from the progress callback when a tap was waiting. Both paths that
// stay on the screen unlock the row; the one that opens the level leaves it locked until show.
void PackSelection::didSelectDaily() {
    auto& daily = game_.daily;
    if (daily.levelDay() != daily.today()) {
        // The day turned while the list was shown: today's level is made and opens once ready.
        daily.prepare();
    }
    // Read after prepare, which may have just put the maker to work. Further taps meanwhile only
    // set the same flag again.
    if (daily.state() == DailyChallenge::State::Working) {
        isOpenPending_ = true;
        listeners_.unlockManually(*daily_.background);
        return;
    }
    if (daily.state() != DailyChallenge::State::Ready) {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_WRONG_CLICK);
        listeners_.unlockManually(*daily_.background);
        return;
    }
    openDaily();
}

// Call it in the Ready state: the pack must hold at least one level, since front() on an empty
// list is undefined. makeCurrent comes before the scene change, so the play scene starts with the
// daily pack in place.
void PackSelection::openDaily() {
    auto& daily = game_.daily;
    auto& engine = game_.engine;
    daily.makeCurrent(game_.navigator, game_.scoring);
    const auto& level = daily.pack()->levels.front();

    engine::SceneParams params;
    params.data = {{"id", level->levelID.value_or(nullptr)}, {"level", 1}, {"mode", "play"}};
    engine.scenes().gotoScene("proto", sceneOptions(engine::SceneEffect::Fade, 400, params));
    engine.analytics().logEvent("Daily level");
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_SETTING);
    game_.backNavigation.ignoreBackPress(true);
}

}  // namespace veltis::game
