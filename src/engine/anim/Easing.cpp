/*
 * Turns linear progress into eased progress with stateless curves, each a closed formula of t
 * alone. The exponential and elastic ones return exact ends where the power of two would leave a
 * remainder.
 */
#include "engine/anim/Easing.h"

#include <cmath>
#include <numbers>

namespace veltis::engine::easing {

double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return -t * (t - 2);
}
double inOutQuad(double t) {
    if (t < 0.5) {
        return 2 * t * t;
    }
    // Joins the first half without a jump: both formulas give 0.5 at t = 0.5.
    return -2 * t * t + 4 * t - 1;
}

double inExpo(double t) {
    // Without the guard t = 0 would give 2^-10, about 0.001.
    return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
}
double outExpo(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double inOutExpo(double t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    if (t < 0.5) {
        return 0.5 * std::pow(2.0, 10 * (2 * t - 1));
    }
    return 0.5 * (2 - std::pow(2.0, -10 * (2 * t - 1)));
}

double outBack(double t) {
    constexpr double s = 1.70158;
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

double outElastic(double t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    constexpr double p = 0.3;
    // The quarter-period shift puts the sine at -1 for t = 0, so the curve leaves from 0.
    constexpr double s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * std::numbers::pi) / p) + 1;
}

}  // namespace veltis::engine::easing
