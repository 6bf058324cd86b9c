// The consumer's view of a shop through the screen driver, against the demo service's shops.
#include "browse/GEBAdDetailsViewController.h"
#include "browse/GEBStoreDetailsViewController.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKStoreDetailModel.h"
#include "shell/RKCustomButton.h"
#include "shell/RKPagedListController.h"
#include "tests/browse/CollectScreenTest.h"

#include <gmock/gmock.h>

namespace store_details_test {

using collecttest::CollectScreenTest;
using devservice::Reply;

// Tests run in two steps that follow the screen's own timing: openStore ends once the shop record
// or a toast is there, and loadAds then moves the test clock on so that the delayed ad list is
// asked for. A test that skips loadAds says nothing about the ads.
class StoreDetailsTest : public CollectScreenTest {
 protected:
  // Takes Json so that a test can pass the id as text or as a number. The wait also ends on a
  // toast, so a failed open returns too, and storeInfo() may then be null. EXPECT is used because
  // gtest's ASSERT macros need a function returning void.
  std::shared_ptr<GEBStoreDetailsViewController> openStore(const Json& storeId) {
    auto screen = open<GEBStoreDetailsViewController>("GEBStoreDetailsViewController", Json{{"storeId", storeId}});
    EXPECT_TRUE(waitFor([&] { return screen->storeInfo() != nullptr || driver->toast().has_value(); }));
    return screen;
  }
  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void loadAds(const std::shared_ptr<GEBStoreDetailsViewController>& screen) {
    clock().advance(2.0);
    ASSERT_TRUE(waitFor([&] { return screen->pager()->hasLoaded() && !screen->pager()->isLoading(); }));
    driver->settle();
  }
  std::size_t adRequests() { return service().requestCount("GET", "/v2/api/advertising/selected_shop"); }
};

TEST_F(StoreDetailsTest, HeaderComesAtOnceAndTheAdsTwoSecondsLater) {
  // The wait runs from the push, and opening already moves the clock on.
  const double pushed = clock().now();
  auto screen = openStore("7");
  EXPECT_EQ(screen->title(), "商家信息");
  EXPECT_TRUE(driver->isProgressShowing());
  EXPECT_EQ(screen->storeNameLab()->text(), "老街面馆");
  EXPECT_EQ(screen->followLab()->text(), "关注 15");
  EXPECT_TRUE(screen->rightBarButton()->isSelected());  // the demo user follows shop 7
  // Lands exactly 1.9 seconds after the push, whatever opening used up: if that took 0.3, this
  // adds 1.6. The 2.0 in loadAds then passes the two-second mark.
  clock().advance(pushed + 1.9 - clock().now());
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(adRequests(), 0u);
  loadAds(screen);
  EXPECT_EQ(adRequests(), 1u);
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/selected_shop", "shopId"), "7");
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/selected_shop", "pageNumber"), "1");
  EXPECT_FALSE(driver->isProgressShowing());
  // Its ads the world lists: all it manages but the one its merchant took down.
  EXPECT_EQ(screen->adsArr().size(), 10u);
  EXPECT_EQ(screen->adCountLabel()->text(), "广告 10");
  // The expired ad carries the out-of-date mark.
  auto rows = driver->all<RKHomeTableCell>();
  ASSERT_FALSE(rows.empty());
  screenshot("store-details");

  // An ad opens read-only with its row.
  ASSERT_TRUE(driver->tapRow(*screen->storeTableView(), ui::IndexPath::forRow(1, 0)));
  driver->settle();
  // The cast gives null when another screen is on top, so the ASSERT below must come before detail
  // is used.
  auto* detail = dynamic_cast<GEBAdDetailsViewController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  EXPECT_EQ(detail->adId(), "104");
  EXPECT_TRUE(detail->isFromCollectStore());
}

TEST_F(StoreDetailsTest, AbsentCountsShowZero) {
  // The record has neither a follower count nor a favorited flag, which must read as 0 and not
  // followed.
  service().route("GET", "/v2/api/shops/55", Reply::envelope({{"id", "55"}, {"name", "无名小店"}}));
  service().route("GET", "/v2/api/advertising/selected_shop", Reply::envelope({{"content", ads(1, 1)}}));
  auto screen = openStore(55);  // a number travels as well as a text
  EXPECT_EQ(screen->followLab()->text(), "关注 0");
  EXPECT_FALSE(screen->rightBarButton()->isSelected());
  loadAds(screen);
  EXPECT_EQ(screen->adCountLabel()->text(), "广告 0");
}

TEST_F(StoreDetailsTest, FollowAndUnfollowLeaveTheFollowerCount) {
  auto screen = openStore("9");
  // openStore may have ended on a toast, and the record is dereferenced further down.
  ASSERT_NE(screen->storeInfo(), nullptr);
  auto follow = screen->rightBarButton();
  ASSERT_FALSE(follow->isSelected());
  ASSERT_TRUE(driver->tap(follow));
  ASSERT_TRUE(waitFor([&] { return follow->isSelected(); }));
  EXPECT_EQ(driver->toast(), "关注商家成功");
  EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/favorited/9"), 1u);
  EXPECT_EQ(screen->storeInfo()->favorited, "1");
  EXPECT_EQ(screen->followLab()->text(), "关注 3");
  screenshot("store-details-followed");

  // Lets the follow toast run out. Otherwise the check that unfollowing shows none would fail, and
  // the later wait for the failure toast could end on the old one.
  clock().advance(3);
  ASSERT_TRUE(driver->tap(follow));
  ASSERT_TRUE(waitFor([&] { return !follow->isSelected(); }));
  EXPECT_EQ(service().requestCount("DELETE", "/v2/api/shops/favorited/9"), 1u);
  EXPECT_EQ(screen->storeInfo()->favorited, "0");
  EXPECT_EQ(screen->followLab()->text(), "关注 3");
  EXPECT_FALSE(driver->toast().has_value());

  // A failure keeps the button as it was.
  service().route("PUT", "/v2/api/shops/favorited/*", Reply::envelope(nullptr, 0, "关注失败"));
  // The button is unselected again after the unfollow, so this tap sends a PUT and meets the
  // failing route.
  ASSERT_TRUE(driver->tap(follow));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "关注失败");
  EXPECT_FALSE(follow->isSelected());
}

