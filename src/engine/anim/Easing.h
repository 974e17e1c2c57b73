#pragma once
// Easing curves as plain functions of progress t in 0..1, giving 0 at t = 0 and 1 at t = 1
// (Penner's equations with start 0 and change 1).

namespace veltis::engine {

using Easing = double (*)(double t);

namespace easing {

double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
// Overshoots by 10% with Penner's constant 1.70158, then settles.
double outBack(double t);
// Penner's elastic with period 0.3 and amplitude 1.
double outElastic(double t);

}  // namespace easing
}  // namespace veltis::engine
