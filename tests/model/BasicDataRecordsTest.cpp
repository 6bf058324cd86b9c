/*
 * Covers the reference data records: versions, ranges, industries, interests, works, salaries,
 * districts, categories and the service addresses. Replies are written as JSON text, turned into a
 * value by parsed(), and mapped with Record::fromJson. Some wrappers refuse an object without
 * their list and others accept it with the list unset, so the first test sets that out in one
 * table. The later tests follow trees of children, copies, and RKUrlModel, whose setters turn a
 * plain address into a template that urlWithTemplate() fills with a path.
 */
#include "model/api/RKBasicDataVersionModelWrapper.h"
#include "model/api/RKCategoryModelWrapper.h"
#include "model/api/RKDistrictModel.h"
#include "model/api/RKDistrictsModelWrapper.h"
#include "model/api/RKDistrictsTmpModel.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "model/api/RKRangeModelWrapper.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "model/api/RKUrlModelWrapper.h"
#include "model/api/RKVersionModel.h"
#include "model/api/RKWorksModelWrapper.h"
#include "tests/model/ParsedJson.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

using modeltest::parsed;

// Whether each wrapper maps a stored object, by its array field's requirement.
struct WrapperCase {
  const char* name;
  // Hides the wrapper type behind one signature, so that unrelated record types can share a table
  // and a loop.
  std::function<bool(const Json&)> maps;
  const char* field;
  // True when an object without the field must be refused; false when it maps anyway.
  bool required;
};

// Reduces the mapping for W to yes or no. The record itself is discarded, so this tells nothing
// about what was read into it.
template <class W>
std::function<bool(const Json&)> mapper() {
  return [](const Json& value) { return Record::fromJson<W>(value) != nullptr; };
}

// The requirement concerns the presence of the list, not its length. For "works", {} is refused
// but {"works": []} maps; for "ranges" both map.
TEST(BasicDataRecordsTest, AWrapperWithoutItsListMapsOnlyWhenTheListIsOptional) {
  const WrapperCase cases[] = {
      {"versions", mapper<RKBasicDataVersionModelWrapper>(), "versions", false},
      {"ranges", mapper<RKRangeModelWrapper>(), "ranges", false},
      {"industrys", mapper<RKIndustryModelWrapper>(), "industrys", true},
      {"interests", mapper<RKInterestsModelWrapper>(), "interests", true},
      {"works", mapper<RKWorksModelWrapper>(), "works", true},
      {"salarys", mapper<RKSalarysModelWrapper>(), "salarys", true},
      {"districts", mapper<RKDistrictsModelWrapper>(), "districts", false},
      {"categorys", mapper<RKCategoryModelWrapper>(), "categorys", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.maps(Json::object()), !c.required);
    EXPECT_TRUE(c.maps(Json{{c.field, Json::array()}}));
    EXPECT_TRUE(c.maps(Json{{c.field, Json::array({Json{{"id", "1"}}})}}));
    EXPECT_FALSE(c.maps(Json::array())) << "only an object maps";
  }
}

// An optional list that is absent is left unset, which differs from a list of size 0. Callers have
// to test versions before dereferencing it.
TEST(BasicDataRecordsTest, AVersionListWithoutVersionsHasNoEntries) {
  auto wrapper = Record::fromJson<RKBasicDataVersionModelWrapper>(parsed(R"({"other": 1})"));
  ASSERT_TRUE(wrapper);
  EXPECT_FALSE(wrapper->versions);

  auto list = Record::fromJson<RKBasicDataVersionModelWrapper>(parsed(R"({"versions": [
      {"name": "getDistricts", "version": 3, "url": "https://resources.orvalo.com.cn/d", "descp": "d",
       "releaseTime": "2016-01-01", "type": "1"}]})"));
  // Both halves are needed, in this order: the record may be null, and its list may be unset even
  // when the record exists.
  ASSERT_TRUE(list && list->versions);
  ASSERT_EQ(list->versions->size(), 1u);
  const auto& entry = *list->versions->front();
  EXPECT_EQ(entry.name, "getDistricts");
  EXPECT_EQ(entry.version, "3") << "a numeric version is read as text";
  EXPECT_EQ(entry.url, "https://resources.orvalo.com.cn/d");
  EXPECT_EQ(entry.releaseTime, "2016-01-01");
}

