#pragma once

#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoCropViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
class ViewController;
}  // namespace ui

// How a form takes a photo: a sheet offering the camera and the library, the photo source
// presented over the screen, then the crop editor on the picture's centred square. The cropped
// picture goes to `cropped` once the editor has been dismissed. The screen keeps the picker; the
// picker only points back at the screen.
class RKPhotoCropPicker : public ui::ImagePickerControllerDelegate,
                          public ui::PhotoCropViewControllerDelegate,
                          public std::enable_shared_from_this<RKPhotoCropPicker> {
 public:
  // How the sheet shows "拍照": as its red destructive button or as a plain one.
  enum class CameraButton { Destructive, Plain };
  using Cropped = std::function<void(const ui::Image& croppedImage)>;

  RKPhotoCropPicker(std::weak_ptr<ui::ViewController> screen, std::string libraryTitle, CameraButton camera,
                    Cropped cropped);

  // The sheet, over the screen's window. Without a camera, "拍照" does nothing.
  void showSourceSheet();
  void presentPicker(ui::ImagePickerSourceType source);

  void imagePickerDidFinishPicking(ui::ImagePickerController& picker, const ui::Image& originalImage) override;
  void cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController& controller,
                                                const ui::Image& croppedImage) override;
  void cropViewControllerDidCancel(ui::PhotoCropViewController& controller) override;

 private:
  void editImage(const ui::Image& image);

  std::weak_ptr<ui::ViewController> screen_;
  std::string libraryTitle_;
  CameraButton camera_;
  Cropped cropped_;
  std::shared_ptr<ui::ImagePickerController> imagePicker_;
};
