/*
 * Shows one ad in a table of three sections with four rows each, above a button that takes the ad
 * down or publishes it again. viewDidLoad builds the screen and reads the stored lists, which turn
 * the values in the ad into names. cellForRow and measure both fill their cells through configure,
 * so a row is measured with the content it shows. The ad's state decides the button's title and
 * what a tap does: "1" leads through a confirmation to takeDown, "2" to the editor. Set the ad and
 * the shop before the view loads, since the button is set up only then.
 */
#include "adpublish/RKAdManagerDetailViewController.h"

#include "api/UJDataHelper.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "shell/RKAdDetailTitleCell.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "model/api/RKRangeModelWrapper.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/UIColor+HexString.h"

namespace {

// Treats a missing text and an empty one alike; once it returns false, the caller may dereference
// the field.
bool rkAdManagerDetailEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

// A missing text counts as 0, which leaves a sum unchanged and matches nothing as a bit mask.
long long rkAdManagerDetailInteger(const std::optional<std::string>& text) {
  return text ? foundation::integerValue(Json(*text)) : 0;
}

// Reads the record stored under the key and returns the list that the member pointer selects; both
// template types are deduced from that pointer. If no record can be made, the list is empty, so
// callers can loop over it without a check.
template <class Wrapper, class Entry>
std::vector<std::shared_ptr<Entry>> rkAdManagerDetailStored(const char* key,
                                                            std::vector<std::shared_ptr<Entry>> Wrapper::*list) {
  auto wrapper = foundation::Record::fromJson<Wrapper>(foundation::UserDefaults::standardUserDefaults().dictionaryForKey(key));
  return wrapper ? (*wrapper).*list : std::vector<std::shared_ptr<Entry>>{};
}

std::shared_ptr<ui::Label> rkAdManagerDetailLabel(double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  return label;
}

}  // namespace

// ---- cells ----

RKAdManagerDetailPicCell::RKAdManagerDetailPicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  imgView_ = std::make_shared<ui::ImageView>();
  imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill lets the picture grow past its frame; without clipping it would draw over the
  // neighbouring rows.
  imgView_->setClipsToBounds(true);
  titleLab_ = rkAdManagerDetailLabel(16, "#ffffff");
  // Black at 40 percent, so that the white title stays legible on a bright picture.
  titleLab_->setBackgroundColor(ui::Color::white(0, 0.4));
  contentView()->addSubview(imgView_);
  contentView()->addSubview(titleLab_);
}

void RKAdManagerDetailPicCell::setCellWithImgStr(const std::string& imgStr, const std::string& title) {
  net::ImageCache::shared().setImage(imgView_, imgStr, ui::Image::named("ad_pic_pbackground"));
  // The label spans the full width, so the two spaces serve as its left margin.
  titleLab_->setText("  " + title);
}

void RKAdManagerDetailPicCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  imgView_->setFrame(area);
  // The title strip is laid over the picture's last 32 points; in a content view 217 high it
  // starts at 185.
  titleLab_->setFrame({0, area.height() - 32, area.width(), 32});
}

RKAdManagerDetailParamCell::RKAdManagerDetailParamCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = rkAdManagerDetailLabel(15, "#222222");
  detailLab_ = rkAdManagerDetailLabel(15, "#757575");
  detailLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(titleLab_);
  contentView()->addSubview(detailLab_);
}

void RKAdManagerDetailParamCell::setCellWithTitle(const std::string& title, const std::string& detail) {
  titleLab_->setText(title);
  detailLab_->setText(detail);
}

void RKAdManagerDetailParamCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({16, 0, 100, area.height()});
  // 116 is the title's left margin of 16 plus its width of 100. At a width of 320 the value gets
  // 188 and ends 16 before the right edge.
  detailLab_->setFrame({116, 0, area.width() - 116 - 16, area.height()});
}

RKAdManagerDetailInterestCell::RKAdManagerDetailInterestCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = rkAdManagerDetailLabel(15, "#222222");
  contentLab_ = rkAdManagerDetailLabel(15, "#757575");
  // 0 lifts the limit on lines, so long lists wrap instead of being cut.
  contentLab_->setNumberOfLines(0);
  contentLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(titleLab_);
  contentView()->addSubview(contentLab_);
  // Keeps the margin below the last line inside the fitted height.
  auto margin = std::make_shared<ui::View>();
  // layoutSubviews finds this view again by its tag, so no other view inside contentView may use
  // 1.
  margin->setTag(1);
  margin->setUserInteractionEnabled(false);
  contentView()->addSubview(margin);
}

