#include "shell/RKPagedListController.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <vector>

namespace pagedlisttest {

using ::testing::ElementsAre;
using Ticket = RKPagedListController::Ticket;

// A list of 100-point rows on a 600-point scroll view; the loader only records its tickets, the
// test answers them.
class PagedListTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 600));
    window->addSubview(list);
  }

  void make(RKPagedListController::Options options = {}) {
    pager = RKPagedListController::create(options, [this](const std::shared_ptr<Ticket>& ticket) {
      tickets.push_back(ticket);
    });
    pager->attach(list);
  }

  std::vector<int> pages() const {
    std::vector<int> numbers;
    for (const auto& ticket : tickets) numbers.push_back(ticket->page());
    return numbers;
  }

  // Answers the last ticket with `count` rows and lays the rows out as the screen would.
  void answer(size_t count) {
    ASSERT_FALSE(tickets.empty());
    if (tickets.back()->succeed(count)) {
      rows = tickets.back()->replaces() ? count : rows + count;
      list->setContentSize({375, 100.0 * rows});
    }
  }

  // Scrolls by a drag to `lift` points above the end of the content.
  void dragToEnd(double lift = 100) {
    double target = list->contentSize().height - 600 - lift;
    driver->drag(*list, {0, -(target - list->contentOffset().y)});
  }

  // Drags the list `distance` points past its end and lets go.
  void dragPastEnd(double distance) {
    list->beginDragging();
    double end = list->maximumContentOffset().y;
    while (list->contentOffset().y < end + distance) {
      double before = list->contentOffset().y;
      list->dragBy({0, -5});
      if (list->contentOffset().y == before) break;
    }
    list->endDragging({});
  }

  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<ui::ScrollView> list;
  std::shared_ptr<RKPagedListController> pager;
  std::vector<std::shared_ptr<Ticket>> tickets;
  size_t rows = 0;
};

TEST_F(PagedListTest, PagesUntilAShortPageAndAsksOncePerScrollNearTheEnd) {
  make();
  pager->refresh();
  ASSERT_THAT(pages(), ElementsAre(1));
  EXPECT_TRUE(tickets[0]->replaces());
  answer(10);

  // Several scroll events near the end while the reply is out: one request.
  dragToEnd(100);
  dragToEnd(50);
  list->setContentOffset({0, list->contentOffset().y + 10});
  ASSERT_THAT(pages(), ElementsAre(1, 2));
  EXPECT_FALSE(tickets[1]->replaces());
  EXPECT_TRUE(pager->isLoadingMore());
  answer(9);
  EXPECT_EQ(rows, 19u);
  EXPECT_TRUE(pager->isComplete());

  dragToEnd(0);
  EXPECT_THAT(pages(), ElementsAre(1, 2));
}

TEST_F(PagedListTest, OnlyAScrolledListWithLessThan150PointsLeftBelowAsksForMore) {
  make();
  pager->refresh();
  answer(10);  // 1000 points of rows in a 600-point list
  for (double offset : {0.0, 1.0, 250.0}) {
    list->setContentOffset({0, offset});
    EXPECT_THAT(pages(), ElementsAre(1)) << "at " << offset;
  }
  list->setContentOffset({0, 251});  // 149 below
  EXPECT_THAT(pages(), ElementsAre(1, 2));
}

TEST_F(PagedListTest, AFailedPageIsAskedForAgain) {
  make();
  pager->refresh();
  answer(10);
  dragToEnd();
  ASSERT_THAT(pages(), ElementsAre(1, 2));
  EXPECT_TRUE(tickets[1]->fail());
  EXPECT_TRUE(pager->lastFailed());
  EXPECT_FALSE(pager->isLoading());
  dragToEnd(50);
  EXPECT_THAT(pages(), ElementsAre(1, 2, 2));
}

TEST_F(PagedListTest, ARefreshSupersedesALoadMoreWhoseLateReplyIsDropped) {
  make();
  pager->refresh();
  answer(10);
  dragToEnd();
  auto loadMore = tickets.back();
  pager->refresh();
  ASSERT_THAT(pages(), ElementsAre(1, 2, 1));
  EXPECT_FALSE(loadMore->isCurrent());
  EXPECT_FALSE(loadMore->succeed(10));
  EXPECT_TRUE(pager->isRefreshing());
  answer(4);
  EXPECT_EQ(rows, 4u);
  EXPECT_TRUE(pager->isComplete());
  EXPECT_EQ(pager->nextPage(), 2);
}

TEST_F(PagedListTest, ASecondRefreshJoinsTheFirstButARestartReplacesIt) {
  make();
  pager->refresh();
  pager->refresh();
  ASSERT_THAT(pages(), ElementsAre(1));
  pager->restart();
  ASSERT_THAT(pages(), ElementsAre(1, 1));
  EXPECT_FALSE(tickets[0]->succeed(10));
  EXPECT_TRUE(tickets[1]->succeed(3));
  EXPECT_TRUE(pager->isComplete());
  // A restart also reopens a complete list.
  pager->restart();
  EXPECT_TRUE(tickets[2]->replaces());
  EXPECT_TRUE(tickets[2]->succeed(10));
  EXPECT_FALSE(pager->isComplete());
}

