#pragma once
// The line icons of the menus and controls: ink on white, one stroke weight.

#include <vector>

#include "assetgen/Picture.h"

namespace veltis::assetgen {

void addIcons(std::vector<Picture>& out);

}  // namespace veltis::assetgen
