// The demo user pays a bill on the app's screens, on the desktop payment sheet, while his other
// device (calls signed as the app signs them with his token) uses the same purse: what the bill's
// payment took from the wallet is frozen for the bill, so the other device sees only the rest; the
// bill is paid once, by the sheet's sum; and a bill left in the payment app is paid again only as
// the very same payment.
#include "browse/GEBAdDetailsViewController.h"
#include "browse/RKHomeViewController.h"
#include "payment/RKTradingRecordController.h"
#include "payment/RKTreasueHeadCell.h"
#include "payment/RKTreasureViewController.h"
#include "platform/sdk/DesktopPayment.h"
#include "platform/sdk/Payment.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "shell/UJLocationHelper.h"
#include "tests/payment/BillScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace bill_two_devices_test {

using demotest::replyOf;

constexpr const char* kPaymentWaits = "该订单正在支付中，请完成支付；如需更改，请先在\"我的Orvalo-我的订单\"中取消订单";

class BillTwoDevicesTest : public billtest::BillScreenTest {
 protected:
  void SetUp() override {
    BillScreenTest::SetUp();
    sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  }

  // Taps what shows `text` and waits for the screen `name` on top.
  bool open(const std::string& text, const std::string& name) {
    if (!waitFor([&] { return driver->hasText(text) && !driver->isProgressShowing(); }) || !driver->tap(text)) return false;
    return waitFor([&] { return driver->topScreenName() == name; });
  }
  // The ad `adId`'s detail, opened as a person opens it: the phone at the demo shops, its row of
  // the home feed tapped.
  void openAd(const std::string& adId) {
    UJLocationHelper::shareInstance().startLocation();
    arriveAt(kDemoPosition, "上海市", "上海市", "黄浦区");
    ASSERT_TRUE(driver->tapTab("首页"));
    auto* stack = dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
    ASSERT_NE(stack, nullptr);
    auto* home = dynamic_cast<RKHomeViewController*>(stack->viewControllers().front().get());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitFor([&] { return !home->adsArr().empty() && !driver->isProgressShowing(); })) << driver->describe();
    driver->settle();
    // Scrolled page by page until its row has come.
    auto row = [&] {
      const auto& ads = home->adsArr();
      return static_cast<int>(std::find_if(ads.begin(), ads.end(), [&](const auto& ad) { return ad->id == adId; }) - ads.begin());
    };
    while (row() == static_cast<int>(home->adsArr().size())) {
      const size_t shown = home->adsArr().size();
      driver->scrollToBottom(*home->tableView());
      ASSERT_TRUE(waitFor([&] { return home->adsArr().size() > shown; })) << adId << " is in no page of the feed";
    }
    ASSERT_TRUE(driver->tapRow(*home->tableView(), ui::IndexPath::forRow(row(), 1)));
    ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "GEBAdDetailsViewController"; })) << driver->topScreenName();
    driver->settle();
  }
  // The bill of a new order from the ad's detail (我要到店, 去买单), its order loaded.
  RKPayTheBillViewController* billFromAd(const std::string& adId) {
    openAd(adId);
    if (HasFatalFailure()) return nullptr;
    if (!waitFor([&] { return driver->button("我要到店") != nullptr && !driver->isProgressShowing(); })) return nullptr;
    if (!driver->tap("我要到店")) return nullptr;
    clock().advance(0.25);
    if (!open("去买单", "RKPayTheBillViewController")) return nullptr;
    auto* bill = top<RKPayTheBillViewController>();
    return bill && waitFor([&] { return bill->orderInfo() != nullptr && !driver->isProgressShowing(); }) ? bill : nullptr;
  }
  // Types the amount in place of the field's on the keyboard and leaves the field, and ticks the
  // wallet cash (`cash`) and the coins (`coins`) or not; true once the last split has come.
  bool fillBill(RKPayTheBillViewController& bill, const std::string& amount, bool cash, bool coins) {
    size_t asked = calculations().size();
    if (!driver->clickAndRetype(bill.payableCell()->payableField(), amount)) return false;
    driver->tapBackground();
    if (!calculated(bill, ++asked)) return false;
    for (const auto& [row, wanted] : {std::pair{1, coins}, std::pair{2, cash}}) {
      const bool ticked = row == 1 ? bill.isSelectOvbPri() : bill.isSelectBalance();
      if (ticked == wanted) continue;
      if (!driver->tap(choice(bill, row)->checkBtn()) || !calculated(bill, ++asked)) return false;
    }
    driver->settle();
    return bill.isSelectOvbPri() == coins && bill.isSelectBalance() == cash;
  }

  // The demo user's other device: calls signed with his token, at the demo's clock.
  demotest::SignedClient otherDevice() {
    return demotest::SignedClient(service().port(), kDemoPhone, demotest::seededToken(service().port()));
  }
  // The wallet's cash as the other device's wallet reads it (fen).
  long long walletFen() { return replyOf(otherDevice().Get("/v2/api/account/summary"))["data"].value("balance", -1LL); }
  // The sum of every cash trading record as the other device reads them (fen).
  long long cashRecordsFen() {
    long long fen = 0;
    const Json funds = replyOf(otherDevice().Get("/v2/api/payment/user/funds?fundType=1"))["data"]["funds"];
    for (const Json& month : funds) {
      for (const Json& record : month["fundsDatas"]) fen += std::llround(std::stod(record.value("fund", "0")) * 100);
    }
    return fen;
  }
  // The payment of the bill of order `id` the other device sends: of `amount`, all to the payment
  // app, as its calculation splits it.
  Json payFromOtherDevice(const std::string& id, const std::string& amount) {
    const Json split = replyOf(otherDevice().Get("/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + amount +
                                                 "&chosenPrivilegeIds=&balance=0&ovbBalance=0"))["data"];
    const Json body{{"chosenPrivilegeIds", ""}, {"ammout", amount}, {"orderId", id}, {"balance", "0"}, {"ovbBalance", "0"},
                    {"ovbDeduction", split.value("ovbDeduction", "0")}, {"paymentPlatform", "0"},
                    {"thirdPaymentAmount", split.value("thirdPaymentAmount", amount)},
                    {"userAccountDeduction", split.value("userAccountDeduction", "0.00")}, {"imageHeight", 120}, {"imageWidth", 120}};
    return replyOf(otherDevice().Post("/v2/api/userpay/order/payment", body.dump(), demotest::kJson));
  }
  // The payment sheet's sum, as its title ends.
  std::string sheetSum() const {
    const auto sheet = driver->actionSheet();
    if (!sheet) return "";
    const std::string title = sheet->title();
    return title.substr(title.rfind("¥") + std::string("¥").size());
  }
};

