// A second start of the app handing its message to the running one over the local channel.
#include "platform/net/InstanceChannel.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace instance_channel_test {

class InstanceChannelTest : public testsupport::AppTest {
 protected:
  // Named after this test's own data directory, which exists only from SetUp on: runs side by
  // side never share a channel.
  void SetUp() override {
    AppTest::SetUp();
    name = net::InstanceChannel::nameFor(dataDir().string());
  }
  std::string name;
  std::vector<Json> received;
};

TEST_F(InstanceChannelTest, AMessageReachesTheRunningInstanceOnlyWhileItListens) {
  EXPECT_FALSE(net::InstanceChannel::send(name, Json{{"url", "RKOrvalo://safepay/?x=1"}}));
  {
    net::InstanceChannel running;
    ASSERT_TRUE(running.listen(name, [this](const Json& message) { received.push_back(message); }));
    net::InstanceChannel second;
    EXPECT_FALSE(second.listen(name, [](const Json&) {}));

    ASSERT_TRUE(net::InstanceChannel::send(name, Json{{"push", {{"topage", "shop"}, {"id", "7"}}}}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0]["push"]["id"], "7");
  }
  EXPECT_FALSE(net::InstanceChannel::send(name, Json{{"url", "x"}}));
}

TEST_F(InstanceChannelTest, WhatIsNoObjectOrTooLargeIsDroppedAndTheChannelGoesOn) {
  net::InstanceChannel running;
  ASSERT_TRUE(running.listen(name, [this](const Json& message) { received.push_back(message); }));
  net::InstanceChannel::send(name, Json::array({1, 2}));
  net::InstanceChannel::send(name, Json{{"url", std::string(2 << 20, 'a')}});
  ASSERT_TRUE(net::InstanceChannel::send(name, Json{{"url", "RKOrvalo://safepay/?ok"}}));
  // The sends ran one after the other: the last one's arrival comes after the others were judged.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !received.empty(); }));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["url"], "RKOrvalo://safepay/?ok");
}

TEST_F(InstanceChannelTest, EachDataDirectoryHasItsOwnChannel) {
  EXPECT_EQ(net::InstanceChannel::nameFor("/a"), net::InstanceChannel::nameFor("/a"));
  EXPECT_NE(net::InstanceChannel::nameFor("/a"), net::InstanceChannel::nameFor("/b"));
}

}  // namespace instance_channel_test
