// Deposit records by month with pinned headers, paging, and the deposit detail with pay-now.
#include "model/payment/GetCashRecordModel.h"
#include "model/payment/RKPaymentModel.h"
#include "payment/Alipay.h"
#include "payment/RKGetCashDetailsCells.h"
#include "payment/RKGetCashRecordCell.h"
#include "payment/RKPaymentDetailViewController.h"
#include "payment/RKStorePaymentRecordViewController.h"
#include "platform/sdk/DesktopPayment.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>


namespace deposit_records_test {

using paymenttest::PaymentScreenTest;
using ::testing::Contains;
using Records = RKStorePaymentRecordViewController;

constexpr const char* kHistory = "/v2/api/payment/business/deposit/history";
constexpr const char* kDetail = "/v2/api/payment/business/deposit";

// A deposit `daysAgo` before the virtual clock's now.
Json depositDaysAgo(const std::string& id, double daysAgo, int status = 1, const std::string& fee = "6.00") {
  // The time is cut to whole seconds before it is multiplied by 1000, so createTime is a
  // millisecond count in text form that ends in 000. With daysAgo 0.01 the record lies 864 seconds
  // before now. Because now comes from the virtual clock, the same test data stays "recent"
  // whatever the clock is set to.
  const double at = foundation::now() - daysAgo * 86400;
  return Json{{"id", id},
              {"title", "购买100次-老街面馆"},
              {"descp", "广告充值"},
              {"target", "老街面馆"},
              {"totalFee", fee},
              {"status", status},
              {"paymentPlatform", 0},
              {"createTime", std::to_string(static_cast<long long>(at) * 1000)},
              {"notifyUrl", "http://127.0.0.1:1/n"}};
}

// Uses the same arithmetic as depositDaysAgo, so an expected header and the record under it come
// from one instant. monthOf(40) therefore names the month of a record made with daysAgo 40,
// without a fixed date in the test.
std::string monthOf(double daysAgo) { return Format::formatDate(foundation::now() - daysAgo * 86400, "yyyy-MM"); }

// Fixture for the records list: pages() sets what the service will answer, openRecords() puts the
// screen on a stack, and loaded() waits for the answers. Call pages() before openRecords(), since
// opening the screen already sends the first request. A test that skips pages() gets the demo
// service's own history.
class DepositRecordsTest : public PaymentScreenTest {
 protected:
  // store home → deposit (a plain screen here) → records
  Records& openRecords(const std::string& storeId = "201") {
    // The plain controller stands where the deposit screen would be, so the records screen sits
    // two levels above the store home. The payment tests need that depth: a return to the home has
    // to leave one entry on the stack, not two.
    stack = storeHomeStack();
    stack->pushViewController(std::make_shared<RKBaseController>(), false);
    auto records = std::make_shared<Records>();
    // Set before the push, because the first history request goes out when the screen opens and
    // carries this value as ownerId.
    records->setStoreId(storeId);
    stack->pushViewController(records, true);
    driver->settle();
    return *records;
  }

  void pages(std::vector<Json> replies) {
    // The handler counts its calls in a shared_ptr, since a lambda that is not mutable cannot
    // change a plain captured value, and copies of the handler then share one count. Calls beyond
    // the list repeat the last entry: with two replies, calls 1, 2 and 3 get entries 0, 1 and 1.
    // The list must hold at least one entry, as size() - 1 would wrap around on an empty one.
    service().route("GET", kHistory, [replies, n = std::make_shared<size_t>(0)](const devservice::RecordedRequest&) {
      const Json& page = replies[std::min(*n, replies.size() - 1)];
      ++*n;
      // A plain string in the list stands for a failed page: it becomes the message of an answer
      // without data. Any other entry is sent as the "content" array of a good answer.
      return page.is_string() ? devservice::Reply::envelope(nullptr, 0, page.get<std::string>())
                              : devservice::Reply::envelope(Json{{"content", page}});
    });
  }

  bool loaded(Records& records, size_t requests) {
    // Both conditions are needed. The request is counted while its answer may still be under way,
    // and isLoading() alone could be false before the request has begun. The count covers the
    // whole test, not this one screen, so a test that opens the list twice must pass the running
    // total.
    return waitFor([&] {
      return service().requestCount("GET", kHistory) >= requests && !records.paging()->isLoading();
    });
  }

