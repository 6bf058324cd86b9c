// The home screen's launch page, notice, banner carousel, industry panel and first-run guide,
// through the screen driver against the demo service.
#include "api/RKHTTPClient.h"
#include "browse/RKActivitiesViewController.h"
#include "browse/RKAutoScrollView.h"
#include "browse/RKHomeActivitiesCell.h"
#include "browse/RKHomeAddressView.h"
#include "browse/RKIndustryCell.h"
#include "browse/RKIndustryViewController.h"
#include "model/browse/RKAdListModel.h"
#include "platform/foundation/PendingWork.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "shell/RKBaseController.h"
#include "shell/RKGlobalData.h"
#include "shell/RKPaoMaView.h"
#include "tests/browse/HomeScreenTest.h"

#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace homeoverlaystest {

using devservice::Reply;
using hometest::HomeScreenTest;
using ::testing::Contains;
using ::testing::HasSubstr;

// Builds a home screen against a local demo service and checks what is laid over or above its
// feed. Each case sets the scene in advance, through stored defaults and routed replies, because
// the screen reads them while it is built or while its data arrives. It then acts through the
// driver, moves the test's clock by hand and settles, and reads the result back from views,
// defaults, recorded analytics events and the service's request log. Where a reply leaves no
// visible trace, the log or the count of pending requests shows that it was dealt with before the
// check is made.
constexpr const char* kOpenPageKey = "USERDEFAULTS_OPENPAGE";
// Holds true once the guide counts as seen. Closing the guide stores it, and so does leaving the
// home tab, so a case that wants the guide has to store false first.
constexpr const char* kGuideKey = "USERDEFAULTS_ISSHOW_GUIDE_HOME";
// The guide is for a user who has earned nothing: 0 lets it show, and 0.01 is already enough to
// keep it away.
constexpr const char* kIncomeKey = "USERDEFAULTS_USER_INCOME";
constexpr const char* kNoticePath = "/v2/api/notify/variousNotify/0";

// Adds the steps the overlay cases share. The helpers for the banner row and its carousel look
// them up at the moment of the call and may return null, so callers assert on the result before
// using it.
class RKHomeOverlaysTest : public HomeScreenTest {
 protected:
  void SetUp() override {
    HomeScreenTest::SetUp();
    // Most cases want no guide in the way; the guide's own cases put these back.
    defaults().setObject(kGuideKey, true);
    // A positive income keeps the guide away by itself, just as the stored flag does. A guide case
    // must therefore overwrite both values, or the one left over still hides the guide.
    defaults().setObject(kIncomeKey, 12.5);
  }

  // A home screen built now, as at the app's launch, on the window.
  std::shared_ptr<RKHomeViewController> buildHome() {
    auto screen = std::make_shared<RKHomeViewController>();
    // The result is dropped because asking for the view is what loads the screen. The launch page
    // is decided by the time this helper returns, so whatever it depends on has to be stored
    // before the call.
    screen->view();
    driver->settle();
    return screen;
  }

  // Section 0 holds the banner row and section 1 the ads. The layout pass comes first so that the
  // table has its cells in place, and the cast gives null if no banner cell is there. Tests call
  // this again after a page was opened instead of keeping the earlier cell.
  std::shared_ptr<RKHomeActivitiesCell> bannerRow() {
    auto& table = *home()->tableView();
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<RKHomeActivitiesCell>(table.cellForRow(ui::IndexPath::forRow(0, 0)));
  }

  size_t openPageRequests() {
    size_t count = 0;
    // The path ends in a district id, so only its beginning is compared: rfind with position 0 can
    // match nowhere but at the start. "/v2/api/openpage/310000" adds 1, while
    // "/hz/v2/api/openpage/330100" gives npos and adds 0.
    for (const auto& request : service().requests()) count += request.path.rfind("/v2/api/openpage/", 0) == 0;
    return count;
  }

  ui::NavigationController* homeStack() { return home()->navigationController(); }

  // The feed with these banners, and the carousel of its banner row.
  std::shared_ptr<RKAutoScrollView> showBanners(const Json& banners) {
    // The route has to stand before the feed is shown, since that is when the home asks for its
    // banners; set later, the demo's own banners would already have been fetched.
    service().route("GET", "/v2/api/banner/items/mobile", Reply::envelope({{"bannerItems", banners}}));
    showDemoFeed();
    // Banners come by a request separate from the feed's, so a shown feed does not mean they are
    // there. The optional is tested first because it has no value until a reply has been taken in.
    EXPECT_TRUE(waitFor([&] { return home()->bannerData() && home()->bannerData()->size() == banners.size(); }));
    driver->settle();
    auto row = bannerRow();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this helper has
    // to return one. The caller gets null instead and stops there.
    EXPECT_TRUE(row) << driver->describe();
    return row ? row->autoScrollView() : nullptr;
  }

  // Expects the panel to be closed and at rest. A failing ASSERT in here leaves only this helper,
  // not the test that called it.
  void showPanel() {
    ASSERT_TRUE(driver->tap(home()->headView()->industryBtn())) << driver->describe();
    // One second carries the opening to its end. While the panel still moves, taps on the industry
    // button are ignored, so a test that went on at once would act on a half-open panel.
    clock().advance(1.0);
    driver->settle();
    ASSERT_TRUE(home()->isShowIndustry());
  }
};

