/*
 * Tests the shop's trade detail page and its rows, from the outcome of mapping a whole page down
 * to the texts of one row.
 */
#include "model/merchant/RKShopOrderModelWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// A null among the rows drops the whole list and leaves the page in place, so content may be unset
// on a page that exists. An empty object behaves the same way, and only the top-level array gives
// no page.
TEST(RKShopOrderModelTest, TradeDetailPages) {
  struct Case {
    Json data;
    bool maps;
    std::optional<size_t> rows;
  } cases[] = {
      {Json::parse(R"({"content": [{"orderNum": "S1"}, {"orderNum": "S2"}]})"), true, 2},
      {Json::object(), true, std::nullopt},
      {Json{{"content", {{{"orderNum", "S1"}}, nullptr}}}, true, std::nullopt},
      {Json::array(), false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto page = Record::fromJson<RKShopOrderModelWrapper>(c.data);
    ASSERT_EQ(page != nullptr, c.maps) << c.data;
    if (!page) continue;
    ASSERT_EQ(page->content.has_value(), c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(page->content->size(), *c.rows);
    }
  }
}

// The readable statusStr and the numeric status are separate fields, and neither is derived from
// the other here. The amount 88.5 and the time become text, and a userName that was not sent stays
// unset.
TEST(RKShopOrderModelTest, RowKeepsTheServiceWording) {
  auto page = Record::fromJson<RKShopOrderModelWrapper>(Json::parse(R"({"content": [
    {"orderNum": "S1", "actualAmount": 88.5, "statusStr": "已消费", "status": 1,
     "userMobile": "13800000000", "createTime": 1456790400000,
     "advertisingThumbnail": "https://img.example/t.jpg", "advertisingTitle": "午餐特价"}]})"));
  ASSERT_TRUE(page && page->content);
  const auto& row = *page->content->at(0);
  EXPECT_EQ(row.actualAmount, "88.5");
  EXPECT_EQ(row.statusStr, "已消费");
  EXPECT_EQ(row.status, "1");
  EXPECT_EQ(row.createTime, "1456790400000");
  EXPECT_FALSE(row.userName);
}

}  // namespace
