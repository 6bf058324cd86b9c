/*
 * Shows notification settings as a grouped table whose cells carry a title, a detail text and a
 * switch. The controller keeps title and detail pairs in p_dataAry_, one per section, and
 * cellForRow hands the cell its texts and a block. Turning a switch runs the cell's clickSwitch,
 * which passes the new position to that block, and the block calls the controller's clickSwitch
 * with the section. The cell thus needs to know neither the controller nor its own place in the
 * table.
 */
#include "account/DLNEditNotifViewController.h"

#include "platform/sdk/Analytics.h"
#include "shell/UIColor+HexString.h"

DLNEditNotifCell::DLNEditNotifCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(16));
  titleLabel_->setTextColor(HexString::colorWithHexString("#333333"));
  contentView()->addSubview(titleLabel_);
  detailsLabel_ = std::make_shared<ui::Label>();
  detailsLabel_->setFont(ui::Font::systemFontOfSize(13));
  detailsLabel_->setTextColor(HexString::colorWithHexString("#999999"));
  detailsLabel_->setNumberOfLines(0);
  contentView()->addSubview(detailsLabel_);
  switch_ = std::make_shared<ui::Switch>();
  // Switched on before the action is attached, so this first setting is not reported to a block.
  switch_->setOn(true);
  switch_->setOnTintColor(HexString::colorWithHexString("#e3383e"));
  switch_->addAction(ui::ControlEvent::ValueChanged, [this] { clickSwitch(); });
  contentView()->addSubview(switch_);
}

// Replaces the texts and the block together, so a reused cell reports for the section it now
// shows. The switch keeps its position.
void DLNEditNotifCell::setCellWithTitle(const std::string& title, const std::string& detail, SwitchBlock switchBlock) {
  titleLabel_->setText(title);
  detailsLabel_->setText(detail);
  switchBlock_ = std::move(switchBlock);
}

void DLNEditNotifCell::clickSwitch() {
  if (switchBlock_) switchBlock_(switch_->isOn());
}

void DLNEditNotifCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  titleLabel_->setFrame({15, 12, w - 100, 24});
  detailsLabel_->setFrame({15, 40, w - 100, 32});
  // At a content width of 375 the switch runs from 309 to 360, 15 points from the edge, while the
  // labels stop at 290, clear of it.
  switch_->setFrame({w - 66, 24, 51, 31});
}

void DLNEditNotifViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myhome_messet");
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  editNotifTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                                        ui::TableViewStyle::Grouped);
  editNotifTableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  editNotifTableView_->setRowHeight(80);
  editNotifTableView_->setAllowsSelection(false);
  editNotifTableView_->registerCell(DLNEditNotifCell::kIdentifier, [] { return std::make_shared<DLNEditNotifCell>(); });
  p_dataAry_ = {{kTitle, kDetail}};
  editNotifTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  editNotifTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(editNotifTableView_);
}

int DLNEditNotifViewController::numberOfSections(ui::TableView&) { return static_cast<int>(p_dataAry_.size()); }

std::shared_ptr<ui::TableViewCell> DLNEditNotifViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<DLNEditNotifCell>(
      tableView.dequeueReusableCell(DLNEditNotifCell::kIdentifier, indexPath));
  // A null cell is returned as it is, and a section beyond the data gets its cell back just as it
  // was dequeued.
  if (!cell || indexPath.section >= static_cast<int>(p_dataAry_.size())) return cell;
  const auto& [title, detail] = p_dataAry_[indexPath.section];
  // The block ends up in a cell of the table this controller holds, so a strong pointer would
  // close a cycle. The section is copied because indexPath is only a reference to the caller's
  // value.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  const int section = indexPath.section;
  cell->setCellWithTitle(title, detail, [weak, section](bool on) {
    if (auto self = std::dynamic_pointer_cast<DLNEditNotifViewController>(weak.lock())) self->clickSwitch(on, section);
  });
  return cell;
}
