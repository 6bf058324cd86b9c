#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/Error.h"
#include "platform/sdk/LocalNotification.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>

// The application's delegate: the launch sequence (outside services, the basic-data check, push
// registration, the first screen), the system's callbacks (opened URLs, becoming active,
// notifications) and the one place that chooses the window's root.
//
// The window comes from the executable (or a test); the delegate never makes one. Every change of
// root, whether guide, login entry or main tab bar, replaces the window's root controller.
class RKAppDelegate : public std::enable_shared_from_this<RKAppDelegate> {
 public:
  // ---- stored state of the first-screen choice ----
  // True once the guide was left with its enter button.
  static constexpr const char* kDoNotShowGuideKey = "USERDEFAULTS_DO_NOT_SHOW_GUIDE";
  // One-time re-login marker: a stored text of 14 or less logs the user out once.
  static constexpr const char* kOldMineCurrentVerKey = "USERDEFAULTS_OLD_MINE_CURRENTVER";
  static constexpr int kCurrentVersion = 15;

  // "1" while an ad is published straight from the shop-registration finish screen, which sets
  // it; leaving or finishing that publishing stores "0". A run that ended on the way leaves a "1"
  // behind, so every launch starts with "0".
  static constexpr const char* kStoreIsFastSendKey = "USERDEFAULTS_STORE_IS_FASTSEND";

  // ---- the launching push (user-default keys, not notification names) ----
  static constexpr const char* kHasNotifKey = "NOTIFICATION_HASNOTIF";
  static constexpr const char* kNotifTypeKey = "NOTIFICATION_NOTIF_TYPE";
  static constexpr const char* kNotifContentIdKey = "NOTIFICATION_NOTIF_CONTENT_ID";
  static constexpr const char* kResetTabBarKey = "NOTIFICATION_RESET_TABBAR";
  static constexpr const char* kPushTargetWithdrawal = "withdrawal";
  static constexpr const char* kPushTargetShop = "shop";
  static constexpr int kWalletTabIndex = 2;
  static constexpr int kMineTabIndex = 3;
  // The bound push channel, and the notice posted (object: the delegate) after every binding.
  static constexpr const char* kBPushChannelIdKey = "USERDEFAULTS_BPUSH_CHANNEL_ID";
  static constexpr const char* kChannelIdUpdateNotification = "NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE";

  // ---- basic data: each list's stored value and version keys ----
  static constexpr const char* kDistanceKey = "USERDEFAULTS_BASICDATA_DISTANCE";
  static constexpr const char* kDistanceVersionKey = "USERDEFAULTS_BASICDATA_DISTANCE_VERSION";
  static constexpr const char* kIndustrysKey = "USERDEFAULTS_BASICDATA_INDUSTRYS";
  static constexpr const char* kIndustrysVersionKey = "USERDEFAULTS_BASICDATA_INDUSTRYS_VERSION";
  static constexpr const char* kInterestsKey = "USERDEFAULTS_BASICDATA_INTERESTS";
  static constexpr const char* kInterestsVersionKey = "USERDEFAULTS_BASICDATA_INTERESTS_VERSION";
  static constexpr const char* kWorksKey = "USERDEFAULTS_BASICDATA_WORKS";
  static constexpr const char* kWorksVersionKey = "USERDEFAULTS_BASICDATA_WORKS_VERSION";
  static constexpr const char* kSalarysKey = "USERDEFAULTS_BASICDATA_SALARYS";
  static constexpr const char* kSalarysVersionKey = "USERDEFAULTS_BASICDATA_SALARYS_VERSION";
  static constexpr const char* kDistrictDomainKey = "USERDEFAULTS_URL_DISTRICT_DOMAIN";
  static constexpr const char* kDistrictDomainVersionKey = "USERDEFAULTS_URL_DISTRICT_DOMAIN_VERSION";
  static constexpr const char* kCheckDistanceToShopKey = "USERDEFAULTS_BASICDATA_CHECK_DISTANCE_TOSHOP";
  static constexpr const char* kCheckTimeToShopKey = "USERDEFAULTS_BASICDATA_CHECK_TIME_TOSHOP";
  static constexpr const char* kCloseToShopVersionKey = "USERDEFAULTS_BASICDATA_CLOSETOSHOP_VERSION";
  static constexpr const char* kWebPageDomainTypeKey = "USERDEFAULTS_BASICDATA_DOMIN_TYPE";
  static constexpr const char* kWebPageUrlKey = "USERDEFAULTS_BASICDATA_WEBURL";
  static constexpr const char* kWebPageVersionKey = "USERDEFAULTS_URL_WEBPAGEURL_VERSION";
  static constexpr const char* kDistrictKey = "USERDEFAULTS_BASICDATA_DISTRICT";
  static constexpr const char* kDistrictVersionKey = "USERDEFAULTS_BASICDATA_DISTRICT_VERSION";

