// The home screen's address, district switch, push channel and newest-version check.
#include "api/RKDataHelper.h"
#include "api/RKDistrictDomainSwitch.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "browse/RKHomeAddressView.h"
#include "browse/RKHomeViewController.h"
#include "model/api/RKVersionModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/LocationService.h"
#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "shell/UJLocationHelper.h"

#include <cctype>
#include <cmath>

namespace {

// A version code: the leading integer of its text (blanks, a sign, digits); none counts as 0.
long long homeLocationVersionCode(const std::shared_ptr<RKVersionModel>& version) {
  if (!version || !version->versionStamp) return 0;
  const std::string& s = *version->versionStamp;
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  // The bound stops reading before the multiplication could overflow; digits beyond it are
  // ignored. Reading also stops at the first other character, so "2.10" counts as 2.
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && value < 1000000000000LL; ++i) {
    value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

// Treats location as off when access is restricted or denied; any other status, including one not
// yet decided, clears the flag. When it is off the old address is dropped and the refresh button
// is shown, so the user can try again after changing the setting.
void RKHomeViewController::checkLoctionService() {
  auto status = sdk::LocationService::shared().authorizationStatus();
  if (status == sdk::AuthorizationStatus::Restricted || status == sdk::AuthorizationStatus::Denied) {
    isLocOff_ = true;
    isSuccessGetAddress_ = false;
    address_ = kNoAddressText;
    reloadAddressBar();
    // The views are tested because the check can run before they exist.
    if (headView_) headView_->refreshBtn()->setHidden(false);
    if (tableView_) tableView_->reloadData();
    showAlert(kLocationOffTag, "打开“定位服务”来允许“Orvalo”确定您的位置", "使用您的位置来获取您附近的商铺打折信息");
    return;
  }
  isLocOff_ = false;
}

// Returns whether a lookup was started. After true, the answer comes through geoCodeSucceeded or
// geoCodeFailed; after false, neither is called.
bool RKHomeViewController::getAddress() {
  sdk::Coordinate coordinate = Utils::getMyCoordinate();
  // Before the first fix the position is (0, 0): its address would be somewhere at sea.
  if (coordinate.latitude == 0 && coordinate.longitude == 0) return false;
  // The lookup may outlast the screen, so the callbacks hold it weakly and do nothing once it is
  // gone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  UJLocationHelper::shareInstance().startGeoCodeWithCoord(
      coordinate,
      [weak](const sdk::ReverseGeoCodeResult& result) {
        if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->geoCodeSucceeded(result);
      },
      [weak] {
        if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->geoCodeFailed();
      });
  return true;
}

void RKHomeViewController::geoCodeSucceeded(const sdk::ReverseGeoCodeResult& result) {
  const sdk::AddressComponent& detail = result.addressDetail;
  if (detail.city.empty()) {
    // An address without a city names no district: it counts as no address.
    geoCodeFailed();
    return;
  }
  isSuccessGetAddress_ = true;
  address_ = detail.streetName + detail.streetNumber;
  city_ = detail.city;
  // The district is switched before refresh and getOpenPage, so that what they ask for is
  // requested after the switch.
  setDistrictDomain(detail.province, detail.city);
  showProgressHUD();
  refresh();
  getOpenPage();
  if (tableView_) tableView_->reloadSections({1});
  stopAddressSpin();
}

// Also the end of a lookup that found no city. The city and district of an earlier success are
// left as they are.
void RKHomeViewController::geoCodeFailed() {
  isSuccessGetAddress_ = false;
  address_ = kNoAddressText;
  if (tableView_) tableView_->reloadSections({1});
  stopAddressSpin();
}

// Both outcomes of a lookup end here; without clearing the flag, refreshAddress would turn down
// all further taps.
void RKHomeViewController::stopAddressSpin() {
  if (headView_) headView_->refreshBtn()->imageView()->removeAllAnimations();
  isStartRefreshAddress_ = false;
}

void RKHomeViewController::refreshAddress() {
  sdk::Analytics::shared().event("homepage_refresh");
  checkLoctionService();
  // One lookup at a time from the button: taps during the spin start no second one.
  if (isStartRefreshAddress_) return;
  // The spin begins only once a lookup is under way, since its callbacks are what stops it. With
  // no position yet it would turn without end.
  if (!getAddress()) return;
  if (headView_) headView_->refreshBtn()->imageView()->startSpinning(0.5);
  isStartRefreshAddress_ = true;
}

void RKHomeViewController::setDistrictDomain(const std::string& province, const std::string& city) {
  RKDistrictDomainSwitch::setDistrictDomain(province, city);
}

void RKHomeViewController::upDateUserLocation() {
  getAddress();
  foundation::UserDefaults::standardUserDefaults().setObject("USERDEFAULTS_USER_LOCATION_IS_UPDATE", false);
}

void RKHomeViewController::submitBPushChannelId() {
  auto channel = foundation::UserDefaults::standardUserDefaults().stringForKey("USERDEFAULTS_BPUSH_CHANNEL_ID");
  // Without a stored channel id there is nothing to send. The answer to the post is ignored either
  // way, so a failure is not reported or tried again here.
  if (!channel || channel->empty()) return;
  RKDataHelper::shareInstance().postBPUSHChannelIdWith(*channel, [](const Json&) {},
                                                       [](const std::optional<std::string>&) {});
}

// A failed check stays silent: the user is told nothing and the screen carries on.
void RKHomeViewController::getNewestVer() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  UJDataHelper::shareInstance().getNewestVerWithSucessedBlock(
      [weak](std::shared_ptr<RKVersionModel> version) {
        if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->handleNewestVersion(version);
      },
      [](const std::optional<std::string>&) {});
}

