/*
 * Covers the credits scene from its data file to its timed pages. The first tests call the page
 * filling and the file parsing directly; the later ones enter the scene through the shell and move
 * a simulated clock, then compare the texts on the current page. The small fixtures differ only in
 * the language and resource set they pass to their base, which has to happen at construction.
 * Tests that leave the scene or change its page compare page objects, because a rebuilt page can
 * show the same lines.
 */
#include "game/scenes/Credit.h"

#include "ShellFixture.h"
#include "game/toolkit/SoundDispatcher.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;

namespace {

// Each line's text is its own pattern letter; only "t" makes a title.
std::vector<CreditLine> linesOf(const std::string& pattern) {
    // "b" a body line, "t" a title line.
    std::vector<CreditLine> lines;
    for (char c : pattern) {
        lines.push_back({std::string(1, c), c == 't'});
    }
    return lines;
}

// start is the index of the page's first line, and count is how many lines that page should take,
// not how many slots.
struct PageCase {
    const char* name;
    std::string lines;
    std::size_t start;
    int count;
};

class PageFill : public ::testing::TestWithParam<PageCase> {};

// A title first uses two slots and leaves ten for bodies, so that page holds 11 lines. Bodies
// alone fill it with 12.
TEST_P(PageFill, TwelveSlotsATitleTakingTwo) {
    EXPECT_EQ(Credit::pageLineCount(linesOf(GetParam().lines), GetParam().start), GetParam().count);
}

// The last argument names each case in the test output. gtest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFill,
    ::testing::Values(PageCase{"ThirtyBodiesFirst", std::string(30, 'b'), 0, 12},
                      PageCase{"ThirtyBodiesSecond", std::string(30, 'b'), 12, 12},
                      PageCase{"ThirtyBodiesLast", std::string(30, 'b'), 24, 6},
                      PageCase{"TwelveBodies", std::string(12, 'b'), 0, 12},
                      PageCase{"FewerThanAPage", std::string(5, 'b'), 0, 5},
                      PageCase{"TitleFirst", "t" + std::string(20, 'b'), 0, 11},
                      PageCase{"TitleLater", std::string(5, 'b') + "t" + std::string(20, 'b'), 0, 11},
                      // Three titles in the walk: nine lines.
                      PageCase{"ThreeTitles", "tbbtbtbbbtbbbbb", 0, 9},
                      // The twelfth slot ends the walk before a title at line 12 is counted.
                      PageCase{"TitleAtTheTwelfthSlot", std::string(11, 'b') + "t" + "bbb", 0, 12},
                      PageCase{"ShortListWithTitle", "tbb", 0, 3}, PageCase{"PastTheEnd", "bbb", 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The braces build JSON: the first call passes a list of a text and an object, the second a lone
// object and so no list at all. The position in the message counts from 1.
TEST(CreditFile, EntriesThatAreNeitherTextNorTitleAreRefusedByPosition) {
    std::string error;
    EXPECT_FALSE(parseCreditLines({"a", {{"title", 3}}}, "credits.txt", error));
    EXPECT_EQ(error, "credits.txt: line 2 is neither a text nor a {\"title\": text} object");
    EXPECT_FALSE(parseCreditLines({{"title", "x"}}, "credits.txt", error));
    EXPECT_EQ(error, "credits.txt: the credits are not a list of lines");
    auto lines = parseCreditLines({"a", {{"title", "T"}}}, "credits.txt", error);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<CreditLine>{{"a", false}, {"T", true}}));
}

// The shipped files: lists of lines, the French one following the English line for line.
TEST(CreditFile, ShippedFilesAreListsOfLinesWithTheTitlesInTheSamePlaces) {
    engine::Headless h(shellOptions("en", ""));
    std::vector<CreditLine> files[2];
    const char* names[] = {Credit::CREDITS_EN, Credit::CREDITS_FR};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        auto content = h.engine().store().loadTable(names[i], engine::BaseDir::Resource);
        ASSERT_TRUE(content);
        std::string error;
        auto lines = parseCreditLines(*content, names[i], error);
        ASSERT_TRUE(lines) << error;
        ASSERT_FALSE(lines->empty());
        for (const auto& line : *lines) {
            EXPECT_FALSE(line.text.empty());
        }
        files[i] = *lines;
    }
    // The sizes have to match before the loop, which reads both files with one index. With titles
    // in the same places, both languages also break their pages at the same lines.
    ASSERT_EQ(files[0].size(), files[1].size());
    for (std::size_t i = 0; i < files[0].size(); ++i) {
        EXPECT_EQ(files[0][i].isTitle, files[1][i].isTitle) << "line " << i + 1;
    }
}