TEST_F(PagedListTest, EndRules) {
  struct Case {
    RKPagedListController::EndRule rule;
    size_t count;
    bool complete;
  };
  using Rule = RKPagedListController::EndRule;
  for (const Case& c : {Case{Rule::ShortPage, 10, false}, Case{Rule::ShortPage, 9, true}, Case{Rule::ShortPage, 0, true},
                        Case{Rule::EmptyPage, 3, false}, Case{Rule::EmptyPage, 0, true}, Case{Rule::Never, 0, false}}) {
    tickets.clear();
    RKPagedListController::Options options;
    options.endRule = c.rule;
    make(options);
    pager->refresh();
    tickets.back()->succeed(c.count);
    EXPECT_EQ(pager->isComplete(), c.complete) << static_cast<int>(c.rule) << " with " << c.count;
  }
}

TEST_F(PagedListTest, DelaysHoldTheGuardUntilTheReply) {
  RKPagedListController::Options options;
  options.refreshDelay = 2.0;
  options.loadMoreDelay = 1.0;
  make(options);
  pager->refresh();
  clock().advance(1.99);
  EXPECT_TRUE(tickets.empty());
  EXPECT_TRUE(pager->isRefreshing());
  pager->refresh();
  clock().advance(0.01);
  ASSERT_THAT(pages(), ElementsAre(1));
  answer(10);

  dragToEnd();
  clock().advance(0.5);
  dragToEnd(50);
  clock().advance(0.5);
  ASSERT_THAT(pages(), ElementsAre(1, 2));
  // Still no reply: more scrolling asks for nothing.
  clock().advance(5);
  dragToEnd(20);
  EXPECT_THAT(pages(), ElementsAre(1, 2));
}

TEST_F(PagedListTest, ARefreshDuringTheLoadMoreDelayCancelsIt) {
  RKPagedListController::Options options;
  options.loadMoreDelay = 1.0;
  make(options);
  pager->refresh();
  answer(10);
  dragToEnd();
  pager->refresh();
  clock().advance(2);
  EXPECT_THAT(pages(), ElementsAre(1, 1));
}

TEST_F(PagedListTest, PullingTheListRefreshesAndTheControlSpinsUntilTheReply) {
  make();
  ASSERT_TRUE(pager->refreshControl());
  driver->pullDown(*list, pager->refreshControl()->triggerDistance() + 10);
  ASSERT_THAT(pages(), ElementsAre(1));
  EXPECT_TRUE(pager->refreshControl()->isRefreshing());
  answer(10);
  EXPECT_FALSE(pager->refreshControl()->isRefreshing());
}

// Only a pull spins the logo: a refresh, restart or first load the screen starts shows none; a pull
// meanwhile spins it until whichever refresh is then in flight has its reply.
TEST_F(PagedListTest, OnlyAPullSpinsTheControl) {
  RKPagedListController::Options options = RKPagedListController::Options::openEndedWithWaits();
  make(options);
  const double pull = pager->refreshControl()->triggerDistance() + 10;
  struct Start {
    const char* what;
    std::function<void()> start;
  };
  const Start starts[] = {{"refresh", [&] { pager->refresh(); }},
                          {"restart", [&] { pager->restart(); }},
                          {"first load", [&] { pager->loadFirstPage(); }}};
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    s.start();
    EXPECT_FALSE(pager->refreshControl()->isRefreshing());
    clock().advance(2.0);
    EXPECT_FALSE(pager->refreshControl()->isRefreshing());
    answer(10);
    EXPECT_FALSE(pager->refreshControl()->isRefreshing());
  }

  // A pull during the screen's own refresh joins it; a restart during the pull's takes it over.
  pager->refresh();
  driver->pullDown(*list, pull);
  EXPECT_TRUE(pager->refreshControl()->isRefreshing());
  pager->restart();
  EXPECT_TRUE(pager->refreshControl()->isRefreshing());
  clock().advance(2.0);
  ASSERT_THAT(pages(), ElementsAre(1, 1, 1, 1));
  answer(10);
  EXPECT_FALSE(pager->refreshControl()->isRefreshing());

  // A reset drops what was in flight, and the spin with it.
  driver->pullDown(*list, pull);
  EXPECT_TRUE(pager->refreshControl()->isRefreshing());
  pager->reset();
  EXPECT_FALSE(pager->refreshControl()->isRefreshing());
}

TEST_F(PagedListTest, APullActionRunsInsteadOfTheRefreshAndEndsTheSpinWhenItAsksForNothing) {
  make();
  int pulls = 0;
  bool ask = false;
  pager->setPullAction([&] {
    ++pulls;
    if (ask) {
      pager->refresh();
    } else {
      pager->endPull();
    }
  });
  double distance = pager->refreshControl()->triggerDistance() + 10;
  driver->pullDown(*list, distance);
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(tickets.empty());
  EXPECT_FALSE(pager->refreshControl()->isRefreshing());

  ask = true;
  driver->pullDown(*list, distance);
  ASSERT_THAT(pages(), ElementsAre(1));
  EXPECT_TRUE(pager->refreshControl()->isRefreshing());
  pager->endPull();
  EXPECT_TRUE(pager->refreshControl()->isRefreshing()) << "a refresh in flight keeps the spin";
  answer(3);
  EXPECT_FALSE(pager->refreshControl()->isRefreshing());
}

