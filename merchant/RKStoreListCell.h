#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// An item of the managed-store grid: a round logo, the name below it, and the add mark that only
// the item adding a shop shows. The owner colours the name.
class RKStoreListCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "RKStoreListCell";
  static constexpr double kLogoSide = 64;

  RKStoreListCell();

  // A logo that is a web address loads with the placeholder "ph_store_logo" and hides the add
  // mark; any other text names a picture of the app and shows the mark.
  void setCellWithLogo(const std::string& logo, const std::string& name);

  const std::shared_ptr<ui::ImageView>& storeIconImage() const { return storeIconImage_; }
  const std::shared_ptr<ui::Label>& storeName() const { return storeName_; }
  const std::shared_ptr<ui::ImageView>& addImgView() const { return addImgView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> storeIconImage_;
  std::shared_ptr<ui::Label> storeName_;
  std::shared_ptr<ui::ImageView> addImgView_;
};
