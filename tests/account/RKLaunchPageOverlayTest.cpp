// The launch page over the window: when the stored page is shown, how it closes, and that one run
// shows it at most once, whichever screen asks first.
#include "account/RKLoginViewController.h"
#include "model/account/RKOpenPageModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/RKGlobalData.h"
#include "shell/RKLaunchPageOverlay.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using accounttest::AccountScreenTest;

// A stored page whose window runs from `fromSeconds` to `toSeconds` around now (absent when
// not given), of the given type.
Json page(const testsupport::VirtualClock& clock, std::optional<double> fromSeconds, std::optional<double> toSeconds,
          std::optional<double> type = 0) {
  // The clock counts in seconds and the stored times in milliseconds: with now at 1000, a
  // `fromSeconds` of -60 gives a startTime of 940000. An absent bound leaves its key out
  // altogether, which the overlay treats differently from a zero.
  Json p = Json::object();
  p["img"] = "http://127.0.0.1:1/launch.jpg";
  if (fromSeconds) p["startTime"] = (clock.now() + *fromSeconds) * 1000;
  if (toSeconds) p["endTime"] = (clock.now() + *toSeconds) * 1000;
  if (type) p["type"] = *type;
  return p;
}

// Asks for the shared instance at each call instead of keeping a reference, because the tests
// discard that instance to begin a new run and the flag then starts out false.
bool flag() { return RKGlobalData::shareInstance().hasShowLaunchPage(); }

// The overlay on its own, over a window of its own (or none).
class RKLaunchPageOverlayTest : public testsupport::AppTest {
 protected:
  // The flag and the status bar belong to the whole process, not to the overlay object. A flag
  // left set by an earlier test would keep every page here from showing, so both are reset before
  // the test body runs.
  void SetUp() override {
    AppTest::SetUp();
    RKGlobalData::discardSharedInstance();
    ui::Application::shared().setStatusBarHidden(false);
  }
  void TearDown() override {
    RKGlobalData::discardSharedInstance();
    ui::Application::shared().setStatusBarHidden(false);
    AppTest::TearDown();
  }
  // Takes any JSON value, not just a dictionary, so that a text or a list can be put under the key
  // the overlay reads.
  void store(const Json& value) { foundation::UserDefaults::standardUserDefaults().setObject(RKOpenPageModel::kStoredKey, value); }

  // For tests that show one page. Tests that loop over several pages make an overlay of their own
  // in each round.
  RKLaunchPageOverlay overlay;
};

// The flag tells two kinds of "not shown" apart. With no usable page the flag is set, and the
// question is settled for this run. With a page outside its time window it stays unset, so a later
// screen may ask again. Both bounds are exclusive: a page from -60 to 3600 shows, one starting or
// ending at 0 does not. A missing start means no lower bound, but a missing end means the page is
// not shown.
TEST_F(RKLaunchPageOverlayTest, DecidesByTheStoredPageItsTimeWindowAndTheFlag) {
  struct Case {
    const char* what;
    std::optional<Json> stored;  // absent: nothing stored
    bool shown;
    bool flagAfter;
  };
  // The text times "0" and "99999999999999" are read as numbers, so a now between them shows the
  // page. An array or "soon" yields no time, and that counts as a missed window, with the flag
  // left unset, not as a missing page.
  const Case cases[] = {
      {"nothing stored", std::nullopt, false, true},
      {"empty dictionary", Json::object(), false, true},
      {"no dictionary", Json("page"), false, true},
      {"a list", Json::array({1, 2}), false, true},
      {"inside its window", page(clock(), -60, 3600), true, true},
      {"no start: no lower bound", page(clock(), std::nullopt, 3600), true, true},
      {"starts exactly now", page(clock(), 0, 3600), false, false},
      {"starts later", page(clock(), 10, 3600), false, false},
      {"ended", page(clock(), -3600, -1), false, false},
      {"ends exactly now", page(clock(), -60, 0), false, false},
      {"no end: never", page(clock(), -60, std::nullopt), false, false},
      {"times as text", Json{{"startTime", "0"}, {"endTime", "99999999999999"}}, true, true},
      {"times of no kind", Json{{"startTime", Json::array()}, {"endTime", "soon"}}, false, false},
  };
  ui::Window window;
  window.makeKeyAndVisible();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins as a new run with an empty store. Without these two lines the flag or the
    // page of the row before would decide the result.
    RKGlobalData::discardSharedInstance();
    foundation::UserDefaults::standardUserDefaults().removeObjectForKey(RKOpenPageModel::kStoredKey);
    if (c.stored) store(*c.stored);
    RKLaunchPageOverlay one;
    EXPECT_EQ(one.show(&window), c.shown);
    // The null check comes first because there is no launch view when nothing was shown. A view
    // that exists but hangs on no window does not count as shown.
    EXPECT_EQ(one.launchView() != nullptr && one.launchView()->window() == &window, c.shown);
    EXPECT_EQ(flag(), c.flagAfter);
    // The clock stands still here: the windows of the cases are measured from the same now.
    if (c.shown) one.launchView()->removeFromSuperview();
  }
}

