// A merchant walking a shop's long list page after page while new orders come: each next page
// begins after the last row the merchant was shown, so that no row is shown twice and none of those
// there when the walk began is missed; the new ones show when the list is read from its first
// page again.
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace demo_list_walk_test {

using demotest::kSeededPhone;

class DemoListWalkTest : public demotest::DemoServiceTest {
 protected:
  // A go-to-shop order of the user of `phone` at 老街面馆 (store record 201).
  void orderAt201(const std::string& phone) {
    const Json made = postAs(phone, "/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
  }
  // A paid purchase of the user of `phone` of 川味坊's goods 314.
  void purchaseAt202(const std::string& phone) {
    const Json bought = postAs(phone, "/v2/api/userProductPay/product/order/payment",
                               {{"adId", "314"}, {"userDistrictId", district_}, {"balance", "0"}});
    EXPECT_EQ(bought["status"], 1) << bought.dump();
    const auto notified = unsignedClient().Post("/v2/api/userProductPay/notify",
                                                "out_trade_no=" + bought["data"].value("orderNo", "") + "&trade_status=TRADE_SUCCESS",
                                                "application/x-www-form-urlencoded");
    EXPECT_TRUE(notified && notified->body == "success");
  }
  // The merchant's walk of `list` from its first page to a short one: each row's `key`, in order.
  // `between` runs before each page after the first.
  std::vector<std::string> walk(const std::string& list, const char* key, const std::function<void()>& between = {}) {
    std::vector<std::string> ids;
    for (int page = 1; page <= 50; ++page) {
      if (page > 1 && between) between();
      const Json rows = data(list + "&pageNumber=" + std::to_string(page))["content"];
      for (const auto& row : rows) ids.push_back(row.value(key, ""));
      if (rows.size() < 10) break;
    }
    return ids;
  }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
  std::string district_;
};

TEST_F(DemoListWalkTest, ANewOrderBetweenPagesPushesNoRowOntoTheNextPage) {
  const std::string buyer = "13900773000";
  ASSERT_FALSE(registerUser(buyer).empty());
  district_ = postAs(buyer, "/v2/api/usertrade/order/district",
                     {{"receiverName", "李四"}, {"mobileNo", buyer}, {"district", "上海市 上海市 静安区"},
                      {"detailAddress", "愚园路1号"}, {"postcode", "200040"}})["data"]
                  .value("id", "");
  ASSERT_FALSE(district_.empty());
  struct List {
    const char* what;
    std::string path;
    const char* key;  // what names a row
    std::function<void()> order;
  };
  const List lists[] = {
      {"老街面馆's consumption", "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=", "orderNum",
       [&] { orderAt201(buyer); }},
      {"老街面馆's waiting orders", "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=0", "orderNum",
       [&] { orderAt201(buyer); }},
      {"川味坊's goods orders", "/v2/api/shopProductTradeOrder/202?x=", "id", [&] { purchaseAt202(buyer); }},
  };
  long long minute = 0;
  for (const List& list : lists) {
    SCOPED_TRACE(list.what);
    for (int i = 0; i < 25; ++i) {
      clock_.set(demotest::kDemoTestStartMs + ++minute * 60 * 1000);
      list.order();
    }
    const std::vector<std::string> before = walk(list.path, list.key);
    ASSERT_GE(before.size(), 25u);
    ASSERT_EQ(std::set<std::string>(before.begin(), before.end()).size(), before.size());

    // Each page after the first, one more order at the top first.
    const std::vector<std::string> walked = walk(list.path, list.key, [&] {
      clock_.set(demotest::kDemoTestStartMs + ++minute * 60 * 1000);
      list.order();
    });
    EXPECT_EQ(walked, before) << "a row shown twice, or one missed";

    // From the first page again, the new ones lead.
    const std::vector<std::string> again = walk(list.path, list.key);
    const std::size_t added = again.size() - before.size();
    EXPECT_GE(added, before.size() / 10);
    EXPECT_EQ(std::vector<std::string>(again.begin() + static_cast<std::ptrdiff_t>(added), again.end()), before);
  }
}

}  // namespace demo_list_walk_test
