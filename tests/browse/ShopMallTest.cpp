// The shop mall tab, its goods grid and in-shop offers, the goods detail with its preview and
// publishing, and the offer detail, against the local service's demo mall.
#include "browse/mall/RKGoodsDetailController.h"
#include "browse/mall/RKMallTexts.h"
#include "browse/mall/RKRealityShopDetailViewController.h"
#include "browse/mall/RKRealityShopViewController.h"
#include "browse/mall/RKShopMallViewController.h"
#include "browse/mall/RKUserTimeLimitViewController.h"
#include "devservice/store/DemoStore.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "model/browse/RKUserRealityShopModel.h"
#include "model/merchant/RKGoodsReleaseModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/DLNLabel.h"
#include "shell/RKMainStoryboard.h"
#include "shell/RKPagedListController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace shopmalltest {

using ::testing::ElementsAre;

// Drives the mall tab through a screen driver while a local service records each request and can
// hold, replace or fail its replies. Tests open the mall, wait until both lists have data, go on
// to a detail or preview screen, and then compare what is shown with what was requested. The order
// matters: a changed route has to be in place before the screen that asks for it opens, and counts
// are compared with the requests that opening already made. The helpers return null on failure, so
// callers check the pointer first.
class ShopMallTest : public testsupport::ScreenTest {
 protected:
  // The first goods of the grid, opened and loaded.
  RKGoodsDetailController* openFirstGoods() {
    auto* mall = openMall();
    if (!mall || !mall->consumeController()->collectionView()->tapItem(ui::IndexPath::forItem(0, 0))) return nullptr;
    driver->settle();
    auto* detail = dynamic_cast<RKGoodsDetailController*>(driver->topScreen());
    // The detail is on the stack before its data has come, so callers would meet a null detailData
    // without this wait.
    if (!detail || !waitFor([&] { return detail->detailData() != nullptr; })) return nullptr;
    driver->settle();
    return detail;
  }
  RKShopMallViewController* openMall() {
    // The checks here are non-fatal because a fatal gtest assertion returns without a value and
    // cannot stand in a function that returns a pointer. The null result tells the caller to stop.
    EXPECT_TRUE(driver->tapTab("商城"));
    driver->settle();
    auto* mall = dynamic_cast<RKShopMallViewController*>(driver->topScreen());
    EXPECT_NE(mall, nullptr) << driver->topScreenName();
    if (!mall) return nullptr;
    // Waits for both lists, not just the visible grid, since tests count requests and switch
    // segments right after this.
    waitFor([mall] {
      return !mall->consumeController()->dataArr().empty() && !mall->goodsController()->dataArr().empty();
    });
    driver->settle();
    return mall;
  }

  std::size_t requests(const char* method, const char* path) { return service().requests(method, path).size(); }

  // Turns the wheel over a list, a notch at a time, until it has loaded every page and shows its
  // end.
  void wheelToEnd(ui::ScrollView& list, RKPagedListController& pager) {
    // The limit of 400 notches turns a list that keeps growing or never completes into a failure
    // instead of an endless loop.
    for (int notch = 0; notch < 400; ++notch) {
      ASSERT_TRUE(waitFor([&] { return !pager.isLoading(); }));
      driver->settle();
      // The list's progress indicator fades on the screen's own clock; until it has, its view
      // lies over the list and takes the wheel.
      ui::View::finishDrawnAnimations();
      const double before = list.contentOffset().y;
      ASSERT_TRUE(driver->wheel(list.shared_from_this(), {0, -120}));
      // An unmoved offset alone is not the end, because the list also stands still while the next
      // page is on its way. Only when nothing is loading and the pager is complete as well has the
      // last row been reached.
      if (list.contentOffset().y == before && !pager.isLoading() && pager.isComplete()) return;
    }
    FAIL() << "the list never came to its end";
  }

  // Where a view lies in the window.
  static ui::Rect inWindow(const ui::View& view) { return view.convertRect(view.bounds(), nullptr); }

  // Pushes a screen on the mall tab's stack.
  void push(const std::shared_ptr<ui::ViewController>& screen) {
    auto* mall = driver->topScreen();
    // A fatal check here ends just this helper, so a test that calls it still goes on with its
    // next line.
    ASSERT_NE(mall->navigationController(), nullptr);
    mall->navigationController()->pushViewController(screen, false);
    driver->settle();
  }
};

TEST(MallTextsTest, PricesAndStock) {
  struct Case {
    std::optional<std::string> ovb, price;
    const char* coinPlusCash;
    const char* yuan;
  };
  // A missing amount leaves the part before OB empty, and a missing or unreadable price counts as
  // zero, so "5" with "abc" gives "5OB+￥0.00". Prices show two decimals, with "0.005" rounded up
  // to "￥0.01".
  for (const Case& c : {Case{"20", "9.9", "20OB+￥9.90", "￥9.90"}, Case{"0", "15", "0OB+￥15.00", "￥15.00"},
                        Case{std::nullopt, std::nullopt, "OB+￥0.00", "￥0.00"}, Case{"5", "abc", "5OB+￥0.00", "￥0.00"},
                        Case{"1", "0.005", "1OB+￥0.01", "￥0.01"}}) {
    EXPECT_EQ(RKMallTexts::coinPlusCash(c.ovb, c.price), c.coinPlusCash);
    EXPECT_EQ(RKMallTexts::yuan(c.price), c.yuan);
  }
  EXPECT_EQ(RKMallTexts::expressFee("0"), "运费0.00元");
  EXPECT_EQ(RKMallTexts::stockLeft("8"), "剩余8件");
}

