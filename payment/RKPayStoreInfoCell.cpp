/*
 * Shows one order's shop and number as a table row made of labels, a logo and three hairlines. The
 * constructor creates the views once, and layoutSubviews places them again from the width and
 * height at hand. Two setters accept different models, reduce each to the same six optional texts
 * and pass them to fill, which overwrites the six content views. Since fill replaces an absent
 * text with an empty one, a reused row keeps nothing of the order it showed before.
 */
#include "payment/RKPayStoreInfoCell.h"

#include "api/Utils.h"
#include "model/payment/RKUserOrderInfoModel.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/ImageCache.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"

#include <cstdlib>

RKPayStoreInfoCell::RKPayStoreInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Creates a label, adds it to the content view and returns it, so that the caller can keep it in
  // its field and change it further, as toStoreTime_ does with its alignment.
  auto label = [this](double size, const char* color) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(ui::Font::systemFontOfSize(size));
    l->setTextColor(Utils::colorWithHexString(color));
    contentView()->addSubview(l);
    return l;
  };
  toStoreNumLab_ = label(13, "#666666");
  toStoreTime_ = label(13, "#999999");
  toStoreTime_->setTextAlignment(ui::TextAlignment::Right);
  storeLogoImgView_ = std::make_shared<ui::ImageView>();
  storeLogoImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw beyond the frame when the picture is not square, so the view clips it;
  // the rounded corners need the clipping too.
  storeLogoImgView_->setClipsToBounds(true);
  storeLogoImgView_->setCornerRadius(4);
  storeLogoImgView_->setFrame({{15, 52}, {kLogoSide, kLogoSide}});
  contentView()->addSubview(storeLogoImgView_);
  storeNameLab_ = label(15, "#222222");
  storePhoneLab_ = label(13, "#666666");
  storeAddressLab_ = std::make_shared<DLNLabel>();
  storeAddressLab_->setFont(ui::Font::systemFontOfSize(13));
  storeAddressLab_->setTextColor(Utils::colorWithHexString("#666666"));
  storeAddressLab_->setNumberOfLines(2);
  contentView()->addSubview(storeAddressLab_);
  for (auto* line : {&topLine_, &midLine_, &bottomLine_}) {
    *line = std::make_shared<ui::View>();
    (*line)->setBackgroundColor(Utils::colorWithHexString("#e5e5e5"));
    contentView()->addSubview(*line);
  }
}

void RKPayStoreInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  // The upper band is 40 high: the number takes the left 60% of the width, the time the rest less
  // a margin of 15. At width 320 the time runs from 192 to 305.
  topLine_->setFrame({{0, 0}, {width, topLineHeight_}});
  toStoreNumLab_->setFrame({{15, 0}, {width * 0.6, 40}});
  toStoreTime_->setFrame({{width * 0.6, 0}, {width * 0.4 - 15, 40}});
  midLine_->setFrame({{15, 40}, {width - 15, midLineHeight_}});
  // The texts start right of the logo: 15 + 60 + 12 = 87. Changing kLogoSide moves them along.
  const double x = 15 + kLogoSide + 12;
  storeNameLab_->setFrame({{x, 50}, {width - x - 15, 20}});
  storePhoneLab_->setFrame({{x, 72}, {width - x - 15, 18}});
  storeAddressLab_->setFrame({{x, 92}, {width - x - 15, 36}});
  // Measured from the bottom edge, so the line stays on it whatever height the table gives the
  // row.
  bottomLine_->setFrame({{0, height - bottomLineHeight_}, {width, bottomLineHeight_}});
}

std::string RKPayStoreInfoCell::timeText(const std::optional<std::string>& createTime) {
  // The text "1500000000000" gives 1500000000 seconds. An absent text gives 0 and so ends in the
  // longest form, with its year.
  const double seconds = createTime ? std::strtod(createTime->c_str(), nullptr) / 1000.0 : 0.0;
  const double now = foundation::now();
  // Days are compared as formatted text. This test must precede the one for the year, because a
  // time of today passes that one as well.
  if (Format::formatDate(now, "yyyy-MM-dd") == Format::formatTimeStamp(seconds, "yyyy-MM-dd")) {
    return Format::formatTimeStamp(seconds, "HH:mm");
  }
  if (Format::formatDate(now, "yyyy") == Format::formatTimeStamp(seconds, "yyyy")) {
    return Format::formatTimeStamp(seconds, "MM-dd HH:mm");
  }
  return Format::formatTimeStamp(seconds, "yyyy-MM-dd HH:mm");
}

void RKPayStoreInfoCell::fill(const std::optional<std::string>& orderNo, const std::optional<std::string>& logo,
                              const std::optional<std::string>& name, const std::optional<std::string>& phone,
                              const std::optional<std::string>& address,
                              const std::optional<std::string>& createTime) {
  toStoreNumLab_->setText("订单号:" + orderNo.value_or(""));
  net::ImageCache::shared().setImage(storeLogoImgView_, logo.value_or(""), ui::Image::named(kPlaceholderImage));
  storeNameLab_->setText(name.value_or(""));
  storePhoneLab_->setText(phone.value_or(""));
  storeAddressLab_->setText(address.value_or(""));
  toStoreTime_->setText(timeText(createTime));
}

void RKPayStoreInfoCell::setCellWithModel(const RKUserOrderInfoModel* model) {
  // An empty model stands in for a null one, so null clears the row. It is static because m is a
  // reference and needs an object to bind to.
  static const RKUserOrderInfoModel kNone;
  const RKUserOrderInfoModel& m = model ? *model : kNone;
  fill(m.orderNo, m.advertisingImage, m.shopName, m.shopPhoneNo, m.shopAddress, m.createTime);
}

void RKPayStoreInfoCell::setCellWithStatusModel(const RKUserOrderStatusDetailModel* model) {
  static const RKUserOrderPaymentResult kNoResult;
  // A reply without a result blanks the shop and the time, yet its order number is still shown, as
  // that is read from the reply itself.
  const RKUserOrderPaymentResult& r = model && model->orderPaymentResult ? *model->orderPaymentResult : kNoResult;
  fill(model ? model->orderNo : std::nullopt, r.shopLogo, r.shopName, r.shopPhoneNo, r.shopAddress, r.createTime);
}
