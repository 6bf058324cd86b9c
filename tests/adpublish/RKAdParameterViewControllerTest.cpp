// The delivery parameters through the screen driver: what a new and a re-published ad start
// with, the header's count, the sex and age sheets, the three checks of "完成", and the range,
// salary and interest choosers.
#include "tests/adpublish/AdParameterScreenTest.h"

#include "model/api/RKSalarysModel.h"

#include <gmock/gmock.h>

namespace ad_parameter_test {

using adpublishtest::AdParameterScreenTest;
using ::testing::Contains;
using P = RKAdParameterViewController;

// Works the delivery parameter screen row by row and compares two things throughout: the text a
// row shows and the value kept in the ad record. The usual path is to store a usable count, build
// a record, open the screen on it, and then answer sheets, type, or go through a chooser. The
// count has to be stored before the screen opens, since the header and the cap check depend on it.
// Screen and test share the record, so a choice can be read from the model directly. Redrawing a
// row shows whether its text also follows from that record.
class AdParameterTest : public AdParameterScreenTest {};

TEST_F(AdParameterTest, ANewAdStartsWithTheDefaults) {
  storeUsableCount("150");
  auto model = record(newAd());
  model->matchSex = "1";  // whatever the record held, the targeting starts open
  auto& screen = openParameters(model);
  EXPECT_EQ(screen.title(), "投放参数设置");
  EXPECT_THAT(sdks.analytics->events(), Contains("@myshop_advertising_parameter"));
  // The defaults have to reach the record as well as the rows, because an untouched row must still
  // be released with a value: "1公里" on the row is "1000" in the model, and the end day lies seven
  // days after today.
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kRangeRow), "1公里");
  EXPECT_EQ(model->matchRange, "1000");
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kStartRow), dayFromNow(0));
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kEndRow), dayFromNow(7));
  EXPECT_EQ(model->startDate, dayFromNow(0));
  EXPECT_EQ(model->endDate, dayFromNow(7));
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kCapRow), "100");
  EXPECT_EQ(model->maxInterestNum, "100");
  // "不限" is a display text only. In the record an open target is an empty string, or an empty list
  // for the interests.
  for (int row : {P::kSexRow, P::kAgeRow, P::kSalaryRow}) EXPECT_EQ(rowValue(screen, P::kTargetSection, row), "不限");
  EXPECT_EQ(model->matchSex, "");
  EXPECT_EQ(model->matchMinAge, "");
  EXPECT_EQ(model->matchMaxAge, "");
  EXPECT_EQ(model->matchSalary, "");
  EXPECT_EQ(model->matchInterests, std::vector<std::string>{});
  EXPECT_EQ(screen.interestStr(), "不限");
  EXPECT_TRUE(driver->hasText("您目前可以评价150次（0.06元/次）"));
  EXPECT_TRUE(driver->hasText("基本信息"));
  EXPECT_TRUE(driver->hasText("投放对象"));
  // The open choice stands at the head of the salary list, so a salary once set can be taken back.
  EXPECT_EQ(screen.salarysArr().front()->range, "不限");
  // The swipe back is refused here, so the same screen must still be on top.
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), &screen);
  screenshot("adparameter-new");
}

TEST_F(AdParameterTest, TheHeaderGroupsTheUsableCount) {
  struct Case {
    const char* stored;
    const char* line;
  } cases[] = {{"999", "您目前可以评价999次（0.06元/次）"},
               {"1000", "您目前可以评价1,000次（0.06元/次）"},
               {"12345", "您目前可以评价12,345次（0.06元/次）"},
               {"1234567", "您目前可以评价1,234,567次（0.06元/次）"}};
  // The line is built by a static function, so the grouping can be tried without a screen: 999 has
  // no comma, 1000 gets the first, 1234567 two. The screen is then opened once to show that the
  // header uses it.
  for (const Case& c : cases) EXPECT_EQ(P::usableCountLine(c.stored), c.line);
  storeUsableCount("1234567");
  openParameters(record(newAd()));
  EXPECT_TRUE(driver->hasText("您目前可以评价1,234,567次（0.06元/次）"));
}

