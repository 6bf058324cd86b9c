// Picking a photo and cropping it, as the profile editor does: the photo source (answered by the
// test's chooser), then the crop editor in its own navigation stack, finished or cancelled.
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/FacilityShots.h"

#include <QPainter>

#include <gmock/gmock.h>

namespace {

// A 400 x 300 photo: red on the left half, blue on the right, a green square in the middle.
ui::Image photo() {
  // The two halves cover every pixel, which matters because a new QImage starts uninitialised. The
  // green square spans columns 180 to 219 and rows 130 to 169, across the seam at 200, so a crop
  // that is off centre shows up in the sampled colours.
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.fillRect(0, 0, 200, 300, Qt::red);
  painter.fillRect(200, 0, 200, 300, Qt::blue);
  painter.fillRect(180, 130, 40, 40, Qt::green);
  // Painting ends before the image is handed on; the painter would otherwise still be active on it
  // during the conversion.
  painter.end();
  return ui::qt::makeImage(image);
}

// Stands in for the profile editor and is delegate to both steps. A picked photo leads from the
// picker to the crop editor, and only a finished crop writes the avatar.
class AvatarScreen : public ui::ViewController,
                     public ui::ImagePickerControllerDelegate,
                     public ui::PhotoCropViewControllerDelegate {
 public:
  // An unavailable source returns before a picker exists, so the chooser is never asked. Later
  // calls reuse the first picker and only change its source.
  void choose(ui::ImagePickerSourceType source) {
    if (!ui::ImagePickerController::isSourceTypeAvailable(source)) return;
    if (!picker) {
      picker = std::make_shared<ui::ImagePickerController>();
      picker->setDelegate(selfAs<ui::ImagePickerControllerDelegate>());
    }
    picker->setSourceType(source);
    presentViewController(picker, true);
  }
  // The editor is presented from the dismissal's completion, so the picker is out of the way
  // first. The completion holds the screen weakly and does nothing if the screen has gone by then.
  void imagePickerDidFinishPicking(ui::ImagePickerController& p, const ui::Image& original) override {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    p.dismissViewController(true, [weak, original] {
      auto self = std::static_pointer_cast<AvatarScreen>(weak.lock());
      if (!self) return;
      auto crop = std::make_shared<ui::PhotoCropViewController>();
      crop->setDelegate(self->selfAs<ui::PhotoCropViewControllerDelegate>());
      crop->setImage(original);
      // The shorter side gives the largest square that fits: for 400 x 300 the side is 300, and
      // the origin is (50, 0).
      double side = std::min(original.size().width, original.size().height);
      crop->setCropRect({(original.size().width - side) / 2, (original.size().height - side) / 2, side, side});
      self->presentViewController(std::make_shared<ui::NavigationController>(crop), true);
    });
  }
  void cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController& c, const ui::Image& cropped) override {
    avatar = cropped;
    c.dismissViewController(true);
  }
  void cropViewControllerDidCancel(ui::PhotoCropViewController& c) override {
    // The avatar is left alone here, so the count is what tells a cancel from an editor that was
    // never answered.
    ++cancelled;
    c.dismissViewController(true);
  }
  std::shared_ptr<ui::ImagePickerController> picker;
  // Null until a crop is finished, which the cancelling tests rely on.
  ui::Image avatar;
  int cancelled = 0;
};

class PhotoCropTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The chooser answers at once, inside the call, and reads nextAnswer at that moment, so a test
    // can change the answer between two picks.
    ui::ImagePickerController::setChooser([this](ui::ImagePickerSourceType source, ui::ImagePickerController::Answer answer) {
      sources.push_back(source);
      answer(nextAnswer);
    });
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<AvatarScreen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    // The chooser and the camera flag are static and outlive the fixture. The chooser captures
    // this fixture, so it must be cleared before the fixture is destroyed.
    ui::ImagePickerController::setChooser(nullptr);
    ui::ImagePickerController::setCameraAvailable(false);
    // The driver was built on the window, so it goes first.
    driver.reset();
    screen.reset();
    window.reset();
    AppTest::TearDown();
  }
  // Lets presentations, the chooser's answer and dismissals run their course.
  void settle() {
    // One step starts the next, from picker to answer to dismissal to editor, so a single round
    // may not reach the end. The number of rounds is fixed and checks nothing itself.
    for (int i = 0; i < 4; ++i) driver->settle();
  }
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<AvatarScreen> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  // The sources the chooser was asked for, in order; empty means it was never asked.
  std::vector<ui::ImagePickerSourceType> sources;
  // An empty optional stands for closing the source without a photo.
  std::optional<ui::Image> nextAnswer = photo();
};

TEST_F(PhotoCropTest, APickedPhotoIsCroppedToTheCentredSquare) {
  screen->choose(ui::ImagePickerSourceType::PhotoLibrary);
  settle();
  EXPECT_THAT(sources, testing::ElementsAre(ui::ImagePickerSourceType::PhotoLibrary));
  auto* crop = dynamic_cast<ui::PhotoCropViewController*>(driver->topScreen());
  ASSERT_NE(crop, nullptr) << driver->topScreenName();
  EXPECT_EQ(crop->cropRect(), ui::Rect(50, 0, 300, 300));

  QImage shot = facility::screenshot(*window, "crop-editor");
  // The crop rectangle is bright, the strips beside it are dimmed.
  ui::Rect bright = crop->cropRectOnScreen();
  // The screenshot is of the whole window, so the rectangle has to be in window coordinates before
  // pixels are sampled.
  ui::Rect onWindow = crop->view()->convertRect(bright, nullptr);
  int y = static_cast<int>(onWindow.midY());
  // Both samples lie in the red half, one 10 points inside the left edge and one 5 points outside,
  // so their red channels compare brightness alone. The lower bound of 30 makes sure the strip is
  // dimmed but not black.
  QColor left = shot.pixelColor(static_cast<int>(onWindow.minX()) + 10, y + 30);
  QColor outside = shot.pixelColor(static_cast<int>(onWindow.minX()) - 5, y + 30);
  EXPECT_GT(left.red(), 200);
  EXPECT_LT(outside.red(), 150);
  EXPECT_GT(outside.red(), 30);

  ASSERT_TRUE(driver->tap("完成"));
  settle();
  ASSERT_FALSE(screen->avatar.isNull());
  EXPECT_EQ(screen->avatar.size(), (ui::Size{300, 300}));
  const QImage* cropped = ui::qt::image(screen->avatar);
  // The crop starts at photo column 50, so columns 10, 290 and 150 here are photo columns 60, 340
  // and 200: red, blue and the green square.
  EXPECT_EQ(cropped->pixelColor(10, 150), QColor(Qt::red));
  EXPECT_EQ(cropped->pixelColor(290, 150), QColor(Qt::blue));
  EXPECT_EQ(cropped->pixelColor(150, 150), QColor(Qt::green));
  EXPECT_EQ(driver->topScreen(), screen.get());
}