TEST_F(ShopMallTest, TheGridShowsFirstAndBothListsAskForTheirFirstPage) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  EXPECT_EQ(mall->currentController(), mall->consumeController().get());
  EXPECT_FALSE(mall->consumeController()->view()->isHidden());
  EXPECT_TRUE(mall->goodsController()->view()->isHidden());
  // The count of one matters as much as the parameters: opening the tab must not load the same
  // list twice.
  auto goods = service().requests("GET", "/v2/api/commodity/online");
  ASSERT_EQ(goods.size(), 1u);
  EXPECT_EQ(goods[0].queryValue("pageNumber"), "1");
  EXPECT_EQ(goods[0].queryValue("imageHeight"), "418");
  EXPECT_EQ(goods[0].queryValue("imageWidth"), "344");
  // The offers are asked for while their list is still hidden, which is why switching segments
  // later needs no request.
  auto offers = service().requests("GET", "/v2/api/commodity/o2o");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].queryValue("imageHeight"), "180");
  EXPECT_EQ(mall->consumeController()->dataArr().size(), 10u);
  EXPECT_TRUE(driver->hasText("手工牛轧糖礼盒"));
  EXPECT_TRUE(driver->hasText("10OB+￥9.90"));
  EXPECT_TRUE(driver->hasText("￥29.00"));
  EXPECT_FALSE(screenshot("mall-goods").empty());

  // The other segment and back: both lists keep what they have, nothing is asked again.
  mall->segmentControl()->tapSegment(1);
  driver->settle();
  EXPECT_FALSE(mall->goodsController()->view()->isHidden());
  EXPECT_TRUE(driver->hasText("双人套餐立减20元"));
  EXPECT_FALSE(screenshot("mall-offers").empty());
  mall->segmentControl()->tapSegment(0);
  // The second tap falls on the segment already selected, which must not reload its list either.
  mall->segmentControl()->tapSegment(0);
  driver->settle();
  EXPECT_EQ(mall->consumeController()->dataArr().size(), 10u);
  EXPECT_EQ(requests("GET", "/v2/api/commodity/online"), 1u);
  EXPECT_EQ(requests("GET", "/v2/api/commodity/o2o"), 1u);
}

TEST_F(ShopMallTest, TheGridPagesOneRequestAtATimeUntilAShortPage) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  auto grid = mall->consumeController()->collectionView();
  driver->scrollToBottom(*grid);
  // This second scroll comes while page 2 is still loading, so it must not ask for another page.
  // The count of two requests at the end covers it.
  driver->scrollToBottom(*grid);
  EXPECT_TRUE(mall->consumeController()->pager()->isLoadingMore());
  // The first page brought 10 goods and the second brings 5. The shorter page marks the list
  // complete, so the scroll that follows asks for nothing.
  ASSERT_TRUE(waitFor([&] { return mall->consumeController()->dataArr().size() == 15u; }));
  EXPECT_TRUE(mall->consumeController()->pager()->isComplete());
  driver->scrollToBottom(*grid);
  EXPECT_EQ(requests("GET", "/v2/api/commodity/online"), 2u);
  EXPECT_EQ(service().requests("GET", "/v2/api/commodity/online")[1].queryValue("pageNumber"), "2");
}

TEST_F(ShopMallTest, AShortGridKeepsAFooterToPullOn) {
  // The route is replaced before the mall opens, because opening it sends the first request.
  service().route("GET", "/v2/api/commodity/online",
                  devservice::Reply::envelope({{"content", Json::array({Json{{"id", "1"}, {"title", "一件"}}})}}));
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  auto& grid = *mall->consumeController()->collectionView();
  // With a single item the content is far shorter than the grid. The footer of 200 adds height,
  // and the pull below must still lead to a second request.
  EXPECT_DOUBLE_EQ(grid.frameForSupplementaryView(ui::CollectionView::SectionFooter, 0).height(), 200);
  driver->pullDown(grid, 120);
  ASSERT_TRUE(waitFor([&] { return requests("GET", "/v2/api/commodity/online") == 2u; }));
}

