#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A key of the privilege editor's number pad: a title or a picture on a white rounded key that
// turns red while pressed.
class JMVNumberKeyboradCollectionViewCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVNumberKeyboradCollectionViewCell";

  JMVNumberKeyboradCollectionViewCell();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
  const std::shared_ptr<ui::View>& selectedBackgroundView() const { return selectedBackgroundView_; }

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> selectedBackgroundView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> backImageView_;
};
