/*
 * Lets the user pick a place by moving a map under a pin fixed at the screen's centre. Both the
 * first appearance and each map movement the delegate reports start a reverse geocode, whose
 * answer fills the address label and the two strings kept for the caller. The confirm button
 * passes those strings and the map's centre to the block, then pops. The geocoding flag ties
 * answers to the visible screen: a lookup raises it and leaving lowers it. The start coordinate
 * has to be set before the first appearance.
 */
#include "merchant/RKShopLoctionController.h"

#include "platform/sdk/GeoCodeSearch.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "shell/UIColor+HexString.h"

namespace {

// Matches the full name with its 市 suffix, so "北京" alone would not count.
bool RKShopLoctionIsMunicipality(const std::string& province) {
  return province == "北京市" || province == "天津市" || province == "重庆市" || province == "上海市";
}

}  // namespace

void RKShopLoctionController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
}

void RKShopLoctionController::setUI() {
  setTitle(kTitle);
  const ui::Size size = view()->bounds().size;

  bottomView_ = std::make_shared<ui::View>(ui::Rect{{0, size.height - 60}, {size.width, 60}});
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  // The label ends at width - 92 and the button starts at width - 84, which leaves a gap of 8.
  addressLab_ = std::make_shared<ui::Label>(ui::Rect{{12, 0}, {size.width - 104, 60}});
  addressLab_->setFont(ui::Font::systemFontOfSize(14));
  addressLab_->setTextColor(HexString::colorWithHexString("#333333"));
  addressLab_->setNumberOfLines(2);
  bottomView_->addSubview(addressLab_);
  sureBtn_ = std::make_shared<ui::Button>();
  sureBtn_->setFrame({{size.width - 84, 12}, {72, 36}});
  sureBtn_->setTitle(std::string(kSureTitle));
  sureBtn_->setTitleColor(ui::Color::whiteColor());
  sureBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  sureBtn_->setCornerRadius(4);
  // The controller owns the button and the button owns this handler, so a strong capture would
  // form a cycle and keep both alive.
  std::weak_ptr<RKShopLoctionController> weak = selfAs<RKShopLoctionController>();
  sureBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickSureBtn();
  });
  bottomView_->addSubview(sureBtn_);
  view()->addSubview(bottomView_);

  mapView_ = std::make_shared<ui::MapView>(ui::Rect{{0, 0}, size});
  mapView_->setShowsUserLocation(true);
  // The map fills the whole view, so it has to go beneath the bar, which must already be a subview
  // at this point.
  view()->insertSubviewBelow(mapView_, bottomView_.get());

  auto tipBand = std::make_shared<ui::View>(ui::Rect{{20, 84}, {240, 30}});
  tipBand->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
  auto tip = std::make_shared<ui::Label>(ui::Rect{{10, 5}, {220, 20}});
  tip->setText(kTip);
  tip->setTextColor(ui::Color::whiteColor());
  tip->setFont(ui::Font::systemFontOfSize(13));
  tipBand->addSubview(tip);
  view()->addSubview(tipBand);

  centerImg_ = std::make_shared<ui::ImageView>(ui::Image::named(kPinImage));
  centerImg_->setCenter(pinCentre());
  view()->addSubview(centerImg_);
}

// The map has the view's full size, so this point lies over the map's own centre coordinate. In a
// 320 x 568 view it is (160, 284).
ui::Point RKShopLoctionController::pinCentre() {
  const ui::Size size = view()->bounds().size;
  return {size.width / 2, size.height / 2};
}

void RKShopLoctionController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  if (!mapView_) return;
  mapView_->viewWillAppear();
  mapView_->setDelegate(selfAs<ui::MapViewDelegate>());
}

void RKShopLoctionController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // Runs once per controller: on a later return the map keeps the region the user had moved it to.
  if (!mapView_ || appeared_) return;
  appeared_ = true;
  showProgressHUD();
  mapView_->setRegion(ui::coordinateRegionMakeWithDistance(pt_, kOpeningSpan, kOpeningSpan), true);
  onGetReverseGeoCode(pt_);
}

void RKShopLoctionController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  if (!mapView_) return;
  mapView_->viewWillDisappear();
  // Detached here and attached again in viewWillAppear, so map movements start no lookup while the
  // screen is away.
  mapView_->setDelegate({});
  geocoding_ = false;
}

void RKShopLoctionController::regionDidChange(ui::MapView& mapView, bool) {
  onGetReverseGeoCode(mapView.centerCoordinate());
  const ui::Point centre = pinCentre();
  // The pin hops up by 15 and drops back, 0.15 s each way. The blocks hold it weakly, so a running
  // animation does not keep it alive.
  std::weak_ptr<ui::ImageView> pin = centerImg_;
  ui::View::animate(
      kHopSeconds, [pin, centre] {
        if (auto view = pin.lock()) view->setCenter({centre.x, centre.y - kHopHeight});
      },
      [pin, centre](bool) {
        ui::View::animate(kHopSeconds, [pin, centre] {
          if (auto view = pin.lock()) view->setCenter(centre);
        });
      });
}

void RKShopLoctionController::onGetReverseGeoCode(const ui::MapCoordinate& coordinate) {
  geocoding_ = true;
  std::weak_ptr<RKShopLoctionController> weak = selfAs<RKShopLoctionController>();
  sdk::GeoCodeSearch::shared().reverseGeoCode(
      {coordinate.latitude, coordinate.longitude}, [weak](const sdk::ReverseGeoCodeResult& result, int errorCode) {
        auto self = weak.lock();
        // Answers reaching a screen that has gone (or left) have nobody to tell.
        if (!self || !self->geocoding_) return;
        self->onGetReverseGeoCodeResult(result, errorCode);
      });
  if (mapView_) mapView_->setShowsUserLocation(false);
}

void RKShopLoctionController::onGetReverseGeoCodeResult(const sdk::ReverseGeoCodeResult& result, int errorCode) {
  hideProgressHUD();
  // A failed search says nothing about the place: the last address found stays.
  if (errorCode != sdk::kSearchNoError) return;
  const auto& detail = result.addressDetail;
  addressLab_->setText(result.address);
  currentStreet_ = detail.streetName + detail.streetNumber;
  // In a municipality the province is left out because the city repeats it: 北京市, 北京市, 朝阳区 gives
  // "北京市 朝阳区", while 广东省, 深圳市, 南山区 gives all three parts.
  currentAdress_ = RKShopLoctionIsMunicipality(detail.province)
                       ? detail.city + " " + detail.district
                       : detail.province + " " + detail.city + " " + detail.district;
}

void RKShopLoctionController::clickSureBtn() {
  if (shopAdressSelectBlock_) {
    // The coordinate is read at the tap, not taken from the last answer; the start point stands in
    // when there is no map.
    const ui::MapCoordinate centre = mapView_ ? mapView_->centerCoordinate() : pt_;
    shopAdressSelectBlock_(currentAdress_, currentStreet_, centre.latitude, centre.longitude);
  }
  if (navigationController()) navigationController()->popViewController(true);
}
