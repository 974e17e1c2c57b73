#include "engine/headless/Headless.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace veltis::engine;

TEST(Headless, EnginesInOneProcessDoNotShareAnything) {
    Headless a, b;
    int ticksA = 0, ticksB = 0;
    // The last argument of 0 keeps the timer repeating, so 1000 ms gives ten ticks and 300 ms
    // gives three. Each engine has its own clock.
    a.engine().performWithDelay(
        100, [&] { ++ticksA; }, 0);
    b.engine().performWithDelay(
        100, [&] { ++ticksB; }, 0);
    a.advance(1000);
    b.advance(300);
    EXPECT_EQ(ticksA, 10);
    EXPECT_EQ(ticksB, 3);
    ASSERT_TRUE(a.engine().store().saveTable({{"who", "a"}}, "config"));
    EXPECT_NE(a.documentsDir(), b.documentsDir());
    // The table was saved in the first engine's documents directory only.
    EXPECT_FALSE(b.documentExists("config"));
    a.audio().play(a.audio().loadSound("x.wav", BaseDir::Resource), {});
    EXPECT_TRUE(b.audio().played().empty());
}

TEST(Headless, DeviceFactsSetTheContentArea) {
    HeadlessOptions o;
    o.device.pixelWidth = 768;
    o.device.pixelHeight = 1024;
    o.device.language = "fr";
    o.device.dpi = 132;
    Headless h(o);
    // The content height is 480 and the width follows the screen's shape: 1024 / 480 is the scale,
    // and 768 divided by it is 360.
    EXPECT_EQ(h.engine().content(), (ContentSize{360, 480}));
    EXPECT_DOUBLE_EQ(h.engine().contentScale(), 768.0 / 360);
    EXPECT_EQ(h.engine().device().language, "fr");
    h.platform().setLanguage("en");
    // The change shows up at once, so the device facts are not frozen when the engine starts.
    EXPECT_EQ(h.engine().device().language, "en");
}

TEST(Headless, WallClockRunsWithTheVirtualClock) {
    Headless h;
    h.platform().setUtcNow(1800000000);
    EXPECT_EQ(h.engine().platform().utcNowSeconds(), 1800000000);
    h.advance(2500);
    // 2.5 seconds have passed, and the clock gives whole seconds, rounded down.
    EXPECT_EQ(h.engine().platform().utcNowSeconds(), 1800000002);
    h.platform().setProcessorTimeMs(7);
    // Processor time is whatever the test sets, so code that measures its own work gives the same
    // result on every run.
    EXPECT_DOUBLE_EQ(h.engine().platform().processorTimeMs(), 7);
}

TEST(Headless, ImagesPickTheirVariantAndAreFoundByFile) {
    // Serves only to get a directory of its own, where the resources can be written before the
    // engine under test is made.
    Headless probe;
    const auto res = probe.documentsDir().parent_path() / "resources";
    std::filesystem::create_directories(res / "assets" / "icons");
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    std::ofstream(res / "assets" / "icons" / "star.png") << "png";
    std::ofstream(res / "assets" / "icons" / "star@2x.png") << "png";
    HeadlessOptions o;
    o.resourceDir = res;
    Headless h(o);  // 640 × 960: scale 2
    auto& e = h.engine();
    auto star = e.newImage(&e.stage(), "assets/icons/star.png", 37, 37);
    auto hidden = e.newImage(&e.stage(), "assets/icons/star.png", 10, 10);
    hidden->isVisible = false;
    auto missing = e.newImage(&e.stage(), "assets/icons/none.png", 10, 10);
    EXPECT_EQ(star->path(), res / "assets/icons/star@2x.png");
    // A missing file does not stop the image from being made; it keeps the plain path without a
    // variant.
    EXPECT_EQ(missing->path(), res / "assets/icons/none.png");
    // Images are found by the name they were asked for, not by the variant loaded, and hidden ones
    // count too.
    EXPECT_EQ(h.findImages("assets/icons/star.png").size(), 2u);
    // The hidden image shares this name, so only the visible one may come back.
    EXPECT_EQ(h.findShownImage("assets/icons/star.png"), star);
    auto t = e.newText(&e.stage(), {"MOVES", 10, 10, "HelveticaNeue-Light", 15});
    EXPECT_EQ(h.findShownText("MOVES"), t);
    // The text must match exactly, including upper and lower case.
    EXPECT_EQ(h.findShownText("moves"), nullptr);
    star->name = "star";
    ASSERT_EQ(h.findNamed("star").size(), 1u);
    EXPECT_EQ(h.findNamed("star")[0], star);
}

