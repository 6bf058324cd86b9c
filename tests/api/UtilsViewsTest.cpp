// The view, image and text helpers of Utils. Pixels are read back through Qt's image class, the
// one independent way to look inside a picture.
#include "api/RKLog.h"
#include "api/Utils.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppTest.h"
#include "tests/support/EdgedPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picture of four coloured quarters: red top left, green top right, blue bottom left, white
// bottom right, `width` x `height` pixels, at the given scale.
ui::Image quarters(int width, int height, double scale = 1.0) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool right = x >= width / 2;
      bool bottom = y >= height / 2;
      image.setPixelColor(x, y, !bottom ? (right ? Qt::green : Qt::red) : (right ? Qt::white : Qt::blue));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ui::Image::withData(bytes.toStdString(), scale);
}

QImage pixelsOf(const ui::Image& image) {
  std::string png = image.pngData();
  return QImage::fromData(QByteArray::fromStdString(png));
}

class UtilsViewsTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    Utils::setWindowProvider({});
    RKLog::setSink({});
    ui::ScreenFactory::unregisterAll();
    AppTest::TearDown();
  }
};

TEST_F(UtilsViewsTest, CornersAndBordersChangeOnlyWhenAboveZeroAndAlwaysClip) {
  struct Case {
    double radius;
    double width;
    double radiusAfter;
    double widthAfter;
    bool colourSet;
  } cases[] = {
      {8, 2, 8, 2, true},
      {0, 0, 3, 5, false},  // only switches on clipping
      {-1, 1, 3, 1, true},
      {6, -2, 6, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " / " << c.width);
    auto view = std::make_shared<ui::View>(ui::Rect(0, 0, 50, 50));
    view->setCornerRadius(3);
    view->setBorderWidth(5);
    view->setBorderColor(ui::Color::blackColor());
    Utils::cornerView(*view, c.radius, c.width, ui::Color::redColor());
    EXPECT_EQ(view->cornerRadius(), c.radiusAfter);
    EXPECT_EQ(view->borderWidth(), c.widthAfter);
    EXPECT_EQ(view->borderColor(), c.colourSet ? ui::Color::redColor() : ui::Color::blackColor());
    EXPECT_TRUE(view->clipsToBounds());
  }
}

TEST_F(UtilsViewsTest, TextButtonsAndPictureButtons) {
  ui::Image picture = quarters(24, 20);
  struct Case {
    const char* name;
    ui::Image image;
    std::optional<std::string> title;
    ui::Rect frame;
  } cases[] = {
      {"picture", picture, std::nullopt, ui::Rect(0, 0, 24, 20)},
      {"title", ui::Image(), std::string("确定"), ui::Rect(0, 0, 40, 30)},
      {"both: the title's frame wins", picture, std::string("确定"), ui::Rect(0, 0, 40, 30)},
      {"neither", ui::Image(), std::nullopt, ui::Rect()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = Utils::createButtonWithBgImg(c.image, c.title);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(button->frame(), c.frame);
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal), c.image);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), c.title);
    if (c.title) {
      EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFontOfSize(15));
      EXPECT_EQ(button->cornerRadius(), 4);
      EXPECT_EQ(button->borderWidth(), 1);
      EXPECT_EQ(button->borderColor(), ui::Color::whiteColor());
    } else {
      EXPECT_EQ(button->borderWidth(), 0);
    }
  }
}

TEST_F(UtilsViewsTest, ScalingDrawsIntoABitmapOfScaleOne) {
  struct Case {
    const char* name;
    ui::Image image;
    float factor;
    ui::Size size;
  } cases[] = {
      {"doubled", quarters(100, 50), 2.0f, {200, 100}},
      {"halved", quarters(100, 50), 0.5f, {50, 25}},
      {"a picture of scale 2 keeps its size in points", quarters(200, 100, 2.0), 1.0f, {100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Image scaled = Utils::scaleImage(c.image, c.factor);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled.scale(), 1.0);
    EXPECT_EQ(scaled.size(), c.size);
  }
  EXPECT_FALSE(Utils::scaleImage(ui::Image(), 2.0f));
  EXPECT_FALSE(Utils::scaleImage(ui::Image(), ui::Size{10, 10}));
}

TEST_F(UtilsViewsTest, FittingCoversTwiceTheTargetAndCutsTheCentre) {
  struct Case {
    const char* name;
    int width;
    int height;
    ui::Size target;
    // Colours at the corners of the result: top left, top right, bottom left, bottom right.
    QColor corners[4];
  } cases[] = {
      // Scaled by 4 to 400 x 200; the 200 x 200 centre shows all four quarters.
      {"a small picture grows twice", 100, 50, {100, 100}, {Qt::red, Qt::green, Qt::blue, Qt::white}},
      // Scaled by 0.5 to 200 x 200 and cut to 200 x 100 from the centre.
      {"a large square", 400, 400, {100, 50}, {Qt::red, Qt::green, Qt::blue, Qt::white}},
      // Wider than the target: scaled by height to 400 x 100, centre 200 x 100.
      {"a wide picture", 800, 200, {100, 50}, {Qt::red, Qt::green, Qt::blue, Qt::white}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Image fitted = Utils::scaleImage(quarters(c.width, c.height), c.target);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted.size(), (ui::Size{c.target.width * 2, c.target.height * 2}));
    QImage pixels = pixelsOf(fitted);
    int w = pixels.width() - 1;
    int h = pixels.height() - 1;
    QPoint points[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pixels.pixelColor(points[i]).name(), c.corners[i].name()) << "corner " << i;
    }
  }
}

