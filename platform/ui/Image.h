#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {

struct ImageData;

// An immutable picture; a default Image is "no image" (what the toolkit returns for a missing name).
class Image {
 public:
  Image() = default;

  // A bundle image by plain name ("logo_refresh", "x.png"); looked up under resources/images and
  // resources, with or without the @2x mark and the .png or .jpg extension. Missing: a null image;
  // so is a name with a path separator, "." or "..", or one too long to name a file (names also
  // come from replies).
  static Image named(const std::string& name);
  // Decodes PNG, JPEG and the other formats Qt reads; null when the bytes are not a picture.
  static Image withData(const std::string& bytes, double scale = 1.0);
  static Image withContentsOfFile(const std::string& path);
  // A picture of one colour.
  static Image filled(const Color& color, Size size);

  bool isNull() const { return !data_; }
  explicit operator bool() const { return !isNull(); }
  // Size in points (pixels divided by the scale); zero for a null image.
  Size size() const;
  double scale() const;
  // The name it was loaded with (empty when not from the bundle).
  const std::string& name() const;

  // Encoded bytes; empty for a null image. JPEG quality from 0 to 1.
  std::string pngData() const;
  std::string jpegData(double quality) const;
  // The picture drawn at a new size in points.
  Image scaledTo(Size size) const;
  // The part of the bitmap inside a rectangle given in pixels (widened to whole pixels and cut to
  // the bitmap), as a new image of scale 1; null when nothing of the bitmap lies inside.
  Image croppedTo(const Rect& pixels) const;

  // Same picture object.
  bool operator==(const Image& o) const { return data_ == o.data_; }

  const std::shared_ptr<const ImageData>& data() const { return data_; }
  explicit Image(std::shared_ptr<const ImageData> data) : data_(std::move(data)) {}

 private:
  std::shared_ptr<const ImageData> data_;
};

}  // namespace ui
