// The ad manager detail: the ad, its delivery parameters and target group as texts, the take-down
// with its arithmetic, and the re-publish gate.
#include "tests/adpublish/AdManagerScreenTest.h"

#include "shell/GEBAdDetailsInfoCell.h"

#include <gmock/gmock.h>

namespace ad_manager_detail_test {

using admanagertest::AdManagerScreenTest;
using ::testing::Contains;

// Drives the ad detail screen as a merchant would and checks what it draws, sends and stores.
// SetUp puts lookup tables into the defaults, ad() builds a record whose ids point into them, and
// open() pushes the screen, so drawn texts can be compared with known names. The usable count is
// shared through the defaults: a test sets it before pressing the bottom button, and a successful
// take-down writes the new figure back. An ad in state "1" offers the take-down there, one in
// state "2" the re-publish.
class AdManagerDetailTest : public AdManagerScreenTest {
 public:
  // The tables have to be in place before a test opens the screen, which turns the ad's ids into
  // these names: range 3000 into "3公里内", salary 3 into "5000-8000".
  void SetUp() override {
    AdManagerScreenTest::SetUp();
    defaults().setObject("USERDEFAULTS_BASICDATA_INTERESTS",
                         Json{{"interests", {{{"id", "1"}, {"name", "美食"}}, {{"id", "2"}, {"name", "电影"}}, {{"id", "4"}, {"name", "旅游"}}}}});
    defaults().setObject("USERDEFAULTS_BASICDATA_DISTANCE",
                         Json{{"ranges", {{{"distance", "-1"}, {"name", "全城"}}, {{"distance", "3000"}, {"name", "3公里内"}}}}});
    defaults().setObject("USERDEFAULTS_BASICDATA_SALARYS",
                         Json{{"salarys", {{{"id", "2"}, {"range", "3000-5000"}}, {{"id", "3"}, {"range", "5000-8000"}}}}});
  }

  // The numbers are chosen for the tests' sums. A cap of 300 with 120 answers given leaves 180
  // unused, which a take-down returns. matchInterests adds up interest ids: 6 is 2 + 4, so 电影 and
  // 旅游 are wanted and 美食 (1) is not.
  static Json ad(const std::string& state) {
    return Json{{"id", "301"},          {"title", "午市套餐八折"}, {"descp", "手工拉面，骨汤慢熬。"},
                {"image", ""},          {"state", state},          {"startDate", "2026-12-01"},
                {"endDate", "2027-01-31"}, {"maxInterestNum", "300"}, {"interestedNum", "120"},
                {"matchSex", "1"},      {"matchMinAge", "18"},     {"matchMaxAge", "25"},
                {"matchSalary", "3"},   {"matchInterests", "6"},   {"matchRange", "3000"},
                {"promotionEndDate", "1798646400000"}};
  }

  // Starts from a fresh stack, so it can be called repeatedly within one test without earlier
  // details piling up. A null shop leaves "storeInfo" out of the arguments altogether instead of
  // passing a null.
  RKAdManagerDetailViewController* open(const Json& adRecord, const Json& shop = nullptr) {
    freshStack();
    Json arguments{{"adInfo", adRecord}, {"rowInAdArr", 3}};
    if (!shop.is_null()) arguments["storeInfo"] = shop;
    auto* detail = push<RKAdManagerDetailViewController>(RKAdPublishStoryboard::kManagerDetailIdentifier, arguments);
    EXPECT_NE(detail, nullptr) << driver->topScreenName();
    return detail;
  }

