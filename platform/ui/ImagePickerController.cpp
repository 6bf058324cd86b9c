#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace ui {

namespace {

bool cameraAvailable = false;
ImagePickerController::Chooser installedChooser;

// Qt's own texts of the dialog (its menus, for one) in the app's language, where the desktop has
// them; the texts a person reads first are set below either way.
void loadToolkitTranslation() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

// The desktop's photo source: a file dialog inside the key window, filling it, in the app's
// language. Qt's own dialog (not the desktop's) is used so that it can do both; in its list
// mode without the side bar it fits a phone-sized window.
void chooseFile(ImagePickerSourceType, ImagePickerController::Answer answer) {
  loadToolkitTranslation();
  QWidget* parent = Window::keyWindow() ? qt::widget(*Window::keyWindow()) : nullptr;
  auto* dialog = new QFileDialog(parent, "选择照片", QDir::homePath(), "图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
  dialog->setObjectName(QStringLiteral("photoFileDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setViewMode(QFileDialog::List);
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("位置："));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("类型："));
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  const std::pair<const char*, const char*> tips[] = {{"backButton", "后退"},
                                                      {"forwardButton", "前进"},
                                                      {"toParentButton", "上一级"},
                                                      {"newFolderButton", "新建文件夹"},
                                                      {"listModeButton", "列表"},
                                                      {"detailModeButton", "详细信息"}};
  for (const auto& [name, tip] : tips) {
    if (auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(name))) button->setToolTip(QString::fromUtf8(tip));
  }
  // The places bar and the details view need a wider screen than a phone's.
  if (auto* sidebar = dialog->findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
  if (auto* details = dialog->findChild<QWidget*>(QStringLiteral("detailModeButton"))) details->hide();
  if (parent) {
    dialog->setWindowFlags(Qt::Widget);
    dialog->setMinimumSize(0, 0);
    dialog->setGeometry(parent->rect());
    dialog->setAutoFillBackground(true);
  }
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
  // Inside the window it is one more child: WA_DeleteOnClose ends it once answered.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { dialog->close(); });
  dialog->open();
  dialog->raise();
  if (auto* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"))) name->setFocus(Qt::OtherFocusReason);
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
