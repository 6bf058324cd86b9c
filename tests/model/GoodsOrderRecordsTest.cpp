/*
 * Tests the goods order records: the payment reply with its nested order, the delivery address and
 * the order list page. Reading runs through Record::fromJson, which drops an optional part of the
 * wrong kind and keeps the rest. The address is also written out with toDictionary(), so one test
 * takes it from fields to JSON and back.
 */
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderModelWrapper.h"
#include "model/payment/RKUserTradeAddressModel.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// The address sits two levels down, inside orderPaymentResult, and each level is asserted before
// it is dereferenced. Its district is a single text with the three area names separated by spaces.
TEST(GoodsOrderRecordsTest, PayReplyCarriesTheOrderAndItsDeliveryAddress) {
  auto pay = Record::fromJson<RKUserProductOrderPayModel>(Json::parse(R"({
    "orderId": 77, "orderNo": "P77", "thirdPaymentAmount": "25.50",
    "orderPaymentResult": {
      "orderStatus": 6, "userOvbDeduction": 12, "commodityPrice": 30,
      "userMessage": "请周末送", "receiptTime": "1457000000000",
      "userDistrict": {"id": 5, "receiverName": "王五", "district": "广东省 深圳市 南山区",
                       "detailAddress": "科技园1号", "mobileNo": "13800000000",
                       "postcode": "518000"}}
  })"));
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->orderId, "77");
  ASSERT_TRUE(pay->orderPaymentResult);
  const auto& order = *pay->orderPaymentResult;
  EXPECT_EQ(order.orderStatus, "6");
  EXPECT_EQ(order.userOvbDeduction, "12");
  EXPECT_EQ(order.userMessage, "请周末送");
  ASSERT_TRUE(order.userDistrict);
  EXPECT_EQ(order.userDistrict->id, "5");
  EXPECT_EQ(order.userDistrict->district, "广东省 深圳市 南山区");
}

// The loss stays local: the text "somewhere" costs only userDistrict, while orderStatus beside it
// is still read as "7".
TEST(GoodsOrderRecordsTest, AnAddressThatIsNotAnObjectIsLeftOut) {
  auto pay = Record::fromJson<RKUserProductOrderPayModel>(
      Json{{"orderPaymentResult", {{"orderStatus", "7"}, {"userDistrict", "somewhere"}}}});
  ASSERT_TRUE(pay);
  ASSERT_TRUE(pay->orderPaymentResult);
  EXPECT_EQ(pay->orderPaymentResult->orderStatus, "7");
  EXPECT_FALSE(pay->orderPaymentResult->userDistrict);
}

// Unset fields are left out entirely, not sent as null. Five fields are set, so the size of 5 also
// shows that no other key slips in.
TEST(GoodsOrderRecordsTest, AddressDictionarySendsOnlyWhatIsSet) {
  RKUserTradeAddressModel address;
  address.receiverName = "王五";
  address.mobileNo = "13800000000";
  address.district = "广东省 深圳市 南山区";
  address.detailAddress = "科技园1号";
  address.postcode = "518000";
  Json fresh = address.toDictionary();
  EXPECT_FALSE(fresh.contains("id")) << "a new address has no id yet";
  EXPECT_EQ(fresh.size(), 5u);
  EXPECT_EQ(fresh["district"], "广东省 深圳市 南山区");

  // Setting the id is all it takes for the key to appear in the output.
  address.id = "5";
  EXPECT_EQ(address.toDictionary()["id"], "5");

  // What the service saves comes back in the same shape.
  auto saved = Record::fromJson<RKUserTradeAddressModel>(address.toDictionary());
  ASSERT_TRUE(saved);
  // isEqual compares the records by value, as saved is a separate object built from the
  // dictionary.
  EXPECT_TRUE(saved->isEqual(address));
}

// A list with one valid row and the text "broken" is dropped whole, so callers never get a
// shortened list. The page itself still maps, as it does for an empty object, and only the
// top-level array and text give null.
TEST(GoodsOrderRecordsTest, GoodsOrderListPages) {
  struct Case {
    Json data;
    bool maps;
    std::optional<size_t> rows;
  } cases[] = {
      {Json::parse(R"({"content": [{"id": 1, "status": "6", "commodityPrice": 9.9}]})"), true, 1},
      {Json::object(), true, std::nullopt},
      {Json{{"content", Json::array()}}, true, 0},
      {Json{{"content", {{{"id", "1"}}, "broken"}}}, true, std::nullopt},
      {Json::array(), false, std::nullopt},
      {Json("text"), false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto page = Record::fromJson<RKUserProductTradeOrderModelWrapper>(c.data);
    ASSERT_EQ(page != nullptr, c.maps) << c.data;
    if (!page) continue;
    ASSERT_EQ(page->content.has_value(), c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(page->content->size(), *c.rows);
    }
  }
  // Confirms on the first table entry that a fractional price is read as the text "9.9".
  auto page = Record::fromJson<RKUserProductTradeOrderModelWrapper>(cases[0].data);
  EXPECT_EQ(page->content->at(0)->commodityPrice, "9.9");
  EXPECT_EQ(page->content->at(0)->status, "6");
}

}  // namespace