TEST_F(AdParameterTest, ARepublishedAdKeepsItsRangeAndCapButNotItsTargeting) {
  storeUsableCount("500");
  Json fields = newAd();
  // Range and cap differ from the defaults of 1000 and 100, so keeping them can be told apart from
  // resetting them. Sex, ages and salary are filled in to show that they are dropped. The usable
  // count of 500 covers the cap of 300.
  fields.update(Json{{"matchRange", "5000"}, {"maxInterestNum", "300"}, {"matchSex", "0"}, {"matchMinAge", "18"},
                     {"matchMaxAge", "25"}, {"matchSalary", "2"}, {"preId", "77"}});
  auto model = record(fields);
  auto& screen = openParameters(model);
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kRangeRow), "5公里");
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kCapRow), "300");
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kSexRow), "不限");
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kAgeRow), "不限");
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kSalaryRow), "不限");
  EXPECT_EQ(model->matchSalary, "");
}

TEST_F(AdParameterTest, TheSexAndAgeSheetsSetTheTargeting) {
  // The cases run on one screen and one record, so their order matters: the sex rows end with
  // "不限", which is why the age rows expect an empty sex. The row first shows the answer as it was
  // tapped. Drawn again, it is built from the stored ages, so the answer "25-35岁", stored as 26
  // and 35, then reads "26-35岁".
  struct Case {
    int row;
    const char* answer;
    const char* sex;
    const char* minAge;
    const char* maxAge;
    const char* shown;  // the row drawn again
  } cases[] = {
      {P::kSexRow, "男", "0", "", "", "男"},
      {P::kSexRow, "女", "1", "", "", "女"},
      {P::kSexRow, "不限", "", "", "", "不限"},
      {P::kAgeRow, "18岁以下", "", "", "18", "18岁以下"},
      {P::kAgeRow, "18-25岁", "", "18", "25", "18-25岁"},
      {P::kAgeRow, "25-35岁", "", "26", "35", "26-35岁"},
      {P::kAgeRow, "36-45岁", "", "36", "45", "36-45岁"},
      {P::kAgeRow, "46-65岁", "", "46", "65", "46-65岁"},
      {P::kAgeRow, "65岁以上", "", "65", "", "65岁以上"},
      {P::kAgeRow, "不限", "", "", "", "不限"},
  };
  storeUsableCount("150");
  auto model = record(newAd());
  auto& screen = openParameters(model);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    tapRow(screen, P::kTargetSection, c.row);
    ASSERT_NE(driver->actionSheet(), nullptr);
    ASSERT_TRUE(driver->answerActionSheet(c.answer));
    driver->settle();
    EXPECT_EQ(rowValue(screen, P::kTargetSection, c.row), c.answer);
    EXPECT_EQ(model->matchSex, c.sex);
    EXPECT_EQ(model->matchMinAge, c.minAge);
    EXPECT_EQ(model->matchMaxAge, c.maxAge);
    // Makes the row take its text from the record instead of from the answer just given.
    redraw(screen);
    EXPECT_EQ(rowValue(screen, P::kTargetSection, c.row), c.shown);
  }
  // "取消" changes nothing.
  tapRow(screen, P::kTargetSection, P::kSexRow);
  // The last case left the sex open, so a value is set first; otherwise a cancel that cleared it
  // would go unnoticed.
  ASSERT_TRUE(driver->answerActionSheet("男"));
  tapRow(screen, P::kTargetSection, P::kSexRow);
  ASSERT_TRUE(driver->answerActionSheet("取消"));
  driver->settle();
  EXPECT_EQ(model->matchSex, "0");
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kSexRow), "男");
}

