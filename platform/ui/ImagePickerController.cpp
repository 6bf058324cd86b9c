#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace ui {

namespace {

bool cameraAvailable = false;
ImagePickerController::Chooser installedChooser;

// The desktop's photo source: a file dialog over the key window.
void chooseFile(ImagePickerSourceType, ImagePickerController::Answer answer) {
  QWidget* parent = Window::keyWindow() ? qt::widget(*Window::keyWindow()) : nullptr;
  auto* dialog = new QFileDialog(parent, "选择照片", QDir::homePath(), "图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  auto shared = std::make_shared<ImagePickerController::Answer>(std::move(answer));
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [shared](const QString& file) {
    Image image = Image::withContentsOfFile(file.toStdString());
    if (image.isNull()) qWarning() << "photo source: the chosen file is not a picture";
    auto answer = std::move(*shared);
    if (answer) answer(image.isNull() ? std::nullopt : std::optional<Image>(image));
  });
  QObject::connect(dialog, &QDialog::rejected, dialog, [shared] {
    auto answer = std::move(*shared);
    if (answer) answer(std::nullopt);
  });
  dialog->open();
}

}  // namespace

void ImagePickerControllerDelegate::imagePickerDidCancel(ImagePickerController& picker) {
  picker.dismissViewController(true);
}

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  return source != ImagePickerSourceType::Camera || cameraAvailable;
}

void ImagePickerController::setCameraAvailable(bool available) { cameraAvailable = available; }

void ImagePickerController::setChooser(Chooser chooser) { installedChooser = std::move(chooser); }

void ImagePickerController::viewDidLoad() {
  view()->setBackgroundColor(Color::rgb255(30, 30, 30));
  auto label = std::make_shared<Label>(Rect(0, Window::screenSize().height / 2 - 15, Window::screenSize().width, 30));
  label->setText(source_ == ImagePickerSourceType::Camera ? "拍照" : "选择照片");
  label->setTextColor(Color::white(0.8));
  label->setTextAlignment(TextAlignment::Center);
  view()->addSubview(label);
}

void ImagePickerController::viewDidAppear(bool) {
  if (asking_) return;
  asking_ = true;
  std::weak_ptr<ViewController> weak = weak_from_this();
  Answer answer = [weak](std::optional<Image> image) {
    // Always on a later turn of the main queue, as the toolkit reports picks.
    foundation::async([weak, image = std::move(image)] {
      auto self = std::static_pointer_cast<ImagePickerController>(weak.lock());
      if (self) self->answered(image);
    });
  };
  if (installedChooser) {
    installedChooser(source_, std::move(answer));
  } else {
    chooseFile(source_, std::move(answer));
  }
}

void ImagePickerController::answered(std::optional<Image> image) {
  asking_ = false;
  auto keep = shared_from_this();
  auto d = delegate();
  if (image && !image->isNull()) {
    if (d) {
      d->imagePickerDidFinishPicking(*this, *image);
    } else {
      dismissViewController(true);
    }
    return;
  }
  if (d) {
    d->imagePickerDidCancel(*this);
  } else {
    dismissViewController(true);
  }
}

}  // namespace ui
