// A new number on the demo is a new user, as a person meets it: registering through the
// registration screen reaches the tab bar and the number logs in again; the new user's first
// earn shows the guides and the first-earn tip, the answer gate then opens the profile wizard, and
// the wallet shows its zero state and the ranking the user's own place; the lists start empty and
// the store list holds only the user's own shop. Against the demo service's own routes, nothing scripted.
#include "account/DLNMineAvataCell.h"
#include "account/DLNMineViewController.h"
#include "account/DLNProtectAccountViewController.h"
#include "account/RKMineStoryboard.h"
#include "api/UJDeviceInfo.h"
#include "account/RKLoginViewController.h"
#include "account/RKRegisterViewController.h"
#include "browse/GEBAdDetailsViewController.h"
#include "browse/RKActivitiesViewController.h"
#include "payment/RKTreasureViewController.h"
#include "platform/sdk/RecordingShare.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

namespace new_user_road_test {

using accounttest::AccountScreenTest;

constexpr const char* kNewPhone = "13900139000";
constexpr const char* kNewPassword = "abc123";

class NewUserRoadTest : public AccountScreenTest {
 protected:
  // Registers the new number through the login entry's 注册 screen, as a person types it, and
  // waits for the tab bar.
  void registerThroughTheScreen() {
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
    driver->activate();
    ASSERT_TRUE(driver->click(driver->findByText(RKLoginViewController::kRegisterTitle)));
    driver->settle();
    auto* registration = dynamic_cast<RKRegisterViewController*>(driver->topScreen());
    ASSERT_NE(registration, nullptr) << driver->topScreenName();
    ASSERT_TRUE(driver->clickAndRetype(registration->phoneNum(), kNewPhone));
    ASSERT_TRUE(driver->click(registration->getAuthCodeBtn()));
    ASSERT_TRUE(waitFor([&] { return registration->countdown()->isRunning(); })) << driver->describe();
    ASSERT_TRUE(driver->clickAndRetype(registration->authCode(), "1234"));
    ASSERT_TRUE(driver->clickAndRetype(registration->pwd(), kNewPassword));
    ASSERT_TRUE(driver->click(registration->doneBtn()));
    ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
    driver->settle();
  }

  ui::NavigationController* homeStack() {
    return dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
  }

  // Opens an ad on the home tab's stack, as the feed does, and waits for its record.
  std::shared_ptr<GEBAdDetailsViewController> openAd(const std::string& id) {
    Json arguments{{"adId", id}, {"shopDistance", "320"}, {"rowInAdArr", 0}, {"currentCity", "上海市"}, {"adType", "0"}};
    auto screen = std::dynamic_pointer_cast<GEBAdDetailsViewController>(
        ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", arguments));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    homeStack()->pushViewController(screen, false);
    driver->settle();
    EXPECT_TRUE(waitFor([&] { return screen->adDetail() != nullptr && !driver->isProgressShowing(); }))
        << driver->describe();
    driver->settle();
    return screen;
  }

  void tapEarn(GEBAdDetailsViewController& screen) {
    auto earn = screen.specialBottomView()->isHidden() ? screen.earnBtn() : screen.specialEarnBtn();
    ASSERT_TRUE(driver->click(earn)) << driver->describe();
    driver->settle();
  }
};

TEST_F(NewUserRoadTest, ANewNumberRegistersThroughTheScreenReachesTheTabBarAndLogsInAgain) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), kNewPhone);
  const auto token = defaults().stringForKey(UJLoginStore::kTokenKey);
  ASSERT_TRUE(token.has_value());
  EXPECT_NE(*token, "demo-token-13800138000");
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kUserInfoKey)["user"]["mobileNo"], kNewPhone);

  // Logged out, the number logs in with its own password.
  logOut();
  loginCheck();
  auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
  ASSERT_NE(login, nullptr) << driver->topScreenName();
  // The login screen offers the number again; the password is typed.
  EXPECT_EQ(login->phoneNum()->text(), kNewPhone);
  ASSERT_TRUE(driver->clickAndRetype(login->password(), kNewPassword));
  ASSERT_TRUE(driver->click(login->loginBtn()));
  ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kTokenKey), token);
}

