/*
 * Plans the way from locPt_ to shopCoordinate_ in three modes and shows the chosen one on a map,
 * with a step list that can be pulled up over it. setUI queues one search per mode; each usable
 * answer stores its plan and puts the travel time on a title button. A tap on such a button leads
 * to clickTitleBtnType, which draws the stored plan and sets planType_, from which the list takes
 * its rows through planOf. viewWillDisappear releases the map, plans and searchers, and tornDown_
 * then keeps queued searches from starting.
 */
#include "browse/route/RKGoToShopController.h"

#include "api/Utils.h"
#include "browse/route/RKCustomPaopaoView.h"
#include "browse/route/RKGoToShopTitleView.h"
#include "browse/route/RKPathPlanCell.h"
#include "browse/route/RouteAnnotation.h"
#include "browse/route/UIImage+Rotate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/NaviPara.h"
#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/sdk/RouteSearch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

ui::MapCoordinate rkGoToShopMapPoint(const sdk::Coordinate& c) { return {c.latitude, c.longitude}; }

// Words of an instruction and the icon each chooses, in the order they are looked for.
struct RKGoToShopTurnWord {
  const char* walking;  // null: not looked for in walking steps
  const char* driving;
  const char* image;
};
// The order of the entries decides between several matches, not the place of the word in the text:
// the driving step "直行后右转" gets map90, because 右转 is looked for before 直行. Moving an entry can
// therefore change the icon of existing instructions.
constexpr RKGoToShopTurnWord kRKGoToShopTurnWords[] = {
    {"右转", "右转", "map90"},       {"直走", "直行", "map0"},        {"左转", "左转", "map270"},
    {"左前方", "左前方", "map300"},  {"右前方", "右前方", "map60"},  {"左后方", "左后方", "map210"},
    {"右后方", "右后方", "map120"},  {nullptr, "调头", "mapturn"},   {nullptr, "靠左", "fork_left"},
    {nullptr, "靠右", "fork_right"}, {nullptr, "靠中间", "fork_m"},
};

// A format with a single %d may be used with the default b, since printf ignores surplus
// arguments. Text beyond 63 bytes is cut off, not written past the buffer.
std::string rkGoToShopFormat(const char* format, int a, int b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

RKGoToShopController::RKGoToShopController() {
  // The step list lies along the screen's bottom edge.
  setHidesBottomBarWhenPushed(true);
}

// ---- lifecycle ----

void RKGoToShopController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // What the screen's layout gives: the step list, pulled down, with the screen as its source.
  const ui::Size screen = ui::Window::screenSize();
  // The list starts with its top 104 points above the lower screen edge, the same resting place
  // pullListDown returns it to. It must exist before setUI runs, which inserts the map below it
  // and registers its cell class.
  planTableView_ = std::make_shared<ui::TableView>(listFrame(screen.height - 104), ui::TableViewStyle::Plain);
  planTableView_->setBackgroundColor(ui::Color::whiteColor());
  planTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  planTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(planTableView_);
  setUI();
}

void RKGoToShopController::setUI() {
  // The searches go out one after the other on the main queue, once loading is done.
  std::weak_ptr<RKGoToShopController> weak = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
  // Each task holds only a weak pointer, so a controller released before the queue gets to it is
  // not kept alive and the search is skipped.
  foundation::async([weak] {
    if (auto self = weak.lock()) self->onClickWalkSearch();
  });
  foundation::async([weak] {
    if (auto self = weak.lock()) self->onClickBusSearch();
  });
  foundation::async([weak] {
    if (auto self = weak.lock()) self->onClickDriveSearch();
  });

  ui::NavigationController* nav = navigationController();
  if (nav) nav->navigationBar()->setTranslucent(false);

  titleView_ = RKGoToShopTitleView::loadFromNib();
  titleView_->setPathPlanBlock([weak](long type) {
    if (auto self = weak.lock()) self->clickTitleBtnType(type);
  });
  const ui::Size screen = ui::Window::screenSize();
  // A 4-inch phone leaves more room beside the back button.
  if (std::max(screen.width, screen.height) == 568) {
    titleView_->setFrame({40, 20, screen.width - 60, 44});
  } else {
    titleView_->setFrame({60, 20, screen.width - 80, 44});
  }
  // The title view hangs on the navigation controller's view, not on this screen's own. It would
  // stay visible over other screens if viewWillDisappear did not remove it.
  if (nav) nav->view()->addSubview(titleView_);

  mapView_ = std::make_shared<ui::MapView>(ui::Rect{0, 0, screen.width, screen.height});
  // The map fills the screen and has to go below the list, or it would cover the steps.
  view()->insertSubviewBelow(mapView_, planTableView_.get());

  isExpand_ = false;
  // Walking is the mode shown first. The list stays empty until the walking answer arrives, and
  // that answer's handler is the one that reloads it.
  planType_ = 1;

  planTableView_->registerCell(RKPathPlanCell::kReuseIdentifier, [] { return std::make_shared<RKPathPlanCell>(); });
  planTableView_->setTableFooterView(std::make_shared<ui::View>());
}

