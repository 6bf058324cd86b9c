// The home feed through the screen driver, against the local service's demo data and the scripted
// location and map services.
#include "browse/GEBAdDetailsViewController.h"
#include "api/RKHTTPClient.h"
#include "api/UJDataHelper.h"
#include "browse/RKHomeAddressView.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/LocationService.h"
#include "platform/sdk/RecordingSystemActions.h"
#include "platform/sdk/ScriptedLocationService.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "tests/browse/HomeScreenTest.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace homefeedtest {

using devservice::Reply;
using hometest::HomeScreenTest;
using ::testing::Contains;

class RKHomeViewControllerTest : public HomeScreenTest {
 protected:
  // The ad row shown for a row of the feed, scrolled into view.
  std::shared_ptr<RKHomeTableCell> row(int index) {
    auto& table = *home()->tableView();
    table.scrollToRow(ui::IndexPath::forRow(index, 1), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<RKHomeTableCell>(table.cellForRow(ui::IndexPath::forRow(index, 1)));
  }
  void scrollToEnd() {
    driver->scrollToBottom(*home()->tableView());
    driver->settle();
  }
  // A feed of ten ads, each with a picture of its own address, and with `secondPage` ten more,
  // held until released; later pages are empty.
  void serveFeedWithPictures(bool secondPage) {
    const std::string base = baseURL();
    const auto picture = foundation::Bundle::dataForResource("demo/images/ad01.png");
    ASSERT_TRUE(picture);
    service().route("GET", "/pictures/*", Reply::text(*picture, "image/png"));
    service().route("GET", kFeedPath, [base, secondPage](const devservice::RecordedRequest& request) {
      const int page = std::atoi(request.queryValue("pageNumber").value_or("1").c_str());
      Json content = Json::array();
      for (int i = 1; page <= (secondPage ? 2 : 1) && i <= 10; ++i) {
        const int n = (page - 1) * 10 + i;
        content.push_back({{"id", std::to_string(n)},
                           {"title", "第" + std::to_string(n) + "家店 新品上市 全场八折"},
                           {"shopName", "店"},
                           {"distanceText", "1km"},
                           {"image", base + "/pictures/ad-" + std::to_string(n) + ".png"}});
      }
      Reply reply = Reply::envelope({{"content", content}});
      return page == 2 && secondPage ? reply.held() : reply;
    });
  }
};

TEST_F(RKHomeViewControllerTest, BeforeTheFirstFixTheAddressIsSoughtAndNoFeedIsAskedFor) {
  ASSERT_NE(home(), nullptr) << driver->describe();
  EXPECT_EQ(home()->title(), "Orvalo");
  EXPECT_TRUE(driver->hasText(RKHomeViewController::kLocatingText)) << driver->describe();
  EXPECT_TRUE(driver->hasText("正在搜索附近商铺打折信息...")) << driver->describe();
  EXPECT_TRUE(sdks.geoCode->requests().empty()) << "no position, nothing to geocode";

  // A pull before the fix asks for nothing with district 0.
  driver->pullDown(*home()->tableView(), 100);
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(feedRequests(), 0u);
  EXPECT_FALSE(home()->pager()->refreshControl()->isRefreshing());
  screenshot("home-locating");
}

TEST_F(RKHomeViewControllerTest, StartUpSwitchesToTheCitysAddressesAndAsksForBannersFeedAndLaunchPage) {
  // A district tree and address sets of our own: the city's set must win over its province's.
  defaults().setObject("USERDEFAULTS_BASICDATA_DISTRICT",
                       {{"districts",
                         {{{"id", "330000"},
                           {"name", "浙江省"},
                           {"districtName", "浙江省"},
                           {"children", {{{"id", "330100"}, {"name", "杭州市"}, {"districtName", "杭州市"}}}}}}}});
  Json domains = Json::array();
  for (auto [district, prefix] : {std::pair{"浙江省", "/zj"}, std::pair{"杭州市", "/hz"}}) {
    Json entry = {{"district", district}};
    for (const char* area : {"api", "auth", "user", "ad", "shop", "app"}) entry[area] = baseURL() + prefix;
    domains.push_back(entry);
  }
  defaults().setObject("USERDEFAULTS_URL_DISTRICT_DOMAIN", {{"domains", domains}});
  Json ad = {{"id", "7"}, {"title", "西湖醋鱼"}, {"shopName", "楼外楼"}, {"distanceText", "1km"}};
  service().route("GET", "/hz/v2/api/advertising/", Reply::envelope({{"content", {ad}}}));
  service().route("GET", "/hz/v2/api/banner/items/mobile", Reply::envelope({{"bannerItems", Json::array()}}));
  service().route("GET", "/hz/v2/api/openpage/*",
                  Reply::envelope({{"img", "http://x/p.png"}, {"startTime", 1}, {"endTime", 2}, {"type", 0}}));

  sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place("浙江省", "杭州市", "西湖区", "北山街", "40号"));
  sdks.location->moveTo({30.25, 120.14});
  // (The banners' request may reach the service after the feed has been shown, on a busy machine.)
  ASSERT_TRUE(waitFor([&] {
    return home()->adsArr().size() == 1 && defaults().hasKey("USERDEFAULTS_OPENPAGE") &&
           !service().requests("GET", "/hz/v2/api/banner/items/mobile").empty();
  })) << driver->describe();
  driver->settle();

