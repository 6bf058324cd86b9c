// Fading and covering: a translucent view blends what it draws whether or not it has subviews,
// and what lies under a fully visible opaque picture is not drawn at all.
#include "platform/ui/ImageView.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "tests/support/AppTest.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace translucency_test {

// Counts how often it is asked to draw.
class CountingView : public ui::View {
 public:
  using ui::View::View;
  int draws = 0;

 protected:
  void draw(QPainter&, const ui::Rect&) override { ++draws; }
};

// The format, not the colour, decides whether the picture has an alpha channel, so a solid red
// ARGB32 image still counts as possibly see-through.
ui::Image solid(QImage::Format format, QColor color) {
  QImage image(10, 10, format);
  image.fill(color);
  return ui::qt::makeImage(std::move(image));
}

ui::Image opaqueRed() { return solid(QImage::Format_RGB32, Qt::red); }

QColor pixel(ui::View& view, int x, int y) {
  ui::Image shot = ui::Snapshot::of(view);
  return ui::qt::image(shot)->pixelColor(x, y);
}

// Blending rounds: half of 255 may come out as 127 or 128, so each channel may differ by up to 3.
// Alpha is not compared.
void expectNear(QColor actual, QColor expected) {
  EXPECT_NEAR(actual.red(), expected.red(), 3) << actual.name().toStdString();
  EXPECT_NEAR(actual.green(), expected.green(), 3) << actual.name().toStdString();
  EXPECT_NEAR(actual.blue(), expected.blue(), 3) << actual.name().toStdString();
}

class TranslucencyTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<ui::View> whiteRoot() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20));
    root->setBackgroundColor(ui::Color::whiteColor());
    return root;
  }
  // Red at alpha 0.5 over white: red stays 255, green and blue become 0.5 * 0 + 0.5 * 255 = 127.5,
  // rounded to 128.
  const QColor halfRed{255, 128, 128};
};

TEST_F(TranslucencyTest, AHalfTransparentPictureBlendsWithWhatIsBelow) {
  auto root = whiteRoot();
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
  picture->setImage(opaqueRed());
  root->addSubview(picture);
  expectNear(pixel(*root, 10, 10), Qt::red);
  picture->setAlpha(0.5);
  expectNear(pixel(*root, 10, 10), halfRed);
}

// An alpha set on an empty container must still take effect for subviews that arrive later, so
// both orders run.
TEST_F(TranslucencyTest, AContainerFadesItsSubviewsAsOneWhetherTheyCameBeforeOrAfterTheFade) {
  for (bool fadeFirst : {false, true}) {
    SCOPED_TRACE(fadeFirst ? "faded, then filled" : "filled, then faded");
    auto root = whiteRoot();
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20));
    root->addSubview(container);
    auto child = std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20));
    child->setBackgroundColor(ui::Color::rgb255(255, 0, 0));
    // Two overlapping layers: faded as one group, the lower one must not show through.
    auto lower = std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20));
    lower->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
    if (fadeFirst) container->setAlpha(0.5);
    container->addSubview(lower);
    container->addSubview(child);
    if (!fadeFirst) container->setAlpha(0.5);
    // Fading the layers one by one would give about (191, 64, 128): blue at half over white is
    // (128, 128, 255), then red at half over that. As a group, red hides blue first, which gives
    // halfRed.
    expectNear(pixel(*root, 10, 10), halfRed);
    // Back to drawing alone: the container itself has nothing to draw.
    child->removeFromSuperview();
    lower->removeFromSuperview();
    expectNear(pixel(*root, 10, 10), Qt::white);
  }
}

TEST_F(TranslucencyTest, AViewWithItsOwnBackgroundFadesBackgroundAndContentAsOne) {
  auto root = whiteRoot();
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
  picture->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  picture->setImage(opaqueRed());
  // The same rule within one view: the picture covers the blue background before the alpha
  // applies, so the blue must not shine through.
  picture->setAlpha(0.5);
  root->addSubview(picture);
  expectNear(pixel(*root, 10, 10), halfRed);
}

struct CoverCase {
  const char* name;
  // Runs once the cover is in the tree with an opaque red picture, so a case changes a view
  // already in place and starts from a covering one.
  std::function<void(ui::ImageView&)> setUp;
  bool belowDrawn;
};