void RKGoToShopController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  if (mapView_) {
    mapView_->viewWillAppear();
    mapView_->setDelegate(selfAs<ui::MapViewDelegate>());
  }
  std::weak_ptr<RKGoToShopController> weak = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
  // The braces copy the shared pointers, but each copy points to the same searcher, so the
  // delegate is set on the real object. A searcher not made yet is skipped and gets its delegate
  // in makeSearcher.
  for (const auto& searcher : {p_routeSearchWalk_, p_routeSearchBus_, p_routeSearchCar_}) {
    if (searcher) searcher->delegate = weak;
  }
}

void RKGoToShopController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // The navigation bar is raised over the stack's views on every push and pop.
  if (ui::NavigationController* nav = navigationController(); nav && titleView_) {
    nav->view()->bringSubviewToFront(titleView_.get());
  }
  // The walking answer or a failed walking search may already have placed the end marker; the
  // check prevents a second one. Otherwise the shop's own coordinate is used, so the marker does
  // not depend on any search succeeding.
  if (!endPointItem_) addEndPointItem(shopCoordinate_);
  setMapRegion(true);
}

// Detaches delegates before letting go of the objects, so that neither the map nor a late search
// answer calls into a screen that has been cleared. Later code has to test mapView_ and titleView_
// for null, as both are gone after this.
void RKGoToShopController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  if (mapView_) {
    mapView_->viewWillDisappear();
    mapView_->setDelegate({});
  }
  // Pointers to the members are used because the members themselves must become null; resetting
  // copies would leave them set. Clearing the delegate still matters, since a pending search
  // callback holds its own reference to the searcher and finds no delegate to call afterwards.
  for (auto* searcher : {&p_routeSearchWalk_, &p_routeSearchBus_, &p_routeSearchCar_}) {
    if (*searcher) (*searcher)->delegate.reset();
    searcher->reset();
  }
  mapView_.reset();
  if (titleView_) titleView_->removeFromSuperview();
  titleView_.reset();
  if (planTableView_) planTableView_->removeFromSuperview();
  walkPlan_.reset();
  drivePlan_.reset();
  busPlan_.reset();
  busTime_.clear();
  carTime_.clear();
  walkTime_.clear();
  // A search task still waiting on the main queue would otherwise create a new searcher with a
  // live delegate after everything was released.
  tornDown_ = true;
}

// Refuses every gesture recogniser that asks this controller whether it may begin.
bool RKGoToShopController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// ---- searches ----

std::shared_ptr<RKGoToShopController::RouteSearch> RKGoToShopController::makeSearcher() {
  // The searcher stands between a search and the controller: callbacks own the searcher, while the
  // searcher is only locked to reach its delegate. Ending the delivery of answers thus takes no
  // more than resetting that delegate.
  auto searcher = std::make_shared<RouteSearch>();
  searcher->delegate = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
  return searcher;
}

sdk::RoutePlanOption RKGoToShopController::planOption() const {
  sdk::RoutePlanOption option;
  option.from.pt = locPt_;
  option.to.pt = shopCoordinate_;
  return option;
}

