/*
 * Drives MoreGameScene through the headless engine: which banner list it reads, when it shows a
 * message instead, how its parts arrive and leave, and how taps, swipes and the back key act. A
 * test writes its banner list first, then calls enter(), which returns once the visit is logged
 * and sets the zero point for until(). Times are checked one frame before and after a boundary,
 * because positions change only when a frame runs. Leaving is observed through homeVisits, which
 * the stub home scene fills.
 */
#include "game/scenes/MoreGameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "MoreGamesFixture.h"
#include "game/Scenes.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/ImageBanner.h"

namespace veltis::game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One frame of the 30 a second.
constexpr double kFrame = 1000.0 / 30;

std::vector<std::string> captionsOf(const MoreGameScene& screen) {
    std::vector<std::string> captions;
    for (const auto& banner : screen.banners()) {
        // The caption is the banner's last child, above its shadow.
        auto text = std::dynamic_pointer_cast<engine::Text>(banner->child(banner->numChildren() - 1));
        // A last child that is no text gives an empty caption, so the comparison fails with a
        // readable list instead of a null access.
        captions.push_back(text ? text->text() : "");
    }
    return captions;
}

struct LanguageCase {
    std::string language;
    std::string ownFile;
    std::string otherFile;
    friend std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.language; }
};

class MoreGamesLanguageTest : public MoreGamesTest, public ::testing::WithParamInterface<LanguageCase> {
  protected:
    // GetParam() can be used here because GoogleTest sets the parameter before it constructs the
    // fixture. The language has to be known this early, since the base constructor builds the
    // engine with it.
    MoreGamesLanguageTest() : MoreGamesTest(GetParam().language) {}
};

TEST_P(MoreGamesLanguageTest, ShowsTheBannersOfThePlayersLanguage) {
    // Both lists are long enough to be shown and differ in length and captions, so reading the
    // wrong file or joining the two would be noticed.
    writeBanners(GetParam().ownFile, entries(3, "own-"));
    writeBanners(GetParam().otherFile, entries(2, "other-"));
    enter();
    ASSERT_EQ(screen()->banners().size(), 3u);
    EXPECT_THAT(captionsOf(*screen()), ElementsAre("GAME own-1", "GAME own-2", "GAME own-3"));
    EXPECT_EQ(screen()->message(), nullptr);
}

// The last argument turns the language into the end of the test name, so a failure reads ".../fr"
// rather than ".../1".
INSTANTIATE_TEST_SUITE_P(
    Languages, MoreGamesLanguageTest,
    ::testing::Values(LanguageCase{"en", ParseManager::BANNER_FILE_EN, ParseManager::BANNER_FILE_FR},
                      LanguageCase{"fr", ParseManager::BANNER_FILE_FR, ParseManager::BANNER_FILE_EN}),
    [](const auto& info) { return info.param.language; });

struct MessageCase {
    std::string name;
    std::string language;
    int entryCount;  // -1: no list on file; -2: a list that is not JSON
    std::string message;
    friend std::ostream& operator<<(std::ostream& out, const MessageCase& c) { return out << c.name; }
};

class MoreGamesMessageTest : public MoreGamesTest, public ::testing::WithParamInterface<MessageCase> {
  protected:
    MoreGamesMessageTest() : MoreGamesTest(GetParam().language) {}
};

