#include "platform/foundation/PendingWork.h"
#include "platform/net/HTTPRequestManager.h"
#include "platform/net/ImageCache.h"
#include "tests/net/LoopbackListener.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

// How far a service that goes away had got with a request when it went.
enum class Stage {
  queued,          // the connection and its request wait in the listener's queue, never accepted
  acceptedUnread,  // accepted, the request arrived but was never read
  readUnanswered,  // the request was read, no reply began
  halfAnswered,    // a reply's head began, then the service went
};

const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::queued: return "queued";
    case Stage::acceptedUnread: return "acceptedUnread";
    case Stage::readUnanswered: return "readUnanswered";
    case Stage::halfAnswered: return "halfAnswered";
  }
  return "?";
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// A service on a port of 127.0.0.1 that takes a request as far as `stage`, then goes away.
class VanishingService {
 public:
  VanishingService() {
    listener_ = nettests::listenOnLoopback(16);
    // The listener tells of a connection only once its request has come.
    int seconds = 30;
    ::setsockopt(listener_.socket, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
  }
  ~VanishingService() { goAway(); }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener_.port) + path; }

  // Spins the app's loop until the request has reached `stage`.
  bool reach(Stage stage) {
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

  // The listener first, as a stopping server closes it, then the connection.
  void goAway() {
    if (listener_.socket >= 0) ::close(listener_.socket);
    listener_.socket = -1;
    if (connection_ >= 0) ::close(connection_);
    connection_ = -1;
  }

 private:
  nettests::LoopbackListener listener_;
  int connection_ = -1;
};

class ServiceGoneTest : public testsupport::AppTest, public ::testing::WithParamInterface<Stage> {};

// A request to a service that goes away ends with its error in real time, whatever the app's clock
// does meanwhile: a screen (or a screenshot run) waiting for it would otherwise wait for ever.
TEST_P(ServiceGoneTest, ARequestEndsWithAnErrorOnceItsServiceIsGone) {
  VanishingService service;
  net::HTTPRequestManager manager;
  int calls = 0;
  net::HTTPError error;
  manager.GET(service.url("/api/configuration/last_version"), nullptr, [&](const auto&, const auto&) { ++calls; },
              [&](const net::HTTPError& e) {
                ++calls;
                error = e;
              });
  ASSERT_TRUE(service.reach(GetParam()));
  service.goAway();
  ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 20)) << "still in flight:" << testsupport::workInFlight();
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error.kind, net::HTTPErrorKind::cancelled);
  EXPECT_TRUE(testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; })) << testsupport::workInFlight();
}

TEST_P(ServiceGoneTest, APictureEndsWithoutOneOnceItsServiceIsGone) {
  VanishingService service;
  net::ImageCache cache(dataDir() / "pictures");
  int calls = 0;
  bool gotOne = true;
  cache.loadImage(service.url("/demo/images/ad01.png"), [&](const ui::Image& image, bool) {
    ++calls;
    gotOne = !image.isNull();
  });
  ASSERT_TRUE(service.reach(GetParam()));
  service.goAway();
  ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 20)) << "still in flight:" << testsupport::workInFlight();
  EXPECT_FALSE(gotOne);
  EXPECT_TRUE(testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; })) << testsupport::workInFlight();
}

INSTANTIATE_TEST_SUITE_P(Stages, ServiceGoneTest,
                         ::testing::Values(Stage::queued, Stage::acceptedUnread, Stage::readUnanswered,
                                           Stage::halfAnswered),
                         [](const auto& info) { return std::string(stageName(info.param)); });

}  // namespace

