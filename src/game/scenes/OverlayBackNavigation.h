#pragma once
// The back key while an overlay is open over the play scene. Opening installs the overlay's
// own closing action and marks the layer; closing, by the back key or by any of the overlay's
// controls, puts back the action it replaced (the play scene's leave action), so the back key
// acts for the play scene again as if the overlay had never been shown.

#include <functional>

#include "game/toolkit/BackNavigationUtils.h"

namespace veltis::game {

class OverlayBackNavigation {
  public:
    explicit OverlayBackNavigation(BackNavigationUtils& backNavigation) : backNavigation_(backNavigation) {}

    // The back key will run onBack: it is handed the release first, then closes the overlay.
    void install(std::function<void()> onBack);
    // Clears the layer and restores the replaced action; harmless when not installed.
    void release();
    bool isInstalled() const { return isInstalled_; }

  private:
    BackNavigationUtils& backNavigation_;
    std::function<void()> replaced_;
    bool isInstalled_ = false;
};

}  // namespace veltis::game
