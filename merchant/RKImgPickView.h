#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// A picture slot of the shop forms: a button showing the picture ("ph_store" while empty). A tap
// asks the screen for a picture; a long press on a filled slot (not in preview) starts delete
// mode: the slot wiggles and shows a delete button, which empties the slot and tells the screen.
class RKImgPickView : public ui::View {
 public:
  static constexpr const char* kPlaceholderImage = "ph_store";
  static constexpr const char* kDeleteImage = "btn_delet_nor";
  static constexpr double kWiggleSeconds = 0.09;
  static constexpr double kWiggleAngle = 0.05;

  // `isCircle` is read only here, when the slot builds its buttons.
  explicit RKImgPickView(const ui::Rect& frame, bool isCircle = false);
  ~RKImgPickView() override;

  const std::shared_ptr<ui::Button>& imgBtn() const { return imgBtn_; }
  const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
  const ui::Image& image() const { return image_; }
  bool isDefaultImg() const { return isDefaultImg_; }
  void setIsDefaultImg(bool isDefault) { isDefaultImg_ = isDefault; }
  bool isCircle() const { return isCircle_; }
  bool isPreview() const { return isPreview_; }
  void setIsPreview(bool preview) { isPreview_ = preview; }
  bool isDeleteMode() const { return deleteMode_; }
  bool isEnableEdit() const { return deleteMode_; }
  // Starts edit mode (the slot wiggles and shows its delete button) or ends it (still, no
  // delete button).
  void setEnableEdit(bool enable);

  void setChooseImgBlock(std::function<void()> block) { chooseImgBlock_ = std::move(block); }
  void setDeleteImgBlock(std::function<void(int tag)> block) { deleteImgBlock_ = std::move(block); }

  // Shows a picture, keeps it as `image` and marks the slot filled.
  void setIconImgWith(const ui::Image& image);
  // Keeps a decoded copy without changing what the button shows (a picture shown from its web
  // address keeps its own copy for a later upload).
  void setImage(const ui::Image& image) { image_ = image; }

  void chooseImg();
  void handlelongPress();
  void clickDeleteBtn();

 private:
  void stopWiggle();

  std::shared_ptr<ui::Button> imgBtn_;
  std::shared_ptr<ui::Button> deleteBtn_;
  ui::Image image_;
  bool isDefaultImg_ = true;
  bool isCircle_ = false;
  bool isPreview_ = false;
  bool deleteMode_ = false;
  foundation::TimerId wiggle_ = 0;
  bool wiggleLeft_ = false;
  std::function<void()> chooseImgBlock_;
  std::function<void(int)> deleteImgBlock_;
};