// The lists of both tabs end above the tab bar: scrolled to its end, each list shows its last row
// whole, and a click on it (the offer's "去逛逛", the goods' prices) opens it.
TEST_F(ShopMallTest, TheLastRowOfEachTabsListIsWholeAndTakesAClickAboveTheTabBar) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  // The upper edge of the tab bar in window coordinates is the limit that both lists and their
  // last rows are measured against.
  const double barTop = inWindow(*tabBar()->tabBar()).y();
  ASSERT_GT(barTop, 0);
  // A row lies whole in its list, above the tab bar.
  auto whole = [&](const ui::View& row, const ui::View& list) {
    // Both edges are checked: the row's top may not be cut off by the list, nor its bottom reach
    // below the tab bar.
    EXPECT_GE(inWindow(row).y(), inWindow(list).y());
    EXPECT_LE(inWindow(row).maxY(), barTop);
  };

  auto& grid = *mall->consumeController()->collectionView();
  EXPECT_LE(inWindow(grid).maxY(), barTop);
  wheelToEnd(grid, *mall->consumeController()->pager());
  // Taken after the wheel has reached the end, so back() is the last item of the last page and not
  // of the first.
  const auto& goods = mall->consumeController()->dataArr();
  ASSERT_GT(goods.size(), 4u) << "enough goods to scroll";
  auto item = std::dynamic_pointer_cast<RKUserTimeLimitCell>(
      grid.cellForItem(ui::IndexPath::forItem(static_cast<int>(goods.size()) - 1, 0)));
  ASSERT_NE(item, nullptr) << "the last goods are in view";
  whole(*item, grid);
  EXPECT_LE(inWindow(*item->moneyLab()).maxY(), barTop);
  EXPECT_TRUE(driver->hasText(item->moneyLab()->text()));
  // Presses the price label and not the cell as a whole, so the press lands low in the row, close
  // to the tab bar.
  ASSERT_TRUE(driver->longPress(item->moneyLab(), 0.1));
  driver->settle();
  auto* detail = dynamic_cast<RKGoodsDetailController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  // The id in the path shows that the row pressed is the one that opened, not a neighbour.
  const std::string goodsPath = "/v2/api/commodity/online/" + goods.back()->id.value_or("");
  EXPECT_TRUE(waitFor([&] { return requests("GET", goodsPath.c_str()) == 1u; })) << goodsPath;
  // The mall has to be on top again before its segment control is used for the second list.
  mall->navigationController()->popViewController(false);
  driver->settle();

  mall->segmentControl()->tapSegment(1);
  driver->settle();
  auto& offers = *mall->goodsController()->tableView();
  EXPECT_LE(inWindow(offers).maxY(), barTop);
  wheelToEnd(offers, *mall->goodsController()->pager());
  const auto& shown = mall->goodsController()->dataArr();
  ASSERT_GT(shown.size(), 1u) << "enough offers to scroll";
  auto row = std::dynamic_pointer_cast<RKRealityShopCell>(
      offers.cellForRow(ui::IndexPath::forRow(0, static_cast<int>(shown.size()) - 1)));
  ASSERT_NE(row, nullptr) << "the last offer is in view";
  whole(*row, offers);
  ASSERT_TRUE(driver->longPress(row->strollBtn(), 0.1));
  driver->settle();
  auto* offer = dynamic_cast<RKRealityShopDetailViewController*>(driver->topScreen());
  ASSERT_NE(offer, nullptr) << driver->topScreenName();
  // Comparing ids makes sure that the button of the last row opens that same offer.
  EXPECT_EQ(offer->commodityId(), shown.back()->id.value_or(""));
}

// A pull on either list of the mall is its screen's refresh: the progress indicator shows until
// the first page it asks for again has its reply.
TEST_F(ShopMallTest, PullingAListShowsTheProgressIndicatorUntilTheFirstPageArrives) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  struct Case {
    const char* what;
    int segment;
    const char* path;
    // List and pager are functions, so they are looked up at the moment of use. The mall pointer
    // is captured by reference and must outlive the cases.
    std::function<ui::ScrollView&()> list;
    std::function<RKPagedListController&()> pager;
  };
  const Case cases[] = {
      {"goods", 0, "/v2/api/commodity/online", [&]() -> ui::ScrollView& { return *mall->consumeController()->collectionView(); },
       [&]() -> RKPagedListController& { return *mall->consumeController()->pager(); }},
      {"到店优惠", 1, "/v2/api/commodity/o2o", [&]() -> ui::ScrollView& { return *mall->goodsController()->tableView(); },
       [&]() -> RKPagedListController& { return *mall->goodsController()->pager(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mall->segmentControl()->tapSegment(c.segment);
    driver->settle();
    // The opening load has to be over before the pull, or its own reply could be taken for that of
    // the refresh.
    ASSERT_TRUE(waitFor([&] { return !c.pager().isLoading() && c.pager().hasLoaded(); }));
    driver->settle();
    ASSERT_FALSE(driver->isProgressShowing());
    // Keeps the demo's handler so that the new route can give the same answer, but held. Without
    // the hold the reply could arrive before the progress indicator is looked at.
    auto demo = service().handlerFor("GET", c.path);
    ASSERT_TRUE(demo);
    service().route("GET", c.path, [demo](const devservice::RecordedRequest& request) { return demo(request).held(); });
    // Counted before the pull, since opening the mall already asked for this path once.
    const std::size_t asked = requests("GET", c.path);

    ASSERT_TRUE(driver->mouseDrag(c.list().shared_from_this(), {0, 200}, ui::Point{187, 40}));
    ASSERT_TRUE(waitFor([&] { return service().heldCount(c.path) == 1; }));
    driver->settle();
    EXPECT_TRUE(driver->isProgressShowing());
    ASSERT_EQ(requests("GET", c.path), asked + 1);
    // A refresh starts again at page 1 whatever page the list had reached.
    EXPECT_EQ(service().requests("GET", c.path).back().queryValue("pageNumber"), "1");

    // Exactly one reply was waiting, so one pull led to one request.
    ASSERT_EQ(service().release(c.path), 1u);
    ASSERT_TRUE(waitFor([&] { return !c.pager().isLoading(); }));
    driver->settle();
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_FALSE(c.pager().lastFailed());
    // Puts the demo's own handler back, so later requests on this path are answered without a
    // hold.
    service().route("GET", c.path, demo);
  }
}

TEST_F(ShopMallTest, GoodsDetailFromTheGridOrdersTheLoadedGoods) {
  auto* detail = openFirstGoods();
  ASSERT_NE(detail, nullptr);
  auto request = service().requests("GET", "/v2/api/commodity/online/301");
  // The grid's first item has id 301, and its detail is asked for once, with picture sizes of its
  // own instead of the grid's 344 by 418.
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].queryValue("imageHeight"), "750");
  EXPECT_EQ(request[0].queryValue("imageWidth"), "750");
  EXPECT_EQ(detail->bottomBtn()->currentTitle(), "立即享福利");
  EXPECT_DOUBLE_EQ(detail->bottomBtnHeight(), 48);
  EXPECT_TRUE(driver->hasText("10OB+￥9.90")) << driver->describe();
  EXPECT_TRUE(driver->hasText("运费0.00元"));
  EXPECT_TRUE(driver->hasText("剩余20件"));
  EXPECT_TRUE(driver->hasText("老街面馆"));
  // With a single picture there is nothing to page through, so the page control stays hidden.
  EXPECT_EQ(detail->autoScrollView()->numberOfImage(), 1u);
  EXPECT_TRUE(detail->autoScrollView()->pageControl()->isHidden());
  EXPECT_FALSE(screenshot("goods-detail").empty());

  ASSERT_TRUE(driver->tap(detail->bottomBtn()));
  driver->settle();
  // The three screens are the mall, the goods detail and the one the button opened. The next check
  // makes sure the detail is no longer on top.
  EXPECT_EQ(driver->navigationStack().size(), 3u);
  EXPECT_NE(driver->topScreen(), detail);
}

