/*
 * Checks the text, JSON, district and digest helpers of Utils by comparing their results with
 * literal expected values. Most tests walk a table of cases, and SCOPED_TRACE names the failing
 * row. The two district tests share state with the code under test through the standard user
 * defaults: they store a tree under the district key, then read it back through Utils. The
 * damaged-tree test also redirects RKLog into a local vector to see what was reported.
 */
#include "api/RKLog.h"
#include "api/Utils.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class UtilsTest : public testsupport::AppTest {};

// Text that does not come down to six characters after trimming and prefix removal yields opaque
// red, not an error. The prefixes go in a fixed order, "0X" and then "#": "0X#0000ff" loses both,
// while "#0x123456" loses only the "#" and is left with eight characters.
TEST_F(UtilsTest, ColoursFromHexText) {
  const ui::Color red = ui::Color::rgba(1, 0, 0, 1);
  struct Case {
    const char* text;
    ui::Color colour;
  } cases[] = {
      {" #e3383e ", ui::Color::rgb255(227, 56, 62)},
      {"\n#E3383E\t", ui::Color::rgb255(227, 56, 62)},
      {"0x00FF00", ui::Color::rgba(0, 1, 0, 1)},
      {"0X#0000ff", ui::Color::rgba(0, 0, 1, 1)},
      {"ffffff", ui::Color::rgba(1, 1, 1, 1)},
      {"#abc", red},
      {"#abcde", red},
      {"#1234567", red},
      {"", red},
      {"#0x123456", red},  // "#" then "0X" is not a prefix pair
      {"#G0FF00", ui::Color::rgba(0, 1, 0, 1)},  // a pair that is no hex number reads as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Color got = Utils::colorWithHexString(c.text);
    // Channels are fractions such as 227/255, hence the tolerance; alpha is compared exactly.
    EXPECT_NEAR(got.red, c.colour.red, 1e-9);
    EXPECT_NEAR(got.green, c.colour.green, 1e-9);
    EXPECT_NEAR(got.blue, c.colour.blue, 1e-9);
    EXPECT_EQ(got.alpha, 1.0);
  }
}

// Keys come out in sorted order whatever the insertion order, and neither non-ASCII text nor the
// slash is escaped.
TEST_F(UtilsTest, JSONTextIsCompact) {
  EXPECT_EQ(Utils::toJson({{"b", Json::array({1, "上海"})}, {"a", nullptr}, {"c", "x/y"}}),
            R"({"a":null,"b":[1,"上海"],"c":"x/y"})");
  EXPECT_EQ(Utils::toJson(Json::object()), "{}");
  EXPECT_EQ(Utils::toJson(Json::array()), "[]");
}

TEST_F(UtilsTest, CityIdsComeFromTheStoredDistrictTree) {
  // Has to run before the tree is stored below, since it covers the lookup with no data.
  EXPECT_TRUE(Utils::getDistrictsModel().empty()) << "nothing stored";
  EXPECT_EQ(Utils::getCityIDWithCityName("北京市"), std::nullopt);

  // The entries differ on purpose: some provinces have no "children", and one city id is the
  // number 440300, which the lookup must still return as the text "440300".
  foundation::UserDefaults::standardUserDefaults().setObject("USERDEFAULTS_BASICDATA_DISTRICT", Json::parse(R"({
    "districts": [
      {"id": "110000", "districtName": "北京市", "children": [{"id": "110100", "districtName": "北京市"}]},
      {"id": "330000", "districtName": "浙江省", "children": [
        {"id": "330100", "districtName": "杭州市"}, {"id": "330200", "districtName": "宁波市"},
        {"id": "339999", "districtName": "宁波市"}]},
      {"id": "420000", "districtName": "湖北省"},
      {"id": "440000", "districtName": "广东省", "children": [{"id": 440300, "districtName": "宁波市"}]},
      {"id": "500000", "districtName": "重庆市"}
    ]})"));
  EXPECT_EQ(Utils::getDistrictsModel().size(), 5u);
  struct Case {
    const char* name;
    std::optional<std::string> id;
  } cases[] = {
      {"北京市", "110000"},   // a municipality among the top level
      {"重庆市", "500000"},
      {"上海市", std::nullopt},  // a municipality is looked for only at the top
      {"杭州市", "330100"},
      {"宁波市", "440300"},   // the later province wins; within one, the first child
      {"浙江省", std::nullopt},  // provinces themselves are no cities
      {"杭州", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::getCityIDWithCityName(c.name), c.id);
  }
}

// One bad entry discards the whole list: in the last case districts[0] is well formed, yet the 5
// at index 1 leaves the model empty.
TEST_F(UtilsTest, ADamagedDistrictTreeReadsAsEmpty) {
  std::vector<std::string> logged;
  RKLog::setSink([&](const std::string& line) { logged.push_back(line); });
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  const struct {
    Json stored;
    const char* logged;  // what the log names; null: nothing to say
  } cases[] = {
      {Json("text"), nullptr},
      {Json::array({1}), nullptr},
      {Json{{"districts", "no list"}}, "districts: expected an array"},
      {Json{{"districts", {{{"id", "330000"}, {"districtName", "浙江省"}}, 5}}}, "districts[1]: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    // Drops the lines of the previous case, so that front() below is the first line this case
    // logged.
    logged.clear();
    defaults.setObject("USERDEFAULTS_BASICDATA_DISTRICT", c.stored);
    EXPECT_TRUE(Utils::getDistrictsModel().empty());
    EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), std::nullopt);
    if (c.logged) {
      ASSERT_FALSE(logged.empty());
      EXPECT_NE(logged.front().find(c.logged), std::string::npos) << logged.front();
    }
  }
  RKLog::setSink({});
}

// Array elements become repeated pairs ordered as text, so 10, 9, 1 gives 1, 10, 9. Null becomes
// an empty value, a nested object its compact JSON, and parameters that are no object give an
// empty string.
TEST_F(UtilsTest, SortedPairsFollowTheSigningRule) {
  struct Case {
    Json parameters;
    const char* pairs;
  } cases[] = {
      {{{"pageSize", 10}, {"pageNumber", 1}}, "pageNumber=1&pageSize=10"},
      {{{"a", nullptr}, {"b", {{"x", 1}}}}, R"(a=&b={"x":1})"},
      {{{"ids", Json::array({"10", "9", "1"})}}, "ids=1&ids=10&ids=9"},
      {Json::object(), ""},
      {Json::array({1}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters.dump());
    EXPECT_EQ(Utils::sortedPairs(c.parameters), c.pairs);
  }
}

TEST_F(UtilsTest, TheMD5OfATextEndsAtItsFirstZeroByte) {
  EXPECT_EQ(Utils::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  // The explicit length 7 keeps the zero byte and "def" in the string; the expected digest is that
  // of "abc" alone.
  EXPECT_EQ(Utils::md5(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
