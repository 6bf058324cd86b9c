// QR symbols from libqrencode, drawn as the promotion screen wants them and read back with zbar.
#include "platform/ui/ImageView.h"
#include "platform/ui/QRCode.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/QRDecode.h"
#include "tests/ui/FacilityShots.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace {

// The texts zbar finds in a picture laid on `ground`.
std::vector<std::string> decode(const ui::Image& image, QColor ground = Qt::white) {
  return testsupport::decodeQRCodes(image, ground);
}

const std::string kLink = "http://127.0.0.1:8080/app/promotion/promotion_download.html?uid=MTIzNDU2";

TEST(QRCodeTest, TheImageDecodesBackToItsText) {
  ui::Image image = ui::QRCode::imageForString(kLink, 200);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), (ui::Size{200, 200}));
  EXPECT_THAT(decode(image), testing::ElementsAre(kLink));
  // The same text always gives the same picture.
  EXPECT_EQ(ui::QRCode::imageForString(kLink, 200).pngData(), image.pngData());
}

TEST(QRCodeTest, ModulesLeaveAQuietZoneOfThreeAndNoWhitePixels) {
  // Version 2 (25 modules) holds up to 32 bytes at level L.
  auto code = ui::QRCode::encode("uid=MTIzNDU2MTIzNDU2");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->width(), 25);
  EXPECT_EQ(code->version(), 2);
  // Every symbol has a finder pattern at its top left: a dark ring round a dark core.
  EXPECT_TRUE(code->isDark(0, 0));
  EXPECT_FALSE(code->isDark(1, 1));
  EXPECT_TRUE(code->isDark(3, 3));
  EXPECT_FALSE(code->isDark(25, 0));

  ui::Image image = code->image(200);
  const QImage* bitmap = ui::qt::image(image);
  double module = 200.0 / 31;
  // The finder's first module starts three modules in; before it everything is transparent.
  int start = static_cast<int>(3 * module);
  EXPECT_EQ(bitmap->pixelColor(start - 1, start + 5).alpha(), 0);
  EXPECT_EQ(bitmap->pixelColor(start + 1, start + 5), QColor(Qt::black));
  EXPECT_EQ(bitmap->pixelColor(static_cast<int>(28.5 * module), 100).alpha(), 0);  // the right quiet zone
  int white = 0;
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      QColor c = bitmap->pixelColor(x, y);
      if (c.alpha() > 0 && c.red() + c.green() + c.blue() > 0) ++white;
    }
  }
  EXPECT_EQ(white, 0);
  // On a dark ground the light modules show dark: nothing to read.
  EXPECT_TRUE(decode(image, Qt::black).empty());
}

TEST(QRCodeTest, EmptyOrOversizedTextsGiveNoImage) {
  EXPECT_TRUE(ui::QRCode::imageForString("", 200).isNull());
  EXPECT_FALSE(ui::QRCode::encode(std::string(3000, 'x')));  // more than version 40 holds
  EXPECT_FALSE(ui::QRCode::encode("abc", 41));
  auto small = ui::QRCode::encode("abc");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->version(), 1);
  EXPECT_TRUE(small->image(0.5).isNull());
  // A fractional side is cut to whole pixels.
  EXPECT_EQ(small->image(120.9).size(), (ui::Size{120, 120}));
  // Chinese text travels as its UTF-8 bytes.
  EXPECT_THAT(decode(ui::QRCode::imageForString("二维码 Orvalo", 240)), testing::ElementsAre("二维码 Orvalo"));
}

class QRCodeScreenTest : public testsupport::AppTest {};

TEST_F(QRCodeScreenTest, ACodeOnALightViewReadsFromTheScreen) {
  ui::Window window;
  auto screen = std::make_shared<ui::ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  screen->view()->setBackgroundColor(ui::Color::rgb255(0xe3, 0x38, 0x3e));
  auto codeView = std::make_shared<ui::ImageView>(ui::Rect(57.5, 150, 260, 260));
  codeView->setBackgroundColor(ui::Color::whiteColor());
  codeView->setImage(ui::QRCode::imageForString(kLink, codeView->frame().width()));
  screen->view()->addSubview(codeView);
  QImage shot = facility::screenshot(window, "qrcode");
  ui::Image onScreen = ui::qt::makeImage(shot.copy(57, 150, 261, 261));
  EXPECT_THAT(decode(onScreen), testing::ElementsAre(kLink));
}

}  // namespace
