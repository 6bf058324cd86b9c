// Loading the ad and laying it out: the two layouts, the head block, the title, the bottom and
// order bars, the table rows, the refetch on each appearance and the load failure.
#include "platform/foundation/DateFormat.h"
#include "browse/GEBAdDetailsHeadCell.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "browse/RKAdDetailStoreInfoCell.h"
#include "shell/RKAdDetailTitleCell.h"
#include "shell/RKAdDetailVipCell.h"
#include "platform/ui/NavigationBar.h"
#include "tests/browse/AdDetailScreenTest.h"

#include <gmock/gmock.h>

namespace addetaillayouttest {

using addetailtest::AdDetailScreenTest;

// Opens the ad detail screen on demo ad 101 or 102, or on a scripted ad opened as 900, and reads
// the live views to check what one ad record turns into. The answer has to be scripted before
// open(), because opening the screen is what fetches the ad; waitFor then covers whatever arrives
// later, such as a downloaded picture. The fixture adds nothing to its base, which supplies the
// service, the navigation stack, the driver and the clock. Tests that loop over cases leave the
// screen at the end of each turn, so the next one opens from the same stack. Animations are
// finished by advancing the test clock.
class GEBAdDetailsLayoutTest : public AdDetailScreenTest {};

TEST_F(GEBAdDetailsLayoutTest, TableLayoutShowsTheDemoAdInItsRows) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  // The two layouts exclude each other: this ad shows the table and hides the scroll view, and the
  // bar is clear here where the picture layout paints it red.
  EXPECT_FALSE(screen->detailsTableView()->isHidden());
  EXPECT_TRUE(screen->DMScrollView()->isHidden());
  EXPECT_TRUE(screen->navigationBarColor()->isClear());

  auto request = service().lastRequest("/v2/api/advertising/101");
  ASSERT_TRUE(request);
  // The size is asked for in pixels, two to a point: 750 x 542 pixels fill 375 x 271 points, which
  // is the height expected of the head row further down.
  EXPECT_EQ(request->queryValue("imageHeight"), "542");
  EXPECT_EQ(request->queryValue("imageWidth"), "750");

