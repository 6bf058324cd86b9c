/*
 * Shows the stored industries as a list that slides inside a clipped panel. Loading the view reads
 * the industries once into an array that the table's rows index directly. The opener supplies the
 * name to mark, the block that receives a choice and the offset that hides or reveals the list. A
 * tap only reports the row's name and id; it neither moves the panel nor changes the marked name.
 */
#include "browse/RKIndustryViewController.h"

#include "api/Utils.h"
#include "browse/RKIndustryCell.h"
#include "model/api/RKIndustryModel.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Window.h"

namespace {
constexpr const char* kIndustryPanelListKey = "USERDEFAULTS_BASICDATA_INDUSTRYS";
}  // namespace

RKIndustryViewController::RKIndustryViewController() = default;

void RKIndustryViewController::loadView() {
  auto root = std::make_shared<ui::ContainerView>([this] { layoutList(); });
  root->setFrame({0, 0, ui::Window::screenSize().width, 300});
  root->setBackgroundColor(ui::Color::clearColor());
  // The hidden list sits above the panel's top edge, and clipping keeps it from being drawn there.
  root->setClipsToBounds(true);
  setView(root);
}

void RKIndustryViewController::viewDidLoad() {
  tableView_ = std::make_shared<ui::TableView>(ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->registerCell(RKIndustryCell::kReuseIdentifier, [] { return std::make_shared<RKIndustryCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
  // Read once: a later basic-data update reaches the panel only when it is built again.
  const Json& stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kIndustryPanelListKey);
  // Stored data that does not parse leaves the list empty.
  if (auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(stored)) {
    for (const auto& industry : wrapper->industrys) {
      // Null entries are dropped here because the row methods dereference the array's elements
      // without a check.
      if (industry) industrysArr_.push_back(industry);
    }
  }
  layoutList();
}

void RKIndustryViewController::setBottomConstraint(double value) {
  bottomConstraint_ = value;
  layoutList();
}

void RKIndustryViewController::layoutList() {
  // The offset may be set before the table exists; it is kept, and viewDidLoad applies it through
  // its own call.
  if (!tableView_) return;
  ui::Rect b = view()->bounds();
  // With a panel 300 high, an offset of 300 puts the list at -300 to 0, out of view, and 150 shows
  // its lower half.
  tableView_->setFrame({0, -bottomConstraint_, b.width(), b.height()});
}

int RKIndustryViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(industrysArr_.size()); }

std::shared_ptr<ui::TableViewCell> RKIndustryViewController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKIndustryCell>(
      table.dequeueReusableCell(RKIndustryCell::kReuseIdentifier, indexPath));
  auto row = static_cast<std::size_t>(indexPath.row);
  if (!cell || row >= industrysArr_.size()) return cell;
  const auto& industry = *industrysArr_[row];
  // A reused cell may still carry another row's mark, so the mark is cleared first and the colour
  // is set in both branches.
  cell->selectImg()->setHidden(true);
  std::string name = industry.name.value_or("");
  cell->titleLab()->setText(name);
  // The match is by name, not id. An industry without a name is never marked, even while the
  // chosen name is empty.
  if (industry.name && *industry.name == industry_) {
    cell->titleLab()->setTextColor(Utils::colorWithHexString("#e3383e"));
    cell->selectImg()->setHidden(false);
  } else {
    cell->titleLab()->setTextColor(ui::Color::blackColor());
  }
  return cell;
}

void RKIndustryViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  auto row = static_cast<std::size_t>(indexPath.row);
  if (row < industrysArr_.size() && selectIndustryBlock_) {
    const auto& industry = *industrysArr_[row];
    // The block may close the panel; keep it alive while it runs.
    auto block = selectIndustryBlock_;
    block(industry.name.value_or(""), industry.id.value_or(""));
  }
  table.deselectRow(indexPath, true);
}
