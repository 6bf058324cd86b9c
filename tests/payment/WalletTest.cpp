// The wallet tab (summary header, referral chart, zero state, real-name gate, launching push),
// the withdrawal screen for users and shops, and the withdrawal records and detail.
#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJLoginStore.h"
#include "browse/RKActivitiesViewController.h"
#include "model/payment/GetCashRecordModel.h"
#include "model/payment/RKAccountModel.h"
#include "model/payment/RKFundsRecordModel.h"
#include "payment/RKGetCashDetailViewController.h"
#include "payment/RKGetCashDetailsCells.h"
#include "payment/RKGetCashRecordViewController.h"
#include "payment/RKGetCashViewController.h"
#include "payment/RKTreasueChartCell.h"
#include "payment/RKTreasueHeadCell.h"
#include "payment/RKTreasureAmount.h"
#include "payment/RKTradingRecordController.h"
#include "payment/RKTreasureViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/LaunchOptions.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKPagedListController.h"
#include "shell/RKWebViewController.h"
#include "tests/payment/PaymentScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <gmock/gmock.h>

namespace wallet_test {

using ::testing::Contains;
using ::testing::Not;

constexpr const char* kSummary = "/v2/api/account/summary";
constexpr const char* kHistory = "/v2/api/payment/user/withdrawal/history";
constexpr const char* kDetail = "/v2/api/payment/user/withdrawal";
// The whole account the seeded user's withdrawals went to, his last one.
constexpr const char* kSeededAccount = "wangxiaoming@example.com";

// Builds a summary reply with amounts in fen. The income per level starts with an entry that the
// chart doesn't draw: of {0, 1234, 800, 311, ...} the first bar is 1234, and 1234 + 800 + 311
// gives the 2345 of belowIncomeSum. The lists of friend counts have no such leading entry.
Json summary(double today, double total, double balance, Json levels = Json::array({3, 2, 1, 0, 0, 0})) {
  return Json{{"todayIncomeSum", today},
              {"accumulateIncomeSum", total},
              {"balance", balance},
              {"belowIncomeSum", 2345},
              {"todayBelowSum", 1},
              {"accumulateBelowSum", 6},
              {"accumulateBelowSummary", levels},
              {"accumulateIncomeSummary", {0, 1234, 800, 311, 0, 0, 0}},
              {"todayBelowSummary", {1, 0, 0, 0, 0, 0}}};
}

// Drives the wallet tab, the withdrawal form and the record screens over the test service. The
// wallet is reached by its tab, while the form can also be opened alone on a store home stack when
// a test needs its own balance.
class WalletTest : public paymenttest::PaymentScreenTest {
 protected:
  // Rewrites the stored login record, where the wallet looks for the mark of a passed check. Null
  // removes the key instead of storing a null, which is how a user who was never checked looks;
  // another value, a number or a text, marks him as checked.
  void storeRealName(const Json& id) {
    Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    if (id.is_null()) {
      info["user"].erase("realAuthenticationId");
    } else {
      info["user"]["realAuthenticationId"] = id;
    }
    defaults().setObject(UJLoginStore::kUserInfoKey, info);
  }

  // Selects the tab and waits until the summary has arrived and been taken over. The number of
  // summaries counts from the start of the test and not from this call, so waiting for a reload
  // takes a higher number than before.
  RKTreasureViewController& showWallet(size_t summaries = 1) {
    EXPECT_TRUE(driver->tapTab("钱包")) << driver->topScreenName();
    auto* wallet = dynamic_cast<RKTreasureViewController*>(driver->topScreen());
    EXPECT_NE(wallet, nullptr) << driver->topScreenName();
    EXPECT_TRUE(waitFor([&] { return service().requestCount("GET", kSummary) >= summaries && wallet->accountInfo(); }));
    driver->settle();
    return *wallet;
  }

