#pragma once
// Splitting a duration for the clocks of the play and win screens.

namespace veltis::game::KLTDateUtils {

struct TimeValues {
    long long minutes = 0;  // not limited to 59: there is no hour part
    int seconds = 0;
    double milliseconds = 0;  // below one second; keeps any fraction of a millisecond

    bool operator==(const TimeValues&) const = default;
};

// A negative duration counts as 0.
TimeValues getValuesFromMilliseconds(double durationMs);

}  // namespace veltis::game::KLTDateUtils