// Goods and their shop as an earlier version kept them, in another shape than the demo writes: a
// title, description, picture and shop name of no text, sums that do not read, a list of pictures
// holding other things, the shop's phone a number. Clicked in the grid, they open a detail that
// shows what reads of them, empty where a value was of another shape.
TEST_F(ShopMallTest, GoodsKeptInAnotherShapeOpenADetailShowingWhatReadsOfThem) {
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    // The lock covers both inserts and ends with this block, before the mall is opened and sends
    // its requests.
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    // One list and one object serve as wrong values for several text fields, so the same shapes
    // are tried in different places.
    const Json list = Json::array({1}), object = Json{{"a", 1}};
    store.prepare("INSERT INTO shops(id, owner, audit_status, record) VALUES (390, '13900881001', '1', :record)")
        .bindJson(":record", Json{{"id", "390"}, {"name", list}, {"phoneNo", 13800138000.0}, {"address", object}})
        .run();
    // Listed above every other goods item: the grid's first.
    store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (950, '390', 950, :record)")
        .bindJson(":record", Json{{"id", "950"}, {"title", object}, {"descp", 7}, {"price", "abc"}, {"ovbAmount", list},
                                  {"marketPrice", true}, {"expressPrice", object}, {"stock", "3"}, {"image", 5},
                                  {"images", Json::array({1, object, "/demo/images/ad01.png"})},
                                  {"shop", {{"id", "390"}, {"name", list}, {"phoneNo", 7}}}})
        .run();
  }
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  auto cell = mall->consumeController()->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(driver->click(cell));
  driver->settle();
  auto* detail = dynamic_cast<RKGoodsDetailController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return detail->detailData() != nullptr; }));
  driver->settle();
  EXPECT_EQ(detail->detailData()->id, "950");
  // The streamed message is evaluated only if the check fails, and then the toast has a value to
  // read.
  EXPECT_FALSE(driver->toast().has_value()) << *driver->toast();

  // Its one picture that reads, the sums as none, the title and description empty.
  EXPECT_EQ(detail->autoScrollView()->numberOfImage(), 1u);
  auto goods = std::dynamic_pointer_cast<RKGoodDetailCell>(detail->tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->titleLab()->text(), "");
  // The amount is a list and the price is "abc". Both count as missing, which gives the same text
  // as two absent values do in the price table above.
  EXPECT_EQ(goods->previewPriceLab()->text(), "OB+￥0.00");
  EXPECT_TRUE(driver->hasText("运费0.00元"));
  EXPECT_TRUE(driver->hasText("剩余3件"));

  // The shop's name empty, and no number to call.
  driver->scrollToBottom(*detail->tableView());
  auto descp = std::dynamic_pointer_cast<RKGoodsDescpCell>(detail->tableView()->cellForRow({0, 2}));
  ASSERT_TRUE(descp);
  EXPECT_EQ(descp->shopNameLab()->text(), "");
  ASSERT_TRUE(driver->click(descp->phoneBtn()));
  // A phone number stored as a JSON number is not taken as text, so no call is offered and a toast
  // says so instead.
  EXPECT_EQ(driver->alert(), nullptr) << driver->alert()->title();
  EXPECT_EQ(driver->toast().value_or(""), "商家暂无可拨打的电话");
}

