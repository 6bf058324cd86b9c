/*
 * Loads, creates, encodes and resizes pictures, each result being an Image around shared constant
 * data. A bundle picture keeps its encoded bytes, with just its size and format read at loading,
 * while data and files from elsewhere are decoded at once. Sources that cannot be read give a null
 * Image, and the methods here accept one, answering with empty values.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/QtBridge.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <map>
#include <vector>

namespace ui {

namespace {
const std::string kEmpty;

// A dot counts only after the last slash, so "a.b/c" has no extension.
bool hasExtension(const std::string& name) {
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
}  // namespace

Image Image::named(const std::string& name) {
  if (!foundation::Bundle::isPlainName(name)) return Image();
  static std::map<std::string, Image> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::vector<std::pair<std::string, double>> candidates;
  for (const std::string dir : {"images/", ""}) {
    if (hasExtension(name)) {
      candidates.emplace_back(dir + name, 1.0);
    } else {
      for (const std::string ext : {".png", ".jpg"}) {
        candidates.emplace_back(dir + name + "@2x" + ext, 2.0);
        candidates.emplace_back(dir + name + ext, 1.0);
        candidates.emplace_back(dir + name + "@3x" + ext, 3.0);
      }
    }
  }
  for (const auto& [file, scale] : candidates) {
    auto bytes = foundation::Bundle::dataForResource(file);
    if (!bytes) continue;
    QByteArray encoded = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    // A file that is there but is no readable picture does not end the search; the next candidate
    // is tried.
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) continue;
    const QImage::Format format = reader.imageFormat();
    // A format the reader cannot tell counts as not opaque.
    const bool opaque = format != QImage::Format_Invalid &&
                        QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::IgnoresAlpha;
    // The buffer reads from `encoded`, so it is closed before those bytes are moved away.
    buffer.close();
    auto data = std::make_shared<ImageData>();
    data->encoded = std::move(encoded);
    data->encodedSize = size;
    data->opaque = opaque;
    data->scale = scale;
    data->name = name;
    Image found(std::shared_ptr<const ImageData>(std::move(data)));
    // Later calls share this data, so images of the same name compare equal. Misses are not cached
    // and are searched for again.
    cache[name] = found;
    return found;
  }
  return Image();
}

Image Image::withData(const std::string& bytes, double scale) {
  QImage img;
  if (bytes.empty() || !img.loadFromData(QByteArray::fromStdString(bytes))) return Image();
  return qt::makeImage(std::move(img), scale);
}

Image Image::withContentsOfFile(const std::string& path) {
  QImage img;
  if (!img.load(QString::fromStdString(path))) return Image();
  return qt::makeImage(std::move(img));
}

Image Image::filled(const Color& color, Size size) {
  int w = std::max(1, static_cast<int>(std::ceil(size.width)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height)));
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(qt::color(color));
  return qt::makeImage(std::move(img));
}

Size Image::size() const {
  if (!data_) return {};
  QSize pixels = data_->pixelSize();
  // A bitmap 100 pixels wide at scale 2 is 50 points wide.
  return {pixels.width() / data_->scale, pixels.height() / data_->scale};
}

double Image::scale() const { return data_ ? data_->scale : 1.0; }

const std::string& Image::name() const { return data_ ? data_->name : kEmpty; }

std::string Image::pngData() const {
  if (!data_) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  data_->pixels().save(&buffer, "PNG");
  return out.toStdString();
}

std::string Image::jpegData(double quality) const {
  if (!data_) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  // JPEG stores no alpha, so the pixels are first converted to a format without it.
  QImage rgb = data_->pixels().convertToFormat(QImage::Format_RGB32);
  rgb.save(&buffer, "JPG", static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100));
  return out.toStdString();
}

Image Image::scaledTo(Size size) const {
  if (!data_ || size.isEmpty()) return Image();
  // The size is in points, so 50 by 50 at scale 2 makes 100 by 100 pixels. Proportions are not
  // kept.
  QImage scaled = data_->pixels().scaled(static_cast<int>(std::lround(size.width * data_->scale)),
                                      static_cast<int>(std::lround(size.height * data_->scale)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return qt::makeImage(std::move(scaled), data_->scale);
}

Image Image::croppedTo(const Rect& pixels) const {
  if (!data_) return Image();
  // Aligning widens outwards: x from 1.2 to 3.7 takes the three pixel columns 1 to 3. The
  // intersection then cuts off what lies beyond the bitmap.
  QRect area = QRectF(pixels.x(), pixels.y(), pixels.width(), pixels.height()).toAlignedRect() & data_->pixels().rect();
  if (area.isEmpty()) return Image();
  return qt::makeImage(data_->pixels().copy(area), 1.0);
}

}  // namespace ui
