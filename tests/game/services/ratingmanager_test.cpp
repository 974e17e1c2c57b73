/*
 * Checks when the rating prompt opens, what each answer does and what is left in the "ratingdata"
 * document, on a headless engine with recorded alerts and opened addresses. A visit adds one to
 * the stored count; the prompt opens at 2 while "rated" is "no" and at 20 once it is "yes", and
 * the count returns to 0. The document is read again on a visit, so a test can replace it between
 * two visits and see the same manager react.
 */
#include "game/services/ratingmanager.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis;
using nlohmann::json;

namespace {

constexpr const char* STORE = "https://play.test/store/apps/details?id=veltis";

class RatingTest : public ::testing::Test {
  protected:
    engine::Headless h;
    game::ratingmanager rating{h.engine().files(), h.alerts(), h.platform(),
                               [](const std::string& key) { return "<" + key + ">"; }, STORE};

    // One home-screen visit; answers the prompt if one opens. Returns whether one did.
    bool visit(int button) {
        // The list of shown alerts only grows, so a longer list after the visit means a prompt
        // opened. Without one, the button is not used.
        const std::size_t before = h.alerts().shown().size();
        rating.visitCounter();
        h.advanceFrames(1);
        if (h.alerts().shown().size() == before) {
            return false;
        }
        h.alerts().answer(button);
        h.advanceFrames(1);
        return true;
    }
};

TEST_F(RatingTest, AFreshInstallPromptsAtTheSecondVisit) {
    EXPECT_FALSE(visit(2));
    EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", 1}, {"rated", "no"}}));
    rating.visitCounter();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    const auto& alert = h.alerts().shown()[0];
    EXPECT_EQ(alert.title, "<rating-title>");
    EXPECT_EQ(alert.message, "<rating-des>");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"<rating-btn1>", "<rating-btn2>"}));
    // The count is back to 0 as soon as the prompt opens, before any button is pressed.
    EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", 0}, {"rated", "no"}}));
}

TEST_F(RatingTest, DecliningPromptsAtEverySecondVisit) {
    std::vector<int> prompted;
    for (int v = 1; v <= 9; ++v) {
        // Visits 4 and 8 are answered with 0, visits 2 and 6 with 2.
        if (visit(v % 4 == 0 ? 0 : 2)) {  // the second button, or dismissing the alert
            prompted.push_back(v);
        }
    }
    EXPECT_EQ(prompted, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_TRUE(h.platform().openedURLs().empty());
    EXPECT_EQ(rating.loadRatingData().rated, "no");
}

TEST_F(RatingTest, AfterRatingTheNextPromptComesTwentyVisitsLater) {
    EXPECT_FALSE(visit(1));
    EXPECT_TRUE(visit(1));
    EXPECT_EQ(h.platform().openedURLs(), std::vector<std::string>{STORE});
    EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", 0}, {"rated", "yes"}}));

    std::vector<int> prompted;
    for (int v = 1; v <= 45; ++v) {
        if (visit(2)) {
            prompted.push_back(v);
        }
    }
    // Twenty visits lead to each prompt, so 45 visits give two prompts and leave a count of 5.
    // Declining them does not take the "yes" back.
    EXPECT_EQ(prompted, (std::vector<int>{20, 40}));
    EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", 5}, {"rated", "yes"}}));
}

TEST_F(RatingTest, AnUnusableFileIsSetAsideAndCountsAsAFreshOne) {
    // Broken JSON, a wrong top-level type, a wrong type in either field, a number too large for a
    // double, and a missing count.
    const char* const bad[] = {"not json",
                               "[1,2]",
                               R"({"visits":"many","rated":"yes"})",
                               R"({"visits":3,"rated":true})",
                               "[1e400]",
                               R"({"rated":"yes"})"};
    for (int i = 0; i < static_cast<int>(std::size(bad)); ++i) {
        ASSERT_TRUE(h.engine().files().writeText("ratingdata", engine::BaseDir::Documents, bad[i]));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(visit(2)) << bad[i];
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", 1}, {"rated", "no"}})) << bad[i];
        // The files set aside earlier stay in place, so the number rises with each round: the
        // first is ratingdata-unreadable-1, the last ratingdata-unreadable-6.
        const std::string aside = "ratingdata-unreadable-" + std::to_string(i + 1);
        EXPECT_EQ(h.engine().files().readText(aside, engine::BaseDir::Documents), bad[i]);
        EXPECT_NE(log.find("\"ratingdata\" was set aside as \"" + aside + "\""), std::string::npos) << log;
    }
}

TEST_F(RatingTest, ACountAtOrBeyondTheLimitOfAnIntDoesNotOverflow) {
    struct Case {
        const char* text;
        json visits;
    } cases[] = {
        {R"({"visits":2147483647,"rated":"yes"})", 2147483647},
        {R"({"visits":2147483648,"rated":"yes"})", 1},
        {R"({"visits":9223372036854775808,"rated":"yes"})", 1},
        {R"({"visits":-5,"rated":"yes"})", 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(h.engine().files().writeText("ratingdata", engine::BaseDir::Documents, c.text));
        EXPECT_FALSE(visit(2)) << c.text;
        EXPECT_EQ(h.loadDocument("ratingdata"), (json{{"visits", c.visits}, {"rated", "yes"}})) << c.text;
    }
}

}  // namespace
