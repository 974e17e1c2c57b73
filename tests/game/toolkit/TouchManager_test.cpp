/*
 * Feeds touch sequences to TouchManager and its menu variant and checks which swipe, if any,
 * reaches the didReceivedSwipe callback. Most tests hand Began, Moved and Ended events straight to
 * didUpdatedTouch() with made-up times, so no clock or engine is involved; the last one goes
 * through the headless screen input instead. A Recorder set as the callback collects the direction
 * and start position of each report, while the public TouchTracking record shows what the detector
 * kept afterwards.
 */
#include "game/toolkit/TouchManager.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"
#include "game/toolkit/MenuTouchManager.h"

using namespace veltis;
using namespace veltis::game;

namespace {

engine::TouchEvent touchAt(engine::TouchPhase phase, double x, double y, double time) {
    engine::TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.time = time;
    return e;
}

struct Recorder {
    std::vector<KSwipeType> swipes;
    std::vector<SwipePoint> starts;
    // The callback captures this Recorder by pointer, so the Recorder must stay alive and in place
    // while the detector can still report. The start position is copied during the callback, as
    // the detector may overwrite it on the next touch.
    void listen(TouchManager& detector) {
        detector.didReceivedSwipe = [this](TouchManager& d, KSwipeType type) {
            swipes.push_back(type);
            starts.push_back(d.SwipeStartPosition);
        };
    }
};

// Sends a straight drag: start, midpoint at half the time, then the end at the full offset. The
// default start time of 1000 is not zero, which lets a test tell a reset startTime from one that
// was merely recorded.
void drag(TouchManager& detector, double x, double y, double dx, double dy, double ms, double t0 = 1000) {
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Began, x, y, t0));
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Moved, x + dx / 2, y + dy / 2, t0 + ms / 2));
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Ended, x + dx, y + dy, t0 + ms));
}

// The offsets are in screen direction, with y growing downwards, so a dy of 5 is a swipe down and
// -5 a swipe up. An empty expected value means that the callback must not run at all.
struct SwipeCase {
    const char* name;
    bool isMenu;
    double dx, dy, ms;
    std::optional<KSwipeType> expected;
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class Classification : public testing::TestWithParam<SwipeCase> {};

TEST_P(Classification, ReportsTheDirectionOrNothing) {
    const auto& c = GetParam();
    TouchManager board;
    MenuTouchManager menu;
    // Both detectors are driven through the base reference, so the only difference between a board
    // and a menu case is the object behind it and its minimum distance.
    TouchManager& detector = c.isMenu ? static_cast<TouchManager&>(menu) : board;
    Recorder recorder;
    recorder.listen(detector);
    drag(detector, 100, 200, c.dx, c.dy, c.ms);
    if (c.expected) {
        ASSERT_EQ(recorder.swipes.size(), 1u);
        EXPECT_EQ(recorder.swipes[0], *c.expected);
        EXPECT_DOUBLE_EQ(recorder.starts[0].x, 100);
        EXPECT_DOUBLE_EQ(recorder.starts[0].y, 200);
    } else {
        EXPECT_TRUE(recorder.swipes.empty());
    }
}

// The distance is inclusive and taken per axis: 5 for the board, 15 for the menu. A drag of (4, 4)
// is about 5.7 long but fails, as neither axis reaches 5, while (5, -4) passes on x alone. The
// longer axis then gives the direction, and a tie goes to the horizontal: (-10, -10) is left,
// (-10, -11) is up. The duration must stay below 2000 ms, so 1999 passes and 2000 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, Classification,
    testing::Values(SwipeCase{"Board4Right", false, 4, 0, 100, std::nullopt},
                    SwipeCase{"Board4Left", false, -4, 0, 100, std::nullopt},
                    SwipeCase{"Board4Up", false, 0, -4, 100, std::nullopt},
                    SwipeCase{"Board4Diagonal", false, 4, 4, 100, std::nullopt},
                    SwipeCase{"Board5Right", false, 5, 0, 100, KSwipeType::swipeRight},
                    SwipeCase{"Board5Left", false, -5, 0, 100, KSwipeType::swipeLeft},
                    SwipeCase{"Board5Down", false, 0, 5, 100, KSwipeType::swipeDown},
                    SwipeCase{"Board5Up", false, 0, -5, 100, KSwipeType::swipeUp},
                    SwipeCase{"Menu14Right", true, 14, 0, 100, std::nullopt},
                    SwipeCase{"Menu14Up", true, 0, -14, 100, std::nullopt},
                    SwipeCase{"Menu15Left", true, -15, 0, 100, KSwipeType::swipeLeft},
                    SwipeCase{"Menu15Down", true, 3, 15, 100, KSwipeType::swipeDown},
                    SwipeCase{"TieIsHorizontal", false, 10, 10, 100, KSwipeType::swipeRight},
                    SwipeCase{"TieLeftUp", false, -10, -10, 100, KSwipeType::swipeLeft},
                    SwipeCase{"LeftElevenUp", false, -10, -11, 100, KSwipeType::swipeUp},
                    SwipeCase{"OnlyOneAxisNeedsTheDistance", false, 5, -4, 100, KSwipeType::swipeRight},
                    SwipeCase{"JustUnderTheLimit", false, 50, 0, 1999, KSwipeType::swipeRight},
                    SwipeCase{"AtTheLimit", false, 50, 0, 2000, std::nullopt},
                    SwipeCase{"PastTheLimit", false, 50, 0, 3500, std::nullopt}),
    [](const testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST(TouchManager, HeldTouchResetsTheTracking) {
    TouchManager detector;
    Recorder recorder;
    recorder.listen(detector);
    // 80 units would be far enough, so it is the 2000 ms alone that rejects this drag.
    drag(detector, 40, 60, 80, 0, 2000);
    EXPECT_TRUE(recorder.swipes.empty());
    EXPECT_DOUBLE_EQ(detector.TouchTracking.beginX, 0);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.endX, 0);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.startTime, 0);
    // The reset clears positions and times but keeps the minimum distance; were it zeroed too, the
    // next short touch would count as a swipe.
    EXPECT_DOUBLE_EQ(detector.TouchTracking.minDistance, 5);
    EXPECT_DOUBLE_EQ(detector.SwipeStartPosition.x, 0);
    EXPECT_DOUBLE_EQ(detector.SwipeStartPosition.y, 0);
}