  // The header is row 0 and the chart row 2 of the first section. The returned reference is good
  // only as long as the table keeps the cell, so ask for it again after a reload or a change of
  // screen.
  RKTreasueHeadCell& head(RKTreasureViewController& wallet) {
    auto cell = std::dynamic_pointer_cast<RKTreasueHeadCell>(wallet.tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }

  RKTreasueChartCell& chart(RKTreasureViewController& wallet) {
    auto cell = std::dynamic_pointer_cast<RKTreasueChartCell>(wallet.tableView()->cellForRow(ui::IndexPath::forRow(2, 0)));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }

  std::vector<std::string> events() { return sdks.analytics->events(); }

  // 钱包 -> 交易记录, as a person opens it; null when another screen came up.
  RKTradingRecordController* openTradingRecords() {
    // The call to head() matters for its check that the header cell is there; the tap then finds
    // the button by its title.
    head(showWallet());
    EXPECT_TRUE(driver->tap(RKTreasueHeadCell::kRecordsTitle));
    driver->settle();
    return top<RKTradingRecordController>();
  }
  // Waits until every fund page has loaded its first records.
  bool waitForEveryPage(RKTradingRecordController& trading) {
    return waitFor([&] {
      for (const auto& page : trading.pages()) {
        if (!page->hasLoaded()) return false;
      }
      return true;
    });
  }

  // On the shown wallet of a user its stored record calls unchecked: 提现 clicked, then 去认证 on the
  // alert it raises; the real-name check on top.
  void clickToRealNameCheck() {
    driver->activate();
    ASSERT_TRUE(driver->click(driver->findByText(RKTreasureViewController::kWithdrawTitle)));
    ASSERT_NE(driver->alert(), nullptr);
    ASSERT_TRUE(driver->click(driver->button(RKTreasureViewController::kVerifyTitle)));
    driver->settle();
    ASSERT_EQ(driver->topScreen()->title(), "实名认证");
  }

  // Pushes the form over a store home screen and not over the wallet, so leaving it after a
  // withdrawal ends on 店铺主页. Each call starts a new stack, which lets a test open the form several
  // times with other balances. availableCash is in fen.
  RKGetCashViewController& openWithdrawal(const Json& arguments) {
    auto stack = storeHomeStack();
    auto screen = ui::ScreenFactory::instantiate("RKPayment", "RKGetCashViewController", arguments);
    stack->pushViewController(screen, false);
    driver->settle();
    auto* withdrawal = top<RKGetCashViewController>();
    EXPECT_NE(withdrawal, nullptr) << driver->topScreenName();
    return *withdrawal;
  }

  // Clears the fields first, because the account may already be filled in from the last withdrawal
  // and typing would add to it. The tap on the background ends the editing, which is when the form
  // decides whether its button is enabled.
  void fill(RKGetCashViewController& screen, const std::string& amount, const std::string& account = "a@b.cn",
            const std::string& name = "王小明") {
    screen.cashText()->setText("");
    screen.alipayAccountText()->setText("");
    screen.realNameText()->setText("");
    driver->type(*screen.cashText(), amount);
    driver->type(*screen.alipayAccountText(), account);
    driver->type(*screen.realNameText(), name);
    driver->tapBackground();
  }
};

TEST(WalletAmountRule, FenAsYuanWithThreeDecimalsIn64Bits) {
  const std::vector<std::pair<std::optional<double>, std::string>> cases = {
      {100, "1.000"},          {99999, "999.990"},
      {1234, "12.340"},        {0.5, "0.005"},
      {0.25, "0.002"},         {12.37, "0.123"},
      {std::nullopt, "0.000"}, {0, "0.000"},
      {3000000000.0, "30000000.000"},  // past 2^31 fen
      {-150, "-1.500"},
  };
  for (const auto& [fen, text] : cases) EXPECT_EQ(RKTreasureAmount::text(fen), text) << fen.value_or(-1);
}

// The header takes 150, 12340 and 3000000000 fen and shows 1.500, 123.400 and 30000000.000. The
// last one is too large for a 32-bit integer and would come out wrong if it passed through one on
// the way.
TEST_F(WalletTest, TheSummaryFillsTheHeaderAndTheChart) {
  service().route("GET", kSummary, devservice::Reply::envelope(summary(150, 12340, 3000000000.0)));
  auto& wallet = showWallet();
  EXPECT_EQ(wallet.title(), "我的财富");
  EXPECT_THAT(events(), Contains("mymoney"));
  auto& cell = head(wallet);
  EXPECT_EQ(cell.todayMoney()->text(), "1.500");
  EXPECT_EQ(cell.totalIncome()->text(), "123.400");
  EXPECT_EQ(cell.usableMoney()->text(), "30000000.000");
  // The total income is also stored for use outside this screen, in fen as it came and not as the
  // text shown.
  EXPECT_EQ(defaults().objectForKey(RKTreasureViewController::kIncomeKey), Json(12340.0));
  EXPECT_TRUE(wallet.treasureZeroView()->isHidden());

  auto& bars = chart(wallet);
  EXPECT_TRUE(bars.hasNoFriendView()->isHidden());
  EXPECT_EQ(bars.friendEarnLab()->text(), "23.450");
  EXPECT_EQ(bars.getMoreBtn()->currentTitle(), RKTreasueChartCell::kRaiseTitle);
  clock().advance(1.0);
  auto drawn = bars.chartView()->bars();
  ASSERT_EQ(drawn.size(), 6u);
  // The income bars are in yuan, so 1234 fen become 12.34. The comparison leaves a small margin
  // because the division need not be exact in binary.
  EXPECT_NEAR(drawn[0].value, 12.34, 1e-4);
  EXPECT_NEAR(drawn[1].value, 8.0, 1e-4);
  std::vector<std::string> labels;
  for (const auto& label : bars.chartView()->xLabels()) labels.push_back(label.text);
  EXPECT_EQ(labels, RKTreasueChartCell::levelLabels());
  EXPECT_THAT(events(), Contains("mymoney_myfriends_money"));
  EXPECT_FALSE(screenshot("wallet").empty());

  // The new-friends tab: today's friends per level, and the button under the chart shares.
  bars.clickNewFriend();
  clock().advance(1.0);
  drawn = bars.chartView()->bars();
  ASSERT_EQ(drawn.size(), 6u);
  // Friend counts are drawn as they are. Only the income bars are divided by 100, so a shared path
  // for both lists must not scale this one.
  EXPECT_EQ(drawn[0].value, 1);
  EXPECT_EQ(bars.getMoreBtn()->currentTitle(), RKTreasueChartCell::kShareMoreTitle);
  EXPECT_EQ(bars.redLineLoc(), 0);
  bars.clickFriend();
  clock().advance(1.0);
  // The third list, all friends per level, begins with 3. Its value differs from the first entry
  // of the other two lists, so a tab that draws the wrong list is noticed.
  EXPECT_EQ(bars.chartView()->bars()[0].value, 3);
  EXPECT_EQ(bars.redLineLoc(), RKTreasueChartCell::kUnderlineWidth);
  EXPECT_FALSE(screenshot("wallet-all-friends").empty());
}

// Converting a double outside the integer's range is undefined in C++, so the counts have to be
// limited before the conversion. 1e300 and 1e19 end at 9223372036854775807, -1e300 at
// -9223372036854775808, and 0.5 loses its fraction and becomes 0.
TEST_F(WalletTest, FriendCountsNoIntegerHoldsShowAsTheNearestOne) {
  Json reply = summary(150, 12340, 3000, Json::array({1e300, 2, 1, 0, 0, 0}));
  reply["todayBelowSum"] = 1e300;
  reply["accumulateBelowSum"] = -1e300;
  reply["todayBelowSummary"] = Json::array({-1e300, 1e19, 0.5, 0, 0, 0});
  service().route("GET", kSummary, devservice::Reply::envelope(reply));
  auto& wallet = showWallet();
  auto& bars = chart(wallet);
  EXPECT_TRUE(bars.hasNoFriendView()->isHidden());
  EXPECT_EQ(bars.nFriendLab()->text(), "9223372036854775807");
  EXPECT_EQ(bars.friendLab()->text(), "-9223372036854775808");
  bars.clickNewFriend();
  clock().advance(1.0);
  auto drawn = bars.chartView()->bars();
  ASSERT_EQ(drawn.size(), 6u);
  // The values are compared as floats, which can't hold all 19 digits of the limits. An exact
  // comparison with the integers would therefore say nothing useful.
  EXPECT_FLOAT_EQ(drawn[0].value, -9223372036854775808.0f);
  EXPECT_FLOAT_EQ(drawn[1].value, 9223372036854775807.0f);
  EXPECT_EQ(drawn[2].value, 0);
  bars.clickFriend();
  clock().advance(1.0);
  EXPECT_FLOAT_EQ(bars.chartView()->bars()[0].value, 9223372036854775807.0f);
  EXPECT_FALSE(screenshot("wallet-huge-counts").empty());
}

// The two handlers are called directly, so this test is about where they lead and not about
// hitting the buttons. The chart cell is fetched again after the way back, since the table may
// have made a new one.
TEST_F(WalletTest, TheRaiseEarningsButtonOpensThePageAndTheFriendsLinkTheList) {
  auto& wallet = showWallet();
  chart(wallet).clickHowGetMoreMoney();
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_0_moremoney"));
  EXPECT_EQ(driver->navigationStack().back(), driver->topScreenName());
  EXPECT_EQ(driver->navigationStack().size(), 2u);
  driver->swipeBack();
  driver->settle();
  chart(wallet).clickLevelOneFriend();
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKFriendViewController");
}

// With a total of zero the wallet covers its page with the zero state and hides the navigation
// bar. The web page opened from there needs the bar back, and so does the wallet once there is
// income; both are checked because the bar belongs to the stack they share.
TEST_F(WalletTest, NoIncomeShowsTheZeroStateWithoutTheBar) {
  service().route("GET", kSummary, devservice::Reply::envelope(summary(0, 0, 0)));
  auto& wallet = showWallet();
  EXPECT_FALSE(wallet.treasureZeroView()->isHidden());
  EXPECT_TRUE(wallet.navigationController()->isNavigationBarHidden());
  EXPECT_TRUE(driver->hasText(RKTreasureViewController::kUnlockTitle));
  EXPECT_FALSE(screenshot("wallet-zero").empty());
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kUnlockTitle));
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_makemoney"));
  auto* web = dynamic_cast<RKWebViewController*>(driver->topScreen());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->webTitle(), RKTreasureViewController::kUnlockTitle);
  // Compares the last 28 characters, the length of the expected path. The beginning of the address
  // depends on the port the test service runs on.
  EXPECT_EQ(web->webUrlStr().substr(web->webUrlStr().size() - 28), "/html/static/caifuzhilv.html");
  EXPECT_FALSE(driver->topScreen()->navigationController()->isNavigationBarHidden());

  // Any income brings the page back.
  service().route("GET", kSummary, devservice::Reply::envelope(summary(0, 1, 0)));
  driver->swipeBack();
  // Coming back to the wallet asks for the summary a second time. A total of 1 fen, with nothing
  // earned today and an empty balance, is enough to leave the zero state.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", kSummary) >= 2 && wallet.treasureZeroView()->isHidden(); }));
  EXPECT_FALSE(wallet.navigationController()->isNavigationBarHidden());
}

// The reply still says 6 friends in accumulateBelowSum and 2345 fen of income from them. The share
// view appears because the counts per level add up to zero, so the list decides and not the sums
// beside it.
TEST_F(WalletTest, WithoutFriendsTheChartGivesWayToTheShareView) {
  service().route("GET", kSummary, devservice::Reply::envelope(summary(5, 5, 5, Json::array({0, 0}))));
  auto& wallet = showWallet();
  auto& cell = chart(wallet);
  EXPECT_FALSE(cell.hasNoFriendView()->isHidden());
  cell.clickToShare();
  EXPECT_THAT(events(), Contains("mymoney_0_share"));
  // The event of the friends' chart must not be sent when the chart isn't what the user sees.
  EXPECT_THAT(events(), Not(Contains("mymoney_myfriends_money")));
}

