// Many of the service's own changes at once (registrations, which anyone may send, with the code
// request before each, as the app sends them) while another program holds the demo's database:
// each change is refused within the service document's 2 s (docs/demo-service.md) of its arrival
// and keeps nothing, and the seeded user's wallet is answered within a second throughout, however
// many changes wait. Once the other program is done, as many changes at once all go through, and
// the threads the bursts took end once idle. A change's 2 s count from its arrival even when it
// waits for a thread first; 64 changes wait at once, and all of them go through when the other
// program is done within their wait.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RawRequest.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace servicebusytest {

using Clock = std::chrono::steady_clock;

constexpr const char* kBusy = "数据繁忙，未能保存，请稍后重试";
// The service document's bound on a change's wait, and what a loaded machine may add to the
// reply's way back.
constexpr double kChangeBoundSeconds = 2.0 + 1.0;
constexpr double kReadBoundSeconds = 1.0;

// A reply and how long it took from its sending.
struct Timed {
  Json reply;
  double seconds = 0;
};

// What one burst of changes at once showed.
struct Burst {
  std::vector<Timed> codes;    // the code requests (reads)
  std::vector<Timed> changes;  // the registrations or log-ins
  std::vector<Timed> wallets;  // the seeded user's wallet, read again and again meanwhile
  double slowest(const std::vector<Timed>& calls) const {
    double most = 0;
    for (const auto& call : calls) most = std::max(most, call.seconds);
    return most;
  }
};

class ServiceBusy : public testsupport::AppTest {
 protected:
  void TearDown() override {
    if (service_.state() != QProcess::NotRunning) {
      service_.closeWriteChannel();
      if (!service_.waitForFinished(10000)) service_.kill();
    }
    AppTest::TearDown();
  }
  // Starts the service on the test's data directory; false when it named no address.
  bool start() {
    const std::string address =
        testsupport::startForAddress(service_, ORVALO_SERVICE_EXECUTABLE, {"--data-dir", QString::fromStdString(dataDir().string())},
                                     QProcessEnvironment::systemEnvironment(), 10);
    if (address.rfind("http://127.0.0.1:", 0) != 0) return false;
    port_ = std::stoi(address.substr(address.rfind(':') + 1));
    seededToken_ = demotest::seededToken(port_);
    return !seededToken_.empty();
  }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_keep_alive(false);
    // Long enough to see how late a reply comes, rather than lose it.
    c.set_read_timeout(60, 0);
    return c;
  }
  static Timed timed(const std::function<httplib::Result()>& call) {
    const auto begun = Clock::now();
    const httplib::Result result = call();
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    auto parsed = result ? foundation::parseJson(result->body) : std::nullopt;
    return {parsed ? *parsed : Json(), seconds};
  }
  // The seeded user's wallet, signed at the service's clock, the wall clock.
  Timed wallet() const {
    const std::string path = "/v2/api/account/summary";
    const long long nowMs = demotest::wallClockMillis();
    const auto headers = demotest::signedAs(demotest::kSeededPhone, seededToken_, demotest::signingSourceOf(port_, path), nowMs);
    return timed([&] { return client().Get(path, headers); });
  }
  static std::string phone(int i) {
    std::string digits = std::to_string(i);
    return "1390091" + std::string(4 - digits.size(), '0') + digits;
  }
  // `count` registrations at once (each after its code request), or log-ins of the numbers
  // registered; the wallet read meanwhile until every change is answered. `oneAnswered` is called
  // once, on the test's thread, when a first change has been answered.
  Burst burst(int count, bool logIns, const std::function<void()>& oneAnswered = {}) {
    Burst seen;
    std::mutex kept;
    std::atomic<int> answered{0};
    std::latch together(count + 1);
    std::vector<std::future<void>> callers;
    for (int i = 0; i < count; ++i) {
      callers.push_back(std::async(std::launch::async, [&, i] {
        const std::string number = phone(i);
        together.arrive_and_wait();
        Timed code;
        if (!logIns) code = timed([&] { return client().Get("/v2/api/validcode/registuser/" + number + "/0"); });
        const std::string path = logIns ? "/api/user/authentication" : "/api/user/registration";
        httplib::Params form{{"phoneNo", number}, {"password", "abc123"}, {"appCode", "Orvalo_iOS"}};
        if (!logIns) form.emplace("validcode", "1234");
        Timed change = timed([&] { return client().Post(path, form); });
        std::lock_guard<std::mutex> lock(kept);
        if (!logIns) seen.codes.push_back(std::move(code));
        seen.changes.push_back(std::move(change));
        ++answered;
      }));
    }
    together.arrive_and_wait();
    for (bool told = !oneAnswered; answered.load() < count;) {
      if (!told && answered.load() > 0) {
        told = true;
        oneAnswered();
      }
      seen.wallets.push_back(wallet());
    }
    for (auto& caller : callers) caller.get();
    return seen;
  }
  int threads() const {
    const std::filesystem::path tasks = "/proc/" + std::to_string(service_.processId()) + "/task";
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(tasks, error), end; !error && entry != end; entry.increment(error)) ++count;
    return count;
  }
  std::filesystem::path file() const { return dataDir() / "demo-service" / "demo.sqlite3"; }
  // The seeded user's log-in, a change, sent on a connection of its own once that connection is
  // made (the service takes connections in the order they are made).
  std::unique_ptr<testsupport::RawConnection> sendLogIn() const {
    auto connection = std::make_unique<testsupport::RawConnection>(port_);
    const std::string form =
        std::string("phoneNo=") + demotest::kSeededPhone + "&password=" + demotest::kSeededPassword + "&appCode=Orvalo_iOS";
    connection->send("POST /api/user/authentication HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                     "application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(form.size()) + "\r\n\r\n" + form);
    return connection;
  }
  static Json replyOf(const std::string& answer) {
    const std::size_t body = answer.find("\r\n\r\n");
    auto parsed = body == std::string::npos ? std::nullopt : foundation::parseJson(answer.substr(body + 4));
    return parsed ? *parsed : Json();
  }

  QProcess service_;
  int port_ = 0;
  std::string seededToken_;
};

