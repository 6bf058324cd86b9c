/*
 * Passes the picture and its angle straight to the platform's rotation, unchanged.
 */
#include "browse/route/UIImage+Rotate.h"

#include "platform/ui/ImageOperations.h"

namespace Rotate {

ui::Image imageRotatedByDegrees(const ui::Image& image, double degrees) {
  return ui::ImageOperations::rotated(image, degrees);
}

}  // namespace Rotate
