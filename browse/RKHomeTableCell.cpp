/*
 * Builds, fills, lays out and measures an ad row. Filling stores the title, the row kind and the
 * industry label's width; layoutSubviews then places the card's parts from the top down and leaves
 * the card's bottom edge in contentBottom_, which fittingHeight returns. Rows of the list type
 * also shorten their title during layout, except while they are being measured. The industry name
 * comes from a parsed copy of the stored industry tree, shared by all rows. A row has to be filled
 * before its measured height means anything.
 */
#include "browse/RKHomeTableCell.h"

#include "api/Utils.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKAdMarks.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr double kHomeCellMargin = 8;
constexpr double kHomeCellInner = 10;
// The picture is asked for at 2 x (screen width - 16) by 414 pixels: 207 points high.
constexpr double kHomeCellPictureHeight = 207;
// Below the title: the gap, the shop line and the counts line with the card's bottom padding.
constexpr double kHomeCellBelowTitle = 8 + 24 + 18 + 10;
constexpr double kHomeCellLineSpacing = 6;
constexpr const char* kHomeCellIndustrysKey = "USERDEFAULTS_BASICDATA_INDUSTRYS";

// The stored industry tree, read again only when the stored value changes: every row of a long
// list looks its industry up.
const std::vector<std::shared_ptr<RKIndustryModel>>& homeCellIndustries() {
  static Json cachedValue;
  static std::vector<std::shared_ptr<RKIndustryModel>> cachedList;
  static bool read = false;
  const Json& stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kHomeCellIndustrysKey);
  // The raw value is kept beside the parsed list and compared on each call. It is stored before
  // parsing and the list is emptied first, so a value that cannot be parsed gives an empty list
  // and is not parsed again for the next row.
  if (!read || stored != cachedValue) {
    read = true;
    cachedValue = stored;
    cachedList.clear();
    if (auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(stored)) cachedList = wrapper->industrys;
  }
  return cachedList;
}

std::shared_ptr<ui::Label> homeCellLabel(double fontSize, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setTextColor(Utils::colorWithHexString(color));
  return label;
}

// Rounded up, because a frame a fraction of a point narrower than its text could cut the text off.
double homeCellTextWidth(const ui::Label& label) { return std::ceil(label.sizeThatFits({0, 0}).width); }

}  // namespace

RKHomeTableCell::RKHomeTableCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  auto content = contentView();

  card_ = std::make_shared<ui::View>();
  card_->setBackgroundColor(ui::Color::whiteColor());
  card_->setCornerRadius(4);
  // Clipping makes the picture, which fills the card's top edge, follow the rounded corners.
  card_->setClipsToBounds(true);
  content->addSubview(card_);

  bgImage_ = std::make_shared<ui::ImageView>();
  bgImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
  bgImage_->setClipsToBounds(true);
  bgImage_->setImage(ui::Image::named(kPlaceholderImage));
  card_->addSubview(bgImage_);

  statusBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  statusBtn_->setTitle(std::string(kStatusTitle));
  statusBtn_->setTitleColor(ui::Color::whiteColor());
  statusBtn_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  statusBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  // Half of the 22-point height that layoutSubviews gives the badge, so its ends are full half
  // circles; change the two together.
  statusBtn_->setCornerRadius(11);
  // The badge is a button for its looks alone and takes no touches itself.
  statusBtn_->setUserInteractionEnabled(false);
  card_->addSubview(statusBtn_);

  outDateImg_ = std::make_shared<ui::ImageView>(ui::Image::named("ic_ad_outdate"));
  outDateImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  outDateImg_->setHidden(true);
  card_->addSubview(outDateImg_);

  adTitleLab_ = std::make_shared<DLNLabel>();
  // Zero means no limit on lines: a feed row grows with its title, and a list row is kept in
  // bounds by fitTitle, which shortens the text instead.
  adTitleLab_->setNumberOfLines(0);
  adTitleLab_->setFont(ui::Font::systemFontOfSize(16));
  adTitleLab_->setTextColor(Utils::colorWithHexString("#222222"));
  card_->addSubview(adTitleLab_);

  industryLab_ = homeCellLabel(11, "#e3383e");
  industryLab_->setTextAlignment(ui::TextAlignment::Center);
  industryLab_->setBorderColor(Utils::colorWithHexString("#e3383e"));
  industryLab_->setBorderWidth(0.5);
  industryLab_->setCornerRadius(2);
  card_->addSubview(industryLab_);

  shopNameLab_ = homeCellLabel(13, "#666666");
  card_->addSubview(shopNameLab_);

  distanceView_ = std::make_shared<ui::View>();
  card_->addSubview(distanceView_);
  vehiclesImgView_ = std::make_shared<ui::ImageView>();
  distanceView_->addSubview(vehiclesImgView_);
  distanceLab_ = homeCellLabel(12, "#999999");
  distanceLab_->setTextAlignment(ui::TextAlignment::Right);
  distanceView_->addSubview(distanceLab_);

  browseCaption_ = homeCellLabel(12, "#999999");
  browseCaption_->setText("浏览");
  card_->addSubview(browseCaption_);
  browseNum_ = homeCellLabel(12, "#999999");
  card_->addSubview(browseNum_);
  collectCaption_ = homeCellLabel(12, "#999999");
  collectCaption_->setText("喜欢");
  card_->addSubview(collectCaption_);
  collectNum_ = homeCellLabel(12, "#999999");
  card_->addSubview(collectNum_);
}