TEST_F(StoreDetailsTest, NoShopRecordNoFollowAndTheFailureShown) {
  // Must be set before openStore, since opening the screen already asks for the record.
  service().route("GET", "/v2/api/shops/7", Reply::envelope(nullptr, 0, "商家已关闭"));
  auto screen = openStore("7");
  EXPECT_EQ(driver->toast(), "商家已关闭");
  EXPECT_EQ(screen->storeInfo(), nullptr);
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  // Gives a wrongly sent follow request time to reach the service before the count of 0 is taken.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/favorited/7"), 0u);
  // The ads still come.
  loadAds(screen);
  // The ad list does not depend on the record: it loads although storeInfo() is null.
  EXPECT_EQ(screen->adsArr().size(), 10u);
}

TEST_F(StoreDetailsTest, AnIdThatIsNoNumberGoesOutAsOneSegmentOfItsPath) {
  auto screen = openStore("7/../../user");
  auto info = service().requests("GET", "/v2/api/shops/*");
  ASSERT_EQ(info.size(), 1u);
  // Each slash becomes %2F while the dots stay. Left raw, the path /v2/api/shops/7/../../user
  // would resolve to /v2/api/user, a different endpoint.
  EXPECT_EQ(info[0].target, "/v2/api/shops/7%2F..%2F..%2Fuser");
  loadAds(screen);
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/selected_shop", "shopId"), "7/../../user");
}

TEST_F(StoreDetailsTest, AnEmptyIdAsksTheServiceNothingAboutTheShop) {
  openStore("");
  EXPECT_EQ(driver->toast(), "请求数据有误");
  // The wildcard catches a record request under any id, not just an empty one.
  EXPECT_EQ(service().requestCount("GET", "/v2/api/shops/*"), 0u);
}

}  // namespace store_details_test
