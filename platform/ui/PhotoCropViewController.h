#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace ui {

class PhotoCropViewController;
class PhotoCropView;

// Hears how the crop editor ended. The editor never dismisses itself.
class PhotoCropViewControllerDelegate {
 public:
  virtual ~PhotoCropViewControllerDelegate() = default;
  virtual void cropViewControllerDidFinishCroppingImage(PhotoCropViewController& controller, const Image& croppedImage) = 0;
  virtual void cropViewControllerDidCancel(PhotoCropViewController& controller) = 0;
};

// The crop editor: the picture fitted on black, the crop rectangle bright with a thirds grid and
// corner handles, the rest dimmed. Dragging inside the rectangle moves it, dragging a corner
// resizes it (keeping the aspect ratio when asked to); it never leaves the picture. The bar's
// "取消" and "完成" end it. Present it inside a navigation controller.
class PhotoCropViewController : public ViewController {
 public:
  PhotoCropViewController();
  ~PhotoCropViewController() override;

  std::shared_ptr<PhotoCropViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PhotoCropViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const Image& image() const { return image_; }
  void setImage(const Image& image);
  // In the picture's points, kept inside the picture; the whole picture until set.
  Rect cropRect() const;
  void setCropRect(const Rect& rect);
  bool keepingCropAspectRatio() const { return keepAspect_; }
  void setKeepingCropAspectRatio(bool keep) { keepAspect_ = keep; }

  // The part of the picture inside the crop rectangle, at the picture's scale.
  Image croppedImage() const;

  // The bar's buttons.
  void done();
  void cancel();

  // A finger drag on the editor, in screen points: inside the rectangle it moves it, on a corner
  // (within 22 points) it resizes it.
  void dragCropRect(Point from, Point by);
  // Where the crop rectangle lies on screen, in the editor view's coordinates.
  Rect cropRectOnScreen() const;

  void loadView() override;
  void viewDidLoad() override;

 private:
  friend class PhotoCropView;
  Rect imageRectOnScreen() const;
  Rect limited(const Rect& rect) const;

  std::weak_ptr<PhotoCropViewControllerDelegate> delegate_;
  Image image_;
  std::optional<Rect> crop_;
  bool keepAspect_ = false;
  std::shared_ptr<PhotoCropView> editor_;
};

}  // namespace ui
