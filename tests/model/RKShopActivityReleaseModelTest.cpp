/*
 * Verifies how a shop offer is written with toDictionary() and read with Record::fromJson. Two
 * fields, images and isSelectedPrivilege, are required: they go out as null while unset and must
 * be present when reading, whereas other unset fields are left out.
 */
#include "model/merchant/RKShopActivityReleaseModel.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

TEST(RKShopActivityReleaseModel, UnsetOptionalFieldsStayOutOfTheBody) {
  RKShopActivityReleaseModel offer;
  offer.shopId = "12";
  offer.title = "双人套餐";
  offer.startDate = "2024-06-01";
  offer.endDate = "2024-06-30";
  // The keys are deliberately unsorted; JSON arrays compare by position, so any reordering would
  // fail the comparison below.
  offer.images = std::vector<std::string>{"key2", "key3", "key1"};
  offer.isSelectedPrivilege = false;
  EXPECT_EQ(offer.toDictionary(), Json({{"shopId", "12"},
                                        {"title", "双人套餐"},
                                        {"startDate", "2024-06-01"},
                                        {"endDate", "2024-06-30"},
                                        {"images", {"key2", "key3", "key1"}},
                                        {"isSelectedPrivilege", false}}));
}

TEST(RKShopActivityReleaseModel, RequiredFieldsGoOutAsNullUntilSet) {
  RKShopActivityReleaseModel offer;
  EXPECT_EQ(offer.toDictionary(), Json({{"images", nullptr}, {"isSelectedPrivilege", nullptr}}));
}

// An empty image list goes out as [], which is distinct from the null of an unset one.
TEST(RKShopActivityReleaseModel, PrivilegeChoiceIsAJsonBoolean) {
  RKShopActivityReleaseModel offer;
  offer.images = std::vector<std::string>{};
  offer.isSelectedPrivilege = true;
  const Json body = offer.toDictionary();
  EXPECT_TRUE(body["isSelectedPrivilege"].is_boolean());
  EXPECT_EQ(body["images"], Json::array());
}

// Reading is more lenient than writing: the number 1 is accepted as true. Leaving out either
// required field gives null even when the other one is valid.
TEST(RKShopActivityReleaseModel, ReadsBackOnlyWithBothRequiredFields) {
  auto read = Record::fromJson<RKShopActivityReleaseModel>(
      {{"images", {"k"}}, {"isSelectedPrivilege", 1}, {"stock", 20}});
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->isSelectedPrivilege, true);
  EXPECT_EQ(read->stock, "20");
  EXPECT_EQ(Record::fromJson<RKShopActivityReleaseModel>({{"images", {"k"}}}), nullptr);
  EXPECT_EQ(Record::fromJson<RKShopActivityReleaseModel>({{"isSelectedPrivilege", true}}), nullptr);
}

}  // namespace
