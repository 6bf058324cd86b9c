/*
 * Paints a test picture with a differently coloured band along each side, and reads back which
 * colour shows near the middle of each side of any picture. Reading goes from encoded bytes to
 * pixels to four sampled points, each named after the closest of five colours, so pictures can be
 * compared by name after cropping, scaling or recompression.
 */
#include "tests/support/EdgedPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <limits>
#include <utility>

namespace testsupport {

namespace {

const std::pair<const char*, QColor> kColours[] = {
    {"red", Qt::red}, {"blue", Qt::blue}, {"green", Qt::green}, {"yellow", Qt::yellow}, {"white", Qt::white}};

std::string nearest(const QColor& seen) {
  const char* best = "";
  int bestDistance = std::numeric_limits<int>::max();
  for (const auto& [name, colour] : kColours) {
    const int r = seen.red() - colour.red(), g = seen.green() - colour.green(), b = seen.blue() - colour.blue();
    const int distance = r * r + g * g + b * b;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  return best;
}

Edges edgesOfPixels(const QImage& pixels) {
  if (pixels.isNull()) return {};
  // A few pixels in from the edge, clear of the blur a scaling leaves on the outermost row.
  const int w = pixels.width(), h = pixels.height();
  // A quarter of the shorter side caps the inset, so small pictures are sampled inside themselves:
  // 100 by 40 gives 3, 8 by 8 gives 2.
  const int in = std::min(3, std::min(w, h) / 4);
  return {nearest(pixels.pixelColor(w / 2, in)), nearest(pixels.pixelColor(w / 2, h - 1 - in)),
          nearest(pixels.pixelColor(in, h / 2)), nearest(pixels.pixelColor(w - 1 - in, h / 2))};
}

}  // namespace

ui::Image edgedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      QColor colour = Qt::white;
      if (x < width / 10) colour = Qt::green;
      if (x >= width - width / 10) colour = Qt::yellow;
      // Set after the side bands, so red and blue take the corners. A height under 10 has neither,
      // as its tenth rounds down to 0.
      if (y < height / 10) colour = Qt::red;
      if (y >= height - height / 10) colour = Qt::blue;
      image.setPixelColor(x, y, colour);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ui::Image::withData(bytes.toStdString());
}

Edges edgesOf(const ui::Image& image) { return image ? edgesOfBytes(image.pngData()) : Edges{}; }

Edges edgesOfBytes(const std::string& encoded) {
  return edgesOfPixels(QImage::fromData(QByteArray::fromStdString(encoded)));
}

}  // namespace testsupport