class Credits : public ShellTest {
  protected:
    explicit Credits(const std::string& language = "en", const std::string& resources = "")
        : ShellTest(language, resources) {}

    // The base is set up first. The home scene is then replaced by a stub, whose recorded visits
    // tell the tests when and how the credits were left.
    void SetUp() override {
        ShellTest::SetUp();
        stub("GameHome");
    }

    void visitCredits() {
        startUp(returningConfig());
        enterFromStart(Credit::NAME);
    }

    // Valid only while the scene exists, since the pointer is used unchecked; a scene of another
    // type makes the cast throw.
    Credit& credit() { return dynamic_cast<Credit&>(*e.scenes().scene(Credit::NAME)); }

    // Empty when there is no page. A page is expected to hold only texts, as a child of another
    // type would come back as a null entry.
    std::vector<std::shared_ptr<engine::Text>> pageTexts() {
        std::vector<std::shared_ptr<engine::Text>> texts;
        if (const auto& page = credit().page()) {
            for (const auto& child : page->children()) {
                texts.push_back(std::dynamic_pointer_cast<engine::Text>(child));
            }
        }
        return texts;
    }

    std::vector<std::string> pageLines() {
        std::vector<std::string> lines;
        for (const auto& text : pageTexts()) {
            lines.push_back(text->text());
        }
        return lines;
    }

    static std::vector<std::string> numbered(const std::string& word, int from, int to) {
        std::vector<std::string> lines;
        for (int i = from; i <= to; ++i) {
            lines.push_back(word + " " + std::to_string(i));
        }
        return lines;
    }
};

TEST_F(Credits, HeadingBackIconAndEntry) {
    startUp(returningConfig());
    // The ignored back key and the black background are set on purpose before entering, so the
    // checks below prove that entering the scene resets them.
    game.backNavigation.ignoreBackPress(true);
    e.setBackgroundColor({0, 0, 0});
    enterFromStart(Credit::NAME);
    EXPECT_EQ(e.backgroundColor(), (engine::Color{1, 1, 1}));
    auto heading = h.findShownText("KALTOR  STUDIO");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->fontSize(), 25);
    EXPECT_DOUBLE_EQ(heading->y, 0.08 * e.contentHeight());
    auto back = h.findShownImage(Credit::BACK_FILE);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->y, e.contentHeight() - 50 - 9.25);
    EXPECT_EQ(h.analytics().events(), std::vector<std::string>{"Veltis credits"});
    EXPECT_EQ(e.scenes().scene("Start"), nullptr);
    EXPECT_FALSE(game.backNavigation.isIgnoringBackPress());
}

TEST_F(Credits, FirstPageLaysTitlesOutWithTheirSpacesAndColour) {
    visitCredits();
    EXPECT_DOUBLE_EQ(credit().lineHeight(), 0.75 * 24);  // a line of size 20 is 24 high here
    const auto texts = pageTexts();
    // The shipped English file opens with: title, 2 lines, title, 1 line, title, 3 lines, title...
    ASSERT_EQ(texts.size(), 9u);
    // The steps follow from the line height of 18: a body after a body is 18 lower, a body after a
    // title 22.5 (1.25 lines), and a title after a body 32.4 (1.8 lines). So 90 + 22.5 = 112.5,
    // then 130.5, then 162.9.
    const double expectedY[] = {90, 112.5, 130.5, 162.9, 185.4, 217.8, 240.3, 258.3, 276.3};
    const bool isTitle[] = {true, false, false, true, false, true, false, false, false};
    const Rgb orange = game.colors.RGBByName("orangeLighter");
    for (std::size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE(texts[k]->text());
        EXPECT_NEAR(texts[k]->y, expectedY[k], 1e-9);
        EXPECT_DOUBLE_EQ(texts[k]->x, 0.5 * e.contentWidth());
        EXPECT_EQ(texts[k]->fontSize(), 20);
        const engine::Color expected =
            isTitle[k] ? engine::Color{orange.r, orange.g, orange.b} : engine::Color{0, 0, 0};
        EXPECT_EQ(texts[k]->fill, expected);
    }
    EXPECT_EQ(texts[0]->text(), "VELTIS");
    EXPECT_EQ(texts[1]->text(), "A puzzle game");
}

