#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// A row of the deposit form: a title and a field (editable or not) with a coloured text.
class RKRechargeCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRechargeCell";

  RKRechargeCell();

  // `contentColor` is a hex text ("#222222"); `isEdit` decides whether the field takes touches.
  void setCellWithTitle(const std::string& title, const std::string& content, const std::string& contentColor,
                        bool isEdit);

  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::TextField>& contentField() const { return contentField_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::TextField> contentField_;
};

// The one payment mode of the deposit form: the payment app, chosen.
class RKRechargeModeCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRechargeModeCell";
  static constexpr const char* kModeTitle = "支付宝支付";
  static constexpr const char* kModeDetail = "推荐已安装支付宝的用户使用";

  RKRechargeModeCell() : RKRechargeModeCell(kIdentifier) {}
  // The same row under another reuse identifier.
  explicit RKRechargeModeCell(const std::string& reuseIdentifier);
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> icon_;
  std::shared_ptr<ui::Label> iconText_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> detail_;
  std::shared_ptr<ui::Label> check_;
};
