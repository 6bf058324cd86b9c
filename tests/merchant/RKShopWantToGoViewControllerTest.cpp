// The want-to-go list: loading, the rows, the empty label and the state filter.
#include "merchant/RKShopWantGoCell.h"
#include "merchant/RKShopWantToGoViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "model/merchant/RKShopOrderModel.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "api/RKDataHelper.h"
#include "tests/merchant/MerchantScreenTest.h"

#include <gmock/gmock.h>

namespace wanttogotest {

using merchanttest::MerchantScreenTest;

// The stubbed replies and the lookups in the request log both use this one constant, so a stub and
// the check on it cannot end up on different paths.
const char* const kTradePath = "/v2/api/userTradeOrderForShop/selectShopTradeDetails";

// The helpers carry the timing each test needs: the screen waits two seconds on the hand-moved
// clock before it asks the service, then the reply arrives in real time, then the layout settles.
// A test that must look inside those two seconds opens the screen itself.
class RKShopWantToGoViewControllerTest : public MerchantScreenTest {
 protected:
  // Returns a reference to a screen whose local pointer ends with this call, so the reference is
  // good for as long as the shown screen is held elsewhere. The shop id reaches the screen as its
  // start parameter.
  RKShopWantToGoViewController& openList(const std::string& shopId = "201") {
    useRealMerchantScreens();
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKShopWantToGoViewController", Json{{"shopId", shopId}});
    auto* list = dynamic_cast<RKShopWantToGoViewController*>(screen.get());
    // EXPECT is used because an ASSERT returns without a value, which does not compile in a
    // function that returns a reference.
    EXPECT_NE(list, nullptr);
    show(screen);
    // At 1.9 s no request has gone out yet; without this step the wait below would run out, since
    // real time does not move this clock.
    clock().advance(2.0);
    EXPECT_TRUE(waitFor([&] { return list->pager()->hasLoaded(); }));
    driver->settle();
    return *list;
  }
  // The pull-to-refresh logo as the list shows it: spinning, and drawn over the list at all.
  static bool logoSpins(RKShopWantToGoViewController& list) {
    const auto& control = list.pager()->refreshControl();
    // A missing control also reads as not spinning, so a test that expects false must first make
    // sure that the control exists.
    return control && control->isRefreshing();
  }
  static bool logoDrawn(RKShopWantToGoViewController& list) {
    const auto& control = list.pager()->refreshControl();
    return control && control->iconView()->isVisibleOnScreen();
  }
  // Opens the filter panel, taps the entry and waits for its reload. A failed ASSERT leaves this
  // helper but not the test that called it.
  void choose(RKShopWantToGoViewController& list, const std::string& label) {
    ASSERT_TRUE(driver->tap(list.rightBarButton()));
    driver->settle();
    ASSERT_TRUE(driver->tap(driver->button(label)));
    clock().advance(2.0);
    ASSERT_TRUE(waitFor([&] { return !list.pager()->isLoading(); }));
    driver->settle();
  }
};

TEST_F(RKShopWantToGoViewControllerTest, ShowsEveryStateAtFirstWithTheRowsOfTheShop) {
  auto& list = openList();
  EXPECT_EQ(list.title(), "想去");
  EXPECT_EQ(list.rightBarButton()->currentTitle(), "全部");
  auto sent = service().lastRequest(kTradePath);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->queryValue("status"), "");
  EXPECT_EQ(sent->queryValue("id"), "201");
  // An ASSERT, because the code below reads the order at index 1 and must not do so on a shorter
  // list.
  ASSERT_EQ(list.orderArr().size(), 10u);
  EXPECT_DOUBLE_EQ(list.tableView()->rectForRow({0, 0}).height(), 203);
  auto cell = std::dynamic_pointer_cast<RKShopWantGoCell>(list.tableView()->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  // Row 1 is compared with the order at index 1, so rows must keep the array's order. The expected
  // texts come from the model, with a missing value shown as an empty text.
  const auto& order = *list.orderArr()[1];
  EXPECT_EQ(cell->userName()->text(), order.userName.value_or(""));
  EXPECT_EQ(cell->userPhoneLab()->text(), order.userMobile.value_or(""));
  EXPECT_EQ(cell->resultLab()->text(), order.statusStr.value_or(""));
  EXPECT_EQ(cell->orderNumLab()->text(), "订单号 " + order.orderNum.value_or(""));
  EXPECT_EQ(cell->shopDetailLab()->text(), order.advertisingTitle.value_or(""));
  EXPECT_TRUE(list.hasNoDataLab()->isHidden());
  screenshot("want_to_go");
}

TEST_F(RKShopWantToGoViewControllerTest, TheFilterSendsItsStatusAndMarksItself) {
  auto& list = openList();
  struct Case {
    const char* label;
    const char* status;
  };
  // 全部 comes last, after the four narrower filters, so the way back to an empty status is tried as
  // well.
  const std::vector<Case> cases = {{"已消费", "1"}, {"点击想去", "0"}, {"超时取消", "2"}, {"用户取消", "3"}, {"全部", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    choose(list, c.label);
    EXPECT_EQ(list.rightBarButton()->currentTitle(), c.label);
    EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("status"), c.status);
    // Each choice starts again at the first page, whatever page the list had reached under the
    // filter before.
    EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("pageNumber"), "1");
    EXPECT_EQ(list.filterIdStr(), c.status);
    EXPECT_TRUE(list.bgBtn()->isHidden());
    for (const auto& order : list.orderArr()) {
      // For 全部 the status is an empty string, so its first character is the closing zero and the
      // row check is skipped: orders of any state may appear there.
      if (*c.status) {
        EXPECT_EQ(order->status, c.status);
      }
    }
    // Reopening the panel marks the chosen filter only.
    ASSERT_TRUE(driver->tap(list.rightBarButton()));
    driver->settle();
    EXPECT_FALSE(list.bgBtn()->isHidden());
    // The open panel stands at 64 and the closed one at -300, above the screen; the check after
    // the tap on the background expects that second value.
    EXPECT_DOUBLE_EQ(list.filterView()->frame().origin.y, 64);
    for (std::size_t i = 0; i < RKShopWantToGoViewController::kFilters.size(); ++i) {
      // The mark at index i belongs to the filter at index i. Each turn demands that the mark
      // shows exactly when the labels are equal, so a mark left over from the previous choice
      // fails too.
      EXPECT_EQ(!list.checkMarks()[i]->isHidden(), std::string(RKShopWantToGoViewController::kFilters[i].label) == c.label);
    }
    if (std::string(c.status) == "1") screenshot("want_to_go_filter");
    ASSERT_TRUE(driver->tap(list.bgBtn()));
    clock().advance(0.3);
    driver->settle();
    EXPECT_TRUE(list.bgBtn()->isHidden());
    EXPECT_DOUBLE_EQ(list.filterView()->frame().origin.y, -300);
  }
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("wishlist_filter"));
}

