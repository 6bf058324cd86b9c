// The ad row and the ad info cell, filled as the lists fill them.
#include "shell/GEBAdDetailsInfoCell.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

namespace homecellstest {

// Fills the two cells directly, without a screen or a service, and reads back their labels and
// hidden flags. SetUp stores a small industry tree in the shared user defaults, which is where the
// ad row finds the name for an industry id. Ad rows are fed records parsed from JSON through ad(),
// while the info cell takes plain strings. Several tests fill one cell more than once, since a
// reused cell must not be judged by its first filling alone.
class HomeCellsTest : public testsupport::AppTest {
 protected:
  // Runs before each test, so the tree is back even after a test has removed it. Id 12 occurs
  // twice on purpose: nameless under the first industry and named under the second.
  void SetUp() override {
    AppTest::SetUp();
    foundation::UserDefaults::standardUserDefaults().setObject(
        "USERDEFAULTS_BASICDATA_INDUSTRYS",
        {{"industrys",
          {{{"id", "1"}, {"name", "美食"}, {"children", {{{"id", "11"}, {"name", "火锅"}}, {{"id", "12"}, {"name", ""}}}}},
           {{"id", "2"}, {"name", "休闲娱乐"}, {"children", {{{"id", "12"}, {"name", "桌游"}}}}}}}});
  }
  // Goes through the record parser, so a field may come as text, number or boolean, as the cases
  // below use it.
  static std::shared_ptr<RKAdListModel> ad(const Json& fields) {
    return foundation::Record::fromJson<RKAdListModel>(fields);
  }
};

// The type decides which marker can appear. Type 1 shows the badge unless the ad is already earned
// or is a public welfare ad, and ignores expiry; type 2 shows the mark for an expired ad and no
// badge. The welfare text must match exactly: with one trailing space the badge stays.
TEST_F(HomeCellsTest, TheRowShowsItsAdAndTheBadgeOrTheMarkByItsType) {
  struct Case {
    const char* name;
    Json fields;
    long type;
    bool badge;
    bool outDate;
  } cases[] = {
      {"home row to earn on", {{"interested", "0"}}, 1, true, false},
      {"home row already earned (a number)", {{"interested", 1}}, 1, false, false},
      {"home row earned (a flag)", {{"interested", true}}, 1, false, false},
      {"public welfare", {{"questionTitle", "此广告为公益广告"}}, 1, false, false},
      {"almost public welfare", {{"questionTitle", "此广告为公益广告 "}}, 1, true, false},
      {"home rows never show the mark", {{"expired", "1"}}, 1, true, false},
      {"list row, expired", {{"expired", "yes"}}, 2, false, true},
      {"list row, running", {{"expired", "0"}}, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RKHomeTableCell cell;
    // The case is const, so the common fields are added to a copy; they are the same for both
    // types and must show in every case.
    Json fields = c.fields;
    fields["title"] = "新店开业";
    fields["shopName"] = "老街面馆";
    fields["distanceText"] = "320m";
    fields["visitedNum"] = "1280";
    fields["favoritedNum"] = "56";
    auto record = ad(fields);
    ASSERT_TRUE(record);
    cell.setCellWithAd(*record, c.type);
    EXPECT_EQ(cell.statusBtn()->isHidden(), !c.badge);
    EXPECT_EQ(cell.outDateImg()->isHidden(), !c.outDate);
    EXPECT_EQ(cell.adTitleLab()->attributedText()->string(), "新店开业");
    EXPECT_EQ(cell.adTitleLab()->attributedText()->lineSpacing(), 6);
    EXPECT_EQ(cell.shopNameLab()->text(), "老街面馆");
    EXPECT_EQ(cell.distanceLab()->text(), "320m");
    EXPECT_EQ(cell.browseNum()->text(), "1280");
    EXPECT_EQ(cell.collectNum()->text(), "56");
  }
}

// Ids are compared as numbers, so "001" finds 1 and " 11" finds 11, while empty text, letters and
// an unknown id give an empty name.
TEST_F(HomeCellsTest, TheIndustryIsLookedUpAsAnIntegerAmongTopLevelsThenChildren) {
  struct Case {
    const char* id;
    const char* name;
  } cases[] = {
      {"1", "美食"}, {"001", "美食"}, {"11", "火锅"}, {" 11", "火锅"},
      {"12", "桌游"},  // a nameless child is passed over for a later one
      {"2", "休闲娱乐"}, {"99", ""}, {"", ""}, {"abc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(RKHomeTableCell::industryNameForId(std::string(c.id)), c.name);
  }
  RKHomeTableCell cell;
  cell.setCellWithAd(*ad({{"industryId", "11"}}), 1);
  EXPECT_EQ(cell.industryLab()->text(), "火锅");
  EXPECT_GT(cell.industryLabWidth(), 6);
  // The same cell is filled again with an unknown id, so the name from the previous filling must
  // be cleared.
  cell.setCellWithAd(*ad({{"industryId", "99"}}), 1);
  EXPECT_EQ(cell.industryLab()->text(), "");

  foundation::UserDefaults::standardUserDefaults().removeObjectForKey("USERDEFAULTS_BASICDATA_INDUSTRYS");
  EXPECT_EQ(RKHomeTableCell::industryNameForId(std::string("1")), "") << "no stored list, no names";
}

TEST_F(HomeCellsTest, ALongerTitleMakesATallerRow) {
  RKHomeTableCell cell;
  cell.setCellWithAd(*ad({{"title", "短标题"}}), 1);
  double one = cell.fittingHeight(375);
  cell.setCellWithAd(*ad({{"title", std::string(12, 'x') + "一个很长很长的广告标题，写满了两行还不止，"
                                                          "一直写到第三行为止，看看行高是否随之增加"}}),
                     1);
  // Both heights are taken at the same width, so only the title differs; the margin of 20 points
  // asks for real extra lines rather than a rounding difference.
  EXPECT_GT(cell.fittingHeight(375), one + 20);
}

TEST_F(HomeCellsTest, TheInfoCellShowsTextEndDayAndCountsOnlyWithALikeCount) {
  GEBAdDetailsInfoCell cell;
  // The arguments are the text, the end date in milliseconds, the like count and the browse count.
  // This moment is 16:00 UTC on 31 May 2016, already midnight of 1 June in UTC+8, so the expected
  // day also proves the zone.
  cell.setCellWithInfo("凭此广告到店八折", "1464710400000", "12", "345");
  EXPECT_EQ(cell.infoLab()->attributedText()->string(), "凭此广告到店八折");
  EXPECT_EQ(cell.infoLab()->attributedText()->lineSpacing(), 8);
  EXPECT_EQ(cell.endDateLab()->text(), "2016-06-01");
  EXPECT_EQ(cell.collectCountLab()->text(), "12");
  EXPECT_EQ(cell.browseCountLab()->text(), "345");
  EXPECT_FALSE(cell.countView()->isHidden());

  // Reused for a merchant's ad: no text keeps the text shown, no counts hide the row.
  cell.setCellWithInfo("", "", "", "345");
  EXPECT_EQ(cell.infoLab()->attributedText()->string(), "凭此广告到店八折");
  EXPECT_EQ(cell.endDateLab()->text(), "1970-01-01") << "no end date is the start of 1970 (UTC+8 here)";
  EXPECT_TRUE(cell.countView()->isHidden());

  // Text that is no number is treated like a missing date. The like count is tested for being
  // empty, not for being zero.
  cell.setCellWithInfo("x", "not a number", "0", "");
  EXPECT_EQ(cell.endDateLab()->text(), "1970-01-01");
  EXPECT_FALSE(cell.countView()->isHidden()) << "a like count of 0 still shows the row";
}

}  // namespace homecellstest
