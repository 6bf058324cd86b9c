/*
 * Lets the user pick one of three rows and returns the pick as text. The incoming values become
 * arrays of marks when the view loads, taps change only those marks, and done turns them back into
 * values, calls the result block and goes back. Leaving without done therefore keeps the values as
 * they were. The code handles two filters, but the table has one section, so taps reach only the
 * first.
 */
#include "browse/RKScreeningController.h"

#include "api/Utils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// The row order is shared with marksFor and applyMarks: row 0 is any, row 1 is yes and row 2 is
// no. Reordering the texts means changing both methods too.
const char* const kScreeningInterestedRows[] = {"不限", "已评价", "未评价"};
const char* const kScreeningFavoritedRows[] = {"不限", "已收藏", "未收藏"};
const char* const kScreeningSectionTitles[] = {"评价", "收藏"};

// The tests run left to right, so the key is looked up only in an object that holds it.
std::optional<std::string> screeningText(const Json& arguments, const char* key) {
  if (!arguments.is_object() || !arguments.contains(key) || !arguments[key].is_string()) return std::nullopt;
  return arguments[key].get<std::string>();
}

}  // namespace

RKScreeningController::RKScreeningController() = default;

void RKScreeningController::setArguments(const Json& arguments) {
  setInterested(screeningText(arguments, "interested"));
  setFavorited(screeningText(arguments, "favorited"));
}

void RKScreeningController::loadView() {
  auto root = std::make_shared<ui::ContainerView>([this] { layoutTable(); });
  root->setFrame({{}, ui::Window::screenSize()});
  root->setBackgroundColor(ui::Color::whiteColor());
  setView(root);
}

void RKScreeningController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle("筛选");
  setRightBarButtonWithImage("", std::string("完成"), 2, [this] { done(); });
  screeningTable_ = std::make_shared<ui::TableView>(ui::TableViewStyle::Plain);
  screeningTable_->registerCell("UITableViewCell", [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
  });
  screeningTable_->setTableFooterView(std::make_shared<ui::View>());
  screeningTable_->setDataSource(selfAs<ui::TableViewDataSource>());
  screeningTable_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(screeningTable_);
  layoutTable();
  // The values are read into marks only here, so a value set after loading does not move the check
  // mark, and done would overwrite it.
  interestedMarks_ = marksFor(interested_);
  favoritedMarks_ = marksFor(favorited_);
}

void RKScreeningController::layoutTable() {
  // The root view's layout callback can run before viewDidLoad has made the table.
  if (!screeningTable_) return;
  // The view runs under the navigation bar.
  ui::Rect b = view()->bounds();
  double top = ui::NavigationBar::height;
  screeningTable_->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
}

// Exactly one mark is set for an absent, empty, "1" or "0" value. Other text, such as "2", sets
// none, so no row appears checked.
std::array<std::string, 3> RKScreeningController::marksFor(const std::optional<std::string>& value) {
  std::array<std::string, 3> marks = {"0", "0", "0"};
  if (!value || value->empty()) {
    marks[0] = "1";
  } else if (*value == "1") {
    marks[1] = "1";
  } else if (*value == "0") {
    marks[2] = "1";
  }
  return marks;
}

// The reverse of marksFor: {"0", "0", "1"} gives "0". With no mark set the value stays as it is,
// so unrecognised text survives done unless the user picks a row.
void RKScreeningController::applyMarks(const std::array<std::string, 3>& marks, std::optional<std::string>& value) {
  static const char* const values[] = {"", "1", "0"};
  for (std::size_t row = 0; row < marks.size(); ++row) {
    if (marks[row] == "1") {
      value = values[row];
      return;
    }
  }
}

std::shared_ptr<ui::View> RKScreeningController::viewForHeader(ui::TableView& table, int section) {
  // A table that has not been laid out yet has no width, so the screen's width stands in for it.
  double width = table.bounds().width() > 0 ? table.bounds().width() : ui::Window::screenSize().width;
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
  header->setBackgroundColor(Utils::colorWithHexString("#ececec"));
  auto label = std::make_shared<ui::Label>(ui::Rect{18, 0, width - 36, kHeaderHeight});
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(Utils::colorWithHexString("#757575"));
  label->setText(kScreeningSectionTitles[section == 0 ? 0 : 1]);
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> RKScreeningController::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCell("UITableViewCell", indexPath);
  if (!cell) return cell;
  int row = std::clamp(indexPath.row, 0, 2);
  bool liked = indexPath.section != 0;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setText(liked ? kScreeningFavoritedRows[row] : kScreeningInterestedRows[row]);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->textLabel()->setTextColor(Utils::colorWithHexString("#222222"));
  // A new button is made each time, so a reused cell does not keep an action bound to another
  // row's tag.
  auto check = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 60, 60});
  check->setBackgroundColor(ui::Color::clearColor());
  check->setImage(ui::Image::named("check_on"), ui::ControlStateNormal);
  check->setImage(ui::Image::named("check_on_hov"), ui::ControlStateSelected);
  const auto& marks = liked ? favoritedMarks_ : interestedMarks_;
  check->setSelected(marks[static_cast<std::size_t>(row)] == "1");
  // The tag packs section and row into one number: section 0, row 2 gives 2, and section 1, row 2
  // would give 12. clickCheck takes it apart again.
  int tag = indexPath.section * 10 + row;
  check->setTag(tag);
  check->addAction(ui::ControlEvent::TouchUpInside, [this, tag] { clickCheck(tag); });
  cell->setAccessoryView(check);
  return cell;
}

void RKScreeningController::clickCheck(int tag) {
  int row = tag % 10;
  if (row < 0 || row > 2) return;
  // Tags of one digit belong to section 0, the rest to the second filter.
  auto& marks = (tag >= -9 && tag <= 9) ? interestedMarks_ : favoritedMarks_;
  bool chosen = marks[static_cast<std::size_t>(row)] == "1";
  // Clearing all three marks first keeps the choice single. The old state was saved in chosen
  // beforehand, since this line erases it.
  marks = {"0", "0", "0"};
  // Tapping the chosen row again goes back to "any".
  marks[chosen ? 0 : static_cast<std::size_t>(row)] = "1";
  // The buttons take their selected state from the marks in cellForRow, so the rows must be built
  // again to show the change.
  screeningTable_->reloadData();
}

void RKScreeningController::done() {
  applyMarks(interestedMarks_, interested_);
  applyMarks(favoritedMarks_, favorited_);
  // The block runs before the screen goes back, and an absent value reaches it as empty text.
  if (screenResultBlock_) screenResultBlock_(interested_.value_or(""), favorited_.value_or(""));
  onReturnBtnClicked();
}