// Follows 餐饮, 火锅 and 川味 down three levels, each node holding its own optional list of the same
// record type. The leaf has no children value at all, so code that walks the tree must test for
// the list before entering it.
TEST(BasicDataRecordsTest, TreesNestToAnyDepthAndANodeWithoutChildrenIsALeaf) {
  auto industries = Record::fromJson<RKIndustryModelWrapper>(parsed(R"({"industrys": [
      {"id": 1, "name": "餐饮", "icon": "i", "iconHover": "h",
       "children": [{"id": "11", "name": "火锅", "children": [{"id": "111", "name": "川味"}]}]}]})"));
  ASSERT_TRUE(industries);
  ASSERT_EQ(industries->industrys.size(), 1u);
  const auto& top = *industries->industrys[0];
  EXPECT_EQ(top.id, "1");
  EXPECT_EQ(top.iconHover, "h");
  ASSERT_TRUE(top.children);
  // The double dereference first opens the optional list and then the pointer stored at index 0.
  const auto& middle = *(*top.children)[0];
  ASSERT_TRUE(middle.children);
  const auto& leaf = *(*middle.children)[0];
  EXPECT_EQ(leaf.name, "川味");
  EXPECT_FALSE(leaf.children);

  auto works = Record::fromJson<RKWorksModelWrapper>(
      parsed(R"({"works": [{"id": "2", "name": "教育", "listIcon": "l", "children": [{"id": "21"}]}]})"));
  ASSERT_TRUE(works);
  EXPECT_EQ(works->works[0]->listIcon, "l");
  EXPECT_EQ((*works->works[0]->children)[0]->id, "21");
}

// Numbers such as distance 500 or id 310000 become text here as well, so callers can compare ids
// as strings whichever form the service sends. The range "3000-5000" stays one text and is not
// split into bounds.
TEST(BasicDataRecordsTest, ElementRecordsCarryTheirFields) {
  auto ranges = Record::fromJson<RKRangeModelWrapper>(parsed(R"({"ranges": [{"distance": 500, "name": "500米"}]})"));
  ASSERT_TRUE(ranges && ranges->ranges);
  EXPECT_EQ((*ranges->ranges)[0]->distance, "500");
  EXPECT_EQ((*ranges->ranges)[0]->name, "500米");

  auto interests = Record::fromJson<RKInterestsModelWrapper>(
      parsed(R"({"interests": [{"id": "5", "name": "美食", "icon": "x", "isSelected": "1"}]})"));
  ASSERT_TRUE(interests);
  EXPECT_EQ(interests->interests[0]->isSelected, "1");

  auto salaries = Record::fromJson<RKSalarysModelWrapper>(
      parsed(R"({"salarys": [{"id": "1", "profession": "p", "range": "3000-5000", "icon": "s"}]})"));
  ASSERT_TRUE(salaries);
  EXPECT_EQ(salaries->salarys[0]->range, "3000-5000");

  auto categories = Record::fromJson<RKCategoryModelWrapper>(
      parsed(R"({"categorys": [{"id": "9", "name": "n", "icon": "i", "listIcon": "l"}]})"));
  ASSERT_TRUE(categories);
  EXPECT_EQ(categories->categorys[0]->listIcon, "l");

  auto district = Record::fromJson<RKDistrictModel>(parsed(R"({"id": 310000, "name": "n", "districtName": "上海市"})"));
  ASSERT_TRUE(district);
  EXPECT_EQ(district->id, "310000");
  EXPECT_EQ(district->districtName, "上海市");
  // The extra districtName key does not prevent the mapping.
  auto tmp = Record::fromJson<RKDistrictsTmpModel>(parsed(R"({"id": "7", "districtName": "ignored"})"));
  ASSERT_TRUE(tmp);
  EXPECT_EQ(tmp->id, "7");
}

