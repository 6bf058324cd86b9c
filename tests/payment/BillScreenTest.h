/*
 * Opens the bill screen on a navigation stack and gives bill tests the steps they share:
 * committing an amount, reaching the choice and remainder rows, and waiting for a split. A test
 * opens a bill, commits an amount, then waits on the service's request log before it reads a sum
 * or pays. The service, driver and window come from the base fixture.
 */
#pragma once

#include "payment/RKPayStoreInfoCell.h"
#include "payment/RKPayTheBillCells.h"
#include "payment/RKPayTheBillViewController.h"
#include "payment/RKPaymentStoryboard.h"
#include "tests/payment/PaymentScreenTest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace billtest {

// A ready-to-pay order as the service sends it, with its privileges.
inline Json orderInfo(Json privileges = Json::array({Json{{"privilegeContent", "满50减5"},
                                                            {"privilegeId", "41"},
                                                            {"privilegeType", "0"}}})) {
  // Payment tests compare against these values: privilege 41 goes out as chosenPrivilegeIds, and
  // 77 ends the calculation path.
  return Json{{"advertisingId", "101"}, {"advertisingImage", ""}, {"balance", "45.00"}, {"ovbBalance", "30"},
              {"createTime", "1462071600000"}, {"orderId", "77"}, {"orderNo", "T777"},
              {"shopAddress", "黄浦区中山东一路1号"}, {"shopId", "7"}, {"shopName", "老街面馆"},
              {"shopPhoneNo", "021-12345678"}, {"status", "0"}, {"userId", "1"}, {"privileges", privileges}};
}

// The bill screen pushed over a stand-in of the ad detail, as the ad detail pushes it.
class BillScreenTest : public paymenttest::PaymentScreenTest {
 protected:
  RKPayTheBillViewController& openBill(const Json& arguments = Json{{"orderId", "9002"}}) {
    auto adDetail = std::make_shared<RKBaseController>();
    adDetail->setTitle("广告详情");
    // Each call replaces the whole stack, so a test looping over cases starts every one with just
    // the ad detail below the bill.
    stack = std::make_shared<ui::NavigationController>(adDetail);
    window->setRootViewController(stack);
    driver->settle();
    return pushBill(arguments);
  }

  RKPayTheBillViewController& pushBill(const Json& arguments) {
    auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                 RKPaymentStoryboard::kPayTheBillIdentifier, arguments);
    EXPECT_NE(screen, nullptr);
    stack->pushViewController(screen, true);
    driver->settle();
    auto* bill = top<RKPayTheBillViewController>();
    EXPECT_NE(bill, nullptr) << driver->topScreenName();
    // Progress showing means the screen is still loading, so callers get the bill only after that.
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
    return *bill;
  }

  ui::TextField& field(RKPayTheBillViewController& bill) { return *bill.payableCell()->payableField(); }

  // Types the amount key by key and taps outside the field, which commits it.
  void commit(RKPayTheBillViewController& bill, const std::string& keys) {
    driver->type(field(bill), keys);
    driver->tapBackground();
  }

  std::shared_ptr<RKFavourableCell> choice(RKPayTheBillViewController& bill, int row) {
    // Row 1 is the coins and row 2 the wallet cash; a row of another cell class gives null.
    return std::dynamic_pointer_cast<RKFavourableCell>(bill.tableView()->cellForRow({1, row}));
  }
  std::string rest(RKPayTheBillViewController& bill) {
    auto cell = std::dynamic_pointer_cast<RKPayRealCell>(bill.tableView()->cellForRow({1, 3}));
    return cell ? cell->payRealLab()->text() : "";
  }

  std::vector<devservice::RecordedRequest> calculations() {
    std::vector<devservice::RecordedRequest> out;
    for (auto& r : service().requests()) {
      // The order id ends the path, so only the prefix is matched, at position 0.
      if (r.path.rfind("/v2/api/userpay/order/calculatePayment/", 0) == 0) out.push_back(r);
    }
    return out;
  }

  // Waits for the calculation count to reach `count` and its reply to be applied.
  bool calculated(RKPayTheBillViewController& bill, size_t count) {
    // The request is logged before its reply is applied, hence both conditions. The count runs
    // from the last clearLog: the first amount makes 1, a choice ticked after it 2.
    return waitFor([&] { return calculations().size() >= count && !bill.isCalculating(); });
  }

  std::shared_ptr<ui::NavigationController> stack;
};

}  // namespace billtest
