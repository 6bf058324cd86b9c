/*
 * Declares a table cell that keeps its address only as the text of its own views. The owner sets
 * the two blocks, fills the cell with setCellWithAdress and reads the typed text back through the
 * field accessors, since the cell has no block for text changes. Both click methods are public, so
 * a tap can also be triggered from code.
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

// The shop's address: area (province, city, district; chosen, not typed), detail address and
// the map position's state.
class RKAdressCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdressCell";
  static constexpr const char* kChosenText = "已选择";
  RKAdressCell();

  void setCellWithAdress(const std::string& adress, const std::string& detailAdress);
  void clickAdressBtn();
  void clickMapLocBtn();
  // Replaces the block set before; an empty function turns the tap's report off.
  void setChooseAdressBlock(std::function<void()> block) { chooseAdressBlock_ = std::move(block); }
  void setMapLocBlock(std::function<void()> block) { mapLocBlock_ = std::move(block); }

  const std::shared_ptr<ui::TextField>& adress() const { return adress_; }
  const std::shared_ptr<ui::TextField>& detailAdress() const { return detailAdress_; }
  const std::shared_ptr<ui::Label>& mapLocText() const { return mapLocText_; }
  const std::shared_ptr<ui::Button>& adressBtn() const { return adressBtn_; }
  const std::shared_ptr<ui::Button>& mapLocBtn() const { return mapLocBtn_; }

  void layoutSubviews() override;
  void touchesBegan() override;

 private:
  std::function<void()> chooseAdressBlock_;
  std::function<void()> mapLocBlock_;
  std::shared_ptr<ui::Label> mapCaption_, areaCaption_, detailCaption_;
  std::shared_ptr<ui::ImageView> line1_, line2_;
  std::shared_ptr<ui::Label> mapLocText_;
  std::shared_ptr<ui::Button> mapLocBtn_;
  std::shared_ptr<ui::TextField> adress_;
  std::shared_ptr<ui::Button> adressBtn_;
  // Unlike adress_, this field has no button over it, so the user types into it directly.
  std::shared_ptr<ui::TextField> detailAdress_;
};
