#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/WebViewDelegate.h"
#include "shell/RKWebViewController.h"

#include <memory>
#include <string>

// A help page of the service, titled by the page itself once it has loaded.
class JMVQuestionViewController : public RKWebViewController, public ui::WebViewDelegate {
 public:
  // Arguments from the screen factory: "urlStr", the full address.
  static std::shared_ptr<JMVQuestionViewController> withArguments(const Json& arguments);

  const std::string& urlStr() const { return webUrlStr(); }
  // Set before the push; a page already loaded stays.
  void setUrlStr(const std::string& urlStr) { setWebUrlStr(urlStr); }

  void viewDidLoad() override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
};
