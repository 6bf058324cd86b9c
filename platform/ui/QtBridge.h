#pragma once

// Platform-internal bridge between the ui types and Qt. Only platform code includes this header
// (for example a web view or a map view that embeds its own Qt widget in a ui::View).

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextAlignment.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QPainter;
class QWidget;

namespace ui {

class View;

struct ImageData {
  // The bitmap; a picture kept encoded is decoded here on first use.
  const QImage& pixels() const;
  QSize pixelSize() const { return encoded.isEmpty() ? image.size() : encodedSize; }

  mutable QImage image;
  // Bundle pictures stay encoded until drawn or read, so pages and backgrounds that are never
  // shown cost their file's bytes, not their bitmap's.
  mutable QByteArray encoded;
  QSize encodedSize;
  // No pixel of it can be transparent (its format has no alpha), known before it is decoded.
  bool opaque = false;
  // Copies decoded at a smaller size, shared by the views that draw it at that size (pixels).
  mutable std::map<std::pair<int, int>, std::weak_ptr<const QImage>> reduced;
  double scale = 1.0;
  std::string name;
};

namespace qt {

QColor color(const Color& c);
QFont font(const Font& f);
inline QRectF rect(const Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline QString string(const std::string& s) { return QString::fromStdString(s); }
const QImage* image(const Image& image);
Image makeImage(QImage image, double scale = 1.0, std::string name = {});

// The Qt widget that shows a view.
QWidget* widget(const View& view);

// How a piece of text is set: the label's own attributes plus optional attributed runs.
struct TextStyle {
  Font font;
  Color color = Color::blackColor();
  TextAlignment alignment = TextAlignment::Left;
  int numberOfLines = 1;  // 0: as many as needed
  LineBreakMode lineBreak = LineBreakMode::TruncateTail;
  const AttributedString* attributed = nullptr;
};

// Size the text needs within `maxWidth` (<= 0: unlimited width), limited to the style's lines.
Size measureText(const std::string& text, const TextStyle& style, double maxWidth);
// Draws the text in `box`, vertically centred as a label does.
void drawText(QPainter& painter, const std::string& text, const TextStyle& style, const Rect& box);

}  // namespace qt
}  // namespace ui