TEST_F(NewUserRoadTest, ANewUsersFirstEarnShowsTheTipAndTheAnswerGateThenOpensTheProfileWizard) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  defaults().removeObjectForKey(GEBAdDetailsViewController::kGuideShownKey);

  // Income 0: the earn guide, then the answer guide, then the first-earn tip.
  auto first = openAd("101");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isShowEarnGuide());
  screenshot("new-user-earn-guide");
  tapEarn(*first);
  EXPECT_TRUE(first->isShowCommentGuide());
  EXPECT_TRUE(first->editUserInfoTipView()->isHidden());
  ASSERT_TRUE(driver->click(first->answer(2)));
  ASSERT_TRUE(waitFor([&] { return !first->earnMoney()->text().empty(); })) << driver->describe();
  // The tip comes a second after the reply.
  clock().advance(1.0);
  driver->settle();
  EXPECT_FALSE(first->firstTipView()->isHidden());
  EXPECT_EQ(first->firstEarnMoney()->text(), "+ 0.05元");
  EXPECT_TRUE(first->tipView()->isHidden());
  screenshot("new-user-first-earn");
  ASSERT_TRUE(driver->click(first->firstTipCloseBtn()));
  clock().advance(0.3);
  homeStack()->popViewController(false);
  driver->settle();

  // Earning now, with an empty profile: the answer gate shows the profile tip, which opens the
  // wizard.
  auto second = openAd("102");
  ASSERT_TRUE(second);
  tapEarn(*second);
  EXPECT_FALSE(second->editUserInfoTipView()->isHidden());
  screenshot("new-user-profile-tip");
  ASSERT_TRUE(driver->click(second->editUserInfoTipBtn()));
  driver->settle();
  EXPECT_EQ(driver->topScreen()->title(), "选择你的性别(1/4)");
}

// Account protection lists the device the new user registered from, and none of another user's.
TEST_F(NewUserRoadTest, ANewUsersAccountProtectionListsOnlyTheDeviceItRegisteredFrom) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  // No row of the app leads there: the screen is built from the storyboard and pushed.
  auto protect = ui::ScreenFactory::instantiate(RKMineStoryboard::kStoryboard, "DLNProtectAccountViewController");
  ASSERT_NE(protect, nullptr);
  homeStack()->pushViewController(protect, false);
  driver->settle();
  auto* screen = dynamic_cast<DLNProtectAccountViewController*>(driver->topScreen());
  ASSERT_NE(screen, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitForRequests("GET", "/api/user/phone", 1));
  ASSERT_TRUE(waitFor([&] { return !screen->phoneArr().empty(); })) << driver->describe();
  driver->settle();
  EXPECT_EQ(screen->phoneArr().size(), 1u);
  EXPECT_TRUE(driver->hasText(UJDeviceInfo::phoneModel())) << driver->describe();
  EXPECT_TRUE(driver->hasText(UJDeviceInfo::phoneOs()));
  EXPECT_FALSE(driver->hasText("王小明的 iPhone"));
  EXPECT_FALSE(driver->hasText("ios 9.3"));
}

TEST_F(NewUserRoadTest, ANewUsersWalletShowsItsZeroState) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  ASSERT_TRUE(driver->tapTab("钱包")) << driver->topScreenName();
  auto* wallet = dynamic_cast<RKTreasureViewController*>(driver->topScreen());
  ASSERT_NE(wallet, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return wallet->accountInfo() != nullptr; }));
  driver->settle();
  EXPECT_FALSE(wallet->treasureZeroView()->isHidden());
  EXPECT_TRUE(driver->hasText(RKTreasureViewController::kUnlockTitle));
  screenshot("new-user-wallet");
}

