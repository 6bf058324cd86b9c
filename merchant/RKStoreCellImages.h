#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// The store cells' rule for a picture text: a web address is loaded through the image cache with
// a placeholder shown meanwhile; any other non-empty text names a picture of the app.
namespace RKStoreCellImages {
bool isWebAddress(const std::string& text);
// Returns whether the text named a picture of the app (not a web address, not empty).
bool show(const std::shared_ptr<ui::ImageView>& view, const std::string& text, const std::string& placeholder);
}  // namespace RKStoreCellImages
