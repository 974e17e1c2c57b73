#pragma once
// Tutorial page 2. When a level is solved: every pin lit, every tile of a pin colour on a lit path.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer2 : public TutorialPage {
  public:
    explicit TutorialLayer2(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
