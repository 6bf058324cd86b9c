#pragma once

#include "platform/ui/WebView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

// One web page of the service under a fixed navigation title: the opening screen sets the title
// and the address, then pushes it. Links open in the same page; the back button leaves the screen.
// No progress indicator and no error message: a page that fails leaves the view empty.
class RKWebViewController : public RKBaseController {
 public:
  void loadView() override;
  void viewDidLoad() override;

  // The page fills the screen under the navigation bar.
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::string& webTitle() const { return webTitle_; }
  void setWebTitle(const std::string& webTitle) { webTitle_ = webTitle; }
  const std::string& webUrlStr() const { return webUrlStr_; }
  void setWebUrlStr(const std::string& webUrlStr) { webUrlStr_ = webUrlStr; }

  // The origins whose pages a script bridge of the service's pages serves: every configured
  // service address, and `pageUrl`'s own origin when it lies on the service's hosts (a district's
  // addresses may name other hosts of the service's domains).
  static std::vector<std::string> bridgeOrigins(const std::string& pageUrl);

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::string webTitle_;
  std::string webUrlStr_;
};
