#pragma once

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// The pieces the goods-order rows (the lists', the details', the purchase's) are built of, each
// added to `parent` in the look those rows share.
namespace RKGoodsOrderCellViews {

// `label` (a plain label when absent) in the system font of `size`, coloured `color` ("#rrggbb").
std::shared_ptr<ui::Label> label(ui::View& parent, double size, const char* color,
                                 std::shared_ptr<ui::Label> label = nullptr);
// A view filled with `color`: a hairline between parts, or the gap between rows.
std::shared_ptr<ui::View> line(ui::View& parent, const char* color = "#e5e5e5");
// The goods' picture, filling its frame and clipped to it.
std::shared_ptr<ui::ImageView> goodsImageView(ui::View& parent);
// The red outlined button of an order's action, its title in the system font of `fontSize`.
std::shared_ptr<ui::Button> actionButton(ui::View& parent, double fontSize);

}  // namespace RKGoodsOrderCellViews