// The nested reqAppVersion is optional, and when present it is a version record itself. Without it
// the outer version still maps and the field tests false.
TEST(BasicDataRecordsTest, AVersionWithoutARequiredVersionHasNone_AndCopiesAreIndependent) {
  auto bare = Record::fromJson<RKVersionModel>(parsed(R"({"versionStamp": 16, "title": "新版本"})"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->versionStamp, "16");
  EXPECT_FALSE(bare->reqAppVersion);

  auto full = Record::fromJson<RKVersionModel>(
      parsed(R"({"version": "1.6.0", "versionStamp": "17", "reqAppVersion": {"versionStamp": "16", "title": "必须更新"}})"));
  ASSERT_TRUE(full && full->reqAppVersion);
  EXPECT_EQ(full->reqAppVersion->title, "必须更新");

  // Copying must duplicate the nested record, not share it. If both copies pointed at one
  // reqAppVersion, writing "changed" through the copy would alter the original title checked
  // below.
  RKVersionModel copy = *full;
  copy.reqAppVersion->title = "changed";
  copy.version = "2";
  EXPECT_EQ(full->reqAppVersion->title, "必须更新");
  EXPECT_EQ(full->version, "1.6.0");
}

// Service addresses gain a trailing %@ when they are set, whether by a setter or from JSON, and
// toDictionary() gives them back without it. The district is a name, not an address, so it is
// stored unchanged.
TEST(RKUrlModelTest, AreasHoldTemplatesWhileJSONHoldsPlainAddresses) {
  RKUrlModel set;
  set.setApi(std::string("https://api.example.cn"));
  set.setDistrict(std::string("上海市"));
  EXPECT_EQ(set.api(), "https://api.example.cn%@");
  EXPECT_EQ(set.district(), "上海市");
  // Clearing an address leaves it unset; the placeholder must not be appended to nothing.
  set.setAuth(std::nullopt);
  EXPECT_FALSE(set.auth());

  auto read = Record::fromJson<RKUrlModelWrapper>(parsed(R"({"domains": [
      {"district": "上海市", "api": "https://sh-api.example.cn", "auth": "https://a", "user": "https://u",
       "ad": "https://ad", "shop": "https://s", "app": "https://app"}]})"));
  ASSERT_TRUE(read && read->domains);
  const RKUrlModel& entry = *read->domains->front();
  EXPECT_EQ(entry.api(), "https://sh-api.example.cn%@");
  EXPECT_EQ(entry.auth(), "https://a%@");
  EXPECT_EQ(entry.user(), "https://u%@");
  EXPECT_EQ(entry.ad(), "https://ad%@");
  EXPECT_EQ(entry.shop(), "https://s%@");
  EXPECT_EQ(entry.app(), "https://app%@");
  // If the template went out here, a saved set read back in would gain a second %@.
  EXPECT_EQ(entry.toDictionary()["api"], "https://sh-api.example.cn");

  // The path takes the place of the trailing %@, so it brings its own leading slash and none is
  // inserted.
  EXPECT_EQ(RKUrlModel::urlWithTemplate(*entry.api(), "/v2/api/resources/resources_version"),
            "https://sh-api.example.cn/v2/api/resources/resources_version");
}

TEST(RKUrlModelTest, FormingAURLNeverReadsTheAddressOrThePathAsAFormat) {
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  } cases[] = {
      {"https://h.cn", "/a", "https://h.cn/a"},
      {"https://h.cn/%@x%d%s", "/a", "https://h.cn/%@x%d%s/a"},
      {"https://h.cn", "/a/%@/%25", "https://h.cn/a/%@/%25"},
      {"", "/a", "/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    RKUrlModel set;
    set.setShop(std::string(c.base));
    EXPECT_EQ(RKUrlModel::urlWithTemplate(*set.shop(), c.path), c.url);
  }
}

}  // namespace