  // The app's own URL scheme, by which the payment app returns with its result
  // ("RKOrvalo://safepay/?<result>").
  static constexpr const char* kPaymentReturnScheme = "RKOrvalo";
  static constexpr const char* kPaymentResultHost = "safepay";

  // The delegate of the running application: the login check of both service clients after an
  // expired login, the guide's enter button and the account screens reach it here. Installing
  // one also makes its window the one the service layer's jump to the tab bar uses; null
  // uninstalls.
  static RKAppDelegate* sharedDelegate();
  static void setSharedDelegate(std::shared_ptr<RKAppDelegate> delegate);

  RKAppDelegate() = default;
  virtual ~RKAppDelegate() = default;
  RKAppDelegate(const RKAppDelegate&) = delete;
  RKAppDelegate& operator=(const RKAppDelegate&) = delete;

  const std::shared_ptr<ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }

  // ---- application lifecycle ----

  // The launch sequence: status bar; map and location; share and analytics set-up; the
  // basic-data version request (answered later); notification and push registration; the
  // launching push under sdk::LaunchOptions::kRemoteNotificationKey, if any; badge 0; then the
  // guide or the login check. Returns true. A fast-send mark left by an earlier run goes first.
  bool didFinishLaunchingWithOptions(const Json& launchOptions);
  void applicationWillResignActive() {}
  void applicationDidEnterBackground() {}
  void applicationWillEnterForeground() {}
  // Tells the share package.
  void applicationDidBecomeActive();
  void applicationWillTerminate() {}
  // A URL another app opened the client with. A payment result ("RKOrvalo://safepay/...") goes to
  // the payment package first; every URL then goes to the share package, whose answer is returned.
  bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication, const Json& annotation);
  // Custom keyboards and other extension points are refused.
  bool shouldAllowExtensionPointIdentifier(const std::string& identifier) { return false; }

  // Starts the map package with the configured key and, only when it accepts it, the location
  // service.
  void startMapManger();

  // ---- first screen ----

  // The guide until it was once left with its enter button, the login check after that.
  void showGuidViewOrNot();
  // The one place that chooses between the login entry and the main tab bar (selecting the
  // wallet or "mine" tab while a launching push waits for it).
  void showLoginViewOrNot();

  // ---- basic data ----

  // Compares each entry of the version list (the reply's "data") with the stored version of its
  // list and downloads the lists that differ. A list and its version are stored together, only
  // when the download succeeds.
  void checkBasicDataVersion(const Json& data);

  // ---- notifications ----

  // The system accepted badge, sound and alert notifications: registers for remote ones.
  void didRegisterUserNotificationSettings();
  // Hands the token to the push package and binds the push channel; the channel id is stored
  // and kChannelIdUpdateNotification posted after every binding.
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
  void didFailToRegisterForRemoteNotificationsWithError(const sdk::Error& error) {}
  // A push while running: only the push package sees it.
  void didReceiveRemoteNotification(const Json& userInfo);
  void didReceiveLocalNotification(const sdk::LocalNotification& notification);

 private:
  // No publishing is under way at launch: the publishing screens never take a stale mark for one.
  void resetFastSendMark();
  // Badge, sound and alert; on this platform the settings are confirmed at once.
  void registerUserNotificationSettings();
  // A push that launched the app: handed to the push package; a known target is recorded for the
  // login check and the wallet and "mine" screens.
  void recordLaunchingPush(const Json& userInfo);

  std::shared_ptr<ui::Window> window_;
};
