/*
 * Converts the toolkit's colours, fonts and images to Qt's, and measures and paints text with
 * them. Text takes one of two paths: a single line in one format goes straight through font
 * metrics and the painter, and other text is laid out in a temporary QTextDocument that
 * makeDocument builds and usedSize measures. measureText and drawText choose the path for
 * themselves and work everything out afresh on each call. What stays between calls is the decoded
 * bitmap in ImageData.
 */
#include "platform/ui/QtBridge.h"

#include "platform/ui/View.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace ui {

// The bytes are decoded once and then dropped, so an empty `encoded` means that `image` is the
// final bitmap. They are dropped even when decoding fails, and a null image is returned from then
// on.
const QImage& ImageData::pixels() const {
  if (!encoded.isEmpty()) {
    image.loadFromData(encoded);
    encoded.clear();
  }
  return image;
}

}  // namespace ui

namespace ui::qt {

// Components are clamped first because fromRgbF expects values from 0 to 1: a red of 1.2 is taken
// as 1.0.
QColor color(const Color& c) {
  auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return QColor::fromRgbF(clamp(c.red), clamp(c.green), clamp(c.blue), clamp(c.alpha));
}

QFont font(const Font& f) {
  QFont q;
  // Chinese glyphs come from WenQuanYi Micro Hei; name it first so that Latin and Chinese
  // text share one face and screenshots look the same on every machine.
  q.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                 QStringLiteral("DejaVu Sans")});
  // Qt takes whole pixel sizes above zero: 13.5 rounds to 14, and 0.3, which would round to 0,
  // becomes 1.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSize()))));
  q.setBold(f.isBold());
  q.setStyleStrategy(QFont::PreferAntialias);
  return q;
}

// The pointer reaches into the data that the Image shares, so it must not outlive that data.
// Asking for it decodes a picture that is still encoded.
const QImage* image(const Image& image) { return image.data() ? &image.data()->pixels() : nullptr; }

Image makeImage(QImage img, double scale, std::string name) {
  if (img.isNull()) return Image();
  auto data = std::make_shared<ImageData>();
  // Read before the move on the next line, which takes the bitmap out of `img`.
  data->opaque = !img.hasAlphaChannel();
  data->image = std::move(img);
  data->scale = scale > 0 ? scale : 1.0;
  data->name = std::move(name);
  return Image(std::shared_ptr<const ImageData>(std::move(data)));
}

namespace {

Qt::Alignment horizontal(TextAlignment a) {
  switch (a) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}

// Formats are laid on in layers: the document's defaults, then the style's font and colour over
// the whole text, then the attributed runs in order, so that a later run wins where two overlap.
std::unique_ptr<QTextDocument> makeDocument(const std::string& text, const TextStyle& style, double width) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDocumentMargin(0);
  doc->setDefaultFont(qt::font(style.font));
  QTextOption option(horizontal(style.alignment));
  if (style.numberOfLines == 1) {
    option.setWrapMode(QTextOption::NoWrap);
  } else {
    option.setWrapMode(style.lineBreak == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  doc->setDefaultTextOption(option);
  QString qtext = QString::fromStdString(text);
  doc->setPlainText(qtext);
  QTextCursor cursor(doc.get());
  cursor.select(QTextCursor::Document);
  QTextCharFormat base;
  base.setForeground(qt::color(style.color));
  base.setFont(qt::font(style.font));
  cursor.mergeCharFormat(base);
  if (style.attributed) {
    for (const auto& run : style.attributed->runs()) {
      QTextCursor c(doc.get());
      // Positions count the QString's UTF-16 units and are cut to its length, because a cursor
      // refuses a position past the end. In a text of 10 units, a run at 8 with length 5 covers 8
      // to 10.
      c.setPosition(static_cast<int>(std::min<std::size_t>(run.range.location, qtext.size())));
      c.setPosition(static_cast<int>(std::min<std::size_t>(run.range.location + run.range.length, qtext.size())),
                    QTextCursor::KeepAnchor);
      QTextCharFormat f;
      // Only the attributes a run sets go into the format, so the merge leaves the others as the
      // base format made them.
      if (run.attributes.font) f.setFont(qt::font(*run.attributes.font));
      if (run.attributes.foregroundColor) f.setForeground(qt::color(*run.attributes.foregroundColor));
      if (run.attributes.underline) f.setFontUnderline(*run.attributes.underline);
      if (run.attributes.strikethrough) f.setFontStrikeOut(*run.attributes.strikethrough);
      c.mergeCharFormat(f);
    }
    if (style.attributed->lineSpacing() > 0) {
      QTextBlockFormat bf;
      bf.setLineHeight(style.attributed->lineSpacing(), QTextBlockFormat::LineDistanceHeight);
      cursor.select(QTextCursor::Document);
      cursor.mergeBlockFormat(bf);
    }
  }
  // A text width of -1 means no limit to QTextDocument.
  doc->setTextWidth(width > 0 ? width : -1);
  return doc;
}

// Bottom of the last line shown, and the widest line among them.
Size usedSize(QTextDocument& doc, int maxLines) {
  doc.documentLayout();  // lays the document out
  double bottom = 0, widest = 0;
  int count = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextLayout* layout = block.layout();
    if (!layout) continue;
    // A line's position is relative to its block, so the block's origin is added to get a bottom
    // in document coordinates.
    QPointF origin = layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
      // Lines are counted across blocks. With a limit of 2 and a first paragraph of three lines,
      // this returns at the third line with the bottom of the second; a limit of 0 never stops the
      // loop.
      if (maxLines > 0 && count >= maxLines) return {std::ceil(widest), std::ceil(bottom)};
      QTextLine line = layout->lineAt(i);
      bottom = origin.y() + line.y() + line.height();
      widest = std::max(widest, line.naturalTextWidth());
      ++count;
    }
  }
  return {std::ceil(widest), std::ceil(bottom)};
}

