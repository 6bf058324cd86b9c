#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// One picture slot of the release screens: shows the add picture until a picture is chosen, a
// tap asks for a picture (`chooseImgBlock`), and the delete button empties it again.
class RKReleasePictureSlot : public ui::View {
 public:
  explicit RKReleasePictureSlot(const ui::Rect& frame);

  void setChooseImgBlock(std::function<void()> block) { chooseImgBlock_ = std::move(block); }
  void setIconImgWith(const ui::Image& image);
  void clearImage();
  bool hasImage() const { return static_cast<bool>(image_); }
  const ui::Image& image() const { return image_; }

  const std::shared_ptr<ui::Button>& pickBtn() const { return pickBtn_; }
  const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
  const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }

  void layoutSubviews() override;

 private:
  ui::Image image_;
  std::shared_ptr<ui::ImageView> iconImgView_;
  std::shared_ptr<ui::Button> pickBtn_;
  std::shared_ptr<ui::Button> deleteBtn_;
  std::function<void()> chooseImgBlock_;
};