// Alt+Left leaves the goods detail as its own back arrow does, back to the mall.
TEST_F(ShopMallTest, AltLeftLeavesTheGoodsDetailAsItsBackArrowDoes) {
  auto* detail = openFirstGoods();
  ASSERT_NE(detail, nullptr);
  driver->activate();
  driver->pressKey(testsupport::ScreenDriver::Key::AltLeft);
  driver->settle();
  // Both checks are needed: the mall is on top, and with a stack of one it is the original mall
  // and not another pushed over the detail.
  EXPECT_NE(dynamic_cast<RKShopMallViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

TEST_F(ShopMallTest, TheGoodsDetailsPhoneButtonAsksBeforeItDials) {
  auto* detail = openFirstGoods();
  ASSERT_NE(detail, nullptr);
  const auto& shop = detail->detailData()->shop;
  // Later lines dereference the phone number, so the test stops here if the demo's shop has none.
  ASSERT_TRUE(shop && shop->phoneNo);
  driver->scrollToBottom(*detail->tableView());
  auto descp = std::dynamic_pointer_cast<RKGoodsDescpCell>(detail->tableView()->cellForRow({0, 2}));
  ASSERT_TRUE(descp);
  // The list of dialled numbers is static and may hold entries from earlier, so the test compares
  // with this count and not with zero.
  const size_t before = testsupport::ScreenDriver::dialledNumbers().size();
  ASSERT_TRUE(driver->click(descp->phoneBtn()));
  ASSERT_TRUE(driver->alert());
  // The alert's title is the number itself, so the user sees what would be dialled before
  // agreeing.
  EXPECT_EQ(driver->alert()->title(), *shop->phoneNo);
  ASSERT_TRUE(driver->answerAlert("取消"));
  // Cancelling leaves the count alone, and the second click must bring up a fresh alert.
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before);
  ASSERT_TRUE(driver->click(descp->phoneBtn()));
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  ASSERT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before + 1);
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().back(), *shop->phoneNo);
}

TEST_F(ShopMallTest, GoodsDetailForTheMerchantsListHasNoButtonAndThreePicturesThatNeverTurn) {
  // Built through the factory with the flag for the merchant's list, since opening goods from the
  // grid would not set it.
  auto screen = ui::ScreenFactory::instantiate("RKBrowse", "RKGoodsDetailController",
                                               Json{{"commodityId", "302"}, {"isFromShopList", true}});
  // A plain pointer into the screen, valid because the shared pointer above keeps the screen alive
  // for the whole test.
  auto* detail = dynamic_cast<RKGoodsDetailController*>(screen.get());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(driver->tapTab("商城"));
  push(screen);
  ASSERT_TRUE(waitFor([&] { return detail->detailData() != nullptr; }));
  driver->settle();
  EXPECT_TRUE(detail->bottomBtn()->isHidden());
  // The hidden button's height shrinks to 0.01 from the 48 it has when the detail is opened from
  // the grid.
  EXPECT_DOUBLE_EQ(detail->bottomBtnHeight(), 0.01);
  EXPECT_EQ(detail->autoScrollView()->numberOfImage(), 3u);
  EXPECT_FALSE(detail->autoScrollView()->isTimerRunning());
  // Moves the test's clock on without real waiting. With three pictures a running timer would have
  // something to turn, so staying on page 0 means something here.
  clock().advance(20);
  EXPECT_EQ(detail->autoScrollView()->currentPage(), 0u);
}

// The merchant's preview: pictures of three sizes, so the store's key names its picture.
class GoodsPreviewTest : public ShopMallTest {
 protected:
  // The base set-up runs first, because the service used below belongs to it. The upload route
  // then stands in for the picture store: it notes the size of each upload, and then refuses it,
  // accepts it, or accepts it with the reply held. The picture's byte count serves as its identity
  // throughout, so the three pictures must encode to different sizes.
  void SetUp() override {
    ShopMallTest::SetUp();
    service().route("POST", "/", [this](const devservice::RecordedRequest& request) {
      const auto* file = request.part("file");
      std::string size = file ? std::to_string(file->content.size()) : "0";
      const auto* token = request.part("token");
      // Held for the rest of the handler, so that uploads arriving together cannot mix up the list
      // or the failure counts.
      std::lock_guard<std::mutex> lock(uploadsMutex);
      uploads.push_back(size);
      // The count is looked up first because indexing a map would insert a missing size. Each
      // refusal uses up one failure: with 1 stored, the first upload gets a 401 and the second
      // goes through to the token check.
      if (failing.count(size) && failing[size]-- > 0) return devservice::Reply::json({{"error", "bad token"}}, 401);
      // Applies to every picture sent with that token, unlike the failure counts, which pick out
      // single pictures.
      if (token && refusedTokens.count(token->content)) return devservice::Reply::json({{"error", "expired token"}}, 401);
      auto reply = devservice::Reply::json({{"key", "key-" + size}, {"hash", "h"}});
      // A held upload is already recorded and has its key. Only the reply waits, so the screen
      // does not learn the key until the release.
      return holding.count(size) ? reply.held() : reply;
    });
    for (int i = 0; i < 3; ++i) {
      // Gives squares of 40, 100 and 160 in three shades, from black upwards.
      pictures.push_back(ui::Image::filled(ui::Color::white(0.2 * i), {40.0 + 60 * i, 40.0 + 60 * i}));
    }
    release = std::make_shared<RKGoodsReleaseModel>();
    release->shopId = "201";
    release->title = "手工月饼";
    // The selling and market prices differ, so a test can tell which of the two the preview shows.
    release->advicePrice = "12.5";
    release->marketPrice = "20";
    release->stock = "30";
    release->descp = "现做现发";
    release->industryId = "1";
    shop = std::make_shared<RKManagerStoreModel>();
    shop->name = "老街面馆";
    shop->phoneNo = "021-63210001";
    shop->preferentialPolicy = "满100减10";
  }

