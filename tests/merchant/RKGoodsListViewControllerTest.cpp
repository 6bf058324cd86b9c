// The shop's goods on sale: its query, paging to the end, the empty list, the price text and the
// goods detail a row opens.
#include "merchant/RKGoodsListViewController.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKPagedListController.h"
#include "tests/merchant/MerchantScreenTest.h"

namespace goodslisttest {

// Runs the shop's goods list against the test service and reads back what it asked for and what it
// shows. The detail screen is replaced by a placeholder whose opening arguments land in `opened`,
// so a row tap is checked by what it passes on. open() returns once the first page has loaded, so
// a test that needs its own replies for that page must set its route before calling it. Routes set
// after open() affect only later requests, such as a refresh.
class RKGoodsListViewControllerTest : public merchanttest::MerchantScreenTest {
 protected:
  void SetUp() override {
    MerchantScreenTest::SetUp();
    useRealMerchantScreens();
    ui::ScreenFactory::unregisterScreen("RKBrowse", "RKGoodsDetailController");
    ui::ScreenFactory::registerScreenWithArguments("RKBrowse", "RKGoodsDetailController", [this](const Json& arguments) {
      opened["RKGoodsDetailController"].push_back(arguments);
      return RKMainStoryboard::placeholderScreen("RKGoodsDetailController");
    });
  }
  // The reference points into the screen handed to show(), so it is good only while that screen
  // stays on the stack. The pager is waited for before settling, so the first reply has been
  // handled when a test starts its checks.
  RKGoodsListViewController& open(const std::string& shopId) {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKGoodsListViewController", Json{{"shopId", shopId}});
    auto* list = dynamic_cast<RKGoodsListViewController*>(screen.get());
    EXPECT_NE(list, nullptr);
    show(screen);
    waitFor([list] { return list->pager()->hasLoaded(); });
    driver->settle();
    return *list;
  }
  // A page of `count` goods of shop 201 from `first` on.
  static Json page(int first, int count) {
    // Ids run from first to first + count - 1 and are sent as strings: page(11, 9) gives "11" to
    // "19". Successive pages must not overlap if their rows are to be told apart.
    Json content = Json::array();
    for (int i = 0; i < count; ++i) {
      content.push_back(Json{{"id", std::to_string(first + i)}, {"title", "宝贝" + std::to_string(first + i)},
                             {"price", "12.5"}, {"ovbAmount", "5"}, {"image", ""}});
    }
    return Json{{"content", content}};
  }
  // Holds the whole test's requests in order, the one made by open() included, so back() is the
  // newest and the size is a running total.
  std::vector<devservice::RecordedRequest> requests() { return service().requests("GET", "/v2/api/commodity/online"); }
};

TEST_F(RKGoodsListViewControllerTest, AsksForTheShopsGoodsAndShowsTheirPrices) {
  auto& list = open("201");
  EXPECT_EQ(list.title(), "在售宝贝");
  auto sent = requests();
  // Opening the screen must ask once only; the assertion also guards the index below.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("shopId"), "201");
  EXPECT_EQ(sent[0].queryValue("pageNumber"), "1");
  EXPECT_EQ(sent[0].queryValue("pageSize"), "10");
  EXPECT_EQ(sent[0].queryValue("imageHeight"), "418");
  EXPECT_EQ(sent[0].queryValue("imageWidth"), "344");
  // Ten rows fill the page size of 10 asked for above.
  EXPECT_EQ(list.dataArr().size(), 10u);
  EXPECT_TRUE(list.noDataLab()->isHidden());
  EXPECT_TRUE(driver->hasText("10OB+￥9.90"));
  EXPECT_FALSE(screenshot("goods-list").empty());

  ASSERT_TRUE(driver->tapRow(*list.tableView(), {0, 0}));
  driver->settle();
  ASSERT_EQ(opened["RKGoodsDetailController"].size(), 1u);
  EXPECT_EQ(opened["RKGoodsDetailController"][0]["commodityId"], "301");
  EXPECT_EQ(opened["RKGoodsDetailController"][0]["isFromShopList"], true);
  EXPECT_EQ(opened["RKGoodsDetailController"][0]["isPreview"], false);
}

TEST_F(RKGoodsListViewControllerTest, PagesUntilAShortPage) {
  // Page 1 is full with 10 goods and every other page has 9, one short of the page size, which is
  // what ends the paging.
  service().route("GET", "/v2/api/commodity/online", [](const devservice::RecordedRequest& request) {
    const bool first = request.queryValue("pageNumber") == std::optional<std::string>("1");
    return devservice::Reply::envelope(first ? page(1, 10) : page(11, 9));
  });
  auto& list = open("201");
  EXPECT_TRUE(driver->hasText("5OB+￥12.50"));
  // A full page says nothing about whether more follows, so the pager has to stay open here.
  EXPECT_FALSE(list.pager()->isComplete());
  driver->scrollToBottom(*list.tableView());
  // The second page is appended: 10 + 9 = 19 rows.
  ASSERT_TRUE(waitFor([&] { return list.dataArr().size() == 19u; }));
  EXPECT_EQ(requests().back().queryValue("pageNumber"), "2");
  EXPECT_TRUE(list.pager()->isComplete());
  driver->settle();
  // Reaching the bottom again once the list is complete must not ask for a page 3. The clock is
  // moved on so that a delayed request would show up in the count.
  driver->scrollToBottom(*list.tableView());
  clock().advance(2);
  driver->settle();
  EXPECT_EQ(requests().size(), 2u);
}

TEST_F(RKGoodsListViewControllerTest, AShopWithoutGoodsShowsTheEmptyText) {
  // No route is set, so the service's own data answers, and it has no goods for shop 999.
  auto& list = open("999");
  EXPECT_TRUE(list.dataArr().empty());
  EXPECT_FALSE(list.noDataLab()->isHidden());
  EXPECT_TRUE(driver->hasText("暂无在售宝贝"));
}

// A pull is the screen's refresh: the progress indicator shows until the first page it asks for
// again has its reply.
TEST_F(RKGoodsListViewControllerTest, APullShowsTheProgressIndicatorUntilTheFirstPageArrives) {
  auto& list = open("201");
  ASSERT_FALSE(driver->isProgressShowing());
  // The route changes after the first load, so only the refresh is held back. This keeps the
  // loading state open long enough to look at.
  service().route("GET", "/v2/api/commodity/online", devservice::Reply::envelope(page(1, 4)).held());
  ASSERT_TRUE(driver->mouseDrag(list.tableView(), {0, 200}, ui::Point{187, 40}));
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/v2/api/commodity/online") == 1; }));
  driver->settle();
  EXPECT_TRUE(driver->isProgressShowing());
  // One request from opening and one from the pull, which starts at page 1 again.
  ASSERT_EQ(requests().size(), 2u);
  EXPECT_EQ(requests().back().queryValue("pageNumber"), "1");
  EXPECT_EQ(requests().back().queryValue("shopId"), "201");
  ASSERT_EQ(service().release("/v2/api/commodity/online"), 1u);
  // The refreshed page replaces the old rows: 4 are left, not 10 + 4.
  ASSERT_TRUE(waitFor([&] { return list.dataArr().size() == 4u && !list.pager()->isLoading(); }));
  driver->settle();
  EXPECT_FALSE(driver->isProgressShowing());
}

TEST_F(RKGoodsListViewControllerTest, AFailedLoadMoreKeepsTheRowsAndAsksForTheSamePageAgain) {
  // Counts the requests: 1 is the first page, 2 is page 2 refused, 3 is page 2 asked for again and
  // answered with 3 goods.
  int calls = 0;
  service().route("GET", "/v2/api/commodity/online", [&calls](const devservice::RecordedRequest& request) {
    ++calls;
    if (request.queryValue("pageNumber") == std::optional<std::string>("1")) return devservice::Reply::envelope(page(1, 10));
    if (calls == 2) return devservice::Reply::envelope(nullptr, 0, "服务繁忙");
    return devservice::Reply::envelope(page(11, 3));
  });
  auto& list = open("201");
  driver->scrollToBottom(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("服务繁忙"); }));
  EXPECT_EQ(list.dataArr().size(), 10u);
  clock().advance(5);
  // The list is dragged away from its end first, so that scrolling to the bottom reaches it anew
  // and triggers another load.
  driver->drag(*list.tableView(), {0, 200});
  driver->scrollToBottom(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return list.dataArr().size() == 13u; }));
  // The refused load must not move the page number on; asking for page 3 would skip goods 11 to
  // 13.
  EXPECT_EQ(requests().back().queryValue("pageNumber"), "2");
}

}  // namespace goodslisttest
