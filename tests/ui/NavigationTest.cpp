// The bar, its items and the swipe-back question, through the sample base screen.
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/SampleScreens.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// What a screen lays over its navigation (bar included) is the screen's: it goes the moment the
// screen goes, whichever way, and does not come back with the screen. The stack below is left
// uncovered, whatever the user does next.
TEST_F(NavigationTest, AViewLaidOverTheNavigationGoesWithItsScreen) {
  using Key = testsupport::ScreenDriver::Key;
  enum class Way { Arrow, AltLeft, Swipe, PushedOver, PresentedOver, TabLeft, RootReplaced, Destroyed };
  struct Case {
    const char* what;
    Way way;
    bool screenStays;  // still in the stack, under what came
  } cases[] = {
      {"the back arrow clicked", Way::Arrow, false},
      {"Alt+Left", Way::AltLeft, false},
      {"the swipe back", Way::Swipe, false},
      {"a screen pushed over it", Way::PushedOver, true},
      {"a screen presented over it", Way::PresentedOver, true},
      {"its tab left", Way::TabLeft, true},
      {"the window's root replaced", Way::RootReplaced, false},
      {"the screen taken out of the stack", Way::Destroyed, false},
  };
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto home = std::make_shared<sample::DetailScreen>("首页");
    auto nav = std::make_shared<ui::NavigationController>(home);
    home->tabBarItem().setTitle("首页");
    auto otherTab = std::make_shared<sample::DetailScreen>("其他");
    otherTab->tabBarItem().setTitle("其他");
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav, std::make_shared<ui::NavigationController>(otherTab)});
    window->setRootViewController(tabs);
    auto screen = std::make_shared<sample::DetailScreen>("详情");
    nav->pushViewController(screen, false);
    driver->settle();
    screen->navigationItem().leftBarButtonItem()->setGoesBack(true);

    // A cover over the lower part of the stack: the arrow stays in reach.
    auto cover = std::make_shared<ui::Label>(ui::Rect(0, 300, 375, 200));
    cover->setText("盖在上面");
    cover->setBackgroundColor(ui::Color::blackColor());
    screen->layOverNavigation(cover);
    ASSERT_TRUE(driver->hasText("盖在上面"));

    std::weak_ptr<ui::ViewController> weakScreen = screen;
    switch (c.way) {
      case Way::Arrow: ASSERT_TRUE(driver->click(driver->findByTag(100))); break;
      case Way::AltLeft: driver->pressKey(Key::AltLeft); break;
      case Way::Swipe: ASSERT_TRUE(driver->mouseDrag(screen->view(), {200, 0}, ui::Point{4, 200})); break;
      case Way::PushedOver: nav->pushViewController(std::make_shared<sample::DetailScreen>("下一页"), true); break;
      case Way::PresentedOver: screen->presentViewController(std::make_shared<sample::DetailScreen>("弹出"), true); break;
      case Way::TabLeft: ASSERT_TRUE(driver->tapTab("其他")); break;
      case Way::RootReplaced: window->setRootViewController(std::make_shared<sample::DetailScreen>("登录")); break;
      case Way::Destroyed: nav->setViewControllers({home}); break;
    }
    screen.reset();
    driver->settle();
    EXPECT_FALSE(driver->hasText("盖在上面")) << driver->describe();
    EXPECT_EQ(cover->superview(), nullptr);

    // Back on the screen, it comes without its cover.
    switch (c.way) {
      case Way::PushedOver: nav->popViewController(false); break;
      case Way::PresentedOver: driver->topScreen()->dismissViewController(false); break;
      case Way::TabLeft: ASSERT_TRUE(driver->tapTab("首页")); break;
      default: break;
    }
    driver->settle();
    if (c.screenStays) {
      EXPECT_EQ(driver->topScreen(), weakScreen.lock().get());
      EXPECT_FALSE(driver->hasText("盖在上面"));
    }
  }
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