  EXPECT_TRUE(driver->hasText("北山街40号")) << driver->describe();
  EXPECT_EQ(home()->city(), "杭州市");
  EXPECT_EQ(UJDataHelper::shareInstance().urlModel(), RKHTTPClient::shareInstance().urlModel());

  auto feed = service().requests("GET", "/hz/v2/api/advertising/");
  ASSERT_EQ(feed.size(), 1u);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"districtCity", "330100"}, {"category", ""},        {"industry", ""},
      {"imageHeight", "414"},     {"imageWidth", "718"},   {"orderByDistance", "1"},
      {"personalizedMatching", "0"}, {"pageNumber", "1"}, {"pageSize", "10"}};
  EXPECT_EQ(feed[0].query.size(), expected.size()) << feed[0].rawQuery;
  for (const auto& [key, value] : expected) EXPECT_EQ(feed[0].queryValue(key), value) << key;
  EXPECT_TRUE(feed[0].header("ak") && feed[0].header("signature")) << "the feed is signed";

  auto banners = service().requests("GET", "/hz/v2/api/banner/items/mobile");
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].queryValue("districtId"), "330100");
  auto launch = service().requests("GET", "/hz/v2/api/openpage/330100");
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_FALSE(launch[0].header("signature")) << "the launch page is asked for unsigned";
  EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_OPENPAGE")["img"], "http://x/p.png");
  EXPECT_EQ(service().requests("GET", "/zj/v2/api/advertising/").size(), 0u);
}

TEST_F(RKHomeViewControllerTest, TheDemoFeedPagesTenTenThenSixAndEndsOneRequestPerDrag) {
  showDemoFeed();
  EXPECT_TRUE(driver->hasText("南京东路100号")) << driver->describe();
  EXPECT_EQ(home()->adsArr().size(), 10u);
  // The banners come by a request of their own, which may answer after the feed.
  ASSERT_TRUE(waitFor([&] { return home()->bannerData().has_value(); }));
  EXPECT_EQ(home()->bannerData()->size(), 2u);
  EXPECT_EQ(home()->tableView()->numberOfRows(0), 1);
  EXPECT_EQ(feedRequests(), 1u);
  // The first ad's picture comes from the demo service.
  std::string picture = home()->adsArr()[0]->image.value_or("");
  EXPECT_EQ(picture.rfind(baseURL() + "/demo/images/", 0), 0u) << picture;
  EXPECT_TRUE(waitFor([&] { return !net::ImageCache::shared().cachedImage(picture).isNull(); }));
  driver->settle();
  screenshot("home-feed");

  scrollToEnd();
  ASSERT_TRUE(waitForRequests("GET", kFeedPath, 2));
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 20; })) << driver->describe();
  driver->settle();
  EXPECT_EQ(service().requests("GET", kFeedPath)[1].queryValue("pageNumber"), "2");
  EXPECT_FALSE(home()->isNoMoreData());

  scrollToEnd();
  ASSERT_TRUE(waitForRequests("GET", kFeedPath, 3));
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 26; })) << driver->describe();
  driver->settle();
  EXPECT_EQ(service().requests("GET", kFeedPath)[2].queryValue("pageNumber"), "3");
  EXPECT_TRUE(home()->isNoMoreData());

  scrollToEnd();
  EXPECT_TRUE(driver->hasText("没有更多广告")) << driver->describe();
  screenshot("home-feed-end");
  EXPECT_EQ(feedRequests(), 3u) << "a complete list asks for no more";

  // A refresh replaces the list with page 1.
  home()->tableView()->setContentOffset({0, 0});
  driver->pullDown(*home()->tableView(), 100);
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 10 && !home()->pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kFeedPath).back().queryValue("pageNumber"), "1");
  EXPECT_FALSE(home()->isNoMoreData());
}

