#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// Hears what the user picked. Without a delegate, or when imagePickerDidCancel is not
// overridden, a cancelled picker dismisses itself.
class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  // The picture as taken or chosen (no editing); the picker is still shown.
  virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const Image& originalImage) = 0;
  virtual void imagePickerDidCancel(ImagePickerController& picker);
};

// The phone's photo source as a screen to present. Once it has appeared it asks the chooser for
// a picture: on the desktop a file dialog in the app's language that fills the window (the camera
// and the library both choose a file); tests install a chooser of their own that answers with a
// given picture.
class ImagePickerController : public ViewController {
 public:
  // Answers with a picture, or with nothing when the user cancelled.
  using Answer = std::function<void(std::optional<Image>)>;
  using Chooser = std::function<void(ImagePickerSourceType source, Answer answer)>;

  ImagePickerController();
  ~ImagePickerController() override;

  // The photo library is always there; a camera only when one is declared (none on a desktop).
  static bool isSourceTypeAvailable(ImagePickerSourceType source);
  static void setCameraAvailable(bool available);
  // Null restores the desktop file dialog.
  static void setChooser(Chooser chooser);

  ImagePickerSourceType sourceType() const { return source_; }
  void setSourceType(ImagePickerSourceType source) { source_ = source; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void answered(std::optional<Image> image);

  ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  bool asking_ = false;
};

}  // namespace ui