// ---- launch page ----

TEST_F(RKHomeOverlaysTest, TheStoredLaunchPageShowsOnlyInsideItsWindowAndClosesByItsType) {
  // One stored page for each row. Its window is given relative to the present, so the rows hold
  // whenever the test runs.
  struct Case {
    const char* name;
    double startFromNow;
    double endFromNow;  // seconds; NAN: no end
    // A null value leaves the key out of the stored page. A page without a type is expected to
    // behave like type 0: no skip button, and it closes by itself.
    Json type;
    bool shown;
    // Also decides how the page must go: with a skip button it has to outlast the wait and leave
    // on the tap, without one it has to be gone after the wait.
    bool skip;
  };
  const Case cases[] = {
      {"current, type 0", -60, 3600, 0, true, false},
      {"current, type 1", -60, 3600, 1, true, true},
      {"current, no type", -60, 3600, Json(), true, false},
      {"starts later", 60, 3600, 0, false, false},
      {"ended", -3600, -60, 0, false, false},
      {"no end", -60, NAN, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is shared by the whole run and is set when a page shows. Without this reset, the
    // first row would keep the page of every later row away.
    RKGlobalData::shareInstance().setHasShowLaunchPage(false);
    double now = foundation::now();
    // The clock counts in seconds and the stored page in milliseconds. With now at 1000 and a
    // start 60 seconds ago, the stored startTime is (1000 - 60) * 1000 = 940000.
    Json page = {{"img", url("/demo/images/launch01.png")}, {"startTime", (now + c.startFromNow) * 1000}};
    // NAN compares unequal even to itself, so it takes isnan to recognise it. The key is then left
    // out altogether, which is what a page without an end looks like.
    if (!std::isnan(c.endFromNow)) page["endTime"] = (now + c.endFromNow) * 1000;
    if (!c.type.is_null()) page["type"] = c.type;
    defaults().setObject(kOpenPageKey, page);

    auto screen = buildHome();
    const auto& overlay = screen->launchOverlay().launchView();
    // There are two ways of not showing: no launch view was made, or it was made and has no
    // parent. Either one makes the left side false.
    EXPECT_EQ(overlay && overlay->superview(), c.shown) << driver->describe();
    EXPECT_EQ(driver->hasText("跳过"), c.skip) << driver->describe();
    // Shown or not, the run's launch page has been dealt with only when one showed.
    EXPECT_EQ(RKGlobalData::shareInstance().hasShowLaunchPage(), c.shown);
    if (!c.shown) continue;
    if (std::string(c.name) == "current, type 1") screenshot("home-launch-page-skip");
    // The first step reaches the 3 seconds after which a page without a skip button goes, and the
    // second gives it time to leave the window. A type 1 page must still be there after both.
    clock().advance(3.0);
    driver->settle();
    clock().advance(1.0);
    driver->settle();
    if (c.skip) {
      EXPECT_TRUE(overlay->superview()) << "a page with a skip button stays until the user skips";
      ASSERT_TRUE(driver->tap("跳过"));
      clock().advance(1.0);
      driver->settle();
    }
    EXPECT_FALSE(overlay->superview()) << driver->describe();
  }
}

// The flag is the only link between the two screens built here: the first finds nothing stored and
// still sets it, and the second finds a page but comes too late in the run.
TEST_F(RKHomeOverlaysTest, ALaunchPageShowsOncePerRunAndNotWithoutAStoredPage) {
  RKGlobalData::shareInstance().setHasShowLaunchPage(false);
  defaults().removeObjectForKey(kOpenPageKey);
  auto none = buildHome();
  EXPECT_FALSE(none->launchOverlay().launchView());
  EXPECT_TRUE(RKGlobalData::shareInstance().hasShowLaunchPage()) << "nothing stored: dealt with";

  double now = foundation::now();
  // The window is open, from one second ago to sixty seconds ahead, so the times are not what
  // keeps this page away.
  defaults().setObject(kOpenPageKey, {{"img", ""}, {"startTime", (now - 1) * 1000}, {"endTime", (now + 60) * 1000}});
  auto later = buildHome();
  EXPECT_FALSE(later->launchOverlay().launchView()) << "the login screen or an earlier build showed it";
}

TEST_F(RKHomeOverlaysTest, TheFetchedLaunchPageIsStoredOrRemovedByTheReply) {
  showDemoFeed();
  ASSERT_TRUE(waitFor([&] { return defaults().hasKey(kOpenPageKey); }));
  Json stored = defaults().objectForKey(kOpenPageKey);
  // The fallback of -1 is returned when the key is missing, so a page stored without a type cannot
  // pass for type 0.
  EXPECT_EQ(stored.value("type", -1), 0);
  EXPECT_EQ(stored.value("img", ""), url("/demo/images/launch01.png"));
  // The next launch shows it: over everything, its picture from the service, gone after 3 s.
  RKGlobalData::shareInstance().setHasShowLaunchPage(false);
  auto next = buildHome();
  auto overlay = next->launchOverlay().launchView();
  ASSERT_TRUE(overlay && overlay->superview());
  auto picture = std::dynamic_pointer_cast<ui::ImageView>(overlay->subviews().front());
  ASSERT_TRUE(picture);
  // The width is read while the placeholder still stands. A change of width is then the sign that
  // the downloaded picture has taken its place.
  double placeholderWidth = picture->image().size().width;
  EXPECT_TRUE(waitFor([&] { return picture->image().size().width != placeholderWidth; }));
  screenshot("home-launch-page");
  clock().advance(4.0);
  driver->settle();
  EXPECT_FALSE(overlay->superview());

  struct Case {
    const char* name;
    Reply reply;
    std::optional<std::string> storedImg;  // absent: nothing stored
  };
  Json page = {{"img", "http://x/p.png"}, {"startTime", 1}, {"endTime", 2}};
  const Case cases[] = {
      {"a page", Reply::envelope(page), "http://x/p.png"},
      {"an empty dictionary", Reply::envelope(Json::object()), std::nullopt},
      {"a list", Reply::envelope(Json::array({page})), std::nullopt},
      {"a text", Reply::envelope("page"), std::nullopt},
      {"nothing", Reply::envelope(Json()), std::nullopt},
  };
  // Tells a removed page from one without a picture: anything that is not an object gives nullopt,
  // while an object lacking "img" gives an empty text.
  auto storedImg = [&]() -> std::optional<std::string> {
    Json value = defaults().objectForKey(kOpenPageKey);
    if (!value.is_object()) return std::nullopt;
    return value.value("img", "");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a page that matches no expected result. A reply that was ignored would
    // leave "old" behind, and the row would fail whether it expects a new page or none.
    defaults().setObject(kOpenPageKey, {{"img", "old"}});
    service().route("GET", "/v2/api/openpage/*", c.reply);
    home()->getOpenPage();
    EXPECT_TRUE(waitFor([&] { return storedImg() == c.storedImg; })) << storedImg().value_or("(none)");
  }
  // A failure changes nothing.
  service().route("GET", "/v2/api/openpage/*", Reply::envelope(Json(), 0, "出错了"));
  // A failed reply leaves nothing to wait for on screen or in the defaults. The test therefore
  // waits until the log has grown, and lets the screen settle before it looks.
  size_t before = openPageRequests();
  home()->getOpenPage();
  ASSERT_TRUE(waitFor([&] { return openPageRequests() > before; }));
  driver->settle();
  // The last row of the table removed the page, so unchanged means still absent here.
  EXPECT_EQ(storedImg(), std::nullopt);
}

// ---- notice ----

TEST_F(RKHomeOverlaysTest, TheNoticeStaysWithItsCloseButtonOrClosesByItselfAfterViewSec) {
  auto* screen = home();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitFor([&] { return screen->isNoticeShown(); }));
  driver->settle();
  clock().advance(1.0);
  driver->settle();
  // The demo's notice: viewSec 0, so the strip stays under the navigation bar with a close button.
  const auto& strip = screen->paoMaView();
  EXPECT_THAT(driver->describe(), HasSubstr("本周末全城美食节开幕"));
  // An open strip fills 64 to 106 and pushes the table down by its own height, 64 + 42 = 106.
  // Closed, it lies at 64 - 42 = 22, so that its lower edge meets the table's top at 64.
  EXPECT_EQ(strip->frame().y(), 64);
  EXPECT_EQ(strip->frame().height(), 42);
  EXPECT_EQ(screen->tableView()->frame().y(), 106);
  ASSERT_TRUE(strip->closeBtn());
  EXPECT_FALSE(strip->closeBtn()->isHidden());
  clock().advance(60);
  driver->settle();
  EXPECT_EQ(strip->frame().y(), 64) << "only the user closes it";
  screenshot("home-notice");
  // Measured before the close, because the table gains what the strip gives up. It moves up by 42
  // and grows by 42, which leaves its bottom edge where it was.
  double tableHeight = screen->tableView()->frame().height();
  ASSERT_TRUE(driver->tap(strip->closeBtn()));
  clock().advance(1.0);
  driver->settle();
  EXPECT_EQ(strip->frame().y(), 22);
  EXPECT_EQ(screen->tableView()->frame().y(), 64);
  EXPECT_EQ(screen->tableView()->frame().height(), tableHeight + 42);

  // A notice of 3 seconds has no close button and goes by itself.
  service().route("GET", kNoticePath, Reply::envelope({{"content", "限时活动"}, {"viewSec", "3"}}));
  screen->getNotifyData();
  ASSERT_TRUE(waitFor([&] { return screen->isNoticeShown(); }));
  // After one second the notice's three have not run out, so it must still be in place. The three
  // added below make four in all, enough for its time and its way out.
  clock().advance(1.0);
  driver->settle();
  EXPECT_EQ(strip->frame().y(), 64);
  EXPECT_TRUE(strip->closeBtn()->isHidden());
  clock().advance(3.0);
  driver->settle();
  EXPECT_EQ(strip->frame().y(), 22);
  EXPECT_EQ(screen->tableView()->frame().y(), 64);

  // An empty text, something else than a dictionary, or a failure shows nothing.
  for (const Reply& reply : {Reply::envelope({{"content", ""}, {"viewSec", 0}}), Reply::envelope(Json::array()),
                             Reply::envelope(Json(), 0, "出错了")}) {
    service().route("GET", kNoticePath, reply);
    // Earlier notice requests are already in the log, so the arrival of the new one shows as a
    // count above this one.
    size_t before = service().requests("GET", kNoticePath).size();
    screen->getNotifyData();
    ASSERT_TRUE(waitFor([&] { return service().requests("GET", kNoticePath).size() > before; }));
    driver->settle();
    clock().advance(1.0);
    driver->settle();
    EXPECT_FALSE(screen->isNoticeShown());
    EXPECT_EQ(screen->tableView()->frame().y(), 64);
  }
}

