#pragma once

// Screenshots of the facility tests. Each test checks its picture itself; with the environment
// variable ORVALO_SCREENSHOT_DIR set, a copy is also kept there to be looked at.

#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace facility {

// Draws the view, keeps a copy when asked to, and returns the picture.
inline QImage screenshot(ui::View& view, const std::string& name) {
  ui::Image image = ui::Snapshot::of(view);
  QImage picture = QImage::fromData(QByteArray::fromStdString(image.pngData()), "PNG");
  if (const char* dir = std::getenv("ORVALO_SCREENSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    picture.save(QString::fromStdString((std::filesystem::path(dir) / (name + ".png")).string()), "PNG");
  }
  return picture;
}

// Pixels of roughly that colour (each component within `tolerance` of 0..255) inside a rectangle.
inline int countColour(const QImage& image, QRect area, QColor colour, int tolerance = 40) {
  int n = 0;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance && c.alpha() > 128) {
        ++n;
      }
    }
  }
  return n;
}

}  // namespace facility
