#pragma once
// The levels of the current pack, twenty to a page, each cell locked, open or completed, with a
// medal for a completed level. Horizontal swipes turn the pages with wrap-around; dots under the
// grid show the page in view. An open level starts the play scene; the back arrow returns to
// the pack list. Built on every entry, its pages removed on every exit, so the cells always show
// the records of the moment.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLevel.h"
#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/SelectionFooter.h"
#include "game/toolkit/EventListenerUtils.h"
#include "game/toolkit/MenuTouchManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class LevelSelection2 : public engine::Scene {
  public:
    static constexpr const char* NAME = "LevelSelection2";
    static constexpr const char* LEVEL_COMPLETED_FILE = "assets/icons/veltis-icon-level-unlock.png";
    static constexpr const char* LEVEL_OPEN_FILE = "assets/icons/veltis-icon-level.png";
    static constexpr const char* LEVEL_LOCKED_FILE = "assets/icons/veltis-icon-level-lock.png";
    static constexpr const char* MEDAL_WITHIN_FILE = "assets/icons/veltis-icon-star-completed-game.png";
    static constexpr const char* MEDAL_SOLVED_FILE = "assets/icons/veltis-icon-star-not-completed-game.png";
    static constexpr const char* DOT_FILE = "assets/icons/circle.png";
    static constexpr int CELLS_PER_PAGE = 20;
    static constexpr int COLUMNS = 4;
    // An empty pack still shows a grid of this many cells.
    static constexpr int PLACEHOLDER_CELLS = 150;
    static constexpr double CELL_SIZE = 58;
    static constexpr double MEDAL_SIZE = 37;

    struct LevelCell {
        engine::ImagePtr picture;  // takes the taps
        engine::ImagePtr medal;    // null without one
        engine::TextPtr number;    // null on a placeholder
        std::shared_ptr<GameLevel> level;
        int index = 0;  // 1-based in the pack
    };

    struct Page {
        engine::GroupPtr group;
        int positionIndex = 1;  // 1 is the page in view
        int pageNumber = 1;     // fixed at creation
        std::string lastSwipe;  // "swipeleft" or "swiperight"
    };

    explicit LevelSelection2(Game& game);

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // Sorted by position index: the first is the page in view.
    const std::vector<Page>& pages() const { return pages_; }
    const std::vector<LevelCell>& cells() const { return cells_; }
    const std::vector<engine::ImagePtr>& dots() const { return dots_; }
    bool isSwipeAccepted() const { return isSwipeAccepted_; }
    MenuTouchManager& touchManager() { return touch_; }
    const SelectionFooter& footer() const { return footer_; }

    void didSelectLevel(const LevelCell& cell);
    void displayTileGroupedBySwipableContainer(const std::vector<std::shared_ptr<GameLevel>>& levels);
    void didSwipeGroup(engine::Group& page);
    void didReceivedSwipe(TouchManager& detector, KSwipeType type);
    // The shoulder buttons and Page Up / Page Down turn the pages as a swipe does.
    bool onKey(const engine::KeyEvent& event);

  private:
    void buildHeader();
    void buildDots(int count);
    void initializeFooter();
    void addCell(engine::Group& page, int slot, int index, const std::shared_ptr<GameLevel>& level);
    void tintDots(int pageNumber);
    void leave();

    Game& game_;
    EventListenerUtils listeners_;
    TransitionManager transitions_;
    MenuTouchManager touch_;
    std::optional<engine::ListenerId> keyListener_;
    std::optional<std::string> usedKey_;
    std::vector<Page> pages_;
    std::vector<LevelCell> cells_;
    std::vector<engine::ImagePtr> dots_;
    SelectionFooter footer_;
    bool isSwipeAccepted_ = false;
    double pagesTop_ = 0;
};

}  // namespace veltis::game