TEST_F(WalletTest, AFailedSummaryKeepsTheFiguresAndToasts) {
  auto& wallet = showWallet();
  // Remembers the text and not the cell, since the refresh may rebuild the header.
  const std::string before = head(wallet).usableMoney()->text();
  service().route("GET", kSummary, devservice::Reply::envelope(nullptr, 0, "服务器繁忙"));
  driver->pullDown(*wallet.tableView());
  driver->pullDown(*wallet.tableView());  // a second pull while the first waits adds nothing
  clock().advance(2.0);
  // The count includes the summary loaded on opening, so 2 means the first load and one refresh.
  // Time is then moved on and the answers awaited before counting again, so that a late second
  // refresh would be caught.
  ASSERT_TRUE(waitForRequests("GET", kSummary, 2));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务器繁忙");
  clock().advance(3.0);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", kSummary), 2u);
  EXPECT_EQ(head(wallet).usableMoney()->text(), before);
}

// The gate has two ways out: cancelling stays on the wallet, and verifying opens the check. After
// a passed check the withdrawal opens by itself once the wallet is back in front.
TEST_F(WalletTest, TheRealNameGateOpensTheWithdrawalAfterASuccessfulCheck) {
  storeRealName(nullptr);
  auto& wallet = showWallet();
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  auto alert = driver->alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), RKTreasureViewController::kRealNameTitle);
  ASSERT_TRUE(driver->answerAlert(RKTreasureViewController::kCancelTitle));
  EXPECT_THAT(events(), Contains("mymoney_realname_cancel"));
  EXPECT_EQ(driver->navigationStack().size(), 1u);

  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  ASSERT_TRUE(driver->answerAlert(RKTreasureViewController::kVerifyTitle));
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_realname"));
  EXPECT_EQ(driver->navigationStack().size(), 2u);
  EXPECT_EQ(driver->topScreen()->title(), "实名认证");

  // The check passes: the stored user is verified and the screen pops back.
  const size_t summaries = service().requestCount("GET", kSummary);
  storeRealName(1);
  // This stands for what the real-name screen does on success. The order matters: the mark is
  // stored and the wallet told first, and the screen goes away afterwards, because the wallet
  // opens the form on its return.
  wallet.realNameSucceeded();
  driver->swipeBack();
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
  // The wallet goes straight on to the form when it reappears and doesn't reload its summary on
  // the way.
  EXPECT_EQ(service().requestCount("GET", kSummary), summaries);
  auto* withdrawal = top<RKGetCashViewController>();
  ASSERT_NE(withdrawal, nullptr);
  EXPECT_FALSE(withdrawal->isFromShop());
  // The form shows two decimals where the wallet's header shows three, so the same balance reads
  // 18800.00 here and 18800.000 there.
  EXPECT_EQ(withdrawal->totalMoneyLab()->text(), "18800.00元");
}

// Escape answers the first-withdrawal alert as its 取消 does: the alert closes and nothing opens.
TEST_F(WalletTest, EscapeClosesTheFirstWithdrawalAlertAsItsCancelDoes) {
  storeRealName(nullptr);
  showWallet();
  driver->activate();
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->message(), RKTreasureViewController::kRealNameMessage);
  // The order of the buttons is checked because Escape has to answer as the cancel button at index
  // 0. If the two changed places, the key could open the check instead.
  EXPECT_EQ(driver->alert()->buttonTitleAtIndex(0), RKTreasureViewController::kCancelTitle);
  EXPECT_EQ(driver->alert()->buttonTitleAtIndex(1), RKTreasureViewController::kVerifyTitle);
  EXPECT_FALSE(screenshot("wallet-first-withdrawal-alert").empty());
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_THAT(events(), Contains("mymoney_realname_cancel"));
  EXPECT_THAT(events(), Not(Contains("mymoney_realname")));
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

// The road a person clicks: the check's alert pops the real-name screen, and the wallet opens the
// form while that pop still slides. Each later screen is the one shown and the one clicked.
TEST_F(WalletTest, AfterTheRealNameCheckTheRecordsAndEachBackShowTheirOwnScreen) {
  // An empty history gives the records screen a text that no other screen here has, so the test
  // can tell by the shown text which screen is up.
  service().route("GET", kHistory, devservice::Reply::envelope(Json{{"content", Json::array()}}));
  storeRealName(nullptr);
  auto& wallet = showWallet();
  // A fatal failure inside a helper ends only the helper. This wrapper ends the test as well, so
  // the steps below don't run on the wrong screen.
  ASSERT_NO_FATAL_FAILURE(clickToRealNameCheck());
  ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写真实姓名"), "王小明"));
  ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写身份证号码"), "110101199003074514"));
  ASSERT_TRUE(driver->click(driver->button("立即验证")));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
  ASSERT_TRUE(driver->click(driver->button("去提现")));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
  // The name of the top screen isn't enough, as it comes from the navigation stack while another
  // screen could still be the visible one. So a text of the form must be shown and a text of the
  // wallet must not.
  EXPECT_TRUE(driver->hasText(RKGetCashViewController::kAmountPlaceholder)) << driver->describe();
  EXPECT_FALSE(driver->hasText(RKTreasueHeadCell::kRecordsTitle)) << driver->describe();
  EXPECT_FALSE(screenshot("withdrawal-form-after-real-name").empty());

  ASSERT_TRUE(driver->click(driver->button(RKGetCashViewController::kRecordsTitle)));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKGetCashRecordViewController");
  // The records screen waits two seconds on the test clock before its first request, so nothing
  // would load without this.
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return driver->hasText(RKGetCashRecordViewController::kNoDataText); }))
      << driver->describe();
  EXPECT_FALSE(driver->hasText(RKTreasueHeadCell::kRecordsTitle)) << driver->describe();
  EXPECT_FALSE(screenshot("withdrawal-records-after-real-name").empty());

  ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
  EXPECT_TRUE(driver->hasText(RKGetCashViewController::kAmountPlaceholder)) << driver->describe();
  EXPECT_FALSE(driver->hasText(RKTreasueHeadCell::kRecordsTitle)) << driver->describe();

  ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
  driver->settle();
  // The same wallet object has to be on top again, not a new one, and its texts are back while
  // those of the form are gone.
  EXPECT_EQ(driver->topScreen(), &wallet);
  EXPECT_TRUE(driver->hasText(RKTreasueHeadCell::kRecordsTitle)) << driver->describe();
  EXPECT_FALSE(driver->hasText(RKGetCashViewController::kAmountPlaceholder)) << driver->describe();
}