// The ranking page asks for the ranking with the headers the app signs for it: the board everyone
// sees, with the new user's own row and place (after the seeded board, after one answer), which
// the share text then names.
TEST_F(NewUserRoadTest, ANewUsersRankingShowsItsOwnPlaceAndTheShareNamesIt) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  // The wallet of a user without income is its zero state, without the bar: a first earn first.
  auto ad = openAd("101");
  ASSERT_TRUE(ad);
  tapEarn(*ad);
  ASSERT_TRUE(driver->click(ad->answer(2)));
  ASSERT_TRUE(waitFor([&] { return !ad->earnMoney()->text().empty(); })) << driver->describe();
  clock().advance(1.0);
  driver->settle();
  if (!ad->firstTipView()->isHidden()) {
    ASSERT_TRUE(driver->click(ad->firstTipCloseBtn()));
  }
  clock().advance(0.3);
  homeStack()->popViewController(false);
  driver->settle();

  ASSERT_TRUE(driver->tapTab("钱包")) << driver->topScreenName();
  auto* wallet = dynamic_cast<RKTreasureViewController*>(driver->topScreen());
  ASSERT_NE(wallet, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return wallet->accountInfo() != nullptr; }));
  driver->settle();
  // 排行榜, on the left of the bar.
  ASSERT_TRUE(driver->click(wallet->leftBarButton())) << driver->describe();
  driver->settle();
  auto* ranking = dynamic_cast<RKActivitiesViewController*>(driver->topScreen());
  ASSERT_NE(ranking, nullptr) << driver->topScreenName();
  ASSERT_TRUE(driver->waitForPage(*ranking->webView()));
  std::string shown;
  EXPECT_TRUE(waitFor([&] {
    shown = driver->pageText(*ranking->webView());
    return shown.find("你的排名：第") != std::string::npos && !ranking->rankingNum().empty();
  })) << shown;
  // One board for everyone: the seeded user first, the new user after the ten of the seed.
  EXPECT_NE(shown.find("你的排名：第11位"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1\t王小明\t21245.00元"), std::string::npos) << shown;
  EXPECT_NE(shown.find("11\t139xxxx9000\t0.05元"), std::string::npos) << shown;
  EXPECT_EQ(ranking->rankingNum(), "11");
  // The picture once the page has drawn its rows.
  driver->evaluate(*ranking->webView(), "window.drawn=false;requestAnimationFrame(function(){"
                                        "requestAnimationFrame(function(){window.drawn=true;});})");
  waitFor([&] { return driver->evaluate(*ranking->webView(), "window.drawn") == Json(true); });
  driver->settle();
  screenshot("new-user-ranking");

  ASSERT_TRUE(driver->click(ranking->rightBarButton()));
  driver->settle();
  ASSERT_FALSE(sdks.share->records().empty());
  EXPECT_EQ(sdks.share->records().back().shareText.rfind("你的朋友139xxxx9000Ta在Orvalo友排行榜里位居第11位", 0), 0u)
      << sdks.share->records().back().shareText;
}

// What a new user does is its own from the start: the mine tab counts nothing of the seeded
// user's, its go-to-shop orders are empty, and after registering a shop its store list holds only
// that shop.
TEST_F(NewUserRoadTest, ANewUsersListsStartEmptyAndItsStoreListHoldsOnlyItsOwnShop) {
  ASSERT_NO_FATAL_FAILURE(registerThroughTheScreen());
  ASSERT_TRUE(driver->tapTab("我的"));
  auto* mine = dynamic_cast<DLNMineViewController*>(driver->topScreen());
  ASSERT_NE(mine, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return mine->mineDataDic().contains("consumeToShopNum"); })) << driver->describe();
  driver->settle();
  auto header = std::dynamic_pointer_cast<DLNMineAvataCell>(mine->mineTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->storeCount()->text(), "0");
  EXPECT_EQ(header->toStoreCount()->text(), "0");
  EXPECT_EQ(header->likeAdCount()->text(), "0");
  EXPECT_TRUE(driver->hasText("注册商家"));
  screenshot("new-user-mine");

  // Its go-to-shop orders: none of the seeded user's.
  ASSERT_TRUE(driver->click(header->toStoreCount()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKUserOrderViewController" && !driver->isProgressShowing(); }))
      << driver->describe();
  driver->settle();
  EXPECT_FALSE(driver->hasText("老街面馆")) << driver->describe();
  EXPECT_FALSE(driver->hasText("川味坊")) << driver->describe();
  EXPECT_TRUE(driver->hasText("暂无到店订单")) << driver->describe();
  screenshot("new-user-orders");
  // And its goods orders.
  ASSERT_TRUE(driver->tap("商品订单"));
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  driver->settle();
  EXPECT_TRUE(waitFor([&] { return driver->hasText("暂无宝贝订单"); })) << driver->describe();
  screenshot("new-user-goods-orders");
  ASSERT_TRUE(driver->swipeBack());
  driver->settle();

  // A shop registered (as the registration screens send it, signed as the new user), and the
  // default the registration leaves: the store list holds that shop alone.
  const auto token = defaults().stringForKey(UJLoginStore::kTokenKey).value_or("");
  auto registered = demotest::SignedClient(service().port(), kNewPhone, token)
                        .Put("/api/shop/registration",
                               "name=%E5%B0%8F%E6%98%8E%E9%9D%A2%E9%A6%86&industry=13&phoneNo=02155550000&registNo=310000000000001"
                               "&address=x&proposerName=li&proposerPhone=13900139000&logo=upload-a&artificialPerson1=upload-b"
                               "&artificialPerson2=upload-c&businessLicense=upload-d",
                               "application/x-www-form-urlencoded");
  ASSERT_TRUE(registered && registered->status == 200);
  defaults().setObject("USERDEFAULTS_USER_USERNATURE", "1");
  ASSERT_TRUE(driver->tapTab("首页"));
  ASSERT_TRUE(driver->tapTab("我的"));
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("我的店铺"); }));
  ASSERT_TRUE(driver->tap("我的店铺"));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKStoreListViewController" && driver->hasText("添加店铺"); }))
      << driver->describe();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("小明面馆(审核中)"); })) << driver->describe();
  for (const char* seeded : {"老街面馆", "川味坊", "甜品小站"}) EXPECT_FALSE(driver->hasText(seeded)) << seeded;
  screenshot("new-user-store-list");
}

}  // namespace new_user_road_test
