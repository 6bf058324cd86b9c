// The map view on a screen worked through the driver: regions from metres and spans, region
// changes at rest, annotations with pictures and callouts, selection by tapping, polylines.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/FacilityShots.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// A marker that tells which kind of point it is, as the route screen's markers do.
class KindAnnotation : public ui::MapAnnotation {
 public:
  KindAnnotation(ui::MapCoordinate c, int kind, const std::string& title) : ui::MapAnnotation(c), kind(kind) {
    setTitle(title);
  }
  int kind;
};

class MapScreen : public ui::ViewController, public ui::MapViewDelegate {
 public:
  void viewDidLoad() override {
    map = std::make_shared<ui::MapView>(ui::Rect(0, 0, ui::Window::width, ui::Window::height));
    view()->addSubview(map);
    map->setDelegate(selfAs<ui::MapViewDelegate>());
  }
  std::shared_ptr<ui::MapAnnotationView> viewForAnnotation(ui::MapView& mapView,
                                                           const std::shared_ptr<ui::MapAnnotation>& annotation) override {
    auto marker = std::dynamic_pointer_cast<KindAnnotation>(annotation);
    if (!marker) return nullptr;
    std::string identifier = marker->kind == 1 ? "end_node" : "start_node";
    auto view = mapView.dequeueReusableAnnotationView(identifier);
    ++asked;
    if (!view) {
      view = std::make_shared<ui::MapAnnotationView>(annotation, identifier);
      view->setCanShowCallout(true);
      view->setImage(ui::Image::filled(marker->kind == 1 ? ui::Color::redColor() : ui::Color::greenColor(), {20, 30}));
      view->setCenterOffset({0, -15});  // the pin's foot on the point
      if (marker->kind == 1) {
        auto paopao = std::make_shared<ui::View>(ui::Rect(0, 0, 160, 50));
        paopao->setBackgroundColor(ui::Color::whiteColor());
        auto title = std::make_shared<ui::Label>(ui::Rect(8, 4, 100, 20));
        title->setText(marker->title());
        paopao->addSubview(title);
        auto go = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(110, 10, 44, 30));
        go->setTitle("导航");
        go->addAction(ui::ControlEvent::TouchUpInside, [this] { ++navigations; });
        paopao->addSubview(go);
        view->setCalloutView(paopao);
        view->setSelected(true);  // the callout opens at once
      }
    }
    return view;
  }
  std::shared_ptr<ui::MapOverlayView> viewForOverlay(ui::MapView&, const std::shared_ptr<ui::MapOverlay>& overlay) override {
    if (!std::dynamic_pointer_cast<ui::MapPolyline>(overlay)) return nullptr;
    auto look = std::make_shared<ui::MapOverlayView>(overlay);
    look->setFillColor(ui::Color::rgba(0, 1, 1, 0.8));
    look->setStrokeColor(ui::Color::rgb255(0xe3, 0x38, 0x3e));
    look->setLineWidth(3.5);
    return look;
  }
  void regionWillChange(ui::MapView&, bool) override { ++willChange; }
  void regionDidChange(ui::MapView& mapView, bool animated) override {
    centres.push_back(mapView.region().center);
    lastAnimated = animated;
  }
  void didSelectAnnotationView(ui::MapView&, ui::MapAnnotationView& view) override {
    selected.push_back(view.annotation()->title());
  }
  void didDeselectAnnotationView(ui::MapView&, ui::MapAnnotationView& view) override {
    deselected.push_back(view.annotation()->title());
  }

  std::shared_ptr<ui::MapView> map;
  int asked = 0;
  int willChange = 0;
  int navigations = 0;
  bool lastAnimated = false;
  std::vector<ui::MapCoordinate> centres;
  std::vector<std::string> selected;
  std::vector<std::string> deselected;
};

class MapViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<MapScreen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    map = screen->map;
  }
  void TearDown() override {
    driver.reset();
    map.reset();
    screen.reset();
    window.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<MapScreen> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<ui::MapView> map;
  const ui::MapCoordinate shop{31.2304, 121.4737};
  const ui::MapCoordinate me{31.2204, 121.4637};
};

