#pragma once
// Device classification from the platform's facts.

#include "engine/services/Platform.h"

namespace veltis::game::device {

// A phone when neither screen side exceeds 5 inches. Never in the desktop simulator, nor
// when the platform reports no density.
bool isAndroidPhone(const engine::DeviceInfo& info);
// An iPhone whose screen is more than 960 pixels high.
bool isIphone5(const engine::DeviceInfo& info);

}  // namespace veltis::game::device
