#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKLaunchPageOverlay.h"

#include <memory>
#include <string>

// The screen of a user without a stored login, first of the stack "RKLoginAndRegister": phone,
// password with an eye button, the login button, "注册" in the bar and the forgot-password
// link. Whenever it is about to appear it ends the stored login (token, user record and liked-ad
// records; the phone, income and user kind stay), so reaching it always means logged out; a
// successful login makes the main tab bar the window's root.
class RKLoginViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "登录";
  static constexpr const char* kRegisterTitle = "注册";
  static constexpr const char* kForgotTitle = "忘记密码?";
  static constexpr const char* kLoginTitle = "登录";
  static constexpr const char* kPhoneRuleMessage = "手机号码错误";
  static constexpr int kRegisterButtonTag = 1;
  static constexpr size_t kPhoneMaxLength = 11;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void touchesBegan() override;

  void setUI();
  void showPassWord(ui::Button& sender);
  void textFieldChange();
  void clickLogin();
  void pushToRegister();
  // The forgot-password link: the recovery screen of the same storyboard.
  void pushToGetBackPwd();

  void showLaunchView();
  void removeLaunchView();

  bool isSeePassWord() const { return seePassWord_; }
  const std::shared_ptr<ui::TextField>& phoneNum() const { return phoneNum_; }
  const std::shared_ptr<ui::TextField>& password() const { return password_; }
  const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
  const std::shared_ptr<ui::Button>& eyeBtn() const { return eyeBtn_; }
  const std::shared_ptr<ui::Button>& forgotBtn() const { return forgotBtn_; }
  const std::shared_ptr<ui::ProgressHUD>& p_progressHUD() const { return p_progressHUD_; }
  const RKLaunchPageOverlay& launchOverlay() const { return launch_; }

 private:
  void buildViews();

  std::shared_ptr<ui::TextField> phoneNum_;
  std::shared_ptr<ui::TextField> password_;
  std::shared_ptr<ui::Button> loginBtn_;
  std::shared_ptr<ui::Button> eyeBtn_;
  std::shared_ptr<ui::Button> forgotBtn_;
  std::shared_ptr<ui::ImageView> phontLine_;
  std::shared_ptr<ui::ProgressHUD> p_progressHUD_;
  RKLaunchPageOverlay launch_;
  bool seePassWord_ = false;
};
