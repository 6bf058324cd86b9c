#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The grid layout of a collection view: items fill lines from the left; full lines spread their
// items over the width (a line holding one item centres it), the last line keeps the minimum
// spacing. Horizontal scrolling lays the items out in one row.
class CollectionViewFlowLayout {
 public:
  enum class ScrollDirection { Vertical, Horizontal };

  Size itemSize{50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  Size headerReferenceSize;
  Size footerReferenceSize;
  ScrollDirection scrollDirection = ScrollDirection::Vertical;
};

}  // namespace ui