TEST_F(RKHomeViewControllerTest, ALoadMoreInFlightHoldsTheGuardWhileTheListIsDragged) {
  showDemoFeed();
  service().route("GET", kFeedPath, Reply::envelope({{"content", Json::array()}}).held());
  scrollToEnd();
  ASSERT_TRUE(waitForHeld(1, kFeedPath));
  for (int i = 0; i < 3; ++i) {
    driver->drag(*home()->tableView(), {0, 60});
    driver->drag(*home()->tableView(), {0, -120});
  }
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(feedRequests(), 2u) << "one load-more while the first is unanswered";
  service().releaseAll();
  ASSERT_TRUE(waitFor([&] { return !home()->pager()->isLoading(); }));
  EXPECT_TRUE(home()->isNoMoreData()) << "an empty page ends the list";
  EXPECT_EQ(home()->adsArr().size(), 10u);
}

// The feed's row, counting the times it is measured: the table measures rows on a row of its own
// kind, made from the cell registered for it.
class MeasureCountingCell : public RKHomeTableCell {
 public:
  explicit MeasureCountingCell(std::shared_ptr<int> measured) : measured_(std::move(measured)) {}
  double fittingHeight(double width) override {
    ++*measured_;
    return RKHomeTableCell::fittingHeight(width);
  }

 private:
  std::shared_ptr<int> measured_;
};

// Every page that arrives reloads the whole feed, which asks each row's height again: the rows
// measured before keep theirs, so that a page costs what it brings, however long the feed.
TEST_F(RKHomeViewControllerTest, APageArrivingMeasuresOnlyTheRowsItBrings) {
  ASSERT_NE(home(), nullptr) << driver->describe();
  auto measured = std::make_shared<int>(0);
  home()->tableView()->registerCell(RKHomeTableCell::kReuseIdentifier,
                                    [measured] { return std::make_shared<MeasureCountingCell>(measured); });
  serveFeedWithPictures(true);
  auto asked = [&](int n) { return service().requestCount("GET", "/pictures/ad-" + std::to_string(n) + ".png"); };
  arriveInShanghai();
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 10; })) << driver->describe();
  driver->settle();
  EXPECT_GE(*measured, 10) << "each row of the first page is measured";
  // At the end of the list the next page is on its way; the pictures so far are forgotten, once
  // the rows that came into view have asked for theirs.
  scrollToEnd();
  ASSERT_TRUE(waitForHeld(1, kFeedPath));
  ASSERT_TRUE(waitForAnswers());
  std::vector<size_t> before;
  for (int n = 1; n <= 10; ++n) before.push_back(asked(n));
  const int measuredBefore = *measured;
  const double firstRow = home()->tableView()->rectForRow(ui::IndexPath::forRow(0, 1)).height();
  net::ImageCache::shared().clearMemory();
  net::ImageCache::shared().clearDisk();

  service().releaseAll();
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 20; })) << driver->describe();
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  // The rows it brought were measured, once each, and no other; the first five, well above what
  // shows, were not filled again, and keep their heights.
  EXPECT_EQ(*measured - measuredBefore, 10);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(asked(n), before[static_cast<size_t>(n - 1)]) << "ad " << n;
  EXPECT_DOUBLE_EQ(home()->tableView()->rectForRow(ui::IndexPath::forRow(0, 1)).height(), firstRow);
  EXPECT_DOUBLE_EQ(home()->tableView()->rectForRow(ui::IndexPath::forRow(15, 1)).height(), firstRow);
}