// Walks the tree in stored order, comparing an industry and then its children before moving to the
// next one. A matching top-level entry ends the search even when it has no name; a matching child
// without a name ends the search of its siblings alone.
std::string RKHomeTableCell::industryNameForId(const std::optional<std::string>& industryId) {
  auto wanted = RKHomeIdNumber(industryId);
  // Without this check an unreadable id would equal any stored id that is unreadable too, as two
  // absent optionals compare equal.
  if (!wanted) return "";
  for (const auto& top : homeCellIndustries()) {
    if (!top) continue;
    if (RKHomeIdNumber(top->id) == wanted) return top->name.value_or("");
    if (!top->children) continue;
    for (const auto& child : *top->children) {
      if (!child || RKHomeIdNumber(child->id) != wanted) continue;
      if (child->name && !child->name->empty()) return *child->name;
      break;
    }
  }
  return "";
}

void RKHomeTableCell::setCellWithAd(const RKAdListModel& ad, long cellType) {
  // The cache may answer after the row is gone, so the callback holds the image view weakly.
  std::weak_ptr<ui::ImageView> weakImage = bgImage_;
  net::ImageCache::shared().setImage(bgImage_, ad.image.value_or(""), ui::Image::named(kPlaceholderImage),
                                     [weakImage](const ui::Image& image, bool fromNetwork) {
                                       auto view = weakImage.lock();
                                       // Pictures that did not come from the network appear at
                                       // once; fading them too would make rows flicker while
                                       // scrolling.
                                       if (!view || image.isNull() || !fromNetwork) return;
                                       view->setAlpha(0);
                                       ui::View::animate(kFadeInSeconds, [view] { view->setAlpha(1); });
                                     });
  fillWithAd(ad, cellType);
}

void RKHomeTableCell::setCellForMeasuringWithAd(const RKAdListModel& ad, long cellType) {
  fillWithAd(ad, cellType);
}

void RKHomeTableCell::fillWithAd(const RKAdListModel& ad, long cellType) {
  title_ = ad.title.value_or("");
  // Has to be set before the layout below, which reads it to decide whether the title is
  // shortened.
  fitsRow_ = cellType == kListCellType;
  adTitleLab_->setAttributedText(Utils::formatString(title_, kHomeCellLineSpacing));
  shopNameLab_->setText(ad.shopName.value_or(""));
  distanceLab_->setText(ad.distanceText.value_or(""));

  std::string industry = industryNameForId(ad.industryId);
  industryLab_->setText(industry);
  // Measured after the text is set, with 6 points added so the border stands clear of the letters.
  // A width of 0 tells layoutSubviews to hide the label and close its gap.
  industryLabWidth_ = industry.empty() ? 0 : homeCellTextWidth(*industryLab_) + 6;
  setNeedsLayout();
  layoutIfNeeded();

  browseNum_->setText(ad.visitedNum.value_or(""));
  collectNum_->setText(ad.favoritedNum.value_or(""));

  // Rows are reused, so each of the two types sets both marks, hiding the one that belongs to the
  // other. Any other type leaves them as they were.
  if (cellType == kListCellType) {
    statusBtn_->setHidden(true);
    outDateImg_->setHidden(!RKAdMarks::isTrue(ad.expired));
  } else if (cellType == kHomeCellType) {
    outDateImg_->setHidden(true);
    statusBtn_->setHidden(RKAdMarks::isTrue(ad.interested) || RKAdMarks::isPublicWelfare(ad.questionTitle));
  }
  // The counts were filled after the layout above, and their label widths depend on the text, so
  // the row needs another pass.
  setNeedsLayout();
}

