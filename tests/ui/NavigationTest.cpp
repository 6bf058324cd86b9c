// The bar, its items and the swipe-back question, through the sample base screen.
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/SampleScreens.h"

namespace {

class NavigationTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

TEST_F(NavigationTest, OnlyPushedScreensGetTheBackButtonAndCanBeSwipedBack) {
  auto first = std::make_shared<sample::DetailScreen>("一");
  auto second = std::make_shared<sample::DetailScreen>("二");
  auto nav = std::make_shared<ui::NavigationController>(first);
  window->setRootViewController(nav);
  EXPECT_EQ(first->leftBarButton(), nullptr);
  EXPECT_FALSE(first->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));
  EXPECT_FALSE(driver->swipeBack());

  nav->pushViewController(second, true);
  driver->settle();
  ASSERT_NE(second->leftBarButton(), nullptr);
  EXPECT_EQ(second->leftBarButton()->tag(), 100);
  EXPECT_EQ(driver->findByTag(100), second->leftBarButton());
  // The gesture's delegate is the screen in view, held weakly.
  EXPECT_EQ(nav->interactivePopGestureRecognizer().delegate().get(),
            static_cast<ui::GestureRecognizerDelegate*>(second.get()));
  EXPECT_TRUE(second->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));
  EXPECT_TRUE(driver->swipeBack());
  driver->settle();
  EXPECT_EQ(nav->topViewController(), first.get());

  // Back with the back button.
  nav->pushViewController(second, false);
  driver->settle();
  EXPECT_TRUE(driver->tapTag(100));
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), std::vector<std::string>{"sample::DetailScreen"});
}

TEST_F(NavigationTest, AScreenWithoutAStackStillGetsABackButtonAndSaysYes) {
  auto loose = std::make_shared<sample::DetailScreen>("独立");
  window->setRootViewController(loose);
  ASSERT_NE(loose->leftBarButton(), nullptr);
  ui::GestureRecognizer gesture;
  EXPECT_TRUE(loose->gestureRecognizerShouldBegin(gesture));
}

TEST_F(NavigationTest, ARefusingDelegateStopsTheSwipe) {
  auto first = std::make_shared<sample::DetailScreen>("一");
  auto nav = std::make_shared<ui::NavigationController>(first);
  window->setRootViewController(nav);
  nav->pushViewController(std::make_shared<sample::RegisterScreen>(), false);
  driver->settle();
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreenName(), "sample::RegisterScreen");
  // A disabled gesture does not start either, whatever the delegate says.
  nav->interactivePopGestureRecognizer().setDelegate({});
  nav->interactivePopGestureRecognizer().setEnabled(false);
  EXPECT_FALSE(driver->swipeBack());
  nav->interactivePopGestureRecognizer().setEnabled(true);
  EXPECT_TRUE(driver->swipeBack());
}

TEST_F(NavigationTest, BarShowsTheTopScreensTitleAndItems) {
  auto first = std::make_shared<sample::DetailScreen>("第一页");
  auto nav = std::make_shared<ui::NavigationController>(first);
  window->setRootViewController(nav);
  first->setRightBarButton("", "设置", 1, [] {});
  auto& bar = *nav->navigationBar();
  EXPECT_EQ(bar.titleLabel()->text(), "第一页");
  EXPECT_FALSE(bar.isTranslucent());
  EXPECT_EQ(bar.barTintColor(), ui::Color::rgb255(0xe3, 0x38, 0x3e));
  EXPECT_EQ(bar.titleLabel()->font(), ui::Font::boldSystemFontOfSize(18));
  EXPECT_EQ(bar.titleLabel()->textColor(), ui::Color::whiteColor());
  auto right = first->rightBarButton();
  EXPECT_EQ(right->superview(), &bar);
  // Right items end at the bar's margin, vertically centred in the 44 points under the status bar.
  EXPECT_DOUBLE_EQ(right->frame().maxX(), ui::Window::width - ui::NavigationBar::itemMargin);
  EXPECT_DOUBLE_EQ(right->frame().midY(), 20 + 22);
  EXPECT_TRUE(driver->hasText("设置"));

  auto second = std::make_shared<sample::DetailScreen>("第二页");
  nav->pushViewController(second, false);
  EXPECT_EQ(bar.titleLabel()->text(), "第二页");
  EXPECT_FALSE(driver->hasText("设置"));
  nav->setNavigationBarHidden(true);
  EXPECT_FALSE(driver->hasText("第二页"));
  // A screen that extends under opaque bars fills the whole stack.
  EXPECT_EQ(second->view()->frame(), ui::Rect(0, 0, 375, 667));
}

TEST_F(NavigationTest, TabBarHidesUnderAScreenPushedWithTheFlag) {
  sample::registerScreens();
  window->setRootViewController(ui::ScreenFactory::instantiate("SampleMain", "SampleMain"));
  auto* tabs = dynamic_cast<ui::TabBarController*>(driver->root());
  ASSERT_NE(tabs, nullptr);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  auto* list = dynamic_cast<sample::ListScreen*>(driver->topScreen());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(driver->tap("我的店铺")) << driver->describe();
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "sample::DetailScreen");
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  EXPECT_FALSE(driver->tapTab("我的"));
  driver->tapTag(100);
  driver->settle();
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  EXPECT_TRUE(driver->tapTab("我的"));
  EXPECT_EQ(tabs->selectedIndex(), 1);
  // The badge shows on the tab's button.
  tabs->viewControllers()[1]->tabBarItem().setBadgeValue("3");
  EXPECT_TRUE(driver->hasText("3"));
}

}  // namespace

namespace {

TEST_F(NavigationTest, ATabWhoseRootIsReplacedShowsTheNewRootsItem) {
  auto first = std::make_shared<sample::DetailScreen>("旧");
  first->tabBarItem().setTitle("旧的");
  auto nav = std::make_shared<ui::NavigationController>(first);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({nav});
  window->setRootViewController(tabs);
  EXPECT_TRUE(driver->hasText("旧的"));
  std::weak_ptr<ui::ViewController> old = first;
  first.reset();
  auto second = std::make_shared<sample::DetailScreen>("新");
  second->tabBarItem().setTitle("新的");
  nav->setViewControllers({second});
  EXPECT_TRUE(old.expired());
  second->tabBarItem().setBadgeValue("");
  EXPECT_TRUE(driver->hasText("新的"));
  EXPECT_FALSE(driver->hasText("旧的"));
}

TEST_F(NavigationTest, ScreensOfOtherSubsystemsTakeTheirArgumentsFromTheFactory) {
  ui::ScreenFactory::registerScreenWithArguments("Sample", "Detail", [](const Json& arguments) {
    return std::make_shared<sample::DetailScreen>(arguments.value("title", std::string("无")));
  });
  ui::ScreenFactory::registerScreen("Sample", "Plain", [] { return std::make_shared<sample::DetailScreen>("平"); });
  auto nav = std::make_shared<ui::NavigationController>(
      ui::ScreenFactory::instantiate("Sample", "Detail", Json{{"title", "店铺"}}));
  window->setRootViewController(nav);
  EXPECT_TRUE(driver->hasText("这是店铺的页面"));
  nav->pushViewController(ui::ScreenFactory::instantiate("Sample", "Detail"), false);
  EXPECT_TRUE(driver->hasText("这是无的页面"));
  nav->pushViewController(ui::ScreenFactory::instantiate("Sample", "Plain", Json{{"title", "店铺"}}), false);
  EXPECT_TRUE(driver->hasText("这是平的页面"));
  ui::ScreenFactory::unregisterAll();
}

}  // namespace
