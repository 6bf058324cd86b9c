#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// Second step of a forgotten password: the new password twice, sent with the phone and the code
// the recovery screen confirmed. Success ends in the login check, which shows the login screen.
class RKSetNewPwdController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "设置密码";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kTipText = "密码由6-16位数字和字母组成";
  static constexpr const char* kMismatchMessage = "两次输入不一致";
  static constexpr int kPwdTag = 101;
  static constexpr int kReInputPwdTag = 102;
  static constexpr const char* kEditingColor = "#4c92cd";
  static constexpr const char* kValidColor = "#dcdcdc";
  static constexpr const char* kInvalidColor = "#e3383e";
  // Seconds between the success toast and the login check.
  static constexpr double kGotoLoginDelay = 1.25;

  void setPhoneNum(const std::string& phoneNum) { phoneNum_ = phoneNum; }
  void setAuthCode(const std::string& authCode) { authCode_ = authCode; }
  const std::string& phoneNum() const { return phoneNum_; }
  const std::string& authCode() const { return authCode_; }

  void viewDidLoad() override;
  void touchesBegan() override;

  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  void clickDoneBtn();
  void gotoLogin();

  const std::shared_ptr<ui::TextField>& pwd() const { return pwd_; }
  const std::shared_ptr<ui::TextField>& reInputPwd() const { return reInputPwd_; }
  const std::shared_ptr<ui::ImageView>& pwdLine() const { return pwdLine_; }
  const std::shared_ptr<ui::Label>& pwdTip() const { return pwdTip_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<ui::ProgressHUD>& p_progressHUD() const { return p_progressHUD_; }

 private:
  void buildViews();
  // Colours the first field's underline and tip by the password rule and enables the submit
  // button when both fields hold the same valid password; returns that.
  bool checkPasswords(int tag);

  std::string phoneNum_;
  std::string authCode_;
  std::shared_ptr<ui::TextField> pwd_, reInputPwd_;
  std::shared_ptr<ui::ImageView> pwdLine_, reInputPwdLine_;
  std::shared_ptr<ui::Label> pwdTip_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::shared_ptr<ui::ProgressHUD> p_progressHUD_;
  // The password is reset and the login check is on its way: nothing more is sent.
  bool reset_ = false;
};
