#pragma once

// Reads QR codes out of pictures with zbar, as a phone's camera would. For test executables that
// link zbar (PkgConfig::ZBAR).
#include "platform/ui/Image.h"
#include "platform/ui/QtBridge.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <zbar.h>

#include <string>
#include <vector>

namespace testsupport {

// The texts zbar finds in a picture laid on `ground`, with a margin all round.
inline std::vector<std::string> decodeQRCodes(const ui::Image& image, QColor ground = Qt::white) {
  using namespace zbar;  // its C interface lives there when included from C++
  const QImage* code = ui::qt::image(image);
  if (!code) return {};
  QImage page(code->width() + 40, code->height() + 40, QImage::Format_RGB32);
  page.fill(ground);
  QPainter painter(&page);
  painter.drawImage(20, 20, *code);
  painter.end();
  QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
  std::vector<unsigned char> bytes;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    bytes.insert(bytes.end(), line, line + grey.width());
  }
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* frame = zbar_image_create();
  zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(frame, grey.width(), grey.height());
  zbar_image_set_data(frame, bytes.data(), bytes.size(), nullptr);
  std::vector<std::string> found;
  if (zbar_scan_image(scanner, frame) > 0) {
    for (const zbar_symbol_t* s = zbar_image_first_symbol(frame); s; s = zbar_symbol_next(s)) {
      found.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
    }
  }
  zbar_image_destroy(frame);
  zbar_image_scanner_destroy(scanner);
  return found;
}

}  // namespace testsupport
