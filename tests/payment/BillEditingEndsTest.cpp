// The bill's amount, typed on the keyboard, commits the way a desktop user expects: Return ends
// its editing, and so does a click in another row; either way the pay button comes alive.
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

TEST_F(BillEditingEndsTest, ReturnCommitsTheAmountAndEnablesPaying) {
  auto& bill = openBill();
  ASSERT_FALSE(payable(bill));
  typeAmount(bill, "12,5");  // the decimal pad takes a comma as the point
  EXPECT_EQ(field(bill).text(), "12.5");
  EXPECT_FALSE(payable(bill));  // still editing: nothing committed yet
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_FALSE(field(bill).isEditing());
  EXPECT_EQ(field(bill).text(), "12.50");
  EXPECT_TRUE(payable(bill));
  ASSERT_TRUE(calculated(bill, 1));
  EXPECT_EQ(calculations().back().queryValue("amount"), "12.5");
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