class ServiceBusyTest : public ServiceBusy, public ::testing::WithParamInterface<int> {};

TEST_P(ServiceBusyTest, ChangesAtOnceAreRefusedInTimeAndTheWalletIsAnsweredMeanwhile) {
  const int count = GetParam();
  ASSERT_TRUE(start());
  const Timed before = wallet();
  ASSERT_EQ(before.reply["status"], 1) << before.reply.dump();
  const int idle = threads();

  {
    testsupport::OtherProgram other(file());
    ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
    const Burst held = burst(count, false);
    std::printf("[ measured ] %d changes while another program writes: slowest refusal %.2f s, slowest wallet %.2f s of %zu\n",
                count, held.slowest(held.changes), held.slowest(held.wallets), held.wallets.size());
    for (const auto& change : held.changes) {
      EXPECT_EQ(change.reply["message"], kBusy) << change.reply.dump();
      EXPECT_LT(change.seconds, kChangeBoundSeconds) << "a change waited past the bound";
    }
    for (const auto& code : held.codes) {
      EXPECT_EQ(code.reply["status"], 1) << code.reply.dump();
      EXPECT_LT(code.seconds, kReadBoundSeconds) << "a code request waited behind the changes";
    }
    ASSERT_FALSE(held.wallets.empty());
    for (const auto& read : held.wallets) {
      EXPECT_EQ(read.reply, before.reply);
      EXPECT_LT(read.seconds, kReadBoundSeconds) << "the wallet waited behind the changes";
    }
    ASSERT_EQ(other.run("ROLLBACK;"), "");
    EXPECT_EQ(other.number("SELECT count(*) FROM users WHERE phone LIKE '1390091%'"), 0) << "a refused change kept something";
  }

  // With the database free, the same changes at once all go through, and so do their log-ins.
  for (const bool logIns : {false, true}) {
    const Burst free = burst(count, logIns);
    std::printf("[ measured ] %d %s at once: slowest %.2f s, slowest wallet %.2f s\n", count,
                logIns ? "log-ins" : "registrations", free.slowest(free.changes), free.slowest(free.wallets));
    for (const auto& change : free.changes) EXPECT_EQ(change.reply["status"], 1) << change.reply.dump();
    for (const auto& read : free.wallets) EXPECT_LT(read.seconds, kReadBoundSeconds);
  }
  EXPECT_EQ(testsupport::OtherProgram(file()).number("SELECT count(*) FROM users WHERE phone LIKE '1390091%'"), count);

  // The threads the bursts took end once idle.
  EXPECT_TRUE(testsupport::waitUntil([&] { return threads() <= idle; }, 30.0)) << threads() << " threads, " << idle << " idle";
}

