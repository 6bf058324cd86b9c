/*
 * Shows a grouped table with a fixed switch row in the first section and one row per phone of the
 * account in the second. viewDidLoad builds the table and then calls getData, whose reply replaces
 * phoneArr_ and reloads the table; the table callbacks answer from that array. Until a list
 * arrives, the second section has its header but no rows.
 */
#include "account/DLNProtectAccountViewController.h"

#include "api/UJDataHelper.h"
#include "shell/UIColor+HexString.h"

DLNProtectAccountCell::DLNProtectAccountCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setText(kTitle);
  titleLabel_->setFont(ui::Font::systemFontOfSize(16));
  contentView()->addSubview(titleLabel_);
  switch_ = std::make_shared<ui::Switch>();
  switch_->setOn(true);
  // Disabled so that a tap cannot flip it: the on state is set here and does not come from a
  // reply.
  switch_->setEnabled(false);
  switch_->setOnTintColor(HexString::colorWithHexString("#e3383e"));
  contentView()->addSubview(switch_);
}

void DLNProtectAccountCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = contentView()->bounds();
  titleLabel_->setFrame({15, 0, b.width() - 100, b.height()});
  // Centred by the switch's height of 31, so a row 48 high puts it at 8.5; 51 wide from width -
  // 66, it keeps 15 free on the right, like the title on the left.
  switch_->setFrame({b.width() - 66, (b.height() - 31) / 2, 51, 31});
}

void DLNProtectAccountViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  protectTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                                      ui::TableViewStyle::Grouped);
  protectTableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  protectTableView_->setRowHeight(48);
  protectTableView_->setAllowsSelection(false);
  // cellForRow dequeues by these two identifiers and creates no cell itself, so both must be
  // registered before the table asks for rows.
  protectTableView_->registerCell(DLNProtectAccountCell::kIdentifier,
                                  [] { return std::make_shared<DLNProtectAccountCell>(); });
  // The subtitle style supplies the detail label that cellForRow fills with the phone's system.
  protectTableView_->registerCell(kDeviceCellIdentifier, [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kDeviceCellIdentifier);
  });
  protectTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  protectTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(protectTableView_);
  // Comes last because the reply handler reloads protectTableView_, which has to exist by then.
  getData();
}

void DLNProtectAccountViewController::getData() {
  // Held weakly, so a pending request does not keep a closed screen alive. The handler locks it
  // and casts back to this class; if the screen is gone, the reply is dropped.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  UJDataHelper::shareInstance().getCommonPhoneWithSucessedBlock(
      [weak](const std::optional<std::vector<std::shared_ptr<RKPhoneModel>>>& phones) {
        auto self = std::dynamic_pointer_cast<DLNProtectAccountViewController>(weak.lock());
        // A reply without a list leaves the shown rows as they are, whereas an empty list goes on
        // and clears them.
        if (!self || !phones) return;
        self->phoneArr_.clear();
        for (const auto& phone : *phones) {
          // Null entries are left out here, so the row count matches the usable phones and
          // cellForRow can dereference each entry unchecked.
          if (phone) self->phoneArr_.push_back(phone);
        }
        self->protectTableView_->reloadData();
      },
      nullptr);
}

int DLNProtectAccountViewController::numberOfRows(ui::TableView&, int section) {
  return section == 0 ? 1 : static_cast<int>(phoneArr_.size());
}

std::shared_ptr<ui::TableViewCell> DLNProtectAccountViewController::cellForRow(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  // This cell sets its own title and switch when constructed, so there is nothing to fill in.
  if (indexPath.section == 0) return tableView.dequeueReusableCell(DLNProtectAccountCell::kIdentifier, indexPath);
  auto cell = tableView.dequeueReusableCell(kDeviceCellIdentifier, indexPath);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto& phone = phoneArr_[indexPath.row];
  // A missing model or system is written as empty text, so that a reused cell does not keep the
  // previous phone's.
  cell->textLabel()->setText(phone->phoneModel.value_or(""));
  cell->detailTextLabel()->setText(phone->phoneOs.value_or(""));
  cell->detailTextLabel()->setTextColor(ui::Color::lightGrayColor());
  return cell;
}

std::optional<std::string> DLNProtectAccountViewController::titleForHeader(ui::TableView&, int section) {
  if (section == 1) return std::string(kDevicesHeader);
  return std::nullopt;
}

// The first section's text is also drawn by the label in viewForFooter; both read kFooter, so a
// new wording goes there.
std::optional<std::string> DLNProtectAccountViewController::titleForFooter(ui::TableView&, int section) {
  if (section == 0) return std::string(kFooter);
  return std::nullopt;
}

// The label starts at 2 and is 36 high, which fits the 40 that heightForFooter returns for this
// section; change these together. The devices section gets no view and nearly no height.
std::shared_ptr<ui::View> DLNProtectAccountViewController::viewForFooter(ui::TableView& tableView, int section) {
  if (section != 0) return nullptr;
  const double w = tableView.bounds().width();
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, w, 40));
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 2, w - 30, 36));
  label->setNumberOfLines(2);
  label->setFont(ui::Font::systemFontOfSize(12));
  label->setTextColor(HexString::colorWithHexString("#888888"));
  label->setText(kFooter);
  footer->addSubview(label);
  return footer;
}

std::optional<double> DLNProtectAccountViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 15 : 30;
}

std::optional<double> DLNProtectAccountViewController::heightForFooter(ui::TableView&, int section) {
  return section == 0 ? 40 : 0.01;
}
