/*
 * Shows one list of a shop's ads and loads it page by page. refreshDataWithStore keeps the shop
 * and asks the pager for the first page; the pager's callback picks the service call by list kind,
 * and a reply its ticket accepts goes into adsArr_ and reloads the table. cellForRow then has
 * rowContent turn the ad into a text group and its strings, which the cell shows beside the
 * picture. Taps on rows and on the row button leave through blocks set by the owner.
 */
#include "adpublish/GEBADManagerItemVC.h"

#include "api/UJDataHelper.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

namespace {

std::shared_ptr<ui::Label> gebManagerLabel(double size, const char* color, int lines = 1) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  label->setNumberOfLines(lines);
  return label;
}

// Codes of the service compare as integers: absent or not a number reads 0.
long long gebManagerCode(const std::optional<std::string>& text) {
  return text ? foundation::integerValue(Json(*text)) : 0;
}

}  // namespace

// ---- cell ----

GEBADManagerCell::GEBADManagerCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  // Only the highlight is switched off; taps on the row still reach didSelectRow.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  imgView_ = std::make_shared<ui::ImageView>();
  // Aspect fill lets a picture of another shape run past its frame, so the clipping on the next
  // line has to stay with it.
  imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imgView_->setClipsToBounds(true);
  contentView()->addSubview(imgView_);

  type0View_ = std::make_shared<ui::View>();
  title0Label_ = gebManagerLabel(16, "#222222", 2);
  details0Label_ = gebManagerLabel(14, "#e3383e");
  type0View_->addSubview(title0Label_);
  type0View_->addSubview(details0Label_);

  type1View_ = std::make_shared<ui::View>();
  title1Label_ = gebManagerLabel(16, "#222222", 2);
  details1Label_ = gebManagerLabel(13, "#757575");
  more1Caption_ = gebManagerLabel(13, "#757575");
  more1Caption_->setText("剩余评价次数");
  more1Label_ = gebManagerLabel(13, "#e3383e");
  for (const auto& label : {title1Label_, details1Label_, more1Caption_, more1Label_}) type1View_->addSubview(label);

  type2View_ = std::make_shared<ui::View>();
  title2Label_ = gebManagerLabel(16, "#222222", 2);
  details2Label_ = gebManagerLabel(13, "#e3383e", 2);
  enter2Btn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  enter2Btn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  enter2Btn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  enter2Btn_->setTitleColor(ui::Color::whiteColor());
  enter2Btn_->setTitleColor(ui::Color::white(1, 0.5), ui::ControlStateDisabled);
  // The cell holds the button, so the action keeps a plain this rather than a reference that would
  // own the cell. It goes through clickBtn, which looks up the block at tap time, so a reused cell
  // runs the block of its current row.
  enter2Btn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBtn(); });
  type2View_->addSubview(title2Label_);
  type2View_->addSubview(details2Label_);
  type2View_->addSubview(enter2Btn_);

  // The groups share one place in the row and start hidden, so a cell that has not been filled
  // shows no text or button.
  for (const auto& group : {type0View_, type1View_, type2View_}) {
    group->setHidden(true);
    contentView()->addSubview(group);
  }
}

// Picture and block are replaced before the checks, so they change on every call. The groups are
// switched before the texts are counted: type 1 with two texts shows group 1 with the labels it
// had.
void GEBADManagerCell::setUIWithType(int type, const std::string& img, const std::vector<std::string>& textAry,
                                     std::function<void()> clickBtnBlock) {
  net::ImageCache::shared().setImage(imgView_, img, ui::Image::named(kPlaceholderImage));
  // An empty block is stored as well, which drops the one left by the row that used this cell
  // before.
  clikBtnBlock_ = std::move(clickBtnBlock);
  if (type < 0 || type > 2) return;
  type0View_->setHidden(type != 0);
  type1View_->setHidden(type != 1);
  type2View_->setHidden(type != 2);
  if (type == 0) {
    if (textAry.size() != 2) return;
    title0Label_->setText(textAry[0]);
    details0Label_->setText(textAry[1]);
  } else if (type == 1) {
    if (textAry.size() != 3) return;
    title1Label_->setText(textAry[0]);
    details1Label_->setText(textAry[1]);
    more1Label_->setText(textAry[2]);
  } else {
    if (textAry.size() != 3) return;
    title2Label_->setText(textAry[0]);
    details2Label_->setText(textAry[1]);
    enter2Btn_->setTitle(textAry[2]);
    enter2Btn_->setCornerRadius(2);
    enter2Btn_->setBorderWidth(1);
    enter2Btn_->setBorderColor(ui::Color::whiteColor());
  }
  setNeedsLayout();
}

void GEBADManagerCell::clickBtn() {
  if (clikBtnBlock_) clikBtnBlock_();
}