// An attributed string without runs counts as plain even when it has a line spacing, which
// measureText therefore tests separately.
bool isPlain(const TextStyle& style) { return !style.attributed || style.attributed->runs().empty(); }

}  // namespace

Size measureText(const std::string& text, const TextStyle& style, double maxWidth) {
  if (text.empty()) return {0, 0};
  if (style.numberOfLines == 1 && isPlain(style) &&
      (!style.attributed || style.attributed->lineSpacing() == 0) && text.find('\n') == std::string::npos) {
    QFontMetricsF m(qt::font(style.font));
    double w = std::ceil(m.horizontalAdvance(QString::fromStdString(text)));
    if (maxWidth > 0) w = std::min(w, maxWidth);
    return {w, std::ceil(m.height())};
  }
  auto doc = makeDocument(text, style, style.numberOfLines == 1 ? -1 : maxWidth);
  Size s = usedSize(*doc, style.numberOfLines);
  if (maxWidth > 0) s.width = std::min(s.width, maxWidth);
  return s;
}

void drawText(QPainter& painter, const std::string& text, const TextStyle& style, const Rect& box) {
  if (text.empty() || box.width() <= 0) return;
  painter.save();
  if (style.numberOfLines == 1 && isPlain(style) && text.find('\n') == std::string::npos) {
    QFont f = qt::font(style.font);
    painter.setFont(f);
    painter.setPen(qt::color(style.color));
    QFontMetricsF m(f);
    QString s = QString::fromStdString(text);
    Qt::TextElideMode mode = Qt::ElideRight;
    if (style.lineBreak == LineBreakMode::TruncateHead) mode = Qt::ElideLeft;
    if (style.lineBreak == LineBreakMode::TruncateMiddle) mode = Qt::ElideMiddle;
    if (style.lineBreak == LineBreakMode::Clip || style.lineBreak == LineBreakMode::WordWrap ||
        style.lineBreak == LineBreakMode::CharWrap)
      mode = Qt::ElideNone;
    // Half a unit of slack keeps a text of width 100.3 whole in a box 100 wide, where it would
    // otherwise be shortened.
    if (mode != Qt::ElideNone) s = m.elidedText(s, mode, box.width() + 0.5);
    painter.drawText(qt::rect(box), static_cast<int>(horizontal(style.alignment) | Qt::AlignVCenter), s);
    painter.restore();
    return;
  }
  auto doc = makeDocument(text, style, box.width());
  Size used = usedSize(*doc, style.numberOfLines);
  double h = std::min(used.height, box.height());
  // A text 40 high in a box 60 high starts 10 below the box's top. One taller than the box starts
  // at the top and is cut at the bottom.
  double top = box.y() + (box.height() - h) / 2;
  painter.translate(box.x(), top);
  // The document still holds all its lines; this clip hides those beyond numberOfLines, since
  // `used` ends at the last line allowed.
  painter.setClipRect(QRectF(0, 0, box.width(), h));
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = QRectF(0, 0, box.width(), h);
  ctx.palette.setColor(QPalette::Text, qt::color(style.color));
  doc->documentLayout()->draw(&painter, ctx);
  painter.restore();
}

}  // namespace ui::qt
