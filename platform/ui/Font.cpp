/*
 * Measures text with Qt's floating-point metrics and rounds up, so a box of that size has room for
 * it.
 */
#include "platform/ui/Font.h"

#include "platform/ui/QtBridge.h"

#include <QFontMetricsF>

#include <cmath>

namespace ui {

double Font::lineHeight() const { return std::ceil(QFontMetricsF(qt::font(*this)).height()); }

double Font::widthOfText(const std::string& text) const {
  return std::ceil(QFontMetricsF(qt::font(*this)).horizontalAdvance(QString::fromStdString(text)));
}

}  // namespace ui