  // Scrolls down first, so that the lower rows have cells to read. The table stays scrolled
  // afterwards, so anything expected at the top has to be checked before this is called. A row
  // without a cell gives an empty list rather than a null dereference.
  std::vector<std::string> rowTexts(RKAdManagerDetailViewController& detail, int section, int row) {
    driver->scrollToBottom(*detail.tableView());
    auto cell = detail.tableView()->cellForRow({section, row});
    return cell ? textsIn(*cell->contentView()) : std::vector<std::string>{};
  }
};

TEST_F(AdManagerDetailTest, ShowsTheAdItsParametersAndItsTargetGroup) {
  auto* detail = open(ad("1"), demoShop());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->title(), "广告详情");
  EXPECT_EQ(detail->rowInAdArr(), 3);
  EXPECT_TRUE(driver->hasText("午市套餐八折"));
  EXPECT_TRUE(driver->hasText("手工拉面，骨汤慢熬。"));
  EXPECT_TRUE(driver->hasText("广告下线"));
  screenshot("admanagerdetail-top");
  driver->scrollToBottom(*detail->tableView());
  driver->settle();
  screenshot("admanagerdetail-bottom");
  struct Row {
    int section, row;
    const char* title;
    const char* detail;
  } rows[] = {{1, 0, "投放范围", "3公里内"}, {1, 1, "开始时间", "2026-12-01"}, {1, 2, "截至时间", "2027-01-31"},
              {1, 3, "评价上限", "300"},     {2, 0, "性别", "女"},           {2, 1, "年龄", "18-25岁"},
              {2, 2, "月薪", "5000-8000"},   {2, 3, "兴趣爱好", "电影,旅游"}};
  // Both texts are compared in order, caption and then value. Dates and cap come straight from the
  // record, while range, sex, salary and interests are translated.
  for (const Row& r : rows) {
    EXPECT_THAT(rowTexts(*detail, r.section, r.row), ::testing::ElementsAre(r.title, r.detail)) << r.title;
  }
  EXPECT_TRUE(driver->hasText("投放对象"));
  EXPECT_EQ(detail->tableView()->rectForRow({0, 0}).height(), 217);
  // This row takes no space at all, unlike its neighbour at {0, 0}.
  EXPECT_EQ(detail->tableView()->rectForRow({0, 2}).height(), 0);
  EXPECT_EQ(detail->tableView()->rectForRow({1, 0}).height(), 48);
}

TEST_F(AdManagerDetailTest, TargetTexts) {
  // The first five fields go into the record, the last four are the texts expected. An open age
  // bound is an empty string: "" and "18" read "18岁以下", "65" and "" read "65岁以上", both empty "不限".
  // Salary 9 is in no table and gives an empty text, whereas an empty salary gives "不限". Interests
  // that are not a number count as none.
  struct Case {
    const char* sex;
    const char* minAge;
    const char* maxAge;
    const char* salary;
    const char* interests;
    const char* sexText;
    const char* ageText;
    const char* salaryText;
    const char* interestText;
  } cases[] = {
      {"0", "", "18", "", "0", "男", "18岁以下", "不限", "不限"},
      {"", "65", "", "2", "1", "不限", "65岁以上", "3000-5000", "美食"},
      {"1", "", "", "9", "abc", "女", "不限", "", "不限"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sexText);
    Json record = ad("1");
    record["matchSex"] = c.sex;
    record["matchMinAge"] = c.minAge;
    record["matchMaxAge"] = c.maxAge;
    record["matchSalary"] = c.salary;
    record["matchInterests"] = c.interests;
    auto* detail = open(record);
    ASSERT_NE(detail, nullptr);
    // The value is the last text of a row, after the caption.
    EXPECT_EQ(rowTexts(*detail, 2, 0).back(), c.sexText);
    EXPECT_EQ(rowTexts(*detail, 2, 1).back(), c.ageText);
    EXPECT_EQ(rowTexts(*detail, 2, 2).back(), c.salaryText);
    EXPECT_EQ(rowTexts(*detail, 2, 3).back(), c.interestText);
  }
}

TEST_F(AdManagerDetailTest, AnAdWithoutRangeShowsTheWholeCityAndCarriesIt) {
  Json record = ad("2");
  record.erase("matchRange");
  // 100 is the lowest count that lets the re-publish through, so the button below reaches the
  // editor.
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "100");
  auto* detail = open(record, demoShop());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(rowTexts(*detail, 1, 0).back(), "全城");
  // The missing range is filled in on the record itself, not just in the drawn text, which is why
  // the editor receives "-1" too.
  EXPECT_EQ(detail->adInfo()->matchRange, "-1");
  ASSERT_TRUE(driver->tap(detail->bottomBtn()));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  EXPECT_EQ(editor->adInfo()->matchRange, "-1");
}

TEST_F(AdManagerDetailTest, TakingDownReturnsTheUnusedAnswers) {
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "50");
  auto* detail = open(ad("1"), demoShop());
  ASSERT_NE(detail, nullptr);
  sdks.analytics->clear();
  ASSERT_TRUE(driver->tap("广告下线"));
  driver->settle();
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->message(), "确定下线该广告？");
  screenshot("admanagerdetail-confirm");
  ASSERT_TRUE(driver->answerAlert("取消"));
  driver->settle();
  // Lets outstanding requests finish first, so the empty list means that nothing was sent, not
  // that it had yet to arrive.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_TRUE(service().requests("DELETE", "/api/shop/advertising/301").empty());

  ASSERT_TRUE(driver->tap("广告下线"));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->message(), "广告已下线,您可以在下线广告中找回");
  EXPECT_EQ(service().requests("DELETE", "/api/shop/advertising/301").size(), 1u);
  // 50 usable plus the 300 - 120 = 180 unused answers makes 230.
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "230");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_admanagement_online_offline"));
  // The detail stays on top until the success message is answered; after that the stack is back to
  // its root.
  EXPECT_EQ(driver->topScreen(), detail);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

