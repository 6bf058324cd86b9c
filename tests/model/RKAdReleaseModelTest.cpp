/*
 * Checks the request body that an ad to be published produces through toDictionary(). The body has
 * a fixed set of 19 keys, with null standing for a field that is not set, so empty texts, empty
 * lists and false must stay distinct from null.
 */
#include "model/adpublish/RKAdReleaseModel.h"

#include <gtest/gtest.h>

namespace {

// Has to match the keys of toDictionary() exactly; a new field means a new entry here and a higher
// count in both size checks.
const char* const kAllKeys[] = {
    "shopId",      "image",       "title",          "descp",
    "startDate",   "endDate",     "promotionStartDate", "promotionEndDate",
    "matchRange",  "maxInterestNum", "matchSex",    "matchMinAge",
    "matchMaxAge", "matchSalary", "matchInterests", "preId",
    "type",        "isSelectedPrivilege", "isSelectedOvbPrivilege"};

TEST(RKAdReleaseModelTest, AFreshRecordSendsEveryKeyAsNull) {
  Json body = RKAdReleaseModel().toDictionary();
  EXPECT_EQ(body.size(), 19u);
  for (const char* key : kAllKeys) {
    // This check must precede the next line: operator[] on a non-const Json inserts a null for a
    // missing key, which would then pass as null.
    ASSERT_TRUE(body.contains(key)) << key;
    EXPECT_TRUE(body[key].is_null()) << key;
  }
}

TEST(RKAdReleaseModelTest, FilledRecordUsesTheWireKindsOfEachField) {
  RKAdReleaseModel ad;
  ad.shopId = "12";
  ad.image = "";
  ad.title = "开业大酬宾";
  ad.startDate = "2016.05.01";
  ad.endDate = "2016.05.08";
  ad.promotionStartDate = "";
  ad.promotionEndDate = "";
  ad.matchRange = "3000";
  ad.maxInterestNum = "100";
  ad.matchSex = "";
  ad.matchMinAge = "26";
  ad.matchMaxAge = "35";
  ad.matchSalary = "";
  ad.matchInterests = std::vector<std::string>{};
  ad.type = 1;
  ad.isSelectedPrivilege = true;
  ad.isSelectedOvbPrivilege = false;

  Json body = ad.toDictionary();
  EXPECT_EQ(body.size(), 19u);
  EXPECT_EQ(body["shopId"], "12");
  EXPECT_EQ(body["image"], "") << "an empty text is a value, not null";
  EXPECT_TRUE(body["descp"].is_null()) << "a big-picture ad has no text";
  EXPECT_TRUE(body["preId"].is_null()) << "a new ad has no previous ad";
  EXPECT_EQ(body["matchInterests"], Json::array()) << "no interest chosen is [] not null";
  EXPECT_EQ(body["type"], 1);
  // Equality alone would also accept 1.0, so the integer kind is checked separately.
  EXPECT_TRUE(body["type"].is_number_integer());
  EXPECT_EQ(body["isSelectedPrivilege"], true);
  EXPECT_EQ(body["isSelectedOvbPrivilege"], false);
  EXPECT_TRUE(body["isSelectedOvbPrivilege"].is_boolean());
  EXPECT_EQ(body["startDate"], "2016.05.01") << "the record itself keeps the screens' form";

  ad.matchInterests = std::vector<std::string>{"1", "4"};
  EXPECT_EQ(ad.toDictionary()["matchInterests"], Json::array({"1", "4"}));
}

}  // namespace
