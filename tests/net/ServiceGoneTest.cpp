#include "platform/foundation/PendingWork.h"
#include "platform/net/BoundedReply.h"
#include "platform/net/HTTPRequestManager.h"
#include "platform/net/ImageCache.h"
#include "tests/net/LoopbackListener.h"
#include "tests/support/AppTest.h"
#include "tests/support/ServiceTest.h"
#include "tests/support/SilentPort.h"

#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

// How far a service that goes away had got with a request when it went.
enum class Stage {
  queued,          // the connection and its request wait in the listener's queue, never accepted
  acceptedUnread,  // accepted, the request arrived but was never read
  readUnanswered,  // the request was read, no reply began
  halfAnswered,    // a reply's head began, then the service went
  leftOpen,        // the request was read, then the port closed with the connection left open, silent
};

const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::queued: return "queued";
    case Stage::acceptedUnread: return "acceptedUnread";
    case Stage::readUnanswered: return "readUnanswered";
    case Stage::halfAnswered: return "halfAnswered";
    case Stage::leftOpen: return "leftOpen";
  }
  return "?";
}

// Real seconds since `start`: what a person waiting at the screen would count.
double realSecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The service is asked whether it listens each second: a request it gave up ends within this
// many real seconds of its going, with room for a busy machine.
constexpr double kGoneSeenWithinSeconds = 4;

// A silent request ends on the app's own time-out in real time: not before it, and no later
// than a busy machine's delay after it.
constexpr double kTimeOutLateBySeconds = 3;
// The time-out those tests give: long enough that one of twice as long, which a coarse timer may
// fire 5% early, would still end past the delay allowed (2 x 4 x 0.95 = 7.6 s, against 4 + 3 s).
constexpr double kTimeOutSeconds = 4;
static_assert(2 * kTimeOutSeconds * 0.95 > kTimeOutSeconds + kTimeOutLateBySeconds);

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// A service on a port of 127.0.0.1 that takes a request as far as `stage`, then goes away.
class VanishingService {
 public:
  explicit VanishingService(Stage stage) : stage_(stage) {
    listener_ = nettests::listenOnLoopback(16);
    // The listener tells of a connection only once its request has come.
    int seconds = 30;
    ::setsockopt(listener_.socket, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
  }
  ~VanishingService() {
    goAway();
    if (connection_ >= 0) ::close(connection_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener_.port) + path; }

  // Spins the app's loop until the request has reached `stage`.
  bool reach() {
    const Stage stage = stage_;
    if (!testsupport::waitUntil([&] { return readable(listener_.socket); })) return false;
    if (stage == Stage::queued) return true;
    connection_ = ::accept(listener_.socket, nullptr, nullptr);
    if (connection_ < 0) return false;
    if (stage == Stage::acceptedUnread) return true;
    std::string head;
    const bool read = testsupport::waitUntil([&] {
      char buffer[4096];
      while (readable(connection_)) {
        ssize_t n = ::read(connection_, buffer, sizeof buffer);
        if (n <= 0) return true;
        head.append(buffer, static_cast<size_t>(n));
      }
      return head.find("\r\n\r\n") != std::string::npos;
    });
    if (!read) return false;
    if (stage == Stage::halfAnswered) {
      const std::string partial = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":";
      if (::write(connection_, partial.data(), partial.size()) < 0) return false;
    }
    return true;
  }

  // The listener first, as a stopping server closes it, then the connection (unless it is left
  // open, as by a process that gave up its port but still holds the connection).
  void goAway() {
    if (listener_.socket >= 0) ::close(listener_.socket);
    listener_.socket = -1;
    if (stage_ == Stage::leftOpen) return;
    if (connection_ >= 0) ::close(connection_);
    connection_ = -1;
  }

 private:
  Stage stage_;
  nettests::LoopbackListener listener_;
  int connection_ = -1;
};

class ServiceGoneTest : public testsupport::AppTest, public ::testing::WithParamInterface<Stage> {};

// A request to a service that goes away ends with its error within seconds of real time, whatever
// the app's clock does meanwhile: a screen (or a screenshot run) waiting for it would otherwise
// wait for ever, or a person for the app's time-out.
TEST_P(ServiceGoneTest, ARequestEndsWithAnErrorOnceItsServiceIsGone) {
  VanishingService service(GetParam());
  net::HTTPRequestManager manager;
  int calls = 0;
  net::HTTPError error;
  manager.GET(service.url("/api/configuration/last_version"), nullptr, [&](const auto&, const auto&) { ++calls; },
              [&](const net::HTTPError& e) {
                ++calls;
                error = e;
              });
  ASSERT_TRUE(service.reach());
  service.goAway();
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 20)) << "still in flight:" << testsupport::workInFlight();
  EXPECT_LT(realSecondsSince(gone), kGoneSeenWithinSeconds);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(error.kind, net::HTTPErrorKind::connection) << net::errorKindName(error.kind) << ": " << error.description;
  EXPECT_TRUE(testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; })) << testsupport::workInFlight();
}

