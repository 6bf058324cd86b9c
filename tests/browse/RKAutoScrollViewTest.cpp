/*
 * Runs the carousel in a key window under a test clock, with one Pictures object serving as both
 * its data source and its delegate. Each test sets a picture count, usually through show(), which
 * attaches the carousel and lays it out, then moves the clock or drives a drag or tap. Results are
 * read from two sides: the carousel's own state, and the page and tap indexes that Pictures
 * records. The carousel's three image views hold the previous, current and next picture, so
 * position 1 is the one to check for what the user sees.
 */
#include "browse/RKAutoScrollView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace autoscrolltest {

using ::testing::ElementsAre;

// Pictures are plain colours of width index + 1, so an image view tells which one it holds.
class Pictures : public RKAutoScrollViewDatasource, public RKAutoScrollViewDelegate {
 public:
  // Changing this does nothing to a carousel already showing; a test has to call reloadData()
  // afterwards.
  std::size_t count = 3;
  std::vector<std::size_t> pages;
  std::vector<std::size_t> taps;

  std::size_t numberOfImageInScrollView(RKAutoScrollView&) override { return count; }
  void imageAtIndex(RKAutoScrollView&, std::size_t index, ui::ImageView& imageView) override {
    imageView.setImage(ui::Image::filled(ui::Color::whiteColor(), {static_cast<double>(index + 1), 1}));
  }
  void didScrollToPage(RKAutoScrollView&, std::size_t page) override { pages.push_back(page); }
  void didTappedImageAtIndex(RKAutoScrollView&, std::size_t index) override { taps.push_back(index); }
};

class AutoScrollViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    // Created but not attached here, so a test can set the interval or the flag before show() puts
    // it in the window.
    carousel = RKAutoScrollView::create({0, 0, 375, 150});
  }

  void show(std::size_t count) {
    pictures->count = count;
    carousel->setAutoScrollDataSource(pictures);
    carousel->setAutoScrollDelegate(pictures);
    window->addSubview(carousel);
    carousel->layoutIfNeeded();
    // Cleared last, so page reports made while the carousel was being set up don't count in the
    // test.
    pictures->pages.clear();
  }

  // Which picture an image view shows: 0-based, or -1 for none.
  int shown(int position) const {
    const ui::Image& image = carousel->imageView(position)->image();
    return image.isNull() ? -1 : static_cast<int>(image.size().width) - 1;
  }

  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<RKAutoScrollView> carousel;
  std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
};

TEST_F(AutoScrollViewTest, TurnsEveryFiveSecondsAndWrapsAround) {
  show(3);
  // With picture 0 in the middle, the left view wraps round to the last picture, 2.
  EXPECT_EQ(shown(0), 2);
  EXPECT_EQ(shown(1), 0);
  EXPECT_EQ(shown(2), 1);
  EXPECT_FALSE(carousel->pageControl()->isHidden());
  // Turns start at 5, 10, 15 and 20 seconds; the extra turn duration lets the fourth one finish
  // and be reported.
  clock().advance(4 * 5.0 + RKAutoScrollView::kTurnDuration);
  EXPECT_THAT(pictures->pages, ElementsAre(1, 2, 0, 1));
  EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
  // The middle view is always the one in sight.
  EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().x, 375);
}

TEST_F(AutoScrollViewTest, ASwipeRightFromTheFirstPictureShowsTheLast) {
  show(3);
  // 375 is one page width, so the finger moving right brings the left view, holding picture 2,
  // into sight.
  driver->drag(*carousel->scrollView(), {375, 0});
  clock().advance(1);
  ASSERT_FALSE(pictures->pages.empty());
  EXPECT_EQ(pictures->pages.back(), 2u);
  EXPECT_EQ(shown(1), 2);
}

