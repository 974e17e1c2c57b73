/*
 * Shows the player's results as a fixed page: a block of figures for each pack, one for the daily
 * levels and one for the total, then the streaks and a bar chart of levels solved per day. create
 * computes all figures once into stats_ and lays the page out from top to bottom, passing a
 * running y to buildBlock and what is left of the height to buildChart. Nothing is recomputed on
 * show, so new results appear only when the scene is created again.
 */
#include "game/scenes/PlayerStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DailyLevel.h"
#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

// The step from one block to the next. buildBlock puts its lines at 0, 14 and 26 and its separator
// at 32, so a line added there needs a larger step.
constexpr double kBlockHeight = 44;
constexpr double kSmall = 11;
constexpr const char* kTitleColor = "#e35a00";
constexpr double kGrey = 0x55 / 255.0;
constexpr double kSeparatorGrey = 0xE1 / 255.0;

}  // namespace

PlayerStatistics::PlayerStatistics(Game& game) : game_(game) {}

// Gives the two largest units, rounded down, and treats a negative time as zero: 3725000 ms is
// 3725 s and reads "1 h 02 min", while 59999 ms reads "59 s".
std::string PlayerStatistics::durationText(double ms) {
    const auto seconds = static_cast<long long>(std::floor(std::max(0.0, ms) / 1000));
    char text[48];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld h %02lld min", seconds / 3600, (seconds / 60) % 60);
    } else if (seconds >= 60) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld s", seconds);
    }
    return text;
}

void PlayerStatistics::create(const engine::SceneEvent&) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    const std::int64_t today = game_.daily.today();
    stats_ =
        PlayStatistics::compute(game_.navigator.getPackList(), game_.scoring, game_.daily.records(), today);

    auto background = engine.newRect(&view(), w / 2, h / 2, w, h);
    background->fill = {1, 1, 1};
    auto title = game_.texts.newText("stats.title", w / 2, 0.055 * h, FontUtils::gameFont, 25);
    title->fill = toColor(ColorUtils::hex2rgb(kTitleColor));
    view().insert(title);

    double y = 0.11 * h;
    const auto& packs = game_.navigator.getPackList();
    // The figures and the pack list are walked in step, with the colour taken from the list, so
    // both must be in the same order. The double bound stops at the shorter one.
    for (std::size_t i = 0; i < stats_.packs.size() && i < packs.size(); ++i) {
        buildBlock(game_.texts.getText(stats_.packs[i].packName), GameNavigator::getPackColor(*packs[i]),
                   stats_.packs[i].line, y);
        y += kBlockHeight;
    }
    buildBlock(game_.texts.getText("daily.title"), ColorUtils::hex2rgb(DailyChallenge::COLOR), stats_.daily,
               y);
    y += kBlockHeight;
    // The total holds the daily levels too: a count alone, not out of the packs' size.
    StatisticsLine total = stats_.total;
    // Zero makes buildBlock leave out the "/" part. It is set on a copy, so stats_ keeps the real
    // number.
    total.levels = 0;
    buildBlock(game_.texts.getText("stats.total"), Rgb{0, 0, 0}, total, y);
    y += kBlockHeight;

    const std::string streak = game_.texts.getText("stats.streak") + " " + std::to_string(stats_.streak) +
                               "    " + game_.texts.getText("stats.beststreak") + " " +
                               std::to_string(stats_.bestStreak);
    auto streakText = engine.newText(&view(), textOptions(streak, 0.05 * w, y, FontUtils::gameFont, 13));
    streakText->anchorX = 0;
    streakText->fill = toColor(ColorUtils::hex2rgb(DailyChallenge::COLOR));
    buildChart(y + 12);

    footer_ = SelectionFooter::build(engine, listeners_, view(), [this] {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
        game_.engine.scenes().gotoScene("GameHome");
    });
}

