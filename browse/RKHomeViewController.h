#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "browse/RKAutoScrollView.h"
#include "shell/RKBaseController.h"
#include "shell/RKLaunchPageOverlay.h"
#include "shell/RKPagedListController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKAdListModel;
class RKBannerModel;
class RKHomeAddressView;
class RKIndustryViewController;
class RKPaoMaView;
class RKVersionModel;

namespace sdk {
struct ReverseGeoCodeResult;
}

// The home tab: the ads of the district the phone is in, nearest shop first, page by page, under
// the district's banners and an address bar. It finds the district by reverse-geocoding the
// position, switches both service clients to that district's addresses, and asks for the feed
// only once it knows the district. It also offers a newer version of the app (forcing a required
// one) and sends the push channel to the service.
class RKHomeViewController : public RKBaseController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public RKAutoScrollViewDatasource,
                             public RKAutoScrollViewDelegate {
 public:
  static constexpr const char* kStoryboard = "RKMain";
  static constexpr const char* kIdentifier = "RKHomeViewController";
  static constexpr int kPageSize = 10;
  static constexpr int kImageHeight = 414;
  // The app's own version code; a service version from this one up is newer.
  static constexpr long long kVersionCode = 15;
  static constexpr long long kNewerVersionCode = 16;
  static constexpr const char* kAppStoreURL = "https://www.orvalo.com.cn/download/ios";
  static constexpr const char* kLocatingText = "正在获取您的位置...";
  static constexpr const char* kNoAddressText = "无法获取地址";
  static constexpr const char* kDefaultIndustryName = "全部类别";
  // Alert tags: the required and the optional update, and the location switched off.
  static constexpr int kRequiredUpdateTag = 0;
  static constexpr int kOptionalUpdateTag = 1;
  static constexpr int kLocationOffTag = 2;
  // The go-to-top button shows once the feed is scrolled further than this.
  static constexpr double kGoTopOffset = 960;
  // The banner row's height: scrolled this far, the address bar is at the top.
  static constexpr double kBannerRowHeight = 150;
  static constexpr double kNoticeHeight = 42;
  static constexpr double kNoticeAnimationSeconds = 0.75;
  static constexpr double kIndustryPanelHeight = 300;
  static constexpr double kIndustryAnimationSeconds = 0.3;
  static constexpr const char* kNoticeScreenCode = "0";

  RKHomeViewController();
  ~RKHomeViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- the feed ----
  // Banners, then page 1 of the ads (replacing the list) when the district is known.
  void refresh();
  // The next page, unless a page is on its way or the list is complete.
  void loadMore();
  // The ad detail's report of a right answer: marks the row's ad answered when the row still
  // shows that ad (ids compared as integers).
  void reloadTableWithBackAdId(const std::string& adId, bool isComment, long backRow);
  void clickGoTopBtn();

  // ---- location and district ----
  void checkLoctionService();
  // Reverse-geocodes the current position; false (and nothing asked) before the first fix.
  bool getAddress();
  void refreshAddress();
  void setDistrictDomain(const std::string& province, const std::string& city);
  void upDateUserLocation();
  void submitBPushChannelId();
  // The district id of `city` in the stored district tree; absent when unknown.
  std::optional<std::string> districtId() const;

  // ---- banners, launch page, notice, version ----
  void getAcitvitiesData();
  void getOpenPage();
  // The stored launch page over the whole window, when it is due and none was shown in this run.
  void showLaunchView();
  void removeLaunchView();
  void getNotifyData();
  void getNewestVer();
  // What the version reply asks for: the required or optional update alert, or nothing.
  void handleNewestVersion(const std::shared_ptr<RKVersionModel>& version);

  // ---- the industry panel and the guide ----
  // The address bar's industry button: opens or closes the panel; ignored while it moves.
  void clickAllIndustry();
  // The dimming behind the open panel: closes it; ignored while it moves.
  void clickBgBtn();
  void showIndustryView();
  void hideIndustryView();
  // The panel's choice: the feed again from page 1, of that industry only.
  void industryChosen(const std::string& name, const std::string& id);
  void showHomeGuide();
  // Closes the guide (whether or not it is shown) and marks it seen for good.
  void clickbgGuide();

  // ---- state ----
  const std::vector<std::shared_ptr<RKAdListModel>>& adsArr() const { return adsArr_; }
  const std::optional<std::vector<std::shared_ptr<RKBannerModel>>>& bannerData() const { return bannerData_; }
  bool isNoMoreData() const;
  bool isSuccessGetAd() const { return isSuccessGetAd_; }
  bool isFirstLoadAd() const { return isFirstLoadAd_; }
  bool isSuccessGetAddress() const { return isSuccessGetAddress_; }
  bool isLocOff() const { return isLocOff_; }
  bool isStartRefreshAddress() const { return isStartRefreshAddress_; }
  bool isShowGuide() const { return isShowGuide_; }
  bool isGotoOtherView() const { return isGotoOtherView_; }
  const std::string& city() const { return city_; }
  const std::string& address() const { return address_; }
  const std::optional<std::string>& industryID() const { return industryID_; }
  const std::string& industryName() const { return industryName_; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& goTopBtn() const { return goTopBtn_; }
  const std::shared_ptr<RKHomeAddressView>& headView() const { return headView_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }
  const RKLaunchPageOverlay& launchOverlay() const { return launch_; }
  const std::shared_ptr<RKPaoMaView>& paoMaView() const { return paoMaView_; }
  const std::shared_ptr<RKIndustryViewController>& industryVC() const { return industryVC_; }
  const std::shared_ptr<ui::Button>& backgroundBtn() const { return backgroundBtn_; }
  bool isShowIndustry() const { return isShowIndustry_; }
  bool isIndustryAnimation() const { return bIsIndustryAnimation_; }
  bool isNoticeShown() const { return isNoticeShown_; }
  const std::shared_ptr<ui::View>& guideBottomView() const { return bottomView_; }

  // ---- the banner carousel ----
  std::size_t numberOfImageInScrollView(RKAutoScrollView& scrollView) override;
  void imageAtIndex(RKAutoScrollView& scrollView, std::size_t index, ui::ImageView& imageView) override;
  void didTappedImageAtIndex(RKAutoScrollView& scrollView, std::size_t index) override;

  // ---- the table ----
  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  // What the footer below the ads says, first match first.
  enum class Footer { None, LocationOff, NoAddress, NetworkPoor, NetworkPoorRetry, NoMoreAds, Searching, EmptyDistrict };
  Footer footerState() const;
  double footerHeight() const;

  void setUI();
  void layoutViews();
  double tableTop() const;
  void closeNotice();
  void requestFeed(const std::shared_ptr<RKPagedListController::Ticket>& ticket);
  void geoCodeSucceeded(const sdk::ReverseGeoCodeResult& result);
  void geoCodeFailed();
  void addressNotKnown();
  void stopAddressSpin();
  void reloadAddressBar();
  void showAlert(int tag, const std::string& title, const std::string& message);
  void alertAnswered(int tag, int buttonIndex);
  static bool networkIsOn();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> goTopBtn_;
  std::shared_ptr<RKHomeAddressView> headView_;
  std::shared_ptr<RKPagedListController> pager_;
  std::vector<foundation::NotificationCenter::ObserverToken> observers_;
  RKLaunchPageOverlay launch_;
  std::shared_ptr<RKPaoMaView> paoMaView_;
  std::shared_ptr<RKIndustryViewController> industryVC_;
  std::shared_ptr<ui::Button> backgroundBtn_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::View> leftView_;
  std::shared_ptr<ui::View> rightView_;

  std::vector<std::shared_ptr<RKAdListModel>> adsArr_;
  std::optional<std::vector<std::shared_ptr<RKBannerModel>>> bannerData_;
  // The district and industry of the feed's requests: a change of either starts the feed afresh.
  std::optional<std::string> feedDistrict_;
  std::optional<std::string> feedIndustry_;
  bool isSuccessGetAd_ = true;
  bool isFirstLoadAd_ = true;
  bool isSuccessGetAddress_ = true;
  bool isLocOff_ = false;
  bool isStartRefreshAddress_ = false;
  bool isShowGuide_ = false;
  bool isGotoOtherView_ = false;
  bool isShowIndustry_ = false;
  bool bIsIndustryAnimation_ = false;
  bool isNoticeShown_ = false;
  std::string city_;
  std::string address_;
  std::optional<std::string> industryID_;
  std::string industryName_ = kDefaultIndustryName;
};
