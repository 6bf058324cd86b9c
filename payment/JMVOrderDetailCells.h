#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class JMVUserTradeOrderModel;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// The rows of a go-to-shop order's detail.

// The help page addresses on the service's web host.
namespace JMVOrderDetailHelp {
std::string orderExplainUrl();
std::string rebateExplainUrl();
}  // namespace JMVOrderDetailHelp

// The order's state and what it means; a question button (order explanation) and a contact
// button (customer service), both hidden unless shown.
class JMVOrderDetailTopTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVOrderDetailTopTableViewCell";
  JMVOrderDetailTopTableViewCell();

  void setOrderStatus(const std::string& status, const std::string& description);
  void setQuestionHander(std::function<void(const std::string& url)> handler) { questionHander_ = std::move(handler); }
  void setContactButtonHandler(std::function<void(ui::Button&)> handler) { contactButtonHandler_ = std::move(handler); }
  void questionButton();
  void contactButtonClick();

  const std::shared_ptr<ui::Label>& orderStatusLabel() const { return orderStatusLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Button>& questionBtn() const { return questionButton_; }
  const std::shared_ptr<ui::Button>& contactButton() const { return contactButton_; }
  void layoutSubviews() override;

 private:
  std::function<void(const std::string&)> questionHander_;
  std::function<void(ui::Button&)> contactButtonHandler_;
  std::shared_ptr<ui::Label> orderStatusLabel_, descriptionLabel_;
  std::shared_ptr<ui::Button> questionButton_, contactButton_;
};

// The shop of the order: the ad's picture, the shop's name, telephone and address.
class JMVOrderDetailCenterTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVOrderDetailCenterTableViewCell";
  JMVOrderDetailCenterTableViewCell();

  void setModel(const std::shared_ptr<JMVUserTradeOrderModel>& model);
  const std::shared_ptr<JMVUserTradeOrderModel>& model() const { return model_; }

  const std::shared_ptr<ui::ImageView>& logoImageView() const { return logoImageView_; }
  const std::shared_ptr<ui::Label>& shopNameLabel() const { return shopNameLabel_; }
  const std::shared_ptr<ui::Label>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<JMVUserTradeOrderModel> model_;
  std::shared_ptr<ui::ImageView> logoImageView_;
  std::shared_ptr<ui::Label> shopNameLabel_, phoneLabel_, addressLabel_;
  std::shared_ptr<ui::View> line_;
};

// A title and a value with an optional question button (rebate explanation). The base of the
// normal, amount and rebate rows.
class JMVOrderDetailTitleDescCell : public ui::TableViewCell {
 public:
  JMVOrderDetailTitleDescCell(const std::string& identifier, double titleSize);

  void setTitle(const std::string& title, const std::string& desc);
  void setQuestionHander(std::function<void(const std::string& url)> handler) { questionHander_ = std::move(handler); }
  void questionButton();
  // The line under the row: indented, or moved out of sight with an indent past the row's width.
  void setLineLeading(double leading);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
  const std::shared_ptr<ui::Button>& questionBtn() const { return questionButton_; }
  void layoutSubviews() override;

 protected:
  std::function<void(const std::string&)> questionHander_;
  std::shared_ptr<ui::Label> titleLabel_, descLabel_;
  std::shared_ptr<ui::Button> questionButton_;
  std::shared_ptr<ui::View> line_;
  double lineLeading_ = 15;
};

class JMVOrderDetailNormalTableViewCell : public JMVOrderDetailTitleDescCell {
 public:
  static constexpr const char* kIdentifier = "JMVOrderDetailNormalTableViewCell";
  JMVOrderDetailNormalTableViewCell() : JMVOrderDetailTitleDescCell(kIdentifier, 14) {}
};

class JMVUserOrderResultTableViewCell : public JMVOrderDetailTitleDescCell {
 public:
  static constexpr const char* kIdentifier = "JMVUserOrderResultTableViewCell";
  JMVUserOrderResultTableViewCell();
};

class JMVUserOrderResultBottomTableViewCell : public JMVOrderDetailTitleDescCell {
 public:
  static constexpr const char* kIdentifier = "JMVUserOrderResultBottomTableViewCell";
  JMVUserOrderResultBottomTableViewCell();
};

// One privilege of the order, in words.
class JMVOrderDetailBottomTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVOrderDetailBottomTableViewCell";
  JMVOrderDetailBottomTableViewCell();

  const std::shared_ptr<ui::Label>& privilegeLabel() const { return privilegeLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> privilegeLabel_;
};
