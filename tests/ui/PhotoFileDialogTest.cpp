// The desktop's photo source: a file dialog in the app's language that lies within the app's
// phone-sized window, answered with the mouse.
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace photofiledialog {
namespace {

// Counts the picker's answers, so a test can tell a cancel from a pick and notice a repeated one.
class Answers : public ui::ImagePickerControllerDelegate {
 public:
  void imagePickerDidFinishPicking(ui::ImagePickerController&, const ui::Image&) override { ++picked; }
  void imagePickerDidCancel(ui::ImagePickerController& picker) override {
    ++cancelled;
    // The override would replace the default handling of a cancel, so the call is passed on after
    // counting.
    ui::ImagePickerControllerDelegate::imagePickerDidCancel(picker);
  }
  int picked = 0;
  int cancelled = 0;
};

class PhotoFileDialogTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // With no chooser set, the picker has to ask through its own file dialog.
    ui::ImagePickerController::setChooser(nullptr);
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    driver.reset();
    screen.reset();
    window.reset();
    AppTest::TearDown();
  }
  // Searches the window's widget tree by object name on every call and gives null when no such
  // dialog exists, so callers see the present state rather than a kept pointer.
  QFileDialog* dialog() {
    return ui::qt::widget(*window)->findChild<QFileDialog*>(QStringLiteral("photoFileDialog"));
  }
  // Where a widget of the dialog lies in the window.
  QRect inWindow(const QWidget& w) {
    // mapTo needs the window's widget to be an ancestor of w, which holds for the dialog found
    // beneath it and for its children.
    return QRect(w.mapTo(ui::qt::widget(*window), QPoint(0, 0)), w.size());
  }

  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

TEST_F(PhotoFileDialogTest, TheDialogSpeaksChineseFitsTheWindowAndCancelsByClick) {
  auto answers = std::make_shared<Answers>();
  auto picker = std::make_shared<ui::ImagePickerController>();
  picker->setDelegate(answers);
  screen->presentViewController(picker, true);
  driver->settle();
  QFileDialog* files = dialog();
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(files->isVisible());

  // The window's own rectangle starts at (0, 0), the same coordinates inWindow returns, so the two
  // compare directly.
  const QRect area = ui::qt::widget(*window)->rect();
  EXPECT_TRUE(area.contains(inWindow(*files))) << files->width() << "x" << files->height();
  // Pairs of a label's object name inside Qt's own dialog and the text it must show. The lookup
  // works on the dialog's child widgets.
  const char* labels[][2] = {{"lookInLabel", "位置："}, {"fileNameLabel", "文件名："}, {"fileTypeLabel", "类型："}};
  for (const auto& [name, text] : labels) {
    auto* label = files->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text().toStdString(), text);
  }
  auto* box = files->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QAbstractButton* open = box->button(QDialogButtonBox::Open);
  QAbstractButton* cancel = box->button(QDialogButtonBox::Cancel);
  // button() gives null for a button the box lacks, so both are checked before their texts are
  // read.
  ASSERT_TRUE(open && cancel);
  EXPECT_EQ(open->text().toStdString(), "打开");
  EXPECT_EQ(cancel->text().toStdString(), "取消");
  // Every control a person needs lies inside the window.
  for (QWidget* w : files->findChildren<QWidget*>()) {
    // Widgets hidden within the dialog are skipped, as their geometry says nothing about what a
    // person sees.
    if (!w->isVisibleTo(files)) continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
      EXPECT_TRUE(area.contains(inWindow(*w))) << w->objectName().toStdString();
    }
  }

  // The driver clicks in the window, so the button's centre is taken in window coordinates. This
  // sends the cancel through the mouse, not through a direct call on the dialog.
  const QPoint at = inWindow(*cancel).center();
  ASSERT_TRUE(driver->clickAt({static_cast<double>(at.x()), static_cast<double>(at.y())}));
  // The answer may arrive after the click returns, so it is waited for before the other checks.
  ASSERT_TRUE(testsupport::waitUntil([&] { return answers->cancelled == 1; }));
  EXPECT_EQ(answers->picked, 0);
  // A closed dialog may be destroyed or just hidden; either counts as closed.
  EXPECT_TRUE(dialog() == nullptr || !dialog()->isVisible());
}

}  // namespace
}  // namespace photofiledialog
