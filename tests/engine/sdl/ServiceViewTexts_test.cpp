// The texts the engine draws itself read at 3:1 or more against what they stand on: the alert
// panel, and the local game service's leaderboard, achievements and unlock banner.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReadableTexts.h"
#include "SdlTestSupport.h"
#include "engine/headless/ApproxFontMetrics.h"
#include "engine/headless/Headless.h"
#include "engine/sdl/SdlAlerts.h"
#include "engine/services/LocalGameService.h"

namespace veltis::engine::sdl {
namespace {

using testing::TextOnScreen;

constexpr const char* kResources = VELTIS_ASSETS_DIR "/..";

// The picture must hold at least one text, or the loop would check nothing and pass. The content
// size is fixed here, so the picture has to be laid out for 320 x 480 as well.
void expectReadable(const DrawList& picture, const std::string& what) {
    SCOPED_TRACE(what);
    const auto texts = testing::textsOnScreen(picture, {320, 480}, kResources);
    EXPECT_FALSE(texts.empty());
    for (const TextOnScreen& t : texts) {
        EXPECT_GE(t.contrast, 3) << "\"" << t.text << "\" in " << t.shown.r << "," << t.shown.g << ","
                                 << t.shown.b << " on " << t.background.r << "," << t.background.g << ","
                                 << t.background.b;
    }
}

TEST(ServiceViewTexts, TheAlertPanelOnAnyScreen) {
    useDummyDrivers();
    ApproxFontMetrics metrics;
    SdlAlerts alerts(metrics);
    alerts.setContent({320, 480});
    alerts.show("Leave the level?", "Your moves on this level will be lost.", {"Yes", "No"}, {});
    DrawList panel;
    alerts.build(panel);
    // No game screen lies behind the panel, so the plain background takes its place: white and
    // black are the two extremes that could show through.
    for (const Color under : {Color{1, 1, 1}, Color{0, 0, 0}}) {
        panel.background = under;
        expectReadable(panel, "alert");
    }
    // The pressed button's highlight stays under its label.
    const Bounds yes = [&] {
        for (const auto& c : panel.commands) {
            if (c.kind == DrawKind::Text && c.text == "Yes") {
                // A box of 2 x 2 units round the label's origin; the touch below takes its middle,
                // which is that origin again.
                const Point at = c.transform.apply({0, 0});
                return Bounds{at.x - 1, at.y - 1, at.x + 1, at.y + 1, false};
            }
        }
        return Bounds{};
    }();
    // An empty box means that no label "Yes" was found, and the touch would have no real target.
    ASSERT_FALSE(yes.isEmpty);
    EXPECT_TRUE(
        alerts.handleTouch(TouchPhase::Began, {(yes.xMin + yes.xMax) / 2, (yes.yMin + yes.yMax) / 2}));
    // The list has to be built again after the touch: the commands from before show the button
    // unpressed.
    alerts.build(panel);
    expectReadable(panel, "alert with a button pressed");
}

// A logged-in game service attached to a headless engine. Members are built in the order they
// stand, directories from dirs, and destroyed in reverse, so the service goes before the engine.
class GameServiceViews : public ::testing::Test {
  protected:
    GameServiceViews() {
        useDummyDrivers();
        std::filesystem::create_directories(directories.documents);
        std::filesystem::create_directories(directories.resource / "assets/data");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the service is made.
        std::ofstream(directories.resource / "assets/data/achievements.json")
            << R"([{"position": 1, "title": "First Steps", "description": "Finish the tutorial."},
                   {"position": 2, "title": "Spark", "description": "Solve 10 levels."}])";
        LocalGameServiceOptions options;
        options.directories = directories;
        options.achievementsResource = "assets/data/achievements.json";
        options.achievementIds = {"ACH-1", "ACH-2"};
        // A fixed clock keeps the weekly leaderboard from depending on the day the test runs.
        options.nowUtcSeconds = [] { return std::int64_t{1'800'000'000}; };
        service = std::make_unique<LocalGameService>(std::move(options));
        service->attach(h.engine());
        service->login(false, {});
        service->deliver();
    }
    // Runs before any member is destroyed, while the engine is still there to detach from.
    ~GameServiceViews() override { service->detach(); }

    const DrawList& picture() {
        h.advanceFrames(1);
        return h.backend().lastPicture();
    }

    TempDir dirs;
    Directories directories{dirs.path() / "resources", dirs.path() / "documents", dirs.path() / "caches"};
    Headless h;
    std::unique_ptr<LocalGameService> service;
};

// The steps build on each other: the leaderboard is shown before a score is submitted and again
// after, and one of the two achievements is unlocked before their list is shown, so that one is
// still locked.
TEST_F(GameServiceViews, LeaderboardsAchievementsAndTheUnlockBanner) {
    h.engine().setBackgroundColor({1, 1, 1});
    service->showLeaderboards(LeaderboardScope::Week);
    expectReadable(picture(), "empty leaderboard");
    service->submitScore("LDB", 4242, {});
    service->showLeaderboards(LeaderboardScope::AllTime);
    expectReadable(picture(), "leaderboard");
    service->unlockAchievement("ACH-1", {});
    service->deliver();
    expectReadable(picture(), "unlock banner");
    service->showAchievements();
    expectReadable(picture(), "achievements, one locked");
}

}  // namespace
}  // namespace veltis::engine::sdl