// The page stored here would show on its own, as the row "inside its window" above proves, so the
// flag alone must be what holds it back.
TEST_F(RKLaunchPageOverlayTest, AFlagAlreadySetShowsNothing) {
  ui::Window window;
  window.makeKeyAndVisible();
  store(page(clock(), -60, 3600));
  RKGlobalData::shareInstance().setHasShowLaunchPage(true);
  EXPECT_FALSE(overlay.show(&window));
  EXPECT_EQ(overlay.launchView(), nullptr);
  EXPECT_TRUE(flag());
}

TEST_F(RKLaunchPageOverlayTest, WithoutAWindowNothingShowsAndTheFlagStaysForALaterScreen) {
  // Pins the precondition: no window is passed in, and there is no key window either.
  ASSERT_EQ(ui::Window::keyWindow(), nullptr);
  store(page(clock(), -60, 3600));
  EXPECT_FALSE(overlay.show(nullptr));
  EXPECT_EQ(overlay.launchView(), nullptr);
  EXPECT_FALSE(flag());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  // No timer may be left running for a page that was not shown.
  EXPECT_EQ(clock().pendingCount(), 0u);
}

// Follows the virtual clock through the whole life of the page: 2.9 seconds fully visible, the
// close beginning at 3.0, and the view leaving the window once the animation time has passed as
// well.
TEST_F(RKLaunchPageOverlayTest, TypeZeroHasNoSkipAndZoomsAwayAfterThreeSeconds) {
  ui::Window window;
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);
  driver.activate();
  store(page(clock(), -60, 3600, 0));
  ASSERT_TRUE(overlay.show(&window));
  auto view = overlay.launchView();
  EXPECT_EQ(view->frame(), window.bounds());
  EXPECT_EQ(window.subviews().back(), view);  // above everything else
  EXPECT_TRUE(overlay.skipButton()->isHidden());
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());

  // With no 跳过 to press, Escape does not cut the ad short.
  clock().advance(1.0);
  driver.pressKey(testsupport::ScreenDriver::Key::Escape);
  // 1.0 and 1.9 make 2.9 seconds, just short of the close, so the page must still be untouched.
  clock().advance(1.9);
  EXPECT_EQ(view->window(), &window);
  EXPECT_EQ(view->alpha(), 1.0);
  // Reaches 3.0 seconds. The status bar returns as the animation begins, and alpha and transform
  // already read their end values, while the view itself stays on the window until the animation
  // is over.
  clock().advance(0.1);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(view->alpha(), 0.0);
  EXPECT_EQ(view->transform(), ui::Transform::scale(2.0, 2.0));
  EXPECT_EQ(view->window(), &window);
  clock().advance(RKLaunchPageOverlay::kCloseAnimationSeconds);
  EXPECT_EQ(view->window(), nullptr);
  EXPECT_TRUE(flag());
}

// Only type 0 closes by itself. The other types keep the page up until the button is pressed,
// however long that takes.
TEST_F(RKLaunchPageOverlayTest, OtherTypesWaitForTheSkipButton) {
  ui::Window window;
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);
  // A type far outside any integer is no type 0 either.
  for (double type : {1.0, 2.0, -1.0, 1e300, -1e300}) {
    SCOPED_TRACE(type);
    RKGlobalData::discardSharedInstance();
    store(page(clock(), -60, 3600, type));
    RKLaunchPageOverlay one;
    ASSERT_TRUE(one.show(&window));
    auto skip = one.skipButton();
    EXPECT_FALSE(skip->isHidden());
    EXPECT_EQ(skip->currentTitle(), "跳过");
    // The button keeps 10 points from the right edge: on a width of 320 it starts at 250 and ends
    // at 310.
    EXPECT_EQ(skip->frame(), (ui::Rect{{ui::Window::width - 70, 20}, {60, 30}}));
    EXPECT_DOUBLE_EQ(skip->alpha(), 0.6);
    // Twenty times the three seconds after which a type 0 page would have closed.
    clock().advance(60);
    EXPECT_EQ(one.launchView()->window(), &window);

    ASSERT_TRUE(driver.tap("跳过"));
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    clock().advance(RKLaunchPageOverlay::kCloseAnimationSeconds);
    // The overlay still hands out its view after closing, so the end of the page is seen in the
    // view's missing window, not in a null view.
    EXPECT_EQ(one.launchView()->window(), nullptr);
    EXPECT_EQ(driver.button("跳过"), nullptr);
  }
}

