// Desktop pointer input through the window: long presses, mouse drags that pan scroll views
// (also when the press lands on a tappable view), and the wheel on lists and pagers.
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/ScrollCalls.h"

#include <gmock/gmock.h>

namespace pointerinput {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ScrollLog = uitest::ScrollCalls;

// Fifty rows of 44 points, each with a button on its right.
class ButtonRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int) override { return 50; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, const ui::IndexPath& ip) override {
    auto cell = t.dequeueReusableCell("row", ip);
    cell->textLabel()->setText("row " + std::to_string(ip.row));
    if (!cell->viewWithTag(7)) {
      auto b = std::make_shared<ui::Button>();
      b->setTag(7);
      b->setFrame({275, 4, 90, 36});
      cell->contentView()->addSubview(b);
    }
    auto b = std::static_pointer_cast<ui::Button>(cell->viewWithTag(7));
    b->setTitle("buy " + std::to_string(ip.row));
    b->removeActions(ui::ControlEvent::TouchUpInside);
    b->addAction(ui::ControlEvent::TouchUpInside, [this, row = ip.row] { bought.push_back(row); });
    return cell;
  }
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44; }
  void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override { selected.push_back(ip.row); }
  std::vector<int> bought;
  std::vector<int> selected;
};

class Refuses : public ui::GestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
};

class PointerInputTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    driver.reset();
    window.reset();
    AppTest::TearDown();
  }
  // A view that records its long-press states and taps.
  std::shared_ptr<ui::View> pressable(const ui::Rect& frame, ui::View& parent) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(ui::Color::whiteColor());
    recognizer = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::LongPressGestureRecognizer& r) {
      events.push_back(r.state() == ui::GestureState::Began   ? "began"
                       : r.state() == ui::GestureState::Ended ? "ended"
                                                              : "cancelled");
    });
    view->addLongPressGesture(recognizer);
    view->addTapGesture([this] { events.push_back("tap"); });
    parent.addSubview(view);
    return view;
  }
  std::shared_ptr<ui::ScrollView> scroller(const ui::Rect& frame, ui::Size content, bool paging) {
    auto s = std::make_shared<ui::ScrollView>(frame);
    s->setContentSize(content);
    s->setPagingEnabled(paging);
    s->setDelegate(log);
    window->addSubview(s);
    return s;
  }

  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<ui::LongPressGestureRecognizer> recognizer;
  std::vector<std::string> events;
  std::shared_ptr<ScrollLog> log = std::make_shared<ScrollLog>();
};

TEST_F(PointerInputTest, APressHeldLongEnoughIsALongPressElseATap) {
  struct Case {
    double minimum;
    double held;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0.5, 0.6, {"began", "ended"}},
      {0.5, 0.4, {"tap"}},
      {2.0, 1.5, {"tap"}},
      {2.0, 2.0, {"began", "ended"}},
  };
  for (const Case& c : cases) {
    auto view = pressable({40, 100, 200, 100}, *window);
    recognizer->setMinimumPressDuration(c.minimum);
    events.clear();
    EXPECT_TRUE(driver->longPress(view, c.held));
    EXPECT_EQ(events, c.expected) << c.minimum << " held " << c.held;
    view->removeFromSuperview();
  }
}

