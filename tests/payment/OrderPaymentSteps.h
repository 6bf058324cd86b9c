#pragma once

#include "devservice/LocalService.h"
#include "payment/RKOrderPaymentEnd.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace paymenttest {

// The steps the tests of paying an order (a bill, a goods purchase) share, over the fixture
// `Base` they build on: the order lists' announcements heard, the status queries scripted, the
// order handed to the payment app and the pauses before the status queries.
template <class Base>
class OrderPaymentSteps : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    token = foundation::NotificationCenter::defaultCenter().addObserver(
        this, RKOrderPaymentEnd::kStatusNotification,
        [this](const foundation::Notification& n) { announcements.push_back(n.userInfo); });
  }
  void TearDown() override {
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    Base::TearDown();
  }

  // Answers each "GET `path`" with the reply for the next scripted state ("" fails it; the last
  // state stands for all that follow).
  void scriptStatus(const std::string& path, std::vector<std::string> states,
                    std::function<Json(const std::string& state)> reply) {
    auto count = std::make_shared<std::atomic<size_t>>(0);
    this->service().route("GET", path, [count, states, reply](const devservice::RecordedRequest&) {
      const size_t n = (*count)++;
      const std::string state = n < states.size() ? states[n] : states.back();
      if (state.empty()) return devservice::Reply::envelope(nullptr, 0, "查询失败");
      return devservice::Reply::envelope(reply(state));
    });
  }

  // Taps the pay button, waits for the order to reach the payment app and lets its scripted
  // result come back.
  void payThroughTheApp(const std::shared_ptr<ui::Button>& button) {
    const size_t before = this->sdks.payment->orders().size();
    ASSERT_TRUE(this->driver->tap(button));
    ASSERT_TRUE(this->waitFor([&] { return this->sdks.payment->orders().size() > before; }))
        << this->driver->describe();
    this->clock().runPending();
  }

  // Goes through the pauses before the status queries until `count` have gone out: none before
  // its pause is over, one right after it, each after the last one's answer. `queries` counts
  // those sent (`exact`: the count must match, not just reach it); `retryCount` is the screen's,
  // `screen` its name while it is on top.
  void passStatusPauses(const std::vector<double>& pauses, size_t count, const std::function<size_t()>& queries,
                        bool exact, const std::function<int()>& retryCount, const std::string& screen) {
    size_t expected = 0;
    for (double pause : pauses) {
      if (expected == count) break;
      this->clock().advance(pause - 0.1);
      EXPECT_EQ(queries(), expected) << "before the pause of " << pause << " s";
      this->clock().advance(0.1);
      ++expected;
      ASSERT_TRUE(this->waitFor([&] { return exact ? queries() == expected : queries() >= expected; }))
          << "after the pause of " << pause << " s: " << queries() << " queries, retry " << retryCount();
      ASSERT_TRUE(this->waitFor([&] {
        return retryCount() >= static_cast<int>(expected) || this->driver->alert() ||
               this->driver->topScreenName() != screen;
      }));
    }
  }

  // Answers the alert that ends a payment and expects the paying screen left for the one below.
  void closeAlertAndExpectLeft() {
    this->driver->answerAlert("确定");
    this->driver->settle();
    EXPECT_EQ(this->driver->navigationStack(), std::vector<std::string>{"RKBaseController"});
  }

  std::vector<Json> announcements;
  foundation::NotificationCenter::ObserverToken token = 0;
};

}  // namespace paymenttest
