#pragma once

#include "platform/ui/TextFieldDelegate.h"
#include "shell/QPAreaPickerDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>

class QPAreaPickerView;
class RKUserTradeAddressModel;

namespace ui {
class Button;
class TextField;
}  // namespace ui

// The delivery address: receiver, phone, area (from the area picker), street and postal code.
// "完成" saves it at the service and hands the saved address (with the service's id) back. The
// screen edits its own copy: the opener's address stays as it was until a save succeeds.
class RKAddressViewController : public RKBaseController,
                                public ui::TextFieldDelegate,
                                public QPAreaPickerDelegate {
 public:
  static constexpr const char* kTitle = "收货地址";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr int kDoneTag = 1;
  static constexpr const char* kIncompleteMessage = "地址信息未填写完整";
  static constexpr const char* kSaveFailedMessage = "地址保存失败，请稍后再试";
  static constexpr double kHiddenPickerY = 1000;
  static constexpr double kSlideSeconds = 0.25;

  using AddressBlock = std::function<void(const std::shared_ptr<RKUserTradeAddressModel>& address)>;

  ~RKAddressViewController() override;

  // The address to edit (may be absent); a copy is taken.
  void setAddressModel(const std::shared_ptr<RKUserTradeAddressModel>& address);
  const std::shared_ptr<RKUserTradeAddressModel>& addressModel() const { return addressModel_; }
  void setAddressBlock(AddressBlock block) { addressBlock_ = std::move(block); }

  void viewDidLoad() override;
  void p_clickRightBtn();
  void clickBackgroundButton();

  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::TextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<ui::TextField>& addressField() const { return addressField_; }
  const std::shared_ptr<ui::TextField>& detailAddressField() const { return detailAddressField_; }
  const std::shared_ptr<ui::TextField>& postcodeField() const { return postcodeField_; }
  const std::shared_ptr<ui::Button>& backgroundButton() const { return backgroundButton_; }
  const std::shared_ptr<QPAreaPickerView>& locatePicker() const { return locatePicker_; }
  bool isPickerShown() const;
  bool isSaving() const { return saving_; }

  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void pickerDidClickDone(QPAreaPickerView& picker) override;
  void pickerDidClickCancel(QPAreaPickerView& picker) override;

 private:
  void slidePicker(bool up);
  std::weak_ptr<RKAddressViewController> weakSelf();

  std::shared_ptr<RKUserTradeAddressModel> addressModel_;
  AddressBlock addressBlock_;
  std::shared_ptr<QPAreaPickerView> locatePicker_;
  std::shared_ptr<ui::TextField> nameField_, phoneField_, addressField_, detailAddressField_, postcodeField_;
  std::shared_ptr<ui::Button> backgroundButton_;
  bool saving_ = false;
};