  // The store home, the release screen and the preview on the mall's stack.
  RKGoodsDetailController* showPreview() {
    EXPECT_TRUE(driver->tapTab("商城"));
    driver->settle();
    // The two placeholders stand for the screens the merchant came through. With them below the
    // preview, a test can see how far back publishing returns.
    push(RKMainStoryboard::placeholderScreen("店铺首页"));
    push(RKMainStoryboard::placeholderScreen("发布宝贝"));
    auto preview = std::make_shared<RKGoodsDetailController>();
    preview->setPreview(release, shop, pictures);
    push(preview);
    // Publishing needs the upload token, which the preview fetches by itself, so tests start with
    // it in place.
    waitFor([&] { return !preview->QNToken().empty(); });
    // Once this function's own shared pointer is gone the navigation stack keeps the preview
    // alive, so the plain pointer is good only until the screen is popped.
    return preview.get();
  }

  std::vector<std::string> keysOfPictures() {
    std::vector<std::string> keys;
    // Encodes with the quality constant the screen itself declares, so that the byte counts match
    // those of the uploads. Another quality would give other sizes and so other keys.
    for (const auto& picture : pictures) keys.push_back("key-" + std::to_string(picture.jpegData(RKGoodsDetailController::kJpegQuality).size()));
    return keys;
  }

  // Guards the upload records and the settings below while the route handler runs.
  std::mutex uploadsMutex;
  std::vector<std::string> uploads;
  // Maps a picture's size, as text, to the number of uploads still to be refused.
  std::map<std::string, int> failing;
  // Uploads (by picture size) whose reply waits for release("/"), and tokens the store refuses.
  std::set<std::string> holding;
  std::set<std::string> refusedTokens;
  std::vector<ui::Image> pictures;
  std::shared_ptr<RKGoodsReleaseModel> release;
  std::shared_ptr<RKManagerStoreModel> shop;
};

TEST_F(GoodsPreviewTest, ShowsTheSellingPriceAndTheMerchantsOwnPictures) {
  auto* preview = showPreview();
  driver->settle();
  EXPECT_EQ(preview->bottomBtn()->currentTitle(), "发布宝贝");
  // The advised price "12.5" is shown with two decimals. The market price of 20 is not the one
  // expected here.
  EXPECT_TRUE(driver->hasText("￥12.50"));
  EXPECT_FALSE(driver->hasText("运费0.00元"));
  EXPECT_TRUE(driver->hasText("剩余30件"));
  EXPECT_TRUE(driver->hasText("现做现发"));
  EXPECT_EQ(preview->autoScrollView()->numberOfImage(), 3u);
  // Image views are numbered one ahead of the pictures: view 1 shows the picture at index 0.
  EXPECT_EQ(preview->autoScrollView()->imageView(1)->image(), pictures[0]);
  EXPECT_FALSE(preview->autoScrollView()->isTimerRunning());
  EXPECT_FALSE(screenshot("goods-preview").empty());
}

TEST_F(GoodsPreviewTest, PublishesOnceWithTheKeysInSlotOrderAndReturnsPastTheReleaseScreen) {
  auto* preview = showPreview();
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  // The driver reports that the tap did not take, which means the button gives no second start
  // while the first is running.
  EXPECT_FALSE(driver->tap(preview->bottomBtn())) << "a second tap while publishing";
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // Two taps still make three uploads, one for each picture.
  EXPECT_EQ(uploads.size(), 3u);
  auto launches = service().requests("POST", "/v2/api/commodity/online/launch");
  ASSERT_EQ(launches.size(), 1u);
  auto body = launches[0].jsonBody();
  ASSERT_TRUE(body);
  // The keys are compared as a list, so their order has to be that of the pictures, whatever order
  // the uploads ended in.
  EXPECT_EQ((*body)["images"], Json(keysOfPictures()));
  EXPECT_EQ((*body)["advicePrice"], "12.5");
  EXPECT_EQ((*body)["shopId"], "201");
  EXPECT_EQ(driver->alert()->message(), "宝贝发布成功");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  // Confirming the alert leaves the preview and the release screen together, so the store home is
  // on top.
  EXPECT_EQ(driver->topScreen()->title(), "店铺首页");
}

TEST_F(GoodsPreviewTest, AFailedPictureIsUploadedAgainAloneAndTheKeysKeepTheirSlots) {
  auto keys = keysOfPictures();
  // Cutting the four characters of "key-" leaves the size, which is how the failures are looked
  // up. The middle picture is refused once.
  failing[keys[1].substr(4)] = 1;
  auto* preview = showPreview();
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "网络错误,数据提交失败");
  // One refusal does not stop the others: all three uploads were made, and the two good keys are
  // kept for the next try.
  EXPECT_EQ(uploads.size(), 3u);
  EXPECT_EQ(requests("POST", "/v2/api/commodity/online/launch"), 0u);
  // The failed slot stays as an empty text and does not close up, so the third key keeps index 2.
  EXPECT_EQ(preview->imageKeys(), (std::vector<std::string>{keys[0], "", keys[2]}));

  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // Three uploads from the first try and one from the second. The last one's size shows that it
  // was the middle picture.
  EXPECT_EQ(uploads.size(), 4u);
  EXPECT_EQ(uploads.back(), keys[1].substr(4));
  auto launches = service().requests("POST", "/v2/api/commodity/online/launch");
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ((*launches[0].jsonBody())["images"], Json(keys));
}

