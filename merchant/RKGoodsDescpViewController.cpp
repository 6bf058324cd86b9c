/*
 * Runs a text editor screen with a placeholder label laid over the text view. viewDidLoad builds
 * both and puts in the text set beforehand, the delegate methods show or hide the placeholder as
 * the text changes, and the right bar button passes the text on and closes the screen. The initial
 * text is read once, so it must be set before the view loads.
 */
#include "merchant/RKGoodsDescpViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "shell/UIColor+HexString.h"

void RKGoodsDescpViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  // The screen owns its bar button's action, so the action holds the screen weakly to avoid a
  // cycle.
  std::weak_ptr<RKGoodsDescpViewController> weak = selfAs<RKGoodsDescpViewController>();
  setRightBarButtonWithImage("", std::string("完成"), 1, [weak] {
    if (auto self = weak.lock()) self->p_clickRightBtn();
  });
  const ui::Rect area = view()->bounds();
  view()->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  textView_ = std::make_shared<ui::TextView>(ui::Rect{0, 64, area.width(), area.height() * 0.45});
  textView_->setFont(ui::Font::systemFontOfSize(15));
  textView_->setTextColor(HexString::colorWithHexString("#333333"));
  textView_->setTextContainerInset({10, 10, 10, 10});
  textView_->setDelegate(selfAs<ui::TextViewDelegate>());
  view()->addSubview(textView_);
  // The label starts at 74, which is the text view's top of 64 plus its inset of 10, so the hint
  // sits on the first line.
  tipLab_ = std::make_shared<ui::Label>(ui::Rect{15, 74, area.width() - 30, 20});
  tipLab_->setText(kPlaceholder);
  tipLab_->setFont(ui::Font::systemFontOfSize(15));
  tipLab_->setTextColor(HexString::colorWithHexString("#aaaaaa"));
  // Lets touches on the hint reach the text view beneath it.
  tipLab_->setUserInteractionEnabled(false);
  view()->addSubview(tipLab_);
  if (!descpStr_.empty()) {
    textView_->setText(descpStr_);
    // Hidden by hand, so that the hint is right without relying on a change callback for text set
    // in code.
    tipLab_->setHidden(true);
  }
}

void RKGoodsDescpViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  if (textView_) textView_->becomeFirstResponder();
}

void RKGoodsDescpViewController::viewWillDisappear(bool animated) {
  // Gives up the keyboard before the screen goes, whichever way it is left.
  if (textView_ && textView_->isEditing()) textView_->resignFirstResponder();
  RKBaseController::viewWillDisappear(animated);
}

void RKGoodsDescpViewController::p_clickRightBtn() {
  // Before the view has loaded there is no text view, and the text set by the opener is handed
  // back unchanged.
  const std::string text = textView_ ? textView_->text() : descpStr_;
  if (goodsDescpBlock_) goodsDescpBlock_(text);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void RKGoodsDescpViewController::textViewDidChange(ui::TextView& textView) {
  tipLab_->setHidden(!textView.text().empty());
}

void RKGoodsDescpViewController::textViewDidEndEditing(ui::TextView& textView) {
  if (textView.text().empty()) tipLab_->setHidden(false);
}
