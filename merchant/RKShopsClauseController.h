#pragma once

#include "shell/RKBaseController.h"

#include <memory>

namespace ui {
class Button;
class WebView;
}  // namespace ui

// "商家服务条款": the merchant terms as a web page of the service, and the button that accepts
// them and starts the shop registration.
class RKShopsClauseController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "商家服务条款";
  static constexpr const char* kTermsPath = "/html/static/shop_term.html";
  static constexpr const char* kSureTitle = "同意并继续";
  static constexpr double kSureHeight = 50;

  void viewDidLoad() override;
  void clickSure();

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::Button>& sureBtn() const { return sureBtn_; }

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Button> sureBtn_;
};
