#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/DLNLabel.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

// One notice: its title, text and time, handed over as three texts before the view loads. With
// fewer than three the placeholders stay.
class DLNNotifDetailsViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "消息详情";
  static constexpr const char* kTitlePlaceholder = "消息标题";
  static constexpr const char* kDetailsPlaceholder = "消息内容";

  void viewDidLoad() override;

  const std::vector<std::string>& dataAry() const { return dataAry_; }
  void setDataAry(std::vector<std::string> dataAry) { dataAry_ = std::move(dataAry); }

  const std::shared_ptr<DLNLabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<DLNLabel>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

 private:
  void layoutLabels();

  std::vector<std::string> dataAry_;
  std::shared_ptr<DLNLabel> titleLabel_;
  std::shared_ptr<DLNLabel> detailsLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
};

// A notice in a list: icon, title, time, text and a check button. It has no behaviour of its own.
class DLNMyNotifCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DLNMyNotifCell";

  DLNMyNotifCell();
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<ui::Button>& checkBtn() const { return checkBtn_; }
  double btnWidthConstraint() const { return btnWidth_; }
  void setBtnWidthConstraint(double width) {
    btnWidth_ = width;
    setNeedsLayout();
  }

 private:
  std::shared_ptr<ui::ImageView> iconImgView_;
  std::shared_ptr<ui::Label> titleLabel_, timeLabel_, detailsLabel_;
  std::shared_ptr<ui::Button> checkBtn_;
  double btnWidth_ = 60;
};