// Measuring a row fills a row of its own, apart from those shown; a row measured out of view
// asks for no picture: only the rows in view download theirs, the others as they come into view.
TEST_F(RKHomeViewControllerTest, OnlyTheRowsInViewAskForTheirPictures) {
  serveFeedWithPictures(false);
  auto asked = [&](int n) { return service().requestCount("GET", "/pictures/ad-" + std::to_string(n) + ".png"); };
  arriveInShanghai();
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 10 && asked(1) > 0; })) << driver->describe();
  driver->settle();
  // Every row in view has asked once what it asked has all come; only then does a row out of
  // view show that it asked for nothing.
  ASSERT_TRUE(waitForAnswers());
  auto& table = *home()->tableView();
  std::set<int> shown;
  for (const auto& indexPath : table.indexPathsForVisibleRows()) {
    if (indexPath.section == 1) shown.insert(indexPath.row + 1);
  }
  ASSERT_FALSE(shown.empty());
  ASSERT_LT(shown.size(), 10u) << "the first page reaches below the window";
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(asked(n), shown.count(n)) << "ad " << n << (shown.count(n) ? " in view" : " out of view");
  }
  // The last row, once in view, asks for its own.
  scrollToEnd();
  ASSERT_TRUE(waitFor([&] { return asked(10) == 1; })) << driver->describe();
  EXPECT_TRUE(driver->hasText("第10家店 新品上市 全场八折")) << driver->describe();
}

TEST_F(RKHomeViewControllerTest, ARowsHeightFollowsItsTitleWhenARefreshChangesIt) {
  auto longTitles = std::make_shared<std::atomic<bool>>(false);
  service().route("GET", kFeedPath, [longTitles](const devservice::RecordedRequest&) {
    Json content = Json::array();
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      const std::string title = *longTitles ? "第" + n + "家店 新品上市 全场八折 凭此广告到店消费再送一份招牌小菜 周末不休 欢迎光临"
                                            : "第" + n + "家店";
      content.push_back({{"id", n}, {"title", title}, {"shopName", "店" + n}, {"distanceText", "1km"}});
    }
    return Reply::envelope({{"content", content}});
  });
  arriveInShanghai();
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 3; })) << driver->describe();
  auto& table = *home()->tableView();
  const double shortRow = table.rectForRow(ui::IndexPath::forRow(0, 1)).height();

  *longTitles = true;
  driver->pullDown(table, 100);
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 3 && home()->adsArr()[0]->title->size() > 30; }));
  driver->settle();
  const double longRow = table.rectForRow(ui::IndexPath::forRow(0, 1)).height();
  EXPECT_GT(longRow, shortRow + 20) << "the longer title takes more lines";
  auto cell = std::dynamic_pointer_cast<RKHomeTableCell>(table.cellForRow(ui::IndexPath::forRow(0, 1)));
  ASSERT_NE(cell, nullptr);
  EXPECT_LE(cell->adTitleLab()->frame().maxY(), longRow) << "the whole title shows in its row";
}

TEST_F(RKHomeViewControllerTest, AFailureOnAnEmptyListShowsTheMessageAndThePullHint) {
  service().route("GET", kFeedPath, Reply::envelope(nullptr, 0, "服务器繁忙"));
  arriveInShanghai();
  ASSERT_TRUE(waitFor([&] { return !home()->isSuccessGetAd(); })) << driver->describe();
  EXPECT_EQ(driver->toast(), "服务器繁忙");
  driver->settle();
  EXPECT_TRUE(driver->hasText("网络不给力，请下拉刷新重试")) << driver->describe();
  EXPECT_FALSE(driver->isProgressShowing());
  screenshot("home-feed-failed");

  // The failed page is asked for again by the pull, and this time it comes.
  std::string error;
  ASSERT_TRUE(service().installDemo(&error)) << error;
  driver->pullDown(*home()->tableView(), 100);
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 10; }));
  EXPECT_EQ(service().requests("GET", kFeedPath).back().queryValue("pageNumber"), "1");
}

