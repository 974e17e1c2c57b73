/*
 * Checks how a connectivity probe turns HTTP answers into the flag that isWorking returns.
 * updateInternetStatus only sends a GET request; the flag changes when the answer is delivered on
 * a later frame, and the optional action runs after that. An answer with an HTTP status counts as
 * working even if it is an error status, while a failure without one does not. The tests script
 * the answers through a responder or hand them over by request id, then advance a frame to deliver
 * them.
 */
#include "game/toolkit/InternetConnectionUtils.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// The desktop HTTP client is not in the engine yet: these run on the headless HTTP, whose
// answers are scripted the way a server on 127.0.0.1 would give them.
constexpr const char* kProbe = "https://127.0.0.1:8443/";

engine::HttpResponse answered(int status) {
    engine::HttpResponse r;
    r.status = status;
    // The HTTP layer reports a status of 400 and above as an error that still carries it.
    r.isError = status >= 400;
    r.body = "<html></html>";
    return r;
}

// Leaves status at its default. That is what sets it apart from an answered 404 or 500, which has
// isError set too but carries its status.
engine::HttpResponse networkFailure() {
    engine::HttpResponse r;
    r.isError = true;
    r.errorMessage = "connection refused";
    return r;
}

TEST(InternetConnectionUtils, FalseUntilAProbeAnswers) {
    engine::Headless h;
    h.http().setResponder([](const engine::HttpRequest&) { return answered(200); });
    InternetConnectionUtils connection(h.engine().http(), kProbe);
    EXPECT_FALSE(connection.isWorking());
    connection.updateInternetStatus();
    EXPECT_FALSE(connection.isWorking());  // nothing happens until the answer comes
    h.advanceFrames(1);
    EXPECT_TRUE(connection.isWorking());
    ASSERT_EQ(h.http().requests().size(), 1u);
    EXPECT_EQ(h.http().requests()[0].request.method, "GET");
    EXPECT_EQ(h.http().requests()[0].request.url, kProbe);
    EXPECT_FALSE(h.http().requests()[0].isDownload);
}

class AnyStatus : public testing::TestWithParam<int> {};

TEST_P(AnyStatus, CompleteAnswerMeansWorking) {
    engine::Headless h;
    // GetParam is a static member of the test class, so the lambda can call it without capturing
    // anything.
    h.http().setResponder([](const engine::HttpRequest&) { return answered(GetParam()); });
    InternetConnectionUtils connection(h.engine().http(), kProbe);
    bool ran = false;
    connection.updateInternetStatus([&] { ran = true; });
    h.advanceFrames(1);
    EXPECT_TRUE(connection.isWorking());
    EXPECT_TRUE(ran);
}

// From 404 on these answers arrive with isError set, so a probe that looked at isError alone would
// fail on three of the six values.
INSTANTIATE_TEST_SUITE_P(Codes, AnyStatus, testing::Values(200, 204, 301, 404, 500, 503));

TEST(InternetConnectionUtils, NetworkFailureMeansNotWorkingAndStillRunsTheAction) {
    engine::Headless h;
    bool isUp = true;
    // isUp is captured by reference, so changing it later switches the answers without a new
    // responder.
    h.http().setResponder(
        [&](const engine::HttpRequest&) { return isUp ? answered(200) : networkFailure(); });
    InternetConnectionUtils connection(h.engine().http(), kProbe);
    connection.updateInternetStatus();
    h.advanceFrames(1);
    // The flag has to be true first; it starts as false, so a failure alone would not show that it
    // gets cleared.
    ASSERT_TRUE(connection.isWorking());

    isUp = false;
    int ran = 0;
    connection.updateInternetStatus([&] {
        EXPECT_FALSE(connection.isWorking());  // the flag is set before the action
        ++ran;
    });
    h.advanceFrames(1);
    EXPECT_FALSE(connection.isWorking());
    EXPECT_EQ(ran, 1);
}

TEST(InternetConnectionUtils, OfflineByDefaultOnTheHeadlessBackend) {
    engine::Headless h;
    InternetConnectionUtils connection(h.engine().http(), kProbe);
    bool ran = false;
    // The action proves that an answer really came, so the false flag is a result and not just the
    // starting value.
    connection.updateInternetStatus([&] { ran = true; });
    h.advanceFrames(1);
    EXPECT_FALSE(connection.isWorking());
    EXPECT_TRUE(ran);
}

TEST(InternetConnectionUtils, LastAnswerToArriveDecides) {
    engine::Headless h;
    // Returning nullopt leaves a request pending until answer is called with its id, which lets
    // the test settle two requests in reverse order.
    h.http().setResponder([](const engine::HttpRequest&) { return std::nullopt; });
    InternetConnectionUtils connection(h.engine().http(), kProbe);
    connection.updateInternetStatus();
    connection.updateInternetStatus();
    ASSERT_EQ(h.http().requests().size(), 2u);
    const auto first = h.http().requests()[0].id;
    const auto second = h.http().requests()[1].id;

    h.http().answer(second, answered(200));
    h.advanceFrames(1);
    EXPECT_TRUE(connection.isWorking());
    // The older request is answered last and still overwrites the newer result: answers count in
    // order of arrival, not of sending.
    h.http().answer(first, networkFailure());
    h.advanceFrames(1);
    EXPECT_FALSE(connection.isWorking());
}

TEST(InternetConnectionUtils, AnswerAfterTheModuleIsGoneIsIgnored) {
    engine::Headless h;
    h.http().setResponder([](const engine::HttpRequest&) { return answered(200); });
    // Declared outside the inner block so that the captured reference stays valid when the pending
    // answer is delivered after the probe object has been destroyed.
    bool ran = false;
    {
        InternetConnectionUtils connection(h.engine().http(), kProbe);
        connection.updateInternetStatus([&] { ran = true; });
    }
    h.advanceFrames(1);
    EXPECT_FALSE(ran);
}

}  // namespace