  // Section header texts, in order.
  std::vector<std::string> headers(Records& records) {
    std::vector<std::string> out;
    for (int s = 0; s < records.tableView()->numberOfSections(); ++s) {
      // The group key is a year and month; headerText compares it with now and gives "本月" for the
      // current month, while an earlier one keeps the "yyyy-MM" form.
      out.push_back(Records::headerText(records.recordArr()[s].first, foundation::now()));
    }
    return out;
  }

  std::vector<size_t> rowsPerSection(Records& records) {
    std::vector<size_t> out;
    for (const auto& group : records.recordArr()) out.push_back(group.second.size());
    return out;
  }

  // Held by the fixture because openRecords() lets go of its own pointer and returns a bare
  // reference, which is good only as long as the stack keeps the screen.
  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(DepositRecordsTest, ThisMonthThenEarlierMonths) {
  // The first three records are about 14, 29 and 43 minutes old, so the virtual clock has to stand
  // at least that far into a month. The 40 and 41 day old ones must also share a month, or the
  // expected 3 and 2 rows would split differently.
  pages({Json::array({depositDaysAgo("a", 0.01), depositDaysAgo("b", 0.02), depositDaysAgo("c", 0.03),
                      depositDaysAgo("d", 40), depositDaysAgo("e", 41)})});
  auto& records = openRecords();
  // Checked before loaded(), while the first answer is still awaited; line order matters, since
  // the indicator is expected to be gone afterwards.
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(loaded(records, 1));
  EXPECT_EQ(records.title(), "充值记录");
  auto request = service().lastRequest(kHistory);
  EXPECT_EQ(request->queryValue("ownerId"), "201");
  EXPECT_EQ(request->queryValue("pageNumber"), "1");
  // The page size decides when the list ends: five records are fewer than ten, so no second page
  // is expected.
  EXPECT_EQ(request->queryValue("pageSize"), "10");
  EXPECT_EQ(headers(records), (std::vector<std::string>{"本月", monthOf(40)}));
  EXPECT_EQ(rowsPerSection(records), (std::vector<size_t>{3, 2}));
  EXPECT_TRUE(driver->hasText("本月"));
  EXPECT_TRUE(driver->hasText(monthOf(40)));
  EXPECT_TRUE(driver->hasText("+ 6.00元"));
  EXPECT_TRUE(records.noDataLab()->isHidden());
  EXPECT_FALSE(driver->isProgressShowing());
  // A short page ends the list: scrolling to the bottom asks for nothing more.
  driver->scrollToBottom(*records.tableView());
  // Time moves on and outstanding answers are awaited first, so that a request wrongly sent by the
  // scroll would be in the count below.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", kHistory), 1u);
}

// No pages() call here, so the demo service answers. Its twelve deposits give one full page of
// ten, which leaves the list open, and then a short page of two, which completes it.
TEST_F(DepositRecordsTest, TheDemoHistoryPagesAndPinsItsMonthHeaders) {
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  ASSERT_FALSE(records.recordArr().empty());
  // The seeded deposits have fixed dates: the newest in the month the seed ends (2026-11-28).
  EXPECT_EQ(headers(records).front(), "2026-11");
  size_t firstPage = 0;
  for (auto n : rowsPerSection(records)) firstPage += n;
  EXPECT_EQ(firstPage, 10u);
  EXPECT_FALSE(screenshot("deposit-records").empty());

  // Scrolled into the second month, its header stays pinned under the top edge.
  auto& table = *records.tableView();
  // 70 points past the top of the second header, its natural place is above the visible edge. A
  // pinned header must then be drawn at the current offset plus the inset; the check reads the
  // offset back from the table in case it was adjusted.
  const double into = table.rectForHeader(1).origin.y + 70;
  table.setContentOffset({0, into});
  driver->settle();
  auto pinned = table.headerViewForSection(1);
  ASSERT_NE(pinned, nullptr);
  EXPECT_NEAR(pinned->frame().origin.y, table.contentOffset().y + table.contentInset().top, 0.5);
  EXPECT_FALSE(screenshot("deposit-records-pinned").empty());

  driver->scrollToBottom(table);
  ASSERT_TRUE(loaded(records, 2));
  EXPECT_EQ(service().lastRequest(kHistory)->queryValue("pageNumber"), "2");
  size_t all = 0;
  for (auto n : rowsPerSection(records)) all += n;
  EXPECT_EQ(all, 12u);
  EXPECT_TRUE(records.paging()->isComplete());
}

// The ten records of page one span 40 to 40.09 days and fill one section. On page two the 40.2 day
// record belongs to the same month and must join that section, giving 11 rows, while the 80 day
// record opens a new one. A list that grouped each page by itself would show the month twice.
TEST_F(DepositRecordsTest, ALaterPageOfTheLastMonthJoinsItsSection) {
  std::vector<Json> first;
  for (int i = 0; i < 10; ++i) first.push_back(depositDaysAgo("p1-" + std::to_string(i), 40 + i * 0.01));
  pages({Json(first), Json::array({depositDaysAgo("p2-0", 40.2), depositDaysAgo("p2-1", 80)})});
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  EXPECT_EQ(rowsPerSection(records), (std::vector<size_t>{10}));
  driver->scrollToBottom(*records.tableView());
  ASSERT_TRUE(loaded(records, 2));
  EXPECT_EQ(headers(records), (std::vector<std::string>{monthOf(40), monthOf(80)}));
  EXPECT_EQ(rowsPerSection(records), (std::vector<size_t>{11, 1}));
}

TEST_F(DepositRecordsTest, AnEmptyListThenARefreshWithRecords) {
  // The second entry answers the pull-down, not a further page: a refresh starts again at
  // pageNumber 1.
  pages({Json::array(), Json::array({depositDaysAgo("a", 0.01)})});
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  EXPECT_FALSE(records.noDataLab()->isHidden());
  EXPECT_TRUE(driver->hasText(Records::kNoDataText));
  EXPECT_FALSE(screenshot("deposit-records-empty").empty());
  driver->pullDown(*records.tableView());
  ASSERT_TRUE(loaded(records, 2));
  EXPECT_EQ(service().lastRequest(kHistory)->queryValue("pageNumber"), "1");
  EXPECT_TRUE(records.noDataLab()->isHidden());
  EXPECT_EQ(rowsPerSection(records), (std::vector<size_t>{1}));
}

TEST_F(DepositRecordsTest, AFailedPageKeepsTheRowsAndToasts) {
  std::vector<Json> first;
  // Ten rows make a full page, without which the scroll would not ask for the second, failing one.
  for (int i = 0; i < 10; ++i) first.push_back(depositDaysAgo("r" + std::to_string(i), 0.01 + i * 0.001));
  pages({Json(first), Json("网络不给力")});
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  driver->scrollToBottom(*records.tableView());
  ASSERT_TRUE(loaded(records, 2));
  EXPECT_EQ(driver->toast(), "网络不给力");
  EXPECT_EQ(rowsPerSection(records), (std::vector<size_t>{10}));
  // The page number must not move on after a failure, so that the next attempt asks for page 2
  // again and skips no records.
  EXPECT_EQ(records.paging()->nextPage(), 2);
}

TEST_F(DepositRecordsTest, RowStatesAndTheirColoursOnReusedRows) {
  // One cell goes through all the states in turn, as a reused table row does. Each setter has to
  // write the colour every time: if only the failed state set it, the red would remain on the
  // succeeded deposit that follows.
  RKGetCashRecordCell cell;
  RKPaymentModel failed, succeeded, waiting;
  failed.status = 2;
  failed.totalFee = "1.20";
  failed.title = "购买20次-老街面馆";
  failed.createTime = "1796000000000";
  succeeded.status = 1;
  waiting.status = 0;
  cell.setPaymentModel(failed);
  EXPECT_EQ(cell.resultLab()->text(), "充值失败");
  EXPECT_EQ(cell.resultLab()->textColor(), Utils::colorWithHexString("#e3383e"));
  EXPECT_EQ(cell.moneyLab()->text(), "+ 1.20元");
  EXPECT_EQ(cell.nameLab()->text(), "购买20次-老街面馆");
  // createTime holds milliseconds as text while the formatter takes seconds, hence 1796000000000
  // in the model and 1796000000 here.
  EXPECT_EQ(cell.timeLab()->text(), Format::formatTimeStamp(1796000000, "MM-dd"));
  cell.setPaymentModel(succeeded);
  EXPECT_EQ(cell.resultLab()->text(), "充值成功");
  EXPECT_EQ(cell.resultLab()->textColor(), Utils::colorWithHexString(RKGetCashRecordCell::kNormalColor));
  cell.setPaymentModel(waiting);
  EXPECT_EQ(cell.resultLab()->text(), "待支付");

  // The same row shows withdrawals.
  GetCashRecordModel withdrawal;
  withdrawal.realName = "张三";
  withdrawal.totalFee = "50";
  // Withdrawals carry their state as text, unlike the integer status of a deposit, and their
  // amount is shown with a minus sign. "2" is the failed state in both.
  withdrawal.auditStatus = "2";
  cell.setGetCashRecordModel(withdrawal);
  EXPECT_EQ(cell.nameLab()->text(), "张三");
  EXPECT_EQ(cell.moneyLab()->text(), "- 50元");
  EXPECT_EQ(cell.resultLab()->text(), "提现失败,");
  EXPECT_EQ(cell.resultLab()->textColor(), Utils::colorWithHexString("#e3383e"));
  withdrawal.auditStatus = "0";
  cell.setGetCashRecordModel(withdrawal);
  EXPECT_EQ(cell.resultLab()->text(), "审核中");
  EXPECT_EQ(cell.resultLab()->textColor(), Utils::colorWithHexString(RKGetCashRecordCell::kNormalColor));

  RKGetCashDetailsFirstCell top;
  top.setCellWithStatus(2, std::string("1.20"));
  EXPECT_EQ(top.statusLable()->text(), "充值失败");
  EXPECT_EQ(top.statusLable()->textColor(), Utils::colorWithHexString("#e3383e"));
  // Again the same cell after a failure, so the red has to be replaced; this cell's normal colour
  // is checked as its own value.
  top.setCellWithStatus(1, std::string("6.00"));
  EXPECT_EQ(top.statusLable()->text(), "充值成功");
  EXPECT_EQ(top.statusLable()->textColor(), Utils::colorWithHexString("#757575"));
  EXPECT_EQ(top.amountLable()->text(), "+ 6.00元");
}

// ---- detail ----

class DepositDetailTest : public DepositRecordsTest {
 protected:
  // Serves one record both as the only row of the list and as the detail answer, then reaches the
  // detail by tapping that row. The checks are EXPECT because the ASSERT macros of GoogleTest
  // return without a value and do not compile in a function that returns a reference.
  RKPaymentDetailViewController& openDetail(const Json& deposit) {
    pages({Json::array({deposit})});
    service().route("GET", kDetail, devservice::Reply::envelope(deposit));
    auto& records = openRecords();
    EXPECT_TRUE(loaded(records, 1));
    EXPECT_TRUE(driver->tapRow(*records.tableView(), {0, 0}));
    driver->settle();
    auto* detail = top<RKPaymentDetailViewController>();
    EXPECT_NE(detail, nullptr) << driver->topScreenName();
    // The screen is on top before its answer has arrived; waiting for the model lets callers check
    // texts straight away.
    EXPECT_TRUE(waitFor([&] { return detail && detail->paymentModel(); }));
    return *detail;
  }
};

TEST_F(DepositDetailTest, AWaitingDepositShowsPayNow) {
  const Json deposit = depositDaysAgo("D77", 0.01, 0, "30.00");
  auto& detail = openDetail(deposit);
  EXPECT_EQ(detail.title(), "充值详情");
  EXPECT_EQ(service().lastRequest(kDetail)->queryValue("tradeOrderNo"), "D77");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_prepaid_detail"));
  for (const char* text : {"待支付", "+ 30.00元", "充值方式", "支付宝", "描述", "购买100次-老街面馆", "对象", "老街面馆",
                           "创建时间", "立即支付"}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  // Turns the millisecond text back into seconds, so the expected time comes from the record
  // itself.
  const double created = std::stod(deposit["createTime"].get<std::string>()) / 1000;
  EXPECT_TRUE(driver->hasText(Format::formatTimeStamp(created, "yyyy-MM-dd HH:mm:ss"))) << driver->describe();
  EXPECT_FALSE(screenshot("deposit-detail-waiting").empty());
}

TEST_F(DepositDetailTest, ASettledDepositHasNoPayNow) {
  // Each pass sets the routes again and opens a fresh stack, so the second status does not meet
  // the first pass's screens.
  for (int status : {1, 2}) {
    SCOPED_TRACE(status);
    openDetail(depositDaysAgo("D1", 0.01, status));
    EXPECT_FALSE(driver->hasText("立即支付"));
    EXPECT_TRUE(driver->hasText(status == 1 ? "充值成功" : "充值失败"));
    if (status == 2) {
      EXPECT_FALSE(screenshot("deposit-detail-failed").empty());
    }
  }
}

TEST_F(DepositDetailTest, PayNowThenACancelRefreshesTheListAndReturnsToTheStoreHome) {
  openDetail(depositDaysAgo("D77", 0.01, 0, "30.00"));
  // Taken after the list has loaded, so the last check can ask for one request more, whatever the
  // opening needed.
  const size_t before = service().requestCount("GET", kHistory);
  // The result code has to be scripted before the tap that starts the payment; 6001 is Alipay's
  // code for a payment cancelled by the user.
  sdks.payment->script("6001");
  EXPECT_TRUE(driver->tap("立即支付"));
  auto fields = lastOrderFields();
  // The order is built from the deposit already on record: its id becomes out_trade_no, title the
  // subject and descp the body.
  EXPECT_EQ(fields["out_trade_no"], "D77");
  EXPECT_EQ(fields["subject"], "购买100次-老街面馆");
  EXPECT_EQ(fields["body"], "广告充值");
  EXPECT_EQ(fields["notify_url"], "http://127.0.0.1:1/n");
  EXPECT_EQ(fields["total_fee"], "30.00");
  EXPECT_EQ(fields["partner"], "1000000000000001");
  // The scripted result is delivered through the virtual clock, so no alert can appear until the
  // pending work has run.
  clock().runPending();
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "订单支付失败");
  driver->answerAlert("确定");
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), (std::vector<std::string>{"RKBaseController"}));
  // The list was told to refresh on the way.
  EXPECT_TRUE(waitForRequests("GET", kHistory, before + 1));
}