TEST_F(AutoScrollViewTest, DraggingPausesTheTimerForItsDurationOnly) {
  show(3);
  // Four of the five seconds are used up before the drag, to show that they aren't credited after
  // it.
  clock().advance(4);
  carousel->scrollView()->beginDragging();
  EXPECT_FALSE(carousel->isTimerRunning());
  clock().advance(10);
  EXPECT_TRUE(pictures->pages.empty());
  carousel->scrollView()->endDragging();
  clock().advance(1);  // the drag moved nothing: the carousel settles where it was
  pictures->pages.clear();
  // 1 + 3.9 seconds since the release makes 4.9, still short of a turn; the 0.1 below completes a
  // full five.
  clock().advance(3.9);
  EXPECT_TRUE(pictures->pages.empty());
  clock().advance(0.1 + RKAutoScrollView::kTurnDuration);
  EXPECT_THAT(pictures->pages, ElementsAre(1));
}

TEST_F(AutoScrollViewTest, OnePictureShowsNoDotsNeverTurnsAndStillReportsTaps) {
  show(1);
  EXPECT_TRUE(carousel->pageControl()->isHidden());
  EXPECT_FALSE(carousel->scrollView()->isScrollEnabled());
  EXPECT_FALSE(carousel->isTimerRunning());
  clock().advance(20);
  EXPECT_TRUE(pictures->pages.empty());
  ASSERT_TRUE(driver->tap(carousel->imageView(1)));
  EXPECT_THAT(pictures->taps, ElementsAre(0));
}

TEST_F(AutoScrollViewTest, NoPicturesFillNothingAndReportNothing) {
  show(0);
  EXPECT_EQ(shown(1), -1);
  EXPECT_TRUE(pictures->pages.empty());
  EXPECT_FALSE(carousel->isTimerRunning());
  clock().advance(20);
  EXPECT_TRUE(pictures->pages.empty());
}

TEST_F(AutoScrollViewTest, AShorterReloadStaysOnAPictureThatExistsAndALongerOneTurnsAgain) {
  show(3);
  // Turns at 5 and 10 seconds lead to page 2, and the half second lets the second one end.
  clock().advance(10.5);
  ASSERT_EQ(carousel->currentPage(), 2u);
  pictures->count = 2;
  carousel->reloadData();
  // Page 2 is gone once there are two pictures, so the page drops to the last valid index, 1, and
  // later to 0.
  EXPECT_EQ(carousel->currentPage(), 1u);
  EXPECT_EQ(shown(1), 1);
  pictures->count = 1;
  carousel->reloadData();
  EXPECT_EQ(carousel->currentPage(), 0u);
  EXPECT_FALSE(carousel->isTimerRunning());
  pictures->count = 0;
  carousel->reloadData();
  EXPECT_FALSE(carousel->isTimerRunning());
  pictures->count = 3;
  carousel->reloadData();
  EXPECT_TRUE(carousel->isTimerRunning());
  EXPECT_FALSE(carousel->pageControl()->isHidden());
  EXPECT_TRUE(carousel->scrollView()->isScrollEnabled());
}

TEST_F(AutoScrollViewTest, TheIntervalIsAtLeastOneSecondAndTheFlagHoldsTheTimerBack) {
  // 0.2 is raised to the one-second minimum, while 3 is kept as given.
  carousel->setAutoScrollInterval(0.2);
  EXPECT_DOUBLE_EQ(carousel->autoScrollInterval(), 1.0);
  carousel->setAutoScrollInterval(3);
  EXPECT_DOUBLE_EQ(carousel->autoScrollInterval(), 3.0);
  // Set before show(), because entering the window would otherwise start the timer.
  carousel->setShouldAutoScroll(false);
  show(3);
  EXPECT_FALSE(carousel->isTimerRunning());
  clock().advance(20);
  EXPECT_TRUE(pictures->pages.empty());
}

TEST_F(AutoScrollViewTest, LeavingTheWindowStopsTheTimer) {
  show(3);
  EXPECT_TRUE(carousel->isTimerRunning());
  carousel->removeFromSuperview();
  EXPECT_FALSE(carousel->isTimerRunning());
}

}  // namespace autoscrolltest