void RKHomeViewController::handleNewestVersion(const std::shared_ptr<RKVersionModel>& version) {
  if (!version) return;
  // The required version is tested first, so it wins when both are newer. A missing one counts as
  // 0, so kNewerVersionCode has to stay above 0 for the title below to be read from a version that
  // exists.
  if (homeLocationVersionCode(version->reqAppVersion) >= kNewerVersionCode) {
    showAlert(kRequiredUpdateTag, version->reqAppVersion->title.value_or(""), "");
  } else if (homeLocationVersionCode(version) >= kNewerVersionCode) {
    showAlert(kOptionalUpdateTag, "发现新版本,是否更新？", "");
  }
}

// The tag picks the button titles here and the action in alertAnswered, so a new tag needs a look
// at both. For the location alert the cancel position holds the settings button, which is why its
// action hangs on index 0 and the update alerts' on index 1.
void RKHomeViewController::showAlert(int tag, const std::string& title, const std::string& message) {
  std::string cancel = tag == kLocationOffTag ? "设置" : "否";
  std::string other = tag == kLocationOffTag ? "取消" : "是";
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = std::make_shared<ui::AlertView>(title, message, cancel, std::vector<std::string>{other},
                                               [weak, tag](ui::AlertView&, int index) {
                                                 auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
                                                 if (self) self->alertAnswered(tag, index);
                                               });
  alert->setTag(tag);
  alert->show();
}

void RKHomeViewController::alertAnswered(int tag, int buttonIndex) {
  auto& system = sdk::SystemActions::shared();
  switch (tag) {
    case kRequiredUpdateTag:
      if (buttonIndex == 1) system.openURL(kAppStoreURL);
      // Runs for either answer: a required update does not let the user go on with this version,
      // and agreeing opens the store page first.
      system.exit(0);
      break;
    case kOptionalUpdateTag:
      if (buttonIndex == 1) system.openURL(kAppStoreURL);
      break;
    case kLocationOffTag:
      // The phone's location settings ("prefs:root=LOCATION_SERVICES") are the system settings here.
      if (buttonIndex == 0) system.openSettings();
      break;
    default:
      break;
  }
}
