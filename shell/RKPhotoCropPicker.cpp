/*
 * Leads from a choice of source through picking a photo to a crop, then hands the result to the
 * screen's callback. Each step presents or dismisses on the screen given at construction, which is
 * held weakly, and does nothing once that screen is gone. The object serves as delegate to both
 * the picker and the crop screen, and its own blocks hold it weakly, so a shared pointer has to
 * own it for the whole flow.
 */
#include "shell/RKPhotoCropPicker.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <optional>
#include <vector>

RKPhotoCropPicker::RKPhotoCropPicker(std::weak_ptr<ui::ViewController> screen, std::string libraryTitle,
                                     CameraButton camera, Cropped cropped)
    : screen_(std::move(screen)), libraryTitle_(std::move(libraryTitle)), camera_(camera), cropped_(std::move(cropped)) {}

void RKPhotoCropPicker::showSourceSheet() {
  auto screen = screen_.lock();
  if (!screen) return;
  const bool destructive = camera_ == CameraButton::Destructive;
  std::vector<std::string> others;
  if (!destructive) others.push_back("拍照");
  others.push_back(libraryTitle_);
  std::weak_ptr<RKPhotoCropPicker> weak = weak_from_this();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::string("取消"), destructive ? std::optional<std::string>("拍照") : std::nullopt, std::move(others),
      [weak, destructive](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        if (!self || index == sheet.cancelButtonIndex()) return;
        // The camera is either the destructive button or the first of the others, which shifts the
        // library from first to second. These indexes have to follow the order in which `others`
        // was filled.
        const int camera = destructive ? sheet.destructiveButtonIndex() : sheet.firstOtherButtonIndex();
        const int library = destructive ? sheet.firstOtherButtonIndex() : sheet.firstOtherButtonIndex() + 1;
        if (index == camera) {
          // On a device without a camera the tap just closes the sheet.
          if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
            self->presentPicker(ui::ImagePickerSourceType::Camera);
          }
        } else if (index == library) {
          self->presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
        }
      });
  sheet->showInView(screen->view().get());
}

void RKPhotoCropPicker::presentPicker(ui::ImagePickerSourceType source) {
  auto screen = screen_.lock();
  if (!screen) return;
  // One picker serves every round; only its source is set anew before it is shown.
  if (!imagePicker_) {
    imagePicker_ = std::make_shared<ui::ImagePickerController>();
    imagePicker_->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(shared_from_this()));
  }
  imagePicker_->setSourceType(source);
  screen->presentViewController(imagePicker_, true);
}

void RKPhotoCropPicker::imagePickerDidFinishPicking(ui::ImagePickerController&, const ui::Image& originalImage) {
  auto screen = screen_.lock();
  if (!screen) return;
  std::weak_ptr<RKPhotoCropPicker> weak = weak_from_this();
  // The same screen presents both, so the crop waits until the picker has been dismissed. The
  // image is captured by value because the block can outlast this call.
  screen->dismissViewController(true, [weak, originalImage] {
    if (auto self = weak.lock()) self->editImage(originalImage);
  });
}

void RKPhotoCropPicker::editImage(const ui::Image& image) {
  auto screen = screen_.lock();
  if (!screen || !image) return;
  auto crop = std::make_shared<ui::PhotoCropViewController>();
  crop->setDelegate(std::static_pointer_cast<ui::PhotoCropViewControllerDelegate>(shared_from_this()));
  crop->setImage(image);
  const auto size = image.size();
  const double side = std::min(size.width, size.height);
  // The crop starts as the largest centred square: a 4000 x 3000 image gives a side of 3000 at x =
  // 500, y = 0.
  crop->setCropRect({{(size.width - side) / 2, (size.height - side) / 2}, {side, side}});
  screen->presentViewController(std::make_shared<ui::NavigationController>(crop), true);
}

void RKPhotoCropPicker::cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController&,
                                                                const ui::Image& croppedImage) {
  auto screen = screen_.lock();
  if (!screen) return;
  screen->dismissViewController(true);
  // Runs without waiting for the dismissal to end, and only if the screen still exists; a
  // cancelled crop never gets here.
  if (cropped_) cropped_(croppedImage);
}

void RKPhotoCropPicker::cropViewControllerDidCancel(ui::PhotoCropViewController&) {
  if (auto screen = screen_.lock()) screen->dismissViewController(true);
}
