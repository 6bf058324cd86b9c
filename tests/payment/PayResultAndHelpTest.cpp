// The payment result's rows and its rebate explanation; the help pages and their titles.
#include "api/RKDataHelper.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "payment/JMVQuestionViewController.h"
#include "payment/RKPayResultViewController.h"
#include "payment/RKPaymentStoryboard.h"
#include "payment/RKStrategyViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/WebView.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>

namespace payresult_help_test {

using ::testing::Contains;

// Shows the payment result and the help pages on a navigation stack in the test window, and checks
// the texts, row heights and titles they end up with. The result tests go through showResult,
// which builds a paid order from JSON and pushes its screen; the help tests reach their pages by a
// tap on that screen or through the screen factory. Page checks wait for the web view to load
// first, because the page's text and title exist only after that.
class PayResultAndHelpTest : public paymenttest::PaymentScreenTest {
 protected:
  // Entries in `extra` replace the defaults of the same key in the inner result, so a test states
  // just what differs. The returned reference stays usable because `stack` holds the screen after
  // this call ends.
  RKPayResultViewController& showResult(Json privileges, Json extra = Json::object()) {
    Json result = {{"orderNumber", "T777"}, {"orderStatus", "2"}, {"orderAmount", "128.5"},
                   {"totalRebates", "1.284"}, {"shopName", "老街面馆"}, {"shopPhoneNo", "021-12345678"},
                   {"shopAddress", "黄浦区中山东一路1号"}, {"createTime", "1462071600000"}, {"ovbDeduction", "300"},
                   {"privilegeInfos", privileges}};
    result.update(extra);
    // The amounts paid sit on the outer record and the bill's own figures in the nested result.
    // Both are given unrounded, so 100.496 has to come out as 100.50 and 1.284 as 1.28.
    auto status = foundation::Record::fromJson<RKUserOrderStatusDetailModel>(
        Json{{"orderNo", "T777"}, {"thirdPaymentAmount", "20"}, {"ovPaymentAmount", "100.496"},
             {"orderPaymentResult", result}});
    auto root = std::make_shared<RKBaseController>();
    stack = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(stack);
    auto bill = std::make_shared<RKBaseController>();
    stack->pushViewController(bill, false);
    auto screen = std::make_shared<RKPayResultViewController>();
    // The model goes in before the push, so the screen has its data by the time its rows are
    // built.
    screen->setStatusModel(status);
    stack->pushViewController(screen, true);
    driver->settle();
    return *screen;
  }

  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(PayResultAndHelpTest, TheRowsOfAPaidBill) {
  auto& screen = showResult(Json::array({Json{{"privilegeContent", "满100减5"}, {"privilegeDiscount", "5"}},
                                         Json{{"privilegeContent", "新客立减"}, {"privilegeDiscount", "3"}}}));
  EXPECT_EQ(screen.title(), "详情");
  // The creation time is in milliseconds: 1462071600000 is 03:00 UTC on 1 May 2016, shown as 11:00
  // in UTC+8.
  for (const char* text : {"买单成功", "订单号:T777", "2016-05-01 11:00", "老街面馆", "商品价格", "￥ 128.50", "满100减5",
                           "-￥ 5.00", "Orvalo币抵扣", "-￥ 300OB", "Orvalo现金抵用", "-￥ 100.50", "实付金额",
                           "￥ 20.00", "总返利", "￥ 1.28"}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  // Two privileges were given, but the first alone gets a row.
  EXPECT_FALSE(driver->hasText("新客立减"));
  EXPECT_EQ(screen.tableView()->rectForRow({1, 2}).height(), 30);
  EXPECT_FALSE(screenshot("pay-result").empty());
}

TEST_F(PayResultAndHelpTest, WithoutPrivilegesTheRowClosesUp) {
  // The null overwrites the default of 300 coins, so the key is present without a value.
  auto& screen = showResult(Json::array(), Json{{"ovbDeduction", nullptr}});
  // The row keeps its index and shrinks to nothing, so the rows after it keep their positions.
  EXPECT_EQ(screen.tableView()->rectForRow({1, 2}).height(), 0);
  EXPECT_FALSE(driver->hasText("满100减5"));
  // No coins counted reads as none.
  EXPECT_TRUE(driver->hasText("-￥ 0OB"));
}

TEST_F(PayResultAndHelpTest, TheRebateExplanationIsAHelpPageTitledByItself) {
  showResult(Json::array());
  ASSERT_TRUE(driver->tap(RKResultBottomCell::kExplainTitle));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), Contains("orderdetail_cashbackinfo"));
  auto* help = top<JMVQuestionViewController>();
  ASSERT_NE(help, nullptr) << driver->topScreenName();
  EXPECT_EQ(help->urlStr(), RKDataHelper::urlWith(RKDataHelper::Area::app, "/html/static/fanliexplain.html"));
  ASSERT_TRUE(driver->waitForPage(*help->webView()));
  // The screen takes its title from the loaded page, so the title is polled instead of read once.
  ASSERT_TRUE(waitFor([&] { return help->title() == "返利说明"; })) << help->title();
  EXPECT_NE(driver->pageText(*help->webView()).find("返利放入可用收益中"), std::string::npos);
  EXPECT_FALSE(screenshot("help-rebate").empty());
}

TEST_F(PayResultAndHelpTest, APageWithoutATitleLeavesTheTitleEmpty) {
  // The route has to be in place before the screen is pushed, since showing the screen loads the
  // page.
  service().route("GET", "/html/static/untitled.html",
                  devservice::Reply::text("<html><body><p>说明</p></body></html>", "text/html; charset=utf-8"));
  auto root = std::make_shared<RKBaseController>();
  stack = std::make_shared<ui::NavigationController>(root);
  window->setRootViewController(stack);
  // The address is handed over as a screen parameter, which lets the test point the help screen at
  // a page of its own.
  auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                               RKPaymentStoryboard::kQuestionIdentifier,
                                               Json{{"urlStr", url("/html/static/untitled.html")}});
  ASSERT_NE(screen, nullptr);
  stack->pushViewController(screen, true);
  driver->settle();
  auto* help = top<JMVQuestionViewController>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(driver->waitForPage(*help->webView()));
  EXPECT_TRUE(driver->pageText(*help->webView()).find("说明") != std::string::npos);
  EXPECT_EQ(help->title(), "");
}

TEST_F(PayResultAndHelpTest, TheRaiseEarningsPageKeepsItsOwnTitle) {
  auto root = std::make_shared<RKBaseController>();
  stack = std::make_shared<ui::NavigationController>(root);
  window->setRootViewController(stack);
  auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                               RKPaymentStoryboard::kStrategyIdentifier);
  ASSERT_NE(screen, nullptr);
  stack->pushViewController(screen, true);
  driver->settle();
  auto* strategy = top<RKStrategyViewController>();
  ASSERT_NE(strategy, nullptr) << driver->topScreenName();
  ASSERT_TRUE(driver->waitForPage(*strategy->webView()));
  // The page's title and the screen's differ here, which shows that this screen does not copy the
  // page's title as the help screen does.
  EXPECT_EQ(strategy->webView()->title(), "如何提升收益");
  EXPECT_EQ(strategy->title(), "提升收益");
  EXPECT_EQ(strategy->webUrlStr(), RKDataHelper::urlWith(RKDataHelper::Area::app, "/html/static/ruhe.html"));
  EXPECT_FALSE(screenshot("help-strategy").empty());
}

}  // namespace payresult_help_test
