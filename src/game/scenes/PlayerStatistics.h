#pragma once
// The player's statistics, from the home screen's statistics icon: per pack, for the daily level
// and in total, the levels solved, how many of them the level list's full star marks (solved within
// the reference) and how many a shown move kept from it, those solved in the proven shortest number of
// moves, the play time and the points; the daily streak and best streak; and a chart of the levels
// first solved on each of the last 30 days. Built from the saved records on every entry; the back
// arrow, like the back key, goes home.

#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/progress/PlayStatistics.h"
#include "game/scenes/SelectionFooter.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

class PlayerStatistics : public engine::Scene {
  public:
    static constexpr const char* NAME = "PlayerStatistics";
    // The tallest bar, where the room above the bottom bar allows it.
    static constexpr double CHART_HEIGHT = 50;
    // The level list's marks: solved within the reference, and solved.
    static constexpr const char* WITHIN_FILE = "assets/icons/veltis-icon-star-completed-game.png";
    static constexpr const char* SOLVED_FILE = "assets/icons/veltis-icon-star-not-completed-game.png";

    explicit PlayerStatistics(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;

    const PlayStatistics& statistics() const { return stats_; }
    // One bar per day of the chart, the last for today; a day without a level has a flat bar.
    const std::vector<engine::RectPtr>& bars() const { return bars_; }
    const SelectionFooter& footer() const { return footer_; }

    // "1 h 05 min", "3 min 20 s", "12 s".
    static std::string durationText(double ms);

  private:
    // A block of three lines at y: the name and solved count, the marks and optimum, time and points.
    void buildBlock(const std::string& name, const Rgb& color, const StatisticsLine& line, double y);
    void buildChart(double top);

    Game& game_;
    EventListenerUtils listeners_;
    PlayStatistics stats_;
    std::vector<engine::RectPtr> bars_;
    SelectionFooter footer_;
};

}  // namespace veltis::game
