// Repeating, autoreversing and spinning animations: they run until stopped, and what views
// report follows the virtual clock, not the drawing.
#include "platform/ui/Button.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <cmath>
#include <functional>
#include <optional>

namespace endlessanimationtest {

// A screen of icons that wiggle while it edits, with a spinning refresh mark; "编辑" and "完成"
// start and stop the wiggle.
class IconsScreen : public ui::ViewController {
 public:
  // Both button actions capture a bare this, so the screen must outlive any tap. The icons land at
  // x = 20 and 20 + 70 = 90, which leaves a gap of 10 between them.
  void viewDidLoad() override {
    for (int i = 0; i < 2; ++i) {
      auto icon = std::make_shared<ui::View>(ui::Rect(20 + 70 * i, 100, 60, 60));
      icon->setBackgroundColor(ui::Color::blackColor());
      view()->addSubview(icon);
      icons.push_back(icon);
    }
    spinner = std::make_shared<ui::View>(ui::Rect(20, 200, 30, 30));
    view()->addSubview(spinner);
    auto edit = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 300, 80, 40));
    edit->setTitle("编辑");
    edit->addAction(ui::ControlEvent::TouchUpInside, [this] { startWiggle(); });
    view()->addSubview(edit);
    auto done = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(120, 300, 80, 40));
    done->setTitle("完成");
    // Removing the first icon's animation ends the wiggle for both, so the completion runs once.
    // The transforms still report the end state of 0.05 at that point, hence the explicit return
    // to identity.
    done->addAction(ui::ControlEvent::TouchUpInside, [this] {
      for (auto& icon : icons) {
        icon->removeAllAnimations();
        icon->setTransform(ui::Transform::identity());
      }
    });
    view()->addSubview(done);
  }
  // Sets the starting tilt outside the animation, so the block that follows swings between -0.05
  // and 0.05. That plain change also ends a wiggle still running, which is why calling this twice
  // counts one end.
  void startWiggle() {
    for (auto& icon : icons) icon->setTransform(ui::Transform::rotation(-0.05));
    // Each swing takes 0.1 with no delay. User interaction has to be allowed explicitly, because
    // the icons are meant to stay tappable during the wiggle.
    ui::View::animate(0.1, 0, ui::AnimationRepeat | ui::AnimationAutoreverse | ui::AnimationAllowUserInteraction,
                      [this] {
                        for (auto& icon : icons) icon->setTransform(ui::Transform::rotation(0.05));
                      },
                      [this](bool finished) {
                        // Counts once per animate call, not once per icon.
                        ++wiggleEnded;
                        lastFinished = finished;
                      });
  }
  std::vector<std::shared_ptr<ui::View>> icons;
  std::shared_ptr<ui::View> spinner;
  int wiggleEnded = 0;
  // Empty until a wiggle has ended, so "never reported" differs from "reported as unfinished".
  std::optional<bool> lastFinished;
};

class EndlessAnimationTest : public testsupport::AppTest {
 protected:
  // The tests index the icons directly, so the screen's view must have loaded by the end of this.
  void SetUp() override {
    AppTest::SetUp();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
  }
  void TearDown() override {
    window.setRootViewController(nullptr);
    AppTest::TearDown();
  }
  // Must stay declared before the driver, which is built from it.
  ui::Window window;
  std::shared_ptr<IconsScreen> screen = std::make_shared<IconsScreen>();
  testsupport::ScreenDriver driver{window};
};

