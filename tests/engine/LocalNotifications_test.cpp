/*
 * Checks LocalNotifications as a small store on disk whose due entries become events. Each
 * LocalNotifications built over the same folder stands for a new launch: it reads the store and
 * discards what has already come due. While one is running, deliverDue moves the entries whose
 * time has come into an EventQueue, and the engine hands them to the game's listeners on a frame.
 * The last tests write damaged stores by hand and check what is kept and where the old file goes.
 */
#include "engine/services/LocalNotifications.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis::engine;
using nlohmann::json;

namespace {

constexpr std::int64_t T0 = 1'800'000'000;

// Fills every field, so that a test can check that each one survives saving and loading.
LocalNotification reminder(std::int64_t at, const std::string& alert, int badge = 0) {
    LocalNotification n;
    n.utcSeconds = at;
    n.alert = alert;
    n.badge = badge;
    n.sound = "assets/sounds/success.mp3";
    n.custom = {{"msg", "reminder"}};
    return n;
}

class LocalNotificationsTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The three places are one folder here; the store is read and written through the documents
    // one.
    Directories directories{dir.path(), dir.path(), dir.path()};
    std::int64_t now = T0;

    std::unique_ptr<LocalNotifications> make() {
        return std::make_unique<LocalNotifications>(directories, [this] { return now; });
    }
};

// The second object is built while the first still lives, so each change must be on disk as soon
// as its call returns.
TEST_F(LocalNotificationsTest, TheStoreKeepsWhatIsScheduledAcrossLaunches) {
    auto first = make();
    const auto a = first->schedule(reminder(T0 + 100, "a"));
    const auto b = first->schedule(reminder(T0 + 200, "b"));
    EXPECT_NE(a, b);
    first->setBadge(3);

    auto second = make();
    ASSERT_EQ(second->scheduled().size(), 2u);
    EXPECT_EQ(second->scheduled().at(b).alert, "b");
    EXPECT_EQ(second->scheduled().at(b).custom, (json{{"msg", "reminder"}}));
    EXPECT_EQ(second->scheduled().at(b).sound, "assets/sounds/success.mp3");
    EXPECT_EQ(second->badge(), 3);
    // The new identifier must lie above b, the highest given before the restart, so the last one
    // given has to be saved too.
    EXPECT_GT(second->schedule(reminder(T0 + 300, "c")), b);  // ids are never reused
}

TEST_F(LocalNotificationsTest, CancelAllEmptiesTheStore) {
    auto n = make();
    n->schedule(reminder(T0 + 100, "a"));
    const auto b = n->schedule(reminder(T0 + 200, "b"));
    n->cancel(b);
    EXPECT_EQ(n->scheduled().size(), 1u);
    n->cancelAll();
    EXPECT_TRUE(n->scheduled().empty());
    EXPECT_TRUE(make()->scheduled().empty());
}

// The entries are scheduled out of time order on purpose, so the events can only come out right if
// they are sorted by due time.
TEST_F(LocalNotificationsTest, ADueNotificationBecomesTheNotificationEventEarliestFirst) {
    auto n = make();
    n->schedule(reminder(T0 + 200, "later", 2));
    n->schedule(reminder(T0 + 100, "sooner", 1));
    n->schedule(reminder(T0 + 900, "not yet"));
    EventQueue queue;
    n->deliverDue(queue);
    EXPECT_TRUE(queue.empty());

    now = T0 + 500;
    n->deliverDue(queue);
    auto events = queue.takeAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<NotificationEvent>(events[0]).alert, "sooner");
    EXPECT_EQ(std::get<NotificationEvent>(events[1]).alert, "later");
    EXPECT_EQ(std::get<NotificationEvent>(events[1]).custom, (json{{"msg", "reminder"}}));
    // The badge follows the last delivery: "sooner" sets 1 and "later" then sets 2. Handling them
    // in the order of scheduling would leave 1.
    EXPECT_EQ(n->badge(), 2);
    ASSERT_EQ(n->scheduled().size(), 1u);
    // Delivered entries have left the file as well, and "not yet" is still 400 seconds ahead, so a
    // new launch keeps it.
    EXPECT_EQ(make()->scheduled().size(), 1u);
    n->deliverDue(queue);
    EXPECT_TRUE(queue.empty());  // delivered once
}