TEST_F(MapViewTest, ARegionOfMetresIsReportedAtRestWithItsCentre) {
  auto region = ui::coordinateRegionMakeWithDistance(shop, 1000, 1000);
  EXPECT_NEAR(region.span.latitudeDelta, 1000 / 111195.08, 1e-6);
  // A degree of longitude is shorter at 31 degrees north.
  EXPECT_NEAR(region.span.longitudeDelta, region.span.latitudeDelta / std::cos(shop.latitude * M_PI / 180), 1e-9);

  map->setRegion(region, true);
  EXPECT_EQ(map->region(), region);  // reported from the start
  EXPECT_EQ(screen->willChange, 1);
  EXPECT_TRUE(screen->centres.empty());  // not at rest yet
  EXPECT_TRUE(map->isRegionChanging());
  clock().advance(ui::MapView::animationDuration);
  ASSERT_EQ(screen->centres.size(), 1u);
  EXPECT_EQ(screen->centres[0], shop);
  EXPECT_TRUE(screen->lastAnimated);
  EXPECT_FALSE(map->isRegionChanging());

  // The centre maps to the middle of the view and back.
  ui::Point middle = map->pointForCoordinate(shop);
  EXPECT_NEAR(middle.x, ui::Window::width / 2, 1e-6);
  EXPECT_NEAR(middle.y, ui::Window::height / 2, 1e-6);
  ui::MapCoordinate back = map->coordinateForPoint({100, 200});
  ui::Point again = map->pointForCoordinate(back);
  EXPECT_NEAR(again.x, 100, 1e-6);
  EXPECT_NEAR(again.y, 200, 1e-6);

  // A drag moves the map with the finger: dragging right and down shows what lies west and north.
  map->panBy({ui::Window::width / 2, -ui::Window::height / 2});
  ASSERT_EQ(screen->centres.size(), 2u);
  EXPECT_NEAR(screen->centres[1].longitude, shop.longitude - region.span.longitudeDelta / 2, 1e-9);
  EXPECT_NEAR(screen->centres[1].latitude, shop.latitude - region.span.latitudeDelta / 2, 1e-9);
  EXPECT_FALSE(screen->lastAnimated);
}

TEST_F(MapViewTest, RegionsAreKeptWithinTheirLimits) {
  // A span of twice the distance between two equal points is zero: the map keeps a small one.
  map->setRegion({shop, {0, 0}});
  EXPECT_GT(map->region().span.latitudeDelta, 0);
  EXPECT_GT(map->region().span.longitudeDelta, 0);
  EXPECT_EQ(map->region().center, shop);
  ui::CoordinateRegion before = map->region();
  map->setRegion({{NAN, 1}, {1, 1}});
  EXPECT_EQ(map->region(), before);  // ignored
  map->setRegion({{0, 0}, {-0.5, 500}});
  EXPECT_EQ(map->region().span.latitudeDelta, 0.5);
  EXPECT_EQ(map->region().span.longitudeDelta, 360);
  // A second animated change before the first rests reports one rest, at the last centre.
  screen->centres.clear();
  map->setCenterCoordinate(me, true);
  map->setCenterCoordinate(shop, true);
  clock().advance(1);
  ASSERT_EQ(screen->centres.size(), 1u);
  EXPECT_EQ(screen->centres[0], shop);
}

