/*
 * Sets a rectangle's position and size; the base class does the rest.
 */
#include "engine/display/Rect.h"

namespace veltis::engine {

Rect::Rect(double x0, double y0, double w, double h) : DisplayObject(ObjectKind::Rect) {
    x = x0;
    y = y0;
    width = w;
    height = h;
}

}  // namespace veltis::engine
