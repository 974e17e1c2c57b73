/*
 * Builds small display trees by hand and checks what can be read back from them: child order,
 * parent links, bounds and the draw list. Objects are held through shared pointers, and a group
 * keeps its children alive. Position, scale, alpha and clipping set on a group carry down to its
 * children, so many expected numbers are worked out from the outside in. buildDrawList flattens a
 * tree into commands, whose count and order show what would be drawn.
 */
#include <gtest/gtest.h>

#include "engine/display/DrawList.h"
#include "engine/display/Group.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"
#include "engine/display/ScrollView.h"
#include "engine/headless/ApproxFontMetrics.h"

using namespace veltis::engine;

namespace {

// The name is what order() reads back, so one letter per object makes a whole child list
// comparable as a string.
RectPtr named(const char* name) {
    auto r = std::make_shared<Rect>(0, 0, 10, 10);
    r->name = name;
    return r;
}

std::string order(const Group& g) {
    std::string s;
    for (const auto& c : g.children()) {
        s += c->name;
    }
    return s;
}

}  // namespace

TEST(DisplayTree, InsertionOrderIsDrawingOrder) {
    Group g;
    auto a = named("a"), b = named("b"), c = named("c");
    g.insert(a);
    g.insert(b);
    g.insert(0, c);
    EXPECT_EQ(order(g), "cab");
    // An index past the end is not an error: with three children, 99 appends.
    g.insert(99, named("d"));
    EXPECT_EQ(order(g), "cabd");
    // The front is the end of the child list, because later children are drawn over earlier ones.
    // Here "cabd" loses its "a" in the middle and gains it at the end.
    a->toFront();
    EXPECT_EQ(order(g), "cbda");
    g.insert(0, a);  // reinserting moves it
    EXPECT_EQ(order(g), "acbd");

    DrawList list;
    buildDrawList(g, {}, list);
    // One command for each of the four rects; the group itself adds none.
    ASSERT_EQ(list.commands.size(), 4u);
}

TEST(DisplayTree, RemovingDetachesButNeverFreesAHeldObject) {
    auto g = std::make_shared<Group>();
    std::weak_ptr<Rect> watch;
    {
        auto r = named("r");
        watch = r;
        g->insert(r);
    }
    // The local pointer has gone out of scope, so the lock succeeds only because the group shares
    // ownership.
    auto held = watch.lock();
    ASSERT_TRUE(held);
    held->removeSelf();
    EXPECT_EQ(g->numChildren(), 0u);
    EXPECT_TRUE(held->isRemoved());
    EXPECT_EQ(held->parent(), nullptr);
    held->x = 5;  // still usable
    g->insert(held);
    // Inserting again clears the removed state, so removal is not final.
    EXPECT_FALSE(held->isRemoved());

    // A child kept after its group is gone is detached, not dangling.
    auto child = named("c");
    {
        auto temp = std::make_shared<Group>();
        temp->insert(child);
    }
    // The group's end must clear the child's parent link, or this would read a pointer to a
    // destroyed group.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(child->isRemoved());
}

TEST(DisplayTree, RemovedGroupTakesItsChildrenOutOfTheTree) {
    auto root = std::make_shared<Group>();
    auto g = std::make_shared<Group>();
    auto r = named("r");
    root->insert(g);
    g->insert(r);
    EXPECT_TRUE(r->isShown());
    root->remove(*g);
    // Only the group was taken out, yet its child counts as removed too: the answer depends on the
    // ancestors, not just on the direct parent.
    EXPECT_TRUE(r->isRemoved());
    EXPECT_FALSE(r->isShown());
    // The group is no longer a child of root, so a second removal reports false.
    EXPECT_FALSE(root->remove(*g));
}