  auto& table = *screen->detailsTableView();
  auto title = std::dynamic_pointer_cast<RKAdDetailTitleCell>(table.cellForRow({0, 1}));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->adTitleLab()->attributedText()->string(), "午市套餐八折");
  EXPECT_EQ(title->adTitleLab()->attributedText()->lineSpacing(), 8);
  auto vip = std::dynamic_pointer_cast<RKAdDetailVipCell>(table.cellForRow({0, 2}));
  ASSERT_TRUE(vip);
  EXPECT_EQ(vip->vipTitleLab()->text(), "  ● 专享");
  // Valid until the shop's privilege ends (2027-01-01 00:00 UTC), on the day the zone reads.
  const std::string privilegeEnd = foundation::DateFormat::format(1798761600, "yyyy-MM-dd");
  // Amounts carry two decimals, and the end of validity follows in brackets. The day is formatted
  // by the same helper with no fixed zone, so the check holds whatever zone the test runs in.
  EXPECT_EQ(vip->vipDetailLab()->text(), "满100.00元减20.00元(" + privilegeEnd + "前有效)");
  auto ovb = std::dynamic_pointer_cast<RKAdDetailVipCell>(table.cellForRow({0, 3}));
  ASSERT_TRUE(ovb);
  EXPECT_EQ(ovb->vipTitleLab()->text(), "  ● O币");
  // The shop's coin privilege, as its editor saved it; an empty end text: no brackets.
  EXPECT_EQ(ovb->vipDetailLab()->text(), "满50.00元减5.00元");
  auto info = std::dynamic_pointer_cast<GEBAdDetailsInfoCell>(table.cellForRow({0, 4}));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->endDateLab()->text(), "2027-12-31");  // the ad's end
  EXPECT_EQ(info->collectCountLab()->text(), "56");
  EXPECT_FALSE(info->countView()->isHidden());
  auto store = std::dynamic_pointer_cast<RKAdDetailStoreInfoCell>(table.cellForRow({1, 0}));
  ASSERT_TRUE(store);
  EXPECT_EQ(store->storeNameLab()->text(), "老街面馆");
  EXPECT_EQ(store->addressLab()->text(), "南京东路100号");
  EXPECT_EQ(store->distanceLab()->text(), "320m");
  // This label depends on the record too: the demo shop is one the user already follows.
  EXPECT_EQ(store->followStoreLab()->text(), "已关注");

  EXPECT_EQ(table.rectForRow({0, 0}).height(), 271);
  EXPECT_EQ(table.rectForRow({1, 0}).height(), 167);
  EXPECT_EQ(table.rectForHeader(1).height(), 12);
  // Privilege rows grow by 20 points a line.
  EXPECT_EQ(static_cast<int>(table.rectForRow({0, 2}).height()) % 20, 0);
  // A collapsed row would pass the check for multiples of 20, since 0 % 20 is 0; this line demands
  // at least one line of text.
  EXPECT_GE(table.rectForRow({0, 2}).height(), 20);

  // The demo ad can be ordered from, so the order bar is up, while the cover over the earn button
  // stays hidden because earning is still open.
  EXPECT_FALSE(screen->specialBottomView()->isHidden());
  EXPECT_EQ(screen->toStoreBtn()->currentTitle(), "我要到店");
  EXPECT_EQ(screen->earnLab()->text(), "赚佣金");
  EXPECT_EQ(screen->iLikeLab()->text(), "我喜欢");
  EXPECT_TRUE(screen->hiddenEarnBtnView()->isHidden());

  // The head picture replaces the placeholder once downloaded, fading in.
  auto head = std::dynamic_pointer_cast<GEBAdDetailsHeadCell>(table.cellForRow({0, 0}));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->titleLabel()->text(), "午市套餐八折");
  EXPECT_EQ(head->nameLabel()->text(), "老街面馆");
  ASSERT_TRUE(waitFor([&] { return head->headImgView()->image().name() != "ph_addetail"; }));
  // A missing image would also differ from the placeholder's name, so the wait alone doesn't prove
  // that a picture arrived.
  EXPECT_FALSE(head->headImgView()->image().isNull());
  // The fade runs on the test clock; without this step alpha could still be on its way to 1.
  clock().advance(0.4);
  EXPECT_EQ(head->headImgView()->alpha(), 1);
  screenshot("addetail-table");
}