// The logged-in home rests once nothing but its notice and its banners moves: both go on
// without end, so waiting for a settled screen (a screenshot) does not wait for them, not even
// while a banner turns.
TEST_F(RKHomeOverlaysTest, TheHomeSettlesWhileItsNoticeScrollsAndItsBannersTurn) {
  Json banners = {{{"picUri", url("/demo/images/banner01.png")}, {"title", "夏日美食节"}, {"url", ""}},
                  {{"picUri", url("/demo/images/banner02.png")}, {"title", "新店开业"}, {"url", ""}}};
  auto carousel = showBanners(banners);
  ASSERT_TRUE(carousel);
  // Replies are let go as the app's own event loop lets them go, at its next turn.
  auto workEnded = [] {
    // Qt deletes an object given to deleteLater only when its DeferredDelete event is delivered.
    // The null receiver delivers those of all objects, so finished replies are let go and the
    // count below can reach zero.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return foundation::PendingWork::count() == 0;
  };
  ASSERT_TRUE(waitFor([&] { return home()->isNoticeShown(); }));
  driver->settle();
  ASSERT_TRUE(waitFor(workEnded)) << "in flight:" << testsupport::workInFlight();
  // The strip's slide-in and the pictures' fades end, as they would in a moment.
  ui::View::finishDrawnAnimations();
  const auto& strip = home()->paoMaView();
  ASSERT_TRUE(strip->isScrolling());
  ASSERT_TRUE(carousel->isTimerRunning());
  // Into the notice's next step, drawn as it runs, and on to the start of a banner's turn: the
  // carousel shows the next page at once and draws its way there.
  clock().advance(strip->timeInterval());
  const double width = carousel->scrollView()->frame().width();
  // With a width of 0 the test for a turn would compare the offset with 2 * 0, and a carousel at
  // rest at 0 would pass for a turning one.
  ASSERT_GT(width, 0);
  // The offset takes its target value as soon as a turn starts, while the drawing is still on its
  // way. For a width of 375, an offset of 750 means a turn is running; once the turn has ended the
  // offset is a different one again.
  auto turning = [&] { return carousel->scrollView()->contentOffset().x == 2 * width; };
  // Small steps stop the clock close to the start of the turn. One jump over the whole interval
  // could land after its end, and there would be no turn left to settle in.
  for (double waited = 0; !turning() && waited <= carousel->autoScrollInterval(); waited += 0.05) {
    clock().advance(0.05);
  }
  ASSERT_TRUE(turning()) << "no banner turned within its interval";
  const size_t pageBefore = carousel->currentPage();

  const double asked = foundation::now();
  std::optional<double> settledAt;
  // Recorded inside the callback, at the moment of settling. Without it, a screen that simply
  // waited for the turn to end could not be told from one that settled during it.
  bool turningWhenSettled = false;
  ui::Snapshot::whenSettled([&] {
    settledAt = foundation::now();
    turningWhenSettled = turning();
  });
  // At most 20 steps of 0.05, one second in all. Work in flight is let finish after each step, so
  // that the only thing which could still hold up settling is the movement on screen.
  for (int i = 0; i < 20 && !settledAt; ++i) {
    clock().advance(0.05);
    ASSERT_TRUE(waitFor(workEnded)) << "in flight:" << testsupport::workInFlight();
  }
  ASSERT_TRUE(settledAt) << "still waiting after a second";
  // Both times come from the same clock, so the limit of 0.3 equals six of the steps above,
  // however slow the machine is.
  EXPECT_LE(*settledAt - asked, 0.3);
  EXPECT_TRUE(turningWhenSettled) << "the banner's turn was over before the screen settled";
  EXPECT_TRUE(strip->isScrolling());
  EXPECT_TRUE(carousel->isTimerRunning());
  // The turn ends on the next banner.
  clock().advance(RKAutoScrollView::kTurnDuration);
  EXPECT_FALSE(turning());
  // The page number changes only as the turn ends, so the one noted during the turn is still the
  // old one. With two banners the remainder wraps round: 0 goes to 1, and 1 goes back to 0.
  EXPECT_EQ(carousel->currentPage(), (pageBefore + 1) % 2);
}