TEST_F(Credits, BackIconFadesHomeAndStopsThePager) {
    visitCredits();
    h.tapAt(0.5 * e.contentWidth() + 70, e.contentHeight() - 61.1);
    h.advance(600);
    const Visit* visit = lastVisitOf("GameHome");
    ASSERT_NE(visit, nullptr);
    // The change takes 400 ms, give or take one frame, which the 600 ms above leave room for.
    EXPECT_NEAR(visit->didMs - visit->willMs, 400, e.frameMs());
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_CREDITS_BACK), 1);
    const auto page = credit().page();
    // Long enough for several page changes if the pager were still running.
    h.advance(20000);
    EXPECT_EQ(credit().page(), page) << "no page change after leaving";
}

TEST_F(Credits, BackKeyGoesHomeAtOnceAndStopsThePager) {
    visitCredits();
    h.pressKey("back");
    h.advanceFrames(1);
    const Visit* visit = lastVisitOf("GameHome");
    ASSERT_NE(visit, nullptr);
    // Equal times mean there is no fade, unlike with the back icon.
    EXPECT_EQ(visit->didMs, visit->willMs);
    const auto page = credit().page();
    h.advance(20000);
    EXPECT_EQ(credit().page(), page);
}

class FrenchCredits : public Credits {
  protected:
    FrenchCredits() : Credits("fr") {}
};

TEST_F(FrenchCredits, ShowTheFrenchFile) {
    visitCredits();
    const auto lines = pageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Un jeu de réflexion");
}

class ThirtyLines : public Credits {
  protected:
    ThirtyLines() : Credits("en", "thirty") {}
};

TEST_F(ThirtyLines, PagesOfTwelveTwelveAndSixThenTheCycleStartsAgain) {
    visitCredits();
    const double start = h.now();
    EXPECT_EQ(pageLines(), numbered("line", 1, 12));
    EXPECT_LT(credit().page()->alpha, 0.1);  // one frame into its fade-in
    h.advance(600);
    EXPECT_DOUBLE_EQ(credit().page()->alpha, 1);

    struct Step {
        double atMs;  // after the cycle's start
        int from, to;
    };
    // Each change begins 5000 ms after the previous one; the next page follows its 500 ms fade-out.
    const Step steps[] = {{4900, 1, 12},   {5600, 13, 24},  {9900, 13, 24},
                          {10600, 25, 30}, {14900, 25, 30}, {15600, 1, 12}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.atMs);
        // Moves to a moment counted from the start, not by a fixed amount, so the 600 ms already
        // spent do not shift the checks; the times must therefore rise. The changes begin at 5000,
        // 10000 and 15000, and the new pages appear at 5500, 10500 and 15500, so each is checked
        // 100 ms before the change and 100 ms after the new page.
        h.advance(start + step.atMs - h.now());
        EXPECT_EQ(pageLines(), numbered("line", step.from, step.to));
    }
}

class FrenchThirtyLines : public Credits {
  protected:
    FrenchThirtyLines() : Credits("fr", "thirty") {}
};

TEST_F(FrenchThirtyLines, ReadTheFrenchFile) {
    visitCredits();
    EXPECT_EQ(pageLines(), numbered("ligne", 1, 12));
}

class FiveLines : public Credits {
  protected:
    FiveLines() : Credits("en", "five") {}
};

