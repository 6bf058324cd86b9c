/*
 * Shows an ad record before its release in one of two forms. viewDidLoad builds the views for
 * both; a record of type 1 then gets the flyer, laid over the table below its step row, while
 * other records show through the table rows alone. Both forms take the title, the end day and the
 * selected flags from the record, the privilege texts from the store, and the picture from the
 * record's address or else from the image handed in. Row heights come from separate sizing cells
 * filled by the same code as the visible ones. Set the inputs before the view loads, since the
 * flyer is built once there and does not follow later changes.
 */
#include "adpublish/RKAdPreviewViewController.h"

#include "adpublish/RKAdEditStatusCell.h"
#include "adpublish/RKAdFormViews.h"
#include "adpublish/RKAdParameterViewController.h"
#include "api/Utils.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAdDetailTitleCell.h"
#include "shell/RKAdDetailVipCell.h"

#include <cmath>
#include <cstdio>

namespace ad_preview {

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// True also means that the optional holds a value, so callers dereference the image text right
// after this test without another check.
bool isURL(const std::optional<std::string>& image) { return image && image->find("http://") != std::string::npos; }

// Lays the cell out at the target width before asking for its height, because wrapped text depends
// on that width. The cell must already be filled. The 5 points added are spare room and are part
// of what callers round or return.
double measure(ui::TableViewCell& cell, double width) {
  cell.setBounds({0, 0, width, cell.bounds().height()});
  cell.layoutSubviews();
  return cell.fittingHeight(width) + 5;
}

// The strip kept free under the table and the flyer. layoutViews splits it into 10 points of gap,
// the 50-point button and 10 points below it.
constexpr double kBottomBar = 70;

}  // namespace ad_preview

// ---- cells ----

RKAdPreviewPicCell::RKAdPreviewPicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  adImg_ = std::make_shared<ui::ImageView>(ui::Rect{});
  adImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // ScaleAspectFill lets the picture run past the view's edges to keep its proportions, so the
  // overflow has to be cut off here.
  adImg_->setClipsToBounds(true);
  contentView()->addSubview(adImg_);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(ui::Color::whiteColor());
  titleLab_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.4));
  contentView()->addSubview(titleLab_);
}

void RKAdPreviewPicCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  adImg_->setFrame(area);
  // The title strip sticks to the bottom edge: with a content height of 217 it covers 181 to 217,
  // over the picture because the label was added after it.
  titleLab_->setFrame({0, area.height() - 36, area.width(), 36});
}

void RKAdPreviewPicCell::setCellWithImg(const ui::Image& img, const std::optional<std::string>& title) {
  adImg_->setImage(img);
  // The label starts at the very edge of the cell, so the two spaces serve as its left margin. A
  // missing title leaves the strip in place without text.
  titleLab_->setText("  " + title.value_or(""));
}

void RKAdPreviewPicCell::setCellWithImgStr(const std::string& imgStr, const std::optional<std::string>& title) {
  net::ImageCache::shared().setImage(adImg_, imgStr, ui::Image::named(kPlaceholder));
  titleLab_->setText("  " + title.value_or(""));
}

RKAdPreviewTimeCell::RKAdPreviewTimeCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  adTime_ = std::make_shared<ui::Label>();
  contentView()->addSubview(adTime_);
}

// ---- screen ----

RKAdPreviewViewController::RKAdPreviewViewController() = default;
RKAdPreviewViewController::~RKAdPreviewViewController() = default;

