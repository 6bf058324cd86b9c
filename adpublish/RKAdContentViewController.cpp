/*
 * Lets the user edit a text, starting from content_, and passes the result to adContentBlock_ when
 * the done button is tapped. Editing starts as the screen appears and ends as it goes away. While
 * it lasts, the hint is hidden and a button over the whole screen, behind the text view, takes
 * taps outside the text to end it.
 */
#include "adpublish/RKAdContentViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextRange.h"

void RKAdContentViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setRightBarButtonWithImage("", std::string(kDoneTitle), kDoneTag, [this] { clickDone(); });
  setAutomaticallyAdjustsScrollViewInsets(false);
  buildViews();
  textView_->setDelegate(selfAs<ui::TextViewDelegate>());
  if (content_ && !content_->empty()) {
    textView_->setText(*content_);
    tipLab_->setHidden(true);
  }
}

// What the screen's layout holds: the background button over the screen, the text view and its
// hint on top.
void RKAdContentViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  const ui::Rect area = root->bounds();

  // Added first so that the text view stays above it, and hidden until editing begins.
  bgBtn_ = std::make_shared<ui::Button>();
  bgBtn_->setFrame(area);
  bgBtn_->setHidden(true);
  bgBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBgBtn(); });
  root->addSubview(bgBtn_);

  // The screen reaches under the bar; the text starts below it.
  const double top = ui::NavigationBar::height;
  textView_ = std::make_shared<ui::TextView>(ui::Rect(0, top + 10, area.width(), 200));
  textView_->setFont(ui::Font::systemFontOfSize(15));
  textView_->setTextContainerInset({10, 10, 10, 10});
  textView_->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(textView_);

  // Sits where typed text starts: the text view's top at top + 10 plus its inset of 10.
  tipLab_ = std::make_shared<ui::Label>(ui::Rect(15, top + 20, area.width() - 30, 20));
  tipLab_->setText(kTip);
  tipLab_->setFont(ui::Font::systemFontOfSize(15));
  tipLab_->setTextColor(ui::Color::rgb255(205, 205, 210));
  // Lets a tap on the hint reach the text view beneath it.
  tipLab_->setUserInteractionEnabled(false);
  root->addSubview(tipLab_);
}

void RKAdContentViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  textView_->becomeFirstResponder();
}

void RKAdContentViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  textView_->resignFirstResponder();
}

bool RKAdContentViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void RKAdContentViewController::textViewDidBeginEditing(ui::TextView&) {
  tipLab_->setHidden(true);
  bgBtn_->setHidden(false);
}

void RKAdContentViewController::textViewDidEndEditing(ui::TextView& textView) {
  // The hint returns only if nothing was typed.
  if (textView.text().empty()) tipLab_->setHidden(false);
  bgBtn_->setHidden(true);
}

void RKAdContentViewController::clickBgBtn() {
  view()->endEditing(true);
  bgBtn_->setHidden(true);
}

void RKAdContentViewController::clickDone() {
  const std::string text = textView_->text();
  // A text of exactly kMaxLength passes; a longer one keeps the screen open for editing.
  if (ui::TextRange::length16(text) > kMaxLength) return showAlertMessage(std::string(kTooLong));
  // The receiver is optional and gets the text before the screen is popped.
  if (adContentBlock_) adContentBlock_(text);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}
