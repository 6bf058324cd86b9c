/*
 * Checks the records behind three shop lists: online goods, in-shop offers and followed shops.
 * Each test feeds JSON to Record::fromJson and looks at the typed result: numbers turn into text,
 * nested objects into records behind pointers, and missing values into unset fields. The last test
 * runs the same data through the three page wrappers, since they share one rule: an object maps
 * whatever its list looks like, and data of another kind gives no record.
 */
#include "model/browse/RKOnlineCommodityModelWrapper.h"
#include "model/browse/RKShopsModelWrapper.h"
#include "model/browse/RKUserRealityShopModelWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// The JSON mixes kinds on purpose: 12.5 must read as "12.5" and the text "25.00" is accepted
// beside it. The stock of 0 must become "0", so that a sold-out item differs from one whose stock
// is unknown.
TEST(OnlineGoodsRecords, ReadNumbersAsTextWithNestedShopAndPrivilege) {
  auto goods = Record::fromJson<RKOnlineCommodityModel>({
      {"id", 31},
      {"title", "手工辣酱"},
      {"price", 12.5},
      {"ovbAmount", 300},
      {"marketPrice", "25.00"},
      {"stock", 0},
      {"images", {"http://img/a.jpg", "http://img/b.jpg"}},
      {"shop", {{"id", 8}, {"name", "川味坊"}, {"phoneNo", 13800000000}, {"latitude", 30.5}}},
      {"privilege", {{"preferentialPolicy", "满100减10"}, {"preferentialContentType", 1}}},
  });
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->id, "31");
  EXPECT_EQ(goods->price, "12.5");
  EXPECT_EQ(goods->ovbAmount, "300");
  EXPECT_EQ(goods->stock, "0");
  EXPECT_EQ(goods->images, (std::vector<std::string>{"http://img/a.jpg", "http://img/b.jpg"}));
  ASSERT_NE(goods->shop, nullptr);
  // 13800000000 does not fit in 32 bits, so a narrower integer on the way to text would change the
  // digits.
  EXPECT_EQ(goods->shop->phoneNo, "13800000000");
  EXPECT_EQ(goods->shop->latitude, "30.5");
  ASSERT_NE(goods->privilege, nullptr);
  EXPECT_EQ(goods->privilege->preferentialContentType, "1");
}

TEST(OnlineGoodsRecords, EveryFieldIsOptional) {
  auto goods = Record::fromJson<RKOnlineCommodityModel>({{"images", nullptr}, {"shop", nullptr}});
  ASSERT_NE(goods, nullptr);
  // The pictures are a plain list, so a null in the JSON cannot be told from an empty array
  // afterwards; the nested shop shows its absence as a null pointer.
  EXPECT_TRUE(goods->images.empty());
  EXPECT_EQ(goods->shop, nullptr);
  EXPECT_FALSE(goods->title);

  auto page = Record::fromJson<RKOnlineCommodityModelWrapper>(Json::object());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->content.empty());
}

TEST(InShopOfferRecords, ReadTheOfferWithItsShopPrivilegeAndPictures) {
  auto page = Record::fromJson<RKUserRealityShopModelWrapper>({{"content",
      {{{"id", 4},
        {"title", "双人套餐"},
        {"price", 58},
        {"promotionEndDate", 1718000000000},
        {"stock", "20"},
        {"images", {"http://img/1.jpg"}},
        {"privilege", {{"preferentialPolicy", "8折"}}},
        {"shop", {{"id", "12"}, {"name", "江南小馆"}, {"address", "中山路1号"}, {"logo", nullptr}}}},
       {{"id", "5"}}}}});
  ASSERT_NE(page, nullptr);
  // Both rows are indexed below, so a shorter list has to stop the test here.
  ASSERT_EQ(page->content.size(), 2u);
  const auto& offer = *page->content[0];
  EXPECT_EQ(offer.id, "4");
  EXPECT_EQ(offer.price, "58");
  // A large whole number must come through digit for digit, not in exponent form.
  EXPECT_EQ(offer.promotionEndDate, "1718000000000");
  EXPECT_EQ(offer.images, std::vector<std::string>{"http://img/1.jpg"});
  ASSERT_NE(offer.privilege, nullptr);
  EXPECT_EQ(offer.privilege->preferentialPolicy, "8折");
  ASSERT_NE(offer.shop, nullptr);
  EXPECT_EQ(offer.shop->address, "中山路1号");
  EXPECT_FALSE(offer.shop->logo);

  // The second row holds only an id. It still counts as an offer, with null pointers for privilege
  // and shop, so code that reads a row must test them before use.
  const auto& bare = *page->content[1];
  EXPECT_TRUE(bare.images.empty());
  EXPECT_EQ(bare.privilege, nullptr);
  EXPECT_EQ(bare.shop, nullptr);
}

TEST(FollowedShopRecords, ReadEveryFieldAsText) {
  auto page = Record::fromJson<RKShopsModelWrapper>({{"content",
      {{{"id", 7},
        {"name", "老街面馆"},
        {"lastAuditAdTime", 1718000000123},
        {"advertisingCount", 3},
        {"favoritedNum", "15"},
        {"latitude", 31.2}}}}});
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->content.size(), 1u);
  const auto& shop = *page->content[0];
  EXPECT_EQ(shop.id, "7");
  EXPECT_EQ(shop.lastAuditAdTime, "1718000000123");
  EXPECT_EQ(shop.advertisingCount, "3");
  // A fraction goes through the same conversion to text: 31.2 becomes "31.2".
  EXPECT_EQ(shop.latitude, "31.2");
  EXPECT_FALSE(shop.logo);
}

// What a page does with a list it cannot read, the same for every page record.
TEST(ShopMallPages, AbsentOrUnreadableListsAndDataThatIsNoObject) {
  struct Case {
    const char* name;
    Json data;
    bool maps;
    // Compared only when a record is expected; the rows that map to nothing carry 0 as a filler.
    size_t items;
  };
  const Case cases[] = {
      {"no content", Json::object(), true, 0},
      {"null content", {{"content", nullptr}}, true, 0},
      {"empty content", {{"content", Json::array()}}, true, 0},
      {"one item", {{"content", {Json::object()}}}, true, 1},
      {"data null", Json(), false, 0},
      {"data a text", "oops", false, 0},
      {"data an array", Json::array({Json::object()}), false, 0},
  };
  for (const auto& c : cases) {
    auto goods = Record::fromJson<RKOnlineCommodityModelWrapper>(c.data);
    auto offers = Record::fromJson<RKUserRealityShopModelWrapper>(c.data);
    auto shops = Record::fromJson<RKShopsModelWrapper>(c.data);
    EXPECT_EQ(goods != nullptr, c.maps) << c.name;
    EXPECT_EQ(offers != nullptr, c.maps) << c.name;
    EXPECT_EQ(shops != nullptr, c.maps) << c.name;
    // Without a record the three pointers are null, so their lists are looked at only for data
    // that maps.
    if (c.maps) {
      EXPECT_EQ(goods->content.size(), c.items) << c.name;
      EXPECT_EQ(offers->content.size(), c.items) << c.name;
      EXPECT_EQ(shops->content.size(), c.items) << c.name;
    }
  }
}

}  // namespace