std::string RKAdPreviewViewController::promotionEndMillis(const std::optional<std::string>& day) {
  double millis = 0;
  if (day) {
    // The record writes its days with dots, but a send leaves them with dashes, so one dash
    // anywhere selects the dashed format.
    const bool dashed = day->find('-') != std::string::npos;
    // A missing day or one that does not parse leaves millis at 0. Seconds become milliseconds
    // here, so 1000 seconds end up as "1000000.000000".
    if (auto seconds = Format::dateFromString(*day, dashed ? "yyyy-MM-dd" : "yyyy.MM.dd")) millis = *seconds * 1000;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%f", millis);
  return text;
}

void RKAdPreviewViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Opened without a record (arguments that do not read as one): an empty ad.
  if (!adReleaseModel_) adReleaseModel_ = std::make_shared<RKAdReleaseModel>();
  // buildFlyer fills views created here and dereferences the record, so both this call and the
  // fallback record above must come before it.
  buildViews();
  // A record without a type counts as 0 and is therefore shown through the table rows.
  if (adReleaseModel_->type.value_or(0) == 1) {
    sdk::Analytics::shared().event("myshop_pic_previewad");
    buildFlyer();
  } else {
    sdk::Analytics::shared().event("myshop_advertising_previewad");
  }
  // Needed for the flyer as well, since the step row above it still comes from the table.
  tableView_->reloadData();
}

void RKAdPreviewViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // Repeats the layout with the bounds the view has now, which may differ from those it had while
  // loading.
  layoutViews();
}

void RKAdPreviewViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // Applies the height last stored by placeFlyerPicture. It is still 0 when no picture has been
  // placed yet; a picture arriving later sets the content size itself. The width of 0 leaves
  // nothing to scroll sideways.
  DMScrollView_->setContentSize({0, static_cast<double>(DMScrollViewContentHeight_)});
}

void RKAdPreviewViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  root->setClipsToBounds(true);

  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  // cellForRow casts dequeued cells with static_cast or static_pointer_cast, which check nothing
  // at run time. Each identifier must therefore keep creating exactly the class that is cast to
  // for its row.
  tableView_->registerCell(RKAdEditStatusCell::kIdentifier, [] { return std::make_shared<RKAdEditStatusCell>(); });
  tableView_->registerCell(RKAdPreviewPicCell::kIdentifier, [] { return std::make_shared<RKAdPreviewPicCell>(); });
  tableView_->registerCell(RKAdDetailTitleCell::kIdentifier, [] { return std::make_shared<RKAdDetailTitleCell>(); });
  tableView_->registerCell(RKAdDetailVipCell::kIdentifier, [] { return std::make_shared<RKAdDetailVipCell>(); });
  tableView_->registerCell(GEBAdDetailsInfoCell::kIdentifier, [] { return std::make_shared<GEBAdDetailsInfoCell>(); });
  tableView_->registerCell(RKAdPreviewTimeCell::kIdentifier, [] { return std::make_shared<RKAdPreviewTimeCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  root->addSubview(tableView_);

  // The flyer covers the ad rows, below the step row.
  DMScrollView_ = std::make_shared<ui::ScrollView>();
  // Stays hidden unless buildFlyer shows it, so that the ad rows underneath remain visible and
  // reachable for the other template.
  DMScrollView_->setHidden(true);
  DMScrollView_->setAlwaysBounceVertical(true);
  root->addSubview(DMScrollView_);

  DMDetailView_ = std::make_shared<ui::View>();
  DMDetailView_->setBackgroundColor(ui::Color::whiteColor());
  DMTitleLab_ = std::make_shared<ui::Label>();
  DMTitleLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  DMTitleLab_->setTextColor(Utils::colorWithHexString("#333333"));
  DMDetailView_->addSubview(DMTitleLab_);
  // Creates one privilege row and stores the row and its text label in the members passed by
  // reference. The row clips its content, so a height of 0 also hides the caption and label, which
  // have fixed heights of their own.
  auto privilegeRow = [this](const char* caption, std::shared_ptr<ui::View>& row, std::shared_ptr<ui::Label>& label) {
    row = std::make_shared<ui::View>();
    row->setClipsToBounds(true);
    auto title = std::make_shared<ui::Label>();
    title->setText(caption);
    title->setFont(ui::Font::systemFontOfSize(14));
    title->setTextColor(Utils::colorWithHexString("#e3383e"));
    title->setFrame({12, 5, 60, 20});
    row->addSubview(title);
    label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(Utils::colorWithHexString("#333333"));
    row->addSubview(label);
    DMDetailView_->addSubview(row);
  };
  privilegeRow("● 专享", DMVipDetailView_, DMVipDetailLab_);
  privilegeRow("● O币", DMovbVipDetailView_, DMovbVipDetailLab_);
  DMOutdateLab_ = std::make_shared<ui::Label>();
  DMOutdateLab_->setFont(ui::Font::systemFontOfSize(13));
  DMOutdateLab_->setTextColor(Utils::colorWithHexString("#999999"));
  DMDetailView_->addSubview(DMOutdateLab_);
  DMScrollView_->addSubview(DMDetailView_);

  doneBtn_ = rkAdStepButton(kNextTitle, [this] { clickNextStepBtn(); });
  root->addSubview(doneBtn_);
  layoutViews();
}

void RKAdPreviewViewController::layoutViews() {
  // The views are created together in buildViews, so a missing table means that there is nothing
  // to place yet.
  if (!tableView_) return;
  const ui::Rect area = view()->bounds();
  const double top = ui::NavigationBar::height;
  const double bottom = area.height() - ad_preview::kBottomBar;
  // In a view 667 high, bottom is 597 and the button takes 607 to 657. The lower limit of 0 keeps
  // a very small view from giving the table a negative height.
  tableView_->setFrame({0, top, area.width(), std::max(0.0, bottom - top)});
  DMScrollView_->setFrame({0, top + RKAdEditStatusCell::kHeight, area.width(),
                           std::max(0.0, bottom - top - RKAdEditStatusCell::kHeight)});
  doneBtn_->setFrame({18, bottom + 10, area.width() - 36, 50});
  // The header's rows, top down; a hidden privilege row takes no room.
  const double width = DMDetailView_->bounds().width();
  // The header has no width until buildFlyer sets its frame, so the places given in the first pass
  // from buildViews are provisional; buildFlyer runs the layout again for the real ones.
  DMTitleLab_->setFrame({12, 10, width - 24, 24});
  // The title ends at 10 + 24 = 34. With both privileges the rows start at 34 and 64 and the end
  // day at 94, ending at 114 in a header of 124. With one privilege the end day moves up to 64 and
  // the header shrinks to 94, so the 10 points below it stay.
  double y = 34;
  DMVipDetailView_->setFrame({0, y, width, DMVipDetailViewHeight_});
  y += DMVipDetailViewHeight_;
  DMovbVipDetailView_->setFrame({0, y, width, DMovbVipDetailViewHeight_});
  y += DMovbVipDetailViewHeight_;
  DMOutdateLab_->setFrame({12, y, width - 24, 20});
  // The text begins where the caption ends, at 12 + 60 = 72, and the 84 taken off the width is
  // that start plus a right margin of 12.
  for (const auto& label : {DMVipDetailLab_, DMovbVipDetailLab_}) label->setFrame({72, 5, width - 84, 20});
}

// Any row other than kPrivilegeRow reads the second flag, so pass only the two privilege rows. A
// missing flag counts as not selected.
bool RKAdPreviewViewController::isSelected(int row) const {
  if (!adReleaseModel_) return false;
  return (row == kPrivilegeRow ? adReleaseModel_->isSelectedPrivilege : adReleaseModel_->isSelectedOvbPrivilege)
      .value_or(false);
}

// The record holds only whether a privilege is selected; its wording comes from the store. Without
// a store there is no text, though a selected row still keeps its place.
std::optional<std::string> RKAdPreviewViewController::policy(int row) const {
  if (!storeInfo_) return std::nullopt;
  return row == kPrivilegeRow ? storeInfo_->preferentialPolicy : storeInfo_->ovbPreferentialPolicy;
}

void RKAdPreviewViewController::buildFlyer() {
  const RKAdReleaseModel& record = *adReleaseModel_;
  DMScrollView_->setHidden(false);
  DMScrollView_->setBackgroundColor(ui::Color::whiteColor());
  double height = kFlyerHeaderHeight;
  // For an unselected privilege the row's own height and the header's total must fall together, or
  // layoutViews would leave a gap or push the end day out of the header. From 124 the total
  // becomes 94 with one privilege and 64 with none.
  auto privilege = [&](int row, const std::shared_ptr<ui::View>& box, const std::shared_ptr<ui::Label>& label,
                       double& boxHeight) {
    if (isSelected(row)) {
      label->setText(policy(row).value_or(""));
    } else {
      box->setHidden(true);
      boxHeight = 0;
      height -= kFlyerPrivilegeHeight;
    }
  };
  privilege(kPrivilegeRow, DMVipDetailView_, DMVipDetailLab_, DMVipDetailViewHeight_);
  privilege(kOvbPrivilegeRow, DMovbVipDetailView_, DMovbVipDetailLab_, DMovbVipDetailViewHeight_);
  DMDetailViewHeight_ = height;
  DMTitleLab_->setText(record.title.value_or(""));
  DMOutdateLab_->setText("截止时间 " + record.promotionEndDate.value_or(""));
  const double width = ui::Window::screenSize().width;
  // Must precede layoutViews, which takes the width of the header's rows from this frame.
  DMDetailView_->setFrame({0, 0, width, DMDetailViewHeight_});
  layoutViews();

  // Starts without a size directly under the header. The view must exist before the load below
  // begins, because placeFlyerPicture sets its frame when the picture is there.
  DMImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, DMDetailViewHeight_, 0, 0});
  if (!ad_preview::isURL(record.image)) {
    DMImageView_->setImage(adImg_);
    placeFlyerPicture(adImg_);
  } else {
    // The load can finish after the screen has been closed, so the callback holds the screen
    // weakly and does nothing once it is gone. A null picture is ignored too, leaving just the
    // header.
    std::weak_ptr<RKAdPreviewViewController> weak = selfAs<RKAdPreviewViewController>();
    net::ImageCache::shared().setImage(DMImageView_, *record.image, ui::Image(),
                                       [weak](const ui::Image& picture, bool) {
                                         auto self = weak.lock();
                                         if (self && !picture.isNull()) self->placeFlyerPicture(picture);
                                       });
  }
  DMScrollView_->addSubview(DMImageView_);
}