// ¥18900 at 川味坊 (满100减20): all 18800.00 of the wallet, the rest on the payment sheet. Before the
// sheet is confirmed, the other device cannot withdraw the 18800.00 nor pay the bill again as
// ¥5000; confirmed, the sheet's sum pays the bill, and the wallet and its records show what it
// took and the rebate.
TEST_F(BillTwoDevicesTest, TheOtherDeviceSeesOnlyWhatTheWaitingBillLeavesTheWallet) {
  const long long wallet0 = walletFen(), records0 = cashRecordsFen();
  ASSERT_EQ(wallet0, 1880000);
  auto* bill = billFromAd("102");
  ASSERT_NE(bill, nullptr) << driver->describe();
  ASSERT_TRUE(fillBill(*bill, "18900", true, false)) << driver->describe();
  EXPECT_EQ(bill->userAccountDeduction(), "18800.00");
  const std::string rest = bill->thirdPaymentAmount();
  EXPECT_EQ(rest, "80.00");
  EXPECT_EQ(this->rest(*bill), "￥ 80.00");

  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; })) << driver->describe();
  EXPECT_EQ(sheetSum(), rest);
  // The other device, while the sheet is open: the wallet's cash is the bill's.
  EXPECT_EQ(walletFen(), 0);
  const Json withdrawal = replyOf(otherDevice().Put("/api/user/withdrawal", "amount=1880000&name=%E7%8E%8B&account=a%40b.cn", demotest::kForm));
  EXPECT_EQ(withdrawal["status"], 0) << withdrawal.dump();
  EXPECT_EQ(withdrawal["message"], "可用余额不足");
  const Json second = payFromOtherDevice(bill->orderId(), "5000");
  EXPECT_EQ(second["status"], 0) << second.dump();
  EXPECT_EQ(second["message"], kPaymentWaits);
  EXPECT_EQ(walletFen(), 0);
  EXPECT_EQ(cashRecordsFen() - records0, walletFen() - wallet0) << "the records add up to the purse";

  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userpay/order/notify") == 1; }));
  EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/notify")->formValue("total_fee"), rest);
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; })) << driver->describe();
  driver->settle();
  EXPECT_TRUE(driver->hasText("-￥ 18800.00")) << driver->describe();
  EXPECT_TRUE(driver->hasText("￥ 80.00")) << driver->describe();
  EXPECT_TRUE(driver->hasText("￥ 189.00")) << driver->describe();

  // Back to the feed (the result returns below the bill), then the wallet: it holds the rebate
  // alone, and its records say so.
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "GEBAdDetailsViewController"; })) << driver->topScreenName();
  ASSERT_TRUE(driver->tapTag(GEBAdDetailsViewController::kBackBarButtonTag));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() != "GEBAdDetailsViewController"; }));
  driver->settle();
  ASSERT_TRUE(driver->tapTab("钱包")) << driver->describe();
  auto* wallet = top<RKTreasureViewController>();
  ASSERT_NE(wallet, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return wallet->accountInfo() != nullptr; }));
  driver->settle();
  auto head = std::dynamic_pointer_cast<RKTreasueHeadCell>(wallet->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->usableMoney()->text(), "189.000");
  ASSERT_TRUE(driver->tap(RKTreasueHeadCell::kRecordsTitle));
  driver->settle();
  auto* trading = top<RKTradingRecordController>();
  ASSERT_NE(trading, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] {
    for (const auto& page : trading->pages()) {
      if (!page->hasLoaded()) return false;
    }
    return true;
  }));
  driver->settle();
  EXPECT_TRUE(driver->hasText("买单-川味坊")) << driver->describe();
  EXPECT_TRUE(driver->hasText("-18800.00")) << driver->describe();
  EXPECT_TRUE(driver->hasText("+189.00")) << driver->describe();
  EXPECT_EQ(walletFen(), 18900);
  EXPECT_EQ(cashRecordsFen() - records0, walletFen() - wallet0) << "the records add up to the purse";
}

