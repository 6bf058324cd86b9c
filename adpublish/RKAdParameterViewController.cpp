/*
 * Runs the last step of publishing an ad, where the user sets range, dates, cap and target
 * audience and then releases it. The shared state is adReleaseModel_: rows are drawn from it, and
 * choosers, sheets, the date picker and the cap field write back to it. Drawing a basic row also
 * fills in a missing default. clickDoneBtn checks the record, uploads the picture if it has no key
 * yet and posts the record, ending in released or releaseFailed. Asynchronous answers hold the
 * controller weakly and do nothing once it is gone.
 */
#include "adpublish/RKAdParameterViewController.h"

#include "adpublish/RKAdEditStatusCell.h"
#include "adpublish/RKAdFormViews.h"
#include "adpublish/RKAdParameterCells.h"
#include "adpublish/RKAdPublishRoad.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "adpublish/RKAdRangeViewController.h"
#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "model/api/RKRangeModelWrapper.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberFormat.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CloudUpload.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKChooserBlocks.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace ad_parameter {

// An absent text and an empty one both count as not set, so callers may dereference the optional
// only after this returns true.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

// The leading decimal number of a text, 0 when it starts with none.
long long integerValue(const std::string& text) { return foundation::integerValue(Json(text)); }

// A cap is a count: digits only (an emptied cap counts as none at all, 0), and large numbers
// stay large instead of wrapping.
std::optional<long long> capValue(const std::string& text) {
  // One character that is no digit rejects the whole text, so "12a" and "-5" give nullopt, where
  // integerValue would read the leading number.
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  long long value = 0;
  for (char c : text) {
    // The bound leaves room for the largest next digit: below it, value * 10 + 9 still fits.
    // Anything longer stops at the maximum, which the later comparison with the usable count can
    // handle.
    if (value > (std::numeric_limits<long long>::max() - 9) / 10) return std::numeric_limits<long long>::max();
    value = value * 10 + (c - '0');
  }
  return value;
}

template <class Wrapper>
std::shared_ptr<Wrapper> storedList(const char* key) {
  // Gives nullptr when nothing usable is stored under the key, so each caller tests the result
  // before reading its list.
  const Json stored = defaults().objectForKey(key);
  return stored.is_object() ? foundation::Record::fromJson<Wrapper>(stored) : nullptr;
}

// The age bands of the sheet, as the record keeps them.
struct AgeBand {
  const char* title;
  const char* minAge;
  const char* maxAge;
};
// The order matters: answerSheet uses the sheet position as the index here, and didSelectRow
// expects the unrestricted band first. An empty bound means open on that side, so {"", "18"} is
// read back by ageText as "18岁以下".
constexpr AgeBand kAgeBands[] = {{"不限", "", ""},         {"18岁以下", "", "18"},  {"18-25岁", "18", "25"},
                                 {"25-35岁", "26", "35"}, {"36-45岁", "36", "45"}, {"46-65岁", "46", "65"},
                                 {"65岁以上", "65", ""}};

std::shared_ptr<ui::View> headerLabel(const std::string& text, const ui::Rect& frame, double size) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString("#989898"));
  return label;
}

}  // namespace ad_parameter

RKAdParameterViewController::RKAdParameterViewController() = default;
// Covers a controller destroyed without viewWillDisappear having run; otherwise the observer is
// already gone and the pointer is empty.
RKAdParameterViewController::~RKAdParameterViewController() {
  if (keyboardObserver_) foundation::NotificationCenter::defaultCenter().removeObserver(*keyboardObserver_);
}

std::string RKAdParameterViewController::usableCountLine(const std::string& storedCount) {
  const std::string grouped =
      foundation::NumberFormat::decimal(static_cast<double>(ad_parameter::integerValue(storedCount)));
  return "您目前可以评价" + grouped + "次（0.06元/次）";
}

// ---- screen ----

void RKAdParameterViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The record must exist before setUI, which writes to it. One handed over earlier is kept.
  if (!adReleaseModel_) adReleaseModel_ = std::make_shared<RKAdReleaseModel>();
  setUI();
  // The upload token is fetched early so that it is normally at hand when the user taps done;
  // uploadPic asks again if it is still empty.
  getQNtoken();
}

void RKAdParameterViewController::setUI() {
  setTitle(kTitle);
  // layoutViews already puts the table below the navigation bar, so an automatic inset would push
  // the rows down a second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  buildViews();
  // Indexed by section and then row, so the order must match the section and row constants. The
  // status section has no titles, but its empty entry keeps the later sections at their index.
  dataArr_ = {{}, {"投放范围", "开始时间", "截至时间", "评价上限"}, {"性别", "年龄", "月薪", "兴趣爱好"}};

  // The list is rebuilt from scratch, with an entry of empty id in front. Choosing that entry
  // gives matchSalary an empty text, which salaryText shows as kAnyChoice.
  salarysArr_.clear();
  auto none = std::make_shared<RKSalarysModel>();
  none->range = kAnyChoice;
  none->id = "";
  salarysArr_.push_back(none);
  if (auto salarys = ad_parameter::storedList<RKSalarysModelWrapper>(RKAppDelegate::kSalarysKey)) {
    salarysArr_.insert(salarysArr_.end(), salarys->salarys.begin(), salarys->salarys.end());
  }
  if (auto interests = ad_parameter::storedList<RKInterestsModelWrapper>(RKAppDelegate::kInterestsKey)) {
    interestsArr_ = interests->interests;
  }
  interestStr_ = kAnyChoice;
  if (auto ranges = ad_parameter::storedList<RKRangeModelWrapper>(RKAppDelegate::kDistanceKey)) {
    rangeArr_ = ranges->ranges.value_or(std::vector<std::shared_ptr<RKRangeModel>>{});
  }

  // Each build starts the targeting afresh; range, cap and days stay as the record holds them.
  RKAdReleaseModel& record = *adReleaseModel_;
  record.matchMinAge = "";
  record.matchMaxAge = "";
  record.matchSalary = "";
  record.matchSex = "";
  record.matchInterests = std::vector<std::string>{};
  pullOnAdvertisingNum_ = ad_parameter::defaults().stringForKey(kUsableCountKey).value_or("");
  // Comes last because the rows read the record, the lists and pullOnAdvertisingNum_ filled above.
  tableView_->reloadData();
}

void RKAdParameterViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  root->setClipsToBounds(true);
  const double width = ui::Window::screenSize().width;

  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKAdEditStatusCell::kIdentifier, [] { return std::make_shared<RKAdEditStatusCell>(); });
  tableView_->registerCell(RKAdParameterCell::kIdentifier, [] { return std::make_shared<RKAdParameterCell>(); });
  tableView_->registerCell(RKAdInterestCell::kIdentifier, [] { return std::make_shared<RKAdInterestCell>(); });

  doneBtn_ = rkAdStepButton(kDoneTitle, [this] { clickDoneBtn(); });
  // Return in the cap releases, as 完成 does.
  setDefaultButton(doneBtn_);
  tableView_->setTableFooterView(rkAdStepFooter(width, doneBtn_));
  root->addSubview(tableView_);

  datePanel_.install(root, [this] { clickBgBtn(); }, [this] { datePickValueChanged(); });
  layoutViews();
}

void RKAdParameterViewController::layoutViews() {
  // Layout may be asked for before buildViews has made the table; there is nothing to place then.
  if (!tableView_) return;
  const ui::Rect area = view()->bounds();
  tableView_->setFrame({0, ui::NavigationBar::height, area.width(),
                        std::max(0.0, area.height() - ui::NavigationBar::height)});
  datePanel_.layout();
  // Over the rows below the two date rows, so that the other day can be chosen while the picker
  // is up.
  datePanel_.coverBelowRow(*tableView_, {kBasicSection, kEndRow});
}

void RKAdParameterViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  layoutViews();
  // A record without a type becomes -1, which matches neither branch, so no event is sent.
  const int type = adReleaseModel_->type.value_or(-1);
  if (type == 0) {
    sdk::Analytics::shared().event("@myshop_advertising_parameter");
  } else if (type == 1) {
    sdk::Analytics::shared().event("myshop_pic_parameter");
  }
  // Registered once per appearance: viewWillDisappear removes the observer and empties the
  // pointer, so coming back registers again. While the screen is visible, a hiding keyboard stores
  // the cap and closes the date panel through clickBgBtn.
  if (!keyboardObserver_) {
    std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
    keyboardObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        this, ui::Keyboard::WillHideNotification, [weak](const foundation::Notification&) {
          if (auto self = weak.lock()) self->clickBgBtn();
        });
  }
}

void RKAdParameterViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  if (keyboardObserver_) foundation::NotificationCenter::defaultCenter().removeObserver(*keyboardObserver_);
  keyboardObserver_.reset();
}

// Refuses every gesture that asks this controller whether it may begin.
bool RKAdParameterViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// ---- table ----

int RKAdParameterViewController::numberOfRows(ui::TableView&, int section) {
  // The counts of four must agree with the title lists in dataArr_, which cellForRow indexes
  // without a bounds check.
  switch (section) {
    case kStatusSection:
      return 1;
    case kBasicSection:
    case kTargetSection:
      return 4;
    default:
      return 0;
  }
}

std::optional<double> RKAdParameterViewController::heightForHeader(ui::TableView&, int section) {
  switch (section) {
    case kBasicSection:
      return 36;
    case kTargetSection:
      return 59;
    default:
      return 1;
  }
}

std::shared_ptr<ui::View> RKAdParameterViewController::viewForHeader(ui::TableView& table, int section) {
  const double width = table.bounds().width();
  // The height is taken from heightForHeader so that the view and the space the table reserves
  // stay equal.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, heightForHeader(table, section).value_or(1)));
  if (section == kStatusSection) return header;
  header->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  if (section == kBasicSection) {
    header->addSubview(ad_parameter::headerLabel("基本信息", {16, 12, 200, 20}, 13));
  } else {
    // The count is read from the defaults each time, not from pullOnAdvertisingNum_, so a header
    // built after a release shows the lowered number.
    const std::string stored = ad_parameter::defaults().stringForKey(kUsableCountKey).value_or("");
    header->addSubview(ad_parameter::headerLabel(usableCountLine(stored), {16, 6, 300, 15}, 12));
    header->addSubview(ad_parameter::headerLabel("投放对象", {16, 33, 200, 20}, 13));
  }
  return header;
}

std::optional<double> RKAdParameterViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section == kStatusSection) return RKAdEditStatusCell::kHeight;
  if (indexPath.section != kTargetSection || indexPath.row != kInterestRow) return 48;
  // Only the interest row varies in height. One cell that is never shown is kept for measuring: it
  // gets the text and the table's width, is laid out so its label wraps, and then reports its
  // height. With 5 added and a floor of 48, a fitting height of 60 gives 65 and one of 30 gives
  // 48.
  auto& cell = interestSizingCell_;
  if (!cell) cell = std::make_shared<RKAdInterestCell>();
  cell->setTag(indexPath.row);
  cell->contentLab()->setText(interestStr_);
  const double width = table.bounds().width();
  cell->setBounds({0, 0, width, cell->bounds().height()});
  cell->layoutSubviews();
  return std::max(48.0, cell->fittingHeight(width) + 5);
}

std::string RKAdParameterViewController::sexText() const {
  const auto& sex = adReleaseModel_->matchSex;
  if (!ad_parameter::hasText(sex)) return kAnyChoice;
  // The codes are those answerSheet stores: "0" for the first choice and "1" for the second. Any
  // other text that is not empty also shows as the second.
  return *sex == "0" ? "男" : "女";
}

