// The demo as a customer meets a shop's privilege: an in-shop offer released with Orvalo专享, its
// bill at the privilege the merchant saved, paid on the desktop payment sheet, and the merchant's
// store home afterwards, which finds the payment settled.
#include "api/RKDataHelper.h"
#include "payment/RKPayTheBillViewController.h"
#include "platform/sdk/DesktopPayment.h"
#include "platform/sdk/Payment.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "tests/payment/BillScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace offer_bill_demo_test {

class OfferBillDemoTest : public billtest::BillScreenTest {
 protected:
  // The button titled `title` in the same row as the text `near`.
  std::shared_ptr<ui::View> buttonNear(const std::string& near, const std::string& title) {
    auto label = driver->findByText(near);
    for (ui::View* row = label ? label->superview() : nullptr; row; row = row->superview()) {
      if (auto found = find(*row, title)) return found;
    }
    return nullptr;
  }
  static std::shared_ptr<ui::View> find(const ui::View& in, const std::string& title) {
    for (const auto& view : in.subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == title) return button;
      if (auto found = find(*view, title)) return found;
    }
    return nullptr;
  }
  bool open(const std::string& text, const std::string& screen) {
    if (!waitFor([&] { return driver->hasText(text); }) || !driver->tap(text)) return false;
    return waitFor([&] { return driver->topScreenName() == screen; });
  }
};

TEST_F(OfferBillDemoTest, AnOfferBillAppliesTheSavedPrivilegeAndItsPaymentSettlesOnTheStoreHome) {
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  // The merchant of 甜品小站 saved 全场8.5折 and released an offer with Orvalo专享.
  const demotest::SignedClient merchant = demotest::signedAsSeeded(service().port());
  const Json privilege{{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
                       {"preferentialContentType", "0"}, {"discount", "8.50"}};
  ASSERT_EQ(foundation::parseJson(merchant.Post("/v2/api/privilege", privilege.dump(), "application/json")->body)->value("status", 0), 1);
  const Json offer{{"images", {"upload-1"}}, {"shopId", "203"}, {"title", "甜品小站专享下午茶"}, {"descp", "两人份"},
                   {"stock", "10"}, {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}, {"isSelectedPrivilege", true}};
  ASSERT_EQ(foundation::parseJson(merchant.Post("/v2/api/commodity/o2o/launch", offer.dump(), "application/json")->body)->value("status", 0), 1);

  // The customer finds the offer among the mall's in-shop offers and opens its bill.
  ASSERT_TRUE(driver->tapTab("商城"));
  driver->settle();
  auto segments = driver->find<ui::SegmentedControl>();
  ASSERT_NE(segments, nullptr);
  segments->tapSegment(1);
  ASSERT_TRUE(waitFor([&] { return driver->hasText("甜品小站专享下午茶"); })) << driver->describe();
  EXPECT_TRUE(driver->hasText("全场8.5折"));
  ASSERT_TRUE(driver->tap(buttonNear("甜品小站专享下午茶", "去逛逛")));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKRealityShopDetailViewController"; }));
  // The pay button works once the offer has come.
  ASSERT_TRUE(waitFor([&] {
    auto pay = driver->button("立即买单");
    return pay && pay->isEnabled() && driver->hasText("全场8.5折");
  })) << driver->describe();
  ASSERT_TRUE(open("立即买单", "RKPayTheBillViewController")) << driver->topScreenName();
  auto* bill = top<RKPayTheBillViewController>();
  ASSERT_NE(bill, nullptr);
  ASSERT_TRUE(waitFor([&] { return driver->hasText("全场8.5折"); })) << driver->describe();

  commit(*bill, "120");
  ASSERT_TRUE(calculated(*bill, 1));
  EXPECT_EQ(rest(*bill), "￥ 102.00");

  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; }));
  driver->settle();
  EXPECT_TRUE(driver->hasText("全场8.5折")) << driver->describe();
  EXPECT_TRUE(driver->hasText("-￥ 18.00")) << driver->describe();

  // Back to the mall (the result's back button returns below the bill) and on to the merchant's
  // store home, which next asks the state of the paid number: settled, no pending note.
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKRealityShopDetailViewController"; })) << driver->topScreenName();
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKShopMallViewController"; })) << driver->topScreenName();
  ASSERT_TRUE(driver->tapTab("我的"));
  ASSERT_TRUE(open("我的店铺", "RKStoreListViewController"));
  ASSERT_TRUE(open("甜品小站", "RKStoreViewController"));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", "/v2/api/trade/order/status") == 1; }));
  // The same question asked after the screen's: once its answer is in, the screen's has come too.
  const auto paid = defaults().stringForKey("USERDEFAULTS_ALIPAY_ORDERNUM");
  ASSERT_TRUE(paid.has_value());
  std::optional<bool> known;
  RKDataHelper::shareInstance().getTradeOrderResultWithTradeId(
      *paid, [&](const Json&) { known = true; }, [&](const std::optional<std::string>&) { known = false; });
  ASSERT_TRUE(waitFor([&] { return known.has_value(); }));
  EXPECT_TRUE(*known) << *paid;
  driver->settle();
  EXPECT_NE(driver->toast(), std::optional<std::string>("订单处理中，请稍后…")) << driver->describe();
}

}  // namespace offer_bill_demo_test
