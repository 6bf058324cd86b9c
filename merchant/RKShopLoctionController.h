#pragma once

#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/ui/MapTypes.h"
#include "platform/ui/MapViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class MapView;
class View;
}  // namespace ui

// "地理定位": a map under a fixed centre pin. Each time the map comes to rest the centre is
// reverse-geocoded and its address shown; confirming hands the area text ("province city
// district", or "city district" in a municipality), the street text and the centre back to the
// opener and pops.
class RKShopLoctionController : public RKBaseController, public ui::MapViewDelegate {
 public:
  static constexpr const char* kTitle = "地理定位";
  static constexpr const char* kTip = "请确认商家位置,若有偏差可拖动调整";
  static constexpr const char* kSureTitle = "确定";
  static constexpr const char* kPinImage = "location_01";
  // Metres the opening region spans each way.
  static constexpr double kOpeningSpan = 1000;
  static constexpr double kHopSeconds = 0.15;
  static constexpr double kHopHeight = 15;

  using ShopAdressSelectBlock = std::function<void(const std::string& area, const std::string& street,
                                                   double latitude, double longitude)>;

  void setPt(const ui::MapCoordinate& pt) { pt_ = pt; }
  const ui::MapCoordinate& pt() const { return pt_; }
  void setShopAdressSelectBlock(ShopAdressSelectBlock block) { shopAdressSelectBlock_ = std::move(block); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }

  void regionDidChange(ui::MapView& mapView, bool animated) override;
  void onGetReverseGeoCode(const ui::MapCoordinate& coordinate);
  void onGetReverseGeoCodeResult(const sdk::ReverseGeoCodeResult& result, int errorCode);
  void clickSureBtn();

  const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<ui::Label>& addressLab() const { return addressLab_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Button>& sureBtn() const { return sureBtn_; }
  const std::shared_ptr<ui::ImageView>& centerImg() const { return centerImg_; }
  const std::string& currentAdress() const { return currentAdress_; }
  const std::string& currentStreet() const { return currentStreet_; }

 private:
  void setUI();
  ui::Point pinCentre();

  ui::MapCoordinate pt_;
  ShopAdressSelectBlock shopAdressSelectBlock_;
  std::shared_ptr<ui::MapView> mapView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Label> addressLab_;
  std::shared_ptr<ui::Button> sureBtn_;
  std::shared_ptr<ui::ImageView> centerImg_;
  std::string currentAdress_;
  std::string currentStreet_;
  bool geocoding_ = false;
  bool appeared_ = false;
};
