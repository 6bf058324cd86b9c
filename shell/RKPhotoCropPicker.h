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
  // A picker for `screen` that hands the cropped picture to the screen's `cropped` while the
  // screen lives.
  template <class Screen>
  static std::shared_ptr<RKPhotoCropPicker> forScreen(Screen& screen, std::string libraryTitle, CameraButton camera,
                                                      void (Screen::*cropped)(const ui::Image&)) {
    std::weak_ptr<Screen> weak = screen.template selfAs<Screen>();
    return std::make_shared<RKPhotoCropPicker>(weak, std::move(libraryTitle), camera,
                                               [weak, cropped](const ui::Image& croppedImage) {
                                                 if (auto self = weak.lock()) ((*self).*cropped)(croppedImage);
                                               });
  }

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
