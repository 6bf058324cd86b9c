/*
 * Shows the closing page of a shop registration and records its outcome in the user defaults.
 * Loading the page writes the list-refresh mark, the fast-send flag and the usable count; leaving
 * by Back resets only the fast-send flag. The button opens the ad editor on top of this page with
 * the shop's data, while Back unwinds the navigation stack past the registration pages.
 */
#include "merchant/RKShopRegisterFinishViewController.h"

#include "merchant/RKShopsClauseController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKAppDelegate.h"
#include "shell/UIColor+HexString.h"

RKShopRegisterFinishViewController::RKShopRegisterFinishViewController(std::shared_ptr<RKManagerStoreModel> shopInfo)
    : shopInfo_(std::move(shopInfo)) {}

void RKShopRegisterFinishViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setUI();
}

void RKShopRegisterFinishViewController::setUI() {
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(kRefreshListKey, Json("1"));
  defaults.setObject(RKAppDelegate::kStoreIsFastSendKey, Json("1"));
  // Stored as a string; it is empty when there is no shop or the shop carries no number.
  defaults.setObject(kUsableCountKey, Json(shopInfo_ ? shopInfo_->pullOnAdvertisingNum.value_or("") : std::string()));
  defaults.synchronize();

  const double width = view()->bounds().width();
  view()->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  doneLab_ = std::make_shared<ui::Label>(ui::Rect(18, 124, width - 36, 30));
  doneLab_->setText(kDoneText);
  doneLab_->setFont(ui::Font::boldSystemFontOfSize(20));
  doneLab_->setTextColor(HexString::colorWithHexString("#333333"));
  doneLab_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(doneLab_);
  auditLab_ = std::make_shared<ui::Label>(ui::Rect(18, 164, width - 36, 40));
  auditLab_->setText(kAuditText);
  // Zero lifts the line limit, so the longer text can wrap within its 40-point height.
  auditLab_->setNumberOfLines(0);
  auditLab_->setFont(ui::Font::systemFontOfSize(14));
  auditLab_->setTextColor(HexString::colorWithHexString("#757575"));
  auditLab_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(auditLab_);

  quickSendBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(18, 234, width - 36, 50));
  quickSendBtn_->setTitle(std::string(kQuickSendTitle));
  quickSendBtn_->setTitleColor(ui::Color::whiteColor());
  quickSendBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  quickSendBtn_->setBackgroundImage(ui::Image::named("nextstep_nor"));
  // Held weakly because the controller owns the button that stores this handler.
  std::weak_ptr<RKShopRegisterFinishViewController> weak = selfAs<RKShopRegisterFinishViewController>();
  quickSendBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->quickSendAd();
  });
  view()->addSubview(quickSendBtn_);
}

void RKShopRegisterFinishViewController::quickSendAd() {
  // Logged before the navigation check, so a tap counts even when no editor can be opened.
  sdk::Analytics::shared().event("myhome_registeredshop_advertising");
  if (!navigationController()) return;
  Json arguments = Json::object();
  // Without a shop the key is left out altogether, and the editor is still opened.
  if (shopInfo_) arguments["storeInfo"] = shopInfo_->toDictionary();
  // The editor is created by name, so this code needs no header for it; a null result leaves the
  // user on this page.
  auto editor = ui::ScreenFactory::instantiate("RKAdPublish", "RKAdEditViewController", arguments);
  if (editor) navigationController()->pushViewController(editor, true);
}

void RKShopRegisterFinishViewController::onReturnBtnClicked() {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Cleared before the navigation check, so the flag is reset even if there is no stack to pop.
  defaults.setObject(RKAppDelegate::kStoreIsFastSendKey, Json("0"));
  defaults.synchronize();
  auto* navigation = navigationController();
  if (!navigation) return;
  // Back to the screen that opened the terms page, found by what it is; the usual depth
  // (finish, step 2, step 1, terms) when the terms page is not on the stack.
  const auto& stack = navigation->viewControllers();
  // Searches from the top down, so the terms page nearest to this one wins. The test comes before
  // the decrement, so i runs from size - 1 to 1; index 0 is skipped because nothing lies below it
  // to return to. With six screens and the terms page at index 2, it pops to index 1.
  for (std::size_t i = stack.size(); i-- > 1;) {
    if (dynamic_cast<RKShopsClauseController*>(stack[i].get())) {
      navigation->popToIndex(i - 1, true);
      return;
    }
  }
  // The size is unsigned, so the check keeps the subtraction from wrapping: six screens give index
  // 1, four give the root.
  navigation->popToIndex(stack.size() >= 5 ? stack.size() - 5 : 0, true);
}
