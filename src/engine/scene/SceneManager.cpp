/*
 * Runs scene changes and overlays in steps: change_ holds the scene change in progress, overlay_
 * the open overlay, and closing_ the one on its way out. gotoScene, showOverlay and hideOverlay
 * start a step; a fade's onComplete ends it, and a later call can end it early through the same
 * finish methods. Scene handlers may call back into the manager, so the finish methods move their
 * state on before calling one, and the starting methods look again before they begin a fade.
 */
#include "engine/scene/SceneManager.h"

#include <stdexcept>

namespace veltis::engine {

SceneManager::SceneManager(GroupPtr layer, Transitions& transitions)
    : layer_(std::move(layer)), transitions_(transitions) {}

SceneManager::~SceneManager() {
    // The fades call back into this object.
    if (change_) {
        transitions_.cancel(change_->fade);
    }
    if (closing_) {
        transitions_.cancel(closing_->fade);
    }
    transitions_.cancel(overlayFade_);
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

ScenePtr SceneManager::scene(const std::string& name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.scene;
}

std::vector<std::string> SceneManager::liveSceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : scenes_) {
        if (entry.scene) {
            names.push_back(name);
        }
    }
    return names;
}

// Null again once hideOverlay has cleared overlay_, before any fade-out; leavingViews lists the
// fading view from then on.
GroupPtr SceneManager::modalView() const {
    if (overlay_.empty() || !isOverlayModal_) {
        return nullptr;
    }
    const auto s = scene(overlay_);
    return s ? s->viewPtr() : nullptr;
}

std::vector<GroupPtr> SceneManager::leavingViews() const {
    std::vector<GroupPtr> out;
    const auto add = [&](const std::string& name) {
        if (const auto s = scene(name); s && s->viewPtr()) {
            out.push_back(s->viewPtr());
        }
    };
    if (change_ && !change_->isFromHidden && !change_->from.empty()) {
        add(change_->from);
    }
    if (closing_) {
        add(closing_->name);
    }
    return out;
}

// Throws for an unknown name, an empty factory or one that makes no scene, and then adds nothing.
// The reference points into a std::map: adding other scenes keeps it valid, removing this one does
// not.
SceneManager::Entry& SceneManager::load(const std::string& name) {
    auto it = scenes_.find(name);
    if (it != scenes_.end()) {
        return it->second;
    }
    const auto f = factories_.find(name);
    if (f == factories_.end() || !f->second) {
        throw std::invalid_argument("No scene is registered under the name \"" + name + "\"");
    }
    ScenePtr made = f->second();
    if (!made) {
        throw std::invalid_argument("The factory of scene \"" + name + "\" made no scene");
    }
    made->name_ = name;
    return scenes_[name] = Entry{std::move(made), false};
}

void SceneManager::ensureView(const std::string& name, Entry& entry, const SceneEvent& event) {
    if (entry.hasView) {
        return;
    }
    // Set before create runs, so a create that leads back here for the same scene does not build a
    // second view. The scene may also remove itself in create, so entry is not used after that
    // call.
    entry.hasView = true;
    ScenePtr s = entry.scene;
    s->view_ = std::make_shared<Group>();
    s->view_->name = name;
    s->view_->isVisible = false;
    layer_->insert(s->view_);
    s->create(event);
}

