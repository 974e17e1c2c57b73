#pragma once
// The base of everything drawn: placement, look and the tap/touch listeners of one object.
// Properties are plain fields, as screens set them; the loop redraws when the drawn result
// changes. Objects are shared (std::shared_ptr): a group owns its children, others may hold
// references, and removing an object only detaches it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Geometry.h"
#include "engine/input/InputEvents.h"
#include "engine/input/ListenerList.h"

namespace veltis::engine {

class Group;

enum class ObjectKind { Group, Rect, Image, Text, Line, ScrollView };

// Returns true when the tap is handled; otherwise it goes on to the object beneath.
using TapListener = std::function<bool(const TapEvent&)>;
// Returns true to take the touch: the object then gets the rest of that touch.
using ObjectTouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Position of the anchor point in the parent's units; the anchor is a fraction of the
    // object's size (0.5, 0.5 is the centre). Groups and lines ignore anchors.
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;
    bool isVisible = true;
    double alpha = 1;
    // Taps and touches reach only what the player can see: not an object that is hidden or
    // at alpha 0, nor anything inside such a group, unless that object (or group) is marked
    // hit-testable, as a transparent tap area is.
    bool isHitTestable = false;
    double rotation = 0;  // degrees, clockwise
    double xScale = 1, yScale = 1;
    double width = 0, height = 0;
    Color fill{1, 1, 1};    // fill of rectangles, tint of images, colour of texts
    Color stroke{0, 0, 0};  // outline of rectangles, colour of lines
    double strokeWidth = 0;
    std::string name;  // free label, for debugging and tests

    ObjectKind kind() const { return kind_; }
    Group* parent() const { return parent_; }

    // True once the object, or a group above it, was removed from its parent.
    bool isRemoved() const;
    // Visible, not removed, and every group above it visible.
    bool isShown() const;
    // Seen by the player or marked hit-testable: visible and above alpha 0.
    bool isSeenOrHitTestable() const { return isHitTestable || (isVisible && alpha > 0); }
    // Detaches the object from its parent; it stays alive while referenced.
    void removeSelf();
    void toFront();

    // The object's own box in its local units, before its transform.
    virtual Bounds localBounds() const;
    Affine localTransform() const;
    // From local units to content units, through every group above.
    Affine contentTransform() const;
    Bounds contentBounds() const;
    // Size on screen after scale and rotation, in content units.
    double contentWidth() const { return contentBounds().width(); }
    double contentHeight() const { return contentBounds().height(); }
    Point localToContent(Point p) const { return contentTransform().apply(p); }
    std::optional<Point> contentToLocal(Point p) const;

    ListenerId addTapListener(TapListener listener);
    bool removeTapListener(ListenerId id);
    bool hasTapListeners() const { return !tapListeners_.empty(); }
    ListenerId addTouchListener(ObjectTouchListener listener);
    bool removeTouchListener(ListenerId id);
    bool hasTouchListeners() const { return !touchListeners_.empty(); }

    // Used by the input dispatch.
    bool dispatchTap(const TapEvent& event);
    bool dispatchTouch(const TouchEvent& event);
    // Whether a content point falls on this object itself (not its children).
    virtual bool hitsSelf(Point content) const;

  protected:
    explicit DisplayObject(ObjectKind kind) : kind_(kind) {}

  private:
    friend class Group;

    ObjectKind kind_;
    Group* parent_ = nullptr;
    bool isDetached_ = false;
    ListenerList<TapListener> tapListeners_;
    ListenerList<ObjectTouchListener> touchListeners_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace veltis::engine