TEST_F(GoodsPreviewTest, UploadsFinishingOutOfSlotOrderStillSendTheKeysInSlotOrder) {
  auto keys = keysOfPictures();
  // Holds the reply for the first picture, which forces the other two to finish ahead of it.
  holding.insert(keys[0].substr(4));
  auto* preview = showPreview();
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitForHeld(1, "/"));
  // The second and third pictures are in before the first.
  ASSERT_TRUE(waitFor([&] { return preview->imageKeys()[1] == keys[1] && preview->imageKeys()[2] == keys[2]; }));
  EXPECT_TRUE(preview->imageKeys()[0].empty());
  // Two keys out of three are not enough to send the goods.
  EXPECT_EQ(requests("POST", "/v2/api/commodity/online/launch"), 0u);
  service().release("/");
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  auto launches = service().requests("POST", "/v2/api/commodity/online/launch");
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ((*launches[0].jsonBody())["images"], Json(keys));
}

TEST_F(GoodsPreviewTest, ATokenTheStoreRefusesIsAskedForAgainOnTheNextTry) {
  constexpr const char* kTokenPath = "/v2/api/configuration/qiniu_token";
  // Set before the preview opens, because the preview asks for its token on opening.
  service().route("GET", kTokenPath, devservice::Reply::envelope({{"_default", "stale"}}));
  refusedTokens.insert("stale");
  auto* preview = showPreview();
  ASSERT_EQ(preview->QNToken(), "stale");
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "网络错误,数据提交失败");
  // The refusal alone does not fetch a new token. Still only one request has been made, and the
  // second comes with the next tap.
  EXPECT_EQ(requests("GET", kTokenPath), 1u);
  EXPECT_EQ(requests("POST", "/v2/api/commodity/online/launch"), 0u);

  service().route("GET", kTokenPath, devservice::Reply::envelope({{"_default", "fresh"}}));
  clock().advance(2.0);
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  // The retry asks once more and then uploads with the new token. The old one is still on the
  // refused list, so reusing it would fail again.
  EXPECT_EQ(requests("GET", kTokenPath), 2u);
  EXPECT_EQ(preview->QNToken(), "fresh");
  auto launches = service().requests("POST", "/v2/api/commodity/online/launch");
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ((*launches[0].jsonBody())["images"], Json(keysOfPictures()));
}

TEST_F(GoodsPreviewTest, AFailedSendIsSentAgainWithoutUploading) {
  // Here the uploads succeed and it is the launch that is answered with an error, whose message
  // the screen shows as a toast.
  service().route("POST", "/v2/api/commodity/online/launch", devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  auto* preview = showPreview();
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("服务繁忙"); }));
  service().route("POST", "/v2/api/commodity/online/launch", devservice::Reply::envelope(Json{{"id", "9"}}));
  ASSERT_TRUE(driver->tap(preview->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // The keys from the first try are used again, so the upload count stays at three while the
  // launches rise to two.
  EXPECT_EQ(uploads.size(), 3u);
  EXPECT_EQ(requests("POST", "/v2/api/commodity/online/launch"), 2u);
}

TEST_F(ShopMallTest, AnOfferOpensItsDetailAndItsPayButtonMakesOneOrder) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  mall->segmentControl()->tapSegment(1);
  driver->settle();
  auto table = mall->goodsController()->tableView();
  auto cell = std::dynamic_pointer_cast<RKRealityShopCell>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->moneyLab()->text(), "￥25.00");
  EXPECT_FALSE(cell->privilegeView()->isHidden());

  // The detail is answered with the very offer shown in the list, so its texts can be foreseen.
  // The hold leaves time to look at the screen before the data is there.
  Json offerData = mall->goodsController()->dataArr()[0]->toDictionary();
  service().route("GET", "/v2/api/commodity/o2o/401", devservice::Reply::envelope(offerData).held());
  ASSERT_TRUE(driver->tap(cell->strollBtn()));
  driver->settle();
  auto* detail = dynamic_cast<RKRealityShopDetailViewController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->title(), "商家详情");
  // The order is built from the loaded offer, so the button stays disabled until the offer is
  // there.
  EXPECT_FALSE(detail->payBtn()->isEnabled()) << "no order before the offer has come";
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/v2/api/commodity/o2o/401") == 1; }));
  service().release("/v2/api/commodity/o2o/401");
  ASSERT_TRUE(waitFor([&] { return detail->shopDetailModel() != nullptr; }));
  driver->settle();
  auto request = service().requests("GET", "/v2/api/commodity/o2o/401");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].queryValue("imageHeight"), "180");
  EXPECT_TRUE(driver->hasText("截止2026-12-23"));
  EXPECT_TRUE(driver->hasText("限购2件"));
  // The privilege its shop (老街面馆) gives.
  EXPECT_TRUE(driver->hasText("满100.00元减20.00元"));
  EXPECT_FALSE(screenshot("offer-detail").empty());

  service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(Json{{"id", "7001"}}));
  ASSERT_TRUE(driver->tap(detail->payBtn()));
  // A second tap right after the first, its result left unchecked on purpose of the count below:
  // whether or not it takes, there must be one order.
  driver->tap(detail->payBtn());
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != detail; }));
  auto orders = service().requests("POST", "/v2/api/usertrade/order");
  ASSERT_EQ(orders.size(), 1u);
  auto body = orders[0].jsonBody();
  ASSERT_TRUE(body);
  // The order carries the offer's id and its shop's id as separate fields, so a mix-up of the two
  // would show here.
  EXPECT_EQ((*body)["advertisingID"], "401");
  EXPECT_EQ((*body)["shopID"], "201");
  EXPECT_EQ((*body)["title"], "双人套餐立减20元");
}

