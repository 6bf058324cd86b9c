/*
 * Exercises NotificationCenter: observers are registered under a name, with an owner pointer that
 * may be null, and a post calls the matching ones directly on the posting thread. Tests record the
 * calls and compare their order. Observers can be removed by token, by owner, or by owner and
 * name, also while a post is running. A centre local to a test takes its observers with it, but
 * the shared default centre keeps them, so its test removes its own.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using foundation::Notification;
using foundation::NotificationCenter;

// Each test uses its own centre; the shared one is checked for identity only.
class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter center;
  std::vector<std::string> log;

  // Registers an observer that appends the label to log, so a test can compare the order of calls.
  // The label is copied into the callback because the argument may be gone by the time a post
  // runs.
  NotificationCenter::ObserverToken record(const void* owner, const std::string& name,
                                           const std::string& label) {
    return center.addObserver(owner, name, [this, label](const Notification&) { log.push_back(label); });
  }
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyOnThePostersThread) {
  std::thread::id seen;
  bool delivered = false;
  center.addObserver(nullptr, "NOTIFICATION_USERLOCATION_UPDATE", [&](const Notification& n) {
    seen = std::this_thread::get_id();
    delivered = true;
  });
  std::thread poster([&] {
    center.postNotification("NOTIFICATION_USERLOCATION_UPDATE");
    EXPECT_TRUE(delivered);  // before post returns
  });
  // The id is taken before join, since a joined thread object loses it; join then makes the write
  // to seen visible here.
  const std::thread::id posterId = poster.get_id();
  poster.join();
  EXPECT_EQ(seen, posterId);

  delivered = false;
  center.postNotification("NOTIFICATION_USERLOCATION_UPDATE");
  EXPECT_TRUE(delivered);
  EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST_F(NotificationCenterTest, ObserversByNameInTheOrderAdded) {
  // Only the addresses matter, as owner keys; the values are not read.
  int a, b;
  record(&a, "ALIPAY_COMPLETE", "a1");
  record(&b, "NOTIFICATION_ORDERSTATUS_UPDATE", "b1");
  record(&b, "ALIPAY_COMPLETE", "b2");
  record(nullptr, "ALIPAY_COMPLETE", "n3");
  center.postNotification("ALIPAY_COMPLETE");
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "n3"}));
  log.clear();
  center.postNotification("alipay_complete");  // names are exact
  center.postNotification("NOBODY");
  EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, PassesObjectAndUserInfo) {
  int poster;
  std::vector<Notification> got;
  center.addObserver(nullptr, "ALIPAY_COMPLETE", [&](const Notification& n) { got.push_back(n); });
  center.postNotification("ALIPAY_COMPLETE", &poster, Json{{"resultStatus", "9000"}});
  center.postNotification("ALIPAY_COMPLETE");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "ALIPAY_COMPLETE");
  EXPECT_EQ(got[0].object, &poster);
  EXPECT_EQ(got[0].userInfo, (Json{{"resultStatus", "9000"}}));
  EXPECT_EQ(got[1].object, nullptr);
  EXPECT_TRUE(got[1].userInfo.is_null());
}

TEST_F(NotificationCenterTest, RemovalByTokenOwnerAndName) {
  int a, b;
  auto token = record(&a, "N", "a-N");
  record(&a, "N", "a-N2");
  record(&a, "M", "a-M");
  record(&b, "N", "b-N");
  record(&b, "M", "b-M");

  // Takes away one registration only: a-N2 has the same owner and name and stays.
  center.removeObserver(token);
  center.postNotification("N");
  EXPECT_EQ(log, (std::vector<std::string>{"a-N2", "b-N"}));

  log.clear();
  // Owner and name together leave the owner's other names alone, so b-M is still called.
  center.removeObserver(&b, "N");
  center.postNotification("N");
  center.postNotification("M");
  EXPECT_EQ(log, (std::vector<std::string>{"a-N2", "a-M", "b-M"}));

  log.clear();
  center.removeObserver(&a);
  center.removeObserver(token);  // already gone: nothing happens
  center.postNotification("N");
  center.postNotification("M");
  EXPECT_EQ(log, (std::vector<std::string>{"b-M"}));
}

// In each case the first observer changes the list during the first post. A removal counts at
// once: under "later" the second and third are skipped in the same post. An addition waits:
// "added" is first called in the second post.
TEST_F(NotificationCenterTest, ChangesDuringDelivery) {
  struct Case {
    const char* what;
    std::vector<std::string> firstPost, secondPost;
  } cases[] = {
      {"self", {"first", "second", "third"}, {"second", "third"}},
      {"later", {"first"}, {"first"}},
      {"owner", {"first"}, {}},
      {"add", {"first", "second", "third"}, {"first", "second", "third", "added"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotificationCenter local;
    std::vector<std::string> seen;
    int owner;
    // The callback captures the tokens by reference, because they are assigned only after it has
    // been created; by the first post they are set.
    NotificationCenter::ObserverToken first = 0, second = 0, third = 0;
    bool once = false;
    // A std::string makes the comparisons in the callback go by text; a const char pointer would
    // be compared by address.
    const std::string what = c.what;
    first = local.addObserver(&owner, "N", [&](const Notification&) {
      seen.push_back("first");
      if (what == "self") local.removeObserver(first);
      if (what == "later") {
        local.removeObserver(second);
        local.removeObserver(third);
      }
      if (what == "owner") local.removeObserver(&owner);
      if (what == "add" && !once) {
        once = true;
        local.addObserver(nullptr, "N", [&](const Notification&) { seen.push_back("added"); });
      }
    });
    second = local.addObserver(&owner, "N", [&](const Notification&) { seen.push_back("second"); });
    third = local.addObserver(&owner, "N", [&](const Notification&) { seen.push_back("third"); });

    local.postNotification("N");
    EXPECT_EQ(seen, c.firstPost);
    seen.clear();
    local.postNotification("N");
    EXPECT_EQ(seen, c.secondPost);
  }
}

// The inner post runs to its end between the two outer entries, so nothing is queued. A centre
// holding a plain mutex during callbacks would lock itself up here.
TEST_F(NotificationCenterTest, PostingFromAnObserverDeliversAtOnce) {
  center.addObserver(nullptr, "outer", [&](const Notification&) {
    log.push_back("outer-begin");
    center.postNotification("inner");
    log.push_back("outer-end");
  });
  record(nullptr, "inner", "inner");
  center.postNotification("outer");
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

TEST(NotificationCenterDefault, IsOneSharedCentre) {
  EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
  int owner;
  int calls = 0;
  NotificationCenter::defaultCenter().addObserver(&owner, "NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE",
                                                  [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().postNotification("NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE");
  // The callback refers to the local counter and the shared centre outlives this test, so the
  // observer has to go before the function returns. The second post shows that it has gone, as
  // calls stays at 1.
  NotificationCenter::defaultCenter().removeObserver(&owner);
  NotificationCenter::defaultCenter().postNotification("NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE");
  EXPECT_EQ(calls, 1);
}

}  // namespace
