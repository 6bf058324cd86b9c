// The ad analysis list and the interested users of one ad: their requests, rows, paging past the
// end, and the consumers' numbers shown only masked.
#include "tests/adpublish/AdManagerScreenTest.h"

#include "api/RKLog.h"
#include "model/adpublish/JMVADAnalyseModel.h"
#include "platform/ui/ImageView.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gmock/gmock.h>

namespace ad_analyse_test {

using admanagertest::AdManagerScreenTest;
using ::testing::Contains;

// Opens the analysis list and the interested users screen through the screen driver, with a local
// development service answering their requests. A test takes the service's own ads or puts a route
// in place before the request it is meant for. It then waits on the screen's data source or pager,
// lets the driver settle, and only after that reads cells, heights and texts. The requests the
// service recorded show which page was asked for and how often, which the rows alone cannot tell.
constexpr const char* kAnalysis = "/v2/api/advertising/analysis";
// Ad 301 is the first row of the shop's list, so a tap on that row and openUsers with id 301 both
// lead to this path.
constexpr const char* kUsers301 = "/v2/api/advertising/301/favoritedUsers";

// Both openers begin with a fresh stack, so a test can go from one screen to the other without
// anything of the first left beneath.
class AdAnalyseTest : public AdManagerScreenTest {
 public:
  // ASSERT macros need a function returning void, so a failed push is only recorded here and null
  // is returned; callers stop on it with their own ASSERT_NE.
  JMVADAnalyseViewController* openList() {
    freshStack();
    auto* list = push<JMVADAnalyseViewController>(RKAdPublishStoryboard::kAnalyseIdentifier, {{"storeInfo", demoShop()}});
    EXPECT_NE(list, nullptr) << driver->topScreenName();
    return list;
  }
  // Skips the list and hands the screen a model directly, so that a test chooses the ad's fields
  // itself, such as leaving out privilegeId or setting an end date.
  JMVADAnalyseDetailViewController* openUsers(const Json& model) {
    freshStack();
    auto* users = push<JMVADAnalyseDetailViewController>(RKAdPublishStoryboard::kAnalyseDetailIdentifier, {{"model", model}});
    EXPECT_NE(users, nullptr) << driver->topScreenName();
    return users;
  }
  // A drag that ends well past the end of the list.
  void dragPastEnd(ui::TableView& table) {
    // The table goes to its end first, so that the drag of 400 is spent beyond the last row and
    // not on scrolling through the rows.
    driver->scrollToBottom(table);
    driver->drag(table, {0, -400});
    driver->settle();
  }
  // Dates go to the screens as strings of whole milliseconds; 1.5 seconds becomes "1500", and any
  // fraction of a millisecond is cut off.
  static std::string millis(double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); }
  // The cast gives null for a cell of another class. Callers use the result at once, so they first
  // wait for the data and settle the driver.
  std::shared_ptr<JMVADAnalyseTableViewCell> analysisRow(JMVADAnalyseViewController& list, int row) {
    return std::dynamic_pointer_cast<JMVADAnalyseTableViewCell>(list.tableView()->cellForRow({0, row}));
  }
  std::shared_ptr<JMVADAnalyseDetailTableViewCell> userRow(JMVADAnalyseDetailViewController& screen, int row) {
    return std::dynamic_pointer_cast<JMVADAnalyseDetailTableViewCell>(screen.tableView()->cellForRow({0, row}));
  }
};

