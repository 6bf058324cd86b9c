// Many clients at once: requests that only read go on side by side, each on a connection of its
// own, beside the service's changes, which one writer makes one after the other. Each read sees
// the rows as they were when it began, and what a change has answered is in every read that
// begins after it.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/HandlerGate.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace demo_many_clients_test {

class DemoManyClientsTest : public demotest::DemoServiceTest {
 protected:
  // A go-to-shop order of `phone` from ad 101 (shop 7); its id, empty when it was refused.
  std::string order(const std::string& phone) {
    Json made = postAs(phone, "/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["status"] == 1 ? made["data"].value("id", "") : "";
  }
  // The ids of the go-to-shop orders `phone` lists on its first page of 50.
  std::set<std::string> listed(const std::string& phone) {
    std::set<std::string> ids;
    const Json rows = dataAs(phone, "/v2/api/usertrade/order?pageNumber=1&pageSize=50")["content"];
    for (const auto& row : rows) ids.insert(row.value("id", ""));
    return ids;
  }
  // The orders of `phone` as the database holds them, read directly.
  long long ordersKept(const std::string& phone) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare("SELECT count(*) FROM visit_orders WHERE buyer = :phone");
    return query.bind(":phone", phone).first() ? query.integer(0) : -1;
  }
  long long balanceKept(const std::string& phone) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare("SELECT balance_fen FROM purses WHERE phone = :phone");
    return query.bind(":phone", phone).first() ? query.integer(0) : -1;
  }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
};

// Clients reading the wallet and the feed over and over, while others order and read their own
// orders back, all at once: every read agrees with the rows, every order answered is listed by
// the next read of its user and kept.
TEST_F(DemoManyClientsTest, ReadsAtOnceAgreeWithTheRowsAndEveryChangeAnsweredIsKept) {
  constexpr int kWriters = 4, kOrdersEach = 6, kReaders = 6, kReadsEach = 15;
  std::vector<std::string> users;
  for (int i = 0; i < kWriters; ++i) {
    users.push_back("1390077310" + std::to_string(i));
    ASSERT_FALSE(registerUser(users.back()).empty());
  }
  const Json wallet = get("/v2/api/account/summary");
  ASSERT_EQ(wallet["status"], 1) << wallet.dump();
  ASSERT_EQ(wallet["data"]["balance"], balanceKept(demotest::kSeededPhone));
  const std::string feedPath = "/v2/api/advertising/?pageNumber=1";
  const Json feed = hostless(get(feedPath));
  ASSERT_EQ(feed["status"], 1) << feed.dump();
  ASSERT_FALSE(feed["data"]["content"].empty()) << feed.dump();

  std::vector<std::future<std::vector<std::string>>> writers;
  for (const auto& user : users) {
    writers.push_back(std::async(std::launch::async, [this, user] {
      std::vector<std::string> made;
      for (int i = 0; i < kOrdersEach; ++i) {
        const std::string id = order(user);
        if (id.empty()) continue;
        made.push_back(id);
        EXPECT_EQ(listed(user).count(id), 1u) << "order " << id << " of " << user << " answered, then not listed";
      }
      return made;
    }));
  }
  std::vector<std::future<void>> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(std::async(std::launch::async, [&, r] {
      for (int i = 0; i < kReadsEach; ++i) {
        if ((i + r) % 2 == 0) {
          EXPECT_EQ(get("/v2/api/account/summary"), wallet);
        } else {
          EXPECT_EQ(hostless(get(feedPath)), feed);
        }
      }
    }));
  }
  for (auto& reader : readers) reader.get();
  for (std::size_t u = 0; u < users.size(); ++u) {
    const std::vector<std::string> made = writers[u].get();
    EXPECT_EQ(made.size(), static_cast<std::size_t>(kOrdersEach)) << users[u];
    EXPECT_EQ(ordersKept(users[u]), static_cast<long long>(made.size())) << users[u];
    const std::set<std::string> ids = listed(users[u]);
    EXPECT_EQ(ids, std::set<std::string>(made.begin(), made.end())) << users[u];
  }
  EXPECT_EQ(get("/v2/api/account/summary"), wallet);
  EXPECT_LE(devservice::demoStore(service()).readers(), devservice::LocalService::kWorkerThreads);
}