TEST_F(PhotoCropTest, DraggingMovesAndResizesTheRectangleInsideThePhoto) {
  auto crop = std::make_shared<ui::PhotoCropViewController>();
  crop->setImage(photo());
  crop->setCropRect({50, 0, 300, 300});
  // Presented without animation, because the on-screen geometry is read straight away with no
  // settling in between.
  screen->presentViewController(std::make_shared<ui::NavigationController>(crop), false);
  ui::Rect screenRect = crop->cropRectOnScreen();
  double f = screenRect.width() / 300;  // screen points per photo pixel
  // Inside: moves, and stops at the photo's right edge.
  crop->dragCropRect({screenRect.midX(), screenRect.midY()}, {1000, 0});
  // The photo is 400 wide and the rectangle 300, so x can reach 100 at most, however long the
  // drag.
  EXPECT_EQ(crop->cropRect(), ui::Rect(100, 0, 300, 300));
  // The top-left corner: resizes; with the aspect kept both sides shrink alike.
  crop->setKeepingCropAspectRatio(true);
  // Read again because the move shifted the rectangle, and the next drag must start on its present
  // corner.
  screenRect = crop->cropRectOnScreen();
  // Drags are in screen points, so f turns photo pixels into them. From (100, 0, 300, 300) the
  // corner's move by 100 and 40 would leave 200 x 260; the kept aspect makes it 200 x 200, with
  // the right and bottom edges still at 400 and 300.
  crop->dragCropRect(screenRect.origin, {100 * f, 40 * f});
  ui::Rect r = crop->cropRect();
  EXPECT_NEAR(r.width(), r.height(), 1e-6);
  EXPECT_NEAR(r.maxX(), 400, 1e-6);
  EXPECT_NEAR(r.maxY(), 300, 1e-6);
  EXPECT_NEAR(r.width(), 200, 1e-6);  // the shorter side (400 - 200) sets the size
  // Rectangles beyond the photo are brought back inside.
  crop->setCropRect({-50, -50, 1000, 100});
  // The width is cut to 400 while the height stays 100: the rectangle is shifted inside, as merely
  // intersecting it with the photo would leave a height of 50. The kept aspect does not make it
  // square here.
  EXPECT_EQ(crop->cropRect(), ui::Rect(0, 0, 400, 100));
}

TEST_F(PhotoCropTest, CancellingKeepsThePreviousAvatar) {
  screen->choose(ui::ImagePickerSourceType::PhotoLibrary);
  settle();
  ASSERT_TRUE(driver->tap("取消"));
  settle();
  EXPECT_EQ(screen->cancelled, 1);
  EXPECT_TRUE(screen->avatar.isNull());
  EXPECT_EQ(driver->topScreen(), screen.get());

  // Cancelling the photo source closes it; nothing reaches the crop editor.
  nextAnswer = std::nullopt;
  // AvatarScreen does not override the picker's cancel callback, so the delegate's default
  // handling is what closes the picker here.
  screen->choose(ui::ImagePickerSourceType::PhotoLibrary);
  settle();
  EXPECT_EQ(driver->topScreen(), screen.get());
  // The second request did reach the chooser, so the missing editor comes from the empty answer.
  EXPECT_EQ(sources.size(), 2u);
}

// Escape ends the editor as its 取消 does.
TEST_F(PhotoCropTest, EscapeCancelsTheEditor) {
  screen->choose(ui::ImagePickerSourceType::PhotoLibrary);
  settle();
  // Makes sure the editor is open before the key press, and describes the screen if it is not.
  ASSERT_TRUE(driver->hasText("完成")) << driver->describe();
  driver->activate();
  driver->pressKey(testsupport::ScreenDriver::Key::Escape);
  settle();
  EXPECT_EQ(screen->cancelled, 1);
  EXPECT_TRUE(screen->avatar.isNull());
  EXPECT_EQ(driver->topScreen(), screen.get());
  EXPECT_FALSE(driver->hasText("完成"));
}

TEST_F(PhotoCropTest, TheCameraIsOnlyThereWhenDeclared) {
  EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::PhotoLibrary));
  EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
  // The request ends at the availability check, so even after settling no source is recorded.
  screen->choose(ui::ImagePickerSourceType::Camera);
  settle();
  EXPECT_TRUE(sources.empty());
  // This flag is static; TearDown sets it back to false for the tests that follow.
  ui::ImagePickerController::setCameraAvailable(true);
  screen->choose(ui::ImagePickerSourceType::Camera);
  settle();
  EXPECT_THAT(sources, testing::ElementsAre(ui::ImagePickerSourceType::Camera));
}

}  // namespace
