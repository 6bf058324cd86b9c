#pragma once

#include "account/RKAuthCodeCountdown.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>

// First step of a forgotten password: the user proves the phone is theirs with a code sent by
// text message, then sets a new password on the next screen.
class RKGetBackPwdViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "找回密码";
  static constexpr const char* kGetCodeTitle = "获取验证码";
  static constexpr const char* kDoneTitle = "下一步";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void touchesBegan() override;

  void setUI();
  void textFieldChange();
  void getAuthCode();
  void clickDone();

  const std::shared_ptr<ui::TextField>& phoneNum() const { return phoneNum_; }
  const std::shared_ptr<ui::TextField>& authCode() const { return authCode_; }
  const std::shared_ptr<ui::Button>& getAuthCodeBtn() const { return getAuthCodeBtn_; }
  const std::shared_ptr<ui::TextField>& countdownText() const { return countdownText_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<RKAuthCodeCountdown>& countdown() const { return countdown_; }

 private:
  void buildViews();

  std::shared_ptr<ui::TextField> phoneNum_, authCode_, countdownText_;
  std::shared_ptr<ui::Button> getAuthCodeBtn_, doneBtn_;
  std::shared_ptr<RKAuthCodeCountdown> countdown_;
};