void RKAdManagerDetailInterestCell::setCellWithTitle(const std::string& title, const std::string& content) {
  titleLab_->setText(title);
  contentLab_->setText(content);
  // The frames depend on the text. Without this, a cell filled again at an unchanged size could
  // keep the height of its former text, and measure would return that.
  setNeedsLayout();
}

void RKAdManagerDetailInterestCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({16, 14, 100, 20});
  const double width = area.width() - 116 - 16;
  // At least 20, the height of the title, so that a short or empty text still fills one line.
  const double height = std::max(20.0, contentLab_->heightForWidth(width));
  contentLab_->setFrame({116, 14, width, height});
  // With text 60 high, the label ends at 74 and the margin at 83.
  if (auto margin = contentView()->viewWithTag(1)) margin->setFrame({0, 14 + height, 1, 9});
}

// ---- screen ----

RKAdManagerDetailViewController::RKAdManagerDetailViewController() {
  // The order of the names must match the row numbers tested in configure. Entry 0 stays empty,
  // because the first section has its own cells and takes no names from here.
  dataArr_[1] = {"投放范围", "开始时间", "截至时间", "评价上限"};
  dataArr_[2] = {"性别", "年龄", "月薪", "兴趣爱好"};
}

// Loads the three lists and builds the interest text from them. The text is a snapshot of the ad's
// mask: a later setAdInfo does not renew interestStr_.
void RKAdManagerDetailViewController::readBasicData() {
  salarysArr_ = rkAdManagerDetailStored("USERDEFAULTS_BASICDATA_SALARYS", &RKSalarysModelWrapper::salarys);
  interestsArr_ = rkAdManagerDetailStored("USERDEFAULTS_BASICDATA_INTERESTS", &RKInterestsModelWrapper::interests);
  // Here the list inside the wrapper can be missing too, so both levels are checked before it is
  // copied.
  auto ranges = foundation::Record::fromJson<RKRangeModelWrapper>(
      foundation::UserDefaults::standardUserDefaults().dictionaryForKey("USERDEFAULTS_BASICDATA_DISTANCE"));
  rangeArr_ = ranges && ranges->ranges ? *ranges->ranges : std::vector<std::shared_ptr<RKRangeModel>>{};
  interestStr_.clear();
  const long long wanted = adInfo_ ? rkAdManagerDetailInteger(adInfo_->matchInterests) : 0;
  for (const auto& interest : interestsArr_) {
    // matchInterests is a bit mask over the interest ids. With ids 1, 2 and 4, a value of 5 keeps
    // the first and the third. An id that is missing or 0 shares no bit with the mask and is
    // skipped.
    if (!interest || (rkAdManagerDetailInteger(interest->id) & wanted) == 0) continue;
    // The comma goes in front of each name but the first, so none trails at the end.
    if (!interestStr_.empty()) interestStr_ += ",";
    interestStr_ += interest->name.value_or("");
  }
}

void RKAdManagerDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  // The table's frame already starts 64 down; an automatic inset would push the rows down a second
  // time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  // The row texts and the button setup dereference adInfo_. With this blank ad the state is empty,
  // so the button ends up hidden.
  if (!adInfo_) adInfo_ = std::make_shared<RKAdsModel>();
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  const ui::Rect bounds = root->bounds();
  // The table fills what is left between the top 64 and the button: 455 of a view 568 high.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64 - kBottomHeight),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->registerCell(RKAdManagerDetailPicCell::kIdentifier, [] { return std::make_shared<RKAdManagerDetailPicCell>(); });
  tableView_->registerCell(RKAdDetailTitleCell::kIdentifier, [] { return std::make_shared<RKAdDetailTitleCell>(); });
  tableView_->registerCell(GEBAdDetailsInfoCell::kIdentifier, [] { return std::make_shared<GEBAdDetailsInfoCell>(); });
  tableView_->registerCell(RKAdManagerDetailParamCell::kIdentifier,
                           [] { return std::make_shared<RKAdManagerDetailParamCell>(); });
  tableView_->registerCell(RKAdManagerDetailInterestCell::kIdentifier,
                           [] { return std::make_shared<RKAdManagerDetailInterestCell>(); });
  // Stands in for the third row of the first section, to which heightForRow gives no height. The
  // row still counts, so the info cell stays at row 3.
  tableView_->registerCell("RKAdManagerDetailEmptyCell", [] {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "RKAdManagerDetailEmptyCell");
    cell->setHidden(true);
    return cell;
  });
  tableView_->setAllowsSelection(false);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  readBasicData();

  bottomBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect(0, bounds.height() - kBottomHeight, bounds.width(), kBottomHeight));
  bottomBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  bottomBtn_->setTitleColor(ui::Color::whiteColor());
  bottomBtn_->setTitleColor(ui::Color::white(1, 0.5), ui::ControlStateDisabled);
  bottomBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  const std::string state = adInfo_->state.value_or("");
  if (state == "1") {
    bottomBtn_->setTitle(std::string(kOfflineTitle));
  } else if (state == "2") {
    bottomBtn_->setTitle(std::string(kRepublishTitle));
    // Publishing again needs a shop whose auditStatus is "1"; with no shop or no status the button
    // stays visible but disabled.
    bottomBtn_->setEnabled(storeInfo_ && storeInfo_->auditStatus && *storeInfo_->auditStatus == "1");
  } else {
    bottomBtn_->setHidden(true);
  }
  // The screen owns the button and the button owns this action, so a strong pointer here would
  // keep both alive for good.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  bottomBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKAdManagerDetailViewController>(weak.lock())) self->clickOfflinBtn();
  });
  root->addSubview(bottomBtn_);
}

// Not const, because an empty range is written back to the ad as "-1", and whoever holds the same
// ad sees that value. The name then comes from the stored entry with an equal distance. Without
// such an entry the text is empty, and if several match, the last one wins.
std::string RKAdManagerDetailViewController::rangeText() {
  if (rkAdManagerDetailEmpty(adInfo_->matchRange)) adInfo_->matchRange = "-1";
  std::string name;
  for (const auto& range : rangeArr_) {
    if (range && range->distance && *range->distance == *adInfo_->matchRange) name = range->name.value_or("");
  }
  return name;
}

std::string RKAdManagerDetailViewController::sexText() const {
  if (rkAdManagerDetailEmpty(adInfo_->matchSex)) return kAnyText;
  // Only "0" gives the first word; every other non-empty value gives the second.
  return *adInfo_->matchSex == "0" ? "男" : "女";
}

// Each bound may be missing on its own. A minimum of "18" alone reads "18岁以上", a maximum of "30"
// alone "30岁以下", and both together "18-30岁".
std::string RKAdManagerDetailViewController::ageText() const {
  const bool noMin = rkAdManagerDetailEmpty(adInfo_->matchMinAge);
  const bool noMax = rkAdManagerDetailEmpty(adInfo_->matchMaxAge);
  if (noMin && noMax) return kAnyText;
  if (noMin) return *adInfo_->matchMaxAge + "岁以下";
  if (noMax) return *adInfo_->matchMinAge + "岁以上";
  return *adInfo_->matchMinAge + "-" + *adInfo_->matchMaxAge + "岁";
}

// An ad without a salary reads kAnyText, but a salary id that the stored list lacks gives an empty
// text.
std::string RKAdManagerDetailViewController::salaryText() const {
  if (rkAdManagerDetailEmpty(adInfo_->matchSalary)) return kAnyText;
  std::string text;
  for (const auto& salary : salarysArr_) {
    if (salary && salary->id && *salary->id == *adInfo_->matchSalary) text = salary->range.value_or("");
  }
  return text;
}