void SceneManager::hideView(const std::string& name) {
    if (const auto s = scene(name); s && s->view_) {
        s->view_->isVisible = false;
        s->view_->alpha = 1;
    }
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    // Ends whatever is running before current_ is read, because the handlers called on the way may
    // themselves change scenes.
    finishChange();
    finishOverlayClose();
    closeOverlayNow();

    const SceneEvent event{std::move(options.params)};
    const std::string from = current_;
    ScenePtr fromScene = from.empty() ? nullptr : scene(from);
    // Going to the scene already current replays its four events at once: no fade, no create, and
    // previous_ stays as it was.
    if (from == name && fromScene) {
        fromScene->hide(ScenePhase::Will, event);
        fromScene->hide(ScenePhase::Did, event);
        fromScene->show(ScenePhase::Will, event);
        fromScene->show(ScenePhase::Did, event);
        return;
    }
    // Loaded before the old scene hears hide(Will), so an unknown name throws while current_ and
    // previous_ are still unchanged.
    Entry& entry = load(name);
    ScenePtr toScene = entry.scene;
    if (fromScene) {
        fromScene->hide(ScenePhase::Will, event);
    }
    previous_ = from;
    current_ = name;
    ensureView(name, entry, event);
    if (!toScene->view_ || toScene->view_->isRemoved()) {
        return;  // removed by its own create
    }
    layer_->toFront(*toScene->view_);
    toScene->view_->isVisible = true;
    const bool isFade = options.effect == SceneEffect::Fade && options.time > 0;
    toScene->view_->alpha = isFade ? 0 : 1;
    toScene->show(ScenePhase::Will, event);
    if (current_ != name) {
        return;  // its show(Will) went on to another scene
    }

    // The time is split between the halves: 500 ms gives 250 out and 250 in. With no scene to
    // leave, isFromHidden is true from the start. The serial tells this change from a later one.
    change_ = Change{from, name, event, options.time / 2, {}, fromScene == nullptr, ++changeSerial_};
    if (!isFade) {
        finishChange();
        return;
    }
    if (fromScene && fromScene->view_ && !fromScene->view_->isRemoved()) {
        TransitionParams fade;
        fade.time = change_->halfMs;
        fade.alpha = 0;
        fade.onComplete = [this] { fromFadedOut(); };
        change_->fade = transitions_.to(fromScene->view_, std::move(fade));
    } else {
        // There is no view to fade out, so the fade-in gets the whole time, 500 ms rather than
        // 250.
        change_->isFromHidden = true;
        change_->halfMs = options.time;
        startFadeIn();
    }
}

void SceneManager::fromFadedOut() {
    if (!change_) {
        return;
    }
    finishFromHide();
}

// The leaving scene is out of sight: it hears hide(Did), then the new one fades in.
void SceneManager::finishFromHide() {
    if (!change_ || change_->isFromHidden) {
        return;
    }
    transitions_.cancel(change_->fade);
    // Set before hide(Did) runs, so a scene that removes itself in that handler does not hear it
    // twice.
    change_->isFromHidden = true;
    const std::uint64_t serial = change_->serial;
    const std::string from = change_->from;
    const SceneEvent event = change_->event;
    hideView(from);
    if (const auto s = scene(from)) {
        s->hide(ScenePhase::Did, event);
    }
    // A hide(Did) that called gotoScene has left another change in change_, whose fade-in must not
    // be started from here.
    if (change_ && change_->serial == serial) {
        startFadeIn();
    }
}

void SceneManager::startFadeIn() {
    const auto s = scene(change_->to);
    if (!s || !s->view_ || s->view_->isRemoved()) {
        finishChange();
        return;
    }
    TransitionParams fade;
    fade.time = change_->halfMs;
    fade.alpha = 1;
    fade.onComplete = [this] { finishChange(); };
    change_->fade = transitions_.to(s->view_, std::move(fade));
}

// Ends a change from either half. Cut short during the fade-out, the old scene still hears
// hide(Did) before the new one hears show(Did). change_ is emptied first, so a handler can start a
// new change without this one being finished again.
void SceneManager::finishChange() {
    if (!change_) {
        return;
    }
    const Change c = std::move(*change_);
    change_.reset();
    transitions_.cancel(c.fade);
    if (!c.isFromHidden) {
        hideView(c.from);
        if (const auto s = scene(c.from)) {
            s->hide(ScenePhase::Did, c.event);
        }
    }
    if (const auto s = scene(c.to); s && s->view_) {
        s->view_->alpha = 1;
        s->show(ScenePhase::Did, c.event);
    }
}

