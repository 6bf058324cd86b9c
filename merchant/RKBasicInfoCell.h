/*
 * Declares a form cell that holds its data in its views and reports one event, the tap on the
 * industry row. The owner sets the block, fills the cell with setCellWithName and reads edits back
 * through the accessors. The cell has no block for typing, so whoever follows the name field must
 * also bring the counter up to date.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace ui
// A forward declaration is enough, as the header only holds and returns shared pointers to the
// type; code that calls its methods needs the full header.
class RKImgPickView;

// The shop's basic data: name (with its length counter and underline), industry (chosen, not
// typed), phone and logo.
class RKBasicInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKBasicInfoCell";
  RKBasicInfoCell();

  void setCellWithName(const std::string& name, const std::string& industry, const std::string& logo,
                       const std::string& phone);
  void clickIndustryBgBtn();
  // Replaces the earlier block; with none set, a tap on the industry row does nothing.
  void setChooseIndustryBlock(std::function<void()> block) { chooseIndustryBlock_ = std::move(block); }

  const std::shared_ptr<ui::TextField>& shopName() const { return shopName_; }
  // The underline and the counter are handed out so that the owner can change them while the name
  // is edited.
  const std::shared_ptr<ui::ImageView>& shopNameLine() const { return shopNameLine_; }
  const std::shared_ptr<ui::Label>& shopNameWordCount() const { return shopNameWordCount_; }
  const std::shared_ptr<ui::TextField>& shopPhone() const { return shopPhone_; }
  const std::shared_ptr<ui::TextField>& industryName() const { return industryName_; }
  const std::shared_ptr<ui::Button>& industryBgBtn() const { return industryBgBtn_; }
  const std::shared_ptr<RKImgPickView>& headIcon() const { return headIcon_; }

  void layoutSubviews() override;
  void touchesBegan() override;

 private:
  std::function<void()> chooseIndustryBlock_;
  std::shared_ptr<ui::Label> nameCaption_, industryCaption_, phoneCaption_, logoCaption_;
  std::shared_ptr<ui::ImageView> line1_, line2_, line3_;
  std::shared_ptr<ui::TextField> shopName_;
  std::shared_ptr<ui::ImageView> shopNameLine_;
  std::shared_ptr<ui::Label> shopNameWordCount_;
  std::shared_ptr<ui::TextField> shopPhone_;
  std::shared_ptr<ui::TextField> industryName_;
  std::shared_ptr<ui::Button> industryBgBtn_;
  std::shared_ptr<RKImgPickView> headIcon_;
};
