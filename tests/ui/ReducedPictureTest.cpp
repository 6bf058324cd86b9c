// A picture kept encoded and drawn smaller than its bitmap is decoded at the drawn size for the
// view that draws it; the shared bitmap is made only when a view needs it whole.
#include "platform/ui/ImageView.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Snapshot.h"
#include "tests/support/AppTest.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace reduced_picture_test {

// 200 x 200 pixels at scale 2 (100 x 100 points): red left half, blue right half, kept encoded
// as a bundle picture is.
ui::Image encodedHalves() {
  QImage pixels(200, 200, QImage::Format_RGB32);
  pixels.fill(Qt::red);
  QPainter(&pixels).fillRect(100, 0, 100, 200, Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  pixels.save(&buffer, "PNG");
  auto data = std::make_shared<ui::ImageData>();
  data->encoded = png;
  data->encodedSize = pixels.size();
  data->opaque = true;
  data->scale = 2;
  return ui::Image(std::shared_ptr<const ui::ImageData>(data));
}

bool stillEncoded(const ui::Image& image) { return !image.data()->encoded.isEmpty(); }

class ReducedPictureTest : public testsupport::AppTest {
 protected:
  // What the view shows a quarter and three quarters across its middle line.
  std::pair<QColor, QColor> halves(ui::ImageView& view) {
    ui::Image shot = ui::Snapshot::of(view);
    const QImage* pixels = ui::qt::image(shot);
    int w = pixels->width(), h = pixels->height();
    return {pixels->pixelColor(w / 4, h / 2), pixels->pixelColor(3 * w / 4, h / 2)};
  }
};

TEST_F(ReducedPictureTest, DrawnSmallerTheSharedBitmapIsNeverMade) {
  ui::Image picture = encodedHalves();
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 50, 50));
  view->setImage(picture);
  auto [left, right] = halves(*view);
  EXPECT_EQ(left, QColor(Qt::red));
  EXPECT_EQ(right, QColor(Qt::blue));
  EXPECT_TRUE(stillEncoded(picture));
  EXPECT_EQ(picture.size(), ui::Size(100, 100)) << "the size is known without the bitmap";
}

TEST_F(ReducedPictureTest, GrownPastTheReducedSizeTheWholeBitmapIsDrawn) {
  ui::Image picture = encodedHalves();
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 50, 50));
  view->setImage(picture);
  halves(*view);
  ASSERT_TRUE(stillEncoded(picture));
  // Shrinking keeps using the reduced one; growing (still below the bitmap's 200 pixels) must not
  // blow up the small one.
  view->setFrame({0, 0, 30, 30});
  halves(*view);
  EXPECT_TRUE(stillEncoded(picture));
  view->setFrame({0, 0, 150, 150});
  auto [left, right] = halves(*view);
  EXPECT_FALSE(stillEncoded(picture));
  EXPECT_EQ(left, QColor(Qt::red));
  EXPECT_EQ(right, QColor(Qt::blue));
}

TEST_F(ReducedPictureTest, DrawnAtFullSizeOrAlreadyDecodedTheBitmapIsUsed) {
  ui::Image picture = encodedHalves();
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 200, 200));
  view->setImage(picture);
  auto [left, right] = halves(*view);
  EXPECT_FALSE(stillEncoded(picture));
  EXPECT_EQ(left, QColor(Qt::red));
  EXPECT_EQ(right, QColor(Qt::blue));
  // Decoded once, small views draw from it too.
  auto small = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 40, 40));
  small->setImage(picture);
  EXPECT_EQ(halves(*small).second, QColor(Qt::blue));
}

TEST_F(ReducedPictureTest, ViewsDrawingOnePictureAtOneSizeShareOneCopyWhileAnyShowsIt) {
  ui::Image picture = encodedHalves();
  auto first = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 50, 50));
  auto second = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 50, 50));
  first->setImage(picture);
  second->setImage(picture);
  halves(*first);
  halves(*second);
  const auto& copies = picture.data()->reduced;
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies.begin()->second.use_count(), 2);
  first.reset();
  second.reset();
  EXPECT_TRUE(copies.begin()->second.expired()) << "gone with the last view that drew it";
  EXPECT_TRUE(stillEncoded(picture));
}

TEST_F(ReducedPictureTest, APictureThatDoesNotDecodeDrawsNothingAndDoesNotCrash) {
  auto data = std::make_shared<ui::ImageData>();
  data->encoded = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200");  // a cut PNG header
  data->encodedSize = QSize(200, 200);
  ui::Image broken{std::shared_ptr<const ui::ImageData>(data)};
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 50, 50));
  view->setBackgroundColor(ui::Color::whiteColor());
  view->setImage(broken);
  EXPECT_EQ(halves(*view).first, QColor(Qt::white));
}

}  // namespace reduced_picture_test
