#include "shell/RKAppDelegate.h"

#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/sdk/MapManager.h"
#include "platform/sdk/Payment.h"
#include "platform/sdk/Push.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UJGuideViewController.h"
#include "shell/UJLocationHelper.h"

#include <cctype>

namespace {

std::shared_ptr<RKAppDelegate>& installed() {
  static std::shared_ptr<RKAppDelegate> delegate;
  return delegate;
}

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

std::string configured(const std::string& path) { return foundation::Configuration::shared().text(path); }

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// How much of a payment result's status a log line holds.
constexpr size_t kLoggedResultBytes = 64;

// "RKOrvalo://safepay/..." and nothing else: another app's URL must not be able to feed the
// payment package a result.
bool isPaymentResultURL(const std::string& url) {
  size_t separator = url.find("://");
  if (separator == std::string::npos) return false;
  if (!equalsIgnoringCase(url.substr(0, separator), RKAppDelegate::kPaymentReturnScheme)) return false;
  size_t hostStart = separator + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  return host == RKAppDelegate::kPaymentResultHost;
}

}  // namespace

RKAppDelegate* RKAppDelegate::sharedDelegate() { return installed().get(); }

void RKAppDelegate::setSharedDelegate(std::shared_ptr<RKAppDelegate> delegate) {
  installed() = std::move(delegate);
  if (!installed()) {
    RKHTTPClient::setLoginCheckHook({});
    Utils::setWindowProvider({});
    return;
  }
  // Both service clients run the login check through this hook after an expired login.
  RKHTTPClient::setLoginCheckHook([] {
    if (RKAppDelegate* delegate = sharedDelegate()) delegate->showLoginViewOrNot();
  });
  Utils::setWindowProvider([]() -> ui::Window* {
    RKAppDelegate* delegate = sharedDelegate();
    return delegate ? delegate->window().get() : nullptr;
  });
}

bool RKAppDelegate::didFinishLaunchingWithOptions(const Json& launchOptions) {
  resetFastSendMark();
  auto& application = ui::Application::shared();
  application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
  application.setStatusBarHidden(false, ui::StatusBarAnimation::Fade);

  startMapManger();

  // The share and analytics packages share one application key.
  const std::string appKey = configured("sdk.appKey");
  const std::string site = configured("sdk.shareSiteUrl");
  auto& share = sdk::Share::shared();
  share.setAppKey(appKey);
  share.setWXAppId(configured("sdk.wechatAppId"), configured("sdk.wechatAppSecret"), site);
  share.setQQWithAppId(configured("sdk.qqAppId"), configured("sdk.qqAppKey"), site);

  auto& analytics = sdk::Analytics::shared();
  analytics.startWithAppkey(appKey, sdk::kReportPolicyBatch, std::nullopt);
  analytics.setAppVersion(foundation::Bundle::shortVersion());
  analytics.setEncryptEnabled(true);

  // The check runs whenever the list arrives; the launch does not wait for it.
  std::weak_ptr<RKAppDelegate> weak = weak_from_this();
  RKDataHelper::shareInstance().getBasicDataVersionWithSucessedBlock(
      [weak](const Json& data) {
        if (auto self = weak.lock()) self->checkBasicDataVersion(data);
      },
      {});

  registerUserNotificationSettings();
  sdk::Push::shared().registerChannel(launchOptions, configured("sdk.pushApiKey"), sdk::kPushModeProduction, false);
  Json push = sdk::LaunchOptions::remoteNotification(launchOptions);
  if (!push.is_null()) recordLaunchingPush(push);

  application.setApplicationIconBadgeNumber(0);
  showGuidViewOrNot();
  return true;
}

void RKAppDelegate::resetFastSendMark() {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  if (defaults.stringForKey(kStoreIsFastSendKey) != std::optional<std::string>("1")) return;
  defaults.setObject(kStoreIsFastSendKey, "0");
  defaults.synchronize();
}

void RKAppDelegate::applicationDidBecomeActive() { sdk::Share::shared().applicationDidBecomeActive(); }

bool RKAppDelegate::openURL(const std::string& url, const std::optional<std::string>& /*sourceApplication*/,
                            const Json& /*annotation*/) {
  if (isPaymentResultURL(url)) {
    // The payment bridge gets its result through its own callback; a result that nobody waits
    // for is only logged: its status alone, as the rest holds the signed order and may be of any size.
    sdk::Payment::defaultService().processOrderWithPaymentResult(url, [](const Json& result) {
      Json status = result.is_object() ? result.value("resultStatus", Json()) : Json();
      RKLog::write("result = " + foundation::toJsonExcerpt(Json{{"resultStatus", status}}, kLoggedResultBytes));
    });
  }
  return sdk::Share::shared().handleOpenURL(url);
}

void RKAppDelegate::startMapManger() {
  if (!sdk::MapManager::shared().start(configured("sdk.mapKey"))) {
    RKLog::write("the map package refused its key: no location service in this run");
    return;
  }
  UJLocationHelper::shareInstance().startLocation();
}

// ---- first screen --------------------------------------------------------------------------

void RKAppDelegate::showGuidViewOrNot() {
  if (defaults().boolForKey(kDoNotShowGuideKey)) {
    showLoginViewOrNot();
    return;
  }
  if (!window_) {
    RKLog::write("no window to show the guide in");
    return;
  }
  window_->setRootViewController(std::make_shared<UJGuideViewController>());
}

void RKAppDelegate::showLoginViewOrNot() {
  auto& store = defaults();
  // Only a non-empty text is a token.
  Json token = store.objectForKey(UJLoginStore::kTokenKey);
  bool loggedIn = token.is_string() && !token.get<std::string>().empty();

  Json marker = store.objectForKey(kOldMineCurrentVerKey);
  const std::string current = std::to_string(kCurrentVersion);
  if (!marker.is_string() || marker.get<std::string>().empty()) {
    // A new installation (or a marker of another kind) keeps its login.
    store.setObject(kOldMineCurrentVerKey, current);
    store.synchronize();
  } else if (store.integerForKey(kOldMineCurrentVerKey) <= kCurrentVersion - 1) {
    // Logins of the older versions are asked for once more; the stored token is left alone.
    store.setObject(kOldMineCurrentVerKey, current);
    store.synchronize();
    loggedIn = false;
  }

  if (!window_) {
    RKLog::write("no window to show the first screen in");
    return;
  }
  if (loggedIn) {
    auto main = ui::ScreenFactory::instantiate(RKMainStoryboard::kStoryboard, RKMainStoryboard::kTabBarIdentifier);
    if (!main) return;
    if (store.boolForKey(kHasNotifKey)) {
      long long tab = store.integerForKey(kResetTabBarKey);
      auto tabBar = std::dynamic_pointer_cast<ui::TabBarController>(main);
      if (tabBar && (tab == kWalletTabIndex || tab == kMineTabIndex)) tabBar->setSelectedIndex(static_cast<int>(tab));
    }
    window_->setRootViewController(std::move(main));
  } else {
    auto login = ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister");
    if (!login) return;
    window_->setRootViewController(std::move(login));
  }
}