// The content size is that of the upright box around the scaled, then rotated shape. Scale comes
// first: 100 × 50 scaled by 0.5 and 2 is 50 × 100, and a turn of 90 degrees makes it 100 × 50. For
// 37 × 37 at -30 degrees each side is 37 × (cos 30 + sin 30), about 50.5429.
TEST(DisplayTree, ContentSizeAfterScaleAndRotation) {
    struct Case {
        double w, h, xScale, yScale, rotation;
        double contentW, contentH;
    } cases[] = {
        {100, 50, 1, 1, 0, 100, 50},
        {100, 50, 2, 1, 0, 200, 50},
        {100, 50, 1, 1, 90, 50, 100},
        {100, 50, 0.5, 2, 90, 100, 50},
        {10, 10, 1, 1, 45, 14.1421356, 14.1421356},
        {37, 37, 1, 1, -30, 50.5429, 50.5429},
    };
    for (const auto& c : cases) {
        Rect r(0, 0, c.w, c.h);
        r.xScale = c.xScale;
        r.yScale = c.yScale;
        r.rotation = c.rotation;
        EXPECT_NEAR(r.contentWidth(), c.contentW, 1e-4);
        EXPECT_NEAR(r.contentHeight(), c.contentH, 1e-4);
    }
}

TEST(DisplayTree, AnchorsAndNestedGroupsPlaceInContentUnits) {
    auto root = std::make_shared<Group>();
    auto g = std::make_shared<Group>();
    g->x = 100;
    g->y = 50;
    g->xScale = g->yScale = 2;
    root->insert(g);
    auto r = std::make_shared<Rect>(10, 10, 20, 10);
    r->anchorX = 0;
    r->anchorY = 0;
    g->insert(r);
    // With both anchors at 0 the rect's x and y are its top left corner. The group doubles and
    // then shifts: xMin is 100 + 2 × 10 = 120 and xMax is 100 + 2 × 30 = 160.
    const Bounds b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 120);
    EXPECT_DOUBLE_EQ(b.yMin, 70);
    EXPECT_DOUBLE_EQ(b.xMax, 160);
    EXPECT_DOUBLE_EQ(b.yMax, 90);
    EXPECT_DOUBLE_EQ(g->contentWidth(), 40);
    // The way back undoes the group first and then the rect: (130 - 100) / 2 = 15, less the rect's
    // own 10, gives 5.
    const auto local = r->contentToLocal({130, 80});
    ASSERT_TRUE(local);
    EXPECT_DOUBLE_EQ(local->x, 5);
    EXPECT_DOUBLE_EQ(local->y, 5);
}

TEST(DisplayTree, HiddenAndTransparentObjectsAreNotDrawn) {
    Group g;
    auto a = named("a"), b = named("b"), c = named("c");
    auto inner = std::make_shared<Group>();
    g.insert(a);
    g.insert(b);
    g.insert(inner);
    inner->insert(c);
    b->alpha = 0;
    inner->isVisible = false;
    DrawList list;
    buildDrawList(g, {}, list);
    // Only "a" is left: "b" has no alpha, and "c" is hidden by its group although it is visible
    // itself.
    ASSERT_EQ(list.commands.size(), 1u);
    inner->isVisible = true;
    inner->alpha = 0.5;
    c->alpha = 0.5;
    buildDrawList(g, {}, list);
    // The same list is passed again and holds two commands, not three, so building starts it
    // afresh.
    ASSERT_EQ(list.commands.size(), 2u);
    // Alpha multiplies down the tree: 0.5 × 0.5.
    EXPECT_DOUBLE_EQ(list.commands[1].alpha, 0.25);
}

TEST(DisplayTree, TextMeasuresThroughItsMetrics) {
    ApproxFontMetrics metrics;
    TextOptions o;
    o.text = "Hello";
    o.fontSize = 10;
    Text t(metrics, o);
    EXPECT_DOUBLE_EQ(t.width, 30);
    EXPECT_DOUBLE_EQ(t.height, 12);
    t.setText("Hé\nworld!");  // code points, not bytes; two lines
    // The longest line sets the width: "world!" is 6 × 6 = 36.
    EXPECT_DOUBLE_EQ(t.width, 36);
    EXPECT_DOUBLE_EQ(t.height, 24);
    t.setFontSize(20);
    EXPECT_DOUBLE_EQ(t.width, 72);
    t.setText("aaa bbb ccc");
    t.setWrapWidth(50);  // 8 characters of 12 per line: "aaa" "bbb" "ccc"
    // With wrapping on, the width is the wrap width and not that of the longest line. A character
    // takes 12 at size 20, so "aaa bbb" would need 84 and each word gets its own line of 24.
    EXPECT_DOUBLE_EQ(t.width, 50);
    EXPECT_DOUBLE_EQ(t.height, 72);
    EXPECT_DOUBLE_EQ(t.fill.r, 0);  // texts default to black
}