TEST_F(AdAnalyseTest, ListsTheShopsAdsWithTheirCounts) {
  // Emptied before the screen opens, so the event found below comes from this opening.
  sdks.analytics->clear();
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 10; }));
  driver->settle();
  EXPECT_EQ(list->title(), "广告分析");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_list_analysis"));
  auto requests = service().requests("GET", kAnalysis);
  // Opening asks for one page and no more: ten of the shop's eleven ads are in, and the last one
  // waits for a pull.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].queryValue("shopId"), "201");
  EXPECT_EQ(requests[0].queryValue("imageHeight"), "216");
  EXPECT_EQ(requests[0].queryValue("imageWidth"), "216");
  EXPECT_EQ(requests[0].queryValue("pageNumber"), "1");
  EXPECT_TRUE(list->noDataLabel()->isHidden());
  // The texts belong to two rows, one with 100 sent and 30 interested, the other with 500 and 120.
  // The blank before 份 is part of the text.
  for (const char* text : {"午市套餐八折", "发送100 份", "感兴趣30人", "发送500 份", "感兴趣120人"}) {
    EXPECT_TRUE(driver->hasText(text)) << text;
  }
  // The privilege mark only with a privilege; without it the title takes its place.
  EXPECT_FALSE(analysisRow(*list, 0)->signImageView()->isHidden());
  EXPECT_EQ(analysisRow(*list, 0)->activityLabelLeft(), JMVADAnalyseTableViewCell::kTitleLeft);
  EXPECT_TRUE(analysisRow(*list, 1)->signImageView()->isHidden());
  EXPECT_EQ(analysisRow(*list, 1)->activityLabelLeft(), 9);
  EXPECT_EQ(list->tableView()->rectForRow({0, 0}).height(), 120);
  screenshot("adanalyse");

  // Rows reused for other ads follow each ad's privilege.
  // First pages wait until the test lets them answer; later pages are empty.
  const Json firstPage = Json{{"content", {{{"id", "1"}, {"title", "A"}}, {{"id", "2"}, {"title", "B"}, {"privilegeId", "7"}}}}};
  // A stray request for a later page would be answered at once and empty, so it changes neither
  // the two rows nor the count of held replies.
  service().route("GET", kAnalysis, [firstPage](const devservice::RecordedRequest& request) {
    if (request.queryValue("pageNumber") != "1") return devservice::Reply::envelope(Json{{"content", Json::array()}});
    return devservice::Reply::envelope(firstPage).held();
  });
  // Each pull shows the progress indicator until its page is in.
  for (int pull = 0; pull < 2; ++pull) {
    SCOPED_TRACE(pull);
    driver->pullDown(*list->tableView());
    // Once the reply is held the request is known to be under way and unanswered, so the progress
    // check that follows cannot run too early or too late.
    ASSERT_TRUE(waitFor([&] { return service().heldCount(kAnalysis) == 1; }));
    EXPECT_TRUE(driver->isProgressShowing());
    service().release(kAnalysis);
    // On the second pull the size is already 2 from the first, so there it is the vanished
    // indicator that shows the new page has landed.
    ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 2 && !driver->isProgressShowing(); }));
    clock().advance(1);
    driver->settle();
  }
  // The order is the reverse of the shop's own ads, where row 0 had the privilege and row 1 had
  // none. A cell that kept its former mark or title position fails here.
  EXPECT_TRUE(analysisRow(*list, 0)->signImageView()->isHidden());
  EXPECT_FALSE(analysisRow(*list, 1)->signImageView()->isHidden());
  EXPECT_EQ(analysisRow(*list, 1)->activityLabelLeft(), JMVADAnalyseTableViewCell::kTitleLeft);
}

TEST_F(AdAnalyseTest, PeriodOrExpired) {
  // Read once, so that the dates served and the period expected further down start from the same
  // instant.
  const double now = foundation::now();
  // One ad for each case: an end at the present moment, an end one day ahead, and no dates at all.
  // The start four days back is the same in the first two, so only the end decides between them.
  service().route("GET", kAnalysis, devservice::Reply::envelope(Json{{"content", {
      {{"id", "1"}, {"title", "今天结束"}, {"startDate", millis(now - 4 * 86400)}, {"endDate", millis(now)}},
      {{"id", "2"}, {"title", "明天结束"}, {"startDate", millis(now - 4 * 86400)}, {"endDate", millis(now + 86400)}},
      {{"id", "3"}, {"title", "没有日期"}}}}}));
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 3; }));
  driver->settle();
  // The end date has to lie ahead of the present: an ad ending at this very moment already reads
  // as expired.
  EXPECT_EQ(analysisRow(*list, 0)->timeLabel()->text(), "已过期");
  // Both days joined by a hyphen, five days apart: a start on 2026.01.01 would give
  // 2026.01.01-2026.01.06.
  const std::string period = Format::formatDate(now - 4 * 86400, "yyyy.MM.dd") + "-" +
                             Format::formatDate(now + 86400, "yyyy.MM.dd");
  EXPECT_EQ(analysisRow(*list, 1)->timeLabel()->text(), period);
  EXPECT_TRUE(driver->hasText(period));
  // Missing dates count as an expired ad, not as one without limit.
  EXPECT_EQ(analysisRow(*list, 2)->timeLabel()->text(), "已过期");
}

