/*
 * Pins how ad records for the detail view, the list and the banners are read from JSON.
 * Record::fromJson either returns null or a record whose text fields hold numbers as their digits.
 * Flag methods such as interestedFlag() then interpret that stored text on demand, so the tables
 * feed the same value through the wire form and check the answer at the end. The full ad refuses
 * to map without its four counts, which is why its tests start from fullAdCounts() and add to it.
 */
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "model/browse/RKAdModel.h"
#include "model/browse/RKBannerDataWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// Smallest object that maps to an RKAdModel. Each call returns a fresh value, so a test can erase
// or overwrite keys without affecting the next case.
Json fullAdCounts() {
  return {{"favoritedNum", "3"}, {"visitedNum", "40"}, {"distance", "120"}, {"distanceText", "120m"}};
}

TEST(AdRecords, FullAdNeedsItsFourCounts) {
  ASSERT_NE(Record::fromJson<RKAdModel>(fullAdCounts()), nullptr);
  // Each count is removed and then nulled on its own, with the other three intact, so a null
  // record can only come from that key. An explicit null counts as missing.
  for (const char* key : {"favoritedNum", "visitedNum", "distance", "distanceText"}) {
    Json missing = fullAdCounts();
    missing.erase(key);
    EXPECT_EQ(Record::fromJson<RKAdModel>(missing), nullptr) << key << " missing";
    Json null = fullAdCounts();
    null[key] = nullptr;
    EXPECT_EQ(Record::fromJson<RKAdModel>(null), nullptr) << key << " null";
  }
}

// Past the four counts, absence is not an error: optional values stay unset, nested records are
// null pointers, and the flags answer false instead of needing a check by the caller.
TEST(AdRecords, FullAdWithOnlyTheCountsLeavesTheRestEmpty) {
  auto ad = Record::fromJson<RKAdModel>(fullAdCounts());
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->distanceText, "120m");
  EXPECT_FALSE(ad->id);
  EXPECT_FALSE(ad->questionAnswer);
  EXPECT_EQ(ad->shop, nullptr);
  EXPECT_EQ(ad->privilege, nullptr);
  EXPECT_FALSE(ad->favoritedFlag());
  EXPECT_FALSE(ad->canPlaceOrderFlag());
}

// Replaces one count with the number 3 to show that a required text field accepts a number too.
// The questionAnswer field goes the other way: the text "2" is read as the number 2.0.
TEST(AdRecords, FullAdReadsNumbersAsTextAndNestedRecords) {
  Json data = fullAdCounts();
  data["favoritedNum"] = 3;
  data["id"] = 77;
  data["questionAnswer"] = "2";
  data["shop"] = {{"id", 5}, {"name", "老街面馆"}, {"latitude", 31.25}, {"longitude", "121.5"}};
  data["privilege"] = {{"preferentialPolicy", "9折"}, {"expirationDescp", ""}};
  // A null nested record leaves its pointer empty and does not stop the ad from mapping, unlike a
  // null in one of the four counts.
  data["ovbPrivilege"] = nullptr;
  auto ad = Record::fromJson<RKAdModel>(data);
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->favoritedNum, "3");
  EXPECT_EQ(ad->id, "77");
  EXPECT_EQ(ad->questionAnswer, 2.0);
  ASSERT_NE(ad->shop, nullptr);
  EXPECT_EQ(ad->shop->id, "5");
  EXPECT_EQ(ad->shop->latitude, "31.25");
  EXPECT_EQ(ad->shop->longitude, "121.5");
  ASSERT_NE(ad->privilege, nullptr);
  EXPECT_EQ(ad->privilege->preferentialPolicy, "9折");
  EXPECT_EQ(ad->ovbPrivilege, nullptr);
}

// The flags read text by its leading content, not by its length or exact spelling. For "  +0012"
// the blanks, the sign and the zeros are passed over and the 1 makes it true, whereas "0", "no",
// blanks and null give false.
TEST(AdRecords, MarksReadByTheirTruthValue) {
  struct Case {
    Json wire;
    bool expected;
  };
  const Case cases[] = {
      {1, true},       {true, true},     {"1", true},   {"true", true},  {"yes", true},
      {"  +0012", true}, {"T", true},    {0, false},    {false, false},  {"0", false},
      {"false", false}, {"no", false},   {"", false},   {"  ", false},   {nullptr, false},
  };
  for (const auto& c : cases) {
    Json row = {{"interested", c.wire}, {"expired", c.wire}};
    auto ad = Record::fromJson<RKAdListModel>(row);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->interestedFlag(), c.expected) << c.wire.dump();
    EXPECT_EQ(ad->expiredFlag(), c.expected) << c.wire.dump();

    // The same wire value goes into four marks of the detail record, so both record types are held
    // to one rule for truth.
    Json full = fullAdCounts();
    for (const char* mark : {"favorited", "favoritedShop", "interested", "canPlaceOrder"}) {
      full[mark] = c.wire;
    }
    auto detail = Record::fromJson<RKAdModel>(full);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->favoritedFlag(), c.expected) << c.wire.dump();
    EXPECT_EQ(detail->favoritedShopFlag(), c.expected) << c.wire.dump();
    EXPECT_EQ(detail->interestedFlag(), c.expected) << c.wire.dump();
    EXPECT_EQ(detail->canPlaceOrderFlag(), c.expected) << c.wire.dump();
  }
}

