/*
 * Shows the merchant terms in a web view above a fixed button that leads to the registration form.
 * viewDidLoad starts loading the page, and the button works without waiting for it to load.
 */
#include "merchant/RKShopsClauseController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKShopsRegisterController.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

void RKShopsClauseController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  const auto bounds = view()->bounds();
  view()->setBackgroundColor(ui::Color::whiteColor());
  webView_ = std::make_shared<ui::WebView>();
  // Leaves room for the button and 10 points on either side of it. In a view 667 high the page
  // runs from 64 to 597 and the button from 607 to 657.
  webView_->setFrame(ui::Rect(0, 64, bounds.width(), bounds.height() - 64 - kSureHeight - 20));
  view()->addSubview(webView_);
  webView_->loadRequest(RKDataHelper::urlWith(RKDataHelper::Area::app, kTermsPath));

  sureBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                          ui::Rect(18, bounds.height() - kSureHeight - 10, bounds.width() - 36, kSureHeight));
  sureBtn_->setTitle(std::string(kSureTitle));
  sureBtn_->setTitleColor(ui::Color::whiteColor());
  sureBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  sureBtn_->setBackgroundImage(ui::Image::named("nextstep_nor"));
  std::weak_ptr<RKShopsClauseController> weak = selfAs<RKShopsClauseController>();
  sureBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickSure();
  });
  view()->addSubview(sureBtn_);
}

void RKShopsClauseController::clickSure() {
  sdk::Analytics::shared().event("myhome_registeredshop_service");
  if (!navigationController()) return;
  // Each tap pushes a new form with its own empty record, so nothing typed in an earlier one
  // carries over.
  navigationController()->pushViewController(std::make_shared<RKShopsRegisterController>(), true);
}
