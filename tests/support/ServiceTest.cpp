#include "tests/support/ServiceTest.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/PendingWork.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void ServiceTest::SetUp() {
  AppTest::SetUp();
  service_ = std::make_unique<devservice::LocalService>();
  service_->recordRequests();
  ASSERT_TRUE(service_->start()) << "the local service could not bind a port";
  foundation::Configuration::shared().pointServiceAt(baseURL());
}

void ServiceTest::TearDown() {
  // Held replies are let go so that the server's threads can end.
  if (service_) service_->stop();
  service_.reset();
  foundation::Configuration::shared().reset();
  AppTest::TearDown();
}

bool ServiceTest::waitForHeld(size_t count, const std::string& path) {
  return waitUntil([&] { return service_->heldCount(path) >= count; });
}

bool ServiceTest::waitForRequests(const std::string& method, const std::string& path, size_t count) {
  return waitUntil([&] { return service_->requestCount(method, path) >= count; });
}

::testing::AssertionResult ServiceTest::waitForAnswers() {
  const bool answered = waitUntil([&] {
    // A reply ends its work once let go, which the app's own loop does at its next turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<size_t>(foundation::PendingWork::count()) <= service_->heldCount();
  });
  if (answered) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << service_->heldCount() << " held by the service; in flight: "
                                       << workInFlight();
}

}  // namespace testsupport
