/*
 * Encodes text as a QR symbol with libqrencode and paints it as a square picture. encode() copies
 * the library's module grid into the object, image() draws the modules that isDark() reports, and
 * imageForString() does both in one call. Failure gives an empty optional from encode() and an
 * empty Image from the picture methods.
 */
#include "platform/ui/QRCode.h"

#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace ui {

std::optional<QRCode> QRCode::encode(const std::string& text, int version, QRErrorLevel level, QRMode mode,
                                     bool caseSensitive) {
  // Versions 1 to 40 are the symbol sizes; 0 lets the library pick the smallest that fits.
  if (text.empty() || version < 0 || version > 40) return std::nullopt;
  QRecLevel ec = QR_ECLEVEL_L;
  switch (level) {
    case QRErrorLevel::L: ec = QR_ECLEVEL_L; break;
    case QRErrorLevel::M: ec = QR_ECLEVEL_M; break;
    case QRErrorLevel::Q: ec = QR_ECLEVEL_Q; break;
    case QRErrorLevel::H: ec = QR_ECLEVEL_H; break;
  }
  QRcode* raw = nullptr;
  // The mode and caseSensitive arguments have no effect on such text.
  if (text.find('\0') != std::string::npos) {
    // Bytes past a zero would be lost to the string interface: the whole text goes as 8-bit data.
    raw = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                            version, ec);
  } else {
    raw = QRcode_encodeString(text.c_str(), version, ec, mode == QRMode::Kanji ? QR_MODE_KANJI : QR_MODE_8,
                              caseSensitive ? 1 : 0);
  }
  if (!raw) return std::nullopt;
  // Frees the library's symbol on return; the modules are copied out before that.
  std::unique_ptr<QRcode, void (*)(QRcode*)> symbol(raw, QRcode_free);
  std::vector<unsigned char> modules(symbol->data, symbol->data + symbol->width * symbol->width);
  return QRCode(symbol->version, symbol->width, std::move(modules));
}

bool QRCode::isDark(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= width_) return false;
  // Only the lowest bit tells dark from light; the library keeps other details in the higher ones.
  return modules_[static_cast<size_t>(y) * width_ + x] & 1;
}

Image QRCode::image(double side) const {
  // NaN, infinite and out-of-range sides stop here, before the conversion to int.
  if (!std::isfinite(side) || side < 1 || side > 16384) return Image();
  int pixels = static_cast<int>(side);  // truncated to whole pixels
  QImage bitmap(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  // The 6 extra modules are a border of 3 on each side. At side 270 a 21-module symbol gets
  // 10-pixel modules, the first at 30. Light modules and border stay transparent.
  float module = static_cast<float>(pixels) / static_cast<float>(width_ + 6);
  QPainterPath path;
  for (int y = 0; y < width_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (isDark(x, y)) path.addRect(QRectF(module * (x + 3), module * (y + 3), module, module));
    }
  }
  path.setFillRule(Qt::WindingFill);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, Qt::black);
  painter.end();
  return qt::makeImage(std::move(bitmap), 1.0);
}

Image QRCode::imageForString(const std::string& text, double side) {
  auto code = encode(text);
  return code ? code->image(side) : Image();
}

}  // namespace ui
