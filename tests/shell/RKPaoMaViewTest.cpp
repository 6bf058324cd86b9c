// The marquee notice on the virtual clock: step duration, the scroll decision, the two close modes
// and the end of scrolling once the strip is closed or gone.
#include "platform/ui/Font.h"
#include "shell/RKBaseController.h"
#include "shell/RKPaoMaView.h"
#include "tests/shell/ShellTest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace {

// A notice wide enough to scroll on the 375-point screen (about 600 points at 15 points a glyph).
const std::string kLongNotice = "恭喜您获得本周答题奖励，奖励金额已经存入您的钱包，请注意查收并及时提现到您的支付宝账户";
const std::string kShortNotice = "您有一条新消息";

std::string repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

class RKPaoMaViewTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    screen = std::make_shared<RKBaseController>();
    showStack(screen);
    strip = std::make_shared<RKPaoMaView>(ui::Rect(0, 64, 375, 42));
    screen->view()->addSubview(strip);
  }
  // The x of the label that is in view (the first of the list).
  double shownX() { return strip->labelArr().front()->frame().x(); }

  std::shared_ptr<RKBaseController> screen;
  std::shared_ptr<RKPaoMaView> strip;
  int closes = 0;
};

struct DurationCase {
  std::string text;
  double seconds;
};

class DurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTest, IsTheLengthInUnitsDividedByThreeRoundedDown) {
  EXPECT_EQ(RKPaoMaView::displayDurationForString(GetParam().text), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Texts, DurationTest,
                         ::testing::Values(DurationCase{"", 0}, DurationCase{"ab", 0}, DurationCase{"abc", 1},
                                           DurationCase{repeat("a", 46), 15}, DurationCase{repeat("a", 48), 16},
                                           DurationCase{repeat("a", 47), 15},
                                           DurationCase{repeat("新", 6), 2},       // one unit per Chinese character
                                           DurationCase{repeat("\xF0\x9F\x98\x80", 3), 2}));  // emoji: two units each

TEST_F(RKPaoMaViewTest, FortyCharacterNoticeTakesFifteenSecondsAStep) {
  strip->showText(repeat("a", 40));
  EXPECT_EQ(strip->timeInterval(), 15);
  strip->showText(repeat("a", 42));
  EXPECT_EQ(strip->timeInterval(), 16);
  EXPECT_EQ(strip->labelArr().size(), 1u);  // the second fill replaced the first one's label
}

TEST_F(RKPaoMaViewTest, NoticeThatFitsStandsAtTheLeftEdge) {
  strip->showText(kShortNotice);
  ASSERT_EQ(strip->labelArr().size(), 1u);
  EXPECT_FALSE(strip->useReserve());
  const auto& label = strip->labelArr().front();
  EXPECT_EQ(label->text(), "   " + kShortNotice + "   ");
  EXPECT_EQ(label->font(), ui::Font::systemFontOfSize(15));
  EXPECT_EQ(label->frame().height(), 42);
  strip->startDurationSeconds(0, {});
  EXPECT_FALSE(strip->isScrolling());
  clock().advance(30);
  EXPECT_EQ(shownX(), 0);
}

TEST_F(RKPaoMaViewTest, DecisionComparesWithTheScreenNotTheStrip) {
  // A 300-point strip keeps a text of some 330 points still: the screen is 375 wide.
  auto narrow = std::make_shared<RKPaoMaView>(ui::Rect(0, 0, 300, 42));
  screen->view()->addSubview(narrow);
  narrow->showText("欢迎使用本应用，今天也要继续加油答题赚钱哦");
  const double w = narrow->labelArr().front()->frame().width();
  ASSERT_GT(w, 300);
  ASSERT_LT(w, 375);
  EXPECT_FALSE(narrow->useReserve());
}

TEST_F(RKPaoMaViewTest, LongNoticeScrollsOneTextWidthPerStep) {
  strip->showText(kLongNotice);
  ASSERT_TRUE(strip->useReserve());
  ASSERT_EQ(strip->labelArr().size(), 2u);
  const double w = strip->rectMark1().width();
  EXPECT_EQ(strip->rectMark2(), ui::Rect(w, 0, w, 42));
  auto first = strip->labelArr()[0];
  auto second = strip->labelArr()[1];
  const double step = strip->timeInterval();
  ASSERT_GT(step, 0);

  strip->startDurationSeconds(0, {});
  EXPECT_TRUE(strip->isScrolling());
  // The first step moves the label that was waiting out of view to the left and brings the other in.
  EXPECT_EQ(second->frame().x(), -w);
  EXPECT_EQ(first->frame().x(), 0);
  clock().advance(step);
  // The step ended: the labels changed places and the next step is under way, moving the one in
  // view out and bringing the other in from the right.
  EXPECT_TRUE(strip->isScrolling());
  EXPECT_EQ(strip->labelArr()[0], first);
  EXPECT_EQ(first->frame().x(), -w);
  EXPECT_EQ(second->frame().x(), 0);

  strip->stop();
  clock().advance(step);
  EXPECT_FALSE(strip->isScrolling());
  EXPECT_EQ(shownX(), 0);  // the text rests at the left edge
  clock().advance(step * 3);
  EXPECT_EQ(shownX(), 0);
}

TEST_F(RKPaoMaViewTest, TimedCloseHidesTheButtonAndRunsTheBlockOnce) {
  strip->showText(kShortNotice);
  strip->startDurationSeconds(5, [this] { ++closes; });
  EXPECT_TRUE(strip->closeBtn()->isHidden());
  clock().advance(4.9);
  EXPECT_EQ(closes, 0);
  clock().advance(0.2);
  EXPECT_EQ(closes, 1);
  clock().advance(60);
  EXPECT_EQ(closes, 1);
  // The strip does not hide itself: that is the block's work.
  EXPECT_FALSE(strip->isHidden());
}

class UserCloseTest : public RKPaoMaViewTest, public ::testing::WithParamInterface<long> {};

TEST_P(UserCloseTest, ShownButtonRunsTheBlockOnEachTap) {
  strip->showText(kShortNotice);
  strip->startDurationSeconds(GetParam(), [this] { ++closes; });
  ASSERT_FALSE(strip->closeBtn()->isHidden());
  EXPECT_EQ(strip->closeBtn()->frame(), ui::Rect(355, 11, 20, 20));
  EXPECT_TRUE(driver->tap(strip->closeBtn()));
  EXPECT_TRUE(driver->tap(strip->closeBtn()));
  EXPECT_EQ(closes, 2);
  clock().advance(60);
  EXPECT_EQ(closes, 2);
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, UserCloseTest, ::testing::Values(0L, -3L));

TEST_F(RKPaoMaViewTest, AbsentBlockMakesButtonAndTimerDoNothing) {
  strip->showText(kShortNotice);
  strip->startDurationSeconds(0, {});
  EXPECT_TRUE(driver->tap(strip->closeBtn()));
  auto timed = std::make_shared<RKPaoMaView>(ui::Rect(0, 120, 375, 42));
  screen->view()->addSubview(timed);
  timed->showText(kShortNotice);
  timed->startDurationSeconds(2, {});
  clock().advance(3);
  SUCCEED();
}

TEST_F(RKPaoMaViewTest, StripStartedBeforeItWasFilledStillClosesOnTime) {
  strip->startDurationSeconds(3, [this] { ++closes; });
  EXPECT_FALSE(strip->isScrolling());
  clock().advance(3);
  EXPECT_EQ(closes, 1);
}

TEST_F(RKPaoMaViewTest, ClosingStopsTheScrolling) {
  strip->showText(kLongNotice);
  strip->startDurationSeconds(0, [this] {
    ++closes;
    strip->setHidden(true);  // what the screens' blocks do, in short
  });
  ASSERT_TRUE(strip->isScrolling());
  ASSERT_TRUE(driver->tap(strip->closeBtn()));
  EXPECT_EQ(closes, 1);
  clock().advance(strip->timeInterval());
  EXPECT_FALSE(strip->isScrolling());
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(RKPaoMaViewTest, TimedCloseStopsTheScrollingToo) {
  strip->showText(kLongNotice);
  strip->startDurationSeconds(4, [this] { ++closes; });
  clock().advance(4 + strip->timeInterval());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(strip->isScrolling());
}

TEST_F(RKPaoMaViewTest, StripTakenOutOfItsScreenStopsScrolling) {
  strip->showText(kLongNotice);
  strip->startDurationSeconds(0, {});
  strip->removeFromSuperview();
  clock().advance(strip->timeInterval());
  EXPECT_FALSE(strip->isScrolling());
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(RKPaoMaViewTest, StripThatIsGoneClosesNothing) {
  strip->showText(kLongNotice);
  strip->startDurationSeconds(5, [this] { ++closes; });
  strip->removeFromSuperview();
  strip.reset();
  clock().advance(60);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(RKPaoMaViewTest, ColoursComeFromHexText) {
  strip->showText(kShortNotice, "#ff8f93", "#e3383e");
  EXPECT_EQ(strip->backgroundColor(), ui::Color::rgb255(0xe3, 0x38, 0x3e));
  EXPECT_EQ(strip->labelArr().front()->textColor(), ui::Color::rgb255(0xff, 0x8f, 0x93));
  EXPECT_EQ(strip->closeBtn()->backgroundColor(), strip->backgroundColor());
  EXPECT_TRUE(strip->clipsToBounds());
  strip->showText(kShortNotice, "nonsense", "#fff3bb");
  EXPECT_EQ(strip->labelArr().front()->textColor(), ui::Color::redColor());
}

TEST_F(RKPaoMaViewTest, DefaultColoursAreDarkYellowOnPaleYellow) {
  strip->showText(kShortNotice);
  EXPECT_EQ(strip->backgroundColor(), ui::Color::rgb255(0xff, 0xf3, 0xbb));
  EXPECT_EQ(strip->labelArr().front()->textColor(), ui::Color::rgb255(0xa4, 0x87, 0x00));
}

TEST_F(RKPaoMaViewTest, StripBuiltInCodeMeasuresAgainstItsOwnFrame) {
  auto built = std::make_shared<RKPaoMaView>(ui::Rect(0, 200, 50, 30), "新的通知");
  screen->view()->addSubview(built);
  ASSERT_EQ(built->labelArr().size(), 2u);  // wider than its 50 points, though not than the screen
  EXPECT_TRUE(built->useReserve());
  EXPECT_EQ(built->labelArr().front()->text(), "  新的通知  ");
  EXPECT_EQ(built->rectMark1().height(), 30);
  EXPECT_EQ(built->closeBtn()->frame(), ui::Rect(355, 5, 20, 20));
  EXPECT_EQ(built->timeInterval(), 2);  // 8 units
  built->startDurationSeconds(0, [this] { ++closes; });
  EXPECT_TRUE(built->isScrolling());
  ASSERT_TRUE(built->closeBtn()->tap());
  EXPECT_EQ(closes, 1);
}

TEST_F(RKPaoMaViewTest, Screenshot) {
  strip->showText(kShortNotice, "#ff8f93", "#e3383e");
  strip->startDurationSeconds(0, {});
  auto scrolling = std::make_shared<RKPaoMaView>(ui::Rect(0, 120, 375, 42));
  screen->view()->addSubview(scrolling);
  scrolling->showText(kLongNotice);
  scrolling->startDurationSeconds(10, {});
  clock().advance(scrolling->timeInterval() / 2);
  const auto path = std::filesystem::temp_directory_path() / "orvalo-shell-marquee.png";
  ASSERT_TRUE(driver->saveScreenshot(path.string()));
}

}  // namespace