TEST_F(AdAnalyseTest, APullPastTheEndAsksForTheNextPageEvenAfterAShortOne) {
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  // The pager must be idle as well, because a pull made while a page is still loading brings no
  // request of its own.
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 10 && !list->pager()->isLoading(); }));
  driver->settle();
  // The shop's eleven ads: a full page, then a short one, and still a pull asks for the next.
  dragPastEnd(*list->tableView());
  // The wait counts requests instead of rows, since a page may add nothing, as the third one does.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kAnalysis).size() == 2 && !list->pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kAnalysis).back().queryValue("pageNumber"), "2");
  EXPECT_EQ(list->dataSource().size(), 11u);
  driver->settle();
  dragPastEnd(*list->tableView());
  // Page 3 is empty and the list stays at 11, so the third recorded request is the sole sign that
  // the pull was acted on.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kAnalysis).size() == 3 && !list->pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kAnalysis).back().queryValue("pageNumber"), "3");
  EXPECT_EQ(list->dataSource().size(), 11u);

  // A failed refresh is silent and keeps the rows; an empty one empties the table.
  service().route("GET", kAnalysis, devservice::Reply::envelope(nullptr, 0, "服务器繁忙"));
  // The drags left the table at its end; a refresh has to be pulled from the top.
  list->tableView()->setContentOffset({0, 0});
  driver->pullDown(*list->tableView());
  // Three pages and this refresh make four requests. An idle pager then means that the failure has
  // been dealt with.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kAnalysis).size() == 4 && !list->pager()->isLoading(); }));
  driver->settle();
  // The reply carries a message, yet this list shows none of it; the interested users screen does
  // show its message when a page fails.
  EXPECT_FALSE(driver->toast().has_value());
  EXPECT_EQ(list->dataSource().size(), 11u);
  service().route("GET", kAnalysis, devservice::Reply::envelope(Json{{"content", Json::array()}}));
  driver->pullDown(*list->tableView());
  // An empty first page replaces the rows, whereas the empty third page above left them in place.
  ASSERT_TRUE(waitFor([&] { return list->dataSource().empty(); }));
  // Even with no rows left, the label for an empty list stays hidden.
  EXPECT_TRUE(list->noDataLabel()->isHidden());
}

TEST_F(AdAnalyseTest, ARowOpensItsInterestedUsers) {
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 10; }));
  driver->settle();
  // Emptied again after the list has opened, so that the event expected below can come only from
  // the tap.
  sdks.analytics->clear();
  ASSERT_TRUE(driver->tapRow(*list->tableView(), {0, 0}));
  driver->settle();
  // The cast gives null if the tap opened nothing or some other screen, and the message then names
  // the screen on top.
  auto* users = dynamic_cast<JMVADAnalyseDetailViewController*>(driver->topScreen());
  ASSERT_NE(users, nullptr) << driver->topScreenName();
  EXPECT_EQ(users->title(), "广告投放效果");
  ASSERT_NE(users->model(), nullptr);
  EXPECT_EQ(users->model()->id, "301");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_analysis"));
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 10; }));
  driver->settle();
  // The header counts the rows loaded so far, 10 here, and not the 30 the list gives for this ad;
  // it grows as further pages come in.
  EXPECT_TRUE(driver->hasText("感兴趣的人(10)"));
  EXPECT_TRUE(driver->hasText("发送100 份"));
  EXPECT_FALSE(users->signImageView()->isHidden());
  screenshot("adanalyse-users");
}

TEST_F(AdAnalyseTest, InterestedUsersPageByPage) {
  // The model has no privilegeId, which is what hides the mark and moves the title to 9 in the
  // checks below.
  auto* users = openUsers(Json{{"id", "301"}, {"title", "午市套餐八折"}, {"maxInterestNum", "100"}});
  ASSERT_NE(users, nullptr);
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 10 && !users->pager()->isLoading(); }));
  driver->settle();
  auto requests = service().requests("GET", kUsers301);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].queryValue("pageNumber"), "1");
  // Without a privilege the title moves into the mark's place.
  EXPECT_TRUE(users->signImageView()->isHidden());
  EXPECT_EQ(users->activityLabelLeft(), 9);
  EXPECT_TRUE(users->noDataLabel()->isHidden());
  EXPECT_EQ(users->tableView()->rectForRow({0, 0}).height(), 75);

  dragPastEnd(*users->tableView());
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 20 && !users->pager()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(service().requests("GET", kUsers301).back().queryValue("pageNumber"), "2");
  EXPECT_TRUE(driver->hasText("感兴趣的人(20)"));
  screenshot("adanalyse-users-page2");
  dragPastEnd(*users->tableView());
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 30 && !users->pager()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(service().requests("GET", kUsers301).back().queryValue("pageNumber"), "3");
  EXPECT_TRUE(driver->hasText("感兴趣的人(30)"));

  users->tableView()->setContentOffset({0, 0});
  driver->settle();
  driver->pullDown(*users->tableView());
  // A refresh starts again from page 1 and drops what later pages had added, so 30 rows become 10.
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 10 && !users->pager()->isLoading(); }));
  driver->settle();
  EXPECT_TRUE(driver->hasText("感兴趣的人(10)"));
  dragPastEnd(*users->tableView());
  // The fifth request follows pages 1, 2, 3 and the refresh. It asks for page 2, which shows that
  // the refresh set the page number back too.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kUsers301).size() == 5 && !users->pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kUsers301).back().queryValue("pageNumber"), "2");
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 20; }));

  // A failed page says why and keeps the rows.
  service().route("GET", kUsers301, devservice::Reply::envelope(nullptr, 0, "服务器繁忙"));
  driver->settle();
  dragPastEnd(*users->tableView());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务器繁忙");
  EXPECT_EQ(users->dataSource().size(), 20u);
}

