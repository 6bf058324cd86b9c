#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JMVUserTradeOrderModel;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A row of the consumer's go-to-shop orders: the order number and its state, the ad's picture,
// the shop, the time the order was made, and by state either the pay / cancel button or the
// amount paid.
class JMVGoShopRecordTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVGoShopRecordTableViewCell";
  static constexpr double kHeight = 192;
  static constexpr const char* kPayTitle = "买单";
  static constexpr const char* kCancelTitle = "取消";

  // The order's id and the tapped button.
  using PaymentHandler = std::function<void(const std::string& orderId, ui::Button& button)>;

  JMVGoShopRecordTableViewCell();

  void setModel(const std::shared_ptr<JMVUserTradeOrderModel>& model);
  const std::shared_ptr<JMVUserTradeOrderModel>& model() const { return model_; }
  void setPaymentHandler(PaymentHandler handler) { paymentHandler_ = std::move(handler); }

  // The state's words in a row ("0" "未支付" .. "5" "交易异常"); empty for another state.
  static std::string orderStatus(const std::optional<std::string>& status);
  // "￥ %.2f" of the two paid amounts added in single precision (absent or empty reads as 0).
  static std::string payMoney(const std::optional<std::string>& ovPayment,
                              const std::optional<std::string>& thirdPayment);

  void toPayment();

  const std::shared_ptr<ui::Label>& orderNumberLabel() const { return orderNumberLabel_; }
  const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<ui::ImageView>& logoImageView() const { return logoImageView_; }
  const std::shared_ptr<ui::Label>& shopNameLabel() const { return shopNameLabel_; }
  const std::shared_ptr<ui::Label>& telLabel() const { return telLabel_; }
  const std::shared_ptr<ui::Label>& adressLabel() const { return adressLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& operationButton() const { return operationButton_; }
  const std::shared_ptr<ui::Label>& payMoneyLabel() const { return payMoneyLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<JMVUserTradeOrderModel> model_;
  PaymentHandler paymentHandler_;
  std::shared_ptr<ui::Label> orderNumberLabel_, statusLabel_, shopNameLabel_, telLabel_, adressLabel_, timeLabel_,
      payMoneyLabel_;
  std::shared_ptr<ui::ImageView> logoImageView_;
  std::shared_ptr<ui::Button> operationButton_;
  std::shared_ptr<ui::View> firstLine_, secondLine_;
};
