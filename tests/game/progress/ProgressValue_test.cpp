/*
 * Checks how two copies of a player's progress become one, and how such a value travels as JSON.
 * Worked examples fix each merge rule, properties over random values show that order, grouping and
 * repetition of merges do not matter, and the JSON tests cover the round trip and the refusal of
 * damaged input. The helpers fill a value through addRecord and addDaily; where daily days or
 * streaks are involved, settle() comes last, since merge results are compared with settled values.
 * The random tests use fixed seeds.
 */
#include "game/progress/ProgressValue.h"

#include <gtest/gtest.h>

#include <random>

namespace veltis::game::testing {
namespace {

using nlohmann::json;

// The id is JSON because levels are named by numbers as well as strings. Without a day or an index
// the record simply lacks it, which the merge rules treat as a case of its own for the day.
ScoringRecord record(json id, int moves, double ms, bool shown = false, std::optional<int> day = std::nullopt,
                     std::optional<int> index = std::nullopt) {
    ScoringRecord r;
    r.levelid = std::move(id);
    r.moves = moves;
    r.elapsedtime = ms;
    r.moveShown = shown;
    r.solvedDay = day;
    r.levelIndex = index;
    return r;
}

// A value holding daily wins on the given days, counted the way the game counts them.
ProgressValue dailyDays(std::initializer_list<std::int64_t> days, int rating = 2) {
    // The game's own DailyRecords does the counting, so the streaks in the examples are not made
    // up by hand.
    DailyRecords records;
    for (const std::int64_t day : days) {
        // Moves and time are the same for every win, so two values for one day can differ only in
        // the rating.
        records.recordWin({day, 5, 40000, rating});
    }
    ProgressValue value;
    for (const DailyResult& result : records.results()) {
        value.addDaily(result);
    }
    value.streak = records.savedStreak();
    value.bestStreak = records.bestStreak();
    value.lastSolvedDay = records.lastSolvedDay();
    // Comes after the days and the three streak fields are in place, because it works on the value
    // as a whole.
    value.settle();
    return value;
}

ProgressValue withRecords(std::initializer_list<ScoringRecord> records) {
    ProgressValue value;
    for (const auto& r : records) {
        value.addRecord(r);
    }
    return value;
}

// The name also becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
struct MergeCase {
    const char* name;
    ProgressValue a;
    ProgressValue b;
    // Checked on both merge(a, b) and merge(b, a).
    std::function<void(const ProgressValue&)> expect;
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

// The map key is the id written out as JSON: the number 7 gives 7 and the string gives "7" with
// its quotes, so the two never collide. A missing level makes at() throw, which fails the test.
const ScoringRecord& levelOf(const ProgressValue& v, const json& id) {
    return v.levels.at(id.dump());
}

// The record cases follow the order in which the rules decide: fewer moves, then no shown move,
// then less time, then the earlier day. Each case makes the earlier criteria equal, so that only
// the one it is about can decide.
std::vector<MergeCase> mergeCases() {
    std::vector<MergeCase> cases;
    cases.push_back({"SolvedLevelsAreTheUnion", withRecords({record("a", 3, 1000)}),
                     withRecords({record("b", 4, 2000), record(7, 2, 500)}), [](const ProgressValue& m) {
                         EXPECT_EQ(m.levels.size(), 3u);
                         EXPECT_EQ(levelOf(m, 7).moves, 2);
                     }});
    // The second record is faster and from an earlier day, yet with 6 moves against 5 it must not
    // contribute a single field.
    cases.push_back({"FewerMovesWinTheWholeRecordNotAMix", withRecords({record("a", 5, 9000, false, 100, 1)}),
                     withRecords({record("a", 6, 1000, false, 90, 2)}), [](const ProgressValue& m) {
                         const auto& r = levelOf(m, "a");
                         EXPECT_EQ(r.moves, 5);
                         EXPECT_EQ(r.elapsedtime, 9000);
                         EXPECT_EQ(r.solvedDay, 100);
                         EXPECT_EQ(r.levelIndex, 1);
                     }});
    cases.push_back({"WithEqualMovesNoShownMoveBeatsAFasterShownOne", withRecords({record("a", 5, 9000)}),
                     withRecords({record("a", 5, 1000, true)}), [](const ProgressValue& m) {
                         EXPECT_FALSE(levelOf(m, "a").moveShown);
                         EXPECT_EQ(levelOf(m, "a").elapsedtime, 9000);
                     }});
    // The winner has the later day, 20 against 10, because 8000 ms against 9000 ms decides before
    // the day is looked at.
    cases.push_back({"ThenLessTime", withRecords({record("a", 5, 9000, true, 10)}),
                     withRecords({record("a", 5, 8000, true, 20)}),
                     [](const ProgressValue& m) { EXPECT_EQ(levelOf(m, "a").solvedDay, 20); }});
    // Level "a" takes day 20 over 30. For level "b" the record without a day wins over day 4, so a
    // missing day ranks before every given one.
    cases.push_back({"ThenTheEarlierDayAndARecordWithoutADayIsOlder",
                     withRecords({record("a", 5, 9000, false, 30), record("b", 2, 100, false, 4)}),
                     withRecords({record("a", 5, 9000, false, 20), record("b", 2, 100)}),
                     [](const ProgressValue& m) {
                         EXPECT_EQ(levelOf(m, "a").solvedDay, 20);
                         EXPECT_EQ(levelOf(m, "b").solvedDay, std::nullopt);
                     }});
    cases.push_back({"ANumberIdAndAStringIdAreTwoLevels", withRecords({record(7, 5, 9000)}),
                     withRecords({record("7", 5, 9000)}),
                     [](const ProgressValue& m) { EXPECT_EQ(m.levels.size(), 2u); }});
    {
        ProgressValue a, b;
        a.unlocks = {{"initialpack", 12}, {"beginnerpack", 3}};
        b.unlocks = {{"initialpack", 5}, {"hardpack", 2}};
        // A pack named on one side only keeps that side's number; initialpack takes 12 over 5.
        cases.push_back({"UnlocksTakeTheHighestPerPack", a, b, [](const ProgressValue& m) {
                             EXPECT_EQ(m.unlocks,
                                       (std::map<std::string, int>{
                                           {"beginnerpack", 3}, {"hardpack", 2}, {"initialpack", 12}}));
                         }});
    }
    {
        ProgressValue a, b;
        a.achievements = {"x", "y"};
        b.achievements = {"y", "z"};
        cases.push_back({"AchievementsAreTheUnion", a, b, [](const ProgressValue& m) {
                             EXPECT_EQ(m.achievements, (std::set<std::string>{"x", "y", "z"}));
                         }});
    }
    // The two sides hold streaks of 3 and 1. Taking the higher would give 3, but days 10 to 13 are
    // one run of 4.
    cases.push_back({"TheStreakIsCountedOnTheMergedDays", dailyDays({10, 11, 12}), dailyDays({13}),
                     [](const ProgressValue& m) {
                         EXPECT_EQ(m.streak, 4);
                         EXPECT_EQ(m.bestStreak, 4);
                         EXPECT_EQ(m.lastSolvedDay, 13);
                         EXPECT_EQ(m.daily.size(), 4u);
                     }});
    // Day 20 stands alone, so the current streak is 1, while the run from 10 to 12 still counts as
    // the best with 3.
    cases.push_back({"DaysThatDoNotMeetKeepTheBestStreak", dailyDays({10, 11, 12}), dailyDays({20}),
                     [](const ProgressValue& m) {
                         EXPECT_EQ(m.streak, 1);
                         EXPECT_EQ(m.bestStreak, 3);
                     }});
    // Neither side has a run longer than 2; day 3 closes the gap and makes 1 to 5 one run.
    cases.push_back({"AGapFilledByTheOtherSideJoinsTheRuns", dailyDays({1, 2, 4, 5}), dailyDays({3}),
                     [](const ProgressValue& m) {
                         EXPECT_EQ(m.streak, 5);
                         EXPECT_EQ(m.bestStreak, 5);
                     }});
    // Days 1 to 4 join into a run of 4 that neither side had, but the current streak ends at day
    // 10 and stays 1. The best streak therefore has to look at all runs, not just the last.
    cases.push_back({"RunsThatMeetAwayFromTheLastDayCountForTheBest", dailyDays({1, 2, 10}),
                     dailyDays({3, 4}), [](const ProgressValue& m) {
                         EXPECT_EQ(m.streak, 1);
                         EXPECT_EQ(m.bestStreak, 4);
                     }});
    cases.push_back({"TheBetterResultOfADayWins", dailyDays({10}, 1), dailyDays({10}, 2),
                     [](const ProgressValue& m) { EXPECT_EQ(m.daily.at(10).rating, 2); }});
    {
        // The old value has more levels and an achievement, and still nothing of it may remain:
        // across epochs the higher one replaces the other instead of being merged with it.
        ProgressValue old = withRecords({record("a", 3, 1000), record("b", 3, 1000)});
        old.achievements = {"x"};
        ProgressValue reset = withRecords({record("c", 4, 1000)});
        reset.epoch = 1;
        cases.push_back({"AHigherEpochWinsWhole", old, reset, [](const ProgressValue& m) {
                             EXPECT_EQ(m.epoch, 1);
                             EXPECT_EQ(m.levels.size(), 1u);
                             EXPECT_TRUE(m.achievements.empty());
                         }});
    }
    return cases;
}

class ProgressMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ProgressMerge, GivesTheExample) {
    const MergeCase& c = GetParam();
    const ProgressValue ab = merge(c.a, c.b);
    {
        SCOPED_TRACE("merge(a, b)");
        c.expect(ab);
    }
    // The expectations ran on one order only; this equality carries them over to the other.
    EXPECT_EQ(ab, merge(c.b, c.a));
}

INSTANTIATE_TEST_SUITE_P(Examples, ProgressMerge, ::testing::ValuesIn(mergeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Small ranges, so that random values share levels, days, packs and epochs often.
ProgressValue randomValue(std::mt19937& rng) {
    // Both ends are included: upTo(4) gives 0 to 4, so the epoch below is 1 about one time in
    // five.
    const auto upTo = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    ProgressValue v;
    v.epoch = upTo(4) == 0 ? 1 : 0;
    for (int i = upTo(6); i > 0; --i) {
        const int id = upTo(5);
        // Even ids become numbers and odd ones strings such as "L3", so both kinds of key occur.
        // The language leaves open in which order the arguments draw from rng, so one seed may
        // give other values under another compiler.
        v.addRecord(record(id % 2 == 0 ? json(id) : json("L" + std::to_string(id)), 1 + upTo(3),
                           1000.0 * upTo(3), upTo(1) == 1,
                           upTo(2) == 0 ? std::nullopt : std::optional(upTo(3)),
                           upTo(2) == 0 ? std::nullopt : std::optional(upTo(2))));
    }
    for (int i = upTo(3); i > 0; --i) {
        // Starts at 1 because an unlock of zero is refused when a value is read from JSON, and the
        // round trip test uses these values too.
        v.unlocks["pack" + std::to_string(upTo(2))] = 1 + upTo(5);
    }
    for (int i = upTo(3); i > 0; --i) {
        v.achievements.insert("ach" + std::to_string(upTo(4)));
    }
    for (int i = upTo(6); i > 0; --i) {
        // The rating is 1 or 2, as a 3 would be refused by fromJson.
        v.addDaily({upTo(12), 1 + upTo(2), 1000.0 * upTo(2), 1 + upTo(1)});
    }
    // These numbers are drawn without regard to the days above. settle() has to follow, since
    // merge(a, a) can equal a only when a already has the form that merge produces.
    v.streak = upTo(3);
    v.bestStreak = upTo(4);
    v.settle();
    return v;
}

// Together the three properties mean that copies can be merged in any order and any number of
// times, and all end up with the same value.
TEST(ProgressMergeProperties, CommutativeAssociativeAndIdempotentOverRandomValues) {
    std::mt19937 rng(20250101);
    for (int i = 0; i < 3000; ++i) {
        const ProgressValue a = randomValue(rng);
        const ProgressValue b = randomValue(rng);
        const ProgressValue c = randomValue(rng);
        // The trace holds all three values as JSON, so a failing triple can be rebuilt with
        // fromJson.
        SCOPED_TRACE("a " + a.toJson().dump() + "\nb " + b.toJson().dump() + "\nc " + c.toJson().dump());
        ASSERT_EQ(merge(a, a), a);
        ASSERT_EQ(merge(a, b), merge(b, a));
        ASSERT_EQ(merge(merge(a, b), c), merge(a, merge(b, c)));
        // A merged value is settled already: merging it on is still idempotent.
        ProgressValue settled = merge(a, b);
        settled.settle();
        ASSERT_EQ(settled, merge(a, b));
    }
}

TEST(ProgressMergeProperties, NoSolvedLevelOrDayIsLost) {
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const ProgressValue a = randomValue(rng);
        const ProgressValue b = randomValue(rng);
        // With different epochs the older side is meant to vanish, so the promise holds only
        // within one epoch. About a third of the pairs are skipped: 2 x 0.2 x 0.8 = 0.32.
        if (a.epoch != b.epoch) {
            continue;
        }
        const ProgressValue m = merge(a, b);
        for (const ProgressValue* side : {&a, &b}) {
            for (const auto& [key, r] : side->levels) {
                ASSERT_TRUE(m.levels.contains(key));
                // Not an equality, because the other side may hold a record with fewer moves for
                // the same level.
                ASSERT_LE(m.levels.at(key).moves, r.moves);
            }
            for (const auto& [day, r] : side->daily) {
                // A day lost in the merge makes at() throw, which fails the test as well.
                ASSERT_GE(m.daily.at(day).rating, r.rating);
            }
            ASSERT_GE(m.bestStreak, side->bestStreak);
        }
    }
}

TEST(ProgressMergeProperties, NothingOfAnOlderEpochComesBack) {
    std::mt19937 rng(11);
    for (int i = 0; i < 1000; ++i) {
        const std::vector<ProgressValue> values{randomValue(rng), randomValue(rng), randomValue(rng)};
        std::int64_t top = 0;
        for (const auto& v : values) {
            top = std::max(top, v.epoch);
        }
        // What the values of the highest epoch alone make.
        std::optional<ProgressValue> expected;
        for (const auto& v : values) {
            // Values of a lower epoch are left out before anything is merged. At least one value
            // has the top epoch, so expected is always filled.
            if (v.epoch == top) {
                expected = expected ? merge(*expected, v) : v;
            }
        }
        // Two groupings in opposite orders: an older value may be merged in first, in the middle
        // or last without leaving a trace.
        ASSERT_EQ(merge(merge(values[0], values[1]), values[2]), *expected);
        ASSERT_EQ(merge(values[2], merge(values[1], values[0])), *expected);
    }
}

TEST(ProgressValueJson, RoundTripsRandomValues) {
    std::mt19937 rng(11);
    for (int i = 0; i < 500; ++i) {
        const ProgressValue v = randomValue(rng);
        // Goes through the written text and not just the JSON object, so the way numbers are
        // printed and parsed is covered too.
        const auto back = ProgressValue::fromJson(json::parse(v.toJson().dump()));
        ASSERT_TRUE(back.has_value()) << v.toJson().dump();
        ASSERT_EQ(*back, v);
    }
}

// Holds one level and two daily results, so the damages below find an element at index 0 in both
// lists.
json validJson() {
    return merge(withRecords({record("a", 3, 1000, false, 5, 1)}), dailyDays({10, 11})).toJson();
}

TEST(ProgressValueJson, RefusesDamagedOrHostileCopiesWhole) {
    // Shows that the undamaged copy is accepted; without this the refusals below could have any
    // cause.
    ASSERT_TRUE(ProgressValue::fromJson(validJson()));
    // Each turn wraps the array in another one, so the result is nested about 500 deep.
    const auto deep = [] {
        json j = json::array();
        for (int i = 0; i < 500; ++i) {
            j = json::array({j});
        }
        return j;
    };
    // Each entry damages one place of an otherwise valid copy, so a refusal can be put down to
    // that place.
    const std::vector<std::pair<const char*, std::function<void(json&)>>> damages{
        {"not an object", [](json& j) { j = json::array(); }},
        {"no epoch", [](json& j) { j.erase("epoch"); }},
        {"negative epoch", [](json& j) { j["epoch"] = -1; }},
        {"levels not a list", [](json& j) { j["levels"] = "x"; }},
        {"a record with a string for moves", [](json& j) { j["levels"][0]["moves"] = "3"; }},
        {"a record with negative time", [](json& j) { j["levels"][0]["elapsedtime"] = -5; }},
        {"a deeply nested level list", [&](json& j) { j["levels"] = deep(); }},
        {"too many levels",
         [](json& j) {
             // Runs up to and including the limit, which adds MAX_LEVELS + 1 records with
             // different ids to the one already there.
             for (std::size_t i = 0; i <= ProgressValue::MAX_LEVELS; ++i) {
                 j["levels"].push_back(record("x" + std::to_string(i), 3, 100).toJson());
             }
         }},
        {"an unlock of zero", [](json& j) { j["unlocks"]["initialpack"] = 0; }},
        {"an unlock of a float", [](json& j) { j["unlocks"]["initialpack"] = 2.5; }},
        {"an achievement not a string", [](json& j) { j["achievements"] = json::array({1}); }},
        {"a very long achievement",
         [](json& j) { j["achievements"] = json::array({std::string(1000, 'a')}); }},
        {"daily without results", [](json& j) { j["daily"].erase("results"); }},
        {"a daily result rated above the reference", [](json& j) { j["daily"]["results"][0]["rating"] = 3; }},
        {"a streak of a string", [](json& j) { j["daily"]["streak"] = "3"; }},
        {"a huge day", [](json& j) { j["daily"]["lastSolvedDay"] = 1e300; }},
    };
    for (const auto& [name, damage] : damages) {
        // A fresh copy for each damage keeps the entries independent of each other and of their
        // order.
        json j = validJson();
        damage(j);
        EXPECT_FALSE(ProgressValue::fromJson(j)) << name;
    }
}

}  // namespace
}  // namespace veltis::game::testing
