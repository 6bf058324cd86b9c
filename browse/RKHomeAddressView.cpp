/*
 * Builds the address bar's parts once and places them from the right edge inwards, so that the
 * address gets whatever width is left. Taps are passed on to two blocks that the owner sets; the
 * bar itself changes no state on a tap.
 */
#include "browse/RKHomeAddressView.h"

#include "api/Utils.h"

#include <algorithm>
#include <cmath>

RKHomeAddressView::RKHomeAddressView() {
  setBackgroundColor(ui::Color::whiteColor());
  pinImg_ = std::make_shared<ui::ImageView>(ui::Image::named("ic_home_location"));
  pinImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(pinImg_);

  addressLab_ = std::make_shared<ui::Label>();
  addressLab_->setFont(ui::Font::systemFontOfSize(13));
  addressLab_->setTextColor(Utils::colorWithHexString("#666666"));
  addSubview(addressLab_);

  refreshBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  refreshBtn_->setImage(ui::Image::named("ic_home_refresh"));
  // The block is looked up at the time of the tap, so it can be set or replaced after
  // construction, and a tap without one does nothing.
  refreshBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (refreshAddressBlock_) refreshAddressBlock_();
  });
  addSubview(refreshBtn_);

  industryBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  industryBtn_->setTitleColor(Utils::colorWithHexString("#999999"));
  industryBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  industryBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  industryBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (allIndustryBlock_) allIndustryBlock_();
  });
  addSubview(industryBtn_);

  expandImg_ = std::make_shared<ui::ImageView>(ui::Image::named("uphome"));
  expandImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(expandImg_);

  line_ = std::make_shared<ui::View>();
  line_->setBackgroundColor(Utils::colorWithHexString("#e5e5e5"));
  addSubview(line_);
}

void RKHomeAddressView::layoutSubviews() {
  double w = bounds().width();
  double h = bounds().height();
  // The button follows its title's width, rounded up with 4 points to spare, but stops at 120 so
  // that a long industry name cannot crowd out the address.
  double industryWidth = std::min(120.0, std::ceil(industryBtn_->titleLabel()->sizeThatFits({0, 0}).width) + 4);
  expandImg_->setFrame({w - 10 - 12, (h - 12) / 2, 12, 12});
  industryBtn_->setFrame({w - 26 - industryWidth, 0, industryWidth, h});
  pinImg_->setFrame({10, (h - 16) / 2, 16, 16});
  double right = industryBtn_->frame().x() - 8;
  refreshBtn_->setFrame({right - 30, (h - 30) / 2, 30, 30});
  // A hidden refresh button gives its room to the address. With w 375 and an industry width of 60,
  // right is 281: the label is 215 wide beside the button and 249 without it.
  double labelRight = refreshBtn_->isHidden() ? right : right - 34;
  addressLab_->setFrame({32, 0, std::max(0.0, labelRight - 32), h});
  line_->setFrame({0, h - 0.5, w, 0.5});
}
