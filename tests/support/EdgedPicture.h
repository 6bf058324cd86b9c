#pragma once

#include "platform/ui/Image.h"

#include <ostream>
#include <string>

namespace testsupport {

// A picture that tells where it was cut: a band along each edge, a tenth of the side deep, red
// on top, blue at the bottom, green on the left and yellow on the right (the top and bottom bands
// run over the corners), white inside.
ui::Image edgedPicture(int width, int height);

// What shows at the middle of each edge of a picture, by the nearest of the picture's colours
// ("red", "blue", "green", "yellow", "white"), so that a coarse JPEG reads the same.
struct Edges {
  std::string top, bottom, left, right;
  bool operator==(const Edges&) const = default;
};
Edges edgesOf(const ui::Image& image);
// A picture of a size picked, and the edges a screen keeps of it.
struct EdgedCase {
  const char* name;
  int width;
  int height;
  Edges edges;
};
// The same for a picture's encoded bytes (JPEG, PNG).
Edges edgesOfBytes(const std::string& encoded);

inline std::ostream& operator<<(std::ostream& out, const Edges& e) {
  return out << "top " << e.top << ", bottom " << e.bottom << ", left " << e.left << ", right " << e.right;
}

}  // namespace testsupport