// ---- banners ----

TEST_F(RKHomeOverlaysTest, ABannerTapIsCountedAndOpensItsPageOnlyWithAnAddress) {
  Json banners = {{{"picUri", "/demo/images/banner01.png"}, {"title", "夏日美食节"}, {"url", "/demo/activity/summer"}},
                  {{"picUri", "/demo/images/banner02.png"}, {"title", "新店开业"}, {"url", ""}}};
  // The list above holds bare paths. They are completed here because a picture is fetched by its
  // full address on the local service.
  for (auto& banner : banners) banner["picUri"] = url(banner["picUri"].get<std::string>());
  banners[0]["url"] = url("/demo/activity/summer");
  service().route("GET", "/demo/activity/summer", Reply::text("<html><body>夏日美食节</body></html>", "text/html"));
  auto carousel = showBanners(banners);
  ASSERT_TRUE(carousel);
  EXPECT_EQ(carousel->numberOfImage(), 2u);
  EXPECT_TRUE(carousel->isTimerRunning());
  screenshot("home-banners");

  // Index 1 names a place in the carousel, not a banner: the view there shows the current page, so
  // the same index is tapped again after the swipe below. The events count from 1, which makes
  // page 0 homepage_banner1 and page 1 homepage_banner2.
  ASSERT_TRUE(driver->tap(carousel->imageView(1)));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), Contains("homepage_banner1"));
  ASSERT_EQ(homeStack()->viewControllers().size(), 2u) << driver->describe();
  auto* page = dynamic_cast<RKActivitiesViewController*>(homeStack()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->activityTitle(), "夏日美食节");
  EXPECT_TRUE(page->hidesBottomBarWhenPushed());
  // The back gesture is tried first. If it is not taken, the stack is popped directly and the
  // comma expression yields true, so the return home is proved by the stack size checked below and
  // not by this line.
  ASSERT_TRUE(driver->swipeBack() || (homeStack()->popViewController(false), true));
  clock().advance(1.0);
  driver->settle();
  ASSERT_EQ(homeStack()->viewControllers().size(), 1u);

  // The next banner, by a swipe: counted, but without an address it opens nothing.
  carousel = bannerRow()->autoScrollView();
  driver->swipePage(*carousel->scrollView(), +1);
  clock().advance(1.0);
  driver->settle();
  EXPECT_EQ(carousel->currentPage(), 1u);
  ASSERT_TRUE(driver->tap(carousel->imageView(1)));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), Contains("homepage_banner2"));
  EXPECT_EQ(homeStack()->viewControllers().size(), 1u);
}

