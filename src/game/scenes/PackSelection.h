#pragma once
// The list of level packs: one row per pack with its name, how much of it is completed and how
// many levels it holds. A row opens that pack's levels; the back arrow, like the back key, goes
// home. Built when the scene is created; the scene is removed by the next screen, so each visit
// shows the rates as they stand.

#include <memory>
#include <vector>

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

    struct PackRow {
        engine::GroupPtr group;
        engine::RectPtr background;  // takes the row's taps
        std::shared_ptr<GamePack> pack;
    };

    explicit PackSelection(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;

    // In pack-list order (the first pack's row first), whatever order they were built in.
    const std::vector<PackRow>& rows() const { return rows_; }
    const SelectionFooter& footer() const { return footer_; }

  private:
    PackRow buildRow(const std::shared_ptr<GamePack>& pack);
    void didSelectPack(const std::shared_ptr<GamePack>& pack);

    Game& game_;
    EventListenerUtils listeners_;
    std::vector<PackRow> rows_;
    SelectionFooter footer_;
};

}  // namespace veltis::game