TEST_F(DepositDetailTest, AFailedLoadToastsAndShowsNoValues) {
  pages({Json::array({depositDaysAgo("D5", 0.01, 0)})});
  // Only the detail request fails; the list still loads, as its row is needed for the tap.
  // openDetail() does not fit here because it waits for a model that never comes.
  service().route("GET", kDetail, devservice::Reply::envelope(nullptr, 0, "订单不存在"));
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  driver->tapRow(*records.tableView(), {0, 0});
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "订单不存在");
  EXPECT_FALSE(driver->hasText("立即支付"));
  EXPECT_FALSE(driver->hasText("待支付"));
}

// The demo as a user runs it: a waiting deposit of the history paid on the desktop payment's sheet.
TEST_F(DepositDetailTest, ADemoDepositWaitingForPaymentIsPaidFromItsDetail) {
  // Takes the place of the scripted payment and must be installed before the pay button is tapped.
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  auto& records = openRecords();
  ASSERT_TRUE(loaded(records, 1));
  const auto& waiting = records.recordArr()[0].second[0];
  ASSERT_EQ(waiting->status, 0);
  // A copy of the id, since the list is refreshed and its screen closed before the id is compared
  // again.
  const std::string id = *waiting->id;
  driver->tapRow(*records.tableView(), {0, 0});
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("立即支付"); }));
  driver->tap("立即支付");
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  driver->answerActionSheet(sdk::DesktopPayment::kPayTitle);
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "订单支付成功");
  EXPECT_EQ(service().lastRequest("/v2/api/trade/order/notify")->formValue("out_trade_no"), id);
  driver->answerAlert("确定");
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), (std::vector<std::string>{"RKBaseController"}));

  auto& again = openRecords();
  // Three history requests in all: the first opening, the refresh after the payment and this
  // second opening. Waiting for fewer could be met by the earlier ones alone.
  ASSERT_TRUE(loaded(again, 3));
  ASSERT_EQ(*again.recordArr()[0].second[0]->id, id);
  EXPECT_EQ(again.recordArr()[0].second[0]->status, 1);
}

}  // namespace deposit_records_test