// Five ways to have fewer than two usable entries must look the same to the player: no file, an
// empty list, one entry in either language, and a file that cannot be parsed. In each case no
// scroll area is built either.
TEST_P(MoreGamesMessageTest, FewerThanTwoBannersShowTheMessage) {
    const auto& c = GetParam();
    const std::string file = c.language == "en" ? ParseManager::BANNER_FILE_EN : ParseManager::BANNER_FILE_FR;
    if (c.entryCount >= 0) {
        writeBanners(file, entries(c.entryCount));
    } else if (c.entryCount == -2) {
        // The text breaks off inside a string, so it cannot be parsed as JSON. It is written as
        // raw text because saveTable would produce a valid document.
        ASSERT_TRUE(e.files().writeText(file, engine::BaseDir::Documents, "[[\"game-1.png\", \"GAME"));
    }
    enter();
    EXPECT_TRUE(screen()->banners().empty());
    EXPECT_EQ(screen()->scrollView(), nullptr);
    EXPECT_TRUE(h.findTexts("GAME 1").empty()) << "no banner for a single entry";
    const auto message = screen()->message();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), c.message);
    EXPECT_DOUBLE_EQ(message->fontSize(), 30);
    EXPECT_DOUBLE_EQ(message->x, 0.5 * W());
    EXPECT_DOUBLE_EQ(message->y, 0.5 * H());
    const auto arrow = screen()->backArrow();
    EXPECT_EQ(arrow->file(), MoreGameScene::BACK_FILE);
    EXPECT_DOUBLE_EQ(arrow->y, 0.9 * H());
    EXPECT_DOUBLE_EQ(arrow->alpha, 0) << "both fade in on entry";
    EXPECT_DOUBLE_EQ(message->alpha, 0);
    // The fade takes 200 ms. One extra frame makes sure that a frame has run after its end, when
    // alpha is exactly 1.
    until(200 + kFrame);
    EXPECT_DOUBLE_EQ(arrow->alpha, 1);
    EXPECT_DOUBLE_EQ(message->alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, MoreGamesMessageTest,
                         ::testing::Values(MessageCase{"NoList", "en", -1, "TRY AGAIN LATER"},
                                           MessageCase{"EmptyList", "en", 0, "TRY AGAIN LATER"},
                                           MessageCase{"OneEntry", "en", 1, "TRY AGAIN LATER"},
                                           MessageCase{"Unreadable", "en", -2, "TRY AGAIN LATER"},
                                           MessageCase{"OneEntryInFrench", "fr", 1, "REVENEZ PLUS TARD"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MoreGamesTest, BannersArriveOneAfterTheOtherAndTheArrowRisesFromBelow) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(3));
    enter();
    const auto& banners = screen()->banners();
    const auto area = screen()->scrollView();
    ASSERT_NE(area, nullptr);
    EXPECT_DOUBLE_EQ(area->x, 0.5 * W());
    EXPECT_DOUBLE_EQ(area->y, 0.42 * H());
    EXPECT_DOUBLE_EQ(area->width, 0.9 * W());
    EXPECT_DOUBLE_EQ(area->height, S());
    // Based on five banner heights although this list has three entries, so the number of entries
    // does not enter into it here.
    EXPECT_DOUBLE_EQ(area->scrollHeight, 5 * banners.back()->contentHeight());
    for (std::size_t k = 0; k < banners.size(); ++k) {
        EXPECT_EQ(banners[k]->parent(), area.get());
        // Banner positions are relative to the scroll area: 0.45 W is the middle of its width of
        // 0.9 W.
        EXPECT_DOUBLE_EQ(banners[k]->x, 0.45 * W());
    }
    // Resting height of banner i, counted from 1. With H at 480, S() is 398.4, so banner 1 rests
    // at 39.84 and banner 3 at 0.57 * 398.4, about 227.1.
    const auto rest = [this](int i) { return (0.1 + (i - 1) * 0.235) * S(); };
    const auto arrow = screen()->backArrow();
    EXPECT_DOUBLE_EQ(arrow->y, 1.05 * H());

    // The arrow starts below the screen at 1.05 H and rises, so one frame before the end its y
    // must still be larger than the final 0.95 H.
    until(200 - kFrame);
    EXPECT_GT(arrow->y, 0.95 * H());
    until(200 + kFrame);
    EXPECT_DOUBLE_EQ(arrow->y, 0.95 * H());

    // The first banner lands at 500 ms, while the third is still below its place and lands only at
    // 1500 ms.
    until(500 - kFrame);
    EXPECT_GT(banners[0]->y, rest(1));
    until(500 + kFrame);
    EXPECT_DOUBLE_EQ(banners[0]->y, rest(1));
    EXPECT_GT(banners[2]->y, rest(3));

    until(1500 - kFrame);
    EXPECT_GT(banners[2]->y, rest(3));
    until(1500 + kFrame);
    EXPECT_DOUBLE_EQ(banners[1]->y, rest(2));
    EXPECT_DOUBLE_EQ(banners[2]->y, rest(3));
}

