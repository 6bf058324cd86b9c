// Child screens of a container appear and disappear with it.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace childscreenstest {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// A page that reloads (counts) each time it comes into view and logs its other calls.
class Page : public ui::ViewController {
 public:
  Page(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override {
    label_ = std::make_shared<ui::Label>(ui::Rect(10, 10, 300, 30));
    view()->addSubview(label_);
  }
  void viewWillAppear(bool) override {
    ++loads_;
    label_->setText(name_ + " 加载" + std::to_string(loads_) + "次");
    log_.push_back(name_ + " willAppear");
  }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  Log& log_;
  std::shared_ptr<ui::Label> label_;
  int loads_ = 0;
};

// Segmented pages: the shown page's view lies in the container's view; a tab button switches.
class PagesScreen : public ui::ViewController {
 public:
  explicit PagesScreen(Log& log) {
    pages = {std::make_shared<Page>("全部", log), std::make_shared<Page>("待付款", log)};
  }
  void viewDidLoad() override {
    for (auto& page : pages) addChildViewController(page);
    pages[0]->view()->setFrame({0, 100, 320, 300});
    view()->addSubview(pages[0]->view());
    auto other = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 40, 160, 40));
    other->setTitle("切换");
    other->addAction(ui::ControlEvent::TouchUpInside, [this] { show(shown == 0 ? 1 : 0); });
    view()->addSubview(other);
  }
  void show(int index) {
    auto& from = pages[shown];
    auto& to = pages[index];
    from->beginAppearanceTransition(false, false);
    to->beginAppearanceTransition(true, false);
    from->view()->removeFromSuperview();
    to->view()->setFrame({0, 100, 320, 300});
    view()->addSubview(to->view());
    from->endAppearanceTransition();
    to->endAppearanceTransition();
    shown = index;
  }
  std::vector<std::shared_ptr<Page>> pages;
  int shown = 0;
};

class ChildScreensTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    screen = std::make_shared<PagesScreen>(log);
    nav = std::make_shared<ui::NavigationController>(screen);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    driver.settle();
  }
  Log log;
  ui::Window window;
  testsupport::ScreenDriver driver{window};
  std::shared_ptr<PagesScreen> screen;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ChildScreensTest, TheShownPageFollowsItsContainer) {
  EXPECT_TRUE(driver.hasText("全部 加载1次")) << driver.describe();
  EXPECT_THAT(log, ElementsAre("全部 willAppear", "全部 didAppear"));
  log.clear();

  // Covered by a pushed screen and uncovered again: the page goes and comes back, reloading.
  nav->pushViewController(std::make_shared<ui::ViewController>(), true);
  driver.settle();
  EXPECT_THAT(log, ElementsAre("全部 willDisappear", "全部 didDisappear"));
  log.clear();
  nav->popViewController(true);
  driver.settle();
  EXPECT_THAT(log, ElementsAre("全部 willAppear", "全部 didAppear"));
  EXPECT_TRUE(driver.hasText("全部 加载2次"));
  log.clear();

  // A page that is not shown hears nothing of its container's comings and goings.
  ASSERT_TRUE(driver.tap("切换"));
  EXPECT_TRUE(driver.hasText("待付款 加载1次"));
  log.clear();
  window.setRootViewController(std::make_shared<ui::ViewController>());
  driver.settle();
  EXPECT_THAT(log, ElementsAre("待付款 willDisappear", "待付款 didDisappear"));
}

}  // namespace childscreenstest
