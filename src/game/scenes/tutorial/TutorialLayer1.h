#pragma once
// Tutorial page 1. Pins of one colour light up when tiles of that colour join them; unlit and lit rows side
// by side.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer1 : public TutorialPage {
  public:
    explicit TutorialLayer1(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
