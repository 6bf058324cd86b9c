#include "platform/ui/TextRange.h"

#include <QString>

namespace ui {

std::size_t TextRange::length16(const std::string& text) {
  return static_cast<std::size_t>(QString::fromStdString(text).size());
}

std::string TextRange::replacing(const std::string& text, TextRange range, const std::string& replacement) {
  QString s = QString::fromStdString(text);
  qsizetype loc = std::min<qsizetype>(static_cast<qsizetype>(range.location), s.size());
  qsizetype len = std::min<qsizetype>(static_cast<qsizetype>(range.length), s.size() - loc);
  s.replace(loc, len, QString::fromStdString(replacement));
  return s.toStdString();
}

std::string TextRange::substring(const std::string& text, TextRange range) {
  QString s = QString::fromStdString(text);
  qsizetype loc = std::min<qsizetype>(static_cast<qsizetype>(range.location), s.size());
  qsizetype len = std::min<qsizetype>(static_cast<qsizetype>(range.length), s.size() - loc);
  return s.mid(loc, len).toStdString();
}

}  // namespace ui