TEST_F(RKHomeViewControllerTest, WithTheNetworkOffNoAdsAreAskedForAndTheBannerFailureIsShown) {
  defaults().setObject("USERDEFAULTS_NETWORK_STATUS", false);
  arriveInShanghai();
  driver->settle();
  EXPECT_EQ(driver->toast(), "网络连接失败");
  EXPECT_EQ(feedRequests(), 0u);
  EXPECT_TRUE(driver->hasText("网络不给力，请下拉刷新重试")) << driver->describe();
  screenshot("home-network-off");
}

TEST_F(RKHomeViewControllerTest, AnAddressWithoutACityOrAnUnknownCityAsksForNoFeed) {
  sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place("", "", "", "某路", "1号"));
  sdks.location->moveTo(kDemoPosition);
  driver->settle();
  EXPECT_TRUE(driver->hasText("无法获取地址")) << driver->describe();
  EXPECT_TRUE(driver->hasText("无法获取地址，请稍后重试")) << driver->describe();
  EXPECT_TRUE(driver->button("重新加载"));

  // "重新加载" asks again, and the bar's refresh button spins; a second tap while it spins asks
  // nothing more. This time the city is one the district list does not know.
  size_t asked = sdks.geoCode->requests().size();
  ASSERT_TRUE(driver->tap("重新加载"));
  driver->settle();
  EXPECT_TRUE(home()->isStartRefreshAddress());
  ASSERT_TRUE(driver->tap(home()->headView()->refreshBtn()));
  driver->settle();
  EXPECT_EQ(sdks.geoCode->requests().size(), asked + 1);
  ASSERT_TRUE(sdks.geoCode->release(sdk::ScriptedGeoCodeSearch::place("火星省", "火星市", "", "环形山路", "1号")));
  driver->settle();
  EXPECT_FALSE(home()->isStartRefreshAddress());
  EXPECT_TRUE(driver->hasText("环形山路1号")) << driver->describe();
  EXPECT_TRUE(driver->hasText("附近暂时没有商铺打折信息")) << driver->describe();
  EXPECT_EQ(feedRequests(), 0u);
  EXPECT_THAT(sdks.analytics->events(), Contains("homepage_refresh"));
}

// The home asks for the ads of the city the map names under that city's id in the district list the
// demo serves: a municipality's among the top level, any other city's among its province's cities
// (the seeded cities' ids as they always were).
TEST_F(RKHomeViewControllerTest, TheFeedOfEachCityIsAskedForUnderTheCitysOwnId) {
  struct Case {
    const char* province;
    const char* city;
    const char* district;
    sdk::Coordinate position;
    const char* id;
  } cases[] = {
      {"上海市", "上海市", "黄浦区", kDemoPosition, "310000"},
      {"北京市", "北京市", "朝阳区", {39.92, 116.44}, "110000"},
      {"广东省", "广州市", "天河区", {23.13, 113.36}, "440100"},
      {"广东省", "深圳市", "南山区", {22.53, 113.93}, "440300"},
      {"河北省", "石家庄市", "长安区", {38.05, 114.53}, "130100"},
      {"香港特别行政区", "香港特别行政区", "中西區", {22.28, 114.15}, "810000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    ASSERT_TRUE(waitForAnswers());
    service().clearLog();
    sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place(c.province, c.city, c.district, "中山路", "1号"));
    sdks.location->moveTo(c.position);
    driver->settle();
    ASSERT_TRUE(waitForRequests("GET", kFeedPath)) << driver->describe();
    EXPECT_EQ(home()->city(), c.city);
    EXPECT_EQ(service().requests("GET", kFeedPath).front().queryValue("districtCity").value_or("<absent>"), c.id);
  }
}