TEST_P(ServiceGoneTest, APictureEndsWithoutOneOnceItsServiceIsGone) {
  VanishingService service(GetParam());
  net::ImageCache cache(dataDir() / "pictures");
  int calls = 0;
  bool gotOne = true;
  cache.loadImage(service.url("/demo/images/ad01.png"), [&](const ui::Image& image, bool) {
    ++calls;
    gotOne = !image.isNull();
  });
  ASSERT_TRUE(service.reach());
  service.goAway();
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 20)) << "still in flight:" << testsupport::workInFlight();
  EXPECT_LT(realSecondsSince(gone), kGoneSeenWithinSeconds);
  EXPECT_FALSE(gotOne);
  EXPECT_TRUE(testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; })) << testsupport::workInFlight();
}

INSTANTIATE_TEST_SUITE_P(Stages, ServiceGoneTest,
                         ::testing::Values(Stage::queued, Stage::acceptedUnread, Stage::readUnanswered,
                                           Stage::halfAnswered, Stage::leftOpen),
                         [](const auto& info) { return std::string(stageName(info.param)); });

// How many connections wait in a listener's queue, set up by the kernel and not yet accepted.
int queuedConnections(int listener) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return -1;
  return static_cast<int>(info.tcpi_unacked);  // a listener's accept queue, on Linux
}

// A service that closes its listener while connections wait in its queue resets them, maybe while
// Qt still takes them for connecting: the requests end with a connection error all the same.
class ListenerClosedTest : public testsupport::AppTest {};

TEST_F(ListenerClosedTest, RequestsQueuedAtAServiceThatClosesItsListenerEndWithAConnectionError) {
  nettests::LoopbackListener listener = nettests::listenOnLoopback(16);
  const std::string base = "http://127.0.0.1:" + std::to_string(listener.port);
  net::HTTPRequestManager manager;
  net::ImageCache cache(dataDir() / "pictures");
  int failures = 0;
  net::HTTPError error;
  manager.GET(base + "/api/configuration/last_version", nullptr, [](const auto&, const auto&) {},
              [&](const net::HTTPError& e) {
                ++failures;
                error = e;
              });
  int pictures = 0;
  bool gotOne = true;
  cache.loadImage(base + "/demo/images/ad01.png", [&](const ui::Image& image, bool) {
    ++pictures;
    gotOne = !image.isNull();
  });
  ASSERT_TRUE(testsupport::waitUntil([&] { return queuedConnections(listener.socket) >= 2; }))
      << queuedConnections(listener.socket);
  ::close(listener.socket);
  ASSERT_TRUE(testsupport::waitUntil([&] { return failures > 0 && pictures > 0; }, 20))
      << "still in flight:" << testsupport::workInFlight();
  EXPECT_EQ(error.kind, net::HTTPErrorKind::connection) << net::errorKindName(error.kind) << ": " << error.description;
  EXPECT_FALSE(gotOne);
  EXPECT_TRUE(testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; })) << testsupport::workInFlight();
}

class ServiceStillThereTest : public testsupport::ServiceTest {};

// A reply the service holds is waited for however long the service takes, while it listens.
TEST_F(ServiceStillThereTest, AHeldReplyOfALiveServiceIsWaitedFor) {
  service().route("GET", "/slow", devservice::Reply::envelope(nullptr).held());
  net::HTTPRequestManager manager;
  int successes = 0;
  int failures = 0;
  net::HTTPError error;
  manager.GET(url("/slow"), nullptr, [&](const auto&, const auto&) { ++successes; },
              [&](const net::HTTPError& e) {
                ++failures;
                error = e;
              });
  ASSERT_TRUE(waitForHeld(1));
  const int probes = net::BoundedReply::probesTried();
  ASSERT_TRUE(testsupport::waitUntil([&] { return net::BoundedReply::probesTried() >= probes + 2; }, 20));
  // The second probe has had its answer once a third has begun.
  ASSERT_TRUE(testsupport::waitUntil([&] { return net::BoundedReply::probesTried() >= probes + 3; }, 20));
  EXPECT_EQ(failures, 0) << error.description;
  service().release("/slow");
  ASSERT_TRUE(testsupport::waitUntil([&] { return successes + failures > 0; }));
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0) << error.description;
}

