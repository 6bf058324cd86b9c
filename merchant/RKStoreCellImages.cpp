#include "merchant/RKStoreCellImages.h"

#include "platform/net/ImageCache.h"
#include "platform/ui/ImageView.h"

namespace RKStoreCellImages {

bool isWebAddress(const std::string& text) {
  return text.find("http://") != std::string::npos || text.find("https://") != std::string::npos;
}

bool show(const std::shared_ptr<ui::ImageView>& view, const std::string& text, const std::string& placeholder) {
  if (!view) return false;
  if (isWebAddress(text)) {
    net::ImageCache::shared().setImage(view, text, ui::Image::named(placeholder));
    return false;
  }
  net::ImageCache::shared().cancel(*view);
  // A shop without a picture keeps the placeholder rather than an empty circle.
  view->setImage(text.empty() ? ui::Image::named(placeholder) : ui::Image::named(text));
  return !text.empty();
}

}  // namespace RKStoreCellImages
