/*
 * Builds one picture-and-text page whose subviews are created once and placed by frame arithmetic.
 * The constructor only styles and nests them; the offset setters store a number and request
 * layout, and layoutSubviews turns the stored numbers into frames. Several offsets can therefore
 * change before one layout pass.
 */
#include "shell/RKGuideUnitView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextAlignment.h"

namespace {
constexpr double kImageTop = 100;
constexpr double kDetailGap = 48;
constexpr double kDetailHeight = 70;
}  // namespace

RKGuideUnitView::RKGuideUnitView() {
  setBackgroundColor(ui::Color::clearColor());
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(imageView_);

  detailView_ = std::make_shared<ui::View>();
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::boldSystemFontOfSize(22));
  titleLab_->setTextColor(ui::Color::whiteColor());
  titleLab_->setTextAlignment(ui::TextAlignment::Center);
  contentLab_ = std::make_shared<ui::Label>();
  contentLab_->setFont(ui::Font::systemFontOfSize(15));
  contentLab_->setTextColor(ui::Color::white(1, 0.85));
  contentLab_->setTextAlignment(ui::TextAlignment::Center);
  detailView_->addSubview(titleLab_);
  detailView_->addSubview(contentLab_);
  addSubview(detailView_);
}

void RKGuideUnitView::setFrame(const ui::Rect& frame, const std::string& image, const std::string& title,
                               const std::string& content) {
  // Picks the inherited one-argument overload, which the header's using-declaration keeps visible
  // beside this one.
  setFrame(frame);
  setNeedsLayout();
  layoutIfNeeded();
  imageView_->setImage(ui::Image::named(image));
  titleLab_->setText(title);
  contentLab_->setText(content);
}

void RKGuideUnitView::setDetailViewCenterCon(double value) {
  detailViewCenterCon_ = value;
  setNeedsLayout();
}

void RKGuideUnitView::setDetailXLeftCon(double value) {
  detailXLeftCon_ = value;
  setNeedsLayout();
}

void RKGuideUnitView::setMainImgXCon(double value) {
  mainImgXCon_ = value;
  setNeedsLayout();
}

void RKGuideUnitView::setMainImgXLeft(double value) {
  mainImgXLeft_ = value;
  setNeedsLayout();
}

void RKGuideUnitView::layoutSubviews() {
  const double width = bounds().width();
  // At rest the left edge is 53 + 0, so the picture spans 53 to 322 and is exactly centred only on
  // a page 375 wide.
  imageView_->setFrame({mainImgXLeft_ + mainImgXCon_, kImageTop, kImageSize, kImageSize});
  // The block is as wide as the page; its centre follows the centre offset (the leading offset
  // always agrees with it).
  detailView_->setFrame({detailViewCenterCon_, kImageTop + kImageSize + kDetailGap, width, kDetailHeight});
  // These frames are relative to the text block, whose top is 100 + 269 + 48 = 417. The content
  // ends at 42 + 22 = 64, inside the block's 70.
  titleLab_->setFrame({0, 0, width, 32});
  contentLab_->setFrame({0, 42, width, 22});
}
