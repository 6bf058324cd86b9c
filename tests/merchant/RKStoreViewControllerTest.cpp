// The store home through the screen driver: its gates, the shared record, the payment check and
// the shop id it accepts.
#include "merchant/RKAdManageCell.h"
#include "merchant/RKOnlineAdCell.h"
#include "merchant/RKStoreListViewController.h"
#include "merchant/RKStoreTopCell.h"
#include "merchant/RKStoreViewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableView.h"
#include "tests/merchant/MerchantScreenTest.h"

#include <gmock/gmock.h>

#include <functional>

namespace storehometest {

using merchanttest::MerchantScreenTest;

// Runs the store home through its audit gate, its release rules, the payment check, the shop ids
// it refuses and its scrolling, and tests the header cell by itself. Tests set routes and stored
// defaults first, because opening the screen sends the requests that use them. openStore returns
// when the record is there; header, tools and the screen's own buttons then supply the controls to
// tap. The table holds the header in section 0, the tools in section 1 and the online ads in
// section 2. The opened map keeps the arguments each destination received, newest last, and back
// returns to the store home.
class RKStoreViewControllerTest : public MerchantScreenTest {
 protected:
  // The store home for a shop, once its record has arrived.
  RKStoreViewController& openStore(const std::string& id) {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", id}});
    auto* store = dynamic_cast<RKStoreViewController*>(screen.get());
    EXPECT_NE(store, nullptr);
    show(screen);
    EXPECT_TRUE(waitFor([&] { return store->storeInfo() != nullptr; })) << driver->describe();
    // The online ads follow the record.
    waitFor([&] { return service().requests("GET", "/api/shop/advertisings/pull_on").size() > 0; });
    driver->settle();
    return *store;
  }
  // Looks the cell up at every call, so a test that has left the screen and come back gets the
  // cell the table shows now.
  RKStoreTopCell& header(RKStoreViewController& store) {
    auto cell = std::dynamic_pointer_cast<RKStoreTopCell>(store.tableView()->cellForRow({0, 0}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  RKAdManageCell& tools(RKStoreViewController& store) {
    auto cell = std::dynamic_pointer_cast<RKAdManageCell>(store.tableView()->cellForRow({1, 0}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  // Settles after the swipe, so that whatever the store home does on reappearing has happened
  // before a test looks at it.
  void back() {
    driver->swipeBack();
    driver->settle();
  }
};

// Each gated action: the control a user taps, its in-review title, and what it opens when allowed.
struct GatedAction {
  const char* name;
  // Takes the screen and both cells because the six controls are spread over them: three on the
  // screen, one in the tools and two in the header.
  std::function<std::shared_ptr<ui::View>(RKStoreViewController&, RKStoreTopCell&, RKAdManageCell&)> control;
  // Compared for status "0" alone; a refused shop gets one shared title whatever the action.
  const char* inReviewTitle;
  const char* opens;
};

TEST_F(RKStoreViewControllerTest, AuditGateOfEverySixActionsByAuditStatus) {
  const std::vector<GatedAction> actions = {
      {"recharge", [](auto& s, auto&, auto&) { return s.purchaseAdBtn(); }, "暂时无法进行充值",
       "RKStorePaymentViewController"},
      {"release ad", [](auto& s, auto&, auto&) { return s.releaseAdButton(); }, "暂时无法进行广告投放",
       "RKAdTemplateViewController"},
      {"release goods", [](auto& s, auto&, auto&) { return s.releaseGoodsButton(); }, "暂时无法发布宝贝",
       "RKGoodsReleaseViewController"},
      {"offer", [](auto&, auto&, auto& t) { return t.timeLimitBtn(); }, "暂时无法发布店铺活动",
       "RKTimeLimitViewController"},
      {"shop privilege", [](auto&, auto& h, auto&) { return h.vipButton(); }, "暂时无法设置专享", "Orvalo专享"},
      {"coin privilege", [](auto&, auto& h, auto&) { return h.ovbVipBtn(); }, "暂时无法设置Orvalo币专享",
       "Orvalo币专享"},
  };
  // Only "0" and "2" stop an action. An empty status and the unknown "7" pass just as "1" does, so
  // a new status value would open every action unless the gate is changed.
  for (const char* status : {"0", "2", "1", "", "7"}) {
    routeShop(shop("501", status));
    auto& store = openStore("501");
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(action.name) + " with status \"" + status + "\"");
      // The control is fetched again for each action, since the previous round may have left the
      // screen and returned.
      ASSERT_TRUE(driver->tap(action.control(store, header(store), tools(store)))) << driver->describe();
      driver->settle();
      auto alert = driver->alert();
      if (std::string(status) == "0") {
        ASSERT_NE(alert, nullptr) << driver->describe();
        EXPECT_EQ(alert->title(), action.inReviewTitle);
        EXPECT_EQ(alert->message(), "您的商家申请正在审核中");
        EXPECT_EQ(alert->numberOfButtons(), 1);
        driver->answerAlert("确定");
      } else if (std::string(status) == "2") {
        ASSERT_NE(alert, nullptr) << driver->describe();
        EXPECT_EQ(alert->title(), "您的商家申请失败");
        EXPECT_EQ(alert->message(), "您可以重新编辑审核失败的信息，再次提交审核");
        // Cancelling keeps the store home on top; the other answer, "立即编辑", leads to the data
        // editor and would break the check at the end of the round.
        driver->answerAlert("取消");
      } else {
        EXPECT_EQ(alert, nullptr);
        EXPECT_EQ(topTitle(), action.opens);
        back();
        // A refused shop is the only one that greets the return with an alert.
        EXPECT_EQ(driver->alert(), nullptr);
      }
      driver->settle();
      // Compares addresses, so it must be the same screen object and not a new store home for the
      // same shop.
      EXPECT_EQ(driver->topScreen(), &store);
    }
  }
}

TEST_F(RKStoreViewControllerTest, UngatedActionsOpenForAShopInReview) {
  routeShop(shop("502", "0"));
  auto& store = openStore("502");
  struct Case {
    std::function<void()> tap;
    const char* opens;
    // A null value means the arguments are not compared for that case; the ad manager's are looked
    // at after the loop.
    Json arguments;
  };
  // The shop is in review, yet none of these controls is gated. The cash amount is handed on as
  // 120000, the raw figure, which balanceText would show as "1,200".
  const std::vector<Case> cases = {
      {[&] { driver->tap(tools(store).adManageBtn()); }, "GEBAdManagerViewController", Json()},
      {[&] { driver->tap(tools(store).adAnalyseBtn()); }, "JMVADAnalyseViewController", Json()},
      {[&] { driver->tap(header(store).wantToGoBtn()); }, "RKShopWantToGoViewController", Json{{"shopId", "502"}}},
      {[&] { driver->tap(header(store).consumeBtn()); }, "RKShopOrderViewController", Json{{"shopId", "502"}}},
      {[&] { driver->tap(header(store).goodsListBtn()); }, "RKGoodsListViewController", Json{{"shopId", "502"}}},
      {[&] { driver->tap(header(store).moneyBtn()); }, "RKGetCashViewController",
       Json{{"availableCash", 120000.0}, {"isFromShop", true}, {"shopId", "502"}}},
      {[&] { driver->tap("更多"); }, "GEBAdManagerViewController", Json()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opens);
    c.tap();
    driver->settle();
    ASSERT_NE(driver->topScreen(), &store) << driver->describe();
    EXPECT_EQ(topTitle(), c.opens);
    if (!c.arguments.is_null()) {
      EXPECT_EQ(opened[c.opens].back(), c.arguments);
    }
    back();
  }
  // Two cases open this screen, and the newest entry comes from "更多", the last of them, so this
  // shows that the link passes the shop record too.
  EXPECT_EQ(opened["GEBAdManagerViewController"].back()["storeInfo"]["id"], "502");
  EXPECT_THAT(sdks.analytics->events(),
              ::testing::IsSupersetOf({"myshop_admanagement", "myshop_wishlist", "myshop_order"}));
}

TEST_F(RKStoreViewControllerTest, ReleaseNeedsAHundredUsableAnswersAndTheLowCountAlertLeadsToRecharge) {
  // The third argument is the number of usable answers. 99 lies just under the limit of 100, and
  // the shop is approved, so the count alone stops the release.
  routeShop(shop("503", "1", "99"));
  auto& store = openStore("503");
  driver->tap(store.releaseAdButton());
  auto alert = driver->alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "可投放次数不足,立即充值？");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(topTitle(), "RKStorePaymentViewController");
  // The whole object is compared, so an argument added to the recharge screen has to be added here
  // as well.
  EXPECT_EQ(opened["RKStorePaymentViewController"].back(),
            (Json{{"storeId", "503"}, {"storeName", "店503"}, {"residueNum", "99"}}));
  EXPECT_THAT(sdks.analytics->events(), ::testing::IsSupersetOf({"myshop_advertising", "myshop_prepaid"}));
  // The store home also writes the count to the stored defaults, as text, when the record arrives.
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "99");

  // A count sent as the number 100 passes.
  Json hundred = shop("504", "1");
  // The fixture sends the count as text; here it is a JSON number, which the model must accept and
  // show as "100". It is also the lowest count that passes.
  hundred["pullOnAdvertisingNum"] = 100;
  routeShop(hundred);
  auto& next = openStore("504");
  EXPECT_EQ(next.surplusCountLab()->text(), "100");
  driver->tap(next.releaseAdButton());
  driver->settle();
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_EQ(topTitle(), "RKAdTemplateViewController");
}

TEST_F(RKStoreViewControllerTest, TheShopPrivilegeTextTravelsOnlyWhileItRuns) {
  const double now = foundation::now();
  // Turns seconds into whole milliseconds as text, the form the record uses: 1000.5 becomes
  // "1000500". The cast drops the fraction, which to_string on a double would print.
  auto ms = [](double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); };
  struct Case {
    const char* name;
    // An absent value leaves the key out of the record instead of sending an empty one.
    std::optional<std::string> start, end;
    bool keeps;
  };
  // The privilege runs only when the start has passed and the end is still ahead. One second past
  // the end is enough to drop the text, and a missing end counts as not running.
  const std::vector<Case> cases = {
      {"running", ms(now - 1000), ms(now + 1000), true},
      {"ended a second ago", ms(now - 1000), ms(now - 1), false},
      {"starts later", ms(now + 3600), ms(now + 7200), false},
      {"no end time", ms(now - 1000), std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json record = shop("505", "1");
    if (c.start) record["privilegeStartTime"] = *c.start;
    if (c.end) record["privilegeEndTime"] = *c.end;
    routeShop(record);
    auto& store = openStore("505");
    driver->tap(store.releaseAdButton());
    driver->settle();
    ASSERT_EQ(topTitle(), "RKAdTemplateViewController");
    const Json sent = opened["RKAdTemplateViewController"].back()["storeInfo"];
    // When the privilege is not running the text is emptied and the rest of the record still goes
    // along.
    EXPECT_EQ(sent["preferentialPolicy"], c.keeps ? "满100.00元减20.00元" : "");
    // The change is made on the held record itself.
    EXPECT_EQ(store.storeInfo()->preferentialPolicy, c.keeps ? "满100.00元减20.00元" : "");
  }
}

TEST_F(RKStoreViewControllerTest, ActionsWaitForTheFirstRecord) {
  // The held reply keeps the screen without a record until release is called. The shop is a
  // refused one, so the tap at the end has a visible result.
  service().route("GET", "/api/shop/detail/506", devservice::Reply::envelope(Json{{"shop", shop("506", "2")}}).held());
  // Built directly and not through openStore, which would wait for a record that is being held
  // back.
  auto screen = std::make_shared<RKStoreViewController>("506");
  show(screen);
  // Makes sure the request has reached the service, so the checks below run while the load is
  // pending and not before it began.
  ASSERT_TRUE(waitForHeld(1, "/api/shop/detail/506"));
  EXPECT_FALSE(screen->purchaseAdBtn()->isEnabled());
  EXPECT_FALSE(screen->releaseAdButton()->isEnabled());
  EXPECT_FALSE(screen->releaseGoodsButton()->isEnabled());
  EXPECT_FALSE(screen->rightBarButton()->isEnabled());
  EXPECT_FALSE(driver->tap(screen->releaseAdButton()));
  // These go past the disabled buttons: three tap controls in the cells and two call the screen's
  // handlers directly. Each handler therefore has to check for the record itself and do nothing
  // without it.
  for (const auto& tap : std::vector<std::function<void()>>{
           [&] { driver->tap(header(*screen).vipButton()); }, [&] { driver->tap(header(*screen).moneyBtn()); },
           [&] { driver->tap(tools(*screen).timeLimitBtn()); }, [&] { screen->releaseAdBtn(); },
           [&] { screen->clickStoreDetail(); }}) {
    tap();
    driver->settle();
    EXPECT_EQ(driver->alert(), nullptr);
    EXPECT_EQ(driver->topScreen(), screen.get());
  }
  EXPECT_TRUE(opened.empty());

  service().release("/api/shop/detail/506");
  ASSERT_TRUE(waitFor([&] { return screen->storeInfo() != nullptr; }));
  EXPECT_TRUE(screen->releaseAdButton()->isEnabled());
  EXPECT_TRUE(screen->rightBarButton()->isEnabled());
  // The same button that ignored the tap before now answers it, and the refused status brings up
  // the alert.
  driver->tap(screen->releaseAdButton());
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "您的商家申请失败");
}

TEST_F(RKStoreViewControllerTest, ARefusedShopGreetsEveryReturnAndLeadsToTheDataEditor) {
  routeShop(shop("507", "2"));
  auto& store = openStore("507");
  // The first appearance came before the record.
  EXPECT_EQ(driver->alert(), nullptr);
  // Leaves through the ad manager because it is not gated; a gated action would show its own alert
  // and stay on the screen.
  driver->tap(tools(store).adManageBtn());
  driver->settle();
  // The record held is the one loaded before; the new load has not been answered yet.
  service().route("GET", "/api/shop/detail/507", devservice::Reply::envelope(Json{{"shop", shop("507", "2")}}).held());
  back();
  // The reload is still held, so this alert can come only from the record loaded earlier. The
  // greeting does not wait for a fresh status.
  auto alert = driver->alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "您的商家申请失败");
  ASSERT_TRUE(driver->answerAlert("立即编辑"));
  driver->settle();
  EXPECT_EQ(topTitle(), "RKStoreInfoViewController");
  EXPECT_EQ(opened["RKStoreInfoViewController"].back()["storeInfo"]["id"], "507");
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myshop_shopdata"));
  // Lets the held load finish, so that no reply is left pending when the test ends.
  service().releaseAll();
}

TEST_F(RKStoreViewControllerTest, APaidOrderIsCheckedOnceAndAFailedCheckSaysTheOrderIsPending) {
  // A refusal without data stands for a payment that is not settled yet.
  service().route("GET", "/v2/api/trade/order/status", devservice::Reply::envelope(nullptr, 0, "处理中"));
  // The mark and the order number together make the store home ask about the order when it opens.
  defaults().setObject("USERDEFAULTS_ALIPAY_PAYMARK", true);
  defaults().setObject("USERDEFAULTS_ALIPAY_ORDERNUM", "D20261201");
  auto& store = openStore("201");
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("订单处理中，请稍后…"); }))
      << driver->describe();
  auto checks = service().requests("GET", "/v2/api/trade/order/status");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].queryValue("tradeOrderNo"), "D20261201");
  // The mark is cleared although the check failed, and that is what keeps a later return from
  // asking again.
  EXPECT_FALSE(defaults().boolForKey("USERDEFAULTS_ALIPAY_PAYMARK"));

  driver->tap(tools(store).adManageBtn());
  driver->settle();
  back();
  // The second detail load shows that the return has been handled; counting the status checks
  // earlier could miss a late one.
  waitFor([&] { return service().requests("GET", "/api/shop/detail/201").size() >= 2; });
  EXPECT_EQ(service().requests("GET", "/v2/api/trade/order/status").size(), 1u);

  // A mark without an order number asks nothing and is cleared all the same.
  defaults().setObject("USERDEFAULTS_ALIPAY_PAYMARK", true);
  defaults().removeObjectForKey("USERDEFAULTS_ALIPAY_ORDERNUM");
  openStore("201");
  EXPECT_EQ(service().requests("GET", "/v2/api/trade/order/status").size(), 1u);
  EXPECT_FALSE(defaults().boolForKey("USERDEFAULTS_ALIPAY_PAYMARK"));
}

