#include "browse/RKHomeActivitiesCell.h"

#include "model/browse/RKBannerModel.h"
#include "platform/net/ImageCache.h"

RKHomeActivitiesCell::RKHomeActivitiesCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  picture_ = std::make_shared<ui::ImageView>(ui::Image::named("ad_pic_pbackground"));
  picture_->setContentMode(ui::ContentMode::ScaleAspectFill);
  picture_->setClipsToBounds(true);
  contentView()->addSubview(picture_);
  title_ = std::make_shared<ui::Label>();
  title_->setFont(ui::Font::boldSystemFontOfSize(15));
  title_->setTextColor(ui::Color::whiteColor());
  title_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.35));
  contentView()->addSubview(title_);
}

void RKHomeActivitiesCell::setBanners(const std::vector<std::shared_ptr<RKBannerModel>>& banners) {
  std::shared_ptr<RKBannerModel> first = banners.empty() ? nullptr : banners.front();
  std::string picture = first ? first->picUri.value_or("") : "";
  net::ImageCache::shared().setImage(picture_, picture, ui::Image::named("ad_pic_pbackground"));
  std::string title = first ? first->title.value_or("") : "";
  title_->setText(title.empty() ? "" : "  " + title);
  title_->setHidden(title.empty());
}

void RKHomeActivitiesCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  ui::Rect b = contentView()->bounds();
  picture_->setFrame(b);
  title_->setFrame({0, b.height() - 30, b.width(), 30});
}
