#pragma once
// Scenes by name: gotoScene, overlays, removal, current and previous names. Scene views live
// in one group at the bottom of the stage; an overlay's view sits above its parent's.
// There is no automatic purging: a scene lives, hidden, until removeScene.
//
// gotoScene(B) from A: A.hide(Will), B.create (if it has no view), B.show(Will); then, with
// a fade, A's view fades out over time/2 and B's fades in over time/2; then A.hide(Did),
// B.show(Did). With no effect all of it happens inside the call. current is B from the
// call on. An open overlay is closed at once first.
//
// showOverlay(O): O.create, O.show(Will), parent.overlayBegan, fade in, O.show(Did).
// hideOverlay: O.hide(Will), fade out, O.hide(Did), parent.overlayEnded. The overlay
// scene stays until removed. A modal overlay keeps taps and touches from everything
// beneath it and from screen-wide touch listeners.
//
// removeScene(S): a scene that is leaving or an open overlay first finishes leaving
// (hide(Did), and overlayEnded for an overlay); then S.destroy and its view goes.
// A scene change started while another runs finishes the running one at once.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Transitions.h"
#include "engine/scene/Scene.h"

namespace veltis::engine {

enum class SceneEffect { None, Fade };

struct SceneOptions {
    SceneEffect effect = SceneEffect::None;
    double time = 500;  // ms
    SceneParams params;
};

struct OverlayOptions {
    bool isModal = false;
    SceneEffect effect = SceneEffect::None;
    double time = 500;
    SceneParams params;
};

class SceneManager {
  public:
    // layer: the stage group that holds the scene views.
    SceneManager(GroupPtr layer, Transitions& transitions);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(const std::string& name, SceneFactory factory);
    bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }

    // Stops the game with a message when the name is not registered.
    void gotoScene(const std::string& name, SceneOptions options = {});
    void showOverlay(const std::string& name, OverlayOptions options = {});
    void hideOverlay(SceneEffect effect = SceneEffect::None, double time = 500);
    void removeScene(const std::string& name);

    // Empty before the first scene.
    const std::string& currentSceneName() const { return current_; }
    const std::string& previousSceneName() const { return previous_; }
    // Empty while no overlay is open.
    const std::string& overlayName() const { return overlay_; }
    bool isChangingScene() const { return change_.has_value(); }
    // The live scene object, or null.
    ScenePtr scene(const std::string& name) const;
    // The names of the live scenes, in name order.
    std::vector<std::string> liveSceneNames() const;
    // The view that alone receives input while a modal overlay is open, else null.
    GroupPtr modalView() const;
    // The views on their way out, which receive no input: the scene a change leaves (until
    // it is out of sight) and an overlay that is closing.
    std::vector<GroupPtr> leavingViews() const;

  private:
    struct Entry {
        ScenePtr scene;
        bool hasView = false;
    };
    struct Change {
        std::string from, to;
        SceneEvent event;
        double halfMs = 0;
        TransitionHandle fade;
        bool isFromHidden = false;
        std::uint64_t serial = 0;
    };
    struct OverlayClose {
        std::string name, parent;
        TransitionHandle fade;
    };

    Entry& load(const std::string& name);
    void ensureView(const std::string& name, Entry& entry, const SceneEvent& event);
    void hideView(const std::string& name);
    void fromFadedOut();
    void finishFromHide();
    void startFadeIn();
    void finishChange();
    void finishOverlayOpen();
    void finishOverlayClose();
    void closeOverlayNow();

    GroupPtr layer_;
    Transitions& transitions_;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, Entry> scenes_;
    std::string current_, previous_, overlay_, overlayParent_;
    bool isOverlayModal_ = false;
    bool isOverlayOpening_ = false;
    TransitionHandle overlayFade_;
    SceneEvent overlayEvent_;
    std::optional<Change> change_;
    std::uint64_t changeSerial_ = 0;
    std::optional<OverlayClose> closing_;
};

}  // namespace veltis::engine