// A JSON false is kept as the text "0", not dropped, so a mark that was sent as false can still be
// told from one that was never sent.
TEST(AdRecords, AMarkGivenAsANumberReadsAsItsText) {
  auto row = Record::fromJson<RKAdListModel>({{"interested", 1}, {"expired", false}});
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->interested, "1");
  EXPECT_EQ(row->expired, "0");
}

// The comparison is on the whole text. One trailing space already turns the answer to false, so
// the title must not be trimmed or matched by prefix.
TEST(AdRecords, PublicWelfareIsTheExactQuestionText) {
  struct Case {
    Json title;
    bool expected;
  };
  const Case cases[] = {{"此广告为公益广告", true},
                        {"此广告为公益广告 ", false},
                        {"你最喜欢哪道菜?", false},
                        {nullptr, false}};
  for (const auto& c : cases) {
    auto row = Record::fromJson<RKAdListModel>({{"questionTitle", c.title}});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->isPublicWelfare(), c.expected) << c.title.dump();
  }
}

// The kind is compared by numeric value, so "01" counts as 1 just as "1" does. A null type is
// simply not a large picture, in the detail record as in the list row.
TEST(AdRecords, KindOneIsTheLargePictureAd) {
  struct Case {
    Json type;
    bool expected;
  };
  const Case cases[] = {{1, true}, {"1", true}, {"01", true}, {0, false}, {"2", false}, {nullptr, false}};
  for (const auto& c : cases) {
    Json full = fullAdCounts();
    full["type"] = c.type;
    auto ad = Record::fromJson<RKAdModel>(full);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->isLargePicture(), c.expected) << c.type.dump();
    auto row = Record::fromJson<RKAdListModel>({{"type", c.type}});
    EXPECT_EQ(row->isLargePicture(), c.expected) << c.type.dump();
  }
}

// Ids 9 and 3 arrive out of numeric order, so any sorting while reading would show. Here a missing
// content list reads as empty, so only data that is not an object gives a null page.
TEST(AdRecords, ListPageKeepsTheServiceOrderAndReadsAnAbsentListAsEmpty) {
  auto page = Record::fromJson<RKAdListModelWrapper>(
      {{"content", {{{"id", "9"}, {"title", "b"}}, {{"id", 3}, {"title", "a"}}}}, {"total", 12}});
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->content.size(), 2u);
  EXPECT_EQ(page->content[0]->id, "9");
  EXPECT_EQ(page->content[1]->id, "3");
  EXPECT_EQ(page->total, "12");

  auto empty = Record::fromJson<RKAdListModelWrapper>({{"total", "0"}});
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->content.empty());

  EXPECT_EQ(Record::fromJson<RKAdListModelWrapper>(Json()), nullptr);
  EXPECT_EQ(Record::fromJson<RKAdListModelWrapper>(Json::array()), nullptr);
}

// The first banner has orderNo 2 and still comes first: position in the reply decides, not
// orderNo. An empty url stays an empty text and is not turned into an unset one.
TEST(AdRecords, BannerListKeepsCarouselOrder) {
  auto banners = Record::fromJson<RKBannerDataWrapper>(
      {{"bannerItems",
        {{{"picUri", "http://img/1.jpg"}, {"url", ""}, {"orderNo", 2}},
         {{"picUri", "http://img/2.jpg"}, {"url", "http://act/2"}, {"title", "春季活动"}}}}});
  ASSERT_NE(banners, nullptr);
  ASSERT_EQ(banners->bannerItems.size(), 2u);
  EXPECT_EQ(banners->bannerItems[0]->url, "");
  EXPECT_EQ(banners->bannerItems[0]->orderNo, "2");
  EXPECT_EQ(banners->bannerItems[1]->title, "春季活动");

  auto none = Record::fromJson<RKBannerDataWrapper>(Json::object());
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->bannerItems.empty());
}

}  // namespace