// 完成, or Return in the cap (which presses it as a click does), checks the cap and the days first.
TEST_F(AdParameterTest, DoneChecksTheCapAndTheDaysFirst) {
  using Key = testsupport::ScreenDriver::Key;
  // The cap must be all digits, at least 100 and no more than the usable count: with 150 usable,
  // 150 passes, 200 and 99 do not. An empty cap counts as too low, and a number too long for an
  // integer as too high instead of wrapping round. The start day must lie before the end day, so 2
  // and 2 is refused just like 3 and 1.
  struct Case {
    const char* usable;
    std::optional<std::string> cap;  // typed; none: the row's own
    // Changes which check answers when 50 are usable: the row as first opened asks for more than
    // there is, while after a redraw its cap falls under the minimum of 100.
    bool redrawFirst;
    std::optional<int> start, end;   // days from now, picked
    const char* toast;               // empty: the release starts
    bool byReturn = false;           // Return in the cap rather than a tap on 完成
  } cases[] = {
      {"150", {}, false, {}, {}, ""},
      {"150", "200", false, {}, {}, "可用评价次数不足"},
      {"150", "150", false, {}, {}, ""},
      {"150", "99", false, {}, {}, "评价次数不能低于100"},
      {"150", "", false, {}, {}, "评价次数不能低于100"},
      {"150", "120abc", false, {}, {}, "评价上限只能填写数字"},
      {"150", "99999999999999999999999", false, {}, {}, "可用评价次数不足"},
      // A usable count of 100 or less can never pay for a cap of 100.
      {"50", {}, false, {}, {}, "可用评价次数不足"},
      {"50", {}, true, {}, {}, "评价次数不能低于100"},
      {"150", {}, false, 2, 2, "开始时间不能大于结束时间"},
      {"150", {}, false, 3, 1, "开始时间不能大于结束时间"},
      {"150", {}, false, 1, 3, ""},
      {"150", "200", false, {}, {}, "可用评价次数不足", true},
      {"150", "", false, {}, {}, "评价次数不能低于100", true},
      {"150", "120abc", false, {}, {}, "评价上限只能填写数字", true},
      {"150", "150", false, {}, {}, "", true},
      {"150", {}, false, 3, 1, "开始时间不能大于结束时间", true},
      {"150", {}, false, 1, 3, "", true},
  };
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.usable) + " / " + c.cap.value_or("-") + " / " + c.toast +
                 (c.byReturn ? " / Return" : ""));
    storeUsableCount(c.usable);
    // Held: a check that passes starts a release that stays open here.
    service().route("POST", "/", devservice::Reply::json({{"key", "k"}}).held());
    // A new record and screen for each case, so neither a typed cap nor a picked day carries over.
    auto model = record(newAd());
    auto& screen = openParameters(model);
    if (c.redrawFirst) redraw(screen);
    if (c.cap) typeCap(screen, *c.cap);
    // Start comes before end, and a day not given keeps its default. Tapping the row first tells
    // the shared picker which of the two dates it sets.
    for (auto [row, days] : {std::pair{P::kStartRow, c.start}, std::pair{P::kEndRow, c.end}}) {
      if (!days) continue;
      tapRow(screen, P::kBasicSection, row);
      // The picker takes a point in time, so days are turned into seconds: 2 days from now is now
      // + 172800.
      ASSERT_TRUE(driver->pickDate(*screen.datePick(), foundation::now() + *days * 86400.0));
    }
    // The picker is open only if a day was picked. It is closed through the background before
    // going on to the cap or 完成.
    if (screen.isExpandDatePick()) {
      screenshot("adparameter-datepicker");
      ASSERT_TRUE(driver->tap(screen.bgBtn()));
      driver->settle();
    }
    if (c.byReturn) {
      auto cap = parameterCell(screen, P::kBasicSection, P::kCapRow)->detailText();
      // The click puts the cap into editing, so that Return goes to this field. Editing must have
      // ended afterwards, whether the checks passed or not.
      ASSERT_TRUE(driver->click(cap));
      driver->pressKey(Key::Return);
      driver->settle();
      EXPECT_FALSE(cap->isEditing());
    } else {
      // Tapped at once, while the keyboard may still be up: the typed cap counts.
      tapDone(screen);
    }
    // A passed check is recognised by a release under way: the flag, the progress display and one
    // request waiting at the service. A refused one leaves a toast and no release.
    if (std::string(c.toast).empty()) {
      EXPECT_TRUE(screen.isReleasing()) << driver->toast().value_or("");
      EXPECT_TRUE(driver->isProgressShowing());
      EXPECT_TRUE(waitFor([&] { return service().heldCount("/") == 1; }));
    } else {
      EXPECT_EQ(driver->toast(), c.toast);
      EXPECT_FALSE(screen.isReleasing());
    }
    if (c.cap) {
      // The record takes the text exactly as typed, even when it is refused, so "120abc" and the
      // empty cap are found there unchanged.
      EXPECT_EQ(model->maxInterestNum, *c.cap);
    }
    // A release that started runs to its end before the next case.
    service().releaseAll();
    // Clears the finished release away, and the route with it, so the next case counts its own
    // held request from zero.
    if (screen.isReleasing()) confirmRelease();
    service().removeRoute("POST", "/");
  }
}