// Fractions are cut off, not rounded: 375.6 by 667.9 counts as 375 by 667, where rounding would
// give 376 by 668. A size outside the table, or a known one turned to landscape, has no
// placeholder.
TEST_F(RKLaunchPageOverlayTest, PlaceholderFollowsTheScreenSize) {
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(320, 480), "LaunchImage-700");
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(320, 568), "LaunchImage-700-568h");
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(375, 667), "LaunchImage-800-667h");
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(414, 736), "LaunchImage-800-Portrait-736h");
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(375.6, 667.9), "LaunchImage-800-667h");
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(768, 1024), std::nullopt);
  EXPECT_EQ(RKLaunchPageOverlay::launchImageNameForSize(667, 375), std::nullopt);
  for (auto [w, h] : {std::pair{320, 480}, {320, 568}, {375, 667}, {414, 736}}) {
    // A name alone is not enough: it must lead to an image exactly as large as the screen it
    // stands for.
    auto image = ui::Image::named(*RKLaunchPageOverlay::launchImageNameForSize(w, h));
    ASSERT_FALSE(image.isNull()) << w << "x" << h;
    EXPECT_EQ(image.size().width, w);
    EXPECT_EQ(image.size().height, h);
  }
}

// The overlay as the login screen shows it while it loads.
class LoginLaunchPageTest : public AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    RKGlobalData::discardSharedInstance();
  }
  // Puts a new login screen at the root, as a fresh start or a log-out does. The clock is not
  // advanced here, so a page's closing time counts from this call. Use the returned reference only
  // until the next call, which replaces the root.
  RKLoginViewController& showLogin() {
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
    EXPECT_NE(login, nullptr);
    return *login;
  }
};

TEST_F(LoginLaunchPageTest, ShownOncePerRunWhicheverScreenComesFirst) {
  defaults().setObject(RKOpenPageModel::kStoredKey, page(clock(), -60, 3600, 0));
  auto& first = showLogin();
  auto overlay = first.launchOverlay().launchView();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->window(), window.get());
  EXPECT_EQ(driver->button("跳过"), nullptr);
  // The login screen brings the status bar back as it appears.
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_TRUE(flag());
  // Both times are needed: the first starts the closing animation, the second lets it finish and
  // take the view off.
  clock().advance(RKLaunchPageOverlay::kAutoCloseSeconds + RKLaunchPageOverlay::kCloseAnimationSeconds);
  EXPECT_EQ(overlay->window(), nullptr);

  // After a log-out in the same run: no overlay.
  auto& second = showLogin();
  // The page is still stored and inside its window, so the flag set by the first screen is what
  // keeps it away.
  EXPECT_EQ(second.launchOverlay().launchView(), nullptr);

  // The next run shows the stored page again.
  RKGlobalData::discardSharedInstance();
  auto& third = showLogin();
  ASSERT_NE(third.launchOverlay().launchView(), nullptr);
  clock().advance(RKLaunchPageOverlay::kAutoCloseSeconds + RKLaunchPageOverlay::kCloseAnimationSeconds);
  EXPECT_EQ(third.launchOverlay().launchView()->window(), nullptr);
}

TEST_F(LoginLaunchPageTest, NoStoredPageSetsTheFlagSoNoLaterScreenShowsOne) {
  showLogin();
  EXPECT_TRUE(flag());
  // A page stored later in the run (by the home screen) waits for the next run.
  defaults().setObject(RKOpenPageModel::kStoredKey, page(clock(), -60, 3600, 1));
  auto& again = showLogin();
  EXPECT_EQ(again.launchOverlay().launchView(), nullptr);
}

TEST_F(LoginLaunchPageTest, TheTimerClosesThePageAfterItsScreenHasGone) {
  defaults().setObject(RKOpenPageModel::kStoredKey, page(clock(), -60, 3600, 0));
  // A weak pointer, so that the test itself does not keep the view alive and hide its release.
  std::weak_ptr<ui::View> overlay;
  {
    auto& login = showLogin();
    overlay = login.launchOverlay().launchView();
  }
  window->setRootViewController(ui::ScreenFactory::instantiate("RKMain", "RKMain"));
  // The overlay hangs on the window, not in the login screen's view, so replacing the root leaves
  // it in place.
  ASSERT_FALSE(overlay.expired());
  clock().advance(RKLaunchPageOverlay::kAutoCloseSeconds + RKLaunchPageOverlay::kCloseAnimationSeconds);
  // Either end is accepted: the view has been released, or something still holds it but it is off
  // the window.
  EXPECT_TRUE(overlay.expired() || overlay.lock()->window() == nullptr);
}

}  // namespace
