#pragma once
// A screen. The scene manager builds it from its factory, gives it a view group on the
// stage and calls the event methods below; a scene puts its display objects in view().
//
// Order of events: create (once per view, before the first show), show(Will), show(Did),
// hide(Will), hide(Did), destroy (when removed). A scene under an overlay hears
// overlayBegan / overlayEnded.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/display/Group.h"

namespace veltis::engine {

// Values and actions handed to a scene with a scene change or an overlay.
struct SceneParams {
    nlohmann::json data = nlohmann::json::object();
    std::map<std::string, std::function<void()>> actions;

    // The named action, or one that does nothing.
    std::function<void()> action(const std::string& name) const;
    bool hasAction(const std::string& name) const { return actions.count(name) != 0; }
};

enum class ScenePhase { Will, Did };

struct SceneEvent {
    SceneParams params;
};

class Scene {
  public:
    virtual ~Scene() = default;

    virtual void create(const SceneEvent&) {}
    virtual void show(ScenePhase, const SceneEvent&) {}
    virtual void hide(ScenePhase, const SceneEvent&) {}
    virtual void destroy() {}
    virtual void overlayBegan(const std::string& /*overlayName*/, const SceneParams&) {}
    virtual void overlayEnded(const std::string& /*overlayName*/) {}

    const std::string& sceneName() const { return name_; }
    Group& view() const { return *view_; }
    const GroupPtr& viewPtr() const { return view_; }

  private:
    friend class SceneManager;
    std::string name_;
    GroupPtr view_;
};

using ScenePtr = std::shared_ptr<Scene>;
using SceneFactory = std::function<ScenePtr()>;

}  // namespace veltis::engine
