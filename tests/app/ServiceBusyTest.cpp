// Many of the service's own changes at once (registrations, which anyone may send, with the code
// request before each, as the app sends them) while another program holds the demo's database:
// each change is refused within the README's 2 s of its arrival and keeps nothing, and the seeded
// user's wallet is answered within a second throughout, however many changes wait. Once the other
// program is done, as many changes at once all go through, and the threads the bursts took end
// once idle.
#include "platform/foundation/Json.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"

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
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace servicebusytest {

using Clock = std::chrono::steady_clock;

constexpr const char* kBusy = "数据繁忙，未能保存，请稍后重试";
// The README's bound on a change's wait, and what a loaded machine may add to the reply's way back.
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

class ServiceBusyTest : public testsupport::AppTest, public ::testing::WithParamInterface<int> {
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
    const long long nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const auto headers = demotest::signedAs(demotest::kSeededPhone, seededToken_, demotest::signingSourceOf(port_, path), nowMs);
    return timed([&] { return client().Get(path, headers); });
  }
  static std::string phone(int i) {
    std::string digits = std::to_string(i);
    return "1390091" + std::string(4 - digits.size(), '0') + digits;
  }
  // `count` registrations at once (each after its code request), or log-ins of the numbers
  // registered; the wallet read meanwhile until every change is answered.
  Burst burst(int count, bool logIns) {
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
    while (answered.load() < count) seen.wallets.push_back(wallet());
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

  QProcess service_;
  int port_ = 0;
  std::string seededToken_;
};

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

}  // namespace servicebusytest