// The type of the cell, not the index path, picks the content; only parameter cells look at
// section and row. That lets measure pass in its own cells. adInfo_ must not be null here.
void RKAdManagerDetailViewController::configure(ui::TableViewCell& cell, const ui::IndexPath& indexPath) {
  const RKAdsModel& ad = *adInfo_;
  if (auto* pic = dynamic_cast<RKAdManagerDetailPicCell*>(&cell)) {
    pic->setCellWithImgStr(ad.image.value_or(""), ad.title.value_or(""));
  } else if (auto* title = dynamic_cast<RKAdDetailTitleCell*>(&cell)) {
    title->setCellWithTitle(ad.title);
  } else if (auto* info = dynamic_cast<GEBAdDetailsInfoCell*>(&cell)) {
    info->setCellWithInfo(ad.descp, ad.promotionEndDate, std::string(), std::string());
  } else if (auto* interest = dynamic_cast<RKAdManagerDetailInterestCell*>(&cell)) {
    // No matching interest leaves interestStr_ empty, which is shown as no restriction.
    interest->setCellWithTitle(dataArr_[2][3], interestStr_.empty() ? kAnyText : interestStr_);
  } else if (auto* param = dynamic_cast<RKAdManagerDetailParamCell*>(&cell)) {
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    std::string detail;
    if (section == 1) {
      detail = row == 0   ? rangeText()
               : row == 1 ? ad.startDate.value_or("")
               : row == 2 ? ad.endDate.value_or("")
                          : ad.maxInterestNum.value_or("");
    } else {
      // Row 3 of this section has the interest cell, so the last case stands for row 2 alone.
      detail = row == 0 ? sexText() : row == 1 ? ageText() : salaryText();
    }
    param->setCellWithTitle(dataArr_[section][row], detail);
  }
}

std::shared_ptr<ui::TableViewCell> RKAdManagerDetailViewController::cellForRow(ui::TableView& table,
                                                                               const ui::IndexPath& indexPath) {
  const char* identifier = RKAdManagerDetailParamCell::kIdentifier;
  if (indexPath.section == 0) {
    static const char* const firstSection[] = {RKAdManagerDetailPicCell::kIdentifier, RKAdDetailTitleCell::kIdentifier,
                                               "RKAdManagerDetailEmptyCell", GEBAdDetailsInfoCell::kIdentifier};
    // The mask leaves rows 0 to 3 as they are and keeps the index inside the array of four.
    identifier = firstSection[indexPath.row & 3];
  } else if (indexPath.section == 2 && indexPath.row == 3) {
    identifier = RKAdManagerDetailInterestCell::kIdentifier;
  }
  auto cell = table.dequeueReusableCell(identifier, indexPath);
  if (!cell) return cell;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  configure(*cell, indexPath);
  return cell;
}

// Finds the height of a row by filling a cell that is kept for measuring and laying it out at the
// table's width. Slot 0 serves the title row, slot 1 the info row and slot 2 the interests.
// heightForRow sends only these three rows here; another row of the first section would be
// measured as a title.
double RKAdManagerDetailViewController::measure(ui::TableView& table, const ui::IndexPath& indexPath) {
  std::size_t slot = 0;
  const char* identifier = RKAdDetailTitleCell::kIdentifier;
  if (indexPath.section == 0 && indexPath.row == 3) {
    slot = 1;
    identifier = GEBAdDetailsInfoCell::kIdentifier;
  } else if (indexPath.section == 2) {
    slot = 2;
    identifier = RKAdManagerDetailInterestCell::kIdentifier;
  }
  // Fetched once and then held in sizingCells_, so later calls refill the same cell instead of
  // taking a new one from the table.
  if (!sizingCells_[slot]) sizingCells_[slot] = table.dequeueReusableCell(identifier);
  if (!sizingCells_[slot]) return 44;
  auto& cell = *sizingCells_[slot];
  configure(cell, indexPath);
  const double width = table.bounds().width();
  // The width has to be set before the layout, since it decides how the text wraps, and the layout
  // has to run before the height is read.
  cell.setBounds({0, 0, width, cell.bounds().height()});
  cell.layoutIfNeeded();
  // The 5 is extra room: a fitted height of 83 makes a row of 88.
  return cell.fittingHeight(width) + 5;
}

std::optional<double> RKAdManagerDetailViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0: return 217;
      // Closes up the row of the hidden empty cell.
      case 2: return 0;
      default: return measure(table, indexPath);
    }
  }
  if (indexPath.section == 2 && indexPath.row == 3) return measure(table, indexPath);
  return 48;
}