TEST_F(PointerInputTest, ARefusedOrSwitchedOffLongPressLeavesThePressToTheTap) {
  auto view = pressable({40, 100, 200, 100}, *window);
  auto refuses = std::make_shared<Refuses>();
  recognizer->setDelegate(refuses);
  EXPECT_TRUE(driver->longPress(view));
  EXPECT_THAT(events, ElementsAre("tap"));

  recognizer->setDelegate({});
  recognizer->setEnabled(false);
  events.clear();
  driver->longPress(view);
  EXPECT_THAT(events, ElementsAre("tap"));

  // A hidden view takes no press.
  recognizer->setEnabled(true);
  view->setHidden(true);
  events.clear();
  EXPECT_FALSE(driver->longPress(view));
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(PointerInputTest, AButtonThatAlsoKnowsALongPressTakesAShortPressAsItsOwnTap) {
  auto holder = std::make_shared<ui::View>(ui::Rect{40, 100, 200, 100});
  holder->addTapGesture([this] { events.push_back("holder tap"); });
  window->addSubview(holder);
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{20, 20, 60, 60});
  button->addAction(ui::ControlEvent::TouchUpInside, [this] { events.push_back("touch up"); });
  button->addLongPressGesture(std::make_shared<ui::LongPressGestureRecognizer>([this](ui::LongPressGestureRecognizer& r) {
    if (r.state() == ui::GestureState::Began) events.push_back("began");
  }));
  holder->addSubview(button);

  EXPECT_TRUE(driver->longPress(button, 0.1));
  EXPECT_THAT(events, ElementsAre("touch up"));
  events.clear();
  EXPECT_TRUE(driver->longPress(button, 1.0));
  EXPECT_THAT(events, ElementsAre("began"));
  // Disabled, it still holds the press: nothing beneath acts.
  events.clear();
  button->setEnabled(false);
  EXPECT_TRUE(driver->longPress(button, 0.1));
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(PointerInputTest, ALongPressThatMovesAfterItBeganIsCancelled) {
  auto view = pressable({40, 100, 200, 100}, *window);
  recognizer->setAllowableMovement(10);
  // The driver's drag moves at once; a press that moves before the duration fails.
  driver->mouseDrag(view, {0, 40});
  EXPECT_THAT(events, IsEmpty());
  recognizer->pressDown();
  clock().advance(0.5);
  recognizer->pressMoved(4);
  recognizer->pressMoved(12);
  recognizer->pressUp();
  EXPECT_THAT(events, ElementsAre("began", "cancelled"));
}

TEST_F(PointerInputTest, AMouseDragPansAListEvenFromATappableRow) {
  auto list = scroller({0, 0, 375, 600}, {375, 2000}, false);
  auto row = pressable({0, 200, 375, 100}, *list);
  EXPECT_TRUE(driver->mouseDrag(row, {0, -150}));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 150);
  EXPECT_THAT(events, IsEmpty());  // neither a tap nor a long press
  EXPECT_THAT(log->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                    "willBeginDecelerating", "didEndDecelerating"));
  // A click on the row is still a tap.
  EXPECT_TRUE(driver->longPress(row, 0.1));
  EXPECT_THAT(events, ElementsAre("tap"));
}

TEST_F(PointerInputTest, AMouseDragOnAPagerSnapsToTheNextOrPreviousPage) {
  auto pager = scroller({0, 0, 375, 600}, {4 * 375, 600}, true);
  auto page = std::make_shared<ui::View>(ui::Rect(0, 0, 4 * 375, 600));
  pager->addSubview(page);
  driver->mouseDrag(pager, {-140, 0});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
  EXPECT_THAT(log->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                    "willBeginDecelerating", "didScroll", "didEndDecelerating"));
  driver->mouseDrag(pager, {-140, 0});
  driver->mouseDrag(pager, {140, 0});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
  // A drag that is no more than a jiggle stays on the page.
  driver->mouseDrag(pager, {3, 0});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
}

TEST_F(PointerInputTest, TheWheelScrollsListsAndTurnsPagesOfPagers) {
  auto list = scroller({0, 0, 375, 300}, {375, 2000}, false);
  EXPECT_TRUE(driver->wheel(list, {0, -30}));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 30);
  EXPECT_THAT(log->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                    "willBeginDecelerating", "didEndDecelerating"));
  driver->wheel(list, {0, 300});  // up past the top: stops there
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);

  log->log.clear();
  auto pager = scroller({0, 300, 375, 300}, {4 * 375, 300}, true);
  struct Step {
    ui::Point delta;
    double page;
  };
  // Wheel down or left: the next page; a notch's travel turns one page, smaller steps add up to one.
  const Step steps[] = {{{0, -60}, 1}, {{0, -20}, 1}, {{0, -20}, 1}, {{0, -20}, 2}, {{-60, 0}, 3},
                        {{0, -60}, 3}, {{0, 60}, 2},  {{60, 0}, 1},   {{0, 180}, 0},  {{0, 60}, 0}};
  for (const Step& s : steps) {
    driver->wheel(pager, s.delta);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, s.page * 375) << s.delta.x << "," << s.delta.y;
  }
  EXPECT_EQ(log->log.front(), "willBeginDragging");
  EXPECT_EQ(log->log.back(), "didEndDecelerating");
}