// Qt's own time-out runs on real time while the app's clock stands still, as long as the app's;
// it is a time-out.
TEST_F(ServiceStillThereTest, QtsTransferTimeOutIsATimeOut) {
  service().route("GET", "/slow", devservice::Reply::envelope(nullptr).held());
  net::HTTPRequestManager manager;
  int failures = 0;
  net::HTTPError error;
  net::HTTPRequest request;
  request.method = "GET";
  request.url = url("/slow");
  request.timeoutSeconds = kTimeOutSeconds;
  const auto sent = std::chrono::steady_clock::now();
  manager.send(request, [](const auto&, const auto&) {}, [&](const net::HTTPError& e) {
    ++failures;
    error = e;
  });
  ASSERT_TRUE(testsupport::waitUntil([&] { return failures > 0; }, 20));
  const double waited = realSecondsSince(sent);
  EXPECT_GE(waited, 0.9 * kTimeOutSeconds) << waited;
  EXPECT_LT(waited, kTimeOutSeconds + kTimeOutLateBySeconds);
  EXPECT_EQ(error.kind, net::HTTPErrorKind::timeout) << net::errorKindName(error.kind) << ": " << error.description;
  service().releaseAll();
}

// A picture the live service never sends ends without one on Qt's real-time time-out, as long as
// the cache's own, while the app's clock stands still.
TEST_F(ServiceStillThereTest, APictureNeverSentEndsOnQtsTransferTimeOut) {
  service().route("GET", "/demo/images/slow.png", devservice::Reply::text("", "image/png").held());
  net::ImageCache cache(dataDir() / "pictures");
  cache.setTimeoutSeconds(kTimeOutSeconds);
  int calls = 0;
  bool gotOne = true;
  const auto asked = std::chrono::steady_clock::now();
  cache.loadImage(url("/demo/images/slow.png"), [&](const ui::Image& image, bool) {
    ++calls;
    gotOne = !image.isNull();
  });
  ASSERT_TRUE(waitForHeld(1));
  ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 20)) << "still in flight:" << testsupport::workInFlight();
  const double waited = realSecondsSince(asked);
  EXPECT_GE(waited, 0.9 * kTimeOutSeconds) << waited;
  EXPECT_LT(waited, kTimeOutSeconds + kTimeOutLateBySeconds);
  EXPECT_FALSE(gotOne);
  service().releaseAll();
}

// The harness: a test that ends with a request still in flight fails, and the request is ended, so
// that the next test starts with nothing in flight (a test waiting for its own answers would
// otherwise wait for that one too). The two tests of the child run in turn, in a process of their
// own, only where this is set.
constexpr const char* kLeftInFlightChild = "ORVALO_TEST_WORK_LEFT_IN_FLIGHT";

class WorkLeftInFlightTest : public testsupport::AppTest {};

// A request to a port that takes it and never answers, sent by a manager that outlives the test,
// as the app's own does.
TEST_F(WorkLeftInFlightTest, ChildLeavesARequestInFlight) {
  if (!std::getenv(kLeftInFlightChild)) GTEST_SKIP() << "runs in the child of the test below";
  static auto* port = new testsupport::SilentPort();
  static auto* manager = new net::HTTPRequestManager();
  ASSERT_TRUE(port->ok());
  manager->GET(port->url() + "/never", nullptr, [](const auto&, const auto&) {}, [](const net::HTTPError& e) {
    std::cout << "the request left in flight ended: " << net::errorKindName(e.kind) << std::endl;
  });
  EXPECT_EQ(foundation::PendingWork::count(), 1) << testsupport::workInFlight();
}

TEST_F(WorkLeftInFlightTest, ChildStartsWithNothingInFlight) {
  if (!std::getenv(kLeftInFlightChild)) GTEST_SKIP() << "runs in the child of the test below";
  EXPECT_EQ(foundation::PendingWork::count(), 0) << testsupport::workInFlight();
}

TEST_F(WorkLeftInFlightTest, ATestThatLeavesWorkInFlightFailsAndTheNextStartsWithNone) {
  const testsupport::ChildRun child = testsupport::runTestInChild(
      "WorkLeftInFlightTest.ChildLeavesARequestInFlight:WorkLeftInFlightTest.ChildStartsWithNothingInFlight",
      {{kLeftInFlightChild, "1"}});
  EXPECT_NE(child.output.find("still in flight as the test ends:\n  GET http://127.0.0.1:"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("[  FAILED  ] WorkLeftInFlightTest.ChildLeavesARequestInFlight ("), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("the request left in flight ended: cancelled"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("[       OK ] WorkLeftInFlightTest.ChildStartsWithNothingInFlight ("), std::string::npos)
      << child.output;
}

}  // namespace
