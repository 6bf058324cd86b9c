#include "account/RKLoveCardViewController.h"

#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/account/RKUserInfoModel.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScriptBridge.h"
#include "platform/ui/WebView.h"
#include "shell/RKPaymentBridge.h"


namespace {

// A text value the page gave; absent when missing or null, numbers in their JSON form.
RKPaymentBridge::Text loveCardText(const Json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

}  // namespace

RKLoveCardViewController::RKLoveCardViewController() = default;

RKLoveCardViewController::~RKLoveCardViewController() {
  if (observing_) foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void RKLoveCardViewController::viewDidLoad() {
  // The row's name until the page names itself.
  setWebTitle(kTitle);
  RKWebViewController::viewDidLoad();
  setTitle(kTitle);
  if (!bridge_) {
    webView()->setDelegate(selfAs<ui::WebViewDelegate>());
    bridge_ = std::make_unique<ui::ScriptBridge>(webView(), bridgeOrigins(activityUrl()));
    registerJSHandler();
  }
}

void RKLoveCardViewController::registerJSHandler() {
  Json info = foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kUserInfoKey);
  std::shared_ptr<RKUserInfoModel> user =
      info.is_object() && info.contains("user") ? foundation::Record::fromJson<RKUserInfoModel>(info["user"]) : nullptr;
  if (!user) user = std::make_shared<RKUserInfoModel>();

  bridge_->registerHandler("getSignature", [user](const Json&, const ui::ScriptBridge::ResponseCallback& respond) {
    Json answer = Utils::getAuthCommonParamsDicWith(kSignatureSource);
    if (user->id) answer["userid"] = *user->id;
    if (user->mobileNo) answer["mobileno"] = *user->mobileNo;
    respond(Utils::toJson(answer));
  });
  // The payment refuses, with an alert, an amount that is no payable sum and a trade number or
  // notify address that would break the order string, and leaves the page's values out of the log.
  bridge_->registerHandler("goAlibabaToPay", [](const Json& data, const ui::ScriptBridge::ResponseCallback&) {
    RKPaymentBridge::payWithDepositAccount(loveCardText(data, "orderNo"), loveCardText(data, "productName"),
                                        loveCardText(data, "productDescp"), loveCardText(data, "returnUrl"),
                                        loveCardText(data, "totalFee"));
  });
  std::weak_ptr<RKLoveCardViewController> weak = selfAs<RKLoveCardViewController>();
  bridge_->registerHandler("reloadWebView", [weak](const Json&, const ui::ScriptBridge::ResponseCallback&) {
    auto self = weak.lock();
    if (!self) return;
    // The shared cache is not emptied here: with the web engine in use, a load that follows
    // ui::WebView::clearCache() never finishes, which would leave the page blank for good.
    self->webView()->loadRequest(self->activityUrl());
  });
}

void RKLoveCardViewController::viewWillAppear(bool animated) {
  RKWebViewController::viewWillAppear(animated);
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<RKLoveCardViewController> weak = selfAs<RKLoveCardViewController>();
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, RKPaymentBridge::kCompleteNotification, [weak](const foundation::Notification& notification) {
        if (auto self = weak.lock()) self->alipayComplete(notification);
      });
}

void RKLoveCardViewController::viewWillDisappear(bool animated) {
  RKWebViewController::viewWillDisappear(animated);
  if (!observing_) return;
  observing_ = false;
  foundation::NotificationCenter::defaultCenter().removeObserver(this, RKPaymentBridge::kCompleteNotification);
}

void RKLoveCardViewController::alipayComplete(const foundation::Notification& notification) {
  bool paid = false;
  if (notification.userInfo.is_object()) {
    auto found = notification.userInfo.find(RKPaymentBridge::kResultKey);
    paid = found != notification.userInfo.end() && found->is_boolean() && found->get<bool>();
  }
  if (paid) {
    // The page the payment started from, not the first one.
    webView()->loadRequest(webView()->currentURL());
  } else if (bridge_) {
    bridge_->callHandler("showPayError");
  }
}

void RKLoveCardViewController::webViewDidFinishLoad(ui::WebView& webView) {
  if (!webView.isLoading()) setTitle(webView.title());
}

void RKLoveCardViewController::onReturnBtnClicked() {
  const std::string current = webView()->currentURL();
  if (current != activityUrl() && webView()->canGoBack()) {
    webView()->goBack();
    return;
  }
  RKWebViewController::onReturnBtnClicked();
}