std::shared_ptr<ui::View> RKAdManagerDetailViewController::viewForHeader(ui::TableView&, int section) {
  const double width = ui::Window::screenSize().width;
  // These heights repeat those of heightForHeader; change both together.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, section == 0 ? 1 : 43));
  header->setBackgroundColor(ui::Color::rgb255(244, 244, 244));
  auto label = std::make_shared<ui::Label>(ui::Rect(16, 20, 200, 20));
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setTextColor(ui::Color::rgb255(152, 152, 152));
  label->setText(section == 1 ? "投放参数" : section == 2 ? "投放对象" : "");
  header->addSubview(label);
  return header;
}

// Acts on the state at the time of the tap, while the button's title was chosen in viewDidLoad. A
// state other than "1" or "2" does nothing.
void RKAdManagerDetailViewController::clickOfflinBtn() {
  const std::string state = adInfo_ ? adInfo_->state.value_or("") : std::string();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (state == "1") {
    sdk::Analytics::shared().event("myshop_admanagement_online_offline");
    // No second question while a take-down runs or after one has succeeded. The event above is
    // counted even then.
    if (takingDown_) return;
    auto alert = std::make_shared<ui::AlertView>("", kConfirmOffline, ui::AlertView::PlainCancel{"取消"}, std::vector<std::string>{"确定"},
                                                 [weak](ui::AlertView&, int index) {
                                                   auto self = std::dynamic_pointer_cast<RKAdManagerDetailViewController>(weak.lock());
                                                   // Index 1 is the confirming button; any other index
                                                   // closes the alert and changes nothing.
                                                   if (self && index == 1) self->takeDown();
                                                 });
    alert->show();
  } else if (state == "2") {
    const long long usable = foundation::UserDefaults::standardUserDefaults().integerForKey(kUsableCountKey);
    // 99 stops here with the message, 100 goes on. The event below is therefore counted only for
    // taps that pass this limit.
    if (usable < kLeastUsableCount) {
      auto alert = std::make_shared<ui::AlertView>("", kLowCountMessage, std::nullopt, std::vector<std::string>{"确定"});
      alert->show();
      return;
    }
    sdk::Analytics::shared().event("myshop_admanagement_againadvertising");
    if (!navigationController()) return;
    // No template: the editor takes the old ad's type from the ad itself.
    Json arguments{{"adInfo", adInfo_->toDictionary()}};
    // The key is left out when there is no shop, so the editor gets the ad alone.
    if (storeInfo_) arguments["storeInfo"] = storeInfo_->toDictionary();
    auto screen = ui::ScreenFactory::instantiate("RKAdPublish", "RKAdEditViewController", arguments);
    if (screen) navigationController()->pushViewController(screen, true);
  }
}

void RKAdManagerDetailViewController::takeDown() {
  // Checked again because the flag is set only on confirmation: two alerts opened before that
  // could both be confirmed.
  if (takingDown_) return;
  takingDown_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Both callbacks hold the screen weakly, so a running request does not keep it alive; if it is
  // gone when the answer comes, they do nothing.
  UJDataHelper::shareInstance().deleteStoreAdWithId(
      adInfo_->id.value_or(""),
      [weak] {
        auto self = std::dynamic_pointer_cast<RKAdManagerDetailViewController>(weak.lock());
        if (!self) return;
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        // The answers the ad has not used go back to the shop.
        const long long usable = defaults.integerForKey(kUsableCountKey) +
                                 rkAdManagerDetailInteger(self->adInfo_->maxInterestNum) -
                                 rkAdManagerDetailInteger(self->adInfo_->interestedNum);
        // With 150 stored, a limit of 80 and 30 already used, the new count is 200. It is written
        // as text, and clickOfflinBtn reads the same key as an integer.
        defaults.setObject(kUsableCountKey, std::to_string(usable));
        defaults.synchronize();
        auto alert = std::make_shared<ui::AlertView>("", kOfflineDone, std::nullopt, std::vector<std::string>{"确定"},
                                                     [weak](ui::AlertView&, int) {
                                                       // The alert can outlive the screen, so the pointer
                                                       // is locked again before the screen is popped.
                                                       auto screen = weak.lock();
                                                       if (screen && screen->navigationController()) {
                                                         screen->navigationController()->popViewController(true);
                                                       }
                                                     });
        alert->show();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = std::dynamic_pointer_cast<RKAdManagerDetailViewController>(weak.lock())) {
          // Allows another try; with the flag still set, clickOfflinBtn would return before
          // asking.
          self->takingDown_ = false;
          self->showAlertMessage(message);
        }
      });
}
