#pragma once
// Tutorial page 5. Shown after the second guided level: a row slides left and its first tile goes to the end.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer5 : public TutorialPage {
  public:
    explicit TutorialLayer5(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