TEST_F(MoreGamesTest, EachBannerOpensItsOwnLinkOnEveryTap) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(3));
    enter();
    until(2000);
    const auto& banners = screen()->banners();
    // Picture and frame are separate children, and a tap on either must open the link of their
    // banner. The repeated tap opens it again, so game-2 is expected twice.
    ASSERT_TRUE(h.tap(*banners[1]->child(1)));  // the picture
    h.advance(100);
    ASSERT_TRUE(h.tap(*banners[1]->child(0)));  // the frame
    h.advance(100);
    ASSERT_TRUE(h.tap(*banners[2]->child(1)));
    h.advance(100);
    EXPECT_THAT(
        h.platform().openedURLs(),
        ElementsAre("https://store.test/game-2", "https://store.test/game-2", "https://store.test/game-3"));
    EXPECT_TRUE(h.audio().played().empty()) << "banners play no sound";
    EXPECT_EQ(e.scenes().currentSceneName(), MoreGameScene::NAME);
}

TEST_F(MoreGamesTest, ABannerWithoutItsPictureIsStillShown) {
    // The last argument leaves the picture files out of the caches. The frame is tapped because it
    // does not depend on a picture.
    writeBanners(ParseManager::BANNER_FILE_EN, entries(2), false);
    enter();
    ASSERT_EQ(screen()->banners().size(), 2u);
    until(2000);
    ASSERT_TRUE(h.tap(*screen()->banners()[0]->child(0)));
    h.advance(100);
    EXPECT_THAT(h.platform().openedURLs(), ElementsAre("https://store.test/game-1"));
}

TEST_F(MoreGamesTest, TheAreaScrollsToTheBannersBelowTheWindow) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(6));
    enter();
    // At one banner every 500 ms the sixth lands at about 3000 ms, so the entrance is over before
    // the scrolling starts.
    until(3500);
    const auto area = screen()->scrollView();
    const auto& last = screen()->banners().back();
    const double maxScroll = area->scrollHeight - area->height;
    ASSERT_GT(maxScroll, 100);
    // The sixth banner rests at (0.1 + 5 * 0.235) S = 1.275 S, beyond the area's height of S. The
    // tap is delivered at that place but must not open a link outside the visible area.
    ASSERT_TRUE(h.tap(*last->child(0)));
    h.advance(100);
    EXPECT_TRUE(h.platform().openedURLs().empty()) << "the sixth banner rests below the window";

    // The finger moves up by 0.2 H, which is 96 units at a height of 480, and the content must
    // follow by the same amount.
    h.swipe(0.5 * W(), 0.7 * H(), 0.5 * W(), 0.5 * H(), 300);
    h.advance(400);
    EXPECT_NEAR(area->scrollY(), 0.2 * H(), 1e-9);
    // A further 0.6 H would bring the offset to 0.8 H, or 384 units. The area has to stop at
    // maxScroll instead.
    h.swipe(0.5 * W(), 0.7 * H(), 0.5 * W(), 0.1 * H(), 300);
    h.advance(400);
    EXPECT_DOUBLE_EQ(area->scrollY(), maxScroll) << "no further than the content";
    EXPECT_TRUE(h.platform().openedURLs().empty()) << "a drag is no tap";

    ASSERT_TRUE(h.tap(*last->child(0)));
    h.advance(100);
    EXPECT_THAT(h.platform().openedURLs(), ElementsAre("https://store.test/game-6"));
}

