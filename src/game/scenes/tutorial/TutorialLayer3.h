#pragma once
// Tutorial page 3. Shown after the first guided level: a column slides up and its top tile comes back below.

#include "game/scenes/tutorial/TutorialPage.h"

namespace veltis::game {

class TutorialLayer3 : public TutorialPage {
  public:
    explicit TutorialLayer3(Game& game);

  private:
    void drawPicture() override;
};

}  // namespace veltis::game
