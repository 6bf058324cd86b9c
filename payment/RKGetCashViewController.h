#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKPaoMaView;

// Moves money to a payment-service account: the user's wallet balance or a shop's income. The
// amount counts in whole yuan (the leading whole number of what was typed: "100.9" is 100), must be
// a multiple of 100 and no more than what is available, and goes out in fen. One request at a time.
class RKGetCashViewController : public RKBaseController, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kIdentifier = "RKGetCashViewController";
  static constexpr const char* kTitle = "提现";
  static constexpr const char* kRecordsTitle = "提现记录";
  static constexpr const char* kDoneTitle = "确认提现";
  static constexpr const char* kTooMuch = "提现金额不能大于可用余额";
  static constexpr const char* kNotHundreds = "提现金额必须为100元的整数倍";
  static constexpr const char* kNotWhole = "请输入正确的提现金额";
  static constexpr const char* kSubmitted = "提现申请已提交，预计七个工作日内到帐。";
  static constexpr const char* kOk = "确定";
  static constexpr const char* kAmountPlaceholder = "请输入提现金额(元)";
  static constexpr const char* kAccountPlaceholder = "请输入支付宝帐号";
  static constexpr const char* kNamePlaceholder = "请输入真实姓名";
  static constexpr const char* kHelpPath = "/html/static/shop_withdrawal_help.html";
  static constexpr const char* kNotifyLayout = "3";

  // {"availableCash" (fen), "isFromShop", "shopId"}
  static std::shared_ptr<RKGetCashViewController> withArguments(const Json& arguments);

  void setAvailableCash(std::optional<double> fen) { availableCash_ = fen; }
  void setIsFromShop(bool isFromShop) { isFromShop_ = isFromShop; }
  void setShopId(const std::string& shopId) { shopId_ = shopId; }
  bool isFromShop() const { return isFromShop_; }
  const std::string& shopId() const { return shopId_; }

  // The whole yuan an amount text counts as: its leading whole number after blanks ("100.9" is
  // 100, "100.00" is 100); a text that starts with no number counts as 0. Nothing for a negative
  // amount or one of more than twelve digits, which no balance holds.
  static std::optional<long long> wholeYuan(const std::string& text);

  void viewDidLoad() override;
  void clickDoneBtn();
  void textFieldDidEndEditing(ui::TextField&) override { updateDoneBtn(); }
  // A touch beside the fields ends the editing (and so decides 确认提现).
  void touchesBegan() override { view()->endEditing(true); }

  const std::shared_ptr<ui::Label>& totalMoneyLab() const { return totalMoneyLab_; }
  const std::shared_ptr<ui::TextField>& cashText() const { return cashText_; }
  const std::shared_ptr<ui::TextField>& alipayAccountText() const { return alipayAccountText_; }
  const std::shared_ptr<ui::TextField>& realNameText() const { return realNameText_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  bool isSubmitting() const { return submitting_; }

 private:
  void setUI();
  void updateDoneBtn();
  void showAvailable(double yuan);
  void getNotifyData();
  void getShopAvailableCash();
  void getLastAccount();
  void submitted();
  void failed(const std::optional<std::string>& message);
  void clickRightBtn();

  std::optional<double> availableCash_;
  bool isFromShop_ = false;
  std::string shopId_;
  bool submitting_ = false;
  std::shared_ptr<ui::Label> totalMoneyLab_;
  std::shared_ptr<ui::TextField> cashText_, alipayAccountText_, realNameText_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::shared_ptr<RKPaoMaView> paoMaView_;
};
