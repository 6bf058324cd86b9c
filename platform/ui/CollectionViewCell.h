#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// An item of a collection view; subclasses put their views in contentView.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(std::string reuseIdentifier = "");
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  virtual void prepareForReuse() {}
  void layoutSubviews() override { contentView_->setFrame(bounds()); }

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  bool selected_ = false;
};

}  // namespace ui
