// Several Parse Server instances on one database behind the balancer, as the suite's fixture
// starts them: what one instance learns the others know, and the balancer hides nobody.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "RealServer.h"

namespace veltis::integration {
namespace {

using nlohmann::json;

class InstancesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const Server& s = Server::get();
        if (!s.skipReason.empty()) {
            GTEST_SKIP() << "no real Parse Server: " << s.skipReason;
        }
        ASSERT_GE(s.instanceCount(), 2u) << "the fixture starts two instances";
    }
};

TEST_F(InstancesTest, APermissionChangedThroughOneInstanceHoldsOnTheOtherWithinASecond) {
    const Server& s = Server::get();
    const Call find{"GET", s.instanceBase(1) + "classes/MoreGames", restHeaders(), ""};
    ASSERT_EQ(send(find).status, 200);  // the other instance has the permissions cached now
    json closed = {{"classLevelPermissions",
                    {{"find", json::object()},
                     {"get", json::object()},
                     {"count", json::object()},
                     {"create", json::object()},
                     {"update", json::object()},
                     {"delete", json::object()},
                     {"addField", json::object()},
                     {"protectedFields", json::object()}}}};
    ASSERT_EQ(send({"PUT", s.instanceBase(0) + "schemas/MoreGames", masterHeaders(), closed.dump()}).status,
              200);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    Reply r;
    do {
        r = send(find);
    } while (r.status == 200 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(r.status, 400) << r.body.dump();
    EXPECT_EQ(r.body.value("code", 0), 119);
    ASSERT_EQ(std::system((s.script + " seed " + s.data + " >/dev/null").c_str()),
              0);  // the permissions back
    EXPECT_EQ(send(find).status, 200);
}

TEST_F(InstancesTest, TheMasterKeyThroughTheBalancerWorksOnlyFromTheOperatorsAddress) {
    const Server& s = Server::get();
    const std::string url = s.base() + "schemas/MoreGames";
    EXPECT_EQ(send({"GET", url, masterHeaders(), ""}).status, 200);
    EXPECT_EQ(send({"GET", url, masterHeaders(), "", "127.0.0.2"}).status, 403);
    // A client cannot claim the operator's address: the balancer puts in the one it sees.
    auto claimed = masterHeaders();
    claimed["X-Forwarded-For"] = "127.0.0.1";
    EXPECT_EQ(send({"GET", url, claimed, "", "127.0.0.2"}).status, 403);
    // Nor can it reach an instance with a forwarded address the instance does not trust.
    EXPECT_EQ(send({"GET", s.instanceBase(0) + "schemas/MoreGames", claimed, "", "127.0.0.2"}).status, 403);
}

// The fixture's limit is three sign-ups a minute per address; each address is used by one run.
TEST_F(InstancesTest, TheSignUpLimitHoldsAcrossInstances) {
    const Server& s = Server::get();
    struct Case {
        const char* what;
        std::string from;
        bool direct;  // alternately to each instance; else through the balancer
    };
    for (const Case& c : {Case{"straight to the instances", "127.0.0.5", true},
                          Case{"through the balancer", "127.0.0.6", false}}) {
        SCOPED_TRACE(c.what);
        std::vector<long> statuses;
        for (int i = 0; i < 6; ++i) {
            const std::string base = c.direct ? s.instanceBase(i % 2) : s.base();
            const json body = {
                {"authData",
                 {{"anonymous",
                   {{"id", c.from + "-" + std::to_string(i) + "-" + std::to_string(std::time(nullptr))}}}}}};
            statuses.push_back(send({"POST", base + "users", restHeaders(), body.dump(), c.from}).status);
        }
        EXPECT_EQ(statuses, (std::vector<long>{201, 201, 201, 429, 429, 429}));
    }
}

}  // namespace
}  // namespace veltis::integration
