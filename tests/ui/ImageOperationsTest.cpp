// Picture work: scaling by a factor, turning, blurring with a tint, drawing into a bitmap.
#include "platform/ui/BitmapContext.h"
#include "platform/ui/ImageOperations.h"
#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace {

// Red on the left half, blue on the right.
ui::Image halves(int w, int h, double scale = 1.0) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.fillRect(0, 0, w / 2, h, Qt::red);
  painter.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
  painter.end();
  return ui::qt::makeImage(image, scale);
}

QColor at(const ui::Image& image, int x, int y) { return ui::qt::image(image)->pixelColor(x, y); }

TEST(ImageOperationsTest, ScalingByAFactorDrawsAtScaleOne) {
  ui::Image retina = halves(200, 100, 2.0);  // 100 x 50 points
  ui::Image half = ui::ImageOperations::scaled(retina, 0.5);
  EXPECT_EQ(half.size(), (ui::Size{50, 25}));
  EXPECT_EQ(half.scale(), 1.0);
  EXPECT_EQ(at(half, 5, 10), QColor(Qt::red));
  EXPECT_EQ(at(half, 45, 10), QColor(Qt::blue));
  EXPECT_TRUE(ui::ImageOperations::scaled(retina, 0).isNull());
  EXPECT_TRUE(ui::ImageOperations::scaled(ui::Image(), 2).isNull());
}

TEST(ImageOperationsTest, TurningIsClockwiseOnTheSameCanvas) {
  ui::Image square = halves(40, 40);
  ui::Image quarter = ui::ImageOperations::rotated(square, 90);
  EXPECT_EQ(quarter.size(), (ui::Size{40, 40}));
  // The left (red) half turns to the top.
  EXPECT_EQ(at(quarter, 20, 5), QColor(Qt::red));
  EXPECT_EQ(at(quarter, 20, 35), QColor(Qt::blue));
  ui::Image back = ui::ImageOperations::rotated(square, -90);
  EXPECT_EQ(at(back, 20, 5), QColor(Qt::blue));
  // A wide picture keeps its canvas: turned corners are cut, what turns in is transparent.
  ui::Image wide = ui::ImageOperations::rotated(halves(80, 20), 90);
  EXPECT_EQ(wide.size(), (ui::Size{80, 20}));
  EXPECT_EQ(at(wide, 2, 10).alpha(), 0);
  EXPECT_EQ(at(wide, 40, 10).alpha(), 255);
}

TEST(ImageOperationsTest, BlurSoftensEdgesAndTheTintLiesOverAll) {
  ui::Image sharp = halves(60, 20);
  ui::Image soft = ui::ImageOperations::blurred(sharp, 3, std::nullopt);
  // Across the edge red and blue mix; far from it they stay.
  QColor edge = at(soft, 30, 10);
  EXPECT_GT(edge.red(), 40);
  EXPECT_GT(edge.blue(), 40);
  EXPECT_EQ(at(soft, 2, 10), QColor(Qt::red));
  ui::Image tinted = ui::ImageOperations::blurred(sharp, 3, ui::Color::white(0.2, 0.2));
  QColor light = at(tinted, 2, 10);
  EXPECT_NEAR(light.red(), 255 * 0.8 + 51 * 0.2, 2);
  EXPECT_NEAR(light.green(), 51 * 0.2, 2);
  // No saturation: grey. A mask keeps the original where it is transparent.
  ui::Image grey = ui::ImageOperations::blurred(sharp, 0, std::nullopt, 0);
  QColor g = at(grey, 2, 10);
  EXPECT_NEAR(g.red(), g.green(), 1);
  EXPECT_NEAR(g.green(), g.blue(), 1);
  QImage maskBitmap(60, 20, QImage::Format_ARGB32_Premultiplied);
  maskBitmap.fill(Qt::transparent);
  QPainter(&maskBitmap).fillRect(30, 0, 30, 20, Qt::black);
  ui::Image masked = ui::ImageOperations::blurred(sharp, 0, std::nullopt, 0, ui::qt::makeImage(maskBitmap));
  EXPECT_EQ(at(masked, 2, 10), QColor(Qt::red));
  EXPECT_NEAR(at(masked, 50, 10).red(), at(masked, 50, 10).blue(), 1);
  EXPECT_EQ(ui::ImageOperations::blurred(halves(20, 20, 2.0), 3, std::nullopt).scale(), 2.0);
}

TEST(ImageOperationsTest, ABitmapContextDrawsAtItsScale) {
  ui::BitmapContext context({10, 10}, 2.0);
  context.setFillColor(ui::Color::blackColor());
  context.addRect({0, 0, 5, 5});
  context.addRect({2, 2, 5, 5});  // overlapping: filled once
  context.fillPath();
  context.translate(5, 5);
  context.drawImage(halves(4, 4), {0, 0, 5, 5});
  ui::Image drawn = context.image();
  EXPECT_EQ(drawn.size(), (ui::Size{10, 10}));
  EXPECT_EQ(drawn.scale(), 2.0);
  EXPECT_EQ(at(drawn, 1, 1), QColor(Qt::black));
  EXPECT_EQ(at(drawn, 12, 8), QColor(Qt::black));
  EXPECT_EQ(at(drawn, 18, 2).alpha(), 0);
  EXPECT_EQ(at(drawn, 11, 18), QColor(Qt::red));
  EXPECT_EQ(at(drawn, 18, 18), QColor(Qt::blue));
}

}  // namespace