// Fits the picture to the screen's width in proportion. A picture of 800 by 600 on a screen 375
// wide becomes 281.25 high; under a header of 124 the content is 405.25, and the stored height
// drops the fraction to 405. DMDetailViewHeight_ must be final by then.
void RKAdPreviewViewController::placeFlyerPicture(const ui::Image& picture) {
  const double width = ui::Window::screenSize().width;
  const ui::Size size = picture.size();
  // A picture without pixels keeps no size.
  const double height = size.width > 0 ? size.height * width / size.width : 0;
  DMImageView_->setFrame({0, DMDetailViewHeight_, width, height});
  const double content = DMDetailViewHeight_ + height;
  DMScrollView_->setContentSize({0, content});
  DMScrollViewContentHeight_ = static_cast<long>(content);
}

// ---- table ----

void RKAdPreviewViewController::fillCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath) {
  const RKAdReleaseModel& record = *adReleaseModel_;
  switch (indexPath.row) {
    case kTitleRow:
      static_cast<RKAdDetailTitleCell&>(cell).setCellWithTitle(record.title);
      break;
    case kPrivilegeRow:
    case kOvbPrivilegeRow:
      static_cast<RKAdDetailVipCell&>(cell).setCellWithVipTitle(
          indexPath.row == kPrivilegeRow ? "  ● 专享" : "  ● O币",
          isSelected(indexPath.row) ? policy(indexPath.row) : std::nullopt, std::string());
      break;
    case kInfoRow:
      // The info cell is given the end day as a text of milliseconds, not as the day string the
      // record holds.
      static_cast<GEBAdDetailsInfoCell&>(cell).setCellWithInfo(record.descp, promotionEndMillis(record.promotionEndDate),
                                                               std::string(), std::string());
      break;
    default:
      break;
  }
}