// A second device of the seeded user, logged in before the first passed the real-name check: its
// stored record lacks the mark while the service has it, so its wallet sends the check again.
// Another name or number shows the service's refusal and changes nothing, here or at the service;
// the first device's pair passes and goes on to 提现.
TEST_F(WalletTest, ASecondDeviceChecksAgainAndCannotReplaceTheVerifiedName) {
  // Takes the mark out of this device's record while the token stays valid. The two devices share
  // one user and one login, and differ only in what they have stored.
  storeRealName(nullptr);
  const auto token = defaults().stringForKey(UJLoginStore::kTokenKey);
  ASSERT_TRUE(token.has_value());
  // Speaks to the service directly with the same user's token, past the app's screens. The check
  // it sends reaches the service without changing anything this app has stored.
  const demotest::SignedClient firstDevice(service().port(), kDemoPhone, *token);
  // Returns the verification the service holds, or a null value when the request, the parsing or
  // the shape of the reply fails. A null on both sides would compare equal, so the name in the
  // first result is asserted before it is used as the measure.
  auto held = [&] {
    const auto reply = firstDevice.Get("/v2/api/user/getRealAuthentication");
    const auto parsed = reply ? foundation::parseJson(reply->body) : std::nullopt;
    return parsed && (*parsed)["data"].is_object() ? (*parsed)["data"] : Json();
  };
  const auto passed = firstDevice.Post("/v2/api/user/realAuthentication",
                                       Json{{"idNumber", "110101199003074514"}, {"realName", "王小明"}}.dump(), demotest::kJson);
  ASSERT_TRUE(passed);
  ASSERT_EQ(foundation::parseJson(passed->body).value_or(Json())["status"], 1) << passed->body;
  const Json verified = held();
  ASSERT_EQ(verified.value("realName", ""), "王小明");

  showWallet();
  ASSERT_NO_FATAL_FAILURE(clickToRealNameCheck());
  // The three pairs change the name and the number, then the number alone, then the name alone. A
  // service that compared just one of the two would let one of the last two through.
  const struct {
    const char* name;
    const char* number;
  } refused[] = {{"李四", "110101199001014514"}, {"王小明", "110101199001014514"}, {"李四", "110101199003074514"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.name) + " " + r.number);
    ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写真实姓名"), r.name));
    ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写身份证号码"), r.number));
    ASSERT_TRUE(driver->click(driver->button("立即验证")));
    ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); })) << driver->describe();
    EXPECT_EQ(driver->toast(), "您已通过实名认证，认证信息不可修改");
    EXPECT_EQ(driver->alert(), nullptr);
    EXPECT_EQ(driver->topScreen()->title(), "实名认证");
    // The refusal must not leave the mark on this device, or the wallet would take the user for
    // checked and skip the gate.
    EXPECT_FALSE(defaults().objectForKey(UJLoginStore::kUserInfoKey)["user"].contains("realAuthenticationId"));
    EXPECT_EQ(held(), verified);
    // Moves the clock past this toast. Otherwise the wait in the next round could be satisfied by
    // the old message before the new answer is in.
    clock().advance(3.0);
    ASSERT_TRUE(waitForAnswers());
  }
  ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写真实姓名"), "王小明"));
  ASSERT_TRUE(driver->clickAndRetype(driver->textField("请填写身份证号码"), "110101199003074514"));
  ASSERT_TRUE(driver->click(driver->button("立即验证")));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("") << driver->describe();
  ASSERT_TRUE(driver->click(driver->button("去提现")));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
  // The service's acceptance of the right pair is what puts the mark into the stored record; until
  // here the test had none.
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kUserInfoKey)["user"].value("realAuthenticationId", Json()), 1);
  EXPECT_EQ(held(), verified);
}

// The seeded user's withdrawal opens on his last account, whole, and a withdrawal with the field
// as filled goes to that account.
TEST_F(WalletTest, TheSeededUsersWithdrawalOpensOnHisWholeLastAccount) {
  // The stored mark lets the tap on 提现 go directly to the form, without the alert.
  storeRealName(1);
  showWallet();
  driver->activate();
  ASSERT_TRUE(driver->click(driver->findByText(RKTreasureViewController::kWithdrawTitle)));
  driver->settle();
  auto* screen = top<RKGetCashViewController>();
  ASSERT_NE(screen, nullptr) << driver->topScreenName();
  // The account comes with a reply from the service, so the field is empty at first. Typing before
  // it arrived could mix the two.
  ASSERT_TRUE(waitFor([&] { return !screen->alipayAccountText()->text().empty(); })) << driver->describe();
  const std::string account = screen->alipayAccountText()->text();
  EXPECT_EQ(account, kSeededAccount);
  // An account shortened with asterisks would look fine in the field but couldn't receive money,
  // because the withdrawal sends the field's text as it is.
  EXPECT_EQ(account.find('*'), std::string::npos) << account;

  ASSERT_TRUE(driver->clickAndRetype(screen->cashText(), "100"));
  ASSERT_TRUE(driver->clickAndRetype(screen->realNameText(), "王小明"));
  driver->tapBackground();
  ASSERT_TRUE(driver->click(screen->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  EXPECT_EQ(service().lastRequest("/api/user/withdrawal")->formValue("account"), kSeededAccount);
  // The first withdrawal made on the demo, above the seeded ones.
  const demotest::SignedClient seeded(service().port(), kDemoPhone, defaults().stringForKey(UJLoginStore::kTokenKey).value_or(""));
  const auto detail = seeded.Get(std::string(kDetail) + "?tradeOrderNo=W9100");
  ASSERT_TRUE(detail);
  const Json kept = foundation::parseJson(detail->body).value_or(Json())["data"];
  EXPECT_EQ(kept.value("thirdPartyAccount", ""), kSeededAccount) << detail->body;
  // The form sends fen, and the kept record holds yuan: 100 typed is kept as "100".
  EXPECT_EQ(kept.value("totalFee", ""), "100");
}

TEST_F(WalletTest, AVerifiedUserGoesStraightToTheWithdrawal) {
  // The mark here is the text "7", where other tests use the number 1. The gate asks whether there
  // is a value and not which one.
  storeRealName("7");
  showWallet();
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  driver->settle();
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
  EXPECT_THAT(events(), Contains("mymoney_withdraw"));
}

// The page comes from the current address set, so it follows a district switch.
TEST_F(WalletTest, TheRankingOpensTheRankingPageOfTheCurrentDistrict) {
  showWallet();
  // The address set is replaced after the wallet is on screen. A page address fixed when the
  // wallet opened would still lead to the old district, so it has to be put together at the tap.
  auto district = RKServiceHosts::builtInUrlModel();
  district->setApp(baseURL() + "/sh");
  RKHTTPClient::shareInstance().setUrlModel(district);
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kRankingTitle));
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_chart"));
  EXPECT_EQ(driver->topScreenName(), "RKActivitiesViewController");
  auto* ranking = dynamic_cast<RKActivitiesViewController*>(driver->topScreen());
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->webTitle(), "排行榜");
  const std::string page = baseURL() + "/sh/app/ranking/appranklist.html";
  // Only the beginning is compared, since the address may carry parameters after the page.
  EXPECT_EQ(ranking->activityUrl().substr(0, page.size()), page) << ranking->activityUrl();
}

