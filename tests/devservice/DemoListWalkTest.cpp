// A merchant walking a shop's long list page after page while new orders come: each next page
// begins after the last row the merchant was shown, so that no row is shown twice and none of those
// there when the walk began is missed; the new ones show when the list is read from its first
// page again.
#include "devservice/DemoPageKeys.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace demo_list_walk_test {

using demotest::kSeededPhone;

// The bytes the process's heap holds in use now, in every arena.
std::size_t heapInUse() {
  const struct mallinfo2 heap = ::mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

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
                                                "out_trade_no=" + bought["data"].value("orderNo", "") + "&trade_status=TRADE_SUCCESS&total_fee=" +
                                                    bought["data"].value("thirdPaymentAmount", ""),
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

  // The 老街面馆 list of all states: at least `rows` rows, each a minute newer than the last.
  std::vector<std::string> consumptionOf201(std::size_t rows) {
    const std::string buyer = "13900773001";
    if (tokens_.find(buyer) == tokens_.end()) EXPECT_FALSE(registerUser(buyer).empty());
    std::vector<std::string> all = walk(kAll201, "orderNum");
    while (all.size() < rows) {
      newOrderAt201();
      all = walk(kAll201, "orderNum");
    }
    return all;
  }
  void newOrderAt201() {
    clock_.set(demotest::kDemoTestStartMs + ++minute_ * 60 * 1000);
    orderAt201("13900773001");
  }
  // Page `page` of the 老街面馆 list of all states as the merchant is shown it: its order numbers.
  std::vector<std::string> pageOf201(int page) {
    std::vector<std::string> numbers;
    for (const auto& row : items(std::string(kAll201) + "&pageNumber=" + std::to_string(page), "content")) {
      numbers.push_back(row.value("orderNum", ""));
    }
    return numbers;
  }
  static std::vector<std::string> rowsOf(const std::vector<std::string>& list, std::size_t from, std::size_t to) {
    return std::vector<std::string>(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
  }

  static constexpr const char* kAll201 = "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=";
  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
  long long minute_ = 0;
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

// The same page asked again, after an order came at the top, shows the rows it showed, and the
// page after it goes on from there.
TEST_F(DemoListWalkTest, TheSamePageAskedAgainBeginsWhereItBegan) {
  const std::vector<std::string> list = consumptionOf201(30);
  ASSERT_EQ(pageOf201(1), rowsOf(list, 0, 10));
  ASSERT_EQ(pageOf201(2), rowsOf(list, 10, 20));
  newOrderAt201();
  EXPECT_EQ(pageOf201(2), rowsOf(list, 10, 20));
  EXPECT_EQ(pageOf201(3), rowsOf(list, 20, 30));
}

// A state the list does not know is refused with a message, and nothing of it is kept: a flood of
// them, each of about 7 KB as one signed user may send, leaves what the service keeps as it was.
TEST_F(DemoListWalkTest, AnUnknownStateIsRefusedAndKeepsNothing) {
  const std::string path = "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&pageNumber=1&status=";
  for (const char* known : {"", "0", "1", "2", "3"}) {
    const Json reply = get(path + known);
    EXPECT_EQ(reply["status"], 1) << known << ": " << reply.dump();
    EXPECT_TRUE(reply["data"]["content"].is_array()) << known;
  }
  devservice::DemoPageKeys& keys = devservice::demoPageKeys(service());
  const std::size_t kept = keys.keptBytes();
  ASSERT_GT(kept, 0u);
  const std::string kUnknownState = "订单状态无效：只能为空（全部）或 0、1、2、3";
  auto expectRefused = [&](const std::string& state) {
    const auto reply = client().Get(path + state);
    ASSERT_TRUE(reply) << state;
    EXPECT_EQ(reply->status, 400) << state;
    const Json answer = body(reply);
    EXPECT_EQ(answer["status"], 0) << state;
    EXPECT_EQ(answer["message"], kUnknownState) << state;
  };
  for (const char* unknown : {"4", "01", "1%20", "%201", "-1", "all", "%E5%85%A8%E9%83%A8"}) expectRefused(unknown);
  const std::string filler(7000, 'x');
  int refused = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto reply = client().Get(path + filler + std::to_string(i));
    refused += reply && reply->status == 400 && body(reply)["message"] == kUnknownState;
  }
  EXPECT_EQ(refused, 2000);
  EXPECT_EQ(keys.keptBytes(), kept);
}

// One merchant walking hundreds of lists, and past the count of walks the service once kept at
// all, pushes no other merchant's walk out: its next page follows the last row it was shown,
// though new orders came at the top meanwhile. What one merchant's walks keep stays small.
TEST_F(DemoListWalkTest, OneUsersManyWalksKeepAnotherUsersWalk) {
  const std::vector<std::string> list = consumptionOf201(20);
  ASSERT_EQ(pageOf201(1), rowsOf(list, 0, 10));

  const std::string other = "13900773002";
  ASSERT_FALSE(registerUser(other).empty());
  std::vector<std::string> shops;
  for (int i = 0; i < 40; ++i) {
    const Json registered = body(as(other).Put("/api/shop/registration",
                                               "name=店" + std::to_string(i) + "&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A"
                                               "&proposerName=P&proposerPhone=" + other +
                                               "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d",
                                               "application/x-www-form-urlencoded"));
    ASSERT_EQ(registered["status"], 1) << registered.dump();
    shops.push_back(registered["data"]["shop"].value("id", ""));
  }
  // Each list of each of its shops, two pages of each, as its screens ask.
  for (const std::string& shop : shops) {
    for (const char* state : {"", "0", "1", "2", "3"}) {
      for (const char* page : {"1", "2"}) {
        const Json reply = getAs(other, "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + shop + "&status=" + state +
                                            "&pageNumber=" + page);
        ASSERT_EQ(reply["status"], 1) << reply.dump();
      }
    }
    ASSERT_EQ(getAs(other, "/v2/api/shopProductTradeOrder/" + shop + "?pageNumber=1")["status"], 1);
  }
  // A merchant of that many shops walks that many lists: the service is told of them as its
  // lists' pages tell it.
  devservice::DemoPageKeys& keys = devservice::demoPageKeys(service());
  for (int i = 0; i < 120'000; ++i) {
    keys.walked(other, "visit-orders " + std::to_string(100'000 + i / 5) + " " + std::to_string(i % 5), {1, std::nullopt, std::nullopt, 0, true});
  }
  EXPECT_LT(keys.keptBytes(), 1u << 20);

  newOrderAt201();
  newOrderAt201();
  const std::vector<std::string> second = pageOf201(2);
  EXPECT_EQ(second, rowsOf(list, 10, 20)) << "a row of page 1 again, or one missed";
}

// Walks of many users, past the 8 MiB their walks may take (as many merchants walking their
// shops' lists at once), hold little memory, the least used going first; a merchant's walk in
// progress meanwhile keeps its place: the same page asked again, after new orders came at the top,
// shows the rows it showed, and the next page goes on from there.
TEST_F(DemoListWalkTest, WalksOfManyUsersPastTheirBoundKeepAWalkInProgress) {
  const std::vector<std::string> list = consumptionOf201(30);
  ASSERT_EQ(pageOf201(1), rowsOf(list, 0, 10));
  ASSERT_EQ(pageOf201(2), rowsOf(list, 10, 20));
  devservice::DemoPageKeys& keys = devservice::demoPageKeys(service());
  const devservice::DemoPageKeys::Walk walk{2, devservice::DemoPageKeys::Key{1, 1}, devservice::DemoPageKeys::Key{2, 2}, 1, true};
  const std::size_t heapBefore = heapInUse();
  long long viewer = 13'000'000'000;
  // 120,000 walks of as many users, about 30 MiB as they are kept; the merchant asks its page
  // again after each 10,000.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("after " + std::to_string((round + 1) * 10'000) + " walks of other users");
    for (int i = 0; i < 10'000; ++i, ++viewer) {
      keys.walked(std::to_string(viewer), "visit-orders " + std::to_string(viewer % 1'000'000) + " ", walk);
    }
    newOrderAt201();
    ASSERT_EQ(pageOf201(2), rowsOf(list, 10, 20)) << "the merchant's walk was lost: the page read by its position";
  }
  const std::size_t held = heapInUse() - std::min(heapInUse(), heapBefore);
  EXPECT_LT(held, std::size_t{16} << 20) << held / 1024 << " KiB held";
  EXPECT_EQ(pageOf201(3), rowsOf(list, 20, 30));
}

// The keys of many lists, past the 16 MiB they may take, stay within it, in the service's count
// and in the heap (which adds the allocator's own bytes to each node): the least used lists' go
// first, a list in use keeps its own, and those used last stay.
TEST(DemoPageKeysTest, KeysOfManyListsStayWithinTheirBoundTheLeastUsedGoingFirst) {
  const std::size_t heapBefore = heapInUse();
  devservice::DemoPageKeys keys;
  keys.keep("visit-orders 201 ", 1, 2, {7, 7});
  // About 50 MiB as they are kept.
  const int lists = 200'000;
  for (int i = 0; i < lists; ++i) {
    keys.keep("goods-orders " + std::to_string(i), 1, 2, {i, i});
    if (i % 1000 == 0) ASSERT_TRUE(keys.find("visit-orders 201 ", 1, 2)) << i;
  }
  const std::size_t held = heapInUse() - std::min(heapInUse(), heapBefore);
  EXPECT_LE(keys.keptBytes(), std::size_t{16} << 20);
  EXPECT_LT(held, std::size_t{24} << 20) << held / 1024 << " KiB held";
  EXPECT_FALSE(keys.find("goods-orders 0", 1, 2));
  // The bound holds tens of thousands of lists' keys.
  EXPECT_TRUE(keys.find("goods-orders " + std::to_string(lists - 40'000), 1, 2));
  const auto newest = keys.find("goods-orders " + std::to_string(lists - 1), 1, 2);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->id, lists - 1);
  const auto used = keys.find("visit-orders 201 ", 1, 2);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->id, 7);
}

// A user keeps a few walks: past them the one it used longest ago goes, and no other user's.
TEST(DemoPageKeysTest, AUserKeepsAFewWalksTheLeastUsedGoingFirst) {
  devservice::DemoPageKeys keys;
  const devservice::DemoPageKeys::Walk walk{1, std::nullopt, devservice::DemoPageKeys::Key{1, 1}, 0, true};
  keys.walked("13900000001", "goods-orders 1", walk);
  const std::size_t few = devservice::DemoPageKeys::kWalksOfAUser;
  for (std::size_t i = 0; i < few; ++i) keys.walked("13900000002", "goods-orders " + std::to_string(i), walk);
  // The first walk used again, then one more list: the second goes.
  ASSERT_TRUE(keys.walkOf("13900000002", "goods-orders 0"));
  keys.walked("13900000002", "goods-orders " + std::to_string(few), walk);
  EXPECT_FALSE(keys.walkOf("13900000002", "goods-orders 1"));
  for (std::size_t i : {std::size_t(0), std::size_t(2), few}) {
    EXPECT_TRUE(keys.walkOf("13900000002", "goods-orders " + std::to_string(i))) << i;
  }
  for (std::size_t i = few + 1; i < 10 * few; ++i) keys.walked("13900000002", "goods-orders " + std::to_string(i), walk);
  EXPECT_TRUE(keys.walkOf("13900000001", "goods-orders 1"));
}

}  // namespace demo_list_walk_test