TEST_F(FiveLines, OnePageThatFadesOutAndComesBackAsTheNextCycle) {
    visitCredits();
    EXPECT_EQ(pageLines(), numbered("line", 1, 5));
    // Half-way through the 500 ms fade-out. The next 500 ms reach 5750, past the moment at 5500
    // when the new page replaces the old one.
    h.advance(5000 + 250);
    auto fading = credit().page();
    ASSERT_TRUE(fading);
    EXPECT_LT(fading->alpha, 1);
    h.advance(500);
    ASSERT_TRUE(credit().page());
    // The lines are the same as before, so only the page object shows that a new cycle began.
    EXPECT_NE(credit().page(), fading);
    EXPECT_EQ(pageLines(), numbered("line", 1, 5));
}

struct BadFileCase {
    const char* name;
    const char* resources;
    const char* message;
};

// ShellTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base. GetParam() can already be used in the
// constructor, which needs it to choose the resources.
class UnusableCredits : public ShellTest, public ::testing::WithParamInterface<BadFileCase> {
  protected:
    UnusableCredits() : ShellTest("en", GetParam().resources) {}
};

TEST_P(UnusableCredits, LeaveTheHeadingAndTheBackIconWorkingAndSayWhy) {
    stub("GameHome");
    startUp(returningConfig());
    enterFromStart(Credit::NAME);
    auto& credit = dynamic_cast<Credit&>(*e.scenes().scene(Credit::NAME));
    EXPECT_TRUE(credit.lines().empty());
    EXPECT_FALSE(credit.page());
    EXPECT_TRUE(h.findShownText("KALTOR  STUDIO"));
    ASSERT_FALSE(diagnostics.empty());
    // Only the last diagnostic is compared, so earlier ones do not matter.
    EXPECT_EQ(diagnostics.back(), GetParam().message);

    // Goes past the time of a first page change, to show that the pager copes with having no lines
    // before the icon is tried.
    h.advance(6000);
    h.tapAt(0.5 * e.contentWidth(), e.contentHeight() - 59.25);
    h.advance(600);
    EXPECT_NE(lastVisitOf("GameHome"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableCredits,
    ::testing::Values(
        BadFileCase{"Missing", "nocredits",
                    "assets/data/credits_en.txt: missing or unreadable; the credits stay empty"},
        BadFileCase{"NotJson", "notjson",
                    "assets/data/credits_en.txt: missing or unreadable; the credits stay empty"},
        BadFileCase{"BadLine", "brokenline",
                    "assets/data/credits_en.txt: line 3 is neither a text nor a {\"title\": text} "
                    "object; the credits stay empty"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(ThirtyLines, TheWheelTurnsThePagesBothWaysAndEachStaysItsFullTime) {
    visitCredits();
    h.advance(1000);
    struct Turn {
        double dy;
        int from, to;  // the page shown once the turn's fades are over
    };
    const Turn turns[] = {{40, 13, 24}, {40, 25, 30}, {-40, 13, 24}, {-40, 1, 12},
                          {-40, 1, 12}, {40, 13, 24}, {40, 25, 30},  {40, 1, 12}};
    // The turns take longer together than one page's time, so an automatic change would break the
    // sequence if a turn did not restart that time.
    for (const auto& t : turns) {
        SCOPED_TRACE(::testing::Message() << "to line " << t.from);
        h.wheel(160, 240, t.dy);
        h.wheel(160, 240, t.dy);               // a second notch while the page fades does nothing more
        h.advance(2 * Credit::FADE_MS + 100);  // out, then in
        EXPECT_EQ(pageLines(), numbered("line", t.from, t.to));
    }
    // The pager counts the page's time from when the turn built it, half a second into the turn.
    h.advance(Credit::PAGE_MS - Credit::FADE_MS - 200);
    EXPECT_EQ(pageLines(), numbered("line", 1, 12));
    EXPECT_DOUBLE_EQ(credit().page()->alpha, 1);
    h.advance(Credit::FADE_MS + 300);
    EXPECT_EQ(pageLines(), numbered("line", 13, 24));
}