TEST_F(MoreGamesTest, TheBackArrowDropsEverythingThenGoesHomeWithoutEffect) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(4));
    enter();
    until(2500);
    const auto& banners = screen()->banners();
    const auto arrow = screen()->backArrow();
    ASSERT_TRUE(h.tap(*arrow));
    h.advanceFrames(1);
    // Taken after the frame that handles the tap, so it marks the start of the leaving animation.
    // The times below are measured from it.
    const double tapMs = e.systemTimeMs();
    ASSERT_TRUE(h.tap(*arrow));  // a second tap changes nothing
    h.advanceFrames(1);
    EXPECT_EQ(backSounds(), 1);

    h.advance(500 + kFrame);
    EXPECT_DOUBLE_EQ(arrow->y, 1.1 * H());
    // The last banner drops first and fastest: 500 ms.
    h.advance(500 + kFrame);
    // Drop targets are spaced in reverse: the last of four banners goes to 1.5 S plus one step of
    // 0.235 S, the first to 1.5 S plus four steps.
    EXPECT_DOUBLE_EQ(banners[3]->y, (1.5 + 0.235) * S());
    EXPECT_TRUE(homeVisits.empty());

    // Advances only by what is left until one frame past the 2000 ms mark, since the steps above
    // have already used up part of the time.
    h.advance(tapMs + 2000 + kFrame - e.systemTimeMs());
    ASSERT_EQ(homeVisits.size(), 1u);
    EXPECT_NEAR(homeVisits[0].willMs, tapMs + 2000, kFrame + 1);
    EXPECT_DOUBLE_EQ(homeVisits[0].didMs, homeVisits[0].willMs) << "no transition effect";
    EXPECT_EQ(e.scenes().currentSceneName(), "GameHome");
    // The first banner's 2000 ms drop was still on its way and stopped with the screen.
    const double firstY = banners[0]->y;
    EXPECT_LT(firstY, (1.5 + 4 * 0.235) * S());
    EXPECT_GT(firstY, (0.1) * S());
    // Another second without movement shows that the drop was cancelled with the screen and is not
    // still running on hidden objects.
    h.advance(1000);
    EXPECT_DOUBLE_EQ(banners[0]->y, firstY);
    EXPECT_EQ(homeVisits.size(), 1u);
}

TEST_F(MoreGamesTest, TheMessageFadesOutThenGoesHomeWithoutEffect) {
    enter();
    until(300);
    const auto message = screen()->message();
    const auto arrow = screen()->backArrow();
    ASSERT_TRUE(h.tap(*arrow));
    h.advanceFrames(1);
    const double tapMs = e.systemTimeMs();
    EXPECT_EQ(backSounds(), 1);
    // Stops about 133 ms after the tap, when the message is still partly visible; the next four
    // frames carry the clock past the 200 ms at which the screen leaves.
    h.advance(200 - 2 * kFrame);
    EXPECT_TRUE(homeVisits.empty());
    EXPECT_GT(message->alpha, 0);
    h.advance(4 * kFrame);
    ASSERT_EQ(homeVisits.size(), 1u);
    EXPECT_NEAR(homeVisits[0].willMs, tapMs + 200, 2 * kFrame);
    EXPECT_DOUBLE_EQ(homeVisits[0].didMs, homeVisits[0].willMs);
    EXPECT_DOUBLE_EQ(message->alpha, 0);
    EXPECT_DOUBLE_EQ(arrow->alpha, 0);
}

struct BackKeyCase {
    std::string name;
    int banners;
    friend std::ostream& operator<<(std::ostream& out, const BackKeyCase& c) { return out << c.name; }
};

class MoreGamesBackKeyTest : public MoreGamesTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MoreGamesBackKeyTest, GoesHomeAtOnceWithoutTheLeavingAnimation) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(GetParam().banners));
    // Entering the screen has to lift this block, or the key press below would lead nowhere.
    game.backNavigation.ignoreBackPress(true);  // as the home screen leaves it
    enter();
    until(2500);
    // Kept to show that the key skips the leaving animation: the arrow must not have moved when
    // home is shown.
    const double arrowY = screen()->backArrow()->y;
    h.pressKey("back");
    h.advanceFrames(2);
    ASSERT_EQ(homeVisits.size(), 1u);
    EXPECT_DOUBLE_EQ(homeVisits[0].didMs, homeVisits[0].willMs);
    EXPECT_EQ(backSounds(), 0);
    EXPECT_DOUBLE_EQ(screen()->backArrow()->y, arrowY);
    // Longer than the 2000 ms of the banner exit, so a leaving timer started by mistake would show
    // up as a second visit.
    h.advance(2500);
    EXPECT_EQ(homeVisits.size(), 1u);
}