// The only one of the three searches that checks whether the request was sent, because walking is
// the mode on screen at the start. If it was not sent, no answer will come, so the list is hidden,
// the user is told, and the end marker is placed here instead of in the answer's handler.
void RKGoToShopController::onClickWalkSearch() {
  if (tornDown_) return;
  if (!p_routeSearchWalk_) p_routeSearchWalk_ = makeSearcher();
  auto searcher = p_routeSearchWalk_;
  const bool sent = sdk::RouteSearch::shared().walkingSearch(
      planOption(), [searcher](const sdk::RouteSearchResult& result, int error) {
        if (auto self = searcher->delegate.lock()) self->onGetWalkingRouteResult(*searcher, result, error);
      });
  if (sent) return;
  if (planTableView_) planTableView_->setHidden(true);
  showAlertMessage(std::string(kPlanFailed));
  if (!endPointItem_) addEndPointItem(shopCoordinate_);
}

// Whether the request was sent is not checked here. If no answer comes, busPlan_ stays empty and
// the user learns of it on choosing this mode, through the alert in clickTitleBtnType.
void RKGoToShopController::onClickBusSearch() {
  if (tornDown_) return;
  if (!p_routeSearchBus_) p_routeSearchBus_ = makeSearcher();
  auto searcher = p_routeSearchBus_;
  sdk::RouteSearch::shared().transitSearch(planOption(), [searcher](const sdk::RouteSearchResult& result, int error) {
    if (auto self = searcher->delegate.lock()) self->onGetTransitRouteResult(*searcher, result, error);
  });
}

void RKGoToShopController::onClickDriveSearch() {
  if (tornDown_) return;
  if (!p_routeSearchCar_) p_routeSearchCar_ = makeSearcher();
  auto searcher = p_routeSearchCar_;
  sdk::RouteSearch::shared().drivingSearch(planOption(), [searcher](const sdk::RouteSearchResult& result, int error) {
    if (auto self = searcher->delegate.lock()) self->onGetDrivingRouteResult(*searcher, result, error);
  });
}

// Builds the button text from the mode's prefix and the duration. For example, 1 day, 2 hours and
// 5 minutes by transit give 1 * 24 + 2 = 26 hours, hence "公交26小时5分钟". Seconds are not looked at:
// below one minute, driving reads "1分钟" while walking and transit read "0分钟".
std::string RKGoToShopController::durationText(sdk::RouteMode mode, const sdk::TimeDuration& duration) {
  // Whole days count as hours: a route of a day and more still reads right.
  const int hours = duration.dates * 24 + duration.hours;
  const int minutes = duration.minutes;
  const char* prefix = mode == sdk::RouteMode::Transit   ? "公交"
                       : mode == sdk::RouteMode::Driving ? "打车"
                                                         : "步行";
  const std::string p(prefix);
  if (hours >= 1) return p + rkGoToShopFormat("%d小时%d分钟", hours, minutes);
  if (minutes >= 1) return p + rkGoToShopFormat("%d分钟", minutes);
  // Under a minute: a ride is never shorter than one.
  if (mode == sdk::RouteMode::Driving) return p + "1分钟";
  return p + rkGoToShopFormat("%d分钟", minutes);
}

void RKGoToShopController::onGetTransitRouteResult(RouteSearch&, const sdk::RouteSearchResult& result, int error) {
  // An error and an empty route list are treated alike: the old state stays and the button keeps
  // its text. The check also makes the call to front() valid, which an empty list does not allow.
  if (error != sdk::kSearchNoError || result.routes.empty()) return;
  busPlan_ = result.routes.front();
  busTime_ = durationText(sdk::RouteMode::Transit, busPlan_->duration);
  if (titleView_) titleView_->setBtn(*titleView_->busBtn(), busTime_);
}

void RKGoToShopController::onGetDrivingRouteResult(RouteSearch&, const sdk::RouteSearchResult& result, int error) {
  if (error != sdk::kSearchNoError || result.routes.empty()) return;
  // The first route is copied into the member, so the plan stays usable after the callback's
  // result is gone.
  drivePlan_ = result.routes.front();
  carTime_ = durationText(sdk::RouteMode::Driving, drivePlan_->duration);
  if (titleView_) titleView_->setBtn(*titleView_->carBtn(), carTime_);
}