// The event and the stack are checked together: the event proves that the tap reached the banner,
// and the stack of one proves that its address was then turned down.
TEST_F(RKHomeOverlaysTest, ABannerLinkThatIsNoWebAddressOpensNothing) {
  Json banners = {{{"picUri", url("/demo/images/banner01.png")}, {"title", "本地文件"}, {"url", "file:///etc/hostname"}},
                  {{"picUri", url("/demo/images/banner02.png")}, {"title", "数据"}, {"url", "data:text/html,<p>x</p>"}}};
  auto carousel = showBanners(banners);
  ASSERT_TRUE(carousel);
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(driver->tap(carousel->imageView(1)));
    driver->settle();
    EXPECT_THAT(sdks.analytics->events(), Contains("homepage_banner" + std::to_string(page + 1)));
    EXPECT_EQ(homeStack()->viewControllers().size(), 1u) << driver->topScreenName();
    driver->swipePage(*carousel->scrollView(), +1);
    clock().advance(1.0);
    driver->settle();
  }
}

// A click on a banner whose hand jitters by a few points while the button is down still opens its
// page; a press moved further is a drag (of the list, or of the carousel) and opens nothing.
TEST_F(RKHomeOverlaysTest, AClickOnABannerThatJittersAFewPointsStillOpensItsPage) {
  Json banners = {{{"picUri", url("/demo/images/banner01.png")}, {"title", "夏日美食节"}, {"url", url("/demo/activity/summer")}},
                  {{"picUri", url("/demo/images/banner02.png")}, {"title", "新店开业"}, {"url", url("/demo/activity/summer")}}};
  service().route("GET", "/demo/activity/summer", Reply::text("<html><body>夏日美食节</body></html>", "text/html"));
  ASSERT_TRUE(showBanners(banners));
  driver->activate();
  // Each jitter is the way from press to release, in points. The largest that must still open is 4
  // on both axes and the smallest that must not is 30 on one; where the limit lies between them is
  // left open.
  struct Case {
    ui::Point jitter;
    bool opens;
  } cases[] = {{{3, 0}, true}, {{0, -3}, true}, {{-2, 2}, true}, {{4, -4}, true}, {{0, -30}, false}, {{-30, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.jitter.x << "," << c.jitter.y);
    auto carousel = bannerRow()->autoScrollView();
    ASSERT_TRUE(driver->mouseDrag(carousel->imageView(1), c.jitter));
    driver->settle();
    EXPECT_EQ(dynamic_cast<RKActivitiesViewController*>(homeStack()->topViewController()) != nullptr, c.opens)
        << driver->topScreenName();
    // Asks for the actual stack and not for the expected result, so a page opened by mistake is
    // closed too and the next row starts from the home screen.
    if (homeStack()->viewControllers().size() > 1) {
      ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
      driver->settle();
    }
    ASSERT_EQ(homeStack()->viewControllers().size(), 1u) << driver->topScreenName();
    // A vertical drag may have scrolled the list, and the next press has to find the banner in its
    // usual place.
    home()->tableView()->setContentOffset({0, 0});
    // A carousel dragged short of a page goes back to it.
    clock().advance(1.0);
    driver->settle();
  }
}

TEST_F(RKHomeOverlaysTest, ABannerFailureShowsTheMessageAndKeepsTheBanners) {
  showDemoFeed();
  ASSERT_TRUE(waitFor([&] { return home()->bannerData() && home()->bannerData()->size() == 2; }));
  // Replaced only after the two demo banners have arrived. Any earlier, the failure could answer
  // the first request, and there would be no banners to keep.
  service().route("GET", "/v2/api/banner/items/mobile", Reply::envelope(Json(), 0, "活动暂时无法获取"));
  home()->getAcitvitiesData();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("活动暂时无法获取"); })) << driver->describe();
  EXPECT_EQ(home()->bannerData()->size(), 2u);
}

