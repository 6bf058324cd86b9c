/*
 * Creates the content view up front, because layoutSubviews dereferences it without a check.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {
  contentView_ = std::make_shared<View>();
  addSubview(contentView_);
}

}  // namespace ui