// The logo is the pull's alone: opening the list and choosing a filter wait their two seconds
// under the progress indicator or under nothing, never under the logo; a pull shows it until the
// refresh it ran has its reply.
TEST_F(RKShopWantToGoViewControllerTest, OnlyAPullShowsTheRefreshLogo) {
  // The steps of openList() are written out here because that helper lets the two seconds pass
  // before it returns, and this test looks at the screen during them.
  useRealMerchantScreens();
  auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKShopWantToGoViewController", Json{{"shopId", "201"}});
  auto* list = dynamic_cast<RKShopWantToGoViewController*>(screen.get());
  ASSERT_NE(list, nullptr);
  show(screen);
  ASSERT_TRUE(list->pager()->refreshControl());
  // Looks at the screen at points of the wait, without moving the clock further.
  auto looks = [&](std::initializer_list<double> untilSeconds, double since) {
    // The times count from the start of the wait, and the clock moves by the difference to the
    // last one: {0.35, 1.0, 1.9} from 0.35 moves it by 0, 0.65 and 0.9 s.
    for (double until : untilSeconds) {
      clock().advance(until - since);
      since = until;
      window->layoutIfNeeded();
      EXPECT_FALSE(logoSpins(*list)) << until << " s";
      EXPECT_FALSE(logoDrawn(*list)) << until << " s";
    }
  };
  // show() has let the push settle: 0.35 s have passed.
  looks({0.35, 1.0, 1.9}, 0.35);
  EXPECT_TRUE(driver->isProgressShowing());
  EXPECT_EQ(service().requests("GET", kTradePath).size(), 0u);
  // Completes the two seconds: 1.9 s had passed without a request, and this last tenth lets it go.
  clock().advance(0.1);
  ASSERT_TRUE(waitFor([&] { return list->pager()->hasLoaded(); }));
  driver->settle();
  EXPECT_FALSE(logoSpins(*list));
  EXPECT_FALSE(driver->isProgressShowing());
  ASSERT_FALSE(list->orderArr().empty());

  // 已消费: the wait shows the rows as they were, the logo nowhere.
  const std::size_t asked = service().requests("GET", kTradePath).size();
  ASSERT_TRUE(driver->tap(list->rightBarButton()));
  driver->settle();
  ASSERT_TRUE(driver->tap(driver->button("已消费")));
  looks({0, 1.0, 1.9}, 0);
  screenshot("want_to_go_chosen");
  EXPECT_EQ(service().requests("GET", kTradePath).size(), asked);
  clock().advance(0.1);
  // The count shows that the delayed request has gone out, and the loading flag that its reply was
  // handled. The flag alone could be read before the request starts.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kTradePath).size() == asked + 1 && !list->pager()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("status"), "1");
  EXPECT_FALSE(logoSpins(*list));
  EXPECT_FALSE(logoDrawn(*list));

  // A pull, as a person drags the list down: the logo spins through the wait and the request.
  ASSERT_TRUE(driver->mouseDrag(list->tableView(), {0, 200}, ui::Point{187, 40}));
  // The steps add up: first a look right after the drag, then one at 1.9 s, still short of the
  // request.
  for (double advance : {0.0, 1.9}) {
    clock().advance(advance);
    window->layoutIfNeeded();
    EXPECT_TRUE(logoSpins(*list)) << advance;
    EXPECT_TRUE(logoDrawn(*list)) << advance;
  }
  EXPECT_EQ(service().requests("GET", kTradePath).size(), asked + 1);
  clock().advance(0.1);
  // Two more than at the start: one request from the filter, one from the pull.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kTradePath).size() == asked + 2 && !list->pager()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("pageNumber"), "1");
  // A pull reloads under the filter chosen before it; it does not fall back to 全部.
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("status"), "1");
  EXPECT_FALSE(logoSpins(*list));
  EXPECT_FALSE(logoDrawn(*list));
}

TEST_F(RKShopWantToGoViewControllerTest, AnEmptyFilterShowsTheEmptyLabelAndALaterRefreshHidesIt) {
  // The empty reply must be in place before the list opens, since the first load already has to
  // find no orders.
  service().route("GET", kTradePath, devservice::Reply::envelope(Json{{"content", Json::array()}}));
  auto& list = openList("202");
  EXPECT_FALSE(list.hasNoDataLab()->isHidden());
  service().route("GET", kTradePath,
                  devservice::Reply::envelope(Json{{"content", Json::array({Json{{"orderNum", "T9"}, {"userName", "甲"}}})}}));
  driver->pullDown(*list.tableView());
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return !list.pager()->isLoading(); }));
  driver->settle();
  EXPECT_TRUE(list.hasNoDataLab()->isHidden());
  EXPECT_EQ(list.orderArr().size(), 1u);
  // Near the bottom of a short list the next page is asked for all the same.
  driver->drag(*list.tableView(), {0, -200});
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return !list.pager()->isLoading(); }));
  // The first page brought a single order, yet the drag asks for page 2: a short page is not taken
  // as the end of the list.
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("pageNumber"), "2");
}

}  // namespace wanttogotest