// A read still under way holds nothing another read or a change needs: both are answered before it
// ends. It goes on reading the rows as they were when it began; a read that begins after the
// change sees the change.
TEST_F(DemoManyClientsTest, AReadUnderWayHoldsUpNeitherAnotherReadNorAChange) {
  const std::string user = "13900773200";
  ASSERT_FALSE(registerUser(user).empty());
  auto gate = std::make_shared<testsupport::HandlerGate>();
  // A read of the user's orders that counts them, waits until the test lets it go (at most a while,
  // so that a read held up behind it shows as a failure, not a hang), and counts them again.
  service().route(
      "GET", "/test/held-read",
      [this, gate, user](const devservice::RecordedRequest&) {
        auto& store = devservice::demoStore(service());
        std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
        auto count = [&] {
          auto query = store.prepare("SELECT count(*) FROM visit_orders WHERE buyer = :phone");
          return query.bind(":phone", user).first() ? query.integer(0) : -1;
        };
        const long long first = count();
        const bool released = gate->pass();
        return devservice::Reply::json(Json{{"first", first}, {"again", count()}, {"released", released}});
      },
      devservice::Caller::anyone, devservice::Access::reads);

  auto held = std::async(std::launch::async, [this] {
    httplib::Client client = unsignedClient();
    client.set_read_timeout(60, 0);
    return body(client.Get("/test/held-read"));
  });
  ASSERT_TRUE(gate->waitEntered());
  Json wallet = get("/v2/api/account/summary");
  EXPECT_EQ(wallet["status"], 1) << "the wallet was not answered while a read was under way: " << wallet.dump();
  const std::string id = order(user);
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(listed(user).count(id), 1u);
  gate->open();

  const Json read = held.get();
  ASSERT_TRUE(read.is_object()) << read.dump();
  EXPECT_EQ(read["released"], true) << "the wallet or the order waited for the read under way";
  EXPECT_EQ(read["first"], 0);
  EXPECT_EQ(read["again"], 0) << "the read under way saw a change made after it began";
  EXPECT_EQ(ordersKept(user), 1);
}

// While one of the service's own changes holds the writer's connection for long, an ad a user
// opens (a read that would keep the opening in the user's history) is shown within a second, its
// opening not kept, rather than wait behind the change.
TEST_F(DemoManyClientsTest, AnAdOpenedWhileAChangeHoldsTheWriterIsShownAtOnceWithoutItsOpening) {
  auto gate = std::make_shared<testsupport::HandlerGate>();
  // A change that holds the writer's connection until the test lets it go (at most a while).
  service().route(
      "POST", "/test/held-change",
      [gate](const devservice::RecordedRequest&) {
        gate->pass();
        return devservice::Reply::json(Json::object());
      },
      devservice::Caller::anyone, devservice::Access::writes);
  const Json history = data("/v2/api/advertising/viewed?pageNumber=1");
  ASSERT_TRUE(hostless(history).dump().find("305") == std::string::npos) << history.dump();

  auto held = std::async(std::launch::async, [this] {
    httplib::Client client = unsignedClient();
    client.set_read_timeout(60, 0);
    return client.Post("/test/held-change", "{}", "application/json");
  });
  ASSERT_TRUE(gate->waitEntered());
  const auto begun = std::chrono::steady_clock::now();
  const Json ad = get("/v2/api/advertising/305");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(), 1.0)
      << "the ad waited behind the change";
  EXPECT_EQ(ad["status"], 1) << ad.dump();
  EXPECT_TRUE(ad["data"].is_object()) << ad.dump();
  gate->open();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(data("/v2/api/advertising/viewed?pageNumber=1"), history);
}

}  // namespace demo_many_clients_test
