// Every paged list of the app, opened as its screen shows it and turned by the mouse wheel: with a
// full first page at its end, turning on asks for the next page (one request however many
// notches), and after a short page a list that takes it as its last asks for nothing more.
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/RKBaseController.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pagedlistsbywheel {

struct PagedList {
  const char* storyboard;  // none: the home tab
  const char* identifier;
  Json arguments;
  const char* path;       // the list's request
  const char* pageParam;  // its page number's query parameter
  const char* rowsKey;    // where the reply's data holds the rows
  bool shortPageEnds;     // a page of fewer rows than asked for is the last
  bool underRightButton = false;  // the screen opens the list with its right bar button
  const char* segment = nullptr;  // the screen shows the list on the segment of this title
};

class PagedListsByWheelTest : public testsupport::ScreenTest {
 protected:
  std::shared_ptr<ui::ViewController> open(const PagedList& list) {
    if (!list.storyboard) {
      // The home tab, once the phone is at the demo shops.
      loginCheck();
      UJLocationHelper::shareInstance().startLocation();
      arriveAt(kDemoPosition, "上海市", "上海市", "黄浦区");
      auto* shown = tabBar() ? tabBar()->selectedViewController() : nullptr;
      return shown ? shown->shared_from_this() : nullptr;
    }
    auto screen = ui::ScreenFactory::instantiate(list.storyboard, list.identifier, list.arguments);
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    stack = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("我的"));
    window->setRootViewController(stack);
    driver->settle();
    stack->pushViewController(screen, true);
    driver->settle();
    if (list.underRightButton) {
      auto* base = dynamic_cast<RKBaseController*>(screen.get());
      EXPECT_TRUE(base && driver->tap(base->rightBarButton()));
      driver->settle();
    }
    if (list.segment) {
      EXPECT_TRUE(driver->tap(list.segment));
      driver->settle();
    }
    return screen;
  }
  // The front-most list on screen that pages: the one carrying the pull-to-refresh control.
  std::shared_ptr<ui::ScrollView> pagedList() {
    std::shared_ptr<ui::ScrollView> found;
    for (const auto& view : driver->all<ui::ScrollView>()) {
      for (const auto& sub : view->subviews()) {
        if (dynamic_cast<ui::RefreshControl*>(sub.get())) found = view;
      }
    }
    return found;
  }
  static int rowsOf(ui::ScrollView& list) {
    int rows = 0;
    if (auto* table = dynamic_cast<ui::TableView*>(&list)) {
      for (int s = 0; s < table->numberOfSections(); ++s) rows += table->numberOfRows(s);
    } else if (auto* grid = dynamic_cast<ui::CollectionView*>(&list)) {
      for (int s = 0; s < grid->numberOfSections(); ++s) rows += grid->numberOfItems(s);
    }
    return rows;
  }
  size_t pageRequests(const PagedList& list, const std::string& page) {
    size_t n = 0;
    for (const auto& request : service().requests("GET", list.path)) {
      if (request.queryValue(list.pageParam).value_or(request.formValue(list.pageParam).value_or("")) == page) ++n;
    }
    return n;
  }
  void wheelToTheEnd(const std::shared_ptr<ui::ScrollView>& list) {
    for (int turn = 0; turn < 100 && list->contentOffset().y < list->maximumContentOffset().y; ++turn) {
      driver->wheelNotches(list, 1);
    }
  }

  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(PagedListsByWheelTest, TheWheelAtTheEndOfEveryListAsksForItsNextPage) {
  const Json shop = Json{{"id", "201"}, {"name", "老街面馆"}};
  const PagedList lists[] = {
      {"RKAccount", "RKFriendViewController", Json::object(), "/api/user/belowUsers1", "p", "users", false},
      {"RKBrowse", "DLNCollectAdViewController", Json{{"isFromCollect", true}}, "/v2/api/advertising/favorited",
       "pageNumber", "content", false},
      {"RKBrowse", "DLNCollectAdViewController", Json{{"isFromCollect", false}}, "/v2/api/advertising/viewed",
       "pageNumber", "content", false},
      {"RKBrowse", "DLNCollectStoreViewController", Json::object(), "/v2/api/shops/favorited", "pageNumber", "content",
       false},
      {"RKBrowse", "GEBStoreDetailsViewController", Json{{"storeId", "7"}}, "/v2/api/advertising/selected_shop",
       "pageNumber", "content", false},
      {"RKAdPublish", "JMVADAnalyseViewController", Json{{"storeInfo", shop}}, "/v2/api/advertising/analysis",
       "pageNumber", "content", false},
      {"RKAdPublish", "JMVADAnalyseDetailViewController", Json{{"model", {{"id", "301"}}}},
       "/v2/api/advertising/301/favoritedUsers", "pageNumber", "content", false},
      {"RKPayment", "RKGetCashRecordViewController", Json::object(), "/v2/api/payment/user/withdrawal/history",
       "pageNumber", "content", false},
      {"RKPayment", "RKUserOrderViewController", Json::object(), "/v2/api/usertrade/order", "pageNumber", "content",
       false},
      {"RKPayment", "RKUserGoodsOrderListViewController", Json::object(), "/v2/api/userProductTradeOrder",
       "pageNumber", "content", true},
      {"RKPayment", "RKStorePaymentViewController", Json{{"storeId", "201"}},
       "/v2/api/payment/business/deposit/history", "pageNumber", "content", true, true},
      {"RKMain", "RKShopMallViewController", Json::object(), "/v2/api/commodity/online", "pageNumber", "content",
       true},
      {"RKMain", "RKShopMallViewController", Json::object(), "/v2/api/commodity/o2o", "pageNumber", "content", true,
       false, "到店优惠"},
      {"RKMerchant", "RKGoodsListViewController", Json{{"shopId", "201"}}, "/v2/api/commodity/online", "pageNumber",
       "content", true},
      {"RKMerchant", "RKShopOrderViewController", Json{{"shopId", "201"}},
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails", "pageNumber", "content", false},
      {"RKMerchant", "RKShopOrderViewController", Json{{"shopId", "201"}}, "/v2/api/shopProductTradeOrder/201",
       "pageNumber", "content", true, false, "商品订单"},
      {"RKMerchant", "RKShopWantToGoViewController", Json{{"shopId", "201"}},
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails", "pageNumber", "content", false},
      {"RKAdPublish", "GEBAdManagerViewController", Json{{"storeInfo", shop}}, "/api/shop/advertisings/pull_on", "p",
       "ads", false},
      {nullptr, "the home tab", Json::object(), "/v2/api/advertising/", "pageNumber", "content", true},
  };
  for (const PagedList& list : lists) {
    SCOPED_TRACE(std::string(list.identifier) + " " + list.path);
    // Full pages of ten; later pages wait until the test lets them answer.
    service().route("GET", list.path, [list](const devservice::RecordedRequest& request) {
      const std::string page =
          request.queryValue(list.pageParam).value_or(request.formValue(list.pageParam).value_or("1"));
      const int count = page == "1" ? 10 : 3;
      Json rows = Json::array();
      for (int i = 0; i < count; ++i) {
        const std::string id = page + "0" + std::to_string(i);
        rows.push_back({{"id", id}, {"title", "第" + id + "条"}, {"name", "第" + id + "条"}});
      }
      auto reply = devservice::Reply::envelope(Json{{list.rowsKey, rows}});
      return page == "1" ? reply : reply.held();
    });
    service().clearLog();
    auto screen = open(list);
    ASSERT_NE(screen, nullptr);
    clock().advance(2.0);  // a first page that comes as a refresh does, after its wait
    std::shared_ptr<ui::ScrollView> shown;
    ASSERT_TRUE(waitFor([&] {
      shown = pagedList();
      return shown && rowsOf(*shown) >= 10;
    })) << driver->describe();
    driver->settle();
    // The first page's rows and any the list shows besides, once all have come: the home tab's
    // banner row comes by a request of its own, at times after the first page.
    ASSERT_TRUE(waitForAnswers());
    const int firstRows = rowsOf(*shown);
    wheelToTheEnd(shown);
    for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(shown, 1);
    clock().advance(2.0);
    ASSERT_TRUE(waitForHeld(1, list.path));
    for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(shown, 1);
    clock().advance(2.0);
    EXPECT_EQ(pageRequests(list, "2"), 1u);
    service().release(list.path);
    ASSERT_TRUE(waitFor([&] { return rowsOf(*shown) == firstRows + 3; }));
    driver->settle();

    // After a short page: nothing more where it is the last, the next page where it is not.
    wheelToTheEnd(shown);
    for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(shown, 1);
    clock().advance(2.0);
    if (list.shortPageEnds) {
      EXPECT_FALSE(testsupport::waitUntil([&] { return pageRequests(list, "3") > 0; }, 0.5));
    } else {
      EXPECT_TRUE(waitForHeld(1, list.path));
      EXPECT_EQ(pageRequests(list, "3"), 1u);
    }
    service().releaseAll();
    stack.reset();
    window->setRootViewController(nullptr);
    driver->settle();
    service().removeRoute("GET", list.path);
  }
}

}  // namespace pagedlistsbywheel
