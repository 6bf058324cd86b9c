/*
 * Exercises the records used when a user pays for an order in a shop: the order ready to pay, the
 * payment reply and the order list page. Their fields are optional, so Record::fromJson returns
 * null for data that is not an object, while a broken part inside an object is left unset. The
 * tests therefore check the record first, then its nested lists and results, and finally the text
 * values in them.
 */
#include "model/payment/JMVUserTradeOrderModelWrapper.h"
#include "model/payment/RKUserOrderInfoModel.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// An unknown key, even one holding an object, is passed over. Amounts keep their written form, so
// 12.5 becomes "12.5", and a privilege type of 0 becomes "0" and is not mistaken for absent.
TEST(GoToShopOrderRecordsTest, ReadyToPayOrderReadsNumbersAsTextAndItsPrivileges) {
  auto order = Record::fromJson<RKUserOrderInfoModel>(Json::parse(R"({
    "orderId": 42, "orderNo": "T2016", "balance": 12.5, "ovbBalance": "30",
    "shopName": "小店", "createTime": 1456790400000, "unknown": {"x": 1},
    "privileges": [{"privilegeId": 7, "privilegeType": 0, "privilegeContent": "满100减10"},
                   {"privilegeId": "8", "privilegeType": "1"}]
  })"));
  ASSERT_TRUE(order);
  EXPECT_EQ(order->orderId, "42");
  EXPECT_EQ(order->balance, "12.5");
  EXPECT_EQ(order->ovbBalance, "30");
  EXPECT_EQ(order->createTime, "1456790400000");
  EXPECT_EQ(order->shopName, "小店");
  EXPECT_FALSE(order->shopId);
  ASSERT_TRUE(order->privileges);
  ASSERT_EQ(order->privileges->size(), 2u);
  EXPECT_EQ((*order->privileges)[0]->privilegeId, "7");
  EXPECT_EQ((*order->privileges)[0]->privilegeType, "0");
  EXPECT_EQ((*order->privileges)[1]->privilegeContent, std::nullopt);
}

TEST(GoToShopOrderRecordsTest, BrokenPrivilegeListLeavesTheOrderReadable) {
  // Every field is optional: a privilege list that does not map is dropped, not the order.
  auto order = Record::fromJson<RKUserOrderInfoModel>(
      Json{{"orderNo", "T1"}, {"privileges", Json::array({"not a privilege"})}});
  ASSERT_TRUE(order);
  EXPECT_EQ(order->orderNo, "T1");
  EXPECT_FALSE(order->privileges);
}

// Walks from the reply through orderPaymentResult to its privilegeInfos, testing each level before
// opening it. A zero amount stays "0", and the discount 9.8 must come out as "9.8" without extra
// digits from its binary form.
TEST(GoToShopOrderRecordsTest, PaymentReplyCarriesTheNestedResultAndItsPrivileges) {
  auto reply = Record::fromJson<RKUserOrderStatusDetailModel>(Json::parse(R"({
    "orderNo": "T9", "thirdPaymentAmount": 0, "ovPaymentAmount": "88.00",
    "paymentNotifyUrl": "https://pay.example/notify",
    "orderPaymentResult": {"orderStatus": 2, "orderNumber": "T9", "shopLogo": "logo.png",
      "privilegeInfos": [{"privilegeContent": "九折", "privilegeDiscount": 9.8}]}
  })"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->thirdPaymentAmount, "0");
  ASSERT_TRUE(reply->orderPaymentResult);
  EXPECT_EQ(reply->orderPaymentResult->orderStatus, "2");
  ASSERT_TRUE(reply->orderPaymentResult->privilegeInfos);
  EXPECT_EQ(reply->orderPaymentResult->privilegeInfos->at(0)->privilegeDiscount, "9.8");
}

// A text where the nested result should be is dropped like a missing one, so a non-null reply does
// not prove that there is a result to read.
TEST(GoToShopOrderRecordsTest, PaymentReplyWithoutResultStillMaps) {
  auto reply = Record::fromJson<RKUserOrderStatusDetailModel>(
      Json{{"orderNo", "T9"}, {"orderPaymentResult", "pending"}});
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->orderPaymentResult);
}

TEST(GoToShopOrderRecordsTest, NonObjectDataGivesNoRecord) {
  for (const Json& data : {Json(), Json::array(), Json("x"), Json(3)}) {
    EXPECT_FALSE(Record::fromJson<RKUserOrderInfoModel>(data)) << data;
    EXPECT_FALSE(Record::fromJson<RKUserOrderStatusDetailModel>(data)) << data;
  }
}

// Unlike the analysed ad pages, a page here survives without usable content. Null, a text or [1,
// 2] leave the list unset, whereas [] gives a list of 0 rows. Only a top level that is not an
// object gives no page.
TEST(GoToShopOrderRecordsTest, OrderListPages) {
  struct Case {
    const char* data;
    bool maps;
    std::optional<size_t> rows;  // absent: no content list
  } cases[] = {
      {R"({"content": [{"id": 1, "status": 2, "adImage": "a.png"}, {"id": "2"}]})", true, 2},
      {R"({"content": []})", true, 0},
      {R"({"total": 3})", true, std::nullopt},
      {R"({"content": null})", true, std::nullopt},
      {R"({"content": "none"})", true, std::nullopt},
      {R"({"content": [1, 2]})", true, std::nullopt},
      {R"([])", false, std::nullopt},
      {R"(null)", false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto page = Record::fromJson<JMVUserTradeOrderModelWrapper>(Json::parse(c.data));
    ASSERT_EQ(page != nullptr, c.maps) << c.data;
    // Rows that expect no page end here, since the checks below dereference it.
    if (!page) continue;
    ASSERT_EQ(page->content.has_value(), c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(page->content->size(), *c.rows) << c.data;
    }
  }
  // The table checks only row counts, so its first entry is mapped again to confirm the order and
  // the text form of the rows.
  auto page = Record::fromJson<JMVUserTradeOrderModelWrapper>(Json::parse(cases[0].data));
  EXPECT_EQ(page->content->at(0)->id, "1");
  EXPECT_EQ(page->content->at(0)->status, "2");
  EXPECT_EQ(page->content->at(1)->id, "2");
}

}  // namespace