// 午市套餐八折 has 30 interested users, 10 a page: the wheel turned on at the end of the list
// brings the next 10, as a drag released past the end does, one request however many notches.
TEST_F(AdAnalyseTest, TheWheelAtTheEndOfTheListBringsTheNextPage) {
  auto* users = openUsers(Json{{"id", "301"}, {"title", "午市套餐八折"}, {"maxInterestNum", "100"}});
  ASSERT_NE(users, nullptr);
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 10 && !users->pager()->isLoading(); }));
  driver->settle();
  auto table = users->tableView();
  // Turns one notch at a time until the offset reaches its maximum. The bound of 40 ends the loop
  // if the table never gets there.
  for (int turn = 0; turn < 40 && table->contentOffset().y < table->maximumContentOffset().y; ++turn) {
    ASSERT_TRUE(driver->wheelNotches(table, 1));
  }
  // Arriving at the end asks for nothing by itself; it takes a further notch. Without this check a
  // page fetched on the way would be taken for the one under test.
  ASSERT_EQ(service().requests("GET", kUsers301).size(), 1u);
  // Fetched before route() replaces it, so that the new handler can still answer with the real
  // second page and merely hold it back.
  const auto page2 = service().handlerFor("GET", kUsers301);
  service().route("GET", kUsers301, [page2](const devservice::RecordedRequest& request) {
    auto reply = page2 ? page2(request) : devservice::Reply::envelope(Json{{"content", Json::array()}});
    return reply.held();
  });
  for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(table, 1);
  ASSERT_TRUE(waitForHeld(1, kUsers301));
  // These notches fall while page 2 is held. With the three before them they make six, and the
  // count of two requests below allows just one for all six.
  for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(table, 1);
  service().release(kUsers301);
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 20 && !users->pager()->isLoading(); }));
  driver->settle();
  auto requests = service().requests("GET", kUsers301);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].queryValue("pageNumber"), "2");
  EXPECT_TRUE(driver->hasText("感兴趣的人(20)"));

  // The analysis list of the shop pages by wheel the same way.
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 10 && !list->pager()->isLoading(); }));
  driver->settle();
  for (int turn = 0; turn < 40 && list->tableView()->contentOffset().y < list->tableView()->maximumContentOffset().y; ++turn) {
    driver->wheelNotches(list->tableView(), 1);
  }
  // The users screen was opened without going through the list, so the list's own opening is the
  // first request on this path.
  ASSERT_EQ(service().requests("GET", kAnalysis).size(), 1u);
  driver->wheelNotches(list->tableView(), 1);
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kAnalysis).size() == 2 && !list->pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kAnalysis).back().queryValue("pageNumber"), "2");
}

TEST_F(AdAnalyseTest, AnExpiredAdSaysSoInTheHeader) {
  // The end date is the present moment, which already counts as expired.
  auto* users = openUsers(Json{{"id", "9"}, {"title", "旧广告"}, {"endDate", millis(foundation::now())}, {"privilegeId", "1"}});
  ASSERT_NE(users, nullptr);
  // Read without waiting for any reply, so the header has to be filled from the model the screen
  // was opened with.
  EXPECT_EQ(users->timeLabel()->text(), "已过期");
  EXPECT_FALSE(users->signImageView()->isHidden());
}