std::string RKAdParameterViewController::ageText() const {
  const auto& low = adReleaseModel_->matchMinAge;
  const auto& high = adReleaseModel_->matchMaxAge;
  const bool hasLow = ad_parameter::hasText(low), hasHigh = ad_parameter::hasText(high);
  // The four cases follow from which bounds are set: none gives kAnyChoice, only "18" as the upper
  // bound gives "18岁以下", only "65" as the lower gives "65岁以上", and "18" with "25" gives "18-25岁".
  if (!hasLow && !hasHigh) return kAnyChoice;
  if (!hasLow) return *high + "岁以下";
  if (!hasHigh) return *low + "岁以上";
  return *low + "-" + *high + "岁";
}

std::string RKAdParameterViewController::salaryText() const {
  const auto& salary = adReleaseModel_->matchSalary;
  if (!ad_parameter::hasText(salary)) return kAnyChoice;
  std::string text;
  // Looks up the shown range by its id. An id that is not in the list leaves the text empty, and
  // if an id occurs twice the later entry wins.
  for (const auto& entry : salarysArr_) {
    if (entry->id == salary) text = entry->range.value_or("");
  }
  return text;
}

std::shared_ptr<ui::TableViewCell> RKAdParameterViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
  RKAdReleaseModel& record = *adReleaseModel_;
  if (indexPath.section == kStatusSection) {
    auto cell = std::static_pointer_cast<RKAdEditStatusCell>(
        table.dequeueReusableCell(RKAdEditStatusCell::kIdentifier, indexPath));
    cell->setCellWithStatus(2);
    return cell;
  }
  // This row has its own cell type and title and returns here, so its entry in dataArr_ is not
  // read.
  if (indexPath.section == kTargetSection && indexPath.row == kInterestRow) {
    auto cell = std::static_pointer_cast<RKAdInterestCell>(
        table.dequeueReusableCell(RKAdInterestCell::kIdentifier, indexPath));
    // The chooser may hand back no names, which leaves interestStr_ empty; the row then shows
    // kAnyChoice instead of a blank.
    cell->contentLab()->setText(interestStr_.empty() ? std::string(kAnyChoice) : interestStr_);
    cell->setNeedsLayout();
    return cell;
  }
  auto cell = std::static_pointer_cast<RKAdParameterCell>(
      table.dequeueReusableCell(RKAdParameterCell::kIdentifier, indexPath));
  const std::string& title = dataArr_[indexPath.section][indexPath.row];
  auto& field = *cell->detailText();
  // Cells are reused, so one that last served the cap row would bring its placeholder and number
  // pad along. Both are reset for each row, and the cap case sets them again.
  field.setPlaceholder("");
  field.setKeyboardType(ui::KeyboardType::Default);
  if (indexPath.section == kBasicSection) {
    std::string value;
    switch (indexPath.row) {
      case kRangeRow:
        // A range already in the record is only translated into its name. If rangeArr_ has no such
        // distance the row stays blank, but the record keeps its value.
        if (ad_parameter::hasText(record.matchRange)) {
          for (const auto& entry : rangeArr_) {
            if (entry->distance == record.matchRange) value = entry->name.value_or("");
          }
        } else if (!rangeArr_.empty()) {
          // With nothing chosen, the first range becomes the choice and is written to the record,
          // so that what the row shows is also what gets posted.
          record.matchRange = rangeArr_.front()->distance.value_or("");
          value = rangeArr_.front()->name.value_or("");
        } else {
          record.matchRange = "";
        }
        break;
      case kStartRow:
        // A missing date is stored as well as shown: today for the start and kWeekSeconds from now
        // for the end. Dates already in the record are left alone.
        if (!ad_parameter::hasText(record.startDate)) {
          record.startDate = Format::formatDate(foundation::now(), kDayFormat);
        }
        value = *record.startDate;
        break;
      case kEndRow:
        if (!ad_parameter::hasText(record.endDate)) {
          record.endDate = Format::formatDate(foundation::now() + kWeekSeconds, kDayFormat);
        }
        value = *record.endDate;
        break;
      default: {
        const std::string cap = record.maxInterestNum.value_or("");
        // A cap above the usable count is lowered to it: with "50" usable, a cap of "80" becomes
        // "50". If the usable count is empty it reads as 0, the cap becomes empty too, and the
        // next step puts in kDefaultCap. clickDoneBtn compares the final cap with the usable count
        // again.
        if (ad_parameter::integerValue(pullOnAdvertisingNum_) < ad_parameter::integerValue(cap)) {
          record.maxInterestNum = pullOnAdvertisingNum_;
        }
        if (!ad_parameter::hasText(record.maxInterestNum)) record.maxInterestNum = kDefaultCap;
        value = *record.maxInterestNum;
        field.setPlaceholder(kCapPlaceholder);
        field.setKeyboardType(ui::KeyboardType::NumberPad);
        break;
      }
    }
    cell->setCellWithTitle(title, value, indexPath.row == kCapRow, false);
    return cell;
  }
  // The interest row has returned above, so the last branch is the salary row.
  const std::string value = indexPath.row == kSexRow   ? sexText()
                            : indexPath.row == kAgeRow ? ageText()
                                                       : salaryText();
  cell->setCellWithTitle(title, value, false, true);
  return cell;
}