// The block is 64 points high and grows by 30 for each privilege present: 64 with none, 94 with
// either one, 64 + 30 + 30 = 124 with both. The same number must come back from headBlockHeight()
// and from the frame, or the picture placed below would overlap the block or leave a gap.
TEST_F(GEBAdDetailsLayoutTest, PictureLayoutHeadBlockFollowsThePrivileges) {
  struct Case {
    const char* name;
    bool privilege;
    bool ovb;
    double head;
  };
  const Json privilege{{"preferentialPolicy", "满100减20"}, {"expirationDescp", "周末可用"}};
  // The empty expiry text is deliberate input: the coin line must then read as the bare policy,
  // without a pair of empty brackets, while the shop line above gets its text in brackets.
  const Json ovb{{"preferentialPolicy", "O币抵5元"}, {"expirationDescp", ""}};
  for (const Case& c : {Case{"both", true, true, 124}, Case{"shop only", true, false, 94},
                        Case{"coin only", false, true, 94}, Case{"none", false, false, 64}}) {
    SCOPED_TRACE(c.name);
    // An absent privilege is sent as an explicit null, so the case doesn't depend on what the
    // scripted ad holds under that key by default.
    scriptAd(scriptedAd({{"type", "1"},
                         {"privilege", c.privilege ? privilege : Json()},
                         {"ovbPrivilege", c.ovb ? ovb : Json()}}));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->DMScrollView()->isHidden());
    EXPECT_EQ(screen->headBlockHeight(), c.head);
    EXPECT_EQ(screen->DMDetailView()->frame().height(), c.head);
    EXPECT_EQ(screen->DMVipDetailView()->isHidden(), !c.privilege);
    EXPECT_EQ(screen->DMovbVipDetailView()->isHidden(), !c.ovb);
    if (c.privilege) {
      EXPECT_EQ(screen->DMVipDetailLab()->text(), "满100减20(周末可用)");
    }
    if (c.ovb) {
      EXPECT_EQ(screen->DMovbVipDetailLab()->text(), "O币抵5元");
    }
    EXPECT_EQ(screen->DMTitleLab()->text(), "测试广告");
    EXPECT_EQ(*screen->navigationBarColor(), Utils::colorWithHexString("#e3383e"));
    EXPECT_EQ(screen->leftBarButton()->tag(), GEBAdDetailsViewController::kBackBarButtonTag);
    // Popped without animation and settled, so that the next case's screen is opened on the same
    // stack as this one.
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsLayoutTest, PictureLayoutTitleAndEndDate) {
  struct Case {
    const char* shopName;
    const char* title;
  };
  // Seven characters are the most a title shows. A name of seven passes unchanged, one of eight
  // keeps its first seven and gets three dots, and an empty name leaves the title empty.
  for (const Case& c : {Case{"七个字的店名啊", "七个字的店名啊"}, Case{"八个字的店名好长", "八个字的店名好..."},
                        Case{"", ""}}) {
    // 23:59:30 on 2027-05-01 in Shanghai: 60 seconds later is the next day.
    scriptAd(scriptedAd({{"type", "1"}, {"promotionEndDate", "1809187170000"},
                         {"shop", {{"id", "1"}, {"name", c.shopName}}}}));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), c.title);
    // The label shows the day of the end date plus one minute: 23:59:30 becomes 00:00:30, which
    // falls on 2 May. An end date printed as it stands would give 2027-05-01.
    EXPECT_EQ(screen->DMOutdateLab()->text(), "截止时间 2027-05-02");
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsLayoutTest, DemoPictureAdLoadsItsLongPictureUnderTheHeadBlock) {
  auto screen = open("102");
  ASSERT_TRUE(screen);
  // The content height is the sign that the picture has arrived and been sized, so the frames
  // below are read only after it is set.
  ASSERT_TRUE(waitFor([&] { return screen->DMScrollView()->contentSize().height > 0; }));
  EXPECT_EQ(screen->headBlockHeight(), 94);
  EXPECT_EQ(screen->pictureView()->frame().y(), 94);
  EXPECT_EQ(screen->pictureView()->frame().width(), 375);
  EXPECT_EQ(screen->pictureView()->frame().height(), 700);  // 1400 x 750 pixels at 375 points wide
  // The scroll range ends exactly where the picture does: 94 points of head block, for one
  // privilege, plus 700 of picture.
  EXPECT_EQ(screen->DMScrollView()->contentSize().height, 794);
  EXPECT_EQ(screen->title(), "川味坊");  // the shop's one name, its store record's
  screenshot("addetail-picture");
}

