// The window takes the screen size a test sets, and what lays itself out by the screen follows.
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

namespace screensizetest {

// The parameter is the screen size, so the test body below runs once for each phone size listed
// after it.
class ScreenSizeTest : public testsupport::AppTest, public ::testing::WithParamInterface<ui::Size> {};

TEST_P(ScreenSizeTest, WindowScreensBarsAndAlertsTakeTheScreenSize) {
  const ui::Size size = GetParam();
  // Set before the window is built, so the window and what it lays out start at this size;
  // ScreenSizeChangeTest covers a change while the window is showing.
  ui::Window::setScreenSize(size);
  ui::Window window;
  testsupport::ScreenDriver driver(window);
  auto screen = std::make_shared<ui::ViewController>();
  auto nav = std::make_shared<ui::NavigationController>(screen);
  auto save = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 40, 30));
  save->setTitle("保存");
  screen->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(save));
  // A note 500 points down: below the fold of the smallest phone only.
  auto note = std::make_shared<ui::Label>(ui::Rect(20, 500, 200, 20));
  note->setText("底部说明");
  screen->view()->addSubview(note);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  window.layoutIfNeeded();

  EXPECT_EQ(window.frame().size, size);
  EXPECT_EQ(nav->view()->frame().size, size);
  EXPECT_DOUBLE_EQ(screen->view()->frame().width(), size.width);
  // The bar places the button's right edge itemMargin in from the screen's edge, although the
  // button was made with x 0.
  EXPECT_DOUBLE_EQ(save->frame().maxX(), size.width - ui::NavigationBar::itemMargin);
  EXPECT_TRUE(driver.hasText("保存"));
  EXPECT_EQ(driver.hasText("底部说明"), size.height > 480);

  auto alert = std::make_shared<ui::AlertView>("提示", "内容", "确定", std::vector<std::string>{});
  alert->show();
  // The alert's own frame covers the full screen from the origin, not just the box with the text.
  EXPECT_EQ(alert->frame(), ui::Rect({}, size));
  ASSERT_TRUE(driver.answerAlert("确定"));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenSizeTest,
                         ::testing::Values(ui::Size{320, 480}, ui::Size{320, 568}, ui::Size{375, 667},
                                           ui::Size{414, 736}));

class ScreenSizeChangeTest : public testsupport::AppTest {};

TEST_F(ScreenSizeChangeTest, AShownWindowTakesANewSizeAtOnce) {
  ui::Window window;
  auto screen = std::make_shared<ui::ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  // The change comes after the window is visible, and the root view must follow it on the next
  // layout pass without being set or shown again.
  ui::Window::setScreenSize({414, 736});
  window.layoutIfNeeded();
  EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 0, 414, 736));
}

}  // namespace screensizetest