std::shared_ptr<ui::TextField> RKAdParameterViewController::valueField(const ui::IndexPath& indexPath) const {
  // Null when the table has no cell for the row or the cell is of another type, such as the
  // interest cell. Callers must test the result; the record, not the field, is the lasting store.
  auto cell = std::dynamic_pointer_cast<RKAdParameterCell>(tableView_->cellForRow(indexPath));
  return cell ? cell->detailText() : nullptr;
}

std::string RKAdParameterViewController::rowText(const ui::IndexPath& indexPath) const {
  auto field = valueField(indexPath);
  return field ? field->text() : std::string();
}

void RKAdParameterViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, false);
  // Remembered before anything opens, because answerSheet and datePickValueChanged later use it to
  // find the row they answer for.
  selectIndex_ = indexPath;
  if (indexPath.section == kBasicSection) {
    switch (indexPath.row) {
      case kRangeRow:
        return openRangeChooser();
      case kStartRow:
      case kEndRow:
        // Editing ends before the panel is shown: a hiding keyboard triggers clickBgBtn, which
        // hides the date panel, so the other order could close it at once.
        view()->endEditing(true);
        // When the panel is already up, the tap only moves selectIndex_, and the next change of
        // the picker goes to the other date.
        if (!datePanel_.isExpanded()) datePanel_.show();
        return;
      default:
        return;
    }
  }
  if (indexPath.section != kTargetSection) return;
  if (indexPath.row == kSexRow || indexPath.row == kAgeRow) {
    const int tag = indexPath.row == kSexRow ? kSexSheet : kAgeSheet;
    std::vector<std::string> others;
    if (tag == kSexSheet) {
      others = {"男", "女"};
    } else {
      for (const auto& band : ad_parameter::kAgeBands) others.emplace_back(band.title);
      // The first band is dropped because kAnyChoice is passed to the sheet as a button of its
      // own.
      others.erase(others.begin());
    }
    std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", std::string("取消"), std::string(kAnyChoice), others, [weak, tag](ui::ActionSheet& sheet, int index) {
          auto self = weak.lock();
          if (!self || index == sheet.cancelButtonIndex()) return;
          // Numbered as the sheet lists them: "不限" first, then the others.
          const int position = index == sheet.destructiveButtonIndex() ? 0 : index - sheet.firstOtherButtonIndex() + 1;
          self->answerSheet(tag, position, sheet.buttonTitleAtIndex(index));
        });
    sheet->setTag(tag);
    sheet->showInView(view().get());
  } else if (indexPath.row == kSalaryRow) {
    openSalaryChooser();
  } else if (indexPath.row == kInterestRow) {
    openInterestsChooser();
  }
}