TEST_F(RKStoreViewControllerTest, APushedShopIdThatIsNoNumberNeverReachesTheService) {
  // Only plain ASCII digits pass. The first two ids would change the request path or add a query,
  // the fourth uses full-width digits, and the last ends in a space.
  for (const char* id : {"12/../../user/password", "201?x=1", "", "２０１", "201 "}) {
    SCOPED_TRACE(id);
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController",
                                                 Json{{"storeId", id}, {"fromPush", true}});
    show(screen);
    EXPECT_EQ(driver->toast(), "店铺信息有误");
  }
  // Gives work put off until shortly after the opening a chance to run, so that a late request
  // would be found below.
  clock().advance(1);
  // The prefix covers everything under the shop path, so requests for the online ads are ruled out
  // along with the record.
  for (const auto& request : service().requests()) EXPECT_EQ(request.path.rfind("/api/shop/", 0), std::string::npos) << request.path;
}

// A shop id that names no shop is said when the store home opens, not again each time the screen
// comes back into view (here from a screen opened over it); a new opening says it again.
TEST_F(RKStoreViewControllerTest, AShopIdThatNamesNoShopIsSaidOncePerOpening) {
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController",
                                                 Json{{"storeId", ""}, {"fromPush", true}});
    // show returns the navigation stack, which is needed below to push another screen over the
    // store home.
    auto& stack = show(screen);
    EXPECT_EQ(driver->toast(), "店铺信息有误");
    for (int turn = 0; turn < 2; ++turn) {
      SCOPED_TRACE(turn);
      clock().advance(3);  // the toast goes
      driver->settle();
      // The old toast has to be gone first, or the check after the return could not tell a
      // repeated message from a lingering one.
      ASSERT_FALSE(driver->toast().has_value());
      stack.pushViewController(RKMainStoryboard::placeholderScreen("其他"), true);
      driver->settle();
      ASSERT_TRUE(driver->swipeBack());
      driver->settle();
      EXPECT_EQ(driver->topScreen(), screen.get());
      EXPECT_EQ(driver->toast(), std::nullopt);
    }
  }
  for (const auto& request : service().requests()) EXPECT_EQ(request.path.rfind("/api/shop/detail", 0), std::string::npos);
}

