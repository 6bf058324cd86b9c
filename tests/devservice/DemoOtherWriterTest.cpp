// Another program writing to the demo's database (a database browser, a script) holds its write
// lock: a request that only reads is answered as ever, without waiting for it; one that would
// change the data waits, then is refused as busy and keeps nothing; once the other program is done,
// the same change goes through.
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/HandlerGate.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"
#include "tests/support/AppTest.h"
#include "tests/support/OtherProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace demo_other_writer_test {

constexpr const char* kBusy = "数据繁忙，未能保存，请稍后重试";

class DemoOtherWriterTest : public demotest::DemoServiceTest {
 protected:
  std::filesystem::path file() const { return dataDir() / "demo-service" / "demo.sqlite3"; }
  // How many times the service has waited for another program's lock (read without the lock of a
  // connection, which a change waiting holds).
  std::size_t waits() { return devservice::demoStore(service()).waitsForOthers(); }
  // Waits (bounded) until the service has waited for another program's lock more than `count` times.
  bool waitForWaits(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waits() <= count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // A reply and how long it took, in seconds.
  static std::pair<Json, double> timed(const std::function<Json()>& ask) {
    const auto begun = std::chrono::steady_clock::now();
    Json reply = ask();
    return {std::move(reply), std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count()};
  }
  std::string stateOf(const std::string& order) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare("SELECT o.status || '/' || s.state FROM visit_orders o JOIN visit_order_states s ON s.id = o.id"
                               " WHERE o.id = :id");
    return query.bind(":id", std::stoll(order)).first() ? query.text(0) : "";
  }
  std::string name() {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare("SELECT json_extract(record, '$.name') FROM users WHERE phone = :phone");
    return query.bind(":phone", demotest::kSeededPhone).first() ? query.text(0) : "";
  }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
};

