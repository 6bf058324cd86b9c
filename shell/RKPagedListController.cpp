/*
 * Runs page requests one at a time through three phases: idle, refreshing, loading more. A pull, a
 * scroll or a call from the screen sets the phase, waits if the options ask for it, and send()
 * hands the loader a ticket stamped with the current generation. The ticket's succeed() or fail()
 * leads to finish(), which makes the controller idle again and, on success, moves the page on.
 * Code that abandons a request has to go through supersede(), since the raised generation is what
 * makes older tickets stale.
 */
#include "shell/RKPagedListController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"

#include <utility>

RKPagedListController::Options RKPagedListController::Options::openEndedWithWaits() {
  Options options;
  options.pageSize = 10;
  options.firstPage = 1;
  options.endRule = EndRule::Never;
  options.refreshDelay = 2.0;
  options.loadMoreDelay = 1.0;
  return options;
}

bool RKPagedListController::Ticket::isCurrent() const {
  auto owner = owner_.lock();
  return owner && !done_ && owner->generation_ == generation_ && owner->phase_ != Phase::Idle;
}

bool RKPagedListController::Ticket::succeed(std::size_t count) {
  if (!isCurrent()) return false;
  // Load-mores do not raise the generation, so the tickets of pages 2 and 3 can share one. This
  // flag keeps a second report on page 2 from ending the request for page 3.
  done_ = true;
  owner_.lock()->finish(*this, true, count);
  return true;
}

bool RKPagedListController::Ticket::fail() {
  if (!isCurrent()) return false;
  done_ = true;
  owner_.lock()->finish(*this, false, 0);
  return true;
}

std::shared_ptr<RKPagedListController> RKPagedListController::create(Options options, Loader loader) {
  return std::shared_ptr<RKPagedListController>(new RKPagedListController(std::move(options), std::move(loader)));
}

RKPagedListController::RKPagedListController(Options options, Loader loader)
    : options_(std::move(options)), loader_(std::move(loader)), nextPage_(options_.firstPage) {}

RKPagedListController::~RKPagedListController() {
  if (delayTimer_) foundation::cancel(delayTimer_);
  detach();
}

void RKPagedListController::attach(const std::shared_ptr<ui::ScrollView>& list, bool pullToRefresh) {
  // Attaching again first drops the old observer and control, so one scroll is not counted twice;
  // a null list only detaches.
  detach();
  if (!list) return;
  list_ = list;
  std::weak_ptr<RKPagedListController> weak = weak_from_this();
  scrollObserver_ = list->addScrollObserver([weak](ui::ScrollEvent event) {
    auto self = weak.lock();
    if (!self) return;
    if (event == ui::ScrollEvent::DidScroll) self->listScrolled(false);
    if (event == ui::ScrollEvent::DidEndDragging) self->listScrolled(true);
    // The desktop's pull past the end, which a list that only scrolls to its end never sees.
    if (event == ui::ScrollEvent::WheelPastEnd) self->loadMore();
  });
  if (pullToRefresh) {
    // An empty or short list must still be pullable.
    list->setAlwaysBounceVertical(true);
    refreshControl_ = ui::RefreshControl::attach(list, [weak] {
      auto self = weak.lock();
      if (!self) return;
      if (self->pullAction_) {
        // Copied before the call, so the action may replace itself through setPullAction() while
        // it runs.
        auto action = self->pullAction_;
        action();
      } else {
        self->refresh();
      }
    });
    refreshControl_->setImage(ui::Image::named("logo_refresh"));
    refreshControl_->setIconBorderColor(ui::Color::whiteColor());
    refreshControl_->setIconSize({40, 40});
    refreshControl_->setCenterOffset({0, 100});
  }
}

void RKPagedListController::detach() {
  if (auto list = list_.lock(); list && scrollObserver_) list->removeScrollObserver(scrollObserver_);
  scrollObserver_ = 0;
  list_.reset();
  if (refreshControl_) {
    refreshControl_->detach();
    refreshControl_->removeFromSuperview();
    refreshControl_.reset();
  }
}