// Starts the app from a push. The wallet tab, index 2, is selected and the detail lies over the
// wallet, so going back ends on the wallet as if the user had walked there.
TEST_F(WalletTest, ALaunchingWithdrawalPushOpensItsDetailOnce) {
  Json launch = *sdk::LaunchOptions::fromPushArgument(R"({"topage":"withdrawal","id":"W9003"})");
  delegate->didFinishLaunchingWithOptions(launch);
  driver->settle();
  ASSERT_NE(tabBar(), nullptr);
  EXPECT_EQ(tabBar()->selectedIndex(), 2);
  EXPECT_EQ(driver->navigationStack(),
            (std::vector<std::string>{"RKTreasureViewController", "RKGetCashDetailViewController"}));
  // The pending mark is cleared as the push is used. The steps below leave the tab and return: if
  // the mark were still set, the detail would open again and its request count would rise to 2.
  EXPECT_FALSE(defaults().boolForKey(RKAppDelegate::kHasNotifKey));
  ASSERT_TRUE(waitForRequests("GET", kDetail));
  EXPECT_EQ(service().lastRequest(kDetail)->queryValue("tradeOrderNo"), "W9003");
  driver->swipeBack();
  ASSERT_TRUE(driver->tapTab("首页"));
  ASSERT_TRUE(driver->tapTab("钱包"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
  EXPECT_EQ(service().requestCount("GET", kDetail), 1u);
}

TEST_F(WalletTest, APendingShopPushIsLeftForTheMineTab) {
  // Sets up a pending push of another kind. The wallet has to look at the kind before it clears
  // the mark, or the tab the push is meant for would find nothing left.
  defaults().setObject(RKAppDelegate::kHasNotifKey, true);
  defaults().setObject(RKAppDelegate::kNotifTypeKey, "shop");
  showWallet();
  EXPECT_TRUE(defaults().boolForKey(RKAppDelegate::kHasNotifKey));
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

// ---- withdrawal ----

TEST(WithdrawalAmount, TheLeadingWholeYuan) {
  // Reads leading digits and stops at the first other character, so "100.9" is 100, "1e3" is 1 and
  // "abc" is 0. A leading space or plus is accepted. Below zero there is no value, though "-0" is
  // plain 0. Up to twelve digits are taken and thirteen are not; leading zeros don't count, so the
  // sixteen characters of "0000000000000100" are still 100.
  const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
      {"200", 200},       {"0", 0},          {"100.9", 100},       {"100.00", 100},  {" 300", 300},
      {"", 0},            {"abc", 0},        {".5", 0},            {"1e3", 1},       {"0100", 100},
      {"+200", 200},      {"-0", 0},         {"-100", std::nullopt}, {"-1", std::nullopt},
      {"999999999999", 999999999999},        {"9999999999999", std::nullopt},
      {"0000000000000100", 100},
  };
  for (const auto& [text, yuan] : cases) EXPECT_EQ(RKGetCashViewController::wholeYuan(text), yuan) << text;
}

// What a person types on the amount field's pad is the number sent: the point is taken, and the
// amount counts in whole yuan.
TEST_F(WalletTest, TheTypedAmountIsTheAmountSent) {
  // The field keeps what was typed, while the request carries whole yuan times 100: "100.9" stays
  // in the field and goes out as "10000", not "10090". Zero passes the form's checks too and is
  // sent, which leaves the decision to the service.
  struct Case {
    const char* keys;
    const char* field;
    const char* fen;
  } cases[] = {{"100.00", "100.00", "10000"}, {"100.9", "100.9", "10000"}, {"0", "0", "0"}, {"200", "200", "20000"}};
  // The service decides what it takes; here it takes everything.
  service().route("PUT", "/api/user/withdrawal", devservice::Reply::envelope(nullptr, 1, "提现申请已提交"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A balance of 25634 fen is 256.34 yuan, enough for the largest amount in the list. A new form
    // in each round keeps the fields and the button free of the last one.
    auto& screen = openWithdrawal(Json{{"availableCash", 25634}, {"isFromShop", false}});
    EXPECT_EQ(screen.cashText()->keyboardType(), ui::KeyboardType::DecimalPad);
    ASSERT_TRUE(driver->click(screen.cashText()));
    ASSERT_TRUE(screen.cashText()->isEditing());
    driver->pressKeys(c.keys);
    EXPECT_EQ(screen.cashText()->text(), c.field);
    driver->type(*screen.alipayAccountText(), "pay@example.com");
    driver->type(*screen.realNameText(), "李四");
    driver->tapBackground();
    // The count runs through the whole test, so each round compares with its own start and must
    // add exactly one request.
    const size_t before = service().requestCount("PUT", "/api/user/withdrawal");
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
    EXPECT_EQ(service().requestCount("PUT", "/api/user/withdrawal"), before + 1);
    EXPECT_EQ(service().lastRequest("/api/user/withdrawal")->formValue("amount"), c.fen);
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
  }
}

// Keys typed on the keyboard go into the amount clicked into, by its pad's keys, and into no
// other field.
TEST_F(WalletTest, TheAmountTypedOnTheKeyboardGoesIntoTheAmountField) {
  auto& screen = openWithdrawal(Json{{"availableCash", 25634}, {"isFromShop", false}});
  ASSERT_TRUE(driver->click(screen.cashText()));
  // The pad's rules also hold for a real keyboard: the comma becomes the point, and the letter,
  // which the pad doesn't have, is dropped.
  driver->pressKeys("12,5x");
  EXPECT_EQ(screen.cashText()->text(), "12.5");
  ASSERT_TRUE(driver->click(screen.alipayAccountText()));
  driver->pressKeys("pay@example.com");
  EXPECT_EQ(screen.alipayAccountText()->text(), "pay@example.com");
  EXPECT_EQ(screen.cashText()->text(), "12.5");
  EXPECT_EQ(screen.realNameText()->text(), "");
}

// Goes through the refusals first and the accepted amount last. Until then no request may leave
// the form, so the count of zero is checked after any late answers have arrived.
TEST_F(WalletTest, AUserWithdrawalIsCheckedAndSentOnceInFen) {
  auto& screen = openWithdrawal(Json{{"availableCash", 25634}, {"isFromShop", false}});
  EXPECT_EQ(screen.title(), "提现");
  EXPECT_EQ(screen.totalMoneyLab()->text(), "256.34元");
  EXPECT_TRUE(driver->hasText(RKGetCashViewController::kRecordsTitle));
  ASSERT_TRUE(waitFor([&] { return !screen.alipayAccountText()->text().empty(); }));
  EXPECT_EQ(screen.alipayAccountText()->text(), kSeededAccount);
  EXPECT_TRUE(screen.realNameText()->text().empty());

  // With 256.34 yuan available, 300 is too much, and 150 fails for not being a multiple of 100.
  // 256 equals the whole yuan of the balance, so it passes the first check and fails the second,
  // which shows that an equal amount is not too much.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"300", RKGetCashViewController::kTooMuch},
      {"150", RKGetCashViewController::kNotHundreds},
      {"256", RKGetCashViewController::kNotHundreds},
      // Amounts too long for fen are more than the balance first of all.
      {"1000000000000", RKGetCashViewController::kTooMuch},
      {"1000000000000000", RKGetCashViewController::kTooMuch},
  };
  for (const auto& [amount, message] : refused) {
    fill(screen, amount);
    ASSERT_TRUE(screen.doneBtn()->isEnabled()) << amount;
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    EXPECT_EQ(driver->toast(), message) << amount;
    // Lets the message run its time, so the next round doesn't read an old toast as its own.
    clock().advance(3);
  }
  // A negative amount, pasted since the pad has no minus, is no withdrawal.
  fill(screen, "");
  // Pasting is the way to a minus sign here. The field is cleared first, so that the pasted text
  // is all it holds.
  ASSERT_TRUE(driver->paste(*screen.cashText(), "-100"));
  driver->tapBackground();
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  EXPECT_EQ(driver->toast(), RKGetCashViewController::kNotWhole);
  clock().advance(3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("PUT", "/api/user/withdrawal"), 0u);

  fill(screen, "200", "pay@example.com", "李四");
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  // Calls the handler itself, since a disabled button wouldn't pass a tap on. The handler has to
  // refuse a second run on its own, or a fast double tap could withdraw twice.
  screen.clickDoneBtn();  // a second tap while the first is on its way
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(service().requestCount("PUT", "/api/user/withdrawal"), 1u);
  auto request = service().lastRequest("/api/user/withdrawal");
  EXPECT_EQ(request->formValue("amount"), "20000");
  EXPECT_EQ(request->formValue("account"), "pay@example.com");
  EXPECT_EQ(request->formValue("name"), "李四");
  EXPECT_EQ(driver->alert()->title(), RKGetCashViewController::kSubmitted);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  // The form leaves the stack once the message is confirmed, and what lies under it is the store
  // home screen that openWithdrawal put there.
  EXPECT_EQ(driver->topScreen()->title(), "店铺主页");
}

// The balance and the hundreds are checked first; an amount of more than twelve digits, which
// fen cannot carry, is refused only once it has passed both.
TEST_F(WalletTest, AnAmountTooLongForFenIsRefusedAfterTheBalanceAndHundreds) {
  // 20 000 000 000 000 yuan available, in fen.
  auto& screen = openWithdrawal(Json{{"availableCash", 2000000000000000}, {"isFromShop", false}});
  // 2000000000000000 fen are 20000000000000 yuan. So large a balance is needed because a
  // thirteen-digit amount would otherwise fail as too much before its length could matter.
  ASSERT_EQ(screen.totalMoneyLab()->text(), "20000000000000.00元");
  // Each amount is refused by a different check, in the order they run. The first exceeds the
  // balance, the second fits but ends in 50, and the third passes both and is stopped only by its
  // thirteen digits. wholeYuan has no value for any of the three, so the first two checks must not
  // depend on it.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"30000000000000", RKGetCashViewController::kTooMuch},
      {"1000000000050", RKGetCashViewController::kNotHundreds},
      {"1000000000000", RKGetCashViewController::kNotWhole},
  };
  for (const auto& [amount, message] : refused) {
    fill(screen, amount);
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    EXPECT_EQ(driver->toast(), message) << amount;
    clock().advance(3);
  }
  EXPECT_EQ(service().requestCount("PUT", "/api/user/withdrawal"), 0u);
}

// The shop's form differs from the user's in three ways: its balance is asked for again, it has no
// button for the records, and the request is JSON with the shop's id beside the parameters.
TEST_F(WalletTest, AShopWithdrawalUsesTheRefreshedAmountAndTheShopForm) {
  service().route("GET", "/v2/api/shops/getShopAvailableDeduction",
                  devservice::Reply::envelope(Json{{"availableDeduction", "300"}}));
  service().route("PUT", "/v2/api/shops/withdrawal", devservice::Reply::envelope(nullptr, 0, "今日提现次数已用完"));
  auto& screen = openWithdrawal(Json{{"availableCash", 100}, {"isFromShop", true}, {"shopId", "201"}});
  // The form opens with the 100 it was given, in fen, and changes to the reply's "300", in yuan.
  // Filling it in before that would be checked against the old balance.
  ASSERT_TRUE(waitFor([&] { return screen.totalMoneyLab()->text() == "300.00元"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/shops/getShopAvailableDeduction")->queryValue("shopId"), "201");
  EXPECT_FALSE(driver->hasText(RKGetCashViewController::kRecordsTitle));
  fill(screen, "300", "shop@example.com", "老街面馆");
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == "今日提现次数已用完"; }));
  auto request = service().lastRequest("/v2/api/shops/withdrawal");
  ASSERT_TRUE(request.has_value());
  auto body = foundation::parseJson(request->body);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ((*body)["shopId"], "201");
  // The amount is a text of fen inside "param", not a number, and the whole object is compared, so
  // an extra or renamed field fails as well.
  EXPECT_EQ((*body)["param"],
            (Json{{"account", "shop@example.com"}, {"accountType", "ALIPAY"}, {"amount", "30000"}, {"name", "老街面馆"}}));
  // A failure keeps the form for another try.
  EXPECT_EQ(screen.cashText()->text(), "300");
  // The button was turned off while the request was under way. It has to come back after a
  // failure, since the fields are still filled and no end of editing would turn it on again.
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
  EXPECT_FALSE(screenshot("withdrawal-shop").empty());
}

// 确认提现 turns on or off as a field's editing ends, exactly when all three fields hold text; a
// keystroke changes nothing.
TEST_F(WalletTest, TheWithdrawButtonFollowsEachFieldsEndOfEditing) {
  using Key = testsupport::ScreenDriver::Key;
  auto& screen = openWithdrawal(Json{{"availableCash", 25634}, {"isFromShop", false}});
  // The account fills in by itself, which leaves the amount and the name as the two missing
  // fields. That is why the button is still off at the start.
  ASSERT_TRUE(waitFor([&] { return !screen.alipayAccountText()->text().empty(); }));
  driver->activate();
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->click(screen.cashText()));
  driver->pressKeys("200");
  ASSERT_TRUE(driver->click(screen.realNameText()));
  driver->pressKeys("李四");
  // All three hold text, but the name is still being typed.
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->clickAt({187, 600}));  // beside the form: the editing ends
  EXPECT_FALSE(screen.realNameText()->isEditing());
  EXPECT_TRUE(screen.doneBtn()->isEnabled());

  ASSERT_TRUE(driver->click(screen.cashText()));
  // Three keys remove the three digits of "200". The field is empty now, yet the button stays on
  // until the editing ends.
  for (int i = 0; i < 3; ++i) driver->pressKey(Key::Backspace);
  EXPECT_EQ(screen.cashText()->text(), "");
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
  driver->tapBackground();
  EXPECT_FALSE(screen.doneBtn()->isEnabled());

  ASSERT_TRUE(driver->click(screen.cashText()));
  driver->pressKeys("100");
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  // Tab moves on to another field and so ends the editing of the amount. Leaving by keyboard has
  // to count just like a click beside the form.
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
}