// With a content view of 375 by 168, the picture is 120 by 144 at (12, 12), and the text group
// starts at x = 12 + 120 + 12 = 144 and is 375 - 144 - 12 = 219 wide and 144 high. The label and
// button frames below are relative to that group.
void GEBADManagerCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  const double pad = 12;
  imgView_->setFrame({pad, pad, 120, area.height() - 2 * pad});
  const double x = pad + 120 + 12;
  const double width = area.width() - x - pad;
  const ui::Rect group{x, pad, width, area.height() - 2 * pad};
  for (const auto& view : {type0View_, type1View_, type2View_}) view->setFrame(group);
  const double h = group.height();
  title0Label_->setFrame({0, 0, width, 44});
  details0Label_->setFrame({0, h - 24, width, 20});
  title1Label_->setFrame({0, 0, width, 44});
  details1Label_->setFrame({0, 56, width, 20});
  more1Caption_->setFrame({0, h - 24, 90, 20});
  more1Label_->setFrame({90, h - 24, width - 90, 20});
  title2Label_->setFrame({0, 0, width, 44});
  details2Label_->setFrame({0, 52, width, 40});
  // Anchored to the group's lower right: in a group of 219 by 144 the button sits at (135, 112),
  // clear of the reason label, which ends at y = 92.
  enter2Btn_->setFrame({width - 84, h - 32, 84, 30});
}

// ---- page ----

GEBADManagerItemVC::GEBADManagerItemVC(unsigned currentType) : currentType_(currentType) {}

GEBADManagerItemVC::~GEBADManagerItemVC() {
  // pager_ is null when the view was never loaded, as viewDidLoad creates it.
  if (pager_) pager_->detach();
}

// Depends on nothing but its arguments. Where no branch fits, the row goes back with group -1 and
// no texts, and setUIWithType then changes only the picture.
GEBADManagerItemVC::RowContent GEBADManagerItemVC::rowContent(unsigned kind, const RKAdsModel& ad,
                                                              const RKManagerStoreModel* shop) {
  RowContent row;
  const std::string title = ad.title.value_or("");
  if (kind == 0) {
    // A maximum of "100" with "37" interested leaves 63; a missing figure counts as 0.
    const long long remaining = gebManagerCode(ad.maxInterestNum) - gebManagerCode(ad.interestedNum);
    row.group = 1;
    row.texts = {title, ad.startEndDate.value_or(""), std::to_string(remaining)};
  } else if (kind == 1) {
    // An ad without an audit status reads 0 and therefore shows as under review. A status other
    // than 0 or 2 leaves the row unfilled.
    const long long status = gebManagerCode(ad.auditStatus);
    if (status == 0) {
      row.group = 0;
      row.texts = {title, kReviewingText};
    } else if (status == 2) {
      row.group = 2;
      row.texts = {title, std::string(kRejectedFormat) + ad.auditDescp.value_or(""), kRepublishTitle};
      // Republishing a rejected ad needs a shop whose own status is exactly the text "1"; a
      // missing shop or status turns the button off. Unlike the ad's codes, this one is compared
      // as text.
      row.buttonEnabled = shop && shop->auditStatus && *shop->auditStatus == "1";
    }
  } else if (kind == 2) {
    static const char* const reasons[] = {"商家主动下架", "点击次数已用完", "已过期"};
    const long long type = gebManagerCode(ad.pullOffType);
    // The range check guards the index into reasons. A missing type reads 0 and takes the first
    // reason.
    if (type >= 0 && type <= 2) {
      row.group = 2;
      row.texts = {title, reasons[type], kRepublishTitle};
      row.buttonEnabled = true;
    }
  }
  return row;
}