TEST_F(EndlessAnimationTest, AWiggleRunsUntilStoppedAndEndsUnfinished) {
  ASSERT_TRUE(driver.tap("编辑"));
  for (auto& icon : screen->icons) {
    EXPECT_TRUE(icon->hasEndlessAnimation());
    EXPECT_EQ(icon->transform(), ui::Transform::rotation(0.05));  // the end state, at once
  }
  // 600 is 6000 swings of 0.1, and none of them may run the completion.
  clock().advance(600);
  EXPECT_EQ(screen->wiggleEnded, 0);
  // The icons stay tappable and the screen still counts as settled while they wiggle.
  EXPECT_FALSE(ui::View::animating());

  ASSERT_TRUE(driver.tap("完成"));
  EXPECT_EQ(screen->wiggleEnded, 1);  // once, though both icons stopped
  EXPECT_EQ(screen->lastFinished, false);
  for (auto& icon : screen->icons) {
    EXPECT_FALSE(icon->hasEndlessAnimation());
    EXPECT_TRUE(icon->transform().isIdentity());
  }
  // A stopped wiggle must not report a second time later.
  clock().advance(600);
  EXPECT_EQ(screen->wiggleEnded, 1);
}

TEST_F(EndlessAnimationTest, AChangeOfAWigglingViewEndsTheWiggleOnAllItsViews) {
  struct Case {
    const char* name;
    std::function<void(ui::View&)> change;
  } cases[] = {
      {"outside an animation", [](ui::View& icon) { icon.setTransform(ui::Transform::identity()); }},
      {"in another animation",
       [](ui::View& icon) { ui::View::animate(0.2, [&] { icon.setTransform(ui::Transform::identity()); }); }},
  };
  for (const Case& c : cases) {
    // The count restarts for each case. The clock never moves in this loop, so the end has to be
    // reported during the change itself.
    screen->wiggleEnded = 0;
    screen->startWiggle();
    c.change(*screen->icons[0]);
    EXPECT_EQ(screen->wiggleEnded, 1) << c.name;
    EXPECT_EQ(screen->lastFinished, false) << c.name;
    // The second icon was not touched; it stops because it shares the animation with the first.
    EXPECT_FALSE(screen->icons[1]->hasEndlessAnimation()) << c.name;
    // In the second case the 0.2 animation is still running on this icon and would otherwise carry
    // over.
    screen->icons[0]->removeAllAnimations();
  }
  // Starting again ends the running wiggle and leaves the new one running.
  screen->wiggleEnded = 0;
  screen->startWiggle();
  screen->startWiggle();
  EXPECT_EQ(screen->wiggleEnded, 1);
  EXPECT_TRUE(screen->icons[1]->hasEndlessAnimation());
}

// The delay counts too: 0.25 + 0.5 out + 0.5 back = 1.25, so nothing has ended at 1.2 and the last
// 0.05 completes it.
TEST_F(EndlessAnimationTest, AutoreverseWithoutRepeatEndsAfterTheWayBack) {
  std::optional<bool> finished;
  auto& icon = *screen->icons[0];
  ui::View::animate(0.5, 0.25, ui::AnimationAutoreverse, [&] { icon.setAlpha(0.5); },
                    [&](bool f) { finished = f; });
  EXPECT_FALSE(icon.hasEndlessAnimation());
  EXPECT_EQ(icon.alpha(), 0.5);
  clock().advance(1.2);
  // Tests that the optional is empty; a stored false would fail here as well.
  EXPECT_FALSE(finished);
  clock().advance(0.05);
  EXPECT_EQ(finished, true);
}

TEST_F(EndlessAnimationTest, ASpinSurvivesChangesAndStopsOnRequest) {
  auto& spinner = *screen->spinner;
  spinner.startSpinning(1.0);
  spinner.startSpinning(0.5);  // replaces the first spin
  EXPECT_TRUE(spinner.hasEndlessAnimation());
  EXPECT_FALSE(ui::View::animating());
  // Unlike the wiggle, which a plain transform change ends, the spin carries on through new frame
  // and alpha values.
  spinner.setFrame({40, 200, 30, 30});
  spinner.setAlpha(0.5);
  clock().advance(60);
  EXPECT_TRUE(spinner.hasEndlessAnimation());
  EXPECT_TRUE(spinner.transform().isIdentity());  // the turn is drawn only
  ui::View::finishDrawnAnimations();
  EXPECT_TRUE(spinner.hasEndlessAnimation());
  spinner.removeAllAnimations();
  EXPECT_FALSE(spinner.hasEndlessAnimation());
}

}  // namespace endlessanimationtest