TEST_F(RKHomeViewControllerTest, APositionThatArrivesOnAnotherTabIsTakenUpOnReturn) {
  ASSERT_TRUE(driver->tapTab("我的"));
  driver->settle();
  sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区", "南京东路", "100号"));
  sdks.location->moveTo(kDemoPosition);
  driver->settle();
  EXPECT_TRUE(sdks.geoCode->requests().empty()) << "the home tab listens only while shown";
  EXPECT_TRUE(defaults().boolForKey("USERDEFAULTS_USER_LOCATION_IS_UPDATE"));

  ASSERT_TRUE(driver->tapTab("首页"));
  driver->settle();
  EXPECT_EQ(sdks.geoCode->requests().size(), 1u);
  EXPECT_FALSE(defaults().boolForKey("USERDEFAULTS_USER_LOCATION_IS_UPDATE"));
  ASSERT_TRUE(waitFor([&] { return home()->adsArr().size() == 10; })) << driver->describe();
}

TEST_F(RKHomeViewControllerTest, LocationDeniedAlertsAndAsksForNoAds) {
  sdks.location->setAuthorizationStatus(sdk::AuthorizationStatus::Denied);
  loginCheck();
  auto alert = driver->alert();
  ASSERT_TRUE(alert) << driver->describe();
  EXPECT_EQ(alert->title(), "打开“定位服务”来允许“Orvalo”确定您的位置");
  EXPECT_EQ(alert->message(), "使用您的位置来获取您附近的商铺打折信息");
  screenshot("home-location-alert");
  // Its cancel button opens the settings: Escape, which only dismisses, leaves the alert be.
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  ASSERT_EQ(driver->alert(), alert);
  EXPECT_EQ(sdks.systemActions->settingsOpened(), 0);
  ASSERT_TRUE(driver->answerAlert("设置"));
  EXPECT_EQ(sdks.systemActions->settingsOpened(), 1);
  driver->settle();
  EXPECT_TRUE(driver->hasText("无法获取地址")) << driver->describe();
  EXPECT_TRUE(driver->hasText("定位服务未开启")) << driver->describe();
  screenshot("home-location-off");

  // Every retry checks again and alerts again; nothing is asked of the service.
  driver->pullDown(*home()->tableView(), 100);
  driver->settle();
  ASSERT_TRUE(driver->alert());
  ASSERT_TRUE(driver->answerAlert("取消"));
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(feedRequests(), 0u);
}

TEST_F(RKHomeViewControllerTest, ARightAnswerMarksItsRowAndOnlyThat) {
  showDemoFeed();
  // 老街面馆's lunch ad, second nearest.
  ASSERT_EQ(home()->adsArr()[1]->id, "101");
  auto noodles = row(1);
  ASSERT_TRUE(noodles);
  EXPECT_FALSE(noodles->statusBtn()->isHidden()) << "the demo ad can still be earned on";

  home()->reloadTableWithBackAdId("102", true, 1);  // the list changed meanwhile
  home()->reloadTableWithBackAdId("101", false, 1);
  home()->reloadTableWithBackAdId("101", true, 10);
  EXPECT_FALSE(home()->adsArr()[1]->interestedFlag());

  home()->reloadTableWithBackAdId("0101", true, 1);
  EXPECT_TRUE(home()->adsArr()[1]->interestedFlag());
  EXPECT_TRUE(row(1)->statusBtn()->isHidden());
  EXPECT_FALSE(home()->adsArr()[0]->interestedFlag()) << "only that row";
}

TEST_F(RKHomeViewControllerTest, TappingAnAdOpensItsDetailOnTheStack) {
  showDemoFeed();
  ASSERT_TRUE(driver->tapRow(*home()->tableView(), ui::IndexPath::forRow(1, 1)));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 2u);
  EXPECT_NE(dynamic_cast<GEBAdDetailsViewController*>(driver->topScreen()), nullptr);
  EXPECT_THAT(sdks.analytics->events(), Contains("homepage_addetail"));
}

