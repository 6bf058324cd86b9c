#pragma once

#include "platform/ui/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class QRErrorLevel { L, M, Q, H };
// How the encoder treats characters that are neither digits nor upper-case letters: as 8-bit
// bytes, or (Kanji) as Shift-JIS pairs where they form one.
enum class QRMode { EightBit, Kanji };

// A QR symbol encoded with libqrencode: `width` modules per side, row by row.
class QRCode {
 public:
  // Encodes the UTF-8 bytes of a text. Version 0 takes the smallest version that holds the data.
  // Absent for an empty text or one that does not fit (a version from 0 to 40 only).
  static std::optional<QRCode> encode(const std::string& text, int version = 0,
                                      QRErrorLevel level = QRErrorLevel::L, QRMode mode = QRMode::EightBit,
                                      bool caseSensitive = true);

  int version() const { return version_; }
  int width() const { return width_; }
  bool isDark(int x, int y) const;

  // A square picture of `side` points (whole pixels, scale 1): the dark modules in black on a
  // transparent ground, each side / (width + 6) points large (single precision), with a quiet
  // zone of three modules all round. Null when the side is under one pixel.
  Image image(double side) const;
  // encode(text) drawn at `side`; null when the text is empty or cannot be encoded.
  static Image imageForString(const std::string& text, double side);

 private:
  QRCode(int version, int width, std::vector<unsigned char> modules)
      : version_(version), width_(width), modules_(std::move(modules)) {}
  int version_;
  int width_;
  std::vector<unsigned char> modules_;
};

}  // namespace ui