TEST_F(AdParameterTest, TheRangeChooserReturnsTheTappedRangeAndItsBackButtonKeepsTheOld) {
  storeUsableCount("150");
  auto model = record(newAd());
  auto& screen = openParameters(model);
  tapRow(screen, P::kBasicSection, P::kRangeRow);
  auto* chooser = dynamic_cast<RKAdRangeViewController*>(driver->topScreen());
  ASSERT_NE(chooser, nullptr) << driver->topScreenName();
  EXPECT_EQ(chooser->title(), "投放范围");
  // 1, 3, 5 and 10 km, and 不限 (an ad without a range).
  EXPECT_EQ(chooser->tableView()->numberOfRows(0), 5);
  // The accessory view marks the current range. The new ad holds 1000, so the first row carries it
  // and the second does not.
  auto marked = chooser->tableView()->cellForRow({0, 0});
  ASSERT_NE(marked, nullptr);
  EXPECT_NE(marked->accessoryView(), nullptr);
  EXPECT_EQ(chooser->tableView()->cellForRow({0, 1})->accessoryView(), nullptr);
  screenshot("adrange");
  ASSERT_TRUE(driver->tapRow(*chooser->tableView(), {0, 2}));
  settlePop();
  ASSERT_EQ(driver->topScreen(), &screen);
  EXPECT_EQ(model->matchRange, "5000");
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kRangeRow), "5公里");

  // In and out by the back button: the range stays, on the row and in the record.
  tapRow(screen, P::kBasicSection, P::kRangeRow);
  chooser = dynamic_cast<RKAdRangeViewController*>(driver->topScreen());
  ASSERT_NE(chooser, nullptr);
  // The chooser takes its mark from the record when it opens: after 5000 was picked, the third row
  // has it.
  EXPECT_NE(chooser->tableView()->cellForRow({0, 2})->accessoryView(), nullptr);
  // A fatal failure inside a helper ends only the helper. The macro passes it on, so the test
  // stops instead of working on the wrong screen.
  ASSERT_NO_FATAL_FAILURE(tapBack());
  ASSERT_EQ(driver->topScreen(), &screen);
  EXPECT_EQ(model->matchRange, "5000");
  // The text has to come back from the unchanged record, not merely be left over on the row.
  redraw(screen);
  EXPECT_EQ(rowValue(screen, P::kBasicSection, P::kRangeRow), "5公里");
}

