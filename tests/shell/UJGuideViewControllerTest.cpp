// The guide through the screen driver: its pages, paging, the fading backgrounds, the rising
// enter button, the scroll limits and where the enter button leads.
#include "platform/ui/NavigationController.h"
#include "platform/ui/Snapshot.h"
#include "shell/UJGuideViewController.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <cstdlib>
#include <filesystem>

namespace shelltest {
namespace {

constexpr double W = ui::Window::width;

class GuideTest : public AppDelegateTest {
 protected:
  void SetUp() override {
    AppDelegateTest::SetUp();
    delegate->showGuidViewOrNot();
    driver->settle();
    guide = dynamic_cast<UJGuideViewController*>(root());
    ASSERT_NE(guide, nullptr);
  }
  ui::ScrollView& scroller() { return *guide->pageScrollView(); }
  int page() { return guide->pageControl()->currentPage(); }
  void swipeTo(int target) {
    while (page() < target) driver->swipePage(scroller(), +1);
    while (page() > target) driver->swipePage(scroller(), -1);
    driver->settle();
  }
  // Saves what the window shows when ORVALO_SHELL_SCREENSHOTS names a folder.
  void screenshot(const std::string& name) {
    const char* folder = std::getenv("ORVALO_SHELL_SCREENSHOTS");
    if (!folder) return;
    ui::View::finishDrawnAnimations();
    EXPECT_TRUE(driver->saveScreenshot((std::filesystem::path(folder) / name).string()));
  }

  UJGuideViewController* guide = nullptr;
};

TEST_F(GuideTest, FourPagesWithTheirPicturesAndTexts) {
  ASSERT_EQ(guide->guideViewArr().size(), 4u);
  const char* titles[] = {"机智答题  赚取佣金", "Orvalo友佣金  一目了然", "优惠买单  佣金抵扣", "O币专享  限时秒杀"};
  const char* texts[] = {"周边折扣商家玩赚Orvalo", "随时查看排行榜我要上榜", "随时赚钱随时用返利到账",
                         "实惠低价商品1O币抢购"};
  for (int i = 0; i < 4; ++i) {
    const auto& unit = guide->guideViewArr()[i];
    EXPECT_EQ(unit->frame(), ui::Rect(i * W, 0, W, ui::Window::height));
    EXPECT_EQ(unit->titleLab()->text(), titles[i]);
    EXPECT_EQ(unit->contentLab()->text(), texts[i]);
    EXPECT_EQ(unit->imageView()->image().name(), "main0" + std::to_string(i + 1));
    EXPECT_FALSE(unit->imageView()->image().isNull());
  }
  EXPECT_EQ(scroller().contentSize(), ui::Size(4 * W, 0));
  EXPECT_EQ(guide->pageControl()->numberOfPages(), 4);
  EXPECT_EQ(page(), 0);
  EXPECT_TRUE(driver->hasText(titles[0]));
  EXPECT_FALSE(driver->hasText(titles[1]));
  EXPECT_FALSE(driver->button(UJGuideViewController::kEnterTitle));  // below the screen
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(guide->enterButton()->cornerRadius(), 2);
  screenshot("guide-1.png");
}

TEST_F(GuideTest, SwipingMovesPageByPageAndTheLastBringsTheEnterButton) {
  for (int target = 1; target < 4; ++target) {
    swipeTo(target);
    EXPECT_EQ(scroller().contentOffset().x, target * W);
    EXPECT_TRUE(driver->hasText(UJGuideViewController::kPages[target].title));
    // The backgrounds of the pages left behind are gone, the current one shows.
    for (int k = 0; k < target; ++k) EXPECT_EQ(guide->guideBgImgArr()[k]->alpha(), 0) << target;
    EXPECT_EQ(guide->guideBgImgArr()[target]->alpha(), 1) << target;
    screenshot("guide-" + std::to_string(target + 1) + ".png");
  }
  EXPECT_EQ(guide->enterBtnBottomCon(), UJGuideViewController::kEnterRestingBottom);
  auto enter = driver->button(UJGuideViewController::kEnterTitle);
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->frame().maxY(), ui::Window::height - 15);