// Unlike the other two answers, this one also draws, because walking is the mode shown at the
// start. It places the start marker and, if still lacking, the end marker, then adds the route
// line. The list is reloaded even on failure, so that its rows match whatever walkPlan_ holds.
void RKGoToShopController::onGetWalkingRouteResult(RouteSearch&, const sdk::RouteSearchResult& result, int error) {
  if (error == sdk::kSearchNoError && !result.routes.empty()) {
    walkPlan_ = result.routes.front();
    const sdk::RouteLine& plan = *walkPlan_;
    const size_t count = plan.steps.size();
    // Only the first and last steps have an effect: step 0 gives the start marker, the last step
    // the end marker. A route with one step places no end marker here, since i is 0. The loop does
    // nothing once the map has been released.
    for (size_t i = 0; i < count && mapView_; ++i) {
      if (i == 0) {
        auto start = std::make_shared<RouteAnnotation>();
        start->setCoordinate(rkGoToShopMapPoint(plan.starting.location));
        start->setTitle(kStartTitle);
        start->setType(RouteAnnotation::kStart);
        mapView_->addAnnotation(start);
      }
      if (i == count - 1 && i != 0 && !endPointItem_) addEndPointItem(plan.terminal.location);
    }
    addPolyline(plan);
    walkTime_ = durationText(sdk::RouteMode::Walking, plan.duration);
    if (titleView_) titleView_->setBtn(*titleView_->walkBtn(), walkTime_);
  }
  if (planTableView_) planTableView_->reloadData();
}

// ---- modes and drawing ----

const sdk::RouteLine* RKGoToShopController::planOf(long type) const {
  // Translates a mode number into its stored plan: 1 is walking, 2 transit, 3 driving. Any other
  // number, or a mode without an answer yet, gives null. The result points into the member itself,
  // so it must not be kept beyond the next change of that plan.
  const std::optional<sdk::RouteLine>* plan = type == 1 ? &walkPlan_ : type == 2 ? &busPlan_ : type == 3 ? &drivePlan_
                                                                                                          : nullptr;
  return plan && *plan ? &**plan : nullptr;
}

// Switches the screen to another mode. Without a plan it returns before planType_ changes, so the
// former mode stays current while the list is hidden; the next choice with a plan shows the list
// again. planType_ has to be set before reloadData, as the row callbacks read it.
void RKGoToShopController::clickTitleBtnType(long type) {
  const sdk::RouteLine* plan = planOf(type);
  if (!plan) {
    showAlertMessage(std::string(kPlanFailed));
    if (planTableView_) planTableView_->setHidden(true);
    return;
  }
  addOverLayWithPlan(*plan);
  if (planTableView_) planTableView_->setHidden(false);
  planType_ = type;
  if (planTableView_) planTableView_->reloadData();
  setMapRegion(true);
  pullListDown();
}

void RKGoToShopController::addOverLayWithPlan(const sdk::RouteLine& plan) {
  if (!mapView_) return;
  // Removes the line of the mode shown before, which would otherwise stay visible beside the new
  // one.
  mapView_->removeOverlays();
  for (const sdk::RouteStep& step : plan.steps) {
    auto marker = std::make_shared<RouteAnnotation>();
    marker->setCoordinate(rkGoToShopMapPoint(step.entrance));
    if (plan.mode == sdk::RouteMode::Walking) {
      marker->setTitle(step.entranceInstruction);
      marker->setType(RouteAnnotation::kWalkStep);
      // Turns the step's direction into degrees in units of 30, so a direction of 3 gives 90.
      // getRouteAnnotationView rotates the arrow image by this amount.
      marker->setDegree(step.direction * 30);
    } else {
      marker->setTitle(step.instruction);
      marker->setType(RouteAnnotation::kRideStep);
    }
    mapView_->addAnnotation(marker);
  }
  addPolyline(plan);
}

void RKGoToShopController::addPolyline(const sdk::RouteLine& plan) {
  if (!mapView_) return;
  std::vector<ui::MapCoordinate> points;
  // The points of all steps are joined in travel order into a single line. Were each step its own
  // overlay, the stretches between them would not be connected.
  for (const sdk::RouteStep& step : plan.steps) {
    for (const sdk::Coordinate& point : step.points) points.push_back(rkGoToShopMapPoint(point));
  }
  mapView_->addOverlay(std::make_shared<ui::MapPolyline>(std::move(points)));
}