TEST(Headless, AlertsAnswerLaterAsScripted) {
    Headless h;
    auto& e = h.engine();
    std::vector<int> answers;
    e.alerts().show("Exit?", "Sure?", {"Yes", "No"},
                    [&](const AlertAnswer& a) { answers.push_back(a.isCancelled ? -1 : a.index); });
    EXPECT_EQ(h.alerts().openCount(), 1u);
    h.advance(100);
    EXPECT_TRUE(answers.empty());  // nobody clicked
    // Buttons are counted from 1, so this is "No".
    ASSERT_TRUE(h.alerts().answer(2));
    EXPECT_TRUE(answers.empty());  // arrives with the next frame
    h.advance(40);
    EXPECT_EQ(answers, std::vector<int>{2});
    // Scripted answers are used up in order, one for each alert: 1 picks the first button and 0
    // cancels, which the callback turns into -1.
    h.alerts().scriptAnswers({1, 0});
    e.alerts().show("a", "", {"ok"},
                    [&](const AlertAnswer& a) { answers.push_back(a.isCancelled ? -1 : a.index); });
    e.alerts().show("b", "", {"ok"},
                    [&](const AlertAnswer& a) { answers.push_back(a.isCancelled ? -1 : a.index); });
    h.advance(40);
    EXPECT_EQ(answers, (std::vector<int>{2, 1, -1}));
    // Closed alerts stay in the record, so the first one is still there.
    EXPECT_EQ(h.alerts().shown().at(0).buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST(Headless, DownloadsLandInTheCachesDirectoryUnderAPlainNameOnly) {
    Headless h;
    auto& e = h.engine();
    h.http().setResponder([](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.url.find("slow") != std::string::npos) {
            // No response leaves the request pending until the test answers it by its id.
            return std::nullopt;
        }
        HttpResponse ok;
        ok.status = 200;
        ok.body = "picture";
        return ok;
    });
    std::vector<HttpResponse> got;
    auto keep = [&](const HttpResponse& r) { got.push_back(r); };
    e.download(HttpRequest::get("http://127.0.0.1/b.png"), "banner1.png", keep);
    // The name would lead out of the caches directory, so the download fails through its callback
    // before any request is made.
    e.download(HttpRequest::get("http://127.0.0.1/c.png"), "../escape.png", keep);
    const auto slow = e.http().request(HttpRequest::get("http://127.0.0.1/slow"), keep);
    h.advance(40);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].isError);
    EXPECT_EQ(got[0].file, h.cachesDir() / "banner1.png");
    EXPECT_TRUE(e.doesFileExist("banner1.png", BaseDir::Caches));
    EXPECT_TRUE(got[1].isError);
    EXPECT_FALSE(std::filesystem::exists(h.cachesDir().parent_path() / "escape.png"));
    EXPECT_EQ(h.http().requests().size(), 2u);  // the refused one never went out
    EXPECT_EQ(h.http().pendingCount(), 1u);
    // The id returned by the request picks which pending one gets this response.
    h.http().answer(slow, HttpResponse{false, 204, {}, "", {}, {}});
    h.advance(40);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].status, 204);
}

TEST(Headless, OfflineByDefault) {
    Headless h;
    bool isError = false;
    // No responder is set, so the request ends in an error instead of reaching the network.
    h.engine().http().request(HttpRequest::get("https://example.invalid/"),
                              [&](const HttpResponse& r) { isError = r.isError; });
    h.advance(40);
    EXPECT_TRUE(isError);
}

TEST(Headless, RecordsNotificationsAnalyticsLinksAndGameService) {
    Headless h;
    auto& e = h.engine();
    e.notifications().schedule({1700000000, "Come back", 1, "", {{"k", 1}}});
    e.notifications().schedule({1700086400, "Again", 1, "", {}});
    EXPECT_EQ(h.notifications().scheduled().size(), 2u);
    e.notifications().cancelAll();
    EXPECT_TRUE(h.notifications().scheduled().empty());
    // Cancelling empties the schedule but not the history, so a test can still see what had been
    // planned.
    EXPECT_EQ(h.notifications().history().size(), 2u);
    e.analytics().init("KEY");
    e.analytics().logEvent("Veltis game win");
    EXPECT_EQ(h.analytics().events(), std::vector<std::string>{"Veltis game win"});
    e.platform().openURL("market://details?id=x");
    EXPECT_EQ(h.platform().openedURLs().size(), 1u);

    std::optional<std::string> unlocked;
    e.gameService().unlockAchievement("a1", [&](std::optional<std::string> id) { unlocked = id; });
    h.advance(40);
    EXPECT_FALSE(unlocked);  // not signed in
    // Starts as true, so the check below also fails if the callback is never called.
    bool loginError = true;
    e.gameService().login(false, [&](bool isError) { loginError = isError; });
    h.advance(40);
    EXPECT_FALSE(loginError);
    e.gameService().unlockAchievement("a1", [&](std::optional<std::string> id) { unlocked = id; });
    h.advance(40);
    EXPECT_EQ(unlocked, "a1");
    // Records the argument of each login, not its outcome.
    EXPECT_EQ(h.gameService().logins(), std::vector<bool>{false});
}

