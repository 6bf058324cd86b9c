#pragma once

#include <memory>

class DLNLabel;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The views the mall's cells (in-shop offers, the offer detail, the goods detail) are built of.
namespace RKOfferViews {

// One line in the system font of `size`, coloured "#rrggbb".
std::shared_ptr<ui::Label> label(double size, const char* colour);
// The same, wrapping onto as many lines as the text needs.
std::shared_ptr<DLNLabel> wrappingLabel(double size, const char* colour);
// A picture filling its frame, cropped to it.
std::shared_ptr<ui::ImageView> picture();

}  // namespace RKOfferViews
