/*
 * Tests scrolling through the driver's finger moves and a clock that is moved by hand. The fixture
 * puts a 600-point scroll view with 2000 points of content in a window and logs its delegate
 * calls, so tests can compare both the final offset and the order of the calls. The last two tests
 * set the sample guide and list screens as the window's root to see paging and pull-to-refresh
 * work on top of the same scrolling.
 */
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/ScrollCalls.h"
#include "tests/ui/SampleScreens.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

using Calls = uitest::ScrollCalls;

class ScrollViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 600));
    // 2000 points of content in a 600-point view leave a largest offset of 1400.
    scroll->setContentSize({375, 2000});
    scroll->setDelegate(calls);
    window->addSubview(scroll);
  }
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  std::shared_ptr<ui::ScrollView> scroll;
  std::unique_ptr<ui::Window> window;
  // Declared after window, so it is destroyed before the window it was built on.
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

TEST_F(ScrollViewTest, DragWithinTheContentStopsWhereTheFingerLeft) {
  driver->drag(*scroll, {0, -300});
  // The finger moves up by 300, so the offset grows by 300.
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 300);
  EXPECT_THAT(calls->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging"));
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBackThroughDeceleration) {
  driver->pullDown(*scroll, 80);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
  // didScroll shows up twice because willBeginDecelerating splits the drag from the way back to 0.
  EXPECT_THAT(calls->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                      "willBeginDecelerating", "didScroll", "didEndDecelerating"));
}

TEST_F(ScrollViewTest, SubviewsMoveWithTheOffsetAndConvertPointsFollow) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 700, 100, 20));
  label->setText("下面");
  scroll->addSubview(label);
  EXPECT_FALSE(driver->hasText("下面"));
  scroll->setContentOffset({0, 650});
  EXPECT_TRUE(driver->hasText("下面"));
  // The label's top at 700 less the offset of 650 is 50 in window coordinates.
  EXPECT_EQ(label->convertPoint({0, 0}, nullptr), (ui::Point{0, 50}));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterTheAnimation) {
  scroll->setContentOffset({0, 400}, true);
  // The offset is still the old one until the clock moves past the animation.
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
  clock().advance(0.3);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 400);
  EXPECT_THAT(calls->log, ElementsAre("didScroll", "didEndScrollingAnimation"));
}

TEST_F(ScrollViewTest, LoadMoreRuleSeesTheContentLeftBelow) {
  // The rule the lists use: offset above 0 and less than 150 points of content below the view.
  auto wantsMore = [&] { return scroll->contentOffset().y > 0 && scroll->remainingContentBelow() < 150; };
  EXPECT_FALSE(wantsMore());
  // 2000 - 600 - 1250 leaves 150, which is not less than 150; one more point of offset leaves 149.
  scroll->setContentOffset({0, 1250});
  EXPECT_FALSE(wantsMore());  // exactly 150 left
  scroll->setContentOffset({0, 1251});
  EXPECT_TRUE(wantsMore());
  driver->scrollToBottom(*scroll);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresTheFinger) {
  scroll->setScrollEnabled(false);
  driver->drag(*scroll, {0, -300});
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
  EXPECT_TRUE(calls->log.empty());
}

TEST_F(ScrollViewTest, GuidePagesTurnWithThePagingSwipeAndTheLastShowsEnter) {
  auto guide = std::make_shared<sample::GuideScreen>();
  bool entered = false;
  guide->onEnter = [&] { entered = true; };
  window->setRootViewController(guide);
  for (int page = 1; page <= 3; ++page) {
    // Swiping rather than setting the offset matters, because the guide shows its button when the
    // deceleration ends.
    driver->swipePage(*guide->pages, +1);
    EXPECT_DOUBLE_EQ(guide->pages->contentOffset().x, page * 375.0);
    EXPECT_EQ(guide->indicator->currentPage(), page);
  }
  EXPECT_TRUE(driver->hasText("O币专享  限时秒杀"));
  ASSERT_TRUE(driver->tap("立即体验"));
  EXPECT_TRUE(entered);
  // No page after the last; back again.
  driver->swipePage(*guide->pages, +1);
  EXPECT_DOUBLE_EQ(guide->pages->contentOffset().x, 3 * 375.0);
  driver->swipePage(*guide->pages, -1);
  EXPECT_EQ(guide->indicator->currentPage(), 2);
  EXPECT_FALSE(driver->hasText("立即体验"));
}

TEST_F(ScrollViewTest, PullToRefreshRunsOnceUntilEnded) {
  auto list = std::make_shared<sample::ListScreen>();
  window->setRootViewController(std::make_shared<ui::NavigationController>(list));
  list->view()->layoutIfNeeded();
  driver->pullDown(*list->table, 30);
  EXPECT_EQ(list->refreshes, 0);  // not far enough
  driver->pullDown(*list->table, 80);
  EXPECT_EQ(list->refreshes, 1);
  EXPECT_TRUE(list->refresh->isRefreshing());
  // A pull during a refresh is ignored; endRefreshing below is what lets the next one count.
  driver->pullDown(*list->table, 80);
  EXPECT_EQ(list->refreshes, 1);
  list->refresh->endRefreshing();
  driver->pullDown(*list->table, 80);
  EXPECT_EQ(list->refreshes, 2);
  // The icon's centre is moved 100 points down from 30 above the content's top.
  ui::Rect icon = list->refresh->iconView()->convertRect(list->refresh->iconView()->bounds(), list->table.get());
  EXPECT_DOUBLE_EQ(icon.midY(), 70);
}

}  // namespace