TEST_F(DemoOtherWriterTest, ReadsAreAnsweredWithoutWaitingWhileAnotherProgramWritesAndChangesAreRefusedAsBusy) {
  const std::string user = "13900772000";
  ASSERT_FALSE(registerUser(user).empty());
  const Json made = postAs(user, "/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
  ASSERT_EQ(made["status"], 1) << made.dump();
  const std::string order = made["data"].value("id", "");
  ASSERT_EQ(stateOf(order), "0/0");
  const std::string waiting = "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=0&pageNumber=1";

  const std::vector<std::string> reads = {
      "/v2/api/account/summary",          // the wallet
      "/v2/api/advertising/?pageNumber=1",  // the feed
      "/v2/api/shops/7",
      "/api/shop/detail/201",
      waiting,
      "/v2/api/shopProductTradeOrder/202?pageNumber=1",
      "/app/ranking/ranklist",
      "/v2/api/user/myself",              // the profile, read by a POST
  };
  auto read = [&](const std::string& path) {
    return hostless(path == "/v2/api/user/myself" ? postForm(path) : get(path));
  };
  std::vector<Json> before;
  for (const auto& path : reads) {
    before.push_back(read(path));
    ASSERT_EQ(before.back()["status"], 1) << path << ": " << before.back().dump();
  }
  const std::string named = name();

  testsupport::OtherProgram other(file());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
  const std::size_t waited = waits();
  for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(read(reads[i]), before[i]) << reads[i];
  EXPECT_EQ(waits(), waited) << "a read waited for the other program's write";
  // An ad the user opens is shown as ever; its opening, which the user's history would keep, is
  // not kept.
  const Json history = data("/v2/api/advertising/viewed?pageNumber=1");
  ASSERT_TRUE(hostless(history).dump().find("305") == std::string::npos) << history.dump();
  const Json ad = get("/v2/api/advertising/305");
  EXPECT_EQ(ad["status"], 1) << ad.dump();
  EXPECT_TRUE(ad["data"].is_object()) << ad.dump();
  EXPECT_EQ(waits(), waited);

  // Changes wait for the other program, then are refused as busy.
  const Json edited = putForm("/api/user/person", "name=%E5%B0%8F%E7%BA%A2");
  EXPECT_EQ(edited["status"], 0) << edited.dump();
  EXPECT_EQ(edited["message"], kBusy);
  const Json cancelled = body(as(user).Post("/v2/api/usertrade/order/cancel/" + order, "", "text/plain"));
  EXPECT_EQ(cancelled["status"], 0) << cancelled.dump();
  EXPECT_EQ(cancelled["message"], kBusy);
  EXPECT_EQ(waits(), waited + 2);

  // A read that finds the order run out marks it as it answers: refused at once, marking nothing.
  clock_.set(demotest::kDemoTestStartMs + 25 * 3600 * 1000LL);
  const Json due = get(waiting);
  EXPECT_EQ(due["status"], 0) << due.dump();
  EXPECT_EQ(due["message"], kBusy);
  EXPECT_EQ(waits(), waited + 2);

  ASSERT_EQ(other.run("ROLLBACK;"), "");
  EXPECT_EQ(name(), named);
  EXPECT_EQ(data("/v2/api/advertising/viewed?pageNumber=1"), history);
  EXPECT_EQ(stateOf(order), "0/0");

  // Once the other program is done, the same requests go through.
  EXPECT_EQ(get(waiting)["status"], 1);
  EXPECT_EQ(stateOf(order), "0/2");
  EXPECT_EQ(putForm("/api/user/person", "name=%E5%B0%8F%E7%BA%A2")["status"], 1);
  EXPECT_EQ(name(), "小红");
  EXPECT_EQ(waits(), waited + 2);
}

// While one of the service's own changes waits for the lock another program holds (for up to 2 s),
// a read takes nothing the change holds: it is answered at once, as it was before. An ad opened
// meanwhile is shown at once, its opening not kept.
TEST_F(DemoOtherWriterTest, ReadsAreAnsweredAtOnceWhileOneOfTheServicesOwnChangesWaitsForAnotherProgram) {
  const std::vector<std::string> reads = {
      "/v2/api/account/summary",            // the wallet
      "/v2/api/advertising/?pageNumber=1",  // the feed
      "/v2/api/shops/7",
      "/api/shop/detail/201",
      "/app/ranking/ranklist",
  };
  std::vector<Json> before;
  for (const auto& path : reads) {
    before.push_back(hostless(get(path)));
    ASSERT_EQ(before.back()["status"], 1) << path << ": " << before.back().dump();
  }
  const Json history = data("/v2/api/advertising/viewed?pageNumber=1");
  ASSERT_TRUE(hostless(history).dump().find("305") == std::string::npos) << history.dump();
  const std::string named = name();

  testsupport::OtherProgram other(file());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
  const std::size_t waited = waits();
  auto change = std::async(std::launch::async, [this] { return putForm("/api/user/person", "name=%E5%B0%8F%E7%BA%A2"); });
  ASSERT_TRUE(waitForWaits(waited)) << "the change never waited for the other program";

  for (std::size_t i = 0; i < reads.size(); ++i) {
    const auto [answer, seconds] = timed([&] { return hostless(get(reads[i])); });
    EXPECT_LT(seconds, 1.0) << reads[i] << " waited behind the change";
    EXPECT_EQ(answer, before[i]) << reads[i];
  }
  const auto [ad, seconds] = timed([&] { return get("/v2/api/advertising/305"); });
  EXPECT_LT(seconds, 1.0) << "the ad waited behind the change";
  EXPECT_EQ(ad["status"], 1) << ad.dump();
  EXPECT_TRUE(ad["data"].is_object()) << ad.dump();

  const Json refused = change.get();
  EXPECT_EQ(refused["status"], 0) << refused.dump();
  EXPECT_EQ(refused["message"], kBusy);
  ASSERT_EQ(other.run("ROLLBACK;"), "");
  EXPECT_EQ(name(), named);
  EXPECT_EQ(data("/v2/api/advertising/viewed?pageNumber=1"), history);
}

// While another program holds the database and one of the service's own changes waits for the
// writer's connection, more reads at once than the store ever opens readers are each answered at
// once: a read that finds every reader lent waits for one to come back, never for the writer's
// connection the change holds.
TEST_F(DemoOtherWriterTest, MoreReadsAtOnceThanReadersAreAnsweredWhileAChangeWaitsForAnotherProgram) {
  auto gate = std::make_shared<testsupport::HandlerGate>();
  // A read that holds its reader until the test opens the gate (at most a while, so that a read
  // held up shows as a failure, not a hang).
  const std::string path = "/test/gated-read";
  service().route(
      "GET", path,
      [gate](const devservice::RecordedRequest&) { return devservice::Reply::json(Json{{"opened", gate->pass()}}); },
      devservice::Caller::anyone, devservice::Access::reads);
  auto& store = devservice::demoStore(service());

  testsupport::OtherProgram other(file());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
  const std::size_t waited = waits();
  auto change = std::async(std::launch::async, [this] { return putForm("/api/user/person", "name=%E5%B0%8F%E7%BA%A2"); });
  ASSERT_TRUE(waitForWaits(waited)) << "the change never waited for the other program";

  // More than the most readers a store opens (one for each of the service's base workers).
  const std::size_t reads = devservice::LocalService::kWorkerThreads + 4;
  std::vector<std::future<std::pair<Json, std::chrono::steady_clock::time_point>>> replies;
  for (std::size_t i = 0; i < reads; ++i) {
    replies.push_back(std::async(std::launch::async, [this, path] {
      httplib::Client client = unsignedClient();
      client.set_read_timeout(60, 0);
      Json reply = body(client.Get(path));
      return std::make_pair(std::move(reply), std::chrono::steady_clock::now());
    }));
  }
  // Every read has come and every reader opened is held: the reads beyond them look for one now.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const std::size_t entered = gate->entered();
    return service().requestCount("GET", path) == reads && entered >= 2 && entered == store.readers();
  }, 30.0)) << gate->entered() << " reads on " << store.readers() << " readers";
  const auto opened = std::chrono::steady_clock::now();
  gate->open();

  for (auto& reply : replies) {
    const auto [answer, at] = reply.get();
    EXPECT_EQ(answer["opened"], true) << answer.dump();
    EXPECT_LT(std::chrono::duration<double>(at - opened).count(), 1.0) << "a read waited behind the change";
  }
  EXPECT_EQ(gate->entered(), reads);
  const Json refused = change.get();
  EXPECT_EQ(refused["message"], kBusy) << refused.dump();
  ASSERT_EQ(other.run("ROLLBACK;"), "");
}

}  // namespace demo_other_writer_test
