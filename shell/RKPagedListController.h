#pragma once

#include "platform/foundation/Scheduler.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class RefreshControl;
class ScrollView;
}  // namespace ui

// Paging of a list screen: refresh (first page, replacing the rows) and load-more (the next page,
// appended), started by the list's pull-to-refresh control and by scrolling near its end. The
// wheel turned on against the end of the list (the desktop's pull past it) asks for more as well,
// under the same rules.
//
// - One request at a time: the guard holds from the pull or the scroll until the reply.
// - The page number advances only with a successful reply, so a failed page is asked for again.
// - The end rule of the list decides when it is complete; a complete list asks for no more.
// - A refresh supersedes what is in flight: replies of superseded requests are dropped.
// - The pull control's logo spins only after a pull, until the refresh in flight ends; a refresh
//   the screen starts itself shows no logo.
//
// The screen sends the request itself (the loader) and reports its outcome on the ticket it is
// given; only a current ticket's rows may be applied.
class RKPagedListController : public std::enable_shared_from_this<RKPagedListController> {
 public:
  enum class EndRule {
    ShortPage,  // a page with fewer rows than the page size is the last
    EmptyPage,  // only an empty page ends the list
    Never,      // every qualifying scroll asks for the next page
  };

  struct Options {
    int pageSize = 10;
    int firstPage = 1;
    EndRule endRule = EndRule::ShortPage;
    // Seconds between a refresh or a load-more and its request (some lists wait 2.0 and 1.0).
    double refreshDelay = 0;
    double loadMoreDelay = 0;
    // Load-more starts when the list is scrolled down (offset above 0) and less than this much
    // content remains below the visible area...
    double loadMoreDistance = 150;
    // ...or, when above 0, only when a drag ends with the list pulled this far past its end.
    double dragPastEnd = 0;

    // Ten a page from page 1 for a list whose service says nothing of its end (every scroll near
    // it asks for the next page), a refresh waiting 2.0 s and a load-more 1.0 s.
    static Options openEndedWithWaits();
  };

  // One page request. Report its outcome once, on the main queue.
  class Ticket {
   public:
    int page() const { return page_; }
    // The first page: its rows replace the list's.
    bool replaces() const { return replaces_; }
    // False once a refresh has superseded it or the controller has gone: drop its rows.
    bool isCurrent() const;
    // The reply brought `count` rows. Returns whether the ticket was current: apply the rows
    // only then.
    bool succeed(std::size_t count);
    // The request failed. Returns whether the ticket was current.
    bool fail();
    // succeed() with the reply's rows and, when the ticket was current, puts them into the
    // screen's `list`: the first page replaces its rows, a later one is appended; null rows are
    // dropped. Returns whether the ticket was current.
    template <class Row>
    bool succeedInto(std::vector<std::shared_ptr<Row>>& list, const std::vector<std::shared_ptr<Row>>& rows) {
      if (!succeed(rows.size())) return false;
      if (replaces_) list.clear();
      for (const auto& row : rows) {
        if (row) list.push_back(row);
      }
      return true;
    }
    // The same for a reply that may bring no list at all (as no rows).
    template <class Row>
    bool succeedInto(std::vector<std::shared_ptr<Row>>& list,
                     const std::optional<std::vector<std::shared_ptr<Row>>>& rows) {
      return succeedInto(list, rows ? *rows : std::vector<std::shared_ptr<Row>>{});
    }

   private:
    friend class RKPagedListController;
    std::weak_ptr<RKPagedListController> owner_;
    unsigned generation_ = 0;
    int page_ = 0;
    bool replaces_ = false;
    bool done_ = false;
  };

  using Loader = std::function<void(const std::shared_ptr<Ticket>&)>;

  static std::shared_ptr<RKPagedListController> create(Options options, Loader loader);
  ~RKPagedListController();
  RKPagedListController(const RKPagedListController&) = delete;
  RKPagedListController& operator=(const RKPagedListController&) = delete;

  // Follows the list's scrolling for load-more and, with `pullToRefresh`, puts the app's
  // pull-to-refresh control on it (icon "logo_refresh", white border, 40 x 40, 100 points down).
  void attach(const std::shared_ptr<ui::ScrollView>& list, bool pullToRefresh = true);
  void detach();
  // What a pull runs instead of refresh(), for a screen that does more first (asks for other
  // parts of the screen, checks what the request needs) and then calls refresh() itself. An
  // action that makes no request ends the control's spin with endPull(). Empty: refresh().
  void setPullAction(std::function<void()> action) { pullAction_ = std::move(action); }
  // Stops the pull-to-refresh spin unless a refresh is in flight.
  void endPull();

  // Asks for the first page. A refresh already in flight is kept (no second request); a
  // load-more in flight is superseded.
  void refresh();
  // Asks for the first page in any case, superseding whatever is in flight: for a change of what
  // the list shows (a filter, a district).
  void restart();
  // The screen's first load: the first page at once, without the refresh delay (the screen
  // shows its own indicator), superseding whatever is in flight.
  void loadFirstPage();
  // Asks for the next page unless a request is in flight or the list is complete.
  void loadMore();
  // Drops whatever is in flight and forgets the pages: the list is as new, no request is made.
  void reset();

  bool isLoading() const { return phase_ != Phase::Idle; }
  bool isRefreshing() const { return phase_ == Phase::Refreshing; }
  bool isLoadingMore() const { return phase_ == Phase::LoadingMore; }
  // Whether the list is complete by its end rule.
  bool isComplete() const { return complete_; }
  // Whether a page has arrived since the start (or the last reset).
  bool hasLoaded() const { return loaded_; }
  // Whether the last reply was a failure.
  bool lastFailed() const { return lastFailed_; }
  // The page the next load-more asks for.
  int nextPage() const { return nextPage_; }
  const Options& options() const { return options_; }
  const std::shared_ptr<ui::RefreshControl>& refreshControl() const { return refreshControl_; }

 private:
  enum class Phase { Idle, Refreshing, LoadingMore };

  RKPagedListController(Options options, Loader loader);
  void start(Phase phase, int page, double delay);
  void send();
  void finish(const Ticket& ticket, bool success, std::size_t count);
  void supersede();
  void listScrolled(bool dragEnded);

  Options options_;
  Loader loader_;
  Phase phase_ = Phase::Idle;
  unsigned generation_ = 0;
  int pendingPage_ = 0;
  int nextPage_ = 0;
  bool complete_ = false;
  bool loaded_ = false;
  bool lastFailed_ = false;
  foundation::TimerId delayTimer_ = 0;
  std::weak_ptr<ui::ScrollView> list_;
  int scrollObserver_ = 0;
  std::shared_ptr<ui::RefreshControl> refreshControl_;
  std::function<void()> pullAction_;
};
