#pragma once

#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// The delivery of one goods order: shows where it goes, takes the express company and number and
// reports the delivery. After the merchant confirms the success it goes back and runs the
// send-out block with the order id.
class RKGoodsSendOutViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "发货";
  static constexpr const char* kIncompleteMessage = "数据未输入完整";
  static constexpr const char* kSuccessTitle = "发货成功";
  static constexpr const char* kCompanyPlaceholder = "请输入快递公司";
  static constexpr const char* kNumberPlaceholder = "请输入快递单号";
  static constexpr const char* kDoneTitle = "确认发货";

  void viewDidLoad() override;

  void setReceiver(const std::string& receiver) { receiver_ = receiver; }
  void setPhone(const std::string& phone) { phone_ = phone; }
  void setAddress(const std::string& address) { address_ = address; }
  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  void setSendOutBlock(std::function<void(const std::string& orderId)> block) { sendOutBlock_ = std::move(block); }
  const std::string& orderId() const { return orderId_; }

  void clickDoneBtn();

  const std::shared_ptr<ui::Label>& receiverNameLab() const { return receiverNameLab_; }
  const std::shared_ptr<ui::Label>& receiverPhoneLab() const { return receiverPhoneLab_; }
  const std::shared_ptr<ui::Label>& receiverAddressLab() const { return receiverAddressLab_; }
  const std::shared_ptr<ui::TextField>& logisticsNameField() const { return logisticsNameField_; }
  const std::shared_ptr<ui::TextField>& logisticsNumField() const { return logisticsNumField_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }

 private:
  void delivered();

  std::string receiver_, phone_, address_, orderId_;
  std::function<void(const std::string&)> sendOutBlock_;
  std::shared_ptr<ui::Label> receiverNameLab_, receiverPhoneLab_, receiverAddressLab_;
  std::shared_ptr<ui::TextField> logisticsNameField_, logisticsNumField_;
  std::shared_ptr<ui::Button> doneBtn_;
};