// A bill whose payment sheet was closed waits for its payment with its coins frozen: opened again
// from its ad (优惠买单), another sum is refused with the way out, and the same bill pays on the
// same order, once.
TEST_F(BillTwoDevicesTest, ABillLeftInThePaymentAppIsPaidAgainOnlyAsTheSamePayment) {
  auto* bill = billFromAd("101");
  ASSERT_NE(bill, nullptr) << driver->describe();
  ASSERT_TRUE(fillBill(*bill, "100", false, true)) << driver->describe();
  const std::string rest = bill->thirdPaymentAmount(), coins = bill->ovbDeduction(), id = bill->orderId();
  ASSERT_NE(coins, "0");
  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; })) << driver->describe();
  EXPECT_EQ(sheetSum(), rest);
  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kCancelTitle));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "订单支付失败,Orvalo余额已冻结");
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "GEBAdDetailsViewController"; }));
  // The coins are the bill's meanwhile: another bill is offered none.
  const Json another = replyOf(otherDevice().Get("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002"))["data"];
  EXPECT_EQ(another.value("ovbBalance", ""), "0") << another.dump();

  // The ad offers the order it has: its bill again.
  ASSERT_TRUE(open("优惠买单", "RKPayTheBillViewController")) << driver->describe();
  bill = top<RKPayTheBillViewController>();
  ASSERT_NE(bill, nullptr);
  ASSERT_TRUE(waitFor([&] { return bill->orderInfo() != nullptr && !driver->isProgressShowing(); }));
  EXPECT_EQ(bill->orderId(), id);
  ASSERT_TRUE(fillBill(*bill, "200", false, true)) << driver->describe();
  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), kPaymentWaits);
  EXPECT_EQ(driver->actionSheet(), nullptr);
  clock().advance(2.5);
  driver->settle();

  // The same bill: the same sum on the sheet, paid once.
  ASSERT_TRUE(fillBill(*bill, "100", false, true)) << driver->describe();
  EXPECT_EQ(bill->thirdPaymentAmount(), rest);
  EXPECT_EQ(bill->ovbDeduction(), coins);
  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; })) << driver->describe();
  EXPECT_EQ(sheetSum(), rest);
  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userpay/order/notify") == 1; }));
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; })) << driver->describe();
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 1u);
  const Json state = replyOf(otherDevice().Get("/v2/api/userpay/order/status?orderId=" + id))["data"];
  EXPECT_EQ(state["orderPaymentResult"]["orderStatus"], "2");
  EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/notify")->formValue("out_trade_no"), state.value("orderNo", ""));
  EXPECT_EQ(state["orderPaymentResult"]["ovbDeduction"], coins);
}

}  // namespace bill_two_devices_test
