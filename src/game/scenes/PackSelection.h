#pragma once
// The list of level packs: the daily level's row first, with today's stars and the streak (or a
// progress bar while the level is being made), then one row per pack with its name, how much of
// it is completed and how many levels it holds; a pack that opens after another shows a lock and
// which pack opens it until then. A row opens that pack's levels, the daily row
// today's level; the back arrow, like the back key, goes home. Built when the scene is created; the scene is
// removed by the next screen, so each visit shows the rates as they stand.

#include <functional>
#include <memory>
#include <vector>

#include <optional>
#include "core/GamePack.h"
#include "engine/Engine.h"
#include "game/Game.h"

#include "game/scenes/SelectionFooter.h"
#include "game/toolkit/EventListenerUtils.h"

namespace veltis::game {

class PackSelection : public engine::Scene {
  public:
    static constexpr const char* NAME = "PackSelection";
    static constexpr const char* ARROW_FILE = "assets/icons/veltis-icon-next.png";
    // In place of the arrow on a pack that is not open yet.
    static constexpr const char* LOCKED_FILE = "assets/icons/veltis-icon-level-lock.png";

    static constexpr const char* DAILY_FILE = "assets/icons/veltis-icon-daily.png";
    // Today's mark, the level list's: solved within the reference, or solved.
    static constexpr const char* WITHIN_FILE = "assets/icons/veltis-icon-star-completed-game.png";
    static constexpr const char* SOLVED_FILE = "assets/icons/veltis-icon-star-not-completed-game.png";
    // Beside the mark when the day's win came after a shown move, which kept the full star.
    static constexpr const char* SHOWN_FILE = "assets/icons/icon-hand.png";
    static constexpr double MARK_SIZE = 17;

    struct DailyRow {
        engine::GroupPtr group;
        engine::RectPtr background;  // takes the row's taps
        engine::TextPtr status;      // date and streak, or what is under way
        engine::RectPtr progressTrack;
        engine::RectPtr progressBar;
        engine::TextPtr name;
        // Today's mark, one of the two shown once the day is solved, and the shown move's hand.
        engine::ImagePtr withinMark;
        engine::ImagePtr solvedMark;
        engine::ImagePtr shownMark;
    };

    struct PackRow {
        engine::GroupPtr group;
        engine::RectPtr background;  // takes the row's taps
        std::shared_ptr<GamePack> pack;
        bool isOpen = true;
        // Its completion, or on a pack not open yet which pack opens it.
        engine::TextPtr status;
    };

    explicit PackSelection(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // In pack-list order (the first pack's row first), whatever order they were built in.
    const std::vector<PackRow>& rows() const { return rows_; }
    const SelectionFooter& footer() const { return footer_; }
    const DailyRow& dailyRow() const { return daily_; }

  private:
    PackRow buildRow(const std::shared_ptr<GamePack>& pack);
    DailyRow buildDailyRow();
    engine::RectPtr finishRow(engine::Group& group, double n, const char* picture,
                              std::function<void()> onTap);
    void refreshDailyRow();
    void didSelectDaily();
    void openDaily();
    // One timer, due just after the next midnight UTC: the row then shows the new day.
    void scheduleMidnight();
    void didSelectPack(const std::shared_ptr<GamePack>& pack);

    Game& game_;
    EventListenerUtils listeners_;
    std::vector<PackRow> rows_;
    DailyRow daily_;
    // The daily maker's progress callback holds this weakly: the screen may go before the game
    // or the game before the screen, and neither then calls into the other.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<void()> progressCallback();
    SelectionFooter footer_;
    std::optional<engine::TimerHandle> midnight_;
    // A tap came while the day's level was being made: it opens once ready.
    bool isOpenPending_ = false;
};

}  // namespace veltis::game
