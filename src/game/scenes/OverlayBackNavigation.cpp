/*
 * Swaps the shared back-key action for an overlay's and later puts the old one back.
 */
#include "game/scenes/OverlayBackNavigation.h"

namespace veltis::game {

void OverlayBackNavigation::install(std::function<void()> onBack) {
    // Only the first install saves, so installing twice cannot overwrite the saved action with an
    // overlay's.
    if (!isInstalled_) {
        replaced_ = backNavigation_.callCleanBeforeRemove;
        isInstalled_ = true;
    }
    backNavigation_.isLayer = true;
    backNavigation_.callCleanBeforeRemove = std::move(onBack);
}

void OverlayBackNavigation::release() {
    if (!isInstalled_) {
        return;
    }
    isInstalled_ = false;
    backNavigation_.isLayer = false;
    backNavigation_.callCleanBeforeRemove = std::move(replaced_);
    replaced_ = nullptr;
}

}  // namespace veltis::game