TEST_F(RKStoreViewControllerTest, DemoShopsShowTheirHeaderAndOnlineAdsOrThePanel) {
  auto& approved = openStore("201");
  auto& top = header(approved);
  EXPECT_EQ(top.storeName()->text(), "老街面馆");
  EXPECT_EQ(top.followNum()->text(), "关注 15");
  EXPECT_EQ(top.shopBalanceLab()->text(), "568");
  EXPECT_TRUE(top.vipButton()->isSelected());
  EXPECT_TRUE(top.ovbVipBtn()->isSelected());
  ASSERT_TRUE(waitFor([&] { return approved.adsArr().size() == 2; }));
  driver->settle();
  // The footer panel is for shops without online ads; with two ads the table has no footer.
  EXPECT_EQ(approved.tableView()->tableFooterView(), nullptr);
  auto ad = std::dynamic_pointer_cast<RKOnlineAdCell>(approved.tableView()->cellForRow({2, 1}));
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->adTitleLab()->text(), "新品尝鲜");
  EXPECT_EQ(ad->surplusCountLab()->text(), "剩余点击36次");
  EXPECT_TRUE(driver->hasText("在线广告"));
  ASSERT_FALSE(screenshot("store-home-approved").empty());
  // Row 0 must reach the detail screen both as the index 0 and as the ad with id "301", so the
  // position and the ad have to agree.
  ASSERT_TRUE(driver->tapRow(*approved.tableView(), {2, 0}));
  driver->settle();
  EXPECT_EQ(topTitle(), "RKAdManagerDetailViewController");
  EXPECT_EQ(opened["RKAdManagerDetailViewController"].back()["rowInAdArr"], 0);
  EXPECT_EQ(opened["RKAdManagerDetailViewController"].back()["adInfo"]["id"], "301");

  // 川味坊, under review, has its one ad on line, the one consumers see.
  auto& pending = openStore("202");
  ASSERT_TRUE(waitFor([&] { return pending.adsArr().size() == 1; }));
  driver->settle();
  EXPECT_EQ(pending.tableView()->tableFooterView(), nullptr);
  auto sichuan = std::dynamic_pointer_cast<RKOnlineAdCell>(pending.tableView()->cellForRow({2, 0}));
  ASSERT_NE(sichuan, nullptr);
  EXPECT_EQ(sichuan->adTitleLab()->text(), "新店开业 满100减20");
  EXPECT_TRUE(header(pending).vipButton()->isSelected());
  // Opening another shop overwrites the stored count: 80 here, then 150 for the next shop.
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "80");
  ASSERT_FALSE(screenshot("store-home-pending").empty());

  // 甜品小站 has none on line: the panel.
  auto& none = openStore("203");
  driver->settle();
  EXPECT_EQ(none.tableView()->tableFooterView(), none.bottomView());
  EXPECT_EQ(none.surplusCountLab()->text(), "150");
  EXPECT_TRUE(driver->hasText("在线广告"));
  EXPECT_TRUE(driver->hasText("更多"));
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_USABLE_COUNT"), "150");
}

