#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKRealNameMark.h"

#include <functional>
#include <memory>
#include <string>

class RKPaoMaView;
namespace ui {
class AlertView;
class Button;
class TextField;
}  // namespace ui

// The real-name check: the legal name and the resident identity number, checked by the service.
// Success marks the stored user record verified ("realAuthenticationId" 1). A verified user sees
// the name and number the service holds, locked. Opened from the mine tab without a success
// block, and by the wallet before a withdrawal with one.
class RKRealNameViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "实名认证";
  static constexpr const char* kNotice = "信息验证成功后，将不可修改。Orvalo不会向第三方泄露您的任何信息。";
  static constexpr const char* kNamePlaceholder = "请填写真实姓名";
  static constexpr const char* kNumberPlaceholder = "请填写身份证号码";
  static constexpr const char* kVerifyTitle = "立即验证";
  static constexpr const char* kNameMessage = "请输入真实姓名";
  static constexpr const char* kNumberMessage = "请输入正确的身份证号码";
  static constexpr const char* kSuccessTitle = "提示";
  static constexpr const char* kSuccessMessage = "实名认证成功。Orvalo不会向第三方泄露您的任何信息";
  static constexpr const char* kFromMineButton = "确定";
  static constexpr const char* kWithdrawButton = "去提现";
  static constexpr const char* kVerifiedKey = RKRealNameMark::kKey;
  static constexpr double kMarqueeShownTop = 64;
  static constexpr double kMarqueeHiddenTop = 22;
  static constexpr double kMarqueeSeconds = 0.75;

  void viewDidLoad() override;
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  // A touch on the background ends editing.
  void touchesBegan() override;

  // Run after a successful check, before the success alert (the wallet continues to withdraw).
  void setSuccess(std::function<void()> success) { success_ = std::move(success); }
  bool fromMine() const { return fromMine_; }

  void clickVerifyBtn();
  void endEditing();

  // A legal name: at least two characters, each of three bytes in UTF-8 (U+0800 to U+FFFF, where
  // Chinese characters lie); text that is no valid UTF-8 fails.
  static bool isRealName(const std::string& name);
  // A 15- or 18-character resident identity number of the right form (an 18-character one ends
  // in a digit or an upper-case X).
  static bool isIdentityNumber(const std::string& number);

  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::TextField>& idCardNumField() const { return idCardNumField_; }
  const std::shared_ptr<ui::Button>& verifyBtn() const { return verifyBtn_; }
  const std::shared_ptr<RKPaoMaView>& paoMaView() const { return paoMaView_; }
  double paoMaTop() const { return paoMaTop_; }

 private:
  void buildViews();
  void setUI();
  void layoutForm();
  void loadVerifiedValues();
  void checkSucceeded();
  Json& userInfo();
  bool isVerified();
  std::shared_ptr<ui::AlertView> checkRealNameSuccessAlert();

  std::shared_ptr<RKPaoMaView> paoMaView_;
  std::shared_ptr<ui::TextField> nameField_, idCardNumField_;
  std::shared_ptr<ui::Button> verifyBtn_;
  std::shared_ptr<ui::View> nameLine_, numberLine_;
  std::function<void()> success_;
  std::optional<Json> userInfo_;
  std::shared_ptr<ui::AlertView> checkRealNameSuccessAlert_;
  double paoMaTop_ = kMarqueeHiddenTop;
  bool fromMine_ = true;
};
