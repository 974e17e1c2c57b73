#pragma once
// The flattened picture of the stage for one frame: what to draw, in order, each with its
// full transform to content units and its accumulated opacity. Backends draw it; the loop
// compares it with the previous frame's and skips drawing when nothing changed.

#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/display/Group.h"
#include "engine/display/Text.h"

namespace veltis::engine {

enum class DrawKind { Rect, Image, Text, Line, ClipPush, ClipPop };

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    Affine transform;  // local units to content units
    double alpha = 1;
    Bounds box;  // local box: rectangle, picture, text block, or the clip window
    Color fill{1, 1, 1};
    Color stroke{0, 0, 0};
    double strokeWidth = 0;
    std::string path;  // picture file to draw
    std::string text, font;
    double fontSize = 0, wrapWidth = 0;
    TextAlign align = TextAlign::Center;
    std::vector<Point> points;  // line points, local units

    bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
    Color background{0, 0, 0};
    std::vector<DrawCommand> commands;
    bool operator==(const DrawList&) const = default;
};

// Rebuilds out from the stage; hidden and fully transparent objects are left out.
void buildDrawList(const Group& stage, Color background, DrawList& out);

}  // namespace veltis::engine