// Each case changes a few fields of the scripted ad. The order bar appears for either
// canPlaceOrder or relatedOrderId, and an existing order decides the button's title when both are
// set. Flags arrive as text: "1", "true" and "yes" count as set, "0" and " 00" as not set. An
// answered ad disables earning and changes its text, whereas a public welfare ad disables it, puts
// the cover up and leaves the text alone.
TEST_F(GEBAdDetailsLayoutTest, BarsFollowTheRecord) {
  struct Case {
    const char* name;
    Json changes;
    bool orderBar;
    const char* orderTitle;
    bool earnEnabled;
    bool covered;
    const char* earnText;
    const char* likeText;
  };
  const std::vector<Case> cases{
      {"plain", Json::object(), false, "", true, false, "赚佣金", "我喜欢"},
      {"can order", {{"canPlaceOrder", "1"}}, true, "我要到店", true, false, "赚佣金", "我喜欢"},
      {"order made", {{"relatedOrderId", "55"}}, true, "优惠买单", true, false, "赚佣金", "我喜欢"},
      {"both", {{"canPlaceOrder", "true"}, {"relatedOrderId", "56"}}, true, "优惠买单", true, false, "赚佣金", "我喜欢"},
      {"answered and liked", {{"interested", "1"}, {"favorited", "yes"}}, false, "", false, false, "已赚佣金", "已喜欢"},
      {"flag text 0", {{"interested", "0"}, {"favorited", " 00"}}, false, "", true, false, "赚佣金", "我喜欢"},
      {"public welfare", {{"questionTitle", "此广告为公益广告"}}, false, "", false, true, "赚佣金", "我喜欢"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scriptAd(scriptedAd(c.changes));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    EXPECT_EQ(!screen->specialBottomView()->isHidden(), c.orderBar);
    // The title is compared only when the bar is up; for the other cases the table's empty string
    // is a filler.
    if (c.orderBar) {
      EXPECT_EQ(screen->toStoreBtn()->currentTitle(), c.orderTitle);
    }
    EXPECT_EQ(screen->earnBtn()->isEnabled(), c.earnEnabled);
    EXPECT_EQ(!screen->hiddenEarnBtnView()->isHidden(), c.covered);
    // The earn cover and both labels exist twice, in the normal bar and in the order bar. Both
    // copies are checked, whichever bar is showing, so a change to one has to be made to the
    // other.
    EXPECT_EQ(!screen->specialHiddenEarnBtnView()->isHidden(), c.covered);
    EXPECT_EQ(screen->earnLab()->text(), c.earnText);
    EXPECT_EQ(screen->specialEarnLab()->text(), c.earnText);
    EXPECT_EQ(screen->iLikeLab()->text(), c.likeText);
    EXPECT_EQ(screen->specialLikeLab()->text(), c.likeText);
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsLayoutTest, FromTheLikedListOrAShopEarningIsCoveredWhateverTheRecord) {
  // Ad 101 opened without this flag has its cover hidden, so the cover and the disabled button
  // here come from the way in and not from the record.
  auto screen = open("101", {{"isFromCollectStore", true}});
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->earnBtn()->isEnabled());
  // The check passes once the cover's own hidden flag is off, even if the cover is not on screen
  // at that moment.
  EXPECT_TRUE(screen->hiddenEarnBtnView()->isVisibleOnScreen() || !screen->hiddenEarnBtnView()->isHidden());
  EXPECT_FALSE(screen->specialHiddenEarnBtnView()->isHidden());
  EXPECT_EQ(screen->earnLab()->text(), "赚佣金");
}

TEST_F(GEBAdDetailsLayoutTest, PrivilegeRowsWithoutPolicyCollapse) {
  // The expiry text is filled in on purpose: without a policy it must not keep the row open.
  scriptAd(scriptedAd({{"privilege", {{"preferentialPolicy", ""}, {"expirationDescp", "x"}}}}));
  auto screen = open("900");
  ASSERT_TRUE(screen);
  // Rows collapse to height 0 and can still be asked for by the same index, so a missing privilege
  // doesn't remove its row from the section.
  EXPECT_EQ(screen->detailsTableView()->rectForRow({0, 2}).height(), 0);
  EXPECT_EQ(screen->detailsTableView()->rectForRow({0, 3}).height(), 0);
}

TEST_F(GEBAdDetailsLayoutTest, EveryAppearanceFetchesTheAdAgain) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  // One request after opening is the baseline; the 2 expected after coming back is therefore the
  // refetch.
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/101"), 1u);
  // The shop's profile and back.
  auto store = std::dynamic_pointer_cast<RKAdDetailStoreInfoCell>(screen->detailsTableView()->cellForRow({1, 0}));
  ASSERT_TRUE(store);
  ASSERT_TRUE(driver->tap(store->button(0)));
  driver->settle();
  EXPECT_EQ(driver->topScreen()->title(), "商家信息");
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("addetail_shopname"));
  stack()->popViewController(true);
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", "/v2/api/advertising/101") == 2; }));
  // The second load is waited out as well: its progress display has to go away again after the
  // return.
  EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
}