TEST(DisplayTree, ScrollViewClampsAndOffsetsItsChildren) {
    auto root = std::make_shared<Group>();
    auto view = std::make_shared<ScrollView>(160, 200, 200, 100);  // window 60..260 x 150..250
    root->insert(view);
    view->scrollHeight = 300;
    auto r = std::make_shared<Rect>(100, 50, 10, 10);
    view->insert(r);
    // Children are placed from the window's top left corner, not from the view's centre: 60 + 100
    // - 5.
    EXPECT_DOUBLE_EQ(r->contentBounds().xMin, 60 + 95);
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, 150 + 45);
    view->scrollToY(500);
    // The furthest scroll is the scroll height less the window height, 300 - 100.
    EXPECT_DOUBLE_EQ(view->scrollY(), 200);
    view->scrollToY(-5);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
    view->scrollToY(30);
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, 150 + 45 - 30);
    DrawList list;
    buildDrawList(*root, {}, list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].kind, DrawKind::ClipPush);
    EXPECT_EQ(list.commands[2].kind, DrawKind::ClipPop);
}

TEST(DisplayTree, AClippedGroupIsCutToItsBox) {
    auto root = std::make_shared<Group>();
    auto board = std::make_shared<Group>();
    board->x = 50;
    root->insert(board);
    board->insert(std::make_shared<Rect>(0, 0, 40, 40));
    board->insert(std::make_shared<Rect>(200, 0, 10, 10));
    // Rects are centred on their position, so the second ends at 205 in the group.
    EXPECT_DOUBLE_EQ(board->contentBounds().xMax, 50 + 205);
    // The box is in the group's own coordinates and moves with it; the right edge 100 becomes 150
    // in content units.
    board->clip = Bounds{-10, -10, 100, 10, false};
    EXPECT_DOUBLE_EQ(board->contentBounds().xMin, 50 - 10);
    EXPECT_DOUBLE_EQ(board->contentBounds().xMax, 50 + 100);
    EXPECT_DOUBLE_EQ(board->contentBounds().yMax, 10);
    DrawList list;
    buildDrawList(*root, {}, list);
    // The second rect lies wholly outside the box and still gets its command; the push and pop
    // around the children do the cutting.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].kind, DrawKind::ClipPush);
    EXPECT_EQ(list.commands[0].box, *board->clip);
    EXPECT_DOUBLE_EQ(list.commands[0].transform.tx, 50);
    EXPECT_EQ(list.commands[3].kind, DrawKind::ClipPop);
    // A box the children do not reach leaves the group with no size.
    board->clip = Bounds{300, 300, 400, 400, false};
    EXPECT_TRUE(board->localBounds().isEmpty);
}

TEST(DisplayTree, LineBoundsFollowItsPoints) {
    Line l(10, 10, 30, 20);
    l.append(0, 40);
    const Bounds b = l.contentBounds();
    // The appended point is in the same coordinates as the first two, so its x of 0 becomes the
    // left edge.
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.xMax, 30);
    EXPECT_DOUBLE_EQ(b.yMax, 40);
}

TEST(DisplayTree, AGroupIsNeverPutInsideItself) {
    auto outer = std::make_shared<Group>();
    auto inner = std::make_shared<Group>();
    outer->insert(inner);
    // Either insert would make a cycle of owners, and a walk down the tree would not end. Both are
    // refused quietly, leaving the tree as it was.
    inner->insert(outer);
    outer->insert(outer);
    EXPECT_EQ(inner->numChildren(), 0u);
    EXPECT_EQ(outer->numChildren(), 1u);
    EXPECT_EQ(outer->parent(), nullptr);
}