// The picture is scaled once, by the larger of the two factors: it keeps its whole extent in the
// direction that fits and loses the same on both sides in the other.
TEST_F(UtilsViewsTest, FittingKeepsTheEdgesOfTheDirectionThatFits) {
  using testsupport::Edges;
  struct Case {
    const char* name;
    int width;
    int height;
    ui::Size target;
    Edges edges;
  } cases[] = {
      // By 2.4 to 960 x 960: the whole height, a sixth gone at each side.
      {"a square for an upright target", 400, 400, {320, 480}, {"red", "blue", "white", "white"}},
      // By 640 / 300 to 640 x 1280: the whole width, 160 gone at the top and at the bottom.
      {"an upright picture", 300, 600, {320, 480}, {"white", "white", "green", "yellow"}},
      // By 4 to 400 x 200: the whole height, a quarter gone at each side.
      {"a small picture grows", 100, 50, {100, 100}, {"red", "blue", "white", "white"}},
      // By 0.2 to exactly the target: nothing gone.
      {"a large picture of the target's shape", 1000, 500, {100, 50}, {"red", "blue", "green", "yellow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Image fitted = Utils::scaleImage(testsupport::edgedPicture(c.width, c.height), c.target);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted.size(), (ui::Size{c.target.width * 2, c.target.height * 2}));
    EXPECT_EQ(testsupport::edgesOf(fitted), c.edges);
  }
}

TEST_F(UtilsViewsTest, CroppingCutsBitmapPixels) {
  // 80 x 60 pixels at scale 2: 40 x 30 points; the rectangle is in pixels all the same.
  ui::Image picture = quarters(80, 60, 2.0);
  ui::Image cut = Utils::croppedPhotoWithCropRect(picture, ui::Rect(40, 30, 40, 30));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut.scale(), 1.0);
  EXPECT_EQ(cut.size(), (ui::Size{40, 30}));
  QImage pixels = pixelsOf(cut);
  EXPECT_EQ(pixels.pixelColor(0, 0).name(), QColor(Qt::white).name());
  EXPECT_EQ(pixels.pixelColor(39, 29).name(), QColor(Qt::white).name());

  // Partly outside: what lies inside; wholly outside: nothing.
  EXPECT_EQ(Utils::croppedPhotoWithCropRect(picture, ui::Rect(70, 50, 40, 40)).size(), (ui::Size{10, 10}));
  EXPECT_FALSE(Utils::croppedPhotoWithCropRect(picture, ui::Rect(100, 100, 5, 5)));
}

TEST_F(UtilsViewsTest, TextWithLineSpacing) {
  ui::AttributedString text = Utils::formatString("第一行\n第二行", 6);
  EXPECT_EQ(text.string(), "第一行\n第二行");
  EXPECT_EQ(text.lineSpacing(), 6);
}

TEST_F(UtilsViewsTest, JumpingHomeMakesTheMainTabBarTheWindowsRoot) {
  std::vector<std::string> lines;
  RKLog::setSink([&](const std::string& line) { lines.push_back(line); });
  ui::Window window;
  Utils::setWindowProvider([&] { return &window; });
  auto login = std::make_shared<ui::ViewController>();
  window.setRootViewController(login);

  Utils::jumpToHomepage();  // nothing registered yet
  EXPECT_EQ(window.rootViewController(), login);
  EXPECT_EQ(lines.size(), 1u);

  std::shared_ptr<ui::ViewController> built;
  ui::ScreenFactory::registerScreen("RKMain", "RKMain", [&] {
    built = std::make_shared<ui::ViewController>();
    return built;
  });
  Utils::jumpToHomepage();
  ASSERT_TRUE(built);
  EXPECT_EQ(window.rootViewController(), built);
}

}  // namespace
