/*
 * Checks how a page of shop orders is read from JSON: a wrapper record holds the rows under
 * "content", and each row keeps its values as text. A malformed list leaves the optional unset,
 * while an empty one gives zero rows.
 */
#include "model/merchant/RKShopProductOrderListModelWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

TEST(RKShopProductOrderListModelTest, GoodsOrderPages) {
  struct Case {
    Json data;
    bool maps;
    // Unset covers two outcomes: the page maps without a readable list, or, for the bare text "x",
    // no page maps.
    std::optional<size_t> rows;
  } cases[] = {
      {Json{{"content", {{{"id", "1"}}}}}, true, 1},
      {Json{{"content", Json::array()}}, true, 0},
      {Json{{"content", "x"}}, true, std::nullopt},
      {Json("x"), false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto page = Record::fromJson<RKShopProductOrderListModelWrapper>(c.data);
    ASSERT_EQ(page != nullptr, c.maps) << c.data;
    if (!page) continue;
    ASSERT_EQ(page->content.has_value(), c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(page->content->size(), *c.rows);
    }
  }
}

TEST(RKShopProductOrderListModelTest, RowCarriesTheReceiverForDelivery) {
  auto page = Record::fromJson<RKShopProductOrderListModelWrapper>(Json::parse(R"({"content": [
    {"id": 9, "orderNo": "G9", "status": 6, "commodityPrice": 30,
     "receiverName": "王五", "mobileNo": "13800000000", "district": "广东省 深圳市 南山区",
     "detailAddress": "科技园1号", "websiteOrdersUrl": "/shop/orders/9"}]})"));
  ASSERT_TRUE(page && page->content);
  const auto& row = *page->content->at(0);
  // The numbers 9, 6 and 30 in the JSON must come out as text.
  EXPECT_EQ(row.id, "9");
  EXPECT_EQ(row.status, "6");
  EXPECT_EQ(row.commodityPrice, "30");
  EXPECT_EQ(row.receiverName, "王五");
  EXPECT_EQ(row.websiteOrdersUrl, "/shop/orders/9");
}

}  // namespace