void RKGoToShopController::addEndPointItem(const sdk::Coordinate& at) {
  endPointItem_ = std::make_shared<RouteAnnotation>();
  endPointItem_->setCoordinate(rkGoToShopMapPoint(at));
  endPointItem_->setTitle(kEndTitle);
  endPointItem_->setType(RouteAnnotation::kEnd);
  if (mapView_) mapView_->addAnnotation(endPointItem_);
}

// Centres the map on the shop. Up to kFarDistance the span is twice the gap between start and shop
// on each axis: with a latitude gap of 0.01 the span is 0.02, half of it on either side of the
// centre. Beyond that distance a fixed span is used.
ui::CoordinateRegion RKGoToShopController::mapRegion() const {
  ui::CoordinateRegion region;
  region.center = rkGoToShopMapPoint(shopCoordinate_);
  if (foundation::integerValue(Json(distance_)) > kFarDistance) {
    region.span = {kFarSpan, kFarSpan};
  } else {
    // The start lies on the region's edge.
    region.span = {2 * std::abs(locPt_.latitude - shopCoordinate_.latitude),
                   2 * std::abs(locPt_.longitude - shopCoordinate_.longitude)};
  }
  return region;
}

void RKGoToShopController::setMapRegion(bool animated) {
  if (mapView_) mapView_->setRegion(mapRegion(), animated);
}

// ---- the list panel ----

ui::Rect RKGoToShopController::listFrame(double y) const {
  const ui::Size screen = ui::Window::screenSize();
  // The height goes with the raised position: with its top at 250, a list of screen height minus
  // 250 ends exactly at the lower screen edge. Lower positions push the rest of it off the screen.
  return {0, y, screen.width, screen.height - 250};
}

// Lowers the list in two moves that give a small bounce. On a screen 667 high, the top first drops
// to 667 - 54 = 613 and then rises to 667 - 104 = 563, where it rests. isExpand_ is cleared at the
// start, so a tap during the animation already counts as a wish to pull up.
void RKGoToShopController::pullListDown() {
  isExpand_ = false;
  auto list = planTableView_;
  if (!list) return;
  // The Escape action belongs to the raised state only; left in place, it would restart this
  // animation while the list is already down.
  list->setEscapeAction(nullptr);
  const double height = ui::Window::screenSize().height;
  const ui::Rect lowered = listFrame(height - 104);
  std::weak_ptr<RKGoToShopController> weak = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
  ui::View::animate(0.25, [list, this, height] { list->setFrame(listFrame(height - 54)); },
                    [weak, list, lowered](bool) {
                      // Pulled up again meanwhile: the list stays up.
                      auto self = weak.lock();
                      if (!self || self->isExpand_) return;
                      ui::View::animate(0.15, [list, lowered] { list->setFrame(lowered); });
                    });
}

// Toggles the panel, with isExpand_ as the sole record of its state. Raising sets the flag to
// true, which also stops the second move of a lowering still under way.
void RKGoToShopController::clickTableHeadBtn() {
  if (isExpand_) {
    pullListDown();
    return;
  }
  if (auto list = planTableView_) {
    ui::View::animate(0.25, [list, this] { list->setFrame(listFrame(250)); });
    // Pulled up over the map, the list goes down on Escape as a click on its head takes it.
    std::weak_ptr<RKGoToShopController> weak = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
    list->setEscapeAction([weak] {
      if (auto self = weak.lock()) self->pullListDown();
    });
  }
  isExpand_ = true;
}

// ---- markers and the route line ----

std::shared_ptr<ui::MapAnnotationView> RKGoToShopController::viewForAnnotation(
    ui::MapView& mapView, const std::shared_ptr<ui::MapAnnotation>& annotation) {
  // Annotations of other kinds are answered with null, since only a RouteAnnotation carries the
  // type and degree needed to choose a view.
  auto marker = std::dynamic_pointer_cast<RouteAnnotation>(annotation);
  if (!marker) return nullptr;
  return getRouteAnnotationView(mapView, marker);
}