TEST_F(GEBAdDetailsLayoutTest, FailedFetchShowsTheFailedViewAndKeepsTheLastRecord) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  service().route("GET", "/v2/api/advertising/101", devservice::Reply::envelope(nullptr, 0, "服务器开小差了"));
  // Called directly to start a second fetch while a good record is loaded; the button itself is
  // tapped later, once the failed view is up.
  screen->clickFailedReloadBtn();
  ASSERT_TRUE(waitFor([&] { return !screen->loadFailedView()->isHidden(); }));
  // The user sees the screen's own message, not the text the service sent.
  EXPECT_EQ(driver->toast(), "广告详情获取失败");
  EXPECT_FALSE(driver->isProgressShowing());
  // A failed answer must leave the earlier record in place, since code that reads adDetail() would
  // otherwise find nothing.
  ASSERT_TRUE(screen->adDetail());
  EXPECT_EQ(screen->adDetail()->id, "101");

  scriptAd(scriptedAd());
  // The screen still asks for ad 101, so the good answer has to replace the failing route on that
  // same path.
  service().route("GET", "/v2/api/advertising/101", devservice::Reply::envelope(scriptedAd({{"id", "101"}})));
  ASSERT_TRUE(driver->tap(screen->failedReloadBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->loadFailedView()->isHidden(); }));
  // The demo ad has another title, so this one proves that the record was replaced and the failed
  // view not merely hidden.
  EXPECT_EQ(screen->adDetail()->title, "测试广告");
}

TEST_F(GEBAdDetailsLayoutTest, HeadPictureOpensFullScreenAndCloses) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tapRow(*screen->detailsTableView(), {0, 0}));
  driver->settle();
  auto viewer = screen->view()->viewWithTag(GEBAdDetailsViewController::kViewerImageTag);
  ASSERT_TRUE(viewer);
  // The viewer covers the whole of the screen's view, and the navigation bar is hidden along with
  // it.
  EXPECT_EQ(viewer->frame(), screen->view()->bounds());
  EXPECT_TRUE(stack()->isNavigationBarHidden());
  ASSERT_TRUE(driver->tap(driver->find<ui::Button>()));
  // Closing is animated; the bar and the removal of the viewer are checked after 0.6 seconds on
  // the test clock.
  clock().advance(0.6);
  EXPECT_FALSE(stack()->isNavigationBarHidden());
  EXPECT_FALSE(screen->view()->viewWithTag(GEBAdDetailsViewController::kViewerImageTag));
}

// The picture shown whole hides the bar; where its back arrow lay, a click reaches the picture and
// closes it, and so does Alt+Left, which does what a click there does. With the bar back, the next
// Alt+Left leaves the ad.
TEST_F(GEBAdDetailsLayoutTest, AClickOrAltLeftWhereTheArrowLayClosesThePictureShownWholeAndTheAdStays) {
  using Key = testsupport::ScreenDriver::Key;
  driver->activate();
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Alt+Left" : "a click where the arrow lay");
    auto* opener = driver->topScreen();
    auto screen = open("101");
    ASSERT_TRUE(screen);
    ui::Control* arrow = stack()->navigationBar()->backArrow();
    ASSERT_NE(arrow, nullptr);
    // The arrow's place is noted before the picture opens, because the bar is hidden by the time
    // the click is made.
    const ui::Rect arrowPlace = arrow->convertRect(arrow->bounds(), nullptr);
    ASSERT_TRUE(driver->click(screen->detailsTableView()->cellForRow({0, 0})));
    clock().advance(0.6);
    driver->settle();
    ASSERT_TRUE(screen->view()->viewWithTag(GEBAdDetailsViewController::kViewerImageTag)) << driver->describe();
    ASSERT_TRUE(stack()->isNavigationBarHidden());

    if (byKey) {
      driver->pressKey(Key::AltLeft);
    } else {
      ASSERT_TRUE(driver->clickAt({arrowPlace.midX(), arrowPlace.midY()}));
    }
    clock().advance(0.6);
    driver->settle();
    // Closing the picture must not also go back: the ad is still the top screen after the first
    // click or key press.
    EXPECT_EQ(driver->topScreen(), screen.get());
    EXPECT_FALSE(stack()->isNavigationBarHidden());
    EXPECT_FALSE(screen->view()->viewWithTag(GEBAdDetailsViewController::kViewerImageTag));

    driver->pressKey(Key::AltLeft);
    driver->settle();
    // This last key press also resets the loop, leaving the opener on top for the next turn, so no
    // explicit pop is needed.
    EXPECT_EQ(driver->topScreen(), opener) << driver->topScreenName();
  }
}

}  // namespace addetaillayouttest