namespace {
namespace nav_reentry {

// A screen that is one big button with its name, and may push or pop from its will-appear.
class Card : public ui::ViewController {
 public:
  explicit Card(std::string name) : name_(std::move(name)) {}
  void viewDidLoad() override {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 375, 560));
    button->setTitle(name_);
    button->addAction(ui::ControlEvent::TouchUpInside, [this] { ++clicks; });
    view()->addSubview(button);
  }
  void viewWillAppear(bool) override {
    if (auto once = std::exchange(onWillAppear, nullptr)) once();
  }
  const std::string& name() const { return name_; }
  std::function<void()> onWillAppear;
  int clicks = 0;

 private:
  std::string name_;
};

class NavigationReentryTest : public NavigationTest {
 protected:
  std::shared_ptr<Card> card(const std::string& name) {
    auto c = std::make_shared<Card>(name);
    cards.push_back(c);
    return c;
  }
  // The stack holds `names`, bottom first; only the top's view shows, in view, and a click in the
  // middle of the window reaches it alone.
  void expectShows(ui::NavigationController& nav, const std::vector<std::string>& names) {
    SCOPED_TRACE(names.back());
    std::vector<std::string> stack;
    for (const auto& vc : nav.viewControllers()) stack.push_back(static_cast<Card&>(*vc).name());
    EXPECT_EQ(stack, names);
    std::map<Card*, int> before;
    for (const auto& c : cards) {
      EXPECT_EQ(driver->hasText(c->name()), c->name() == names.back()) << c->name() << "\n" << driver->describe();
      EXPECT_EQ(c->isAppearing(), c->name() == names.back()) << c->name();
      before[c.get()] = c->clicks;
    }
    ASSERT_TRUE(driver->clickAt({187, 300}));
    for (const auto& c : cards) EXPECT_EQ(c->clicks - before[c.get()], c->name() == names.back() ? 1 : 0) << c->name();
  }
  std::vector<std::shared_ptr<Card>> cards;
};

// A push or pop asked for while a transition is under way (from the will-appear of the screen
// coming into view) leaves the stack's top the screen shown and clicked, at every later step.
TEST_F(NavigationReentryTest, APushOrPopDuringATransitionEndsWithTheTopShown) {
  struct Case {
    const char* name;
    bool popFirst;       // the outer transition pops C off [A, B, C]; otherwise it pushes B on [A]
    bool innerPush;      // the screen coming into view pushes D; otherwise it pops
    bool animated;
    std::vector<std::string> after;
  } cases[] = {
      {"push from the will-appear of an animated pop", true, true, true, {"A", "B", "D"}},
      {"push from the will-appear of a pop", true, true, false, {"A", "B", "D"}},
      {"pop from the will-appear of an animated pop", true, false, true, {"A"}},
      {"push during an animated push", false, true, true, {"A", "B", "D"}},
      {"pop during an animated push", false, false, true, {"A"}},
      {"pop during a push", false, false, false, {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cards.clear();
    auto a = card("A"), b = card("B"), cc = card("C"), d = card("D"), e = card("E");
    auto nav = std::make_shared<ui::NavigationController>(a);
    window->setRootViewController(nav);
    driver->activate();
    if (c.popFirst) {
      nav->pushViewController(b, false);
      nav->pushViewController(cc, false);
    }
    auto* navigation = nav.get();
    auto inner = [navigation, d, &c] {
      if (c.innerPush) {
        navigation->pushViewController(d, c.animated);
      } else {
        navigation->popViewController(c.animated);
      }
    };
    // The screen coming into view: B under the popped C, or B pushed.
    b->onWillAppear = inner;
    if (c.popFirst) {
      nav->popViewController(c.animated);
    } else {
      nav->pushViewController(b, c.animated);
    }
    driver->settle();
    expectShows(*nav, c.after);

    // Later pushes and pops keep the two in step.
    std::vector<std::string> names = c.after;
    nav->pushViewController(e, true);
    driver->settle();
    names.push_back("E");
    expectShows(*nav, names);
    while (names.size() > 1) {
      nav->popViewController(true);
      driver->settle();
      names.pop_back();
      expectShows(*nav, names);
    }
  }
}

}  // namespace nav_reentry
}  // namespace
