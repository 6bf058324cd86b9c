#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// One page of the guide: a picture, and below it a text block with a title and a line of text.
// The guide moves the picture and the text block sideways through the four constraint values
// below; layoutSubviews places them from those values.
class RKGuideUnitView : public ui::View {
 public:
  // Resting values.
  static constexpr double kImageLeft = 53;
  static constexpr double kImageSize = 269;

  RKGuideUnitView();

  // Sets the frame, lays the page out at once, then shows the bundle image and the two texts.
  void setFrame(const ui::Rect& frame, const std::string& image, const std::string& title, const std::string& content);
  using ui::View::setFrame;

  const std::shared_ptr<ui::View>& detailView() const { return detailView_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& contentLab() const { return contentLab_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

  // The text block's horizontal offset from the page's centre, and its leading offset; both
  // hold the same value whenever the guide sets them, and the block follows the centre.
  double detailViewCenterCon() const { return detailViewCenterCon_; }
  void setDetailViewCenterCon(double value);
  double detailXLeftCon() const { return detailXLeftCon_; }
  void setDetailXLeftCon(double value);
  // The picture's horizontal offset from its centred place, and its leading distance; the
  // picture's left edge is the leading distance plus the offset.
  double mainImgXCon() const { return mainImgXCon_; }
  void setMainImgXCon(double value);
  double mainImgXLeft() const { return mainImgXLeft_; }
  void setMainImgXLeft(double value);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> detailView_;
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Label> contentLab_;
  std::shared_ptr<ui::ImageView> imageView_;
  double detailViewCenterCon_ = 0;
  double detailXLeftCon_ = 0;
  double mainImgXCon_ = 0;
  double mainImgXLeft_ = kImageLeft;
};