// As a merchant gets there: the "我的" tab, "我的店铺", the shop. The whole store home can be brought
// into view with the wheel and with a drag, nothing over its end.
TEST_F(RKStoreViewControllerTest, TheStoreHomeFromTheMineTabScrollsToItsEnd) {
  defaults().setObject("USERDEFAULTS_USER_USERNATURE", Json("1"));
  // From here the app's own merchant screens open instead of placeholders, so the title checked
  // further down is "发布宝贝" and not a controller name.
  useRealMerchantScreens();
  for (const char* id : {"201", "203"}) {
    SCOPED_TRACE(id);
    loginCheck();
    driver->settle();
    ASSERT_TRUE(driver->tapTab("我的"));
    driver->settle();
    ASSERT_TRUE(waitFor([&] { return driver->hasText("我的店铺"); })) << driver->describe();
    ASSERT_TRUE(driver->click(driver->findByText("我的店铺")));
    driver->settle();
    auto* list = dynamic_cast<RKStoreListViewController*>(driver->topScreen());
    ASSERT_NE(list, nullptr) << driver->topScreenName();
    ASSERT_TRUE(waitFor([&] { return list->storeList().size() == 3; }));
    driver->settle();
    // The list shows the demo shops in the order 201, 202, 203, so 203 is at index 2.
    const int index = std::string(id) == "201" ? 0 : 2;
    ASSERT_TRUE(driver->click(list->collectionView()->cellForItem({0, index})));
    driver->settle();
    auto* store = dynamic_cast<RKStoreViewController*>(driver->topScreen());
    ASSERT_NE(store, nullptr) << driver->topScreenName();
    ASSERT_TRUE(waitFor([&] { return store->storeInfo() != nullptr && store->adsArr().size() == (index == 0 ? 2u : 0u); }));
    // An empty ad list looks the same before and after the load, so for shop 203 the condition
    // above proves nothing about the ads; the request has to be seen too.
    ASSERT_TRUE(waitFor([&] { return service().requests("GET", "/api/shop/advertisings/pull_on").size() > 0; }));
    for (int i = 0; i < 3; ++i) driver->settle();
    auto& table = *store->tableView();
    // Converting to no view gives window coordinates, which can be compared with the screen height
    // and with the lowest control.
    const double visibleBottom = table.convertRect(table.bounds(), nullptr).maxY();
    EXPECT_LE(visibleBottom, ui::Window::screenSize().height);
    // What lies lowest: the panel's last button, or the last online ad.
    auto lowest = [&]() -> std::shared_ptr<ui::View> {
      // Chosen at each call, so the ad row is looked up after scrolling, when its cell is in view.
      if (index == 2) return store->releaseGoodsButton();
      return table.cellForRow({2, 1});
    };
    // Twenty turns of 120 add up to 2400, meant to be more than the content needs, so the table
    // has to stop at its own end.
    for (int turn = 0; turn < 20; ++turn) driver->wheel(store->tableView(), {0, -120});
    driver->settle();
    ASSERT_NE(lowest(), nullptr);
    const ui::Rect shown = lowest()->convertRect(lowest()->bounds(), nullptr);
    EXPECT_LE(shown.maxY(), visibleBottom + 0.5) << "the end comes into view";
    // The furthest offset is the content height less the visible height: 900 of content in a view
    // of 600 gives 300. Content shorter than the view gives 0, not a negative offset.
    EXPECT_NEAR(table.contentOffset().y, std::max(0.0, table.contentSize().height - table.bounds().height()), 0.5);
    ASSERT_TRUE(driver->hasText("在线广告"));
    // Nothing covers the end: a click there reaches it.
    if (index == 2) {
      ASSERT_TRUE(driver->click(store->releaseGoodsButton()));
      driver->settle();
      // An approved shop's panel opens the goods release.
      EXPECT_EQ(topTitle(), "发布宝贝");
      // Goes back without animation so that the drag below acts on the store home again.
      store->navigationController()->popViewController(false);
      driver->settle();
      ASSERT_EQ(driver->topScreen(), store);
    }
    // A drag brings the top back.
    ASSERT_TRUE(driver->mouseDrag(store->tableView(), {0, 400}));
    // Several settles let the movement after the drag come to rest before the offset is read.
    for (int i = 0; i < 4; ++i) driver->settle();
    EXPECT_NEAR(table.contentOffset().y, 0, 0.5);
    screenshot(std::string("store-home-scrolled-") + id);
  }
}

