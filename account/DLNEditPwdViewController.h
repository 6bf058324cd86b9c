#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// A logged-in user's password change: the current password and the new one twice. The service
// ends the login on success, so the login check then shows the login screen.
class DLNEditPwdViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "修改密码";
  static constexpr const char* kDoneTitle = "确定";
  static constexpr const char* kOldEmptyMessage = "请输入旧密码";
  static constexpr const char* kAgainEmptyMessage = "请重新输入一次密码";
  static constexpr const char* kMismatchMessage = "两次密码不一致，请重新输入";
  static constexpr const char* kSuccessMessage = "密码修改成功";
  static constexpr const char* kAlertButton = "好的";
  // Seconds between the success toast and the login check.
  static constexpr double kGotoLoginDelay = 1.5;

  void viewDidLoad() override;
  // The back swipe never starts on this screen; the back button still works.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;

  void setUI();
  void tapGestureRecognizer();
  void clickDone();
  void gotoLogin();

  const std::shared_ptr<ui::TextField>& oldPwdField() const { return oldPwdField_; }
  const std::shared_ptr<ui::TextField>& pwd0TextField() const { return pwd0TextField_; }
  const std::shared_ptr<ui::TextField>& pwd1TextField() const { return pwd1TextField_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }

 private:
  void buildViews();
  void showAlert(const std::string& title);

  std::shared_ptr<ui::TextField> oldPwdField_, pwd0TextField_, pwd1TextField_;
  std::shared_ptr<ui::Button> doneBtn_;
  // A change is on its way or made: the button sends no second one.
  bool sending_ = false;
};