  // Back to page 3: the button goes down again along the same rule.
  swipeTo(2);
  EXPECT_EQ(guide->enterBtnBottomCon(), UJGuideViewController::kEnterHiddenBottom);
  EXPECT_FALSE(driver->button(UJGuideViewController::kEnterTitle));
  swipeTo(0);
  EXPECT_DOUBLE_EQ(guide->guideBg01()->alpha(), 0.7);
}

TEST_F(GuideTest, OffsetsDecideFadesTheButtonAndTheIndicator) {
  struct Step {
    double x;
    int page;
    double bottom;  // enter button
  };
  // In order, as a slow drag across the pages would pass them.
  const Step steps[] = {{100, 0, -50},     {187, 0, -50},    {187.5, 1, -50},   {W, 1, -50},      {2 * W, 2, -50},
                        {2.5 * W, 3, -15}, {2.9 * W, 3, 13}, {2.5 * W, 3, -15}, {2.2 * W, 2, -36}};
  for (const Step& s : steps) {
    scroller().setContentOffset({s.x, 0});
    EXPECT_EQ(page(), s.page) << s.x;
    EXPECT_NEAR(guide->enterBtnBottomCon(), s.bottom, 1e-9) << s.x;
  }
  scroller().setContentOffset({0.5 * W, 0});
  EXPECT_DOUBLE_EQ(guide->guideBg01()->alpha(), 0.35);
  scroller().setContentOffset({1.25 * W, 0});
  EXPECT_DOUBLE_EQ(guide->guideBg02()->alpha(), 0.75);
}

TEST_F(GuideTest, TheTextMovesAtHalfSpeedAndSpringsBackAtRest) {
  auto& first = *guide->guideViewArr()[0];
  scroller().setContentOffset({100, 0});
  EXPECT_EQ(first.detailViewCenterCon(), -50);
  EXPECT_EQ(first.detailXLeftCon(), -50);
  EXPECT_EQ(first.detailView()->frame().x(), -50);
  scroller().setContentOffset({0, 0});
  swipeTo(1);
  auto& second = *guide->guideViewArr()[1];
  // At rest everything is back in place, and stays there when the springs end.
  EXPECT_EQ(second.detailViewCenterCon(), 0);
  EXPECT_EQ(second.mainImgXCon(), 0);
  EXPECT_EQ(second.mainImgXLeft(), RKGuideUnitView::kImageLeft);
  clock().advance(2.5);
  EXPECT_EQ(second.detailXLeftCon(), 0);
  EXPECT_EQ(second.imageView()->frame().x(), RKGuideUnitView::kImageLeft);
}

TEST_F(GuideTest, ScrollingStopsBeyondTheFirstAndLastPages) {
  scroller().beginDragging();
  scroller().dragBy({40, 0});  // past the left edge
  EXPECT_LT(scroller().contentOffset().x, 0);
  EXPECT_FALSE(scroller().isScrollEnabled());
  scroller().endDragging();  // springs back inside
  EXPECT_EQ(scroller().contentOffset().x, 0);
  EXPECT_TRUE(scroller().isScrollEnabled());

  swipeTo(3);
  scroller().beginDragging();
  scroller().dragBy({-40, 0});  // past the right edge
  EXPECT_FALSE(scroller().isScrollEnabled());
  scroller().endDragging();
  EXPECT_TRUE(scroller().isScrollEnabled());
  EXPECT_EQ(page(), 3);
}

TEST_F(GuideTest, AMouseDragsOrWheelsThroughThePagesToTheEnterButton) {
  const char* title = UJGuideViewController::kPages[0].title;
  // A drag on the page's text turns the page; the text of the page left behind is gone.
  ASSERT_TRUE(driver->mouseDrag(driver->findByText(title), {-150, 0}));
  driver->settle();
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(scroller().contentOffset().x, W);
  EXPECT_TRUE(driver->hasText(UJGuideViewController::kPages[1].title));
  EXPECT_FALSE(driver->hasText(title));
  EXPECT_EQ(guide->guideBg01()->alpha(), 0);

  // The ordinary vertical wheel turns a page a notch and rests on it.
  ASSERT_TRUE(driver->wheelNotches(guide->view(), 1));
  driver->settle();
  EXPECT_EQ(page(), 2);
  EXPECT_EQ(scroller().contentOffset().x, 2 * W);
  driver->wheelNotches(guide->view(), 1);
  driver->wheelNotches(guide->view(), 1);  // past the last page: stays
  clock().advance(2.5);
  EXPECT_EQ(page(), 3);
  EXPECT_EQ(scroller().contentOffset().x, 3 * W);
  EXPECT_TRUE(scroller().isScrollEnabled());
  ASSERT_TRUE(driver->button(UJGuideViewController::kEnterTitle));
  EXPECT_EQ(guide->enterBtnBottomCon(), UJGuideViewController::kEnterRestingBottom);

  // A drag back to the right goes back a page, and the button goes down again.
  driver->mouseDrag(driver->findByText(UJGuideViewController::kPages[3].title), {150, 0});
  driver->settle();
  EXPECT_EQ(page(), 2);
  EXPECT_FALSE(driver->button(UJGuideViewController::kEnterTitle));
}

TEST_F(GuideTest, EnterWithoutATokenShowsTheLoginEntry) {
  swipeTo(3);
  ASSERT_TRUE(driver->tap(UJGuideViewController::kEnterTitle));
  EXPECT_TRUE(showsLoginEntry());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  restartDefaults();
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kDoNotShowGuideKey), true);
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kOldMineCurrentVerKey), "15");
  // The next start goes straight to the login check.
  delegate->showGuidViewOrNot();
  EXPECT_TRUE(showsLoginEntry());
}

TEST_F(GuideTest, EnterWithATokenShowsTheTabBar) {
  logIn();
  swipeTo(3);
  ASSERT_TRUE(driver->tap(UJGuideViewController::kEnterTitle));
  driver->settle();
  ASSERT_NE(tabBar(), nullptr);
  screenshot("tabbar.png");
}

TEST_F(AppDelegateTest, ThePushedGuideGoesBackToTheScreenThatOpenedIt) {
  auto about = std::make_shared<ui::ViewController>();
  auto stack = std::make_shared<ui::NavigationController>(about);
  window->setRootViewController(stack);
  driver->settle();
  auto guide = std::make_shared<UJGuideViewController>();
  guide->setFromVCName("UJGuideViewController");
  stack->pushViewController(guide, true);
  driver->settle();
  EXPECT_TRUE(stack->isNavigationBarHidden());
  driver->swipePage(*guide->pageScrollView(), +1);
  driver->swipePage(*guide->pageScrollView(), +1);
  driver->swipePage(*guide->pageScrollView(), +1);
  driver->settle();
  ASSERT_TRUE(driver->tap(UJGuideViewController::kEnterTitle));
  driver->settle();
  EXPECT_EQ(stack->topViewController(), about.get());
  EXPECT_EQ(root(), stack.get());  // the root was not replaced
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kDoNotShowGuideKey), true);
}

}  // namespace
}  // namespace shelltest