TEST_F(MapViewTest, TappingAMarkerSelectsItAndOpensItsCallout) {
  map->setRegion(ui::coordinateRegionMakeWithDistance(shop, 4000, 4000));
  auto start = std::make_shared<KindAnnotation>(me, 0, "起点");
  auto end = std::make_shared<KindAnnotation>(shop, 1, "终点");
  map->addAnnotation(start);
  map->addAnnotation(end);
  auto unknown = std::make_shared<ui::MapAnnotation>(me);
  map->addAnnotation(unknown);  // the delegate gives it no view
  EXPECT_EQ(map->annotations().size(), 3u);
  EXPECT_EQ(map->viewForAnnotation(unknown.get()), nullptr);

  // The end marker selected itself when it was made: its own callout is open.
  EXPECT_EQ(map->selectedAnnotation(), end);
  EXPECT_THAT(screen->selected, testing::ElementsAre("终点"));
  auto endView = map->viewForAnnotation(end.get());
  ASSERT_TRUE(endView);
  ui::Point foot = map->pointForCoordinate(shop);
  EXPECT_NEAR(endView->frame().midX(), foot.x, 1e-6);
  EXPECT_NEAR(endView->frame().maxY(), foot.y, 1e-6);  // the offset stands it on its point
  ASSERT_TRUE(driver->hasText("终点"));
  ASSERT_TRUE(driver->tap("导航"));
  EXPECT_EQ(screen->navigations, 1);
  EXPECT_LT(map->openCallout()->frame().maxY(), endView->frame().minY());

  // Tapping the start marker moves the selection there and opens the map's own bubble.
  ASSERT_TRUE(driver->tap(map->viewForAnnotation(start.get())));
  EXPECT_EQ(map->selectedAnnotation(), start);
  EXPECT_THAT(screen->deselected, testing::ElementsAre("终点"));
  EXPECT_THAT(screen->selected, testing::ElementsAre("终点", "起点"));
  EXPECT_FALSE(driver->button("导航"));
  EXPECT_TRUE(driver->hasText("起点"));
  EXPECT_TRUE(map->viewForAnnotation(start.get())->isSelected());
  EXPECT_FALSE(endView->isSelected());

  // Tapping it again changes nothing; removing it closes the callout and keeps its view for reuse.
  ASSERT_TRUE(driver->tap(map->viewForAnnotation(start.get())));
  EXPECT_EQ(screen->selected.size(), 2u);
  auto startView = map->viewForAnnotation(start.get());
  map->removeAnnotation(start);
  EXPECT_EQ(map->selectedAnnotation(), nullptr);
  EXPECT_EQ(map->openCallout(), nullptr);
  EXPECT_FALSE(driver->hasText("起点"));
  auto again = std::make_shared<KindAnnotation>(me, 0, "又一个起点");
  map->addAnnotation(again);
  EXPECT_EQ(map->viewForAnnotation(again.get()), startView);  // dequeued
  EXPECT_EQ(startView->annotation(), again);
}

TEST_F(MapViewTest, ARouteLineIsDrawnAndRemovedWithTheOtherOverlays) {
  map->setRegion({{31.2254, 121.4687}, {0.02, 0.02}});
  map->setShowsUserLocation(true);
  map->setUserLocation(me);
  auto line = std::make_shared<ui::MapPolyline>(std::vector<ui::MapCoordinate>{me, {31.2254, 121.4637}, shop});
  map->addOverlay(line);
  map->addAnnotation(std::make_shared<KindAnnotation>(me, 0, "起点"));
  map->addAnnotation(std::make_shared<KindAnnotation>(shop, 1, "终点"));
  auto look = map->viewForOverlay(line.get());
  ASSERT_TRUE(look);
  EXPECT_EQ(look->lineWidth(), 3.5);

  QImage shot = facility::screenshot(*window, "map");
  // The red line runs up from the start, then east to the shop.
  ui::Point corner = map->pointForCoordinate({31.2254, 121.4637});
  ui::Point start = map->pointForCoordinate(me);
  QColor red(0xe3, 0x38, 0x3e);
  int x = static_cast<int>(corner.x);
  int midY = static_cast<int>((corner.y + start.y) / 2);
  EXPECT_GT(facility::countColour(shot, QRect(x - 3, midY - 10, 7, 20), red), 30);
  // The user's blue dot sits on the start.
  EXPECT_GT(facility::countColour(shot, QRect(int(start.x) - 4, int(start.y) - 4, 9, 9), QColor(0, 122, 255)), 10);

  map->removeOverlays();
  EXPECT_TRUE(map->overlays().empty());
  QImage after = facility::screenshot(*window, "map-without-line");
  EXPECT_EQ(facility::countColour(after, QRect(x - 3, midY - 10, 7, 20), red), 0);
  EXPECT_EQ(map->annotations().size(), 2u);  // markers stay
}

}  // namespace

namespace {

TEST_F(MapViewTest, TheDriverTapsAPinByItsTitleAndReadsItsCallout) {
  map->setRegion(ui::coordinateRegionMakeWithDistance(shop, 4000, 4000));
  auto start = std::make_shared<KindAnnotation>(me, 0, "起点");
  auto end = std::make_shared<KindAnnotation>(shop, 1, "终点");
  map->addAnnotation(start);
  map->addAnnotation(end);
  EXPECT_FALSE(driver->tapAnnotation("没有这个点"));
  ASSERT_TRUE(driver->tapAnnotation("起点"));
  EXPECT_EQ(map->selectedAnnotation(), start);
  ASSERT_NE(driver->callout(), nullptr);
  EXPECT_TRUE(driver->hasText("起点"));
}

}  // namespace
