// The desktop payment tells a service on this machine of a paid order, as the payment service
// would, before the result comes back; an address elsewhere is never told.
#include "platform/sdk/DesktopPayment.h"
#include "tests/support/ServiceTest.h"

#include <gtest/gtest.h>

namespace desktop_payment_notice_test {

// Builds an order of quoted key="value" pairs joined by &, where only the notify address varies.
// The address goes in unescaped, so it must not contain a double quote.
std::string orderWith(const std::string& notifyUrl) {
  return R"(partner="1"&seller_id="s@x"&out_trade_no="D42"&subject="购买1次-店"&body="广告充值"&total_fee="0.06"&notify_url=")" +
         notifyUrl + R"("&sign="abc"&sign_type="RSA")";
}

class DesktopPaymentNoticeTest : public testsupport::ServiceTest {
 protected:
  // Answers the confirmation from inside its callback, so no user is needed. The result arrives
  // later, and its status is appended to statuses, which keeps growing over several payments in
  // one test.
  void pay(sdk::DesktopPayment& payment, const std::string& notifyUrl, bool confirm) {
    payment.setConfirmation([confirm](const sdk::DesktopPayment::Summary&, std::function<void(bool)> answer) {
      answer(confirm);
    });
    payment.payOrder(orderWith(notifyUrl), "RKOrvalo", [this](const Json& result) {
      statuses.push_back(result["resultStatus"].get<std::string>());
    });
  }
  std::vector<std::string> statuses;
};

TEST_F(DesktopPaymentNoticeTest, APaidOrderIsReportedToALocalServiceBeforeTheResult) {
  // The held reply opens a gap in which the notice has arrived but has no answer yet.
  service().route("POST", "/notify", devservice::Reply::text("success", "text/plain").held());
  sdk::DesktopPayment payment;
  pay(payment, url("/notify"), true);
  ASSERT_TRUE(waitForHeld(1, "/notify"));
  // Runs the work already due, so a result that did not wait for the notice would show up in
  // statuses here.
  clock().runPending();
  EXPECT_TRUE(statuses.empty()) << "the result waits for the notice's answer";
  service().release("/notify");
  // The reply travels over a real connection, so the test waits for the status instead of moving
  // the virtual clock.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses, (std::vector<std::string>{"9000"}));
  auto notice = service().lastRequest("/notify");
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->formValue("out_trade_no"), "D42");
  // The order text has no trade_status; the payment adds it to the fields it repeats from the
  // order.
  EXPECT_EQ(notice->formValue("trade_status"), "TRADE_SUCCESS");
  EXPECT_EQ(notice->formValue("total_fee"), "0.06");
  EXPECT_EQ(notice->formValue("subject"), "购买1次-店");
}

TEST_F(DesktopPaymentNoticeTest, ACancelledOrAFailedNoticeStillEndsThePayment) {
  sdk::DesktopPayment payment;
  pay(payment, url("/notify"), false);
  clock().runPending();
  EXPECT_EQ(statuses, (std::vector<std::string>{"6001"}));
  // A declined payment ends with 6001 and sends no notice.
  EXPECT_EQ(service().requestCount("POST", "/notify"), 0u);
  // Nothing answers on that route: the notice fails, the payment is paid all the same.
  pay(payment, url("/nowhere"), true);
  // Two, because the 6001 of the declined payment is still in the list.
  ASSERT_TRUE(testsupport::waitUntil([&] { return statuses.size() == 2; }));
  EXPECT_EQ(statuses[1], "9000");
}

TEST_F(DesktopPaymentNoticeTest, OnlyAddressesOnThisMachineAreTold) {
  for (const char* local : {"http://127.0.0.1:8080/n", "http://localhost/n", "https://[::1]:9/n", "http://127.1.2.3/n"}) {
    EXPECT_TRUE(sdk::DesktopPayment::notifiesAddress(local)) << local;
  }
  for (const char* remote : {"http://api.orvalo.com.cn/notify", "https://10.0.0.1/n", "ftp://127.0.0.1/n", "", "127.0.0.1",
                             "http://127.0.0.1.example.com/n"}) {
    EXPECT_FALSE(sdk::DesktopPayment::notifiesAddress(remote)) << remote;
  }
  sdk::DesktopPayment payment;
  pay(payment, "http://api.orvalo.com.cn/notify", true);
  // With no notice to wait for, running the pending work is enough to deliver the result.
  clock().runPending();
  EXPECT_EQ(statuses, (std::vector<std::string>{"9000"}));
}

}  // namespace desktop_payment_notice_test