void RKAdParameterViewController::answerSheet(int tag, int index, const std::string& title) {
  if (title == "取消" || !selectIndex_) return;
  // The visible field is changed directly, without a reload. A later redraw builds the text from
  // the record, so the record has to be set along with it.
  if (auto field = valueField(*selectIndex_)) field->setText(title);
  RKAdReleaseModel& record = *adReleaseModel_;
  if (tag == kSexSheet) {
    // Indexed by the position from didSelectRow: 0 clears the restriction, 1 and 2 set the codes
    // that sexText reads.
    static const char* const sexes[] = {"", "0", "1"};
    if (index >= 0 && index < 3) record.matchSex = sexes[index];
  } else if (tag == kAgeSheet) {
    if (index >= 0 && index < static_cast<int>(std::size(ad_parameter::kAgeBands))) {
      record.matchMinAge = ad_parameter::kAgeBands[index].minAge;
      record.matchMaxAge = ad_parameter::kAgeBands[index].maxAge;
    }
  }
}

// ---- choosers ----

void RKAdParameterViewController::openRangeChooser() {
  if (!navigationController()) return;
  auto chooser = std::make_shared<RKAdRangeViewController>();
  // The chooser gets the loaded ranges and the current choice. Its answer carries a name, which
  // goes to the row, and a distance, which goes to the record.
  chooser->setRangeArr(rangeArr_);
  chooser->setSelectedStr(rowText({kBasicSection, kRangeRow}));
  // Leaving without a tap hands back the range already chosen.
  chooser->setSelectedId(adReleaseModel_->matchRange);
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  chooser->setRangeBlock([weak](const std::optional<std::string>& name, const std::optional<std::string>& distance) {
    auto self = weak.lock();
    if (!self) return;
    if (auto field = self->valueField({kBasicSection, kRangeRow})) field->setText(name.value_or(""));
    self->adReleaseModel_->matchRange = distance;
  });
  navigationController()->pushViewController(chooser, true);
}

void RKAdParameterViewController::openSalaryChooser() {
  if (!navigationController()) return;
  Json list = Json::array();
  // The screen is created by name and takes its input as JSON, so the entries are turned into
  // dictionaries first.
  for (const auto& entry : salarysArr_) list.push_back(entry->toDictionary());
  // The choice made so far goes with it, so that leaving by the back button keeps it.
  Json arguments{{"selectedStr", rowText({kTargetSection, kSalaryRow})},
                 {"selectedId", adReleaseModel_->matchSalary.value_or("")},
                 {"salaryArr", list}};
  auto chooser = ui::ScreenFactory::instantiate("RKAccount", "DLNEditSalaryViewController", arguments);
  if (!chooser) return;
  // The answer comes back through an interface the created screen may or may not implement.
  // Without it the screen is still pushed, but nothing is written back.
  if (auto* blocks = dynamic_cast<RKSalaryChooserBlock*>(chooser.get())) {
    std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
    blocks->setSalaryBlock([weak](const std::optional<std::string>& range, const std::optional<std::string>& id) {
      auto self = weak.lock();
      if (!self) return;
      if (auto field = self->valueField({kTargetSection, kSalaryRow})) field->setText(range.value_or(""));
      self->adReleaseModel_->matchSalary = id;
    });
  }
  navigationController()->pushViewController(chooser, true);
}

void RKAdParameterViewController::openInterestsChooser() {
  if (!navigationController()) return;
  Json list = Json::array();
  for (const auto& entry : interestsArr_) list.push_back(entry->toDictionary());
  auto cell = std::dynamic_pointer_cast<RKAdInterestCell>(tableView_->cellForRow({kTargetSection, kInterestRow}));
  // Passes the text as the row shows it, which can be kAnyChoice, and falls back to interestStr_
  // when the row has no cell at the moment.
  Json arguments{{"selectedStr", cell ? cell->contentLab()->text() : interestStr_}, {"interestArr", list}};
  auto chooser = ui::ScreenFactory::instantiate("RKAccount", "DLNEditInterestsViewController", arguments);
  if (!chooser) return;
  if (auto* blocks = dynamic_cast<RKInterestsChooserBlock*>(chooser.get())) {
    std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
    blocks->setEditedForAdBlock([weak](const std::optional<std::string>& names, const std::vector<std::string>& ids) {
      auto self = weak.lock();
      if (!self) return;
      // Set before the reload because both heightForRow and cellForRow read it. Reloading the row,
      // instead of only setting its label, lets its height follow a longer or shorter text.
      self->interestStr_ = names.value_or("");
      self->adReleaseModel_->matchInterests = ids;
      self->tableView_->reloadRows({{kTargetSection, kInterestRow}}, ui::TableViewRowAnimation::Fade);
    });
  }
  navigationController()->pushViewController(chooser, true);
}

