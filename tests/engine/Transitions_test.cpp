/*
 * Steps transitions by hand and checks the properties of the objects they move. Each step sets the
 * values for the given time, then completions report through a shared log of tags. Cancelling a
 * transition or removing its object leaves the values where they were and runs no completion. The
 * tests also fix the order of completions and when a transition started inside one may run.
 */
#include "engine/anim/Transitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Rect.h"

using namespace veltis::engine;

namespace {

class TransitionsTest : public testing::Test {
  protected:
    GroupPtr root = std::make_shared<Group>();
    Transitions transitions;
    std::vector<std::string> log;

    RectPtr rect() {
        auto r = std::make_shared<Rect>(0, 0, 10, 10);
        root->insert(r);
        return r;
    }
    TransitionParams params(double time, std::string tag) {
        TransitionParams p;
        p.time = time;
        // The tag is captured by value because the callback runs long after this function has
        // returned.
        p.onComplete = [this, tag] { log.push_back(tag); };
        return p;
    }
};

}  // namespace

TEST_F(TransitionsTest, MovesEveryTargetAlongTheEasingAndLandsExactly) {
    auto r = rect();
    r->alpha = 0;
    auto p = params(300, "done");
    p.alpha = 1;
    p.x = 90;
    p.rotation = 30;
    p.width = 40;
    transitions.to(r, p);
    transitions.step(0);
    EXPECT_DOUBLE_EQ(r->alpha, 0);
    // One third of 300 ms: x goes from 0 to 30 of 90, and width from 10 to 10 + 30 / 3 = 20.
    transitions.step(100);
    EXPECT_NEAR(r->alpha, 1.0 / 3, 1e-12);
    EXPECT_NEAR(r->x, 30, 1e-12);
    EXPECT_NEAR(r->rotation, 10, 1e-12);
    EXPECT_NEAR(r->width, 20, 1e-12);
    EXPECT_DOUBLE_EQ(r->y, 0);  // not a target
    EXPECT_TRUE(log.empty());
    // 10 ms late on purpose: progress stops at the end, so the values are the exact targets and do
    // not overshoot.
    transitions.step(310);
    EXPECT_DOUBLE_EQ(r->alpha, 1);
    EXPECT_DOUBLE_EQ(r->x, 90);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(transitions.count(), 0u);
}

TEST_F(TransitionsTest, EasingShapesTheProgress) {
    auto r = rect();
    auto p = params(100, "");
    p.easing = easing::inQuad;
    p.y = 100;
    transitions.to(r, p);
    transitions.step(50);
    // Half the time squared is a quarter of the way: 0.5 * 0.5 * 100 = 25.
    EXPECT_NEAR(r->y, 25, 1e-12);
}

TEST_F(TransitionsTest, DelayWaitsAndTakesStartValuesWhenItBegins) {
    auto r = rect();
    auto p = params(100, "late");
    p.delay = 200;
    p.x = 100;
    transitions.to(r, p);
    transitions.step(150);
    EXPECT_DOUBLE_EQ(r->x, 0);
    r->x = 50;  // moved by something else before the delay ends
    // The run counts from the end of the delay at 200 ms although no step fell on it. At 250 ms it
    // is half done, from the new start value: 50 + (100 - 50) / 2 = 75.
    transitions.step(250);
    EXPECT_NEAR(r->x, 75, 1e-12);
    transitions.step(300);
    EXPECT_DOUBLE_EQ(r->x, 100);
    EXPECT_EQ(log, std::vector<std::string>{"late"});
}

TEST_F(TransitionsTest, CompletionsRunInEndOrderThenStartOrder) {
    auto a = rect(), b = rect(), c = rect();
    auto pa = params(200, "a"), pb = params(100, "b"), pc = params(200, "c");
    pa.x = pb.x = pc.x = 1;
    transitions.to(a, pa);
    transitions.to(b, pb);
    transitions.to(c, pc);
    // Only b ends here, though it was started after a.
    transitions.step(100);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    transitions.step(200);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(TransitionsTest, CancelStopsWithoutCompletion) {
    auto r = rect();
    auto p = params(100, "never");
    p.x = 100;
    const auto h = transitions.to(r, p);
    transitions.step(50);
    EXPECT_TRUE(transitions.cancel(h));
    transitions.step(200);
    EXPECT_NEAR(r->x, 50, 1e-12);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(transitions.cancel(h));  // twice is harmless
}

TEST_F(TransitionsTest, ObjectRemovedFromTheTreeEndsSilently) {
    auto group = std::make_shared<Group>();
    root->insert(group);
    auto r = std::make_shared<Rect>(0, 0, 1, 1);
    group->insert(r);
    auto p = params(100, "never");
    p.x = 100;
    transitions.to(r, p);
    transitions.step(50);
    // Only the parent leaves the tree and r stays its child, so the check has to look further up
    // than the direct parent.
    group->removeSelf();  // the object's group goes, the object is still referenced here
    transitions.step(100);
    EXPECT_NEAR(r->x, 50, 1e-12);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(transitions.count(), 0u);
}

TEST_F(TransitionsTest, TransitionStartedInACompletionMovesOnALaterStep) {
    auto r = rect();
    auto first = params(100, "first");
    first.x = 10;
    // Replaces the callback set by params, so it has to log the tag itself.
    first.onComplete = [&] {
        log.push_back("first");
        TransitionParams second;
        // Lasts no time at all, yet must not move or complete within the step that started it.
        second.time = 0;
        second.x = 20;
        second.onComplete = [&] { log.push_back("second"); };
        transitions.to(r, second);
    };
    transitions.to(r, first);
    transitions.step(100);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_DOUBLE_EQ(r->x, 10);
    transitions.step(133);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_DOUBLE_EQ(r->x, 20);
}

TEST_F(TransitionsTest, CancelAllOfOneObjectLeavesOthers) {
    auto a = rect(), b = rect();
    auto pa = params(100, "a"), pb = params(100, "b");
    pa.x = pb.x = 1;
    transitions.to(a, pa);
    // A second transition on the same object, so that cancelAll has two to find.
    transitions.to(a, pa);
    transitions.to(b, pb);
    transitions.cancelAll(*a);
    transitions.step(100);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}
