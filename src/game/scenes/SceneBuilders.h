/*
 * Tween gathers transition settings through chained setters and converts implicitly to
 * engine::TransitionParams, so a finished chain can be passed straight to a call that takes those.
 * The free functions fill the engine's option structs and turn core colours into engine colours.
 */
#pragma once
// Small builders the screens share for transitions, texts and scene changes, so a call reads
// like the screen's design: Tween(700, 100, outBack).y(48).alpha(1).

#include <functional>
#include <string>
#include <utility>

#include "core/ColorUtils.h"
#include "engine/Engine.h"

namespace veltis::game {

class Tween {
  public:
    explicit Tween(double timeMs, double delayMs = 0, engine::Easing easing = engine::easing::linear) {
        params_.time = timeMs;
        params_.delay = delayMs;
        params_.easing = easing;
    }
    Tween& x(double v) { return set(params_.x, v); }
    Tween& y(double v) { return set(params_.y, v); }
    Tween& alpha(double v) { return set(params_.alpha, v); }
    // Sets both axes, so the object keeps its proportions.
    Tween& scale(double v) {
        params_.xScale = v;
        return set(params_.yScale, v);
    }
    // Holds one callback: a second call replaces the first.
    Tween& then(std::function<void()> onComplete) {
        params_.onComplete = std::move(onComplete);
        return *this;
    }
    // Hands out a copy, so changing the Tween afterwards does not affect parameters already taken
    // from it.
    operator engine::TransitionParams() const { return params_; }

  private:
    // A property whose setter is not called keeps its empty optional, which tells it apart from
    // one set to 0.
    Tween& set(std::optional<double>& field, double v) {
        field = v;
        return *this;
    }
    engine::TransitionParams params_;
};

inline engine::TextOptions textOptions(std::string text, double x, double y, std::string font, double size) {
    engine::TextOptions options;
    options.text = std::move(text);
    options.x = x;
    options.y = y;
    options.font = std::move(font);
    options.fontSize = size;
    return options;
}

inline engine::SceneOptions sceneOptions(engine::SceneEffect effect, double timeMs,
                                         engine::SceneParams params = {}) {
    engine::SceneOptions options;
    options.effect = effect;
    options.time = timeMs;
    options.params = std::move(params);
    return options;
}

inline engine::Color toColor(const Rgb& rgb) {
    return {rgb.r, rgb.g, rgb.b};
}

}  // namespace veltis::game