TEST_F(MoreGamesTest, TheBackKeyDuringTheLeavingAnimationLeavesOnceAtOnce) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(3));
    enter();
    until(2000);
    ASSERT_TRUE(h.tap(*screen()->backArrow()));
    // The key arrives 300 ms into an exit that would go home at 2000 ms. The later wait of 3000 ms
    // passes that moment, so a timer left running would add a second visit.
    h.advance(300);
    h.pressKey("back");
    h.advanceFrames(2);
    ASSERT_EQ(homeVisits.size(), 1u);
    h.advance(3000);
    EXPECT_EQ(homeVisits.size(), 1u) << "the leaving timer went with the screen";
}

TEST_F(MoreGamesTest, ShownAgainWithoutRebuildingItPlaysTheEntranceAndLeavesAgain) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(2));
    enter();
    until(1500);
    ASSERT_TRUE(h.tap(*screen()->backArrow()));
    h.advance(2100);
    ASSERT_EQ(homeVisits.size(), 1u);
    // The screen is shown directly rather than through enter(), so enteredMs still belongs to the
    // first visit. The waits from here on therefore use h.advance() and not until().
    e.scenes().gotoScene(MoreGameScene::NAME);
    h.advance(1500);
    EXPECT_DOUBLE_EQ(screen()->backArrow()->y, 0.95 * H());
    // Index 1 is the second banner, back at its resting place of 0.335 S after having been dropped
    // off the screen.
    EXPECT_DOUBLE_EQ(screen()->banners()[1]->y, (0.1 + 0.235) * S());
    ASSERT_TRUE(h.tap(*screen()->backArrow()));
    h.advance(2100);
    EXPECT_EQ(homeVisits.size(), 2u);
}

// No entries give the message and three give banners, so the back key is tested on both forms of
// the screen.
INSTANTIATE_TEST_SUITE_P(Modes, MoreGamesBackKeyTest,
                         ::testing::Values(BackKeyCase{"Banners", 3}, BackKeyCase{"Message", 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MoreGamesTest, EnteringDropsThePreviousSceneAndLogsTheVisit) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(2));
    enter();
    // The stub scene the test came from must be removed, not just hidden.
    EXPECT_EQ(e.scenes().scene("Start"), nullptr);
    EXPECT_THAT(h.analytics().events(), ElementsAre("More Game"));
}

// The real home screen's icon leads to the registered screen, and the back key leads home.
class MoreGamesFromHomeTest : public MoreGamesTest {
  protected:
    void SetUp() override {
        // Saved before the base SetUp, which initialises the game's config. The first-time flags
        // are off so that the home screen starts as for a returning player.
        ASSERT_TRUE(e.store().saveTable(
            {{"isSoundOn", true}, {"isFirstTime", false}, {"isNotifFirstTime", false}, {"inNotifOn", true}},
            GameConfigUtils::CONFIG_FILE));
        MoreGamesTest::SetUp();
        // Has to follow the base SetUp, which registers a stub under the name GameHome; the real
        // screens then take over. homeVisits stays empty in this fixture for that reason.
        registerScenes(e, game);
    }
};

TEST_F(MoreGamesFromHomeTest, TheHomeIconOpensTheScreenAndTheBackKeyReturns) {
    writeBanners(ParseManager::BANNER_FILE_EN, entries(2));
    e.scenes().gotoScene(GameHome::NAME);
    h.advance(1500);
    ASSERT_TRUE(h.tap(*h.findShownImage(GameHome::MOREGAMES_FILE)));
    h.advance(1200);
    ASSERT_EQ(e.scenes().currentSceneName(), MoreGameScene::NAME);
    EXPECT_EQ(screen()->banners().size(), 2u);
    // Each screen removes the one it came from: home is gone while the banners show, and the
    // banner screen is gone after the return.
    EXPECT_EQ(e.scenes().scene(GameHome::NAME), nullptr);
    h.pressKey("back");
    h.advance(200);
    EXPECT_EQ(e.scenes().currentSceneName(), GameHome::NAME);
    EXPECT_EQ(e.scenes().scene(MoreGameScene::NAME), nullptr) << "the home screen drops it";
}

}  // namespace
}  // namespace veltis::game::testing
