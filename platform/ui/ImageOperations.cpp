/*
 * Scales, rotates and blurs pictures by painting into new bitmaps, leaving the source untouched.
 * Blurring works on a copy called the effect, which is blurred, then has its saturation changed,
 * and is then laid over the original, through the mask if there is one, before the tint goes on
 * top. The pixel helpers rely on 32-bit premultiplied pixels, which bitmapOf provides.
 */
#include "platform/ui/ImageOperations.h"

#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The fixed format lets the helpers read scan lines as QRgb. A null picture gives a null bitmap.
QImage bitmapOf(const Image& image) {
  const QImage* source = qt::image(image);
  return source ? source->convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

// One pass of a box blur of odd `size` along rows (or columns), edges extended.
void boxBlur(QImage& image, int size, bool horizontal) {
  int w = image.width(), h = image.height();
  int half = size / 2;
  int lines = horizontal ? h : w, length = horizontal ? w : h;
  // A copy of the current line, since the window still needs original values of pixels already
  // overwritten.
  std::vector<QRgb> line(length);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < length; ++i) {
      line[i] = horizontal ? reinterpret_cast<const QRgb*>(image.constScanLine(l))[i]
                           : reinterpret_cast<const QRgb*>(image.constScanLine(i))[l];
    }
    // Running totals of the window, so the work for each pixel does not grow with the box size.
    long sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb p, int sign) {
      sum[0] += sign * qAlpha(p);
      sum[1] += sign * qRed(p);
      sum[2] += sign * qGreen(p);
      sum[3] += sign * qBlue(p);
    };
    auto at = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
    for (int i = -half; i <= half; ++i) add(at(i), 1);
    for (int i = 0; i < length; ++i) {
      // Averaging premultiplied values weights each colour by its alpha, so transparent pixels add
      // no colour of their own.
      QRgb out = qRgba(static_cast<int>(sum[1] / size), static_cast<int>(sum[2] / size),
                       static_cast<int>(sum[3] / size), static_cast<int>(sum[0] / size));
      if (horizontal) {
        reinterpret_cast<QRgb*>(image.scanLine(l))[i] = out;
      } else {
        reinterpret_cast<QRgb*>(image.scanLine(i))[l] = out;
      }
      // Slides the window on by one pixel. With size 3 and values 10, 20, 60 the first sum is 10 +
      // 10 + 20 = 40, written as 13; dropping a 10 and adding 60 gives 90, written as 30.
      add(at(i - half), -1);
      add(at(i + half + 1), 1);
    }
  }
}

// Saturation as a colour matrix over luminance (Rec. 709 weights), on premultiplied pixels.
void saturate(QImage& image, double factor) {
  const double r = 0.2126, g = 0.7152, b = 0.0722;
  double s = factor;
  // Each row adds up to 1, so greys stay as they are at any factor. At factor 0 all rows are
  // equal, and opaque pure red becomes 54 in every channel.
  double m[3][3] = {{r + (1 - r) * s, g - g * s, b - b * s},
                    {r - r * s, g + (1 - g) * s, b - b * s},
                    {r - r * s, g - g * s, b + (1 - b) * s}};
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = row[x];
      int a = qAlpha(p);
      double in[3] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
      int out[3];
      for (int c = 0; c < 3; ++c) {
        // A premultiplied channel may not exceed its alpha, so that is the upper limit, not 255.
        out[c] = std::clamp(static_cast<int>(std::lround(m[c][0] * in[0] + m[c][1] * in[1] + m[c][2] * in[2])), 0, a);
      }
      row[x] = qRgba(out[0], out[1], out[2], a);
    }
  }
}

}  // namespace

Image ImageOperations::scaled(const Image& image, double factor) {
  // Written as a negated comparison so that NaN is refused too.
  if (image.isNull() || !(factor > 0) || !std::isfinite(factor)) return Image();
  // In points, so a picture 100 pixels wide at scale 2 comes out 50 pixels wide at factor 1.
  Size s = image.size();
  int w = std::max(1, static_cast<int>(std::lround(s.width * factor)));
  int h = std::max(1, static_cast<int>(std::lround(s.height * factor)));
  // Checked before the bitmap is allocated; a side above the limit gives a null image.
  if (w > 16384 || h > 16384) return Image();
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(0, 0, w, h), *qt::image(image));
  painter.end();
  return qt::makeImage(std::move(out), 1.0);
}

Image ImageOperations::rotated(const Image& image, double degrees) {
  const QImage* source = qt::image(image);
  if (!source || !std::isfinite(degrees)) return Image();
  int w = source->width(), h = source->height();
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // The origin goes to the centre and the picture is drawn half its size back, so it turns about
  // its middle.
  painter.translate(w / 2.0, h / 2.0);
  painter.rotate(degrees);  // clockwise, the y axis pointing down
  painter.drawImage(QRectF(-w / 2.0, -h / 2.0, w, h), *source);
  painter.end();
  return qt::makeImage(std::move(out), 1.0);
}

Image ImageOperations::blurred(const Image& image, double radius, const std::optional<Color>& tint,
                               double saturationDeltaFactor, const Image& mask) {
  QImage original = bitmapOf(image);
  if (original.isNull()) return Image();
  QImage effect = original.copy();
  // Converts points to pixels; a radius that is not finite counts as 0.
  double inputRadius = (std::isfinite(radius) ? radius : 0) * image.scale();
  if (inputRadius > 0.1) {
    // Three box blurs approximate a Gaussian of that radius.
    int size = static_cast<int>(std::floor(inputRadius * 3.0 * std::sqrt(2 * kPi) / 4 + 0.5));
    // The size must be odd for the box to have a middle pixel. A radius of 4 pixels works out at 8
    // and is raised to 9.
    if (size % 2 != 1) size += 1;
    // At this cap, itself odd, the box already reaches across the whole line from any pixel, so
    // the limit bounds the work.
    size = std::min(size, 2 * std::max(original.width(), original.height()) + 1);
    for (int pass = 0; pass < 3; ++pass) {
      boxBlur(effect, size, true);
      boxBlur(effect, size, false);
    }
  }
  if (std::isfinite(saturationDeltaFactor) && std::abs(saturationDeltaFactor - 1.0) > 1e-6) {
    saturate(effect, saturationDeltaFactor);
  }
  QImage out = original.copy();
  QPainter painter(&out);
  const QImage* maskBitmap = qt::image(mask);
  if (maskBitmap) {
    QImage masked = effect;
    QPainter maskPainter(&masked);
    // Keeps the effect only as far as the mask's alpha allows. The mask is stretched to the
    // picture's size.
    maskPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    maskPainter.drawImage(QRectF(0, 0, masked.width(), masked.height()), *maskBitmap);
    maskPainter.end();
    painter.drawImage(0, 0, masked);
  } else {
    // Replaces the original outright, alpha included; blending would let it show through where the
    // effect is translucent. The normal mode is restored afterwards so that the tint blends.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, effect);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (tint && !tint->isClear()) painter.fillRect(out.rect(), qt::color(*tint));
  // Painting must end before the bitmap is moved into the result.
  painter.end();
  return qt::makeImage(std::move(out), image.scale());
}

}  // namespace ui