TEST(Headless, SoundsAreRecordedAndChannelsFreeUp) {
    Headless h;
    auto& a = h.engine().audio();
    const auto music = a.loadStream("assets/sounds/music.mp3");
    const auto click = a.loadSound("assets/sounds/click.wav");
    h.audio().failLoading("assets/sounds/missing.wav");
    // A failed load gives an empty handle, which tests as false.
    EXPECT_FALSE(a.loadSound("assets/sounds/missing.wav"));
    PlayOptions loop;
    loop.channel = 1;
    // With -1 the sound repeats without end, which is why channel 1 is still playing after the
    // click has finished.
    loop.loops = -1;
    loop.fadeInMs = 500;
    EXPECT_EQ(a.play(music, loop), 1);
    // The search starts at channel 1, which the music holds, so 2 is the first free one.
    EXPECT_EQ(a.findFreeChannel(1), 2);
    bool completed = false;
    PlayOptions once;
    once.onComplete = [&](bool done) { completed = done; };
    // No channel was asked for, so the first free one is taken.
    EXPECT_EQ(a.play(click, once), 2);
    h.advance(40);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(a.isChannelPlaying(1));
    a.pause(1);
    EXPECT_TRUE(a.isChannelPaused(1));
    a.setMaxVolume(0.5, 1);
    a.setVolume(0.9, 1);
    // The channel's maximum caps what is set later: 0.9 becomes 0.5.
    EXPECT_DOUBLE_EQ(a.volume(1), 0.5);
    EXPECT_EQ(h.audio().playedFiles(),
              (std::vector<std::string>{"assets/sounds/music.mp3", "assets/sounds/click.wav"}));
    // Playing an empty handle gives 0, which is no channel, and real channels start at 1.
    EXPECT_EQ(a.play(SoundHandle{}, {}), 0);
}

TEST(Headless, ForgettingRecordsKeepsWhatIsStillOpenOrPending) {
    Headless h;
    auto& e = h.engine();
    h.http().setResponder([](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.url.find("slow") != std::string::npos) {
            return std::nullopt;
        }
        return HttpResponse{false, 200, {}, "ok", {}, {}};
    });
    int answers = 0;
    e.http().request(HttpRequest::get("http://127.0.0.1/fast"), [&](const HttpResponse&) { ++answers; });
    const auto slow =
        e.http().request(HttpRequest::get("http://127.0.0.1/slow"), [&](const HttpResponse&) { ++answers; });
    int clicks = 0;
    e.alerts().show("closed", "", {"ok"}, [&](const AlertAnswer&) { ++clicks; });
    // Answered before the second alert opens, so it can only mean the first one.
    h.alerts().answer(1);
    e.alerts().show("open", "", {"ok"}, [&](const AlertAnswer&) { ++clicks; });
    e.audio().play(e.audio().loadSound("x.wav"), {});
    e.analytics().logEvent("event");
    e.platform().openURL("market://details?id=x");
    // Delivers the fast response and the first click. Both must be finished before the records are
    // dropped, or they would count as still open.
    h.advance(40);
    ASSERT_EQ(answers, 1);
    ASSERT_EQ(clicks, 1);

    h.forgetRecords();
    EXPECT_TRUE(h.audio().played().empty());
    EXPECT_TRUE(h.analytics().events().empty());
    EXPECT_TRUE(h.platform().openedURLs().empty());
    // Finished entries go and unfinished ones stay, so the open alert moves up to index 0.
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(h.alerts().shown()[0].title, "open");
    ASSERT_EQ(h.http().requests().size(), 1u);
    EXPECT_EQ(h.http().requests()[0].request.url, "http://127.0.0.1/slow");

    // What was open or pending still answers.
    h.alerts().answer(1);
    // The id from before still works, although the record has moved to another place in the list.
    h.http().answer(slow, HttpResponse{false, 204, {}, "", {}, {}});
    h.advance(40);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(answers, 2);
    // The kept record is still the live one: the late answer marks it as answered.
    EXPECT_TRUE(h.http().requests()[0].isAnswered);
}
