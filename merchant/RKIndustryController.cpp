/*
 * Lists industry groups as table sections of which at most one is open, and reports the industry
 * picked from it. viewDidLoad filters the given industries into groups_, and section numbers index
 * that filtered list. openSection_ decides the row counts, so clickSection changes it before it
 * tells the table about added or removed rows. The headers are rebuilt on reload, with turning_
 * telling them which arrows to animate. Picking a row stores the name and id, runs the choose
 * block and goes back.
 */
#include "merchant/RKIndustryController.h"

#include "model/api/RKIndustryModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/UIColor+HexString.h"

#include <numbers>

void RKIndustryController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Null entries and those with no id or an empty one are left out, so a section number may differ
  // from the position in industryArr_.
  for (const auto& industry : industryArr_) {
    if (industry && industry->id && !industry->id->empty()) groups_.push_back(industry);
  }
  const auto bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                               ui::TableViewStyle::Plain);
  tableView_->registerCell("UITableViewCell", [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
  });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
}

// Returns 0 for a section out of range or a group without children; entry and rowsOf rely on this
// for their bounds.
int RKIndustryController::childCount(int section) const {
  if (section < 0 || section >= static_cast<int>(groups_.size())) return 0;
  const auto& group = groups_[section];
  return group->children ? static_cast<int>(group->children->size()) : 0;
}

std::vector<ui::IndexPath> RKIndustryController::rowsOf(int section) const {
  std::vector<ui::IndexPath> rows;
  for (int row = 0; row < childCount(section); ++row) rows.push_back({section, row});
  return rows;
}

int RKIndustryController::numberOfSections(ui::TableView&) { return static_cast<int>(groups_.size()); }

// Closed groups report no rows, although their children stay in groups_.
int RKIndustryController::numberOfRows(ui::TableView&, int section) {
  return section == openSection_ ? childCount(section) : 0;
}

std::shared_ptr<RKIndustryModel> RKIndustryController::entry(const ui::IndexPath& indexPath) const {
  // The count is 0 when the section is invalid or has no children, so this one test also protects
  // the two accesses below.
  if (indexPath.row < 0 || indexPath.row >= childCount(indexPath.section)) return nullptr;
  return (*groups_[indexPath.section]->children)[indexPath.row];
}

std::shared_ptr<ui::View> RKIndustryController::viewForHeader(ui::TableView&, int section) {
  const double width = view()->bounds().width();
  const bool open = section == openSection_;
  auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kRowHeight}});
  header->setBackgroundColor(open ? HexString::colorWithHexString("#eaeaea") : ui::Color::whiteColor());
  auto line = std::make_shared<ui::View>(ui::Rect{{18, 0}, {width - 18, 1}});
  line->setBackgroundColor(HexString::colorWithHexString("#e9e9e9"));
  header->addSubview(line);
  // The transparent button covers the header and holds its name and arrow, so a tap anywhere
  // on the header opens or closes the group.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{0, 0}, {width, kRowHeight}});
  button->setTag(section);
  std::weak_ptr<RKIndustryController> weak = selfAs<RKIndustryController>();
  button->addAction(ui::ControlEvent::TouchUpInside, [weak, section] {
    if (auto self = weak.lock()) self->clickSection(section);
  });
  auto name = std::make_shared<ui::Label>(ui::Rect{{18, 9}, {100, 30}});
  name->setFont(ui::Font::systemFontOfSize(15));
  name->setTextColor(ui::Color::blackColor());
  if (section >= 0 && section < static_cast<int>(groups_.size())) name->setText(groups_[section]->name.value_or(""));
  button->addSubview(name);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect{{width - 31, 20}, {13, 7}});
  arrow->setImage(ui::Image::named(kArrowImage));
  button->addSubview(arrow);
  // The arrow of a group that just opened or closed turns to its new side; any other header is
  // drawn as it stands.
  const ui::Transform turned = ui::Transform::rotation(std::numbers::pi);
  const ui::Transform target = open ? turned : ui::Transform::identity();
  // erase reports whether the section was waiting and clears it at once, so the turn plays a
  // single time and later redraws show the arrow at rest. An opening arrow starts upright and
  // turns by pi; a closing one starts turned and goes back.
  if (turning_.erase(section) > 0) {
    arrow->setTransform(open ? ui::Transform::identity() : turned);
    // The animation does not own the arrow; if the header is gone by then, nothing happens.
    std::weak_ptr<ui::ImageView> weakArrow = arrow;
    ui::View::animate(kArrowSeconds, [weakArrow, target] {
      if (auto arrow = weakArrow.lock()) arrow->setTransform(target);
    });
  } else {
    arrow->setTransform(target);
  }
  header->addSubview(button);
  return header;
}

