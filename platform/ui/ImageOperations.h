#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <optional>

namespace ui {

// Picture work beyond what an Image does itself (JPEG and PNG data, scaling to a size and cutting
// a pixel rectangle are Image's own). A null picture gives a null result. Drawing into a bitmap
// of a given size is BitmapContext's.
class ImageOperations {
 public:
  // Drawn into a bitmap of the picture's size (in points) times `factor`, at scale 1.
  static Image scaled(const Image& image, double factor);
  // Turned `degrees` clockwise about its centre, on a canvas of the same pixel size at scale 1
  // (corners that turn outside are cut off, what turns in is transparent).
  static Image rotated(const Image& image, double degrees);
  // The picture blurred with `radius` (points), its saturation multiplied by
  // `saturationDeltaFactor` (1: unchanged, 0: grey), drawn over the original through `mask`
  // (its alpha; no mask: everywhere), then `tint` laid over the whole. A radius of 0 does not
  // blur. The result keeps the picture's scale.
  static Image blurred(const Image& image, double radius, const std::optional<Color>& tint,
                       double saturationDeltaFactor = 1.0, const Image& mask = Image());
};

}  // namespace ui
