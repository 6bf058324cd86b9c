/*
 * Takes a free text, sends it to the service and leaves the screen once the user has closed the
 * thank-you alert. Text changes arrive through an observer that switches the submit button on and
 * off, while the delegate's begin and end of editing hide and show the placeholder. A submit shows
 * the progress view until either reply hides it. The callbacks hold the screen weakly, so a late
 * reply finds nothing to act on.
 */
#include "account/DLNFeedbackViewController.h"

#include "account/RKAccountRules.h"
#include "api/UJDataHelper.h"
#include "platform/ui/AlertView.h"
#include "shell/UIColor+HexString.h"

namespace {

// Text made up only of what trimmed removes counts as blank, just like an empty one.
bool feedbackIsBlank(const std::string& text) { return RKAccountRules::trimmed(text).empty(); }

}  // namespace

void DLNFeedbackViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  root->addTapGesture([this] { clickBg(); });
  const double w = root->bounds().width();
  // The box runs from 79 to 239 and the button starts at 259, which leaves a gap of 20 between
  // them.
  textView_ = std::make_shared<ui::TextView>(ui::Rect(10, 64 + 15, w - 20, 160));
  textView_->setFont(ui::Font::systemFontOfSize(15));
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->setCornerRadius(4);
  textView_->setDelegate(selfAs<ui::TextViewDelegate>());
  root->addSubview(textView_);
  // The placeholder is a separate label laid over the text box. It takes no touches, so that a tap
  // on it can reach the box beneath.
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 64 + 22, w - 32, 20));
  tipLabel_->setText(kPlaceholder);
  tipLabel_->setFont(ui::Font::systemFontOfSize(15));
  tipLabel_->setTextColor(HexString::colorWithHexString("#bbbbbb"));
  tipLabel_->setUserInteractionEnabled(false);
  root->addSubview(tipLabel_);
  submitButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 64 + 195, w - 20, 44));
  submitButton_->setTitle(std::string(kSubmitTitle));
  submitButton_->setTitleColor(ui::Color::whiteColor());
  submitButton_->setCornerRadius(5);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  submitButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<DLNFeedbackViewController>(weak.lock())) self->clickSubmitButton();
  });
  root->addSubview(submitButton_);
  // The button starts in the look and state that textChanged gives it for an empty text, since no
  // change has been reported yet.
  submitButton_->setBackgroundColor(ui::Color::white(0, 0.2));
  submitButton_->setUserInteractionEnabled(false);
  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*root);
  p_progressHUD_->setMode(ui::ProgressHUDMode::Indeterminate);
  root->addSubview(p_progressHUD_);
}

void DLNFeedbackViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Passing the text box limits the observer to this box's own changes.
  observeTextChanges(
      [weak] {
        if (auto self = std::dynamic_pointer_cast<DLNFeedbackViewController>(weak.lock())) self->textChanged();
      },
      ui::TextView::TextDidChangeNotification, textView_.get());
}

void DLNFeedbackViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // Editing starts as soon as the screen shows, so the user can type without tapping first.
  textView_->becomeFirstResponder();
}

void DLNFeedbackViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  view()->endEditing(true);
}

void DLNFeedbackViewController::textChanged() {
  // This is a plain test for emptiness: a single space turns the button on, and the blank check in
  // clickSubmitButton refuses it later.
  const bool hasText = !textView_->text().empty();
  submitButton_->setBackgroundColor(hasText ? HexString::colorWithHexString("#e3383e") : ui::Color::white(0, 0.2));
  submitButton_->setUserInteractionEnabled(hasText);
}

// The placeholder goes when editing begins, not at the first character typed.
void DLNFeedbackViewController::textViewDidBeginEditing(ui::TextView&) { tipLabel_->setHidden(true); }

void DLNFeedbackViewController::textViewDidEndEditing(ui::TextView& textView) {
  // It comes back only for a truly empty text; blanks keep it hidden.
  if (textView.text().empty()) tipLabel_->setHidden(false);
}

void DLNFeedbackViewController::clickBg() { textView_->resignFirstResponder(); }

void DLNFeedbackViewController::onReturnBtnClicked() {
  view()->endEditing(true);
  RKBaseController::onReturnBtnClicked();
}

void DLNFeedbackViewController::clickSubmitButton() {
  view()->endEditing(true);
  const std::string text = textView_->text();
  if (feedbackIsBlank(text)) {
    std::make_shared<ui::AlertView>(kEmptyAlert, "", std::string(kEmptyAlertButton), std::vector<std::string>{})
        ->show();
    return;
  }
  // The progress view is raised above its siblings before it shows. The test covers the case where
  // it is in no parent view.
  if (p_progressHUD_->superview()) p_progressHUD_->superview()->bringSubviewToFront(p_progressHUD_.get());
  p_progressHUD_->show(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Sent as typed: the blanks around it are the user's.
  UJDataHelper::shareInstance().addFeedbackWithAdvice(
      text,
      [weak] {
        auto self = std::dynamic_pointer_cast<DLNFeedbackViewController>(weak.lock());
        if (!self) return;
        self->p_progressHUD_->hide(true);
        // Leaving waits for the alert's button, so the thanks can be read first. The alert's
        // handler holds the screen weakly too, as the screen may be gone by the time it is
        // pressed.
        std::make_shared<ui::AlertView>(kThanksAlert, "", std::string(kThanksAlertButton), std::vector<std::string>{},
                                        [weak](ui::AlertView&, int) {
                                          if (auto self = std::dynamic_pointer_cast<DLNFeedbackViewController>(
                                                  weak.lock())) {
                                            self->onReturnBtnClicked();
                                          }
                                        })
            ->show();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = std::dynamic_pointer_cast<DLNFeedbackViewController>(weak.lock());
        if (!self) return;
        // A failure leaves the screen open and the typed text untouched, so the user can submit
        // again.
        self->p_progressHUD_->hide(true);
        self->showAlertMessage(message);
      });
}