// A consumer without a name shows among an ad's interested users by its number, masked as the row
// masks the number beneath it: the same text twice, never the number whole. Its paid answer also
// counts in the ad's row of the analysis.
TEST_F(AdAnalyseTest, ANamelessConsumerReadsAsItsMaskedNumberTwice) {
  // The mask keeps the first three and last four digits: 139, then xxxx for 0013, then 9401.
  const std::string phone = "13900139401";
  // Registration goes through an unsigned client, because the token the signed one needs comes
  // only with its answer.
  httplib::Client plain("127.0.0.1", service().port());
  plain.set_keep_alive(false);
  auto made = plain.Post("/api/user/registration", "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS",
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(made);
  const Json registered = Json::parse(made->body);
  // Checked before the token is read, as a refused registration need not carry one.
  ASSERT_EQ(registered["status"], 1) << made->body;
  const demotest::SignedClient consumer(service().port(), phone, registered["data"]["token"].get<std::string>());
  // The answer names 101, yet it shows up in the row that opens ad 301. It is sent before the list
  // is opened, so the list's first request already includes it.
  auto answered = consumer.Post("/v2/api/advertising/interested?advertisingId=101&interest=2", "", "text/plain");
  ASSERT_TRUE(answered);
  ASSERT_EQ(Json::parse(answered->body)["status"], 1) << answered->body;

  auto* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 10; }));
  driver->settle();
  // The 30 of the unchanged service and the answer just given.
  EXPECT_TRUE(driver->hasText("感兴趣31人"));
  ASSERT_TRUE(driver->tapRow(*list->tableView(), {0, 0}));
  driver->settle();
  auto* users = dynamic_cast<JMVADAnalyseDetailViewController*>(driver->topScreen());
  ASSERT_NE(users, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 10; }));
  driver->settle();
  // The latest answer is expected at the top of the first page.
  auto row = userRow(*users, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel()->text(), "139xxxx9401");
  EXPECT_EQ(row->phoneLabel()->text(), "139xxxx9401");
  EXPECT_FALSE(driver->hasText(phone));
  screenshot("adanalyse-users-nameless");
}

TEST_F(AdAnalyseTest, NumbersAreMaskedAndNeverLoggedOrKept) {
  std::vector<std::string> logLines;
  // Set before the route and the screen, so that whatever is logged for the request and its reply
  // is collected.
  RKLog::setSink([&](const std::string& line) { logLines.push_back(line); });
  // Dereferenced without a check because the literal fits the pattern. The row must show the same
  // day and time again, so reading and showing have to agree on the time zone.
  const double when = *Format::dateFromString("2016-03-04 09:05", "yyyy-MM-dd HH:mm");
  // The five numbers have eleven digits, five, none, seven, and eleven in full-width characters.
  service().route("GET", "/v2/api/advertising/9/favoritedUsers", devservice::Reply::envelope(Json{{"content", {
      {{"id", "1"}, {"name", "王小明"}, {"mobileNo", "13912345678"}, {"favoriteTime", millis(when)}},
      {{"id", "2"}, {"name", "短号"}, {"mobileNo", "12345"}},
      {{"id", "3"}, {"name", "无号"}},
      {{"id", "4"}, {"name", "七位"}, {"mobileNo", "8765432"}},
      {{"id", "5"}, {"name", "全角"}, {"mobileNo", "１３９１２３４５６７８"}}}}}));
  auto* users = openUsers(Json{{"id", "9"}, {"title", "广告"}});
  ASSERT_NE(users, nullptr);
  ASSERT_TRUE(waitFor([&] { return users->dataSource().size() == 5; }));
  driver->settle();
  // The sink refers to the local logLines, so it is taken out once the rows are in; the collected
  // lines are searched at the end.
  RKLog::setSink({});
  // Eleven digits keep three and four, seven keep just the first three, while a shorter number or
  // full-width digits give xxxx and a missing one gives an empty text. Without favoriteTime the
  // row shows time zero, which is 08:00 on 1970-01-01 at UTC+8.
  struct Row {
    const char* phone;
    const char* day;
    const char* time;
  } rows[] = {{"139xxxx5678", "2016-03-04", "09:05"}, {"xxxx", "1970-01-01", "08:00"}, {"", "1970-01-01", "08:00"},
              {"876xxxx", "1970-01-01", "08:00"},      {"xxxx", "1970-01-01", "08:00"}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto row = userRow(*users, i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->phoneLabel()->text(), rows[i].phone);
    EXPECT_EQ(row->timeLabel()->text(), rows[i].day);
    EXPECT_EQ(row->detailTimeLabel()->text(), rows[i].time);
  }
  EXPECT_TRUE(driver->hasText("139xxxx5678"));
  EXPECT_FALSE(driver->hasText("13912345678"));
  screenshot("adanalyse-users-masked");
  // Searching for the last eight digits finds the whole number as well as a part without its
  // prefix, while the masked form, ending in 5678, does not match.
  for (const auto& line : logLines) EXPECT_EQ(line.find("12345678"), std::string::npos) << line;
  defaults().synchronize();
  // All the defaults are searched as one text, so the number would be found under whatever key it
  // had been stored.
  EXPECT_EQ(defaults().dictionaryRepresentation().dump().find("12345678"), std::string::npos);
}

}  // namespace ad_analyse_test
