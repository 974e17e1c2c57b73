/*
 * Flattens the tree of display objects, depth first, into a flat list of draw commands, so that
 * drawing needs no knowledge of the tree. Transforms and opacities are multiplied together on the
 * way down, and clipped containers put a push and a pop around their children's commands. The list
 * passed in is written over in place from its start: Builder counts the slots it fills and
 * buildDrawList cuts off what remains.
 */
#include "engine/display/DrawList.h"

#include "engine/display/Image.h"
#include "engine/display/Line.h"
#include "engine/display/ScrollView.h"

namespace veltis::engine {

namespace {

struct Builder {
    std::vector<DrawCommand>& out;
    std::size_t used = 0;

    // Reuses the slots of the previous frame so that strings keep their storage.
    DrawCommand& next() {
        if (used == out.size()) {
            out.emplace_back();
        }
        // The reference holds until the following call, which may grow the vector and move its
        // elements.
        return out[used++];
    }

    void pushClip(const Affine& t, const Bounds& box) {
        DrawCommand& clip = next();
        // The slot may hold last frame's text or picture, and a leftover field would count when
        // two lists are compared.
        clip = DrawCommand{};
        clip.kind = DrawKind::ClipPush;
        clip.transform = t;
        clip.box = box;
    }
    void popClip() {
        DrawCommand& pop = next();
        pop = DrawCommand{};
        pop.kind = DrawKind::ClipPop;
    }

    void walk(const DisplayObject& o, const Affine& parent, double parentAlpha) {
        if (!o.isVisible) {
            return;
        }
        // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25. At 0 the whole subtree is
        // skipped, before a clip is pushed, so pushes and pops stay paired.
        const double alpha = parentAlpha * o.alpha;
        if (alpha <= 0) {
            return;
        }
        const Affine t = parent * o.localTransform();
        switch (o.kind()) {
            case ObjectKind::Group: {
                const auto& group = static_cast<const Group&>(o);
                if (group.clip) {
                    pushClip(t, *group.clip);
                }
                for (const auto& c : group.children()) {
                    walk(*c, t, alpha);
                }
                if (group.clip) {
                    popClip();
                }
                return;
            }
            case ObjectKind::ScrollView: {
                const auto& view = static_cast<const ScrollView&>(o);
                pushClip(t, view.localBounds());
                // The window is clipped with t, without the scroll, while the children get the
                // scrolled transform: the content moves and the window stays put.
                const Affine inner = t * view.contentOffset();
                for (const auto& c : view.children()) {
                    walk(*c, inner, alpha);
                }
                popClip();
                return;
            }
            default:
                break;
        }
        DrawCommand& c = next();
        c.transform = t;
        c.alpha = alpha;
        c.box = o.localBounds();
        c.fill = o.fill;
        c.stroke = o.stroke;
        c.strokeWidth = o.strokeWidth;
        // Fields are reset one by one because clear() keeps a string's storage, which assigning a
        // fresh command would not.
        c.path.clear();
        c.text.clear();
        c.font.clear();
        c.fontSize = c.wrapWidth = 0;
        c.align = TextAlign::Center;
        c.points.clear();
        switch (o.kind()) {
            case ObjectKind::Rect:
                c.kind = DrawKind::Rect;
                break;
            case ObjectKind::Image:
                c.kind = DrawKind::Image;
                c.path = static_cast<const Image&>(o).path().string();
                break;
            case ObjectKind::Text: {
                const auto& text = static_cast<const Text&>(o);
                c.kind = DrawKind::Text;
                c.text = text.text();
                c.font = text.font();
                c.fontSize = text.fontSize();
                c.wrapWidth = text.wrapWidth();
                c.align = text.align();
                break;
            }
            case ObjectKind::Line:
                c.kind = DrawKind::Line;
                c.points = static_cast<const Line&>(o).points();
                break;
            default:
                break;
        }
    }
};

}  // namespace

void buildDrawList(const Group& stage, Color background, DrawList& out) {
    out.background = background;
    Builder b{out.commands};
    b.walk(stage, Affine{}, 1);
    // Drops what a longer previous frame left behind: with 10 old commands and 7 used, the last 3
    // go.
    out.commands.resize(b.used);
}

}  // namespace veltis::engine