// Closes the open group, opens the tapped one, or does both. With group 1 open, a tap on 3 removes
// the rows of 1, inserts those of 3 and redraws headers 1 and 3; a tap on 1 only closes it and
// redraws header 1.
void RKIndustryController::clickSection(int section) {
  if (!tableView_ || section < 0 || section >= static_cast<int>(groups_.size())) return;
  const int before = openSection_;
  if (before == section) {
    openSection_ = -1;
    tableView_->deleteRows(rowsOf(section), ui::TableViewRowAnimation::Fade);
  } else {
    if (before >= 0) {
      // No group counts as open while the old rows are removed, so numberOfRows agrees with the
      // table at this step too.
      openSection_ = -1;
      tableView_->deleteRows(rowsOf(before), ui::TableViewRowAnimation::Fade);
    }
    openSection_ = section;
    tableView_->insertRows(rowsOf(section), ui::TableViewRowAnimation::Fade);
  }
  std::vector<int> redraw;
  if (before >= 0) redraw.push_back(before);
  if (openSection_ >= 0 && openSection_ != before) redraw.push_back(openSection_);
  // Has to be set before the reload, because viewForHeader takes its entries from here while the
  // headers are redrawn.
  turning_ = std::set<int>(redraw.begin(), redraw.end());
  if (!redraw.empty()) tableView_->reloadSections(redraw, ui::TableViewRowAnimation::None);
}

std::shared_ptr<ui::TableViewCell> RKIndustryController::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("UITableViewCell", indexPath);
  auto industry = entry(indexPath);
  const std::string name = industry ? industry->name.value_or("") : "";
  cell->textLabel()->setText("    " + name);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->textLabel()->setTextColor(ui::Color::blackColor());
  cell->setBackgroundColor(HexString::colorWithHexString("F4F4F4"));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  // The mark goes by name, not by id, and an empty name never matches, so an empty selection marks
  // nothing.
  if (!name.empty() && name == selectedStr_) {
    cell->setAccessoryView(std::make_shared<ui::ImageView>(ui::Image::named(kSelectedImage)));
    markedRow_ = indexPath;
  } else {
    // A reused cell may still carry the mark of another row, so it is cleared here.
    cell->setAccessoryView(nullptr);
  }
  return cell;
}

void RKIndustryController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto industry = entry(indexPath);
  tableView.deselectRow(indexPath, true);
  // The row is deselected even if it has no industry, but the selection stays as it was and the
  // screen remains open.
  if (!industry) return;
  if (markedRow_ && !(*markedRow_ == indexPath)) {
    // The old row may have no cell at the moment; it then gets its proper look from cellForRow,
    // which compares with the new name.
    if (auto marked = tableView.cellForRow(*markedRow_)) marked->setAccessoryView(nullptr);
  }
  if (auto cell = tableView.cellForRow(indexPath)) {
    cell->setAccessoryView(std::make_shared<ui::ImageView>(ui::Image::named(kSelectedImage)));
  }
  markedRow_ = indexPath;
  selectedStr_ = industry->name.value_or("");
  selectedIdStr_ = industry->id.value_or("");
  // The block runs before going back, so the caller already has the choice when this screen
  // leaves. A missing name or id arrives as an empty string.
  if (industryChooseBlock_) industryChooseBlock_(selectedStr_, selectedIdStr_);
  onReturnBtnClicked();
}