// The amount is held against the whole yuan the label shows, decimals dropped: a shop's refreshed
// 299.999 shows as 300.00元 and allows 300; 299.994 shows as 299.99元 and does not.
TEST_F(WalletTest, TheAmountIsHeldAgainstTheWholeYuanTheLabelShows) {
  // The balance is rounded to the label's two decimals first and cut to whole yuan afterwards.
  // 299.999 becomes 300.00 and allows 300; 299.994 becomes 299.99, of which 299 is left. Cutting
  // the raw balance would refuse 300 in the first case, although the label shows it.
  struct Case {
    const char* available;
    const char* label;
    bool allowed;
  } cases[] = {{"299.999", "300.00元", true}, {"299.994", "299.99元", false}, {"300", "300.00元", true}};
  service().route("PUT", "/v2/api/shops/withdrawal", devservice::Reply::envelope(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    service().route("GET", "/v2/api/shops/getShopAvailableDeduction",
                    devservice::Reply::envelope(Json{{"availableDeduction", c.available}}));
    // Both a sent and a refused request are judged by the change from here, because the count
    // carries over between the rounds.
    const size_t before = service().requestCount("PUT", "/v2/api/shops/withdrawal");
    auto& screen = openWithdrawal(Json{{"availableCash", 100}, {"isFromShop", true}, {"shopId", "201"}});
    ASSERT_TRUE(waitFor([&] { return screen.totalMoneyLab()->text() == c.label; }));
    fill(screen, "300", "shop@example.com", "老街面馆");
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    if (c.allowed) {
      ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
      EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/withdrawal"), before + 1);
      ASSERT_TRUE(driver->answerAlert("确定"));
    } else {
      EXPECT_EQ(driver->toast(), RKGetCashViewController::kTooMuch);
      EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/withdrawal"), before);
      clock().advance(3);
    }
    driver->settle();
  }
}

// ---- records ----

Json withdrawalDaysAgo(const std::string& id, double daysAgo, const std::string& status = "1") {
  // Times are counted back from now, so the month headers are real ones whenever the test runs.
  // The seconds are cut to a whole number before they are multiplied, so the result is a text of
  // milliseconds ending in 000.
  const double at = foundation::now() - daysAgo * 86400;
  return Json{{"id", id},
              {"realName", "王小明"},
              {"totalFee", "100"},
              {"auditStatus", status},
              {"createTime", std::to_string(static_cast<long long>(at) * 1000)}};
}

// Uses the same offset from now as the records do, so the expected header and the record's month
// come from the same moment.
std::string monthOf(double daysAgo) { return Format::formatDate(foundation::now() - daysAgo * 86400, "yyyy-MM"); }

TEST_F(WalletTest, RecordsGroupByMonthAcrossPagesUnderPinnedHeaders) {
  // The first page has ten records: six from some 14 to 22 minutes ago and four from about 40 days
  // ago. The second page brings one more of 40 days ago, which has to join the section already
  // there, and one of 80 days ago, which opens a new one.
  std::vector<Json> first;
  for (int i = 0; i < 6; ++i) first.push_back(withdrawalDaysAgo("n" + std::to_string(i), 0.01 + i * 0.001));
  for (int i = 0; i < 4; ++i) first.push_back(withdrawalDaysAgo("o" + std::to_string(i), 40 + i * 0.01, "2"));
  const std::vector<Json> replies = {Json(first),
                                     Json::array({withdrawalDaysAgo("o4", 40.5), withdrawalDaysAgo("x", 80, "0")}),
                                     Json::array()};
  // The counter is shared with the handler so that it lives as long as the route does. After the
  // third reply the index stays at the last one, the empty page, however often the list asks.
  service().route("GET", kHistory, [replies, n = std::make_shared<size_t>(0)](const devservice::RecordedRequest&) {
    return devservice::Reply::envelope(Json{{"content", replies[std::min((*n)++, replies.size() - 1)]}});
  });
  auto& screen = openWithdrawal(Json{{"availableCash", 0}});
  ASSERT_TRUE(driver->tap(RKGetCashViewController::kRecordsTitle));
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_withdrawrecord"));
  auto* records = top<RKGetCashRecordViewController>();
  ASSERT_NE(records, nullptr);
  (void)screen;
  // The first page waits 2.0 s behind the progress indicator.
  EXPECT_TRUE(driver->isProgressShowing());
  // The indicator is up before anything is sent, so a count of zero here tells the deliberate wait
  // from a slow reply.
  EXPECT_EQ(service().requestCount("GET", kHistory), 0u);
  clock().advance(2.1);
  ASSERT_TRUE(waitFor([&] { return records->sectionDataSource().size() == 2; }));
  EXPECT_EQ(service().lastRequest(kHistory)->queryValue("pageNumber"), "1");
  EXPECT_EQ(records->headerText(0), "本月");
  EXPECT_EQ(records->headerText(1), monthOf(40));
  EXPECT_TRUE(driver->hasText("提现失败,"));
  EXPECT_FALSE(screenshot("withdrawal-records").empty());

  auto& table = *records->tableView();
  // Scrolls 70 points beyond the natural place of the second header. Unpinned, it would now be out
  // of sight above; pinned, it sits at the top edge of the table, below the inset, as the check
  // demands.
  table.setContentOffset({0, table.rectForHeader(1).origin.y + 70});
  driver->settle();
  auto pinned = table.headerViewForSection(1);
  ASSERT_NE(pinned, nullptr);
  EXPECT_NEAR(pinned->frame().origin.y, table.contentOffset().y + table.contentInset().top, 0.5);

  driver->scrollToBottom(table);
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return records->sectionDataSource().size() == 3; }));
  EXPECT_EQ(service().lastRequest(kHistory)->queryValue("pageNumber"), "2");
  // The first month still has its six records, and the second has grown from four to five. A page
  // boundary inside a month doesn't split the month into two sections.
  EXPECT_EQ(records->dataSource()[0].size(), 6u);
  EXPECT_EQ(records->dataSource()[1].size(), 5u);
  EXPECT_EQ(records->sectionDataSource()[2], monthOf(80));

  // The history has no end: after a short page, and after an empty one, the next approach to the
  // bottom asks again, 1.0 s later.
  for (const char* page : {"3", "4"}) {
    // Goes back to the top first, because the list asks again when the bottom is approached anew
    // and not while it rests there.
    table.setContentOffset({0, 0});
    driver->settle();
    driver->scrollToBottom(table);
    clock().advance(0.9);
    // At 0.9 seconds the last request is still the previous page, "2" in the first round. The
    // remaining tenth completes the second and sends the next one.
    EXPECT_EQ(service().lastRequest(kHistory)->queryValue("pageNumber"), std::to_string(std::stoi(page) - 1));
    clock().advance(0.1);
    ASSERT_TRUE(waitFor([&] { return service().lastRequest(kHistory)->queryValue("pageNumber") == page; }));
    ASSERT_TRUE(waitFor([&] { return !records->paging()->isLoading(); }));
  }
  EXPECT_EQ(records->dataSource()[2].size(), 1u);

  // A row opens its detail.
  ASSERT_TRUE(driver->tapRow(table, ui::IndexPath::forRow(0, 1)));
  driver->settle();
  EXPECT_THAT(events(), Contains("mymoney_withdrawdetail"));
  auto* detail = top<RKGetCashDetailViewController>();
  ASSERT_NE(detail, nullptr);
  // Row 0 of section 1 is the first record of the second month. An index counted through all
  // records would have opened the first month's "n0".
  EXPECT_EQ(detail->tradeOrderNo(), "o0");
}

