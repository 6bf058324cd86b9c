#pragma once

#include <memory>
#include <string>

namespace ui {
class Label;
class TextField;
class View;
class ImageView;
}  // namespace ui
class RKImgPickView;

// What the shop data cells share: their captions, fields and underlines, and the way a slot
// shows a picture kept at a web address.
namespace RKShopDataCellParts {
constexpr double kRowHeight = 48;
constexpr double kCaptionWidth = 80;
// A grey caption at the left of a row.
std::shared_ptr<ui::Label> caption(const std::string& text);
// A borderless field of size 15.
std::shared_ptr<ui::TextField> field(const std::string& placeholder);
// A thin row separator ("#e9e9e9").
std::shared_ptr<ui::ImageView> line();
// Shows the picture at `url` on the slot's button (placeholder "ph_store" meanwhile), marks the
// slot filled and keeps the decoded picture as the slot's image once it arrives.
void showPicture(const std::shared_ptr<RKImgPickView>& slot, const std::string& url);
// Ends editing in the table (the cell's superview) so the keyboard closes.
void endEditingAbove(ui::View& cell);
}  // namespace RKShopDataCellParts
