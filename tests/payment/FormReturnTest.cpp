// Return typed in a field of the bill, the withdrawal, the delivery address and the shop's deposit
// presses the form's button as a click on it does, with the same checks of what is missing.
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/RKAddressViewController.h"
#include "payment/RKGetCashViewController.h"
#include "payment/RKRechargeCell.h"
#include "payment/RKStorePaymentViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/TextField.h"
#include "tests/payment/BillScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace form_return_test {

using billtest::BillScreenTest;
using Key = testsupport::ScreenDriver::Key;

class FormReturnTest : public BillScreenTest {
 protected:
  RKGetCashViewController& openWithdrawal() {
    auto stack = storeHomeStack();
    stack->pushViewController(ui::ScreenFactory::instantiate("RKPayment", "RKGetCashViewController",
                                                             Json{{"availableCash", 25634}, {"isFromShop", false}}),
                              false);
    driver->settle();
    auto* screen = top<RKGetCashViewController>();
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    // The last account arrives on its own: typed over only once it is there.
    EXPECT_TRUE(waitFor([&] { return !screen->alipayAccountText()->text().empty(); }));
    return *screen;
  }

  // The editor as the purchase opens it, with the address it holds (the area comes from there).
  RKAddressViewController& openAddress() {
    return pushAddressEditor("确认订单", foundation::Record::fromJson<RKUserTradeAddressModel>(
                                            Json{{"id", "5001"}, {"district", "上海市 上海市 黄浦区"}}));
  }

  // The deposit as the store home pushes it for the demo shop.
  RKStorePaymentViewController& openDeposit() {
    auto stack = storeHomeStack();
    stack->pushViewController(ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                             RKPaymentStoryboard::kStorePaymentIdentifier,
                                                             Json{{"storeId", "201"}, {"storeName", "老街面馆"},
                                                                  {"residueNum", "120"}}),
                              false);
    driver->settle();
    auto* screen = top<RKStorePaymentViewController>();
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }
};

TEST_F(FormReturnTest, ReturnInAnyFieldPressesTheFormsButton) {
  enum class Form { Bill, Withdrawal, Address, Deposit };
  struct Case {
    const char* what;
    Form form;
    int returnIn;                     // the field, in the order shown
    std::vector<const char*> typed;   // into each field, in that order
    const char* toast;                // the button's own refusal; none: the form went
  } cases[] = {
      {"bill, its amount", Form::Bill, 0, {"50"}, nullptr},
      {"withdrawal, the amount", Form::Withdrawal, 0, {"200", "pay@example.com", "李四"}, nullptr},
      {"withdrawal, the account", Form::Withdrawal, 1, {"200", "pay@example.com", "李四"}, nullptr},
      {"withdrawal, the name", Form::Withdrawal, 2, {"200", "pay@example.com", "李四"}, nullptr},
      {"withdrawal, not hundreds", Form::Withdrawal, 2, {"150", "pay@example.com", "李四"},
       RKGetCashViewController::kNotHundreds},
      {"address, the receiver", Form::Address, 0, {"李雷", "13900001111", "科技园1号", "518000"}, nullptr},
      {"address, the phone", Form::Address, 1, {"李雷", "13900001111", "科技园1号", "518000"}, nullptr},
      {"address, the street", Form::Address, 2, {"李雷", "13900001111", "科技园1号", "518000"}, nullptr},
      {"address, the postcode", Form::Address, 3, {"李雷", "13900001111", "科技园1号", "518000"}, nullptr},
      {"address, no street", Form::Address, 3, {"李雷", "13900001111", "", "518000"},
       RKAddressViewController::kIncompleteMessage},
      {"deposit, no count above zero", Form::Deposit, 0, {"0"}, RKStorePaymentViewController::kBadCountMessage},
      {"deposit, the count", Form::Deposit, 0, {"100"}, nullptr},
  };
  service().route("POST", "/v2/api/usertrade/order/district",
                  devservice::Reply::envelope(Json{{"id", "5001"}, {"receiverName", "李雷"}}));
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {  // a row that fails ends there, and the next goes on
      service().clearLog();
      const std::size_t handedToPay = sdks.payment->orders().size();
      std::vector<std::shared_ptr<ui::TextField>> fields;
      ui::ViewController* screen = nullptr;
      if (c.form == Form::Bill) {
        auto& bill = openBill();
        fields = {bill.payableCell()->payableField()};
        screen = &bill;
      } else if (c.form == Form::Withdrawal) {
        auto& withdrawal = openWithdrawal();
        fields = {withdrawal.cashText(), withdrawal.alipayAccountText(), withdrawal.realNameText()};
        screen = &withdrawal;
      } else if (c.form == Form::Deposit) {
        auto& deposit = openDeposit();
        fields = {deposit.countCell()->contentField()};
        screen = &deposit;
      } else {
        auto& address = openAddress();
        fields = {address.nameField(), address.phoneField(), address.detailAddressField(), address.postcodeField()};
        screen = &address;
      }
      for (std::size_t i = 0; i < fields.size(); ++i) ASSERT_TRUE(driver->clickAndRetype(fields[i], c.typed[i]));
      ASSERT_TRUE(driver->click(fields[static_cast<std::size_t>(c.returnIn)]));
      driver->pressKey(Key::Return);
      EXPECT_FALSE(fields[static_cast<std::size_t>(c.returnIn)]->isEditing());

      if (c.toast) {
        EXPECT_EQ(driver->toast(), c.toast);
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(driver->topScreen(), screen);
        EXPECT_EQ(service().requestCount("PUT", "/api/user/withdrawal"), 0u);
        EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order/district"), 0u);
        EXPECT_EQ(service().requestCount("POST", "/v2/api/trade/order"), 0u);
      } else if (c.form == Form::Bill) {
        // The split of the amount is asked for first; the payment follows with it.
        ASSERT_TRUE(waitForRequests("POST", "/v2/api/userpay/order/payment")) << driver->describe();
        EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/payment")->jsonBody()->value("ammout", ""), "50");
      } else if (c.form == Form::Withdrawal) {
        ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
        EXPECT_EQ(driver->alert()->title(), RKGetCashViewController::kSubmitted);
        auto request = service().lastRequest("/api/user/withdrawal");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("amount"), "20000");
        EXPECT_EQ(request->formValue("account"), "pay@example.com");
        EXPECT_EQ(request->formValue("name"), "李四");
        ASSERT_TRUE(driver->answerAlert("确定"));
      } else if (c.form == Form::Deposit) {
        // The trade order is made for the count, then handed to the payment app.
        ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() > handedToPay; })) << driver->describe();
        auto request = service().lastRequest("/v2/api/trade/order");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->jsonBody()->value("title", ""), "购买100次-老街面馆");
        EXPECT_EQ(request->jsonBody()->value("totalFee", ""), "6.00");
      } else {
        ASSERT_TRUE(waitForRequests("POST", "/v2/api/usertrade/order/district"));
        EXPECT_EQ(*service().lastRequest("/v2/api/usertrade/order/district")->jsonBody(),
                  (Json{{"id", "5001"}, {"receiverName", "李雷"}, {"mobileNo", "13900001111"},
                        {"district", "上海市 上海市 黄浦区"}, {"detailAddress", "科技园1号"}, {"postcode", "518000"}}));
        // Answered before settling, which moves the clock the request times out on.
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(waitFor([&] {
          driver->settle();
          return driver->topScreen() != screen;
        }));
      }
    }();
    clock().advance(3);
    driver->settle();
  }
}

}  // namespace form_return_test
