#pragma once

#include "platform/sdk/RouteResult.h"
#include "platform/ui/MapTypes.h"
#include "platform/ui/MapViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class MapView;
class TableView;
}  // namespace ui

class RKGoToShopTitleView;
class RouteAnnotation;

// The way from the consumer's position to one shop: a map with the route of the chosen mode
// (walking, transit, driving), each mode's travel time on the buttons over the bar, the route's
// steps in a list over the map's lower part, and the shop's callout on the end marker, whose
// navigate button hands the route to the map app or to web navigation.
//
// The three searches start on the main queue, one after the other, as soon as the screen has
// loaded. Each mode's answers reach the screen through that mode's search object while the
// screen is the object's delegate; leaving the screen drops the objects, so answers that arrive
// after it are dropped.
class RKGoToShopController : public RKBaseController,
                             public ui::MapViewDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "RKBrowse";
  static constexpr const char* kIdentifier = "RKGoToShopController";
  static constexpr const char* kPlanFailed = "路径规划失败";
  static constexpr const char* kStartTitle = "起点";
  static constexpr const char* kEndTitle = "终点";
  static constexpr const char* kFirstRowTitle = "起点(我的位置)";
  static constexpr const char* kStepImage = "ic_start";
  // Where the map app returns to after a hand-off.
  static constexpr const char* kNavigationCallback = "RKOrvalo://mapnavi";
  static constexpr const char* kWebNavigationAppName = "testAppName";
  // The folder of the route's marker pictures inside the app's resources.
  static constexpr const char* kResourceBundle = "cn.com.orvalo.route.bundle";
  static constexpr double kHeaderHeight = 35;
  static constexpr double kRowHeight = 72;
  // A `distance` above this shows a fixed region around the shop.
  static constexpr long long kFarDistance = 100999;
  static constexpr double kFarSpan = 0.05;

  // Search objects: one per mode, made on first use; answers reach the screen through the
  // object while the screen is its delegate.
  struct RouteSearch {
    std::weak_ptr<RKGoToShopController> delegate;
  };

  RKGoToShopController();

  // ---- inputs, set before the screen is pushed ----
  const sdk::Coordinate& locPt() const { return locPt_; }
  void setLocPt(const sdk::Coordinate& point) { locPt_ = point; }
  const sdk::Coordinate& shopCoordinate() const { return shopCoordinate_; }
  void setShopCoordinate(const sdk::Coordinate& point) { shopCoordinate_ = point; }
  const std::string& shopName() const { return shopName_; }
  void setShopName(const std::string& name) { shopName_ = name; }
  const std::string& adress() const { return adress_; }
  void setAdress(const std::string& adress) { adress_ = adress; }
  const std::string& distance() const { return distance_; }
  void setDistance(const std::string& distance) { distance_ = distance; }

  // ---- state ----
  const std::shared_ptr<ui::TableView>& planTableView() const { return planTableView_; }
  const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<RKGoToShopTitleView>& titleView() const { return titleView_; }
  const std::optional<sdk::RouteLine>& walkPlan() const { return walkPlan_; }
  const std::optional<sdk::RouteLine>& busPlan() const { return busPlan_; }
  const std::optional<sdk::RouteLine>& drivePlan() const { return drivePlan_; }
  const std::string& walkTime() const { return walkTime_; }
  const std::string& busTime() const { return busTime_; }
  const std::string& carTime() const { return carTime_; }
  const std::shared_ptr<RouteAnnotation>& endPointItem() const { return endPointItem_; }
  long planType() const { return planType_; }
  bool isExpand() const { return isExpand_; }

  // ---- lifecycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Only the back button leaves this screen.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  // ---- searches and their answers ----
  void onClickWalkSearch();
  void onClickBusSearch();
  void onClickDriveSearch();
  void onGetTransitRouteResult(RouteSearch& searcher, const sdk::RouteSearchResult& result, int error);
  void onGetDrivingRouteResult(RouteSearch& searcher, const sdk::RouteSearchResult& result, int error);
  void onGetWalkingRouteResult(RouteSearch& searcher, const sdk::RouteSearchResult& result, int error);

  // ---- modes, drawing, the list panel ----
  void clickTitleBtnType(long type);
  void addOverLayWithPlan(const sdk::RouteLine& plan);
  void clickTableHeadBtn();
  // The region every appearance and mode switch shows.
  ui::CoordinateRegion mapRegion() const;
  // The duration written on a mode's button.
  static std::string durationText(sdk::RouteMode mode, const sdk::TimeDuration& duration);

  // ---- map ----
  std::shared_ptr<ui::MapAnnotationView> viewForAnnotation(ui::MapView& mapView,
                                                           const std::shared_ptr<ui::MapAnnotation>& annotation) override;
  std::shared_ptr<ui::MapOverlayView> viewForOverlay(ui::MapView& mapView,
                                                     const std::shared_ptr<ui::MapOverlay>& overlay) override;
  std::shared_ptr<ui::MapAnnotationView> getRouteAnnotationView(ui::MapView& mapView,
                                                                const std::shared_ptr<RouteAnnotation>& routeAnnotation);
  // A file of the route's resource bundle; absent without a name or without the bundle.
  static std::optional<std::string> getMyBundlePath1(const std::string& filename);

  // ---- step list ----
  int numberOfSections(ui::TableView& tableView) override;
  int numberOfRows(ui::TableView& tableView, int section) override;
  std::optional<double> heightForHeader(ui::TableView& tableView, int section) override;
  std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // The middle rows' distance: "%dm" up to 1000 metres, else "%.2fkm".
  static std::string stepDistanceText(int metres);
  // The icon of a walking (1) or driving (3) step by its instruction; empty when no word fits.
  static std::string turnImageName(long planType, const std::string& instruction);

  // ---- hand-off ----
  // 1: the map app, to the shop from wherever the phone is; 2: web navigation from locPt.
  void clickDaoHangWithType(int type);

 private:
  void setUI();
  std::shared_ptr<RouteSearch> makeSearcher();
  sdk::RoutePlanOption planOption() const;
  // The route of a mode (1 walking, 2 transit, 3 driving), if it was found.
  const sdk::RouteLine* planOf(long type) const;
  void addEndPointItem(const sdk::Coordinate& at);
  void addPolyline(const sdk::RouteLine& plan);
  void setMapRegion(bool animated);
  void pullListDown();
  ui::Rect listFrame(double y) const;

  sdk::Coordinate locPt_;
  sdk::Coordinate shopCoordinate_;
  std::string shopName_;
  std::string adress_;
  std::string distance_;

  std::shared_ptr<ui::TableView> planTableView_;
  std::shared_ptr<ui::MapView> mapView_;
  std::shared_ptr<RKGoToShopTitleView> titleView_;
  std::shared_ptr<RouteSearch> p_routeSearchWalk_;
  std::shared_ptr<RouteSearch> p_routeSearchBus_;
  std::shared_ptr<RouteSearch> p_routeSearchCar_;
  std::optional<sdk::RouteLine> walkPlan_;
  std::optional<sdk::RouteLine> busPlan_;
  std::optional<sdk::RouteLine> drivePlan_;
  std::string walkTime_;
  std::string busTime_;
  std::string carTime_;
  std::shared_ptr<RouteAnnotation> endPointItem_;
  long planType_ = 1;
  bool isExpand_ = false;
  // Set once the screen has left: searches queued before then are not sent.
  bool tornDown_ = false;
};