TEST_F(WalletTest, AnEmptyHistoryShowsTheNoDataText) {
  service().route("GET", kHistory, devservice::Reply::envelope(Json{{"content", Json::array()}}));
  auto stack = storeHomeStack();
  auto records = std::make_shared<RKGetCashRecordViewController>();
  stack->pushViewController(records, false);
  // Gives the screen its two seconds before the first request. The text may appear only after an
  // answer, so the test waits for the page to be loaded and not merely for the time.
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return records->paging()->hasLoaded(); }));
  driver->settle();
  EXPECT_TRUE(driver->hasText(RKGetCashRecordViewController::kNoDataText));
}

TEST_F(WalletTest, TheDetailShowsStateReasonAndAccount) {
  // The same moment as the createTime below, in seconds. The reply has it in milliseconds with 123
  // extra, which must not show in a text that ends at the minutes.
  const double at = 1796000000;
  service().route("GET", kDetail, devservice::Reply::envelope(Json{{"auditStatus", "2"},
                                                                   {"auditDescp", "帐号与姓名不符"},
                                                                   {"totalFee", "200"},
                                                                   {"paymentPlatform", 0},
                                                                   {"realName", "王小明"},
                                                                   {"thirdPartyAccount", "wang@example.com"},
                                                                   {"createTime", 1796000000123LL}}));
  auto stack = storeHomeStack();
  auto detail = std::dynamic_pointer_cast<RKGetCashDetailViewController>(
      ui::ScreenFactory::instantiate("RKPayment", "RKGetCashDetailViewController", Json{{"tradeOrderNo", "W1"}}));
  ASSERT_NE(detail, nullptr);
  stack->pushViewController(detail, false);
  ASSERT_TRUE(waitFor([&] { return detail->data().is_object(); }));
  driver->settle();
  EXPECT_EQ(detail->title(), "提现详情");
  // The state's words and the service's reason are joined by a comma into one line. Platform 0 is
  // shown as 支付宝, and the amount, already in yuan, is shown with a minus because the money leaves
  // the wallet.
  EXPECT_TRUE(driver->hasText("交易失败,帐号与姓名不符"));
  EXPECT_TRUE(driver->hasText("-  200元"));
  EXPECT_TRUE(driver->hasText("支付宝"));
  EXPECT_TRUE(driver->hasText("wang@example.com"));
  EXPECT_TRUE(driver->hasText(Format::formatTimeStamp(at, "yyyy-MM-dd HH:mm")));
  EXPECT_FALSE(screenshot("withdrawal-detail").empty());
}

// ---- the demo user's wallet, end to end ----

TEST_F(WalletTest, TheDemoUserWithdrawsAndFindsTheWithdrawalInTheRecords) {
  // Runs without replacing any reply, so the wallet, the form and the records have to agree with
  // one another through the demo service alone.
  storeRealName(1);
  auto& wallet = showWallet();
  EXPECT_EQ(head(wallet).usableMoney()->text(), "18800.000");
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  driver->settle();
  auto* screen = top<RKGetCashViewController>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->totalMoneyLab()->text(), "18800.00元");
  fill(*screen, "500", "demo@example.com", "演示用户");
  ASSERT_TRUE(driver->tap(screen->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  ASSERT_TRUE(driver->answerAlert("确定"));
  // 18800 - 500 leaves 18300. The wallet learns this from a new summary, so the header is fetched
  // afresh at each look until the figure has changed.
  ASSERT_TRUE(waitFor([&] { return head(wallet).usableMoney()->text() == "18300.000"; }));

  // The kept withdrawal heads the records, under review.
  ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
  driver->settle();
  ASSERT_TRUE(driver->tap(RKGetCashViewController::kRecordsTitle));
  driver->settle();
  auto* records = top<RKGetCashRecordViewController>();
  ASSERT_NE(records, nullptr);
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return !records->sectionDataSource().empty(); }));
  driver->settle();
  // The newest record comes first in the newest month. Its name and amount are those typed above,
  // and its status "0" has not yet been decided either way.
  EXPECT_EQ(records->dataSource()[0][0]->realName, "演示用户");
  EXPECT_EQ(records->dataSource()[0][0]->totalFee, "500");
  EXPECT_EQ(records->dataSource()[0][0]->auditStatus, "0");
  EXPECT_GE(records->sectionDataSource().size(), 2u);
  EXPECT_FALSE(screenshot("withdrawal-records-demo").empty());
}