TEST_F(PagedListTest, DragPastTheEndRule) {
  RKPagedListController::Options options;
  options.endRule = RKPagedListController::EndRule::Never;
  options.dragPastEnd = 120;
  make(options);
  pager->refresh();
  answer(20);
  dragToEnd(0);
  EXPECT_THAT(pages(), ElementsAre(1));
  dragPastEnd(100);
  EXPECT_THAT(pages(), ElementsAre(1));
  dragPastEnd(125);
  EXPECT_THAT(pages(), ElementsAre(1, 2));
}

// The wheel turned on against the end of a list is the desktop's pull past it: it asks for the
// next page as a drag released there does, one request at a time, after the list's delay, and
// never for a complete list. Lists that ask only when pulled past the end, and lists too short to
// scroll, would otherwise never page by wheel.
TEST_F(PagedListTest, TheWheelTurnedOnAtTheEndAsksForTheNextPage) {
  using EndRule = RKPagedListController::EndRule;
  struct Case {
    const char* name;
    double dragPastEnd;  // 0: a list that asks near its end
    EndRule endRule;
    int pageSize;
    size_t firstPage;  // rows of 100 points on the 600-point list
    double delay;
    bool asks;
  } cases[] = {
      {"asks when pulled past the end", 120, EndRule::Never, 10, 10, 0, true},
      {"asks when pulled past the end, a second later", 120, EndRule::Never, 10, 10, 1.0, true},
      {"asks near the end, all rows in view", 0, EndRule::ShortPage, 5, 5, 0, true},
      {"complete after a short page", 0, EndRule::ShortPage, 10, 4, 0, false},
      {"complete after a short page, pulled past the end", 120, EndRule::ShortPage, 10, 8, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tickets.clear();
    list->setContentOffset({0, 0});
    RKPagedListController::Options options;
    options.dragPastEnd = c.dragPastEnd;
    options.endRule = c.endRule;
    options.pageSize = c.pageSize;
    options.loadMoreDelay = c.delay;
    make(options);
    pager->refresh();
    answer(c.firstPage);
    for (int turn = 0; turn < 40 && list->contentOffset().y < list->maximumContentOffset().y; ++turn) {
      driver->wheelNotches(list, 1);
    }
    ASSERT_EQ(list->contentOffset().y, list->maximumContentOffset().y);
    ASSERT_THAT(pages(), ElementsAre(1)) << "scrolling to the end asks for nothing";
    // Turned up (and back down to the end), or a touchpad's push short of a notch: no pull yet.
    driver->wheelNotches(list, -1);
    if (list->maximumContentOffset().y > 0) driver->wheelNotches(list, 1);
    driver->wheel(list, {0, -ui::View::wheelNotch() / 2});
    EXPECT_THAT(pages(), ElementsAre(1));
    driver->wheel(list, {0, -ui::View::wheelNotch() / 2});
    driver->wheelNotches(list, 3);
    clock().advance(c.delay);
    if (!c.asks) {
      EXPECT_THAT(pages(), ElementsAre(1));
      continue;
    }
    ASSERT_THAT(pages(), ElementsAre(1, 2)) << "one request for all the notches";
    EXPECT_FALSE(tickets.back()->replaces());
    EXPECT_EQ(list->contentOffset().y, list->maximumContentOffset().y) << "the content stays at its end";
    if (c.delay > 0) {
      // Not before the list's delay.
      answer(c.pageSize);
      for (int turn = 0; turn < 40 && list->contentOffset().y < list->maximumContentOffset().y; ++turn) {
        driver->wheelNotches(list, 1);
      }
      driver->wheelNotches(list, 1);
      clock().advance(c.delay - 0.1);
      EXPECT_THAT(pages(), ElementsAre(1, 2));
      clock().advance(0.1);
      EXPECT_THAT(pages(), ElementsAre(1, 2, 3));
    }
  }
}

TEST_F(PagedListTest, TicketsOutliveTheirControllerHarmlessly) {
  make();
  pager->refresh();
  auto ticket = tickets.back();
  pager.reset();
  EXPECT_FALSE(ticket->isCurrent());
  EXPECT_FALSE(ticket->succeed(10));
  list->setContentOffset({0, 50});
}

TEST_F(PagedListTest, ResetForgetsThePagesAndDropsWhatIsInFlight) {
  make();
  pager->refresh();
  answer(9);
  ASSERT_TRUE(pager->isComplete());
  pager->refresh();
  auto inFlight = tickets.back();
  pager->reset();
  EXPECT_FALSE(inFlight->isCurrent());
  EXPECT_FALSE(pager->isComplete());
  EXPECT_FALSE(pager->hasLoaded());
  EXPECT_EQ(pager->nextPage(), 1);
}

}  // namespace pagedlisttest