void SceneManager::showOverlay(const std::string& name, OverlayOptions options) {
    finishChange();
    finishOverlayClose();
    closeOverlayNow();

    Entry& entry = load(name);
    ScenePtr o = entry.scene;
    const SceneEvent event{std::move(options.params)};
    overlay_ = name;
    overlayParent_ = current_;
    isOverlayModal_ = options.isModal;
    ensureView(name, entry, event);
    if (overlay_ != name || !o->view_ || o->view_->isRemoved()) {
        return;
    }
    layer_->toFront(*o->view_);
    o->view_->isVisible = true;
    const bool isFade = options.effect == SceneEffect::Fade && options.time > 0;
    o->view_->alpha = isFade ? 0 : 1;
    o->show(ScenePhase::Will, event);
    if (const auto parent = scene(overlayParent_); parent && overlay_ == name) {
        parent->overlayBegan(name, event.params);
    }
    if (overlay_ != name) {
        return;
    }
    // Kept for show(Did), which waits for the end of the fade. The opening flag is raised only
    // here, so an overlay closed from its own show(Will) gets no show(Did).
    overlayEvent_ = event;
    isOverlayOpening_ = true;
    if (!isFade) {
        finishOverlayOpen();
        return;
    }
    TransitionParams fade;
    fade.time = options.time;
    fade.alpha = 1;
    fade.onComplete = [this] { finishOverlayOpen(); };
    overlayFade_ = transitions_.to(o->view_, std::move(fade));
}

void SceneManager::finishOverlayOpen() {
    if (!isOverlayOpening_) {
        return;
    }
    isOverlayOpening_ = false;
    transitions_.cancel(overlayFade_);
    const SceneEvent event = std::move(overlayEvent_);
    overlayEvent_ = {};
    if (const auto o = scene(overlay_); o && o->view_) {
        o->view_->alpha = 1;
        o->show(ScenePhase::Did, event);
    }
}

void SceneManager::hideOverlay(SceneEffect effect, double time) {
    if (overlay_.empty()) {
        return;
    }
    // Cuts an opening fade short, so a half-open overlay hears show(Did) before hide(Will).
    finishOverlayOpen();
    if (overlay_.empty()) {
        return;  // its show(Did) closed it already
    }
    finishOverlayClose();
    closing_ = OverlayClose{overlay_, overlayParent_, {}};
    const std::string name = overlay_;
    overlay_.clear();
    overlayParent_.clear();
    isOverlayModal_ = false;
    const auto o = scene(name);
    if (o) {
        o->hide(ScenePhase::Will, SceneEvent{});
    }
    // hide(Will) may have finished this close already, for example by calling gotoScene.
    if (!closing_ || closing_->name != name) {
        return;
    }
    if (effect == SceneEffect::Fade && time > 0 && o && o->view_ && !o->view_->isRemoved()) {
        TransitionParams fade;
        fade.time = time;
        fade.alpha = 0;
        fade.onComplete = [this] { finishOverlayClose(); };
        closing_->fade = transitions_.to(o->view_, std::move(fade));
    } else {
        finishOverlayClose();
    }
}

void SceneManager::finishOverlayClose() {
    if (!closing_) {
        return;
    }
    // closing_ is emptied before the handlers run, so neither of them can make this close finish
    // twice.
    const OverlayClose c = std::move(*closing_);
    closing_.reset();
    transitions_.cancel(c.fade);
    hideView(c.name);
    if (const auto o = scene(c.name)) {
        o->hide(ScenePhase::Did, SceneEvent{});
    }
    if (const auto parent = scene(c.parent)) {
        parent->overlayEnded(c.name);
    }
}

void SceneManager::closeOverlayNow() {
    hideOverlay(SceneEffect::None, 0);
    // hideOverlay returns early when no overlay is open, so one already fading out is ended here.
    finishOverlayClose();
}

void SceneManager::removeScene(const std::string& name) {
    if (scenes_.count(name) == 0) {
        return;
    }
    if (name == overlay_ || name == overlayParent_) {
        closeOverlayNow();
    }
    if (closing_ && (closing_->name == name || closing_->parent == name)) {
        finishOverlayClose();
    }
    // Removing the scene being left hides it now and lets the new one start its fade-in; removing
    // the new one ends the whole change.
    if (change_ && change_->from == name) {
        finishFromHide();
    }
    if (change_ && change_->to == name) {
        finishChange();
    }
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        return;  // removed while it finished leaving
    }
    // Taken out of the map before destroy, so a nested removeScene for this name does nothing;
    // entry keeps the object alive until the end.
    Entry entry = std::move(it->second);
    scenes_.erase(it);
    if (name == current_) {
        current_.clear();
    }
    if (entry.hasView) {
        entry.scene->destroy();
        if (entry.scene->view_) {
            entry.scene->view_->removeSelf();
        }
    }
}

}  // namespace veltis::engine
