/*
 * Measures, cuts and compares UTF-8 strings in UTF-16 units by converting them to QString, whose
 * sizes and positions count those units, and converting the result back.
 */
#include "platform/ui/TextRange.h"

#include <QString>

namespace ui {

std::size_t TextRange::length16(const std::string& text) {
  return static_cast<std::size_t>(QString::fromStdString(text).size());
}

std::string TextRange::replacing(const std::string& text, TextRange range, const std::string& replacement) {
  QString s = QString::fromStdString(text);
  qsizetype loc = std::min<qsizetype>(static_cast<qsizetype>(range.location), s.size());
  // The length is clipped to what is left after loc: on five units, {3, 10} becomes {3, 2}. A
  // location just past the end leaves a length of 0, so the replacement is appended.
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

std::pair<TextRange, std::string> TextRange::difference(const std::string& before, const std::string& after) {
  QString a = QString::fromStdString(before), b = QString::fromStdString(after);
  qsizetype prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  qsizetype suffix = 0;
  // Stopping at the prefix keeps the two matches from overlapping when characters repeat: "aa" to
  // "aaa" has prefix 2 and suffix 0, which gives range {2, 0} and the new text "a".
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
    ++suffix;
  }
  TextRange range{static_cast<std::size_t>(prefix), static_cast<std::size_t>(a.size() - prefix - suffix)};
  return {range, b.mid(prefix, b.size() - prefix - suffix).toStdString()};
}

}  // namespace ui
