#pragma once

#include "devservice/LocalService.h"
#include "tests/support/AppTest.h"

#include <memory>
#include <string>

namespace testsupport {

// AppTest plus a fresh local service per test; every service address of the configuration points
// at it. The configuration goes back to its defaults afterwards.
class ServiceTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  devservice::LocalService& service() { return *service_; }
  // "http://127.0.0.1:<port>"
  std::string baseURL() const { return service_->baseURL(); }
  // baseURL() followed by `path`.
  std::string url(const std::string& path) const { return baseURL() + path; }

  // Waits (bounded, spinning the event loop) until `count` requests are held on `path`
  // ("*": any path), i.e. until they are surely in flight.
  bool waitForHeld(size_t count = 1, const std::string& path = "*");
  // Waits until at least `count` requests for method and path (exact, or a prefix ending in "*";
  // method "*" for any) have arrived.
  bool waitForRequests(const std::string& method, const std::string& path, size_t count = 1);
  // Waits until every request and picture download the app has sent is answered and handled, but
  // those the service holds: what the app asked for so far has all arrived in the log. A count taken
  // only after this misses no request still on its way. A failure names what is still in flight.
  ::testing::AssertionResult waitForAnswers();

 private:
  std::unique_ptr<devservice::LocalService> service_;
};

}  // namespace testsupport