TEST_F(TranslucencyTest, OnlyAFullyVisibleOpaquePictureThatFillsItsViewHidesWhatIsBelow) {
  // Covering is decided from format and settings, not from pixels. The ARGB32 picture is solid red
  // yet counts as see-through, and the square 10 by 10 picture would fill the 20 by 20 view under
  // aspect fit too, yet that mode counts as leaving bars. Drawing too much below costs time, while
  // drawing too little would leave a hole.
  const CoverCase cases[] = {
      {"opaque picture, scaled to fill", [](ui::ImageView&) {}, false},
      {"opaque picture, aspect fill",
       [](ui::ImageView& v) { v.setContentMode(ui::ContentMode::ScaleAspectFill); }, false},
      {"bundle picture without alpha, known before decoding",
       [](ui::ImageView& v) { v.setImage(ui::Image::named("guide_bg02")); }, false},
      {"bundle picture with alpha", [](ui::ImageView& v) { v.setImage(ui::Image::named("main01")); }, true},
      {"picture with an alpha channel",
       [](ui::ImageView& v) { v.setImage(solid(QImage::Format_ARGB32, Qt::red)); }, true},
      {"aspect fit may leave bars", [](ui::ImageView& v) { v.setContentMode(ui::ContentMode::ScaleAspectFit); }, true},
      {"translucent", [](ui::ImageView& v) { v.setAlpha(0.99); }, true},
      {"hidden", [](ui::ImageView& v) { v.setHidden(true); }, true},
      {"rounded corners", [](ui::ImageView& v) { v.setCornerRadius(4); }, true},
      {"turned and stopped",
       [](ui::ImageView& v) {
         // A turn must not leave the cover marked as see-through once it is over.
         v.startSpinning(1.0);
         v.removeAllAnimations();
       },
       false},
      {"no picture", [](ui::ImageView& v) { v.setImage(ui::Image()); }, true},
      {"translucent, then fully visible again",
       [](ui::ImageView& v) {
         v.setAlpha(0.5);
         v.setAlpha(1);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = whiteRoot();
    // Lies exactly under the cover, so the cover alone decides whether it is drawn.
    auto below = std::make_shared<CountingView>(ui::Rect(0, 0, 20, 20));
    auto cover = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
    cover->setImage(opaqueRed());
    root->addSubview(below);
    root->addSubview(cover);
    c.setUp(*cover);
    ui::Snapshot::of(*root);
    EXPECT_EQ(below->draws > 0, c.belowDrawn);
  }
}

TEST_F(TranslucencyTest, ATurningPictureDoesNotHideWhatIsBelow) {
  // A snapshot ends the turn before drawing, so ask the window system directly.
  auto cover = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
  cover->setImage(opaqueRed());
  QWidget* widget = ui::qt::widget(*cover);
  // With this attribute Qt takes the widget to paint all its pixels and can skip what lies behind
  // it. A turned square leaves its corners bare, so the attribute has to go as soon as the turn
  // starts and come back when it stops.
  EXPECT_TRUE(widget->testAttribute(Qt::WA_OpaquePaintEvent));
  cover->startSpinning(1.0);
  EXPECT_FALSE(widget->testAttribute(Qt::WA_OpaquePaintEvent));
  cover->removeAllAnimations();
  EXPECT_TRUE(widget->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(TranslucencyTest, ACoveringPictureThatDoesNotDecodeStillLeavesNoHole) {
  auto root = whiteRoot();
  // Blue root, green view between: blue in the result would mean that the green view was skipped
  // and the cover painted nothing.
  root->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  auto below = std::make_shared<ui::View>(ui::Rect(0, 0, 20, 20));
  below->setBackgroundColor(ui::Color::rgb255(0, 255, 0));
  root->addSubview(below);
  // A JPEG header promises an opaque picture; the body is cut off.
  auto broken = std::make_shared<ui::ImageData>();
  broken->encoded = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
  broken->encodedSize = QSize(10, 10);
  // Set by hand, so the cover claims to hide what lies below although its picture cannot be
  // decoded.
  broken->opaque = true;
  auto cover = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
  cover->setImage(ui::Image(std::shared_ptr<const ui::ImageData>(broken)));
  root->addSubview(cover);
  // What shows may be a stand-in or what lies below, but never nothing (transparent).
  QColor shown = pixel(*root, 10, 10);
  EXPECT_EQ(shown.alpha(), 255);
  EXPECT_NE(shown, QColor(0, 0, 255));
}

}  // namespace translucency_test