// A few; as many as the service has base workers; more; and more than may wait at once.
INSTANTIATE_TEST_SUITE_P(Counts, ServiceBusyTest, ::testing::Values(3, 16, 24, 40, 100));

// How a change's wait is counted, and how many wait at once: one bounded case each.
using ServiceChangeWaitTest = ServiceBusy;

// While every thread of the service is taken (clients whose heads have begun and not ended, and a
// change that waits for another program's lock), a change that comes waits for a thread first: its
// 2 s count from its arrival, that wait included, and it is refused within them.
TEST_F(ServiceChangeWaitTest, AChangeThatWaitsForAThreadIsRefusedWithin2sOfItsArrival) {
  ASSERT_TRUE(start());
  testsupport::OtherProgram other(file());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
  // Every thread the service may have but one, each waiting for the rest of a head (for seconds).
  constexpr std::size_t threads = devservice::LocalService::kWorkerThreads + devservice::LocalService::kChangesWaitingMost;
  std::vector<std::unique_ptr<testsupport::RawConnection>> slow;
  for (std::size_t i = 0; i + 1 < threads; ++i) {
    slow.push_back(std::make_unique<testsupport::RawConnection>(port_));
    ASSERT_TRUE(slow.back()->send("GET /v2/api/resources/resources_version HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  }
  // The last thread: a change that waits 2 s for the other program. The next one waits for its thread.
  const auto first = sendLogIn();
  const auto sent = Clock::now();
  const Json late = replyOf(sendLogIn()->answer());
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  std::printf("[ measured ] a change that waited for a thread: refused %.2f s after its sending\n", seconds);
  EXPECT_EQ(late["message"], kBusy) << late.dump();
  EXPECT_LT(seconds, kChangeBoundSeconds) << "its wait was counted from when a thread took it";
  EXPECT_EQ(replyOf(first->answer())["message"], kBusy);
  slow.clear();
  ASSERT_EQ(other.run("ROLLBACK;"), "");
}

// While another program holds the database, 64 changes wait at once and one more is refused at
// once; when the other program is done within their 2 s, every change that waited goes through.
TEST_F(ServiceChangeWaitTest, AsManyChangesAsMayWaitAllGoThroughWhenTheOtherProgramIsDoneInTime) {
  ASSERT_TRUE(start());
  testsupport::OtherProgram other(file());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('other', 'm', 'o', 1);"), "");
  // The other program is done as soon as one of them is answered: the one more than may wait.
  const Burst held = burst(65, false, [&] { EXPECT_EQ(other.run("ROLLBACK;"), ""); });
  int through = 0;
  int refused = 0;
  for (const auto& change : held.changes) {
    if (change.reply["status"] == 1) {
      ++through;
      EXPECT_LT(change.seconds, kChangeBoundSeconds);
      continue;
    }
    ++refused;
    EXPECT_EQ(change.reply["message"], kBusy) << change.reply.dump();
    EXPECT_LT(change.seconds, kReadBoundSeconds) << "refused, but not at once";
  }
  std::printf("[ measured ] 65 changes, the other program done at the first answer: %d through, %d refused, slowest %.2f s\n",
              through, refused, held.slowest(held.changes));
  EXPECT_EQ(through, 64);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(testsupport::OtherProgram(file()).number("SELECT count(*) FROM users WHERE phone LIKE '1390091%'"), through);
}

}  // namespace servicebusytest