// Uses the content view's width and no height. At width 375 the card is 359 wide and its inner
// width 339; the title starts at 217, and the bottom comes to 285 plus the title's height.
void RKHomeTableCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double width = contentView()->bounds().width();
  double cardWidth = std::max(0.0, width - 2 * kHomeCellMargin);
  double inner = std::max(0.0, cardWidth - 2 * kHomeCellInner);

  bgImage_->setFrame({0, 0, cardWidth, kHomeCellPictureHeight});
  statusBtn_->setFrame({cardWidth - 8 - 64, 8, 64, 22});
  outDateImg_->setFrame({cardWidth - 8 - 56, 8, 56, 56});

  double y = kHomeCellPictureHeight + 10;
  // The room is 320 - 8 - 217 - 60 = 35 points. The 60 repeats the steps taken below the title, so
  // a change to those has to be made in kHomeCellBelowTitle as well.
  if (fitsRow_ && !measuring_) fitTitle(inner, kListRowHeight - kHomeCellMargin - y - kHomeCellBelowTitle);
  double titleHeight = adTitleLab_->heightForWidth(inner);
  // The same spare point that fitTitle counts, so a title that was found to fit still fits here.
  if (!adTitleLab_->text().empty() || adTitleLab_->attributedText()) titleHeight += 1;
  adTitleLab_->setPreferredMaxLayoutWidth(inner);
  adTitleLab_->setFrame({kHomeCellInner, y, inner, titleHeight});
  y += titleHeight + 8;

  double x = kHomeCellInner;
  industryLab_->setHidden(industryLabWidth_ <= 0);
  industryLab_->setFrame({x, y + 2, industryLabWidth_, 16});
  if (industryLabWidth_ > 0) x += industryLabWidth_ + 6;
  // The distance is placed first, at most 100 wide, and the shop name takes what remains. With a
  // 359-point card, a 60-point distance and no industry label, the name gets 359 - 10 - 60 - 8 -
  // 10 = 271.
  double distanceWidth = std::min(100.0, homeCellTextWidth(*distanceLab_));
  distanceView_->setFrame({cardWidth - kHomeCellInner - distanceWidth, y, distanceWidth, 20});
  vehiclesImgView_->setFrame({0, 0, 0, 20});
  distanceLab_->setFrame({0, 0, distanceWidth, 20});
  shopNameLab_->setFrame({x, y, std::max(0.0, cardWidth - kHomeCellInner - distanceWidth - 8 - x), 20});
  y += 24;

  x = kHomeCellInner;
  for (auto* pair : {&browseCaption_, &browseNum_, &collectCaption_, &collectNum_}) {
    auto& label = *pair;
    double w = homeCellTextWidth(*label);
    label->setFrame({x, y, w, 18});
    // A caption and its number stand 4 apart; the wider gap after the view count separates the two
    // pairs.
    x += w + ((label == browseNum_) ? 16 : 4);
  }
  y += 18 + 10;
  card_->setFrame({kHomeCellMargin, kHomeCellMargin, cardWidth, y});
  contentBottom_ = kHomeCellMargin + y;
}

// Lays the row out at once at the given width and reads off where the card ends. The 300 merely
// stands in for a row that has no height yet and does not affect the result.
double RKHomeTableCell::fittingHeight(double width) {
  setFrame({frame().origin, {width, frame().height() > 0 ? frame().height() : 300}});
  contentView()->setFrame({0, 0, width, frame().height()});
  // The height the whole title asks for, whatever the row holds now.
  measuring_ = true;
  adTitleLab_->setAttributedText(Utils::formatString(title_, kHomeCellLineSpacing));
  layoutSubviews();
  // Has to be cleared again, or later layouts of a list row would leave its title uncut.
  measuring_ = false;
  return contentBottom_;
}

const std::string& RKHomeTableCell::heightKey(const RKAdListModel& ad) {
  // A static empty string, so that a reference can be returned for an ad without a title.
  // Otherwise the reference points into the ad and lasts no longer than the ad's title.
  static const std::string none;
  return ad.title ? *ad.title : none;
}

void RKHomeTableCell::fitTitle(double width, double room) {
  // Measuring has a lasting effect: the text tried last stays in the label. The early return below
  // relies on this to leave the whole title showing.
  auto heightOf = [this, width](const std::string& text) {
    adTitleLab_->setAttributedText(Utils::formatString(text, kHomeCellLineSpacing));
    return adTitleLab_->heightForWidth(width) + 1;
  };
  if (heightOf(title_) <= room) return;
  // The longest start of the title (whole characters) that fits with an ellipsis; at least its
  // first character.
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i <= title_.size(); ++i) {
    // A character ends where the next byte is not a UTF-8 continuation byte (10xxxxxx), so a cut
    // never splits one. A one-byte letter followed by a three-byte character gives the ends 1 and
    // 4.
    if (i == title_.size() || (static_cast<unsigned char>(title_[i]) & 0xC0) != 0x80) ends.push_back(i);
  }
  auto cut = [this](std::size_t end) {
    std::string text = title_.substr(0, end);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text + "…";
  };
  std::size_t lo = 0, hi = ends.size();  // ends[lo - 1] fits (lo 0: nothing does), ends[hi] does not
  while (lo < hi) {
    // Rounded up, because with lo and hi one apart a mid equal to lo would repeat forever. If 3 of
    // 5 characters fit, mid 3 fits, mid 4 does not, and the search stops with lo at 3.
    const std::size_t mid = (lo + hi + 1) / 2;
    if (heightOf(cut(ends[mid - 1])) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // Called for its effect on the label: the last length tried may have been one that did not fit.
  heightOf(cut(ends[lo > 0 ? lo - 1 : 0]));
}

std::optional<long long> RKHomeIdNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string& s = *text;
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A sign or blanks without a digit are no number, which keeps them apart from a real 0. Text
  // after the digits is ignored, so "12a" reads as 12.
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  long long value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    // Checked before multiplying, so that adding a digit of up to 9 cannot overflow. The limit is
    // a little cautious and also refuses the few largest values.
    if (value > (std::numeric_limits<long long>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}
