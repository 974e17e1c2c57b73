#pragma once
// A group holds children drawn in insertion order (the last on top). Its origin is its
// position; anchors do not apply to it. Its size is the box around its children, cut to its
// clip when it has one.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace veltis::engine {

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(ObjectKind::Group) {}
    ~Group() override;

    // A box in the group's own units: only what lies inside it is drawn or tapped.
    std::optional<Bounds> clip;

    // Appends on top; an object already in a group moves here. A group is never put inside
    // itself or its own children.
    void insert(DisplayObjectPtr child);
    // Inserts at a 0-based drawing position (clamped to the end).
    void insert(std::size_t index, DisplayObjectPtr child);
    // Detaches the child; false when it is not a child of this group.
    bool remove(DisplayObject& child);
    void removeAll();
    void toFront(DisplayObject& child);
    std::size_t numChildren() const { return children_.size(); }
    const DisplayObjectPtr& child(std::size_t index) const { return children_.at(index); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    Bounds localBounds() const override;
    bool hitsSelf(Point) const override { return false; }

  protected:
    explicit Group(ObjectKind kind) : DisplayObject(kind) {}

  private:
    void adopt(const DisplayObjectPtr& child);
    std::vector<DisplayObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace veltis::engine