TEST_F(PointerInputTest, TheMouseWorksATableAsAFingerWould) {
  auto rows = std::make_shared<ButtonRows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 440), ui::TableViewStyle::Plain);
  table->setDataSource(rows);
  table->setDelegate(rows);
  window->addSubview(table);
  table->reloadData();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver->hasText("row 0"));

  // Three touchpad steps down bring rows below into view.
  for (int i = 0; i < 3; ++i) driver->wheel(table, {0, -30});
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 90);
  EXPECT_TRUE(driver->hasText("row 11"));

  // A drag that starts on a row's button scrolls; the button does nothing.
  driver->mouseDrag(driver->button("buy 5"), {0, -220});
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 310);
  EXPECT_TRUE(driver->hasText("row 16"));
  EXPECT_FALSE(driver->hasText("row 5"));
  EXPECT_THAT(rows->bought, IsEmpty());
  EXPECT_THAT(rows->selected, IsEmpty());

  // Clicks still press the button and choose the row.
  driver->mouseDrag(driver->button("buy 12"), {0, 0});
  driver->mouseDrag(driver->findByText("row 13"), {0, 0});
  EXPECT_THAT(rows->bought, ElementsAre(12));
  EXPECT_THAT(rows->selected, ElementsAre(13));
}

// The list keeps following the pointer once the row the press began on has scrolled out of it
// and its cell has gone back to the list's reuse pool.
TEST_F(PointerInputTest, AMouseDragFollowsThePointerAfterTheRowItBeganOnHasScrolledAway) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::View>(testsupport::ScreenDriver&)> pressed;
  };
  const std::vector<Case> cases = {
      {"the row's text", [](testsupport::ScreenDriver& d) { return d.findByText("row 2"); }},
      {"the row's button", [](testsupport::ScreenDriver& d) { return d.button("buy 2"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = std::make_shared<ButtonRows>();
    // Not a whole number of rows high: a row leaves at the top while none comes in at the
    // bottom, so that the row's cell waits in the pool, out of the list.
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 420), ui::TableViewStyle::Plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    table->reloadData();
    window->layoutIfNeeded();

    // Twenty steps of 20 points up: row 2 (88 to 132) leaves the list after the seventh.
    ASSERT_TRUE(driver->pressPointer(c.pressed(*driver)));
    for (int step = 1; step <= 20; ++step) {
      driver->movePointerBy({0, -20});
      EXPECT_DOUBLE_EQ(table->contentOffset().y, 20.0 * step) << "step " << step;
    }
    driver->releasePointer();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 400);
    EXPECT_TRUE(driver->hasText("row 18"));
    EXPECT_THAT(rows->bought, IsEmpty());
    EXPECT_THAT(rows->selected, IsEmpty());

    // The next press and drag move the list as the first did.
    ASSERT_TRUE(driver->mouseDrag(driver->findByText("row 14"), {0, 100}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 300);
    table->removeFromSuperview();
  }
}

// A pager of three lists, as a phone has them: a drag goes to the list or the pager by the way it
// starts (the larger part of its first movement past the slop), wherever the press lands.
TEST_F(PointerInputTest, ADragOverAListOnAPagerGoesToWhicheverScrollsItsWay) {
  auto pager = scroller({0, 0, 375, 600}, {3 * 375, 600}, true);
  pager->setBounces(false);
  auto rows = std::make_shared<ButtonRows>();
  std::vector<std::shared_ptr<ui::TableView>> lists;
  for (int i = 0; i < 3; ++i) {
    auto table = std::make_shared<ui::TableView>(ui::Rect(375.0 * i, 0, 375, 600), ui::TableViewStyle::Plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    pager->addSubview(table);
    table->reloadData();
    lists.push_back(table);
  }
  window->layoutIfNeeded();

  struct Case {
    const char* what;
    ui::Point pressAt;  // in the first list
    ui::Point offset;
    double page;
    double listOffset;
  };
  const ui::Point onRow{100, 100}, onButton{320, 110};
  const Case cases[] = {
      {"sideways from a row", onRow, {-160, 0}, 1, 0},
      {"sideways from a row's button", onButton, {-160, 0}, 1, 0},
      {"up and down", onRow, {0, -150}, 0, 150},
      {"up and down from a row's button", onButton, {0, -150}, 0, 150},
      {"slanting, mostly sideways", onRow, {-160, -90}, 1, 0},
      {"slanting, mostly up and down", onRow, {-90, -160}, 0, 160},
      {"sideways back from the first page: the pager's end", onRow, {160, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pager->setContentOffset({0, 0});
    for (auto& list : lists) list->setContentOffset({0, 0});
    log->log.clear();
    ASSERT_TRUE(driver->mouseDrag(lists[0], c.offset, c.pressAt));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, c.page * 375);
    EXPECT_DOUBLE_EQ(lists[0]->contentOffset().y, c.listOffset);
    EXPECT_DOUBLE_EQ(lists[0]->contentOffset().x, 0);
    if (c.page > 0) {
      // The pager's own swipe, to its end: the screen hears where it came to rest.
      EXPECT_THAT(log->log, ElementsAre("willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                        "willBeginDecelerating", "didScroll", "didEndDecelerating"));
    }
    if (c.listOffset > 0) {
      EXPECT_THAT(log->log, IsEmpty());
    }
    EXPECT_THAT(rows->bought, IsEmpty());
    EXPECT_THAT(rows->selected, IsEmpty());
  }

  // The way is decided once: a drag that starts up and down stays with the list when it turns.
  pager->setContentOffset({0, 0});
  lists[0]->setContentOffset({0, 0});
  ASSERT_TRUE(driver->pressPointer(lists[0], onRow));
  driver->movePointerBy({0, -20});
  for (int i = 0; i < 4; ++i) driver->movePointerBy({-50, 0});
  driver->releasePointer();
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
  EXPECT_DOUBLE_EQ(lists[0]->contentOffset().y, 20);

  // The page shown takes the next drags: its list scrolls, and a sideways drag turns on.
  pager->setContentOffset({375, 0});
  ASSERT_TRUE(driver->mouseDrag(lists[1], {0, -100}, onRow));
  EXPECT_DOUBLE_EQ(lists[1]->contentOffset().y, 100);
  ASSERT_TRUE(driver->mouseDrag(lists[1], {-160, 0}, ui::Point{100, 200}));
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 750);
  EXPECT_DOUBLE_EQ(lists[1]->contentOffset().y, 100);

  // Clicks still choose a row and press its button.
  ASSERT_TRUE(driver->mouseDrag(lists[2], {0, 0}, onButton));
  ASSERT_TRUE(driver->mouseDrag(lists[2], {0, 0}, onRow));
  EXPECT_THAT(rows->bought, ElementsAre(2));
  EXPECT_THAT(rows->selected, ElementsAre(2));
}

// The reverse: a sideways banner inside a list hands a drag up and down to the list.
TEST_F(PointerInputTest, ADragUpAndDownOverABannerInAListScrollsTheList) {
  auto feed = scroller({0, 0, 375, 600}, {375, 2000}, false);
  auto banner = std::make_shared<ui::ScrollView>(ui::Rect(0, 100, 375, 150));
  banner->setContentSize({3 * 375, 150});
  banner->setPagingEnabled(true);
  feed->addSubview(banner);
  ASSERT_TRUE(driver->mouseDrag(banner, {0, -120}));
  EXPECT_DOUBLE_EQ(feed->contentOffset().y, 120);
  EXPECT_DOUBLE_EQ(banner->contentOffset().x, 0);
  feed->setContentOffset({0, 0});
  ASSERT_TRUE(driver->mouseDrag(banner, {-160, -40}));
  EXPECT_DOUBLE_EQ(banner->contentOffset().x, 375);
  EXPECT_DOUBLE_EQ(feed->contentOffset().y, 0);
}

// A loading veil fading out is already gone for the pointer: a click during its fade reaches what
// lies beneath; a veil that stays takes the click.
TEST_F(PointerInputTest, AViewFadingOutLetsClicksThroughToWhatLiesBeneath) {
  auto below = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{40, 100, 200, 100});
  below->addAction(ui::ControlEvent::TouchUpInside, [this] { events.push_back("below"); });
  window->addSubview(below);
  auto veil = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 400});
  veil->setBackgroundColor(ui::Color::whiteColor());
  veil->addTapGesture([this] { events.push_back("veil"); });
  window->addSubview(veil);
  const ui::Point centre{140, 150};

  ui::View::animate(0.3, [&] { veil->setAlpha(0.5); });
  ASSERT_TRUE(driver->clickAtWhileDrawing(centre));
  ui::View::animate(0.3, [&] { veil->setAlpha(0); });
  ASSERT_TRUE(driver->clickAtWhileDrawing(centre));
  EXPECT_THAT(events, ElementsAre("veil", "below"));
}

}  // namespace
}  // namespace pointerinput