// The demo user's income of today is what his trading records of the demo's day hold: on the
// tests' day he has none, though his records of before show answers and friends' income.
TEST_F(WalletTest, TheDemoUsersIncomeOfTodayIsWhatHisRecordsOfTheDayHold) {
  // A zero for today doesn't bring up the zero state, as the user has earlier income: the total
  // decides that.
  auto& wallet = showWallet();
  EXPECT_EQ(head(wallet).todayMoney()->text(), "0.000");
  EXPECT_TRUE(wallet.treasureZeroView()->isHidden());
}

TEST_F(WalletTest, TradingRecordsShowFourFundPagesByMonth) {
  auto* trading = openTradingRecords();
  ASSERT_NE(trading, nullptr);
  EXPECT_EQ(trading->title(), "交易记录");
  ASSERT_TRUE(waitForEveryPage(*trading));
  driver->settle();
  // The first page asks without a fund type and so gets all records. The third asks for type "2",
  // whose records are recognised below by their icon.
  EXPECT_EQ(trading->pages()[0]->fundType(), "");
  EXPECT_EQ(trading->pages()[2]->fundType(), "2");
  auto& all = *trading->pages()[0];
  ASSERT_GE(all.fundsArr().size(), 2u);
  EXPECT_TRUE(driver->hasText("答题奖励"));
  EXPECT_TRUE(driver->hasText("+0.05"));
  for (const auto& month : all.fundsArr()) {
    for (const auto& record : *month->fundsDatas) EXPECT_TRUE(record->monthText.has_value());
  }
  EXPECT_FALSE(screenshot("trading-records").empty());

  // Swiping to the third page picks its tab.
  auto& pager = *trading->detailScrollView();
  const double w = pager.bounds().width();
  pager.setContentOffset({2 * w, 0});
  // Setting the offset in code has no drag and so no end of sliding. The test reports that end
  // itself, which is when the screen picks the tab.
  trading->scrollViewDidEndDecelerating(pager);
  clock().advance(0.5);
  driver->settle();
  // The button of the current page is the one turned off, so the four buttons tell which page the
  // screen believes it shows.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(trading->buttons()[i]->isEnabled(), i != 2) << i;
  // The four tabs share the width equally, so the line under the third starts after two quarters:
  // on a page 375 wide, at 187.5.
  EXPECT_NEAR(trading->lineImg()->frame().origin.x, 2 * w / 4, 0.5);
  for (const auto& month : trading->pages()[2]->fundsArr()) {
    for (const auto& record : *month->fundsDatas) EXPECT_EQ(record->icon, "ic_money_gold");
  }
  // A tab button moves the pager.
  ASSERT_TRUE(driver->tap(trading->buttons()[1]));
  clock().advance(0.5);
  driver->settle();
  EXPECT_NEAR(pager.contentOffset().x, w, 0.5);
  EXPECT_FALSE(trading->buttons()[1]->isEnabled());
}

// The wheel over the 全部 records scrolls them to their end and back, never on to 现金; the
// sideways wheel turns the page.
TEST_F(WalletTest, TheWheelScrollsTradingRecordsAndOnlyTheSidewaysWheelTurnsThePage) {
  auto* trading = openTradingRecords();
  ASSERT_NE(trading, nullptr);
  ASSERT_TRUE(waitForEveryPage(*trading));
  driver->settle();
  auto& pager = *trading->detailScrollView();
  const double w = pager.bounds().width();
  auto list = trading->pages()[0]->tableView();
  // Guards the test itself: a list without anything to scroll would be at its top and its end at
  // once, and the checks below would pass without a wheel.
  ASSERT_GT(list->maximumContentOffset().y, 0) << "the demo's records fill more than the page";
  // The turns go on after the end is reached. The surplus must stay without effect and not be
  // handed on to the pager, which would turn the page.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(driver->wheelNotches(list, 1));
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(list->contentOffset().y, list->maximumContentOffset().y);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);
  for (int i = 0; i < 40; ++i) driver->wheelNotches(list, -1);
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);

  // The last argument makes the notch a sideways one. One notch turns one whole page, and the
  // opposite notch over the second page's list turns it back.
  ASSERT_TRUE(driver->wheelNotches(list, 1, std::nullopt, true));
  clock().advance(0.5);
  driver->settle();
  EXPECT_NEAR(pager.contentOffset().x, w, 0.5);
  EXPECT_FALSE(trading->buttons()[1]->isEnabled());
  ASSERT_TRUE(driver->wheelNotches(trading->pages()[1]->tableView(), -1, std::nullopt, true));
  clock().advance(0.5);
  driver->settle();
  EXPECT_NEAR(pager.contentOffset().x, 0, 0.5);
  EXPECT_FALSE(trading->buttons()[0]->isEnabled());
}

// The icon's name comes with the reply, so the lookup takes only a bare name. A name with a slash
// or a backslash, the name ".." and one of 300 characters each give no picture, even where
// "images/check_on" ends in the name of a real one.
TEST_F(WalletTest, ATradingRecordsPictureIsOnlyEverAPictureOfTheBundleByItsPlainName) {
  struct Case {
    std::string icon;
    bool shown;
  } cases[] = {
      {"check_on", true},
      // No file name is this long: the lookup once threw and ended the app.
      {std::string(300, 'a'), false},
      {"images/check_on", false},
      {"../images/check_on", false},
      {"/etc/hostname", false},
      {"..", false},
      {"check_on\\x", false},
  };
  // All records go into one month, so the row number is the index of the case.
  Json records = Json::array();
  for (const auto& c : cases) {
    records.push_back(Json{{"monthText", "2026年12月"}, {"dateText", "12-14 09:00"}, {"title", "答题奖励"},
                           {"icon", c.icon}, {"fund", "+0.50"}});
  }
  service().route("GET", "/v2/api/payment/user/funds",
                  devservice::Reply::envelope(Json{
                      {"funds", Json::array({Json{{"monthText", "2026年12月"}, {"fundsDatas", records}}})}}));
  auto* trading = openTradingRecords();
  ASSERT_NE(trading, nullptr);
  auto& all = *trading->pages()[0];
  ASSERT_TRUE(waitFor([&] { return all.hasLoaded(); }));
  driver->settle();
  ASSERT_EQ(all.tableView()->numberOfRows(0), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].icon.substr(0, 40));
    auto cell = std::dynamic_pointer_cast<RKRecordCell>(
        all.tableView()->cellForRow(ui::IndexPath::forRow(static_cast<int>(i), 0)));
    ASSERT_NE(cell, nullptr);
    // The row keeps its title without a picture. A name that can't be used costs the picture, not
    // the record.
    EXPECT_EQ(cell->titleLab()->text(), "答题奖励");
    EXPECT_EQ(!cell->cellImageView()->image().isNull(), cases[i].shown);
  }
}

TEST_F(WalletTest, ATradingPageWithoutMonthsIsAnEmptyTable) {
  // The page is created without being shown or loaded, so it has no months yet. The table may ask
  // for its sections this early, and the answer has to be zero instead of a read from a list that
  // isn't there.
  RKRecordTableController page;
  ui::TableView table(ui::Rect(0, 0, 320, 400), ui::TableViewStyle::Plain);
  EXPECT_EQ(page.numberOfSections(table), 0);
}

}  // namespace wallet_test