void RKPagedListController::endPull() {
  if (phase_ == Phase::Refreshing) return;
  if (refreshControl_ && refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
}

void RKPagedListController::refresh() {
  if (phase_ == Phase::Refreshing) return;
  supersede();
  start(Phase::Refreshing, options_.firstPage, options_.refreshDelay);
}

void RKPagedListController::restart() {
  supersede();
  start(Phase::Refreshing, options_.firstPage, options_.refreshDelay);
}

void RKPagedListController::loadFirstPage() {
  supersede();
  phase_ = Phase::Refreshing;
  pendingPage_ = options_.firstPage;
  send();
}

void RKPagedListController::loadMore() {
  if (phase_ != Phase::Idle || complete_) return;
  start(Phase::LoadingMore, nextPage_, options_.loadMoreDelay);
}

void RKPagedListController::reset() {
  supersede();
  // Nothing is in flight any more to end a pull's spin.
  if (refreshControl_ && refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
  nextPage_ = options_.firstPage;
  complete_ = false;
  loaded_ = false;
  lastFailed_ = false;
}

// A request still waiting is cancelled with its timer; one already sent cannot be recalled, so its
// ticket goes stale instead. The page number and completeness stay: if a refresh fails after pages
// 1 to 3, the next load-more still asks for page 4.
void RKPagedListController::supersede() {
  ++generation_;
  if (delayTimer_) foundation::cancel(delayTimer_);
  delayTimer_ = 0;
  phase_ = Phase::Idle;
}

void RKPagedListController::start(Phase phase, int page, double delay) {
  // Set before the wait, not when the request goes out, so scrolls during a delay of 2.0 s already
  // find the controller busy.
  phase_ = phase;
  pendingPage_ = page;
  // The logo spins only for a pull, which the control starts itself; a refresh the screen starts
  // (its first load, a filter) shows the screen's own indicator, if any.
  if (delay <= 0) {
    send();
    return;
  }
  std::weak_ptr<RKPagedListController> weak = weak_from_this();
  delayTimer_ = foundation::after(delay, [weak] {
    if (auto self = weak.lock()) {
      self->delayTimer_ = 0;
      self->send();
    }
  });
}

// The ticket is complete before the loader sees it, so the loader may report even before it
// returns. Without a loader the request fails at once, which frees the phase.
void RKPagedListController::send() {
  auto ticket = std::make_shared<Ticket>();
  ticket->owner_ = weak_from_this();
  ticket->generation_ = generation_;
  ticket->page_ = pendingPage_;
  ticket->replaces_ = phase_ == Phase::Refreshing;
  if (loader_) {
    loader_(ticket);
  } else {
    ticket->fail();
  }
}

void RKPagedListController::finish(const Ticket& ticket, bool success, std::size_t count) {
  bool wasRefresh = phase_ == Phase::Refreshing;
  phase_ = Phase::Idle;
  lastFailed_ = !success;
  if (success) {
    loaded_ = true;
    nextPage_ = ticket.page() + 1;
    switch (options_.endRule) {
      case EndRule::ShortPage:
        // With a page size of 10, 9 rows complete the list and 10 do not; a list of exactly 20
        // rows ends only with an empty third page.
        complete_ = count < static_cast<std::size_t>(options_.pageSize);
        break;
      case EndRule::EmptyPage:
        complete_ = count == 0;
        break;
      case EndRule::Never:
        complete_ = false;
        break;
    }
  }
  if (wasRefresh && refreshControl_ && refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
}

// `below` is the content left under the visible area: 2000 high, scrolled to 1300 with 600
// visible, leaves 100, which is under 150 and loads more. Past the end it turns negative, and
// dragPastEnd is compared with its opposite. A dragPastEnd above 0 switches the distance rule off
// entirely.
void RKPagedListController::listScrolled(bool dragEnded) {
  auto list = list_.lock();
  if (!list || phase_ != Phase::Idle || complete_) return;
  double offset = list->contentOffset().y;
  double visible = list->bounds().size.height;
  double below = list->contentSize().height - offset - visible;
  if (options_.dragPastEnd > 0) {
    if (dragEnded && -below >= options_.dragPastEnd) loadMore();
    return;
  }
  if (!dragEnded && offset > 0 && below < options_.loadMoreDistance) loadMore();
}
