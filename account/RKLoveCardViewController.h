#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/WebViewDelegate.h"
#include "shell/RKWebViewController.h"

#include <memory>
#include <string>

namespace ui {
class ScriptBridge;
}

// The service's love-card page ("爱心卡") joined to the app through the script bridge: the page
// asks for signed headers with the user's id and phone ("getSignature"), starts a payment
// ("goAlibabaToPay") and asks to be reloaded ("reloadWebView"); the app reloads the page after a
// payment went through and calls the page's "showPayError" when one failed.
//
// Only pages on one of the service's own hosts reach the handlers: the signature and the signed
// order are the user's, not any page's.
class RKLoveCardViewController : public RKWebViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kSignatureSource = "webTest";
  static constexpr const char* kTitle = "爱心卡";

  // Both out of line: the bridge's type is complete only in the source file.
  RKLoveCardViewController();
  ~RKLoveCardViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void onReturnBtnClicked() override;

  const std::string& activityUrl() const { return webUrlStr(); }
  void setActivityUrl(const std::string& activityUrl) { setWebUrlStr(activityUrl); }

  void registerJSHandler();
  void alipayComplete(const foundation::Notification& notification);

  void webViewDidFinishLoad(ui::WebView& webView) override;

  ui::ScriptBridge* bridge() const { return bridge_.get(); }

 private:
  std::unique_ptr<ui::ScriptBridge> bridge_;
  bool observing_ = false;
};
