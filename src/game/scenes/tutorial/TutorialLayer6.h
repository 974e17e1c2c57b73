#pragma once
// Tutorial page 6. Shown before the first guided level: a column slides down and its bottom tile goes to the
// top.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer6 : public TutorialPage {
  public:
    explicit TutorialLayer6(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
