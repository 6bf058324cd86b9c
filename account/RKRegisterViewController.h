#pragma once

#include "account/RKAuthCodeCountdown.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// Creates an account from a phone, a code sent to it (text message or voice call), a password
// and an optional referrer's phone, and logs the new user in: the main tab bar becomes the root.
class RKRegisterViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "注册";
  static constexpr const char* kGetCodeTitle = "获取验证码";
  static constexpr const char* kVoiceCodeTitle = "收不到短信？使用语音验证码";
  static constexpr const char* kClauseTitle = "使用条款和隐私政策";
  static constexpr const char* kDoneTitle = "注册";
  static constexpr const char* kVoiceAlert = "请注意接听电话，获取语音验证码";
  static constexpr const char* kSuccessMessage = "注册成功";
  static constexpr size_t kPhoneMaxLength = 11;
  static constexpr size_t kCodeMaxLength = 4;

  static constexpr const char* kClausePath = "/html/static/user_privacy.html";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The screen opens with the caret in the phone field, so that a number typed at once is kept.
  void viewDidAppear(bool animated) override;
  void touchesBegan() override;

  void setUI();
  bool p_isValidPhoneNumber();
  void getAuthCode();
  void clickUseVoiceCode();
  void clickDoneBtn();
  void clickEyeBtn();
  // The terms link: the privacy page of the service's web host in a web page screen.
  void clickClauseBtn();
  void textFieldChange();

  const std::shared_ptr<ui::TextField>& phoneNum() const { return phoneNum_; }
  const std::shared_ptr<ui::TextField>& tuiJianNum() const { return tuiJianNum_; }
  const std::shared_ptr<ui::TextField>& authCode() const { return authCode_; }
  const std::shared_ptr<ui::TextField>& pwd() const { return pwd_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<ui::Button>& getAuthCodeBtn() const { return getAuthCodeBtn_; }
  const std::shared_ptr<ui::TextField>& countdownText() const { return countdownText_; }
  const std::shared_ptr<ui::Button>& eyeBtn() const { return eyeBtn_; }
  const std::shared_ptr<ui::Button>& voiceBtn() const { return voiceBtn_; }
  const std::shared_ptr<ui::Button>& clauseBtn() const { return clauseBtn_; }
  const std::shared_ptr<RKAuthCodeCountdown>& countdown() const { return countdown_; }
  const std::shared_ptr<ui::ProgressHUD>& p_progressHUD() const { return p_progressHUD_; }

 private:
  void buildViews();

  std::shared_ptr<ui::TextField> phoneNum_, tuiJianNum_, authCode_, pwd_, countdownText_;
  std::shared_ptr<ui::Button> doneBtn_, getAuthCodeBtn_, eyeBtn_, voiceBtn_, clauseBtn_;
  std::shared_ptr<RKAuthCodeCountdown> countdown_;
  std::shared_ptr<ui::ProgressHUD> p_progressHUD_;
  bool opened_ = false;
};