std::shared_ptr<ui::TableViewCell> RKAdPreviewViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
  if (indexPath.section == kStatusSection) {
    auto cell = std::static_pointer_cast<RKAdEditStatusCell>(
        table.dequeueReusableCell(RKAdEditStatusCell::kIdentifier, indexPath));
    cell->setCellWithStatus(1);
    return cell;
  }
  const RKAdReleaseModel& record = *adReleaseModel_;
  if (indexPath.row == kPicRow) {
    auto cell = std::static_pointer_cast<RKAdPreviewPicCell>(
        table.dequeueReusableCell(RKAdPreviewPicCell::kIdentifier, indexPath));
    if (ad_preview::isURL(record.image)) {
      cell->setCellWithImgStr(*record.image, record.title);
    } else {
      cell->setCellWithImg(adImg_, record.title);
    }
    return cell;
  }
  // Both privilege rows share one cell class and differ only in the caption and text that fillCell
  // sets.
  const char* identifier = indexPath.row == kTitleRow  ? RKAdDetailTitleCell::kIdentifier
                           : indexPath.row == kInfoRow ? GEBAdDetailsInfoCell::kIdentifier
                                                       : RKAdDetailVipCell::kIdentifier;
  auto cell = table.dequeueReusableCell(identifier, indexPath);
  fillCell(*cell, indexPath);
  return cell;
}

std::optional<double> RKAdPreviewViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section == kStatusSection) return RKAdEditStatusCell::kHeight;
  if (indexPath.row == kPicRow) return kPicRowHeight;
  // Sizing cells are measured at the table's own width, so that text wraps there as it does in the
  // visible rows. Each is created on first use and then refilled for later measurements.
  const double width = table.bounds().width();
  if (indexPath.row == kTitleRow) {
    if (!titleSizingCell_) titleSizingCell_ = std::make_shared<RKAdDetailTitleCell>();
    fillCell(*titleSizingCell_, indexPath);
    return ad_preview::measure(*titleSizingCell_, width);
  }
  if (indexPath.row == kInfoRow) {
    if (!infoSizingCell_) infoSizingCell_ = std::make_shared<GEBAdDetailsInfoCell>();
    fillCell(*infoSizingCell_, indexPath);
    return ad_preview::measure(*infoSizingCell_, width);
  }
  // An unselected privilege keeps its row with no height, so the row count stays at 5 and the
  // AdRow values keep matching their positions.
  if (!isSelected(indexPath.row)) return 0;
  if (!vipSizingCell_) vipSizingCell_ = std::make_shared<RKAdDetailVipCell>();
  fillCell(*vipSizingCell_, indexPath);
  // Rounds down to whole lines of 18, after the 5 spare points from measure are included: a
  // fitting height of 42 gives 47, which is two lines, or 36.
  return kPrivilegeLine * std::floor(ad_preview::measure(*vipSizingCell_, width) / kPrivilegeLine);
}

void RKAdPreviewViewController::clickNextStepBtn() {
  if (!navigationController()) return;
  auto parameters = std::make_shared<RKAdParameterViewController>();
  // The next screen shares this record rather than getting a copy, so what it writes there is also
  // seen here after going back.
  parameters->setAdReleaseModel(adReleaseModel_);
  parameters->setAdImg(adImg_);
  parameters->setAdInfo(adInfo_);
  navigationController()->pushViewController(parameters, true);
}
