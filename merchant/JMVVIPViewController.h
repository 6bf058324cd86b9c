#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKManagerStoreModel;

namespace ui {
class ActionSheet;
class AlertView;
class Button;
class CollectionView;
class DatePicker;
class Label;
class TextField;
}  // namespace ui

// Sets one of a shop's two privileges: the shop privilege ("Orvalo专享", a full reduction or a
// discount) or the coin privilege ("Orvalo币专享", always a full reduction). Dates come from a
// date panel, the policy from a sheet, the amounts from the screen's own number pad (the input
// view of the privilege fields, with the amount fields above its keys). A running privilege is
// shown with its amounts and the merchant is warned before replacing it.
class JMVVIPViewController : public RKBaseController,
                             public ui::TextFieldDelegate,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kShopTitle = "Orvalo专享";
  static constexpr const char* kCoinTitle = "Orvalo币专享";
  static constexpr const char* kFullReduction = "满减";
  static constexpr const char* kDiscount = "折扣";
  static constexpr const char* kCoinIntro =
      "开通OrvaloO币抵用后，用户到店消费时，除了享受到广告本身的优惠外，还将享受到您为Orvalo友提供的独家优惠。";
  static constexpr const char* kShopIntro =
      "开通Orvalo专享后，用户到店消费时，除了享受到广告本身的优惠外，还将享受到您为Orvalo友提供的独家优惠。";
  static constexpr const char* kChoosePolicyFirst = "请先选择优惠政策";
  static constexpr const char* kWarningMessage = "专享未到期时，随意修改优惠政策，会影响用户到店体验哦~";
  // The amounts a privilege needs, and the order of its two dates.
  static constexpr const char* kNeedFullReduction = "请输入满减金额";
  static constexpr const char* kNeedDiscount = "请输入折扣";
  static constexpr const char* kEndBeforeStart = "结束时间不能早于开始时间";
  static constexpr int kKeyCount = 12;
  static constexpr double kKeyHeight = 43.75;
  static constexpr double kDatePanelHeight = 240;

  JMVVIPViewController(std::shared_ptr<RKManagerStoreModel> storeInfo, bool isOVMoney);
  ~JMVVIPViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  bool isOVMoney() const { return isOVMoney_; }
  bool isTimeOut() const { return timeOut_; }
  bool ovbTimeOut() const { return ovbTimeOut_; }

  // ---- actions ----
  void clickFinishButton();
  void inputPolicy();
  void clearInput();
  void finishInput();
  void datePickerViewDidPicker();
  // A key of the pad, by index: 0-8 "1"-"9", 9 ".", 10 "0", 11 closes the pad.
  void tapKey(int index);

  // The privilege text users see, from the amount fields and the policy.
  std::optional<std::string> privilegeText() const;
  // The body sent for the current input.
  Json privilegeBody() const;

  // ---- views ----
  const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }
  const std::shared_ptr<ui::Label>& introLabel() const { return introLabel_; }
  const std::shared_ptr<ui::TextField>& startTimeTextField() const { return startTimeTextField_; }
  const std::shared_ptr<ui::TextField>& endTimeTextField() const { return endTimeTextField_; }
  const std::shared_ptr<ui::TextField>& policyTextField() const { return policyTextField_; }
  // The policy row, which opens the policy sheet.
  const std::shared_ptr<ui::Button>& policyRowButton() const { return policyRowButton_; }
  const std::shared_ptr<ui::TextField>& privilegeContentTextField() const { return privilegeContentTextField_; }
  const std::shared_ptr<ui::TextField>& discountTextField() const { return discountTextField_; }
  const std::shared_ptr<ui::TextField>& enoughMoneyTextField() const { return enoughMoneyTextField_; }
  const std::shared_ptr<ui::TextField>& subMoneyTextField() const { return subMoneyTextField_; }
  const std::shared_ptr<ui::View>& numberInputView() const { return numberInputView_; }
  const std::shared_ptr<ui::View>& discountKeyboradAccessaryView() const { return discountKeyboradAccessaryView_; }
  const std::shared_ptr<ui::View>& enoughSubKeyboradAccessaryView() const { return enoughSubKeyboradAccessaryView_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }
  const std::shared_ptr<ui::Button>& endInputButton() const { return endInputButton_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::DatePicker>& datePickerView() const { return datePickerView_; }
  const std::shared_ptr<ui::TextField>& editingTextField() const { return editingTextField_; }
  const std::string& inputStr() const { return inputStr_; }
  bool isSending() const { return sending_; }

  // ---- text fields ----
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

  // ---- key grid ----
  int numberOfItems(ui::CollectionView&, int) override { return kKeyCount; }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override;
  void didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;

 private:
  void buildViews();
  void buildKeyPad();
  void buildDatePanel();
  void p_initUI();
  void p_configKeyborad();
  // Puts one of the two amount panels above the keys.
  void showAccessory(const std::shared_ptr<ui::View>& accessory);
  // The policy chosen on the sheet; a switch from another one rebuilds the content text from the
  // new policy's fields, so the old policy's text never goes out under the new one.
  void choosePolicy(const char* policy);
  // Places the reduction's label, field and unit after the gap before it.
  void layoutReduction();
  void prefillAmounts(const Json& details);
  void enableFinishButton(bool enabled);
  void p_showBottomView();
  void p_hiddeBottomView();
  // The first fault of the input as its toast text; none when it may be sent.
  std::optional<std::string> p_checkContentValid() const;
  void send();
  void endAllEditing();
  bool privilegeRuns() const { return isOVMoney_ ? !ovbTimeOut_ : !timeOut_; }

  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  bool isOVMoney_ = false;
  bool timeOut_ = true;
  bool ovbTimeOut_ = true;
  bool isStartTime_ = true;
  bool sending_ = false;
  std::string inputStr_;
  std::shared_ptr<ui::TextField> editingTextField_;
  std::shared_ptr<ui::AlertView> alertView_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;

  std::shared_ptr<ui::Button> finishButton_, policyRowButton_;
  std::shared_ptr<ui::Label> introLabel_;
  std::shared_ptr<ui::TextField> startTimeTextField_, endTimeTextField_, policyTextField_, privilegeContentTextField_;
  std::shared_ptr<ui::View> discountKeyboradAccessaryView_, enoughSubKeyboradAccessaryView_;
  std::shared_ptr<ui::TextField> discountTextField_, enoughMoneyTextField_, subMoneyTextField_;
  std::shared_ptr<ui::View> numberInputView_;
  std::shared_ptr<ui::View> accessorySlot_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> clearButton_, endInputButton_;
  double clearButtonWidth_ = 0;
  // The gap before the reduction in the full-reduction panel.
  double subMoneyLeading_ = 30;
  std::shared_ptr<ui::Label> reductionLabel_, reductionUnitLabel_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::DatePicker> datePickerView_;
};