std::shared_ptr<ui::MapAnnotationView> RKGoToShopController::getRouteAnnotationView(
    ui::MapView& mapView, const std::shared_ptr<RouteAnnotation>& routeAnnotation) {
  std::shared_ptr<ui::MapAnnotationView> view;
  // Fills view either from the map's reuse pool or with a new one, and returns true only for a new
  // one. Callers put set-up that is the same for all markers of a kind behind that result, so a
  // reused view keeps its image and callout.
  auto made = [&](const char* identifier) {
    view = mapView.dequeueReusableAnnotationView(identifier);
    if (view) return false;
    view = std::make_shared<ui::MapAnnotationView>(routeAnnotation, identifier);
    view->setCanShowCallout(true);
    return true;
  };
  switch (routeAnnotation->type()) {
    case RouteAnnotation::kStart:
      if (made("start_node")) {
        view->setImage(ui::Image::named("ic_local_start"));
        // The offset is taken after the image is set and lifts the view by half its height, so its
        // lower edge rather than its middle stands on the coordinate. A view 40 high moves up by
        // 20.
        view->setCenterOffset({0, -view->frame().height() / 2});
      }
      break;
    case RouteAnnotation::kEnd:
      if (made("end_node")) {
        view->setImage(ui::Image::named("ic_local_end"));
        view->setCenterOffset({0, -view->frame().height() / 2});
        view->setLeftCalloutAccessoryView(std::make_shared<ui::ImageView>(ui::Image::named("ic_new")));
        auto paopao = RKCustomPaopaoView::loadFromNib();
        paopao->setTitle(shopName_, adress_);
        // The callout stores this block, so a strong pointer in it would let a marker view keep
        // the whole controller alive.
        std::weak_ptr<RKGoToShopController> weak =
            std::static_pointer_cast<RKGoToShopController>(shared_from_this());
        paopao->setDaoHangBlock([weak](int kind) {
          if (auto self = weak.lock()) self->clickDaoHangWithType(kind);
        });
        view->setCalloutView(paopao);
        view->setSelected(true);
      }
      break;
    case RouteAnnotation::kRideStep:
      if (made("rail_node")) {
        if (auto path = getMyBundlePath1("images/icon_nav_rail.png")) {
          view->setImage(ui::Image::withContentsOfFile(*path));
        }
      }
      break;
    case RouteAnnotation::kWalkStep: {
      // The result is ignored on purpose of reuse: the arrow's angle differs from marker to
      // marker, so even a view from the pool needs its image set again. Skipping that would show
      // the angle of the marker it served before.
      made("route_node");
      ui::Image arrow;
      if (auto path = getMyBundlePath1("images/icon_direction.png")) arrow = ui::Image::withContentsOfFile(*path);
      view->setImage(Rotate::imageRotatedByDegrees(arrow, routeAnnotation->degree()));
      break;
    }
    default:
      return nullptr;
  }
  // A reused view still belongs to the marker it was dequeued from and has to be tied to the
  // current one.
  view->setAnnotation(routeAnnotation);
  return view;
}

std::shared_ptr<ui::MapOverlayView> RKGoToShopController::viewForOverlay(ui::MapView&,
                                                                         const std::shared_ptr<ui::MapOverlay>& overlay) {
  if (!std::dynamic_pointer_cast<ui::MapPolyline>(overlay)) return nullptr;
  auto look = std::make_shared<ui::MapOverlayView>(overlay);
  look->setFillColor(ui::Color::rgba(0, 1, 1, 0.8));
  look->setStrokeColor(Utils::colorWithHexString("#e3383e"));
  look->setLineWidth(3.5);
  return look;
}

// Gives the path of a file in the resource bundle, or nothing if the name is empty or the bundle
// directory is absent. The file itself is not looked for, so a returned path may lead nowhere. The
// error_code overload reports file system errors without throwing.
std::optional<std::string> RKGoToShopController::getMyBundlePath1(const std::string& filename) {
  if (filename.empty()) return std::nullopt;
  const std::filesystem::path bundle = foundation::Bundle::resourceDirectory() / kResourceBundle;
  std::error_code error;
  if (!std::filesystem::is_directory(bundle, error)) return std::nullopt;
  return (bundle / filename).string();
}

// ---- step list ----

int RKGoToShopController::numberOfSections(ui::TableView&) { return 1; }

// Counts the steps of the current mode, or 0 while it has no plan. cellForRow uses the same planOf
// lookup, so both see the same steps.
int RKGoToShopController::numberOfRows(ui::TableView&, int) {
  const sdk::RouteLine* plan = planOf(planType_);
  return plan ? static_cast<int>(plan->steps.size()) : 0;
}

std::optional<double> RKGoToShopController::heightForHeader(ui::TableView&, int) { return kHeaderHeight; }

