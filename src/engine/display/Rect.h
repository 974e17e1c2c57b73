#pragma once
// A filled rectangle of width × height, optionally outlined (strokeWidth > 0).

#include <memory>

#include "engine/display/DisplayObject.h"

namespace veltis::engine {

class Rect : public DisplayObject {
  public:
    Rect(double x, double y, double width, double height);
};

using RectPtr = std::shared_ptr<Rect>;

}  // namespace veltis::engine
