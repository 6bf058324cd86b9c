/*
 * Checks the records a merchant's shop and its ads are read from, and the registration form that
 * is sent out. Reading is lenient inside a record: a value of the wrong kind empties its own field
 * and the rest still maps. The wrappers differ in strictness, as a shop list may be missing while
 * an ad list must be there. Writing goes the other way, through toDictionary, where unset fields
 * still appear as keys.
 */
#include "model/adpublish/RKAdsModelWrapper.h"
#include "model/merchant/RKManagerStoreModelWrapper.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/foundation/Json.h"
#include "tests/model/ParsedJson.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

using modeltest::parsed;

TEST(RKManagerStoreModelTest, ASparseShopStillMapsAndScalarsBecomeText) {
  auto shop = Record::fromJson<RKManagerStoreModel>(parsed(
      R"({"id": 9, "pullOnAdvertisingNum": 100, "qualificationModifiable": true, "shopTradeBalance": 12345,
          "industry": {"id": "12", "name": "餐饮", "children": [{"id": "121"}]}, "district": {"id": 310101},
          "preferential": {"fullPrice": 100, "reductionPrice": 20}, "auditStatus": null, "name": ["not text"]})"));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->id, "9");
  EXPECT_EQ(shop->pullOnAdvertisingNum, "100");
  // A JSON true becomes the text "1", not "true", so code that tests the flag has to compare with
  // "1".
  EXPECT_EQ(shop->qualificationModifiable, "1");
  EXPECT_EQ(shop->shopTradeBalance, "12345");
  ASSERT_TRUE(shop->industry && shop->district);
  EXPECT_EQ(shop->industry->id, "12");
  EXPECT_EQ(shop->district->id, "310101");
  // This field keeps its JSON as it came: 100 and 20 stay numbers, and the absent ovbPreferential
  // is a null Json instead of an unset text.
  EXPECT_EQ(shop->preferential, (Json{{"fullPrice", 100}, {"reductionPrice", 20}}));
  EXPECT_TRUE(shop->ovbPreferential.is_null());
  // Absent, null and wrong-kind values leave their fields empty without failing the shop.
  EXPECT_FALSE(shop->auditStatus);
  EXPECT_FALSE(shop->name);
  EXPECT_FALSE(shop->logoKey);
}

// A bare id such as "12" or 5 is not expanded into a record holding that id. The pointer stays
// empty and the shop still maps.
TEST(RKManagerStoreModelTest, AnIndustryThatIsNoObjectLeavesTheFieldEmpty) {
  auto shop = Record::fromJson<RKManagerStoreModel>(parsed(R"({"id": "1", "industry": "12", "district": 5})"));
  ASSERT_TRUE(shop);
  EXPECT_FALSE(shop->industry);
  EXPECT_FALSE(shop->district);
}

TEST(RKManagerStoreModelTest, TheShopListIsOptional) {
  struct Case {
    const char* data;
    // Unset stands for a missing list and 0 for an empty one; the wrapper itself maps in the three
    // cases.
    std::optional<size_t> shops;
  } cases[] = {
      {R"({"shops": [{"id": "1"}, {"id": "2", "auditStatus": "2"}]})", 2},
      {R"({"shops": []})", 0},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    auto wrapper = Record::fromJson<RKManagerStoreModelWrapper>(parsed(c.data));
    ASSERT_TRUE(wrapper);
    ASSERT_EQ(wrapper->shops.has_value(), c.shops.has_value());
    if (c.shops) {
      EXPECT_EQ(wrapper->shops->size(), *c.shops);
    }
  }
}

TEST(RKShopsRegisterModelTest, EveryFieldGoesOutAndAnUnsetOneAsNull) {
  RKShopsRegisterModel model;
  model.name = "小店";
  model.recommendPhoneNo = "";
  Json dictionary = model.toDictionary();
  // Sixteen is the two fields set above plus the fourteen keys checked in the loop below, so a
  // field added to the model has to be added here too.
  EXPECT_EQ(dictionary.size(), 16u);
  EXPECT_EQ(dictionary["name"], "小店");
  EXPECT_EQ(dictionary["recommendPhoneNo"], "");
  for (const char* key : {"logo", "industry", "phoneNo", "registNo", "artificialPerson1", "artificialPerson2",
                          "businessLicense", "district", "address", "shopLongitude", "shopLatitude", "proposer",
                          "proposerName", "proposerPhone"}) {
    // Presence is tested before the value, because looking up a missing key on a Json that is not
    // const yields a null and would pass for an unset field.
    ASSERT_TRUE(dictionary.contains(key)) << key;
    EXPECT_TRUE(dictionary[key].is_null()) << key;
  }
}

TEST(RKAdsModelTest, TheAdListNeedsItsAds) {
  struct Case {
    const char* data;
    std::optional<size_t> ads;  // absent: no record
  } cases[] = {
      {R"({"ads": [{"id": "a1"}, {"id": "a2"}]})", 2},
      {R"({"ads": []})", 0},
      {R"({"total": 3})", std::nullopt},
      {R"({"ads": null})", std::nullopt},
      {R"({"ads": {"id": "a1"}})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    auto wrapper = Record::fromJson<RKAdsModelWrapper>(parsed(c.data));
    // A missing, null or non-array "ads" fails the whole wrapper, so a reader that has a record
    // can use its list without a further test.
    ASSERT_EQ(wrapper != nullptr, c.ads.has_value());
    if (c.ads) {
      EXPECT_EQ(wrapper->ads.size(), *c.ads);
    }
  }
}

TEST(RKAdsModelTest, FieldsMapWithTheirKinds) {
  auto ad = Record::fromJson<RKAdsModel>(parsed(
      R"({"id": 77, "maxInterestNum": 100, "interestedNum": "30", "matchInterests": 5, "type": "1",
          "promotionEndDate": 1457000000000, "state": "2", "pullOffType": 0,
          "shop": {"id": "S1", "industry": "12", "district": "310101", "website": "http://s"},
          "industry": {"id": "12"}, "category": {"id": "3", "listIcon": "i"}})"));
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->id, "77");
  EXPECT_EQ(ad->maxInterestNum, "100");
  EXPECT_EQ(ad->matchInterests, "5");
  // The type is a number even when sent as the text "1", whereas pullOffType goes the opposite
  // way, from 0 to "0".
  EXPECT_EQ(ad->type, 1);
  EXPECT_EQ(ad->promotionEndDate, "1457000000000");
  EXPECT_EQ(ad->pullOffType, "0");
  ASSERT_TRUE(ad->shop && ad->industry && ad->category);
  // Inside an ad's shop the industry is plain text, unlike the ad's own industry, which is a
  // nested record.
  EXPECT_EQ(ad->shop->industry, "12");
  EXPECT_EQ(ad->shop->website, "http://s");
  EXPECT_EQ(ad->category->listIcon, "i");

  auto bare = Record::fromJson<RKAdsModel>(parsed(R"({"type": "big"})"));
  ASSERT_TRUE(bare);
  // "big" is no number, so only this field is lost.
  EXPECT_FALSE(bare->type);
  EXPECT_FALSE(bare->shop);
}

}  // namespace
