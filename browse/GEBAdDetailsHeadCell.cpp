/*
 * Draws the head row of an ad: a picture that fills the cell, a dark band along its foot, and the
 * title and shop name in light text on the band. The constructor stacks the views from back to
 * front, layoutSubviews places band and text from the bottom edge, and setCellWithTitle fills them
 * and starts the image load.
 */
#include "browse/GEBAdDetailsHeadCell.h"

#include "api/Utils.h"
#include "platform/net/ImageCache.h"

namespace {
// Has to exceed the 58 at which the title starts above the bottom edge, or the title would stick
// out of the band.
constexpr double kHeadCellShadeHeight = 64;
}

GEBAdDetailsHeadCell::GEBAdDetailsHeadCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  headImgView_ = std::make_shared<ui::ImageView>();
  headImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  headImgView_->setClipsToBounds(true);
  headImgView_->setBackgroundColor(Utils::colorWithHexString("#e2e2e2"));
  contentView()->addSubview(headImgView_);

  // Added after the picture and before the labels, so it darkens the one and not the other.
  shade_ = std::make_shared<ui::View>();
  shade_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.45));
  contentView()->addSubview(shade_);

  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  contentView()->addSubview(titleLabel_);

  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setFont(ui::Font::systemFontOfSize(13));
  nameLabel_->setTextColor(ui::Color::white(0.9));
  contentView()->addSubview(nameLabel_);

  distanceBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  distanceBtn_->setHidden(true);
  contentView()->addSubview(distanceBtn_);
}

void GEBAdDetailsHeadCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = contentView()->bounds();
  headImgView_->setFrame({0, 0, b.width(), b.height()});
  // In a cell 200 high the band covers 136 to 200, the title 142 to 168 and the name 170 to 190.
  shade_->setFrame({0, b.height() - kHeadCellShadeHeight, b.width(), kHeadCellShadeHeight});
  titleLabel_->setFrame({12, b.height() - 58, b.width() - 24, 26});
  nameLabel_->setFrame({12, b.height() - 30, b.width() - 24, 20});
}

void GEBAdDetailsHeadCell::setCellWithTitle(const std::string& title, const std::string& shopName,
                                            const std::string& headImg) {
  titleLabel_->setText(title);
  nameLabel_->setText(shopName);
  // The load may finish after the cell is gone, so its callback does not keep the view alive.
  std::weak_ptr<ui::ImageView> weakView = headImgView_;
  net::ImageCache::shared().setImage(headImgView_, headImg, ui::Image::named(kPlaceholder),
                                     [weakView](const ui::Image& image, bool fromNetwork) {
                                       auto view = weakView.lock();
                                       // Only a picture that came from the network fades in;
                                       // others appear at once.
                                       if (!view || image.isNull() || !fromNetwork) return;
                                       view->setAlpha(0);
                                       ui::View::animate(0.4, [view] { view->setAlpha(1); });
                                     });
}