// ---- date picker and cap ----

void RKAdParameterViewController::datePickValueChanged() {
  // The picker does not know which date it is changing; the last selected row decides. Without a
  // selected row in the basic section the change is ignored.
  if (!selectIndex_ || selectIndex_->section != kBasicSection) return;
  // Uses the same format as the default dates in cellForRow, which clickDoneBtn needs to compare
  // the two as text.
  const std::string day = datePanel_.pickedDay(kDayFormat);
  if (selectIndex_->row == kStartRow) {
    adReleaseModel_->startDate = day;
  } else if (selectIndex_->row == kEndRow) {
    adReleaseModel_->endDate = day;
  }
  if (auto field = valueField(*selectIndex_)) field->setText(day);
}

void RKAdParameterViewController::clickBgBtn() {
  // Reached from the panel's background and from the keyboard hiding, so either way out also
  // stores the typed cap.
  takeCap();
  datePanel_.hide();
}

void RKAdParameterViewController::takeCap() {
  // Only the cap row's own field: a cell scrolled away may be showing another row by now.
  if (auto field = valueField({kBasicSection, kCapRow})) adReleaseModel_->maxInterestNum = field->text();
}

// ---- done ----

void RKAdParameterViewController::clickDoneBtn() {
  // One release at a time: a tap while one runs does nothing.
  if (releasing_) return;
  view()->endEditing(true);
  // The typed cap, also when no keyboard was up to hide.
  takeCap();
  const RKAdReleaseModel& record = *adReleaseModel_;
  // The checks run from text to number: digits only, then not above the usable count, then not
  // below kLeastCap. An emptied cap arrives here as 0. The first check that fails shows its
  // message and ends the attempt.
  const auto cap = ad_parameter::capValue(record.maxInterestNum.value_or(""));
  if (!cap) return showAlertMessage(std::string(kCapNotNumber));
  if (*cap > ad_parameter::integerValue(pullOnAdvertisingNum_)) return showAlertMessage(std::string(kCapOverUsable));
  if (*cap < kLeastCap) return showAlertMessage(std::string(kCapTooLow));
  // The days are compared as text, which follows the calendar only while kDayFormat puts year,
  // month and day in that order with fixed widths. The same day in both is refused; a missing date
  // skips the check.
  if (ad_parameter::hasText(record.startDate) && ad_parameter::hasText(record.endDate) &&
      !(*record.startDate < *record.endDate)) {
    return showAlertMessage(std::string(kDatesOutOfOrder));
  }
  // Set only after all checks have passed, so a refused entry can be corrected and sent again.
  // releaseFailed clears it; after a success it stays set and further taps do nothing.
  releasing_ = true;
  showProgressHUD();
  if (checkImgUploadResult()) {
    uploadAdReleaseData();
  } else {
    uploadPic();
  }
}

// ---- upload and release ----

void RKAdParameterViewController::getQNtoken(std::function<void()> then) {
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  // The callback runs after success and after failure alike, and on success only once the token is
  // stored. It is not told which happened, so it must look at QNToken_ itself.
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak, then](const std::optional<std::string>& token) {
        auto self = weak.lock();
        if (!self) return;
        self->QNToken_ = token.value_or("");
        if (then) then();
      },
      [weak, then](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (self && then) then();
      });
}