std::optional<double> RKGoToShopController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::View> RKGoToShopController::viewForHeader(ui::TableView&, int) {
  const double width = ui::Window::screenSize().width;
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
  header->setBackgroundColor(ui::Color::whiteColor());
  auto fold = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - 10, 15, 20, 20});
  fold->setImage(ui::Image::named("ic_fold"));
  header->addSubview(fold);
  // The transparent button covers the whole header and is added after the icon, so it lies on top
  // and a tap anywhere on the header toggles the panel.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, width, kHeaderHeight});
  std::weak_ptr<RKGoToShopController> weak = std::static_pointer_cast<RKGoToShopController>(shared_from_this());
  button->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickTableHeadBtn();
  });
  header->addSubview(button);
  return header;
}

// Distances up to 1000 stay in whole metres, so 1000 reads "1000m". From 1001 on they are shown in
// kilometres with two decimals: 1001 gives "1.00km" and 2346 gives "2.35km".
std::string RKGoToShopController::stepDistanceText(int metres) {
  if (metres < 1001) return rkGoToShopFormat("%dm", metres);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fkm", metres / 1000.0);
  return buffer;
}

std::string RKGoToShopController::turnImageName(long planType, const std::string& instruction) {
  for (const RKGoToShopTurnWord& word : kRKGoToShopTurnWords) {
    // Only mode 3 uses the driving words; any other number gets the walking ones. A null entry is
    // passed over, so the last four words are never matched for walking. With no match the name is
    // empty and the caller shows no icon.
    const char* text = planType == 3 ? word.driving : word.walking;
    if (text && instruction.find(text) != std::string::npos) return word.image;
  }
  return {};
}

std::shared_ptr<ui::TableViewCell> RKGoToShopController::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKPathPlanCell>(
      tableView.dequeueReusableCell(RKPathPlanCell::kReuseIdentifier, indexPath));
  const sdk::RouteLine* plan = planOf(planType_);
  // The plan may have changed or gone since the rows were counted, so the index is checked before
  // it is used. In that case the cell goes back without new text.
  if (!cell || !plan || indexPath.row < 0 || indexPath.row >= static_cast<int>(plan->steps.size())) return cell;
  const sdk::RouteStep& step = plan->steps[static_cast<size_t>(indexPath.row)];
  const int count = static_cast<int>(plan->steps.size());
  // The first row is tested before the last, so a plan with one step shows it as the start. These
  // two rows carry a fixed title above the instruction, while those between show the instruction
  // with its distance.
  if (indexPath.row == 0) {
    cell->setTitle(kFirstRowTitle, step.instruction, ui::Image::named(kStepImage));
  } else if (indexPath.row == count - 1) {
    cell->setTitle(kEndTitle, step.instruction, ui::Image::named(kStepImage));
  } else {
    std::string image;
    // Transit steps get their icon from the kind of vehicle, since the turn words serve walking
    // and driving. An unlisted kind leaves the name empty, which becomes an empty image below.
    if (planType_ == 2) {
      switch (step.stepType) {
        case sdk::kTransitBus: image = "ic_bus"; break;
        case sdk::kTransitSubway: image = "map_metro01"; break;
        case sdk::kTransitWalking: image = "ic_walkman"; break;
        default: break;
      }
    } else {
      image = turnImageName(planType_, step.instruction);
    }
    cell->setTitle(step.instruction, stepDistanceText(step.distance),
                   image.empty() ? ui::Image() : ui::Image::named(image));
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// ---- hand-off ----

void RKGoToShopController::clickDaoHangWithType(int type) {
  sdk::NaviPara para;
  if (type == 1) {
    para.naviType = sdk::NaviType::NavigationApp;
    para.appScheme = kNavigationCallback;
  } else if (type == 2) {
    para.naviType = sdk::NaviType::WebNavigation;
    // Only the web variant is given a start point here, with the same position the route searches
    // began from.
    para.startPoint = sdk::PlanNode{locPt_, "", ""};
    para.appName = kWebNavigationAppName;
  } else {
    // An unknown number ends here, before anything is opened.
    return;
  }
  para.endPoint.pt = shopCoordinate_;
  sdk::RouteSearch::shared().openBaiduMapNavigation(para);
}
