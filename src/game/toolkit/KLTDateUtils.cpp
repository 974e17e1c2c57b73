/*
 * Splits a duration into whole minutes, whole seconds and leftover milliseconds: 125250 gives 2, 5
 * and 250.
 */
#include "game/toolkit/KLTDateUtils.h"

#include <cmath>

namespace veltis::game::KLTDateUtils {

TimeValues getValuesFromMilliseconds(double durationMs) {
    // Written as a negation so that NaN, like zero and negative durations, returns the default
    // values.
    if (!(durationMs > 0)) {
        return {};
    }
    TimeValues values;
    const double minutes = std::floor(durationMs / 60000);
    const double rest = durationMs - minutes * 60000;
    const double seconds = std::floor(rest / 1000);
    values.minutes = static_cast<long long>(minutes);
    values.seconds = static_cast<int>(seconds);
    values.milliseconds = rest - seconds * 1000;
    return values;
}

}  // namespace veltis::game::KLTDateUtils