TEST_F(AdManagerDetailTest, ATakeDownUnderWayIsNotSentAgain) {
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "50");
  // Held, so the take-down remains under way until the release below.
  service().route("DELETE", "/api/shop/advertising/301", devservice::Reply::envelope(nullptr).held());
  auto* detail = open(ad("1"), demoShop());
  ASSERT_NE(detail, nullptr);
  driver->scrollToBottom(*detail->tableView());
  ASSERT_TRUE(driver->click(detail->bottomBtn()));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/api/shop/advertising/301") == 1; }));
  // The button again while the first is under way: no second question, nothing more sent.
  ASSERT_TRUE(driver->click(detail->bottomBtn()));
  driver->settle();
  // Should a question come up after all, it is confirmed as well, so the single DELETE counted at
  // the end covers that path too.
  if (driver->alert()) {
    ASSERT_TRUE(driver->answerAlert("确定"));
  }
  service().release("/api/shop/advertising/301");
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->message(), "广告已下线,您可以在下线广告中找回");
  // Gives a late second request the chance to show up before the count is taken.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests("DELETE", "/api/shop/advertising/301").size(), 1u);
  // Credited once: 50 + 180. A second credit would make it 410.
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "230");
}

TEST_F(AdManagerDetailTest, AFailedTakeDownChangesNothing) {
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "50");
  // The service's own message is what the toast has to show.
  service().route("DELETE", "/api/shop/advertising/*", devservice::Reply::envelope(nullptr, 0, "广告已过期"));
  auto* detail = open(ad("1"), demoShop());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(driver->tap("广告下线"));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "广告已过期");
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "50");
  EXPECT_EQ(driver->topScreen(), detail);
  // The merchant may try again.
  ASSERT_TRUE(driver->tap("广告下线"));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("确定"));
  // A second request proves that the failure ended the under-way state; otherwise the button would
  // stay blocked.
  ASSERT_TRUE(waitFor([&] { return service().requests("DELETE", "/api/shop/advertising/301").size() == 2; }));
}

TEST_F(AdManagerDetailTest, RepublishFollowsTheShopAndTheUsableCount) {
  // The button is enabled for shop state "1" alone among these; no shop, "0" and "2" leave it
  // disabled. The case with "1" must stay last, because the steps after the loop press the button
  // of the detail it leaves open.
  struct Case {
    Json shop;
    bool enabled;
  } cases[] = {{nullptr, false}, {demoShop("0"), false}, {demoShop("2"), false}, {demoShop("1"), true}};
  for (const Case& c : cases) {
    auto* detail = open(ad("2"), c.shop);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->bottomBtn()->currentTitle(), "再次发布");
    EXPECT_EQ(detail->bottomBtn()->isEnabled(), c.enabled) << c.shop.dump();
  }
  // One below the limit: 99 is refused with a message and records no event, 100 opens the editor
  // from the same screen.
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "99");
  sdks.analytics->clear();
  ASSERT_TRUE(driver->tap("再次发布"));
  driver->settle();
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->message(), "可投放次数不足，请充值");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_TRUE(sdks.analytics->events().empty());
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "100");
  ASSERT_TRUE(driver->tap("再次发布"));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  EXPECT_EQ(editor->adInfo()->id, "301");
  EXPECT_EQ(editor->storeInfo()->id, "201");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_admanagement_againadvertising"));
}

TEST_F(AdManagerDetailTest, ABigPictureAdIsPublishedAgainWithoutATemplate) {
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "300");
  Json big = ad("2");
  big["type"] = 1;
  auto* detail = open(big, demoShop("1"));
  ASSERT_NE(detail, nullptr);
  sdks.analytics->clear();
  ASSERT_TRUE(driver->tap("再次发布"));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  // The editor opens as for the default template, and then takes the old ad's type.
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_advertising_editad"));
  EXPECT_THAT(sdks.analytics->events(), ::testing::Not(Contains("myshop_pic_editad")));
  EXPECT_EQ(editor->adReleaseModel()->type, 1);
  // With type 1 the description section has no rows, which shows that the type reached the table
  // as well as the model.
  EXPECT_EQ(editor->tableView()->numberOfRows(RKAdEditViewController::kDescpSection), 0);
}

}  // namespace ad_manager_detail_test