bool RKAdParameterViewController::checkImgUploadResult() const {
  // The picture's key in the record doubles as the sign that the upload is done. If the upload
  // succeeds but the post fails, the key stays, and the next tap on done goes straight to posting.
  return ad_parameter::hasText(adReleaseModel_->image);
}

void RKAdParameterViewController::uploadPic() {
  if (checkImgUploadResult()) return;
  // Each path from here has to end in a post or in releaseFailed, or the progress display would
  // stay up and releasing_ would block the button.
  if (!QNToken_.empty()) return qiNiuUploadWithImg(adImg_, 0);
  // A token that did not come when the screen opened is asked for again before the upload.
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  getQNtoken([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Still no token after the second request: the release is given up instead of uploading with
    // an empty one.
    if (self->QNToken_.empty()) return self->releaseFailed(std::string(kUploadFailed));
    self->qiNiuUploadWithImg(self->adImg_, 0);
  });
}

void RKAdParameterViewController::qiNiuUploadWithImg(const ui::Image& image, int tag) {
  // Without a picture there is nothing to upload, so the attempt ends here and the button works
  // again.
  if (image.isNull()) return releaseFailed(std::string(kUploadFailed));
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  net::CloudUpload().putData(
      image.jpegData(kJpegQuality), std::nullopt, QNToken_,
      [weak, tag](const net::CloudUpload::ResponseInfo&, const std::optional<std::string>& key, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        // A missing or empty key is the sign of a failed upload; the response info is not
        // consulted.
        if (!key || key->empty()) return self->releaseFailed(std::string(kUploadFailed));
        // The key must be in the record before the next line, which posts only when
        // checkImgUploadResult finds it there.
        if (tag == 0) self->adReleaseModel_->image = *key;
        if (self->checkImgUploadResult()) self->uploadAdReleaseData();
      });
}

void RKAdParameterViewController::uploadAdReleaseData() {
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  // Posts the record as it stands, including the defaults that drawing the rows has filled in.
  RKDataHelper::shareInstance().postAdWithAdReleaseModel(
      *adReleaseModel_,
      [weak](const Json&) {
        if (auto self = weak.lock()) self->released();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->releaseFailed(message);
      });
}

void RKAdParameterViewController::releaseFailed(const std::optional<std::string>& message) {
  // Common end of each failed attempt: it unlocks the button and removes the progress display
  // before the message, so the user can try again.
  releasing_ = false;
  hideProgressHUD();
  showAlertMessage(message);
}

void RKAdParameterViewController::released() {
  hideProgressHUD();
  showAlertMessage(std::string(kReleasedTitle));
  sdk::Analytics::shared().event("myshop_advertising_ok");
  auto& defaults = ad_parameter::defaults();
  // The count is read afresh from the defaults and reduced by the cap just released: 100 usable
  // with a cap of 30 is stored as "70". It is written as text because the readers use stringForKey
  // and integerValue.
  const long long usable = ad_parameter::integerValue(defaults.stringForKey(kUsableCountKey).value_or(""));
  const long long cap = ad_parameter::integerValue(adReleaseModel_->maxInterestNum.value_or(""));
  defaults.setObject(kUsableCountKey, std::to_string(usable - cap));
  defaults.synchronize();
  std::weak_ptr<RKAdParameterViewController> weak = selfAs<RKAdParameterViewController>();
  // Leaving the screen waits for the alert's button, so the user sees the message before
  // goBackToShop runs.
  auto alert = std::make_shared<ui::AlertView>(kReleasedTitle, kReleasedMessage, std::string("确定"),
                                               std::vector<std::string>{}, [weak](ui::AlertView&, int) {
                                                 if (auto self = weak.lock()) self->goBackToShop();
                                               });
  alert->show();
}

void RKAdParameterViewController::goBackToShop() {
  if (auto* navigation = navigationController()) {
    // Passes on whether the record carries a preId; an absent and an empty one both count as no.
    RKAdPublishRoad::finish(*navigation, ad_parameter::hasText(adReleaseModel_->preId));
  }
}