TEST_F(RKHomeViewControllerTest, TheGoTopButtonShowsAbove960Points) {
  showDemoFeed();
  auto& table = *home()->tableView();
  table.setContentOffset({0, 960});
  EXPECT_TRUE(home()->goTopBtn()->isHidden());
  table.setContentOffset({0, 961});
  EXPECT_FALSE(home()->goTopBtn()->isHidden());
  ASSERT_TRUE(driver->tap(home()->goTopBtn()));
  driver->settle();
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_THAT(sdks.analytics->events(), Contains("homepage_top"));
}

TEST_F(RKHomeViewControllerTest, ThePushChannelIsSentWhenStoredAndOnItsNotice) {
  EXPECT_TRUE(service().requests("POST", "/v2/api/user/updateBaiduChannelId").empty()) << "none stored";
  defaults().setObject("USERDEFAULTS_BPUSH_CHANNEL_ID", "");
  foundation::NotificationCenter::defaultCenter().postNotification("NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE");
  defaults().setObject("USERDEFAULTS_BPUSH_CHANNEL_ID", "ch-42");
  foundation::NotificationCenter::defaultCenter().postNotification("NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE");
  ASSERT_TRUE(waitForRequests("POST", "/v2/api/user/updateBaiduChannelId"));
  auto sent = service().requests("POST", "/v2/api/user/updateBaiduChannelId");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formValue("baiduChannelId"), "ch-42");
}

// ---- the newest-version check ----

TEST_F(RKHomeViewControllerTest, TheVersionCheckForcesOffersOrStaysQuiet) {
  struct Case {
    const char* name;
    const char* required;
    const char* newest;
    const char* alertTitle;  // null: no alert
    const char* answer;
    bool opensStore;
    bool exits;
  } cases[] = {
      {"required 16 forces even with an older newest", "16", "15", "请更新到最新版本", "否", false, true},
      {"forced, the user agrees", "17", "17", "请更新到最新版本", "是", true, true},
      {"optional, declined", "15", "16", "发现新版本,是否更新？", "否", false, false},
      {"optional with text after the digits", "", "16beta", "发现新版本,是否更新？", "是", true, false},
      {"this build's version", "15", "15", nullptr, nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto actions = std::make_shared<sdk::RecordingSystemActions>();
    sdk::SystemActions::install(actions);
    service().route("GET", "/api/configuration/last_version",
                    Reply::envelope({{"version",
                                      {{"versionStamp", c.newest},
                                       {"title", "新版本"},
                                       {"reqAppVersion", {{"versionStamp", c.required}, {"title", "请更新到最新版本"}}}}}}));
    service().clearLog();
    loginCheck();
    ASSERT_TRUE(waitForRequests("GET", "/api/configuration/last_version"));
    testsupport::waitUntil([&] { return driver->alert() != nullptr; }, c.alertTitle ? 10.0 : 1.0);
    driver->settle();
    auto alert = driver->alert();
    if (!c.alertTitle) {
      EXPECT_FALSE(alert);
      continue;
    }
    ASSERT_TRUE(alert) << driver->describe();
    EXPECT_EQ(alert->title(), c.alertTitle);
    if (std::string(c.name) == "optional, declined") screenshot("home-version-optional");
    if (std::string(c.name) == "forced, the user agrees") screenshot("home-version-required");
    // Its cancel acts (a forced update's 否 ends the app): Escape presses nothing.
    driver->pressKey(testsupport::ScreenDriver::Key::Escape);
    ASSERT_EQ(driver->alert(), alert);
    EXPECT_FALSE(actions->exitStatus().has_value());
    EXPECT_TRUE(actions->openedURLs().empty());
    ASSERT_TRUE(driver->answerAlert(c.answer));
    bool opened = !actions->openedURLs().empty();
    EXPECT_EQ(opened, c.opensStore);
    EXPECT_EQ(actions->exitStatus().has_value(), c.exits);
    if (c.exits) {
      EXPECT_EQ(actions->exitStatus(), 0);
    }
  }
  sdk::SystemActions::install(sdks.systemActions);
}

}  // namespace homefeedtest
