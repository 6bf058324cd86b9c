#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "shell/DLNLabel.h"

#include <functional>
#include <memory>
#include <string>

// The rows of the ad editor.

// A caption and a one-line field: the title (editable) and the two promotion days (shown only).
class RKAdEditBasicCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdEditBasicCell";
  RKAdEditBasicCell();
  void setCellWithTitle(const std::string& title, const std::string& holdDetail, bool isInput);
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::TextField>& detailText() const { return detailText_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::TextField> detailText_;
};

// A caption and a check button; selected means the privilege goes with the ad.
class RKAdEditVipCheckCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdEditVipCheckCell";
  using VipCheckBlock = std::function<void(bool)>;
  RKAdEditVipCheckCell();
  // Flips the check and reports the new state.
  void clickCheckBtn();
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Button>& checkBtn() const { return checkBtn_; }
  void setVipCheckBlock(VipCheckBlock block) { vipCheckBlock_ = std::move(block); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Button> checkBtn_;
  VipCheckBlock vipCheckBlock_;
};

// The ad text, or its placeholder.
class RKAdEditDetailCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdEditDetailCell";
  RKAdEditDetailCell();
  const std::shared_ptr<DLNLabel>& contentLab() const { return contentLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<DLNLabel> contentLab_;
};

// The ad picture; before one is chosen, a hint to add it.
class RKAdEditPicCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdEditPicCell";
  RKAdEditPicCell();
  const std::shared_ptr<ui::ImageView>& adImg() const { return adImg_; }
  // Shows a picture (hiding the hint).
  void showImage(const ui::Image& image);
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> adImg_;
  std::shared_ptr<ui::ImageView> addIcon_;
  std::shared_ptr<ui::Label> addHint_;
};
