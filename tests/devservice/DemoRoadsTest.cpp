// Screens the demo data must make reachable, reached the way a person does: taps on tabs, rows
// and buttons of the app as the demo user sees it.
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <string>

namespace demo_roads_test {

class DemoRoadsTest : public testsupport::ScreenTest {
 protected:
  void back(const std::string& name) {
    ASSERT_TRUE(driver->swipeBack());
    ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == name; })) << driver->topScreenName();
  }
};

TEST_F(DemoRoadsTest, TheApprovedShopWithoutOnlineAdsLeadsToTheDepositAndEveryRelease) {
  ASSERT_TRUE(driver->tapTab("我的"));
  open("我的店铺", "RKStoreListViewController");
  open("甜品小站", "RKStoreViewController");
  // The shop has no online ads: the panel with the deposit and the releases shows, enabled once
  // the shop is loaded (more than 100 answers to spend).
  ASSERT_TRUE(waitFor([&] {
    auto deposit = driver->button("充值");
    return deposit && deposit->isEnabled();
  }));
  open("充值", "RKStorePaymentViewController");
  back("RKStoreViewController");
  open("投放广告", "RKAdTemplateViewController");
  back("RKStoreViewController");
  open("发布宝贝", "RKGoodsReleaseViewController");
}

TEST_F(DemoRoadsTest, TheWalletsRankingShowsItsPage) {
  ASSERT_TRUE(driver->tapTab("钱包"));
  open("排行榜", "RKActivitiesViewController");
  auto page = driver->find<ui::WebView>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(driver->waitForPage(*page));
  EXPECT_NE(driver->pageText(*page).find("收益排行榜"), std::string::npos) << driver->pageText(*page);
}

}  // namespace demo_roads_test
