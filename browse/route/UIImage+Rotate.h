#pragma once

#include "platform/ui/Image.h"

// The route markers' arrows turned to a step's heading.
namespace Rotate {

// The picture turned `degrees` clockwise on screen about its centre, on a canvas of the same
// pixel size at scale 1 (corners that turn outside are cut off).
ui::Image imageRotatedByDegrees(const ui::Image& image, double degrees);

}  // namespace Rotate
