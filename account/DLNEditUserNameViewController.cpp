/*
 * Puts the current nickname into a text field on a white strip and returns the edited text through
 * a block. The name lives in currentName_ before the view loads and after the return; in between,
 * the field holds the live text.
 */
#include "account/DLNEditUserNameViewController.h"

#include "account/RKAccountForm.h"
#include "api/Utils.h"

void DLNEditUserNameViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  // The strip starts at kTop + 12 and the field at kTop + 14, so the text sits 2 points below the
  // strip's top edge.
  auto panel = std::make_shared<ui::View>(ui::Rect{{0, RKAccountForm::kTop + 12}, {RKAccountForm::kWidth, 48}});
  panel->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(panel);
  usernameTextField_ = RKAccountForm::field("请输入昵称", RKAccountForm::kTop + 14);
  usernameTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  usernameTextField_->setText(currentName_);
  root->addSubview(usernameTextField_);
  // The back button is what hands the name back: Return in the field does the same.
  setDefaultButton(leftBarButton());
}

void DLNEditUserNameViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // The keyboard is up as soon as the screen shows.
  usernameTextField_->becomeFirstResponder();
}

bool DLNEditUserNameViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void DLNEditUserNameViewController::onReturnBtnClicked() {
  // Without a loaded view there is no field, and the name that was set before goes back unchanged.
  if (usernameTextField_) currentName_ = usernameTextField_->text();
  // The block runs before the base class handles the return, so the receiver has the name by then.
  if (usernameBlock_) usernameBlock_(currentName_);
  if (usernameTextField_) usernameTextField_->resignFirstResponder();
  RKBaseController::onReturnBtnClicked();
}