TEST(TouchManager, ReportedSwipeKeepsItsTrackingRecord) {
    MenuTouchManager detector;
    Recorder recorder;
    recorder.listen(detector);
    // From 200 to 140 is -60, yet xDistance is 60: the distances are stored without sign, and the
    // direction has to come from the begin and end positions.
    drag(detector, 200, 100, -60, 20, 300);
    ASSERT_EQ(recorder.swipes.size(), 1u);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.beginX, 200);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.endX, 140);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.xDistance, 60);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.yDistance, 20);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.endTime - detector.TouchTracking.startTime, 300);
    EXPECT_DOUBLE_EQ(detector.TouchTracking.minDistance, 15);
}

TEST(TouchManager, MovedAndCancelledTouchReportsNothing) {
    TouchManager detector;
    Recorder recorder;
    recorder.listen(detector);
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Began, 10, 10, 0));
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Moved, 90, 10, 50));
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Cancelled, 90, 10, 100));
    // The touch had moved 80 units when it was cancelled, well past the minimum, but only an Ended
    // phase leads to a report.
    EXPECT_TRUE(recorder.swipes.empty());
    // Only the end position counts, never the path.
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Began, 10, 10, 200));
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Moved, 90, 10, 250));
    // The end lies 2 units from the start at 10, below the minimum of 5, despite the excursion to
    // 90.
    detector.didUpdatedTouch(touchAt(engine::TouchPhase::Ended, 12, 10, 300));
    EXPECT_TRUE(recorder.swipes.empty());
}

TEST(TouchManager, NoDelegateMeansNoEffect) {
    TouchManager detector;
    drag(detector, 100, 100, 30, 0, 100);
    // Tracking runs even with no callback set, and the empty callback is not invoked. The same
    // detector reports normally once a listener is attached.
    EXPECT_DOUBLE_EQ(detector.TouchTracking.xDistance, 30);
    Recorder recorder;
    recorder.listen(detector);
    drag(detector, 100, 100, 30, 0, 100);
    EXPECT_EQ(recorder.swipes, std::vector<KSwipeType>{KSwipeType::swipeRight});
}

// There is a single callback slot, so a second listen() replaces the first instead of adding to
// it.
TEST(TouchManager, LastDelegateSetWins) {
    TouchManager detector;
    Recorder first, second;
    first.listen(detector);
    second.listen(detector);
    drag(detector, 100, 100, 0, 30, 100);
    EXPECT_TRUE(first.swipes.empty());
    EXPECT_EQ(second.swipes, std::vector<KSwipeType>{KSwipeType::swipeDown});
}

// The numbers are fixed explicitly because reordering the enum would silently change the meaning
// of any code that relies on the integer values.
TEST(TouchManager, SwipeTypeValuesAreTheDelegatesNumbers) {
    EXPECT_EQ(static_cast<int>(KSwipeType::swipeDown), 0);
    EXPECT_EQ(static_cast<int>(KSwipeType::swipeUp), 1);
    EXPECT_EQ(static_cast<int>(KSwipeType::swipeLeft), 2);
    EXPECT_EQ(static_cast<int>(KSwipeType::swipeRight), 3);
}

TEST(TouchManager, HearsScreenSwipesOnlyWhileSubscribed) {
    engine::Headless h;
    TouchManager detector;
    Recorder recorder;
    recorder.listen(detector);
    detector.subscribe(h.engine().input());
    detector.subscribe(h.engine().input());  // once is enough
    // The swipe is played out over 200 ms of engine time, so the clock is advanced by 300 to be
    // sure that its end has been delivered. A double subscription would show up as two reports in
    // the check below.
    h.swipe(160, 300, 160, 200, 200);
    h.advance(300);
    EXPECT_EQ(recorder.swipes, std::vector<KSwipeType>{KSwipeType::swipeUp});
    EXPECT_DOUBLE_EQ(recorder.starts[0].y, 300);

    detector.unsubscribe();
    EXPECT_FALSE(detector.isSubscribed());
    // This swipe is long and quick enough to count, so the unchanged size of 1 is due to the
    // removed subscription alone.
    h.swipe(160, 300, 260, 300, 200);
    h.advance(300);
    EXPECT_EQ(recorder.swipes.size(), 1u);
}

}  // namespace