TEST_F(ShopMallTest, AnOfferOrderReplyWithoutAnIdOpensNoBill) {
  auto* mall = openMall();
  ASSERT_NE(mall, nullptr);
  mall->segmentControl()->tapSegment(1);
  driver->settle();
  auto cell = std::dynamic_pointer_cast<RKRealityShopCell>(
      mall->goodsController()->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver->tap(cell->strollBtn()));
  driver->settle();
  auto* detail = dynamic_cast<RKRealityShopDetailViewController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr);
  // Waits for the button as well as the data, since each round below starts with a tap on it.
  ASSERT_TRUE(waitFor([&] { return detail->shopDetailModel() != nullptr && detail->payBtn()->isEnabled(); }));

  // Four replies without a usable id: no field, an empty text, a null, and a bare text where an
  // object is expected. The last holds digits but still does not count as an id.
  for (const Json& data : {Json::object(), Json{{"id", ""}}, Json{{"id", nullptr}}, Json("7001")}) {
    SCOPED_TRACE(data.dump());
    clock().advance(2.0);
    // Every round ends in the same toast, so the count taken before the tap is what shows that
    // this round sent an order of its own.
    const std::size_t orders = requests("POST", "/v2/api/usertrade/order");
    service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(data));
    ASSERT_TRUE(driver->tap(detail->payBtn()));
    ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("订单创建失败"); }));
    EXPECT_EQ(requests("POST", "/v2/api/usertrade/order"), orders + 1);
    EXPECT_EQ(driver->topScreen(), detail);
    EXPECT_TRUE(detail->payBtn()->isEnabled()) << "the user may try again";
  }

  // A number is an id as good as its digits: the bill opens for that order.
  service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(Json{{"id", 7003}}));
  ASSERT_TRUE(driver->tap(detail->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != detail; }));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
  // The bill asks for its order by the id in the path, so the number 7003 must have become the
  // text "7003".
  EXPECT_TRUE(waitFor([&] {
    return requests("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/7003") == 1u;
  }));
}

TEST_F(ShopMallTest, AnOfferCellReusedForAnotherOfferShowsOnlyItsOwnPicturesAndPrivilege) {
  // The cell is used on its own, without a table, so that filling it twice acts out the reuse
  // directly.
  RKRealityShopCell cell;
  auto offer = [](Json value) { return foundation::Record::fromJson<RKUserRealityShopModel>(value); };
  // Fills as much of the cell as possible: four pictures, a privilege and an id. Whatever the
  // second offer lacks must then be cleared.
  auto first = offer({{"id", "1"}, {"price", "25"}, {"images", {"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png",
                                                                  "http://127.0.0.1:9/c.png", "http://127.0.0.1:9/d.png"}},
                      {"privilege", {{"preferentialPolicy", ""}}}});
  // Lacks a privilege altogether, unlike the empty text in the first offer, and has one picture
  // and an empty id.
  auto second = offer({{"id", ""}, {"price", "3"}, {"images", {"http://127.0.0.1:9/e.png"}}});
  cell.setCellWithData(*first);
  EXPECT_FALSE(cell.privilegeView()->isHidden()) << "an empty privilege text still shows the line";
  EXPECT_DOUBLE_EQ(cell.privilegeViewHeight(), 17);
  int strolled = 0;
  // The block stays set across the refill, so the second click tests the offer's id and not a
  // missing block.
  cell.setStrollBlock([&](const std::string&) { ++strolled; });
  cell.clickStrollBtn();
  EXPECT_EQ(strolled, 1);

  cell.setCellWithData(*second);
  EXPECT_TRUE(cell.privilegeView()->isHidden());
  // The hidden line gives up its height and its top gap too, both down to 0.01 from a height of
  // 17.
  EXPECT_DOUBLE_EQ(cell.privilegeViewHeight(), 0.01);
  EXPECT_DOUBLE_EQ(cell.privilegeViewTop(), 0.01);
  EXPECT_EQ(cell.moneyLab()->text(), "￥3.00");
  // The second offer has one picture, so the views after the first must be empty instead of
  // keeping those of the offer before.
  EXPECT_TRUE(cell.imageViewArr()[1]->image().isNull());
  EXPECT_TRUE(cell.imageViewArr()[2]->image().isNull());
  cell.clickStrollBtn();
  EXPECT_EQ(strolled, 1) << "an offer without an id opens nothing";
}

}  // namespace shopmalltest
