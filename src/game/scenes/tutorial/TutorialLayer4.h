#pragma once
// Tutorial page 4. Shown after the third guided level: a row slides right and its last tile comes back first.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer4 : public TutorialPage {
  public:
    explicit TutorialLayer4(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