TEST_F(LocalNotificationsTest, TheEngineHandsTheEventToTheGamesListener) {
    Headless h;
    std::vector<std::string> heard;
    h.engine().input().addNotificationListener([&](const NotificationEvent& e) { heard.push_back(e.alert); });
    auto n = make();
    n->schedule(reminder(T0 + 10, "come back"));
    // The clock stands exactly on the due time, which already counts as due.
    now = T0 + 10;
    n->deliverDue(h.engine().events());
    h.advanceFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"come back"});
}

// The temporary is destroyed at once, as if the game had been closed before the due time. The next
// launch drops the entry without an event but still takes over its badge of 4.
TEST_F(LocalNotificationsTest, WhatCameDueWhileTheGameWasClosedIsNotDeliveredLater) {
    make()->schedule(reminder(T0 + 100, "missed", 4));
    now = T0 + 1000;
    auto n = make();
    EXPECT_TRUE(n->scheduled().empty());
    EXPECT_EQ(n->badge(), 4);
    EventQueue queue;
    n->deliverDue(queue);
    EXPECT_TRUE(queue.empty());
}

// Covers text that is no JSON, JSON of the wrong shape, fields of the wrong type, and entries with
// a negative identifier or without a time. After each, scheduling must work and give an identifier
// above 0.
TEST_F(LocalNotificationsTest, ADamagedStoreStartsEmpty) {
    Files files(directories);
    for (const char* bad : {"not json", "[]", R"({"lastId":"x","badge":[],"scheduled":{"a":1}})",
                            R"({"scheduled":[{"id":-1,"utcSeconds":5},{"id":2}]})"}) {
        ASSERT_TRUE(files.writeText("localnotifications", BaseDir::Documents, bad));
        auto n = make();
        EXPECT_TRUE(n->scheduled().empty()) << bad;
        EXPECT_GT(n->schedule(reminder(T0 + 10, "a")), 0u);
    }
}

// The damaged text must be copied away before the first save, because schedule() writes a new
// store under the old name.
TEST_F(LocalNotificationsTest, ADamagedStoreIsSetAsideNotOverwritten) {
    Files files(directories);
    // The entry is due at T0 + 100 and is sound but for its 100000 nested arrays. Nesting this
    // deep can exhaust the stack of code that recurses once per level, so it has to end as a
    // damaged store and not as a crash.
    const std::string deepCustom = R"({"scheduled":[{"id":1,"utcSeconds":1800000100,"custom":)" +
                                   std::string(100000, '[') + std::string(100000, ']') + "}]}";
    for (const std::string& bad : {std::string("not json"), std::string("[]"), deepCustom,
                                   std::string(R"({"scheduled":[{"id":-1,"utcSeconds":5},{"id":2}]})")}) {
        ASSERT_TRUE(files.writeText("localnotifications", BaseDir::Documents, bad));
        testing::internal::CaptureStderr();
        auto n = make();
        n->schedule(reminder(T0 + 10, "a"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(files.readText("localnotifications-unreadable-1", BaseDir::Documents), bad);
        EXPECT_NE(log.find("\"localnotifications\" was set aside"), std::string::npos) << log;
        // Removing the copy frees the number 1, which the next round expects for its own copy.
        ASSERT_TRUE(files.removeFile("localnotifications-unreadable-1", BaseDir::Documents));
    }
}

TEST_F(LocalNotificationsTest, ReadableRemindersOfAPartlyDamagedStoreAreKept) {
    Files files(directories);
    // The first entry is due 100 seconds after T0, so it is not dropped as past; the second has a
    // text where its identifier should be a number.
    const std::string partly =
        R"({"scheduled":[{"id":4,"utcSeconds":1800000100,"alert":"kept"},{"id":"x"}]})";
    ASSERT_TRUE(files.writeText("localnotifications", BaseDir::Documents, partly));
    testing::internal::CaptureStderr();
    auto n = make();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(n->scheduled().size(), 1u);
    EXPECT_EQ(n->scheduled().at(4).alert, "kept");
    // The copy holds the whole original text, including the entry that could not be read.
    EXPECT_EQ(files.readText("localnotifications-unreadable-1", BaseDir::Documents), partly);
}

}  // namespace