TEST_F(AdParameterTest, AClickAnywhereOnARowDoesWhatATapOnTheRowDoes) {
  storeUsableCount("150");
  auto model = record(newAd());
  auto& screen = openParameters(model);
  // On the caption and on the value shown: both belong to the row.
  for (bool onValue : {false, true}) {
    SCOPED_TRACE(onValue ? "value" : "caption");
    // Looks the cell up at each click, so the view belongs to the cell the table holds at that
    // moment. Caption and value are of different types, hence the casts to a common one. A missing
    // cell gives null.
    auto part = [&](int section, int row) -> std::shared_ptr<ui::View> {
      auto cell = parameterCell(screen, section, row);
      if (!cell) return nullptr;
      return onValue ? std::static_pointer_cast<ui::View>(cell->detailText())
                     : std::static_pointer_cast<ui::View>(cell->titleLab());
    };
    ASSERT_TRUE(driver->click(part(P::kBasicSection, P::kRangeRow)));
    settlePop();
    ASSERT_NE(dynamic_cast<RKAdRangeViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
    ASSERT_NO_FATAL_FAILURE(tapBack());

    for (int row : {P::kStartRow, P::kEndRow}) {
      ASSERT_TRUE(driver->click(part(P::kBasicSection, row)));
      driver->settle();
      EXPECT_TRUE(screen.isExpandDatePick()) << row;
      // Above the picker: the background reaches under it.
      ASSERT_TRUE(driver->click(screen.bgBtn(), ui::Point{100, 20}));
      driver->settle();
      EXPECT_FALSE(screen.isExpandDatePick());
    }

    ASSERT_TRUE(driver->click(part(P::kTargetSection, P::kSexRow)));
    driver->settle();
    ASSERT_NE(driver->actionSheet(), nullptr);
    // Cancelled, so the second pass over the rows starts from the same targeting as the first.
    ASSERT_TRUE(driver->answerActionSheet("取消"));
    driver->settle();
  }
  // The cap stays a field of its own: a click there edits it.
  auto cap = parameterCell(screen, P::kBasicSection, P::kCapRow);
  ASSERT_NE(cap, nullptr);
  // Where the value accepts input, it takes the click itself, as the cap must. The range's value
  // does not, which lets a click on it count as one on the row.
  EXPECT_TRUE(cap->detailText()->isUserInteractionEnabled());
  EXPECT_FALSE(parameterCell(screen, P::kBasicSection, P::kRangeRow)->detailText()->isUserInteractionEnabled());
}

TEST_F(AdParameterTest, TheSalaryChooserSetsTheSalaryAndItsBackButtonKeepsIt) {
  storeUsableCount("150");
  auto model = record(newAd());
  auto& screen = openParameters(model);
  tapRow(screen, P::kTargetSection, P::kSalaryRow);
  ASSERT_EQ(driver->topScreenName(), "DLNEditSalaryViewController");
  EXPECT_TRUE(driver->hasText("不限"));
  ASSERT_TRUE(driver->tap("5000-8000"));
  settlePop();
  ASSERT_EQ(driver->topScreen(), &screen);
  // The chooser lists ranges, but the record keeps the id: "5000-8000" is "3".
  EXPECT_EQ(model->matchSalary, "3");
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kSalaryRow), "5000-8000");

  // The second visit leaves without a choice, so both the id and the text drawn from it must
  // survive.
  tapRow(screen, P::kTargetSection, P::kSalaryRow);
  ASSERT_EQ(driver->topScreenName(), "DLNEditSalaryViewController");
  ASSERT_NO_FATAL_FAILURE(tapBack());
  ASSERT_EQ(driver->topScreen(), &screen);
  EXPECT_EQ(model->matchSalary, "3");
  redraw(screen);
  EXPECT_EQ(rowValue(screen, P::kTargetSection, P::kSalaryRow), "5000-8000");
}

TEST_F(AdParameterTest, TheInterestChooserSetsTheInterests) {
  storeUsableCount("150");
  auto model = record(newAd());
  auto& screen = openParameters(model);
  // Measured while the row still says "不限", as the lower bound for the height with six names in
  // it.
  const double oneLine = screen.tableView()->rectForRow({P::kTargetSection, P::kInterestRow}).height();
  tapRow(screen, P::kTargetSection, P::kInterestRow);
  ASSERT_EQ(driver->topScreenName(), "DLNEditInterestsViewController");
  for (const char* name : {"美食", "电影", "音乐", "阅读", "摄影", "运动"}) ASSERT_TRUE(driver->tap(name)) << name;
  // The choices are checked after going back; unlike the salary, a tap here does not close the
  // chooser, so several can be made.
  ASSERT_NO_FATAL_FAILURE(tapBack());
  ASSERT_EQ(driver->topScreen(), &screen);
  // The ids are kept as a list in the order tapped, not added up and not sorted: 运动 was tapped
  // last, so "8" follows "128". The names are joined in the same order.
  EXPECT_EQ(model->matchInterests, (std::vector<std::string>{"1", "4", "32", "64", "128", "8"}));
  EXPECT_EQ(screen.interestStr(), "美食，电影，音乐，阅读，摄影，运动");
  EXPECT_TRUE(driver->hasText("美食，电影，音乐，阅读，摄影，运动"));
  EXPECT_GE(screen.tableView()->rectForRow({P::kTargetSection, P::kInterestRow}).height(), oneLine);
  screenshot("adparameter-targeted");

  // Everything taken off again: open.
  tapRow(screen, P::kTargetSection, P::kInterestRow);
  // A tap toggles. The chooser has to reopen with the six already selected, for only then does
  // tapping them again empty the list and bring back "不限".
  for (const char* name : {"美食", "电影", "音乐", "阅读", "摄影", "运动"}) ASSERT_TRUE(driver->tap(name)) << name;
  ASSERT_NO_FATAL_FAILURE(tapBack());
  EXPECT_EQ(model->matchInterests, std::vector<std::string>{});
  EXPECT_TRUE(driver->hasText("不限"));
}

}  // namespace ad_parameter_test
