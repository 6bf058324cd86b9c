// The bill's amount, typed on the keyboard, commits the way a desktop user expects: a click in
// another row ends its editing and the pay button comes alive; Return commits it and pays, as
// Return in a desktop form presses its button.
#include "tests/payment/BillScreenTest.h"

namespace billeditingends_test {

using billtest::BillScreenTest;

class BillEditingEndsTest : public BillScreenTest {
 protected:
  // Clicks into the amount and types the keys on the keyboard.
  void typeAmount(RKPayTheBillViewController& bill, const std::string& keys) {
    ASSERT_TRUE(driver->click(bill.payableCell()->payableField()));
    ASSERT_TRUE(field(bill).isEditing());
    EXPECT_EQ(field(bill).text(), "");  // "0.00" goes as editing begins
    driver->pressKeys(keys);
  }
  bool payable(RKPayTheBillViewController& bill) {
    return bill.payBtn()->isEnabled() && bill.payBtn()->backgroundColor() == Utils::colorWithHexString("#e3383e");
  }
};

TEST_F(BillEditingEndsTest, ReturnCommitsTheAmountAndPaysIt) {
  auto& bill = openBill();
  ASSERT_FALSE(payable(bill));
  typeAmount(bill, "12,5");  // the decimal pad takes a comma as the point
  EXPECT_EQ(field(bill).text(), "12.5");
  EXPECT_FALSE(payable(bill));  // still editing: nothing committed yet
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_FALSE(field(bill).isEditing());
  EXPECT_EQ(field(bill).text(), "12.50");
  // The press waits for the split of the committed amount, then pays with it.
  EXPECT_EQ(driver->toast(), RKPayTheBillViewController::kCalculatingMessage);
  ASSERT_TRUE(calculated(bill, 1));
  EXPECT_EQ(calculations().back().queryValue("amount"), "12.5");
  ASSERT_TRUE(waitForRequests("POST", "/v2/api/userpay/order/payment")) << driver->describe();
  EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 1u);
  EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/payment")->jsonBody()->value("ammout", ""), "12.5");
  EXPECT_EQ(calculations().size(), 1u);
}

TEST_F(BillEditingEndsTest, AClickInAnotherRowCommitsTheAmountAndEnablesPaying) {
  auto& bill = openBill();
  typeAmount(bill, "30");
  EXPECT_FALSE(payable(bill));
  ASSERT_TRUE(driver->click(driver->findByText("还需支付")));
  EXPECT_FALSE(field(bill).isEditing());
  EXPECT_EQ(field(bill).text(), "30.00");
  EXPECT_TRUE(payable(bill));
  ASSERT_TRUE(calculated(bill, 1));
  EXPECT_EQ(calculations().back().queryValue("amount"), "30");

  // A zero amount committed the same way takes paying away again.
  ASSERT_TRUE(driver->click(bill.payableCell()->payableField()));
  for (int i = 0; i < 5; ++i) driver->pressKey(testsupport::ScreenDriver::Key::Backspace);
  driver->pressKeys("0");
  EXPECT_EQ(field(bill).text(), "0");
  ASSERT_TRUE(driver->click(driver->findByText("还需支付")));
  EXPECT_EQ(field(bill).text(), "0.00");
  EXPECT_FALSE(payable(bill));
}

}  // namespace billeditingends_test
