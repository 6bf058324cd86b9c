/*
 * Checks how two page records, one of analysed ads and one of interested users, are read from a
 * JSON reply. Both go through Record::fromJson, which returns null when the page cannot be built.
 * The first test runs one table against both types to pin when a page exists, and the others read
 * a single row field by field.
 */
#include "model/adpublish/JMVADAnalyseModelWrapper.h"
#include "model/adpublish/JMVADFavariteUserModelWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

TEST(AdAnalysisRecordsTest, PagesNeedTheirContent) {
  // An empty list is still a page with 0 rows, while a missing, null or non-list content gives no
  // page. One bad element is enough to lose it: a valid row followed by 7 yields null, not a page
  // of one row.
  struct Case {
    Json data;
    std::optional<size_t> rows;  // absent: no page at all
  } cases[] = {
      {Json{{"content", {{{"id", 1}}, {{"id", "2"}}}}}, 2},
      {Json{{"content", Json::array()}}, 0},
      {Json{{"total", 0}}, std::nullopt},
      {Json{{"content", nullptr}}, std::nullopt},
      {Json{{"content", "none"}}, std::nullopt},
      {Json{{"content", {{{"id", "1"}}, 7}}}, std::nullopt},
      {Json::array(), std::nullopt},
      {Json(), std::nullopt},
  };
  for (const auto& c : cases) {
    auto ads = Record::fromJson<JMVADAnalyseModelWrapper>(c.data);
    auto users = Record::fromJson<JMVADFavariteUserModelWrapper>(c.data);
    // The fatal form matters, because the size checks below dereference both pointers.
    ASSERT_EQ(ads != nullptr, c.rows.has_value()) << c.data;
    ASSERT_EQ(users != nullptr, c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(ads->content.size(), *c.rows);
      EXPECT_EQ(users->content.size(), *c.rows);
    }
  }
}

TEST(AdAnalysisRecordsTest, AnalysedAdReadsItsFields) {
  auto page = Record::fromJson<JMVADAnalyseModelWrapper>(Json::parse(R"({"content": [
    {"id": 31, "title": "新品上市", "image": "https://img.example/a.jpg",
     "startDate": 1456790400000, "endDate": "1457136000000", "maxInterestNum": 100,
     "favoritedNum": 23, "type": 0}]})"));
  ASSERT_TRUE(page);
  const auto& ad = *page->content.at(0);
  EXPECT_EQ(ad.id, "31");
  // Thirteen digits do not fit in 32 bits, so the number must become text digit for digit, without
  // rounding or an exponent.
  EXPECT_EQ(ad.startDate, "1456790400000");
  EXPECT_EQ(ad.maxInterestNum, "100");
  EXPECT_EQ(ad.favoritedNum, "23");
  EXPECT_EQ(ad.type, "0");
  EXPECT_FALSE(ad.privilegeId) << "an ad without a privilege shows no mark";
}

TEST(AdAnalysisRecordsTest, InterestedUserReadsItsFields) {
  auto page = Record::fromJson<JMVADFavariteUserModelWrapper>(Json::parse(R"({"content": [
    {"id": 5, "name": "李四", "mobileNo": 13800001234, "favoriteTime": 1457053500000,
     "head": "https://img.example/h.jpg"}]})"));
  ASSERT_TRUE(page);
  const auto& user = *page->content.at(0);
  EXPECT_EQ(user.name, "李四");
  EXPECT_EQ(user.mobileNo, "13800001234");
  EXPECT_EQ(user.favoriteTime, "1457053500000");
}

}  // namespace