// y is the middle of the block's first line; the caller moves it on by kBlockHeight.
void PlayerStatistics::buildBlock(const std::string& name, const Rgb& color, const StatisticsLine& line,
                                  double y) {
    auto& engine = game_.engine;
    const auto& texts = game_.texts;
    const double w = engine.contentWidth();
    auto nameText = engine.newText(&view(), textOptions(name, 0.05 * w, y, FontUtils::gameFont, 16));
    nameText->anchorX = 0;
    nameText->fill = toColor(color);
    const std::string solved = texts.getText("stats.solved") + " " + std::to_string(line.solved) +
                               (line.levels > 0 ? "/" + std::to_string(line.levels) : "");
    auto solvedText = engine.newText(&view(), textOptions(solved, 0.95 * w, y, FontUtils::gameFont, 14));
    solvedText->anchorX = 1;
    solvedText->fill = toColor(color);

    // The marks as the level list shows them: the full star, then the outlined one.
    const engine::Color grey{kGrey, kGrey, kGrey};
    // Both helpers below move this along: each text starts where the one before it ended, whatever
    // its width in the player's language, so the order of the calls is the order on the screen.
    double x = 0.05 * w;
    const double marksY = y + 14;
    auto addText = [&](const std::string& text) {
        auto small = engine.newText(&view(), textOptions(text, x, marksY, FontUtils::gameFont, kSmall));
        small->anchorX = 0;
        small->fill = grey;
        x += small->width;
    };
    auto addMark = [&](const char* file, int count) {
        auto mark = engine.newImage(&view(), file, kSmall + 1, kSmall + 1);
        mark->anchorX = 0;
        mark->x = x;
        mark->y = marksY;
        // The mark is 12 wide, so a step of 14 leaves a gap of 2 before its count.
        x += kSmall + 3;
        addText(std::to_string(count) + "   ");
    };
    addMark(WITHIN_FILE, line.withinReference);
    // The solved count includes those within the reference, so they are taken off to count each
    // level under one star: 12 solved with 8 within gives 8 and 4.
    addMark(SOLVED_FILE, line.solved - line.withinReference);
    std::string rest;
    if (line.moveShown > 0) {
        rest = texts.getText("stats.moveshown") + " " + std::to_string(line.moveShown) + "    ";
    }
    addText(rest + texts.getText("stats.optimal") + " " + std::to_string(line.atOptimum));
    const std::string time = texts.getText("stats.time") + " " + durationText(line.playTimeMs) + "    " +
                             texts.getText("stats.points") + " " + std::to_string(line.points);
    auto timeText = engine.newText(&view(), textOptions(time, 0.05 * w, y + 26, FontUtils::gameFont, kSmall));
    timeText->anchorX = 0;
    timeText->fill = grey;
    auto separator = engine.newRect(&view(), 0, y + kBlockHeight - 12, w, 1);
    separator->anchorX = 0;
    separator->anchorY = 0;
    separator->fill = {kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};
}

void PlayerStatistics::buildChart(double top) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    auto caption = game_.texts.newText("stats.chart", w / 2, top, FontUtils::gameFont, kSmall);
    caption->fill = {kGrey, kGrey, kGrey};
    view().insert(caption);
    // At least 1, so a period with nothing solved does not divide by zero below.
    const int most = std::max(1, *std::max_element(stats_.solvedPerDay.begin(), stats_.solvedPerDay.end()));
    const double left = 0.05 * w;
    const double step = 0.9 * w / PlayStatistics::CHART_DAYS;
    // As tall as the room above the bottom bar allows: five packs leave it less than four did.
    const double footerTop = (1 - SelectionFooter::BAR_HEIGHT_FACTOR) * engine.contentHeight();
    // With the bar's top at 440 and the chart's at 370 this leaves 440 - 4 - 380 = 56, cut to
    // CHART_HEIGHT if that is less. The lower bound of 1 keeps the height positive on a short
    // screen; CHART_HEIGHT must not fall below it, as clamp needs its bounds in order.
    const double chartHeight = std::clamp(footerTop - 4 - (top + 10), 1.0, CHART_HEIGHT);
    const double baseline = top + 10 + chartHeight;
    auto axis = engine.newRect(&view(), left, baseline, 0.9 * w, 1);
    axis->anchorX = 0;
    axis->anchorY = 0;
    axis->fill = {kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};
    const Rgb barColor = ColorUtils::hex2rgb(DailyChallenge::COLOR);
    bars_.clear();
    for (int day = 0; day < PlayStatistics::CHART_DAYS; ++day) {
        const int count = stats_.solvedPerDay[static_cast<std::size_t>(day)];
        const double height = std::max(1.0, chartHeight * count / most);
        // The half puts the bar in the middle of its day's slot: with a step of 10, day 2 is
        // centred 25 from the left edge and is 7 wide, leaving gaps of 3.
        auto bar = engine.newRect(&view(), left + step * (day + 0.5), baseline, 0.7 * step, height);
        // Anchored at its foot, so bars of different heights all stand on the axis.
        bar->anchorY = 1;
        bar->fill =
            count > 0 ? toColor(barColor) : engine::Color{kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};
        bars_.push_back(bar);
    }
}

void PlayerStatistics::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase != engine::ScenePhase::Did) {
        return;
    }
    auto& scenes = game_.engine.scenes();
    const std::string previous = scenes.previousSceneName();
    // Waits for the Did phase, when the change of scene is over, before removing the screen the
    // player came from. An empty name, this scene and one already removed are passed over.
    if (!previous.empty() && previous != NAME && scenes.scene(previous)) {
        scenes.removeScene(previous);
    }
    game_.engine.analytics().logEvent("Veltis statistics");
    game_.backNavigation.ignoreBackPress(false);
}

}  // namespace veltis::game