// ---- industry panel ----

TEST_F(RKHomeOverlaysTest, ChoosingAnIndustryReloadsPageOneOfItAndTapsWhileMovingAreIgnored) {
  showDemoFeed();
  auto* screen = home();
  // The banners come by a request of their own, which may answer after the feed.
  ASSERT_TRUE(waitFor([&] { return screen->bannerData() && !screen->bannerData()->empty(); }));
  EXPECT_EQ(screen->headView()->industryBtn()->currentTitle(), "全部类别");

  // With the banners in view the table first jumps so that the bar is at the top.
  ASSERT_TRUE(driver->tap(screen->headView()->industryBtn()));
  EXPECT_TRUE(screen->isIndustryAnimation());
  ASSERT_TRUE(driver->tap(screen->headView()->industryBtn()));  // ignored while it moves
  clock().advance(1.0);
  driver->settle();
  EXPECT_TRUE(screen->isShowIndustry()) << "the second tap did not close it";
  EXPECT_FALSE(screen->isIndustryAnimation());
  // Scrolled by exactly the height of the banner row, the list has its address bar at the top
  // edge. The panel is then placed one bar height below the table's top, so the bar stays visible
  // above it.
  EXPECT_EQ(screen->tableView()->contentOffset().y, RKHomeViewController::kBannerRowHeight);
  EXPECT_EQ(screen->industryVC()->view()->frame().y(),
            screen->tableView()->frame().y() + RKHomeAddressView::kHeight);
  EXPECT_FALSE(screen->backgroundBtn()->isHidden());
  EXPECT_TRUE(driver->hasText("美食")) << driver->describe();
  EXPECT_TRUE(driver->hasText("休闲娱乐"));
  EXPECT_FALSE(driver->hasText("火锅")) << "only the top level is listed";
  screenshot("home-industry-panel");

  size_t before = feedRequests();
  auto& list = *screen->industryVC()->tableView();
  // The demo's first entry, "全部", leads back to every industry; "美食" follows it.
  ASSERT_TRUE(driver->tapRow(list, ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(waitFor([&] { return feedRequests() > before; }));
  auto request = service().requests("GET", kFeedPath).back();
  EXPECT_EQ(request.queryValue("industry"), "1");
  EXPECT_EQ(request.queryValue("pageNumber"), "1");
  // The request in the log only shows that the list was asked for. The ads are those of the chosen
  // industry once the pager has stopped loading.
  ASSERT_TRUE(waitFor([&] { return !screen->pager()->isLoading(); }));
  clock().advance(1.0);
  driver->settle();
  EXPECT_FALSE(screen->isShowIndustry());
  EXPECT_TRUE(screen->backgroundBtn()->isHidden());
  EXPECT_EQ(screen->industryID(), "1");
  EXPECT_EQ(screen->headView()->industryBtn()->currentTitle(), "美食");
  for (const auto& ad : screen->adsArr()) EXPECT_EQ(ad->parentIndustryId, "1") << ad->title.value_or("");

  // Opened again: the chosen row is marked; the dimming closes it.
  showPanel();
  // The table fetched before the first choice is still valid, since the panel is closed and opened
  // again without being replaced.
  auto marked = std::dynamic_pointer_cast<RKIndustryCell>(list.cellForRow(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(marked);
  EXPECT_FALSE(marked->selectImg()->isHidden());
  auto other = std::dynamic_pointer_cast<RKIndustryCell>(list.cellForRow(ui::IndexPath::forRow(0, 0)));
  EXPECT_TRUE(other->selectImg()->isHidden());
  ASSERT_TRUE(driver->tap(screen->backgroundBtn()));
  clock().advance(1.0);
  driver->settle();
  EXPECT_FALSE(screen->isShowIndustry());
  EXPECT_FALSE(screen->industryVC()->view()->superview());

  // Escape closes it as the dimming does, the choice unchanged; then it closes nothing more.
  showPanel();
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  clock().advance(1.0);
  driver->settle();
  EXPECT_FALSE(screen->isShowIndustry());
  EXPECT_FALSE(screen->industryVC()->view()->superview());
  EXPECT_TRUE(screen->backgroundBtn()->isHidden());
  EXPECT_FALSE(driver->hasText("休闲娱乐"));
  EXPECT_EQ(screen->headView()->industryBtn()->currentTitle(), "美食");
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  // Checked straight after the key, with no time passed. A close would have started an animation,
  // so none running means that the key set nothing moving.
  EXPECT_FALSE(screen->isIndustryAnimation());
}

// A pull's refresh is still on its way when an industry is chosen: the choice restarts the list
// with that industry at once instead of waiting on the reply for every industry.
TEST_F(RKHomeOverlaysTest, AnIndustryChosenWhileARefreshIsOnItsWayRestartsTheList) {
  showDemoFeed();
  auto* screen = home();
  ASSERT_TRUE(waitFor([&] { return screen->bannerData() && !screen->bannerData()->empty(); }));
  // The demo's handler has to be fetched before the route below takes its place. The new route
  // passes every request on to it and changes only when the reply is sent.
  auto feed = service().handlerFor("GET", kFeedPath);
  ASSERT_TRUE(feed);
  service().route("GET", kFeedPath, [feed](const devservice::RecordedRequest& request) {
    devservice::Reply reply = feed(request);
    // A missing industry and an empty one both mean every industry, and value_or makes them the
    // same. Those replies are held back, while a request for industry 1 is answered at once.
    return request.queryValue("industry").value_or("").empty() ? reply.held() : reply;
  });

  const size_t before = feedRequests();
  driver->pullDown(*screen->tableView(), 120);
  ASSERT_TRUE(waitForHeld(1, kFeedPath));
  EXPECT_TRUE(screen->pager()->isRefreshing());

  showPanel();
  ASSERT_TRUE(driver->tapRow(*screen->industryVC()->tableView(), ui::IndexPath::forRow(1, 0)));
  // Two more than before: the pull's request, still held, and the one for the chosen industry. If
  // the choice waited for the pull's reply, the count would stop at one more.
  ASSERT_TRUE(waitFor([&] { return feedRequests() == before + 2; })) << "the choice asked at once";
  auto asked = service().requests("GET", kFeedPath).back();
  EXPECT_EQ(asked.queryValue("industry"), "1");
  EXPECT_EQ(asked.queryValue("pageNumber"), "1");
  ASSERT_TRUE(waitFor([&] { return !screen->pager()->isLoading(); }));
  clock().advance(1.0);
  driver->settle();
  ASSERT_FALSE(screen->adsArr().empty());
  for (const auto& ad : screen->adsArr()) EXPECT_EQ(ad->parentIndustryId, "1") << ad->title.value_or("");
  EXPECT_EQ(screen->headView()->industryBtn()->currentTitle(), "美食");
  auto shownIds = [screen] {
    std::vector<std::string> ids;
    for (const auto& ad : screen->adsArr()) ids.push_back(ad->id.value_or(""));
    return ids;
  };
  const auto chosen = shownIds();

  // The pull's own reply arrives last, for a list that is no longer shown: it changes nothing.
  ASSERT_EQ(service().release(kFeedPath), 1u);
  // The held reply has to have reached the client before the list is compared. Checked earlier, an
  // unchanged list would only show that nothing had arrived yet.
  ASSERT_TRUE(waitFor([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  driver->settle();
  EXPECT_EQ(shownIds(), chosen);
  for (const auto& ad : screen->adsArr()) EXPECT_EQ(ad->parentIndustryId, "1") << ad->title.value_or("");
  EXPECT_EQ(screen->headView()->industryBtn()->currentTitle(), "美食");
  EXPECT_FALSE(screen->pager()->isRefreshing());
}

TEST_F(RKHomeOverlaysTest, WithoutBannersThePanelOpensAtOnceAndLeavingTheTabClosesIt) {
  service().route("GET", "/v2/api/banner/items/mobile", Reply::envelope({{"bannerItems", Json::array()}}));
  showDemoFeed();
  auto* screen = home();
  showPanel();
  EXPECT_EQ(screen->tableView()->contentOffset().y, 0) << "no banner row: no jump";
  ASSERT_TRUE(driver->tapTab("我的"));
  clock().advance(1.0);
  driver->settle();
  EXPECT_FALSE(screen->isShowIndustry());
  EXPECT_FALSE(screen->industryVC()->view()->superview());
}

// Runs the panel on its own, without a home screen. The stored choice is a name and not an id, so
// both entries of that name are marked, while a tap reports the id of the very row tapped.
TEST_F(RKHomeOverlaysTest, ThePanelMarksEveryRowOfTheChosenNameAndReportsARepeatedChoice) {
  defaults().setObject("USERDEFAULTS_BASICDATA_INDUSTRYS",
                       {{"industrys",
                         {{{"id", "1"}, {"name", "美食"}, {"children", {{{"id", "11"}, {"name", "火锅"}}}}},
                          {{"id", "5"}, {"name", "美食"}},
                          {{"id", "2"}, {"name", "丽人"}}}}});
  auto panel = std::make_shared<RKIndustryViewController>();
  // Set before the view is first asked for, so the rows are already marked when they are filled.
  panel->setIndustry("美食");
  std::vector<std::pair<std::string, std::string>> chosen;
  panel->setSelectIndustryBlock([&](const std::string& name, const std::string& id) { chosen.emplace_back(name, id); });
  window->addOverlay(panel->view());
  panel->view()->setFrame({0, 100, 375, 300});
  driver->settle();
  auto& list = *panel->tableView();
  // Three top-level entries make three rows; the child entry under the first one gets none.
  ASSERT_EQ(list.numberOfRows(0), 3);
  std::vector<bool> marked;
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<RKIndustryCell>(list.cellForRow(ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    marked.push_back(!cell->selectImg()->isHidden());
  }
  EXPECT_EQ(marked, (std::vector<bool>{true, true, false}));
  ASSERT_TRUE(driver->tapRow(list, ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(driver->tapRow(list, ui::IndexPath::forRow(1, 0)));
  // The same row tapped twice is reported twice, so a listener has to cope with a choice that
  // changes nothing. The id 5 shows that the second row answered and not its namesake with id 1.
  EXPECT_EQ(chosen, (std::vector<std::pair<std::string, std::string>>{{"美食", "5"}, {"美食", "5"}}));
  panel->view()->removeFromSuperview();

  // No stored list: no rows.
  defaults().removeObjectForKey("USERDEFAULTS_BASICDATA_INDUSTRYS");
  auto empty = std::make_shared<RKIndustryViewController>();
  empty->view();
  EXPECT_EQ(empty->tableView()->numberOfRows(0), 0);
}

// ---- guide ----

TEST_F(RKHomeOverlaysTest, TheGuideShowsOnceForANewEarnerAndIsClosedForGood) {
  defaults().setObject(kGuideKey, false);
  defaults().setObject(kIncomeKey, 0);
  showDemoFeed();
  auto* screen = home();
  ASSERT_TRUE(screen->isShowGuide()) << driver->describe();
  EXPECT_FALSE(screen->tableView()->isScrollEnabled());
  ASSERT_TRUE(screen->guideBottomView());
  EXPECT_TRUE(screen->guideBottomView()->superview());
  screen->tableView()->reloadData();
  driver->settle();
  screenshot("home-guide");

  // A tap on the darkened part closes it, and it is stored as seen.
  std::shared_ptr<ui::View> cover;
  // Looks through the direct children only and keeps the last button among them. A null result
  // means there was no such button.
  for (const auto& sub : screen->guideBottomView()->subviews()) {
    if (std::dynamic_pointer_cast<ui::Button>(sub)) cover = sub;
  }
  ASSERT_TRUE(cover);
  ASSERT_TRUE(driver->tap(cover));
  driver->settle();
  EXPECT_FALSE(screen->isShowGuide());
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
  EXPECT_TRUE(defaults().boolForKey(kGuideKey));
  // The guide first came up with the feed, so the list is refreshed once more to give it the same
  // occasion again.
  driver->pullDown(*screen->tableView(), 100);
  ASSERT_TRUE(waitFor([&] { return !screen->pager()->isLoading(); }));
  driver->settle();
  EXPECT_FALSE(screen->isShowGuide()) << "seen: never again";
}

// The guide's one answer, 我知道了, only closes it: Escape presses it.
TEST_F(RKHomeOverlaysTest, EscapeClosesTheGuideAsItsAnswerDoes) {
  defaults().setObject(kGuideKey, false);
  defaults().setObject(kIncomeKey, 0);
  showDemoFeed();
  auto* screen = home();
  ASSERT_TRUE(screen->isShowGuide()) << driver->describe();
  driver->activate();
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  driver->settle();
  EXPECT_FALSE(screen->isShowGuide());
  EXPECT_FALSE(screen->guideBottomView());
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
  EXPECT_TRUE(defaults().boolForKey(kGuideKey));
  // Escape must be used up by the guide: the home screen stays on top and is not itself left.
  EXPECT_EQ(driver->topScreen(), screen);
}

TEST_F(RKHomeOverlaysTest, TheGuideStaysAwayForAnEarnerOrAfterTheTabWasLeft) {
  struct Case {
    const char* name;
    double income;
    bool leaveFirst;
  };
  // Each row leaves one reason to stay away. The earner has not seen the guide, so only the 0.01
  // counts; the second has earned nothing, so only having left the tab counts.
  const Case cases[] = {{"an earner", 0.01, false}, {"left the tab first", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored anew for each row, since a flag left at true would keep the guide away for a reason
    // other than the one under test.
    defaults().setObject(kGuideKey, false);
    defaults().setObject(kIncomeKey, c.income);
    if (c.leaveFirst) {
      ASSERT_TRUE(driver->tapTab("我的"));
      driver->settle();
      EXPECT_TRUE(defaults().boolForKey(kGuideKey)) << "leaving counts as seen";
      ASSERT_TRUE(driver->tapTab("首页"));
      driver->settle();
    }
    showDemoFeed();
    EXPECT_FALSE(home()->isShowGuide());
  }
}

}  // namespace homeoverlaystest
