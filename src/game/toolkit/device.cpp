/*
 * Sorts devices by comparing their reported screen size, density and model name with fixed limits.
 */
#include "game/toolkit/device.h"

namespace veltis::game::device {

namespace {
constexpr double kPhoneMaxInches = 5;
constexpr int kIphone4Height = 960;
}  // namespace

bool isAndroidPhone(const engine::DeviceInfo& info) {
    // An absent or zero density has to be refused before the divisions below.
    if (info.isSimulator || !info.dpi || *info.dpi <= 0) {
        return false;
    }
    // 800 by 2000 pixels at 400 dpi gives 2 by 5 inches, which just passes.
    const double widthInches = info.pixelWidth / *info.dpi;
    const double heightInches = info.pixelHeight / *info.dpi;
    return widthInches <= kPhoneMaxInches && heightInches <= kPhoneMaxInches;
}

bool isIphone5(const engine::DeviceInfo& info) {
    return info.model.starts_with("iPhone") && info.pixelHeight > kIphone4Height;
}

}  // namespace veltis::game::device