void GEBADManagerItemVC::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->setRowHeight(kRowHeight);
  tableView_->registerCell(GEBADManagerCell::kIdentifier, [] { return std::make_shared<GEBADManagerCell>(); });
  // An empty footer keeps a plain table from drawing separators for blank rows below the last ad.
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  noDataView_ = std::make_shared<ui::View>(ui::Rect(0, 0, root->bounds().width(), 200));
  // The notice lies over the top of the table, so it must let touches through for the list beneath
  // to be dragged while empty.
  noDataView_->setUserInteractionEnabled(false);
  auto empty = gebManagerLabel(15, "#999999");
  empty->setFrame({0, 120, root->bounds().width(), 24});
  empty->setTextAlignment(ui::TextAlignment::Center);
  empty->setText(kEmptyText);
  noDataView_->addSubview(empty);
  root->addSubview(noDataView_);

  RKPagedListController::Options options;
  options.pageSize = kPageSize;
  // The lists say nothing of their end: every scroll near the bottom asks for the next page.
  options.endRule = RKPagedListController::EndRule::Never;
  options.refreshDelay = 2.0;
  options.loadMoreDelay = 1.0;
  options.loadMoreDistance = 150;
  // weak_from_this yields nothing until a shared pointer owns the page, so this cannot move to the
  // constructor. The page owns the pager and the pager holds the callback; a strong pointer here
  // would keep the page alive for good.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<GEBADManagerItemVC>(weak.lock());
    if (!self) return;
    auto onSuccess = [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKAdsModel>>>& ads) {
      auto page = std::dynamic_pointer_cast<GEBADManagerItemVC>(weak.lock());
      const std::size_t count = ads ? ads->size() : 0;
      // The ticket is told the count before the rows are touched, and a false answer drops the
      // reply. A reply without a list counts as 0 ads.
      if (!page || !ticket->succeed(count)) return;
      // Old rows go only once a replacing reply has arrived, so they stay visible during the
      // request and after a failure.
      if (ticket->replaces()) page->adsArr_.clear();
      if (ads) {
        for (const auto& ad : *ads) {
          // Null entries are left out because cellForRow dereferences each ad without a check.
          if (ad) page->adsArr_.push_back(ad);
        }
      }
      page->tableView_->reloadData();
    };
    auto onFailure = [weak, ticket](const std::optional<std::string>& message) {
      auto page = std::dynamic_pointer_cast<GEBADManagerItemVC>(weak.lock());
      if (!page || !ticket->fail()) return;
      page->showAlertMessage(message);
    };
    // Without a shop or its id the request still goes out, with an empty id.
    const std::string shopId = self->storeInfo_ && self->storeInfo_->id ? *self->storeInfo_->id : std::string();
    const std::string page = std::to_string(ticket->page());
    auto& helper = UJDataHelper::shareInstance();
    switch (self->currentType_) {
      case 0:
        helper.getAdStoreOnlineAdWithId(shopId, page, std::to_string(kPageSize), onSuccess, onFailure);
        break;
      case 1:
        helper.getAdStoreReviewAdWithId(shopId, page, onSuccess, onFailure);
        break;
      case 2:
        helper.getAdStoreOfflineAdWithId(shopId, page, onSuccess, onFailure);
        break;
      default:
        // No list of this kind: the request ends at once, empty.
        ticket->fail();
        break;
    }
  });
  pager_->attach(tableView_);
}

void GEBADManagerItemVC::refreshDataWithStore(std::shared_ptr<RKManagerStoreModel> store) {
  storeInfo_ = std::move(store);
  // Called for its effect: the first access loads the view and runs viewDidLoad, which creates the
  // pager used on the next line.
  view();
  pager_->loadFirstPage();
}

// viewDidLoad sized the subviews from the view's first bounds, so they are all set again here.
// Their frames start at 0 whatever the page's x: a page at x = 375 still has its list at x = 0.
void GEBADManagerItemVC::placeAt(const ui::Rect& frame) {
  auto root = view();
  root->setFrame(frame);
  const ui::Rect bounds{0, 0, frame.width(), frame.height()};
  tableView_->setFrame(bounds);
  noDataView_->setFrame({0, 0, frame.width(), 200});
  for (const auto& label : noDataView_->subviews()) label->setFrame({0, 120, frame.width(), 24});
}

int GEBADManagerItemVC::numberOfRows(ui::TableView&, int) {
  // Each reload asks for the row count, so the empty notice follows adsArr_ without separate
  // calls.
  if (noDataView_) noDataView_->setHidden(!adsArr_.empty());
  return static_cast<int>(adsArr_.size());
}

std::shared_ptr<ui::TableViewCell> GEBADManagerItemVC::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<GEBADManagerCell>(table.dequeueReusableCell(GEBADManagerCell::kIdentifier, indexPath));
  if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(adsArr_.size())) return cell;
  auto ad = adsArr_[static_cast<std::size_t>(indexPath.row)];
  const RowContent content = rowContent(currentType_, *ad, storeInfo_.get());
  std::function<void()> buttonBlock;
  if (content.group == 2) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The ad is captured itself rather than its row number, so the button still means this ad
    // after the list changes. The shop is read from the page at tap time.
    buttonBlock = [weak, ad] {
      auto self = std::dynamic_pointer_cast<GEBADManagerItemVC>(weak.lock());
      if (self && self->clickCellBtnBlock_) self->clickCellBtnBlock_(ad, self->storeInfo_);
    };
  }
  cell->setUIWithType(content.group, ad->imageForList.value_or(""), content.texts, buttonBlock);
  // Set on every fill, since a reused cell keeps the button state of its former row.
  cell->enter2Btn()->setEnabled(content.group == 2 && content.buttonEnabled);
  return cell;
}

void GEBADManagerItemVC::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, false);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(adsArr_.size())) return;
  // Ads in audit or rejected open no detail; in this list only the button of a rejected ad leads
  // on.
  if (currentType_ == 1) return;
  sdk::Analytics::shared().event(currentType_ == 0 ? "myshop_admanagement_online_detail"
                                                   : "myshop_admanagement_offline_detail");
  if (clickCellBlock_) clickCellBlock_(adsArr_[static_cast<std::size_t>(indexPath.row)], indexPath.row);
}