TEST(RKStoreTopCellTest, BalanceAndPrivilegeButtons) {
  // The balance counts hundredths: "99" becomes "0.99", and "120000" becomes "1,200" with a
  // thousands separator and no empty decimals. "12345.9" gives "123.45" because the part below a
  // hundredth is cut off, where rounding would give "123.46". A missing balance reads "0".
  EXPECT_EQ(RKStoreTopCell::balanceText("99"), "0.99");
  EXPECT_EQ(RKStoreTopCell::balanceText("120000"), "1,200");
  EXPECT_EQ(RKStoreTopCell::balanceText("12345.9"), "123.45");
  EXPECT_EQ(RKStoreTopCell::balanceText(std::nullopt), "0");
  RKStoreTopCell cell;
  RKManagerStoreModel model;
  // A model with nothing set must still fill the cell, with a count of 0 and the privilege button
  // unselected.
  cell.setCellWithModel(model);
  EXPECT_EQ(cell.followNum()->text(), "关注 0");
  EXPECT_FALSE(cell.vipButton()->isSelected());
  const double now = foundation::now();
  // An end time equal to the present still selects the button, while one 86400 seconds back, a
  // full day, does not.
  model.privilegeEndTime = std::to_string(static_cast<long long>(now * 1000));
  model.ovbPrivilegeEndTime = std::to_string(static_cast<long long>((now - 86400) * 1000));
  // Fills the same cell a second time, so the button state left by the empty model has to be
  // replaced.
  cell.setCellWithModel(model);
  EXPECT_TRUE(cell.vipButton()->isSelected());
  EXPECT_FALSE(cell.ovbVipBtn()->isSelected());
}

}  // namespace storehometest
