/*
 * Shows the works tree as a table of sections that fold, with at most one open. clickSection moves
 * the open section by changing selectedSection_ and indexPathsArr_, telling the table which rows
 * went or came, then reloading the touched sections. numberOfRows answers from selectedSection_,
 * so that field must change before an insert or delete. A tapped job is stored in selectedStr_ and
 * selectedIdStr_ and goes out through jobBlock_ in onReturnBtnClicked, the same way the back
 * button takes.
 */
#include "account/DLNEditJobViewController.h"

#include "account/RKAccountForm.h"
#include "api/Utils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <numbers>

namespace {

std::shared_ptr<ui::ImageView> jobEditorMark() {
  auto mark = std::make_shared<ui::ImageView>(ui::Image::named(DLNEditJobViewController::kSelectedImage));
  mark->sizeToFit();
  return mark;
}

}  // namespace

DLNJobItemCell::DLNJobItemCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "DLNJobItemCell") {
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{{18, 9}, {250, 30}});
  iconLabel_ = std::make_shared<ui::Label>(ui::Rect{{300, 9}, {60, 30}});
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(iconLabel_);
}

void DLNEditJobViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  const auto size = root->bounds().size;
  jobTableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, RKAccountForm::kTop}, {size.width, size.height - RKAccountForm::kTop}}, ui::TableViewStyle::Plain);
  jobTableView_->registerCell(kCellIdentifier, [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  });
  isExpand_ = false;
  // Every group starts closed, also the one that holds the selected job, and this state is set
  // before the table gets its data source.
  selectedSection_ = -1;
  indexPathsArr_.clear();
  jobTableView_->setTableFooterView(std::make_shared<ui::View>());
  jobTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  jobTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(jobTableView_);
}

bool DLNEditJobViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// Gives an empty list for a section out of range or a group without children, so callers can count
// without checks. The empty list is static because a reference is returned and must outlive the
// call.
const std::vector<std::shared_ptr<RKWorksModel>>& DLNEditJobViewController::jobsOf(int section) const {
  static const std::vector<std::shared_ptr<RKWorksModel>> none;
  if (section < 0 || section >= static_cast<int>(jobArr_.size()) || !jobArr_[section]->children) return none;
  return *jobArr_[section]->children;
}

int DLNEditJobViewController::numberOfRows(ui::TableView&, int section) {
  return section == selectedSection_ ? static_cast<int>(jobsOf(section).size()) : 0;
}

std::shared_ptr<ui::TableViewCell> DLNEditJobViewController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
  const auto& job = jobsOf(indexPath.section)[indexPath.row];
  cell->textLabel()->setText("    " + job->name.value_or(""));
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->textLabel()->setTextColor(ui::Color::blackColor());
  cell->setBackgroundColor(Utils::colorWithHexString("F4F4F4"));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  // A recycled cell may still carry the mark of another job, so it is cleared before the names are
  // compared.
  cell->setAccessoryView(nullptr);
  if (selectedStr_ && job->name && *selectedStr_ == *job->name) {
    cell->setAccessoryView(jobEditorMark());
    selectedIndex_ = indexPath;
  }
  return cell;
}

std::shared_ptr<ui::View> DLNEditJobViewController::viewForHeader(ui::TableView&, int section) {
  const double width = view()->bounds().size.width;
  auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kHeight}});
  header->setBackgroundColor(ui::Color::whiteColor());
  auto line = std::make_shared<ui::View>(ui::Rect{{18, 0}, {width - 18, 1}});
  line->setBackgroundColor(Utils::colorWithHexString("#e9e9e9"));
  header->addSubview(line);
  auto label = std::make_shared<ui::Label>(ui::Rect{{18, 9}, {250, 30}});
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(ui::Color::blackColor());
  label->setText(jobArr_[section]->name.value_or(""));
  header->addSubview(label);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect{{width - 31, 20}, {13, 7}});
  arrow->setImage(ui::Image::named(kArrowImage));
  header->addSubview(arrow);
  // Covers the whole header and is added last, so a tap anywhere on it reaches clickSection.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, header->bounds());
  button->setTag(section);
  button->addAction(ui::ControlEvent::TouchUpInside, [this, section] { clickSection(section); });
  header->addSubview(button);
  // The header is built anew on each call, with the arrow unturned. Its colour and direction
  // follow selectedSection_, which is why clickSection reloads a section whose state has changed.
  if (section == selectedSection_) {
    header->setBackgroundColor(Utils::colorWithHexString("#eaeaea"));
    ui::View::animate(0.25, [arrow] { arrow->setTransform(ui::Transform::rotation(std::numbers::pi)); });
  } else {
    ui::View::animate(0.25, [arrow] { arrow->setTransform(ui::Transform::identity()); });
  }
  return header;
}

void DLNEditJobViewController::open(int section) {
  isExpand_ = true;
  // Set before insertRows: the table asks numberOfRows again and must get the new count, which has
  // to match the rows listed. A group with three jobs lists rows 0 to 2; one without jobs opens
  // with no rows.
  selectedSection_ = section;
  indexPathsArr_.clear();
  const int count = static_cast<int>(jobsOf(section).size());
  for (int row = 0; row < count; ++row) indexPathsArr_.push_back({section, row});
  jobTableView_->insertRows(indexPathsArr_, ui::TableViewRowAnimation::Fade);
}

void DLNEditJobViewController::clickSection(int tag) {
  if (tag < 0 || tag >= static_cast<int>(jobArr_.size())) return;
  // Kept because the branches below overwrite selectedSection_. With group 1 open, a tap on 3
  // deletes the rows of 1, opens 3, then reloads 3 and finally 1, whose header has to lose its
  // open look.
  const int before = selectedSection_;
  if (!isExpand_) {
    open(tag);
  } else if (tag == selectedSection_) {
    isExpand_ = false;
    selectedSection_ = -1;
    auto rows = std::move(indexPathsArr_);
    indexPathsArr_.clear();
    jobTableView_->deleteRows(rows, ui::TableViewRowAnimation::Fade);
  } else {
    selectedSection_ = -1;
    auto rows = std::move(indexPathsArr_);
    indexPathsArr_.clear();
    jobTableView_->deleteRows(rows, ui::TableViewRowAnimation::Fade);
    open(tag);
  }
  // The rows of a closed group are gone: its mark goes with them.
  if (selectedIndex_ && selectedIndex_->section != selectedSection_) selectedIndex_.reset();
  if (isExpand_) {
    jobTableView_->reloadSections({selectedSection_}, ui::TableViewRowAnimation::None);
    // front() needs a row, and an open group may have none.
    if (!indexPathsArr_.empty()) {
      jobTableView_->scrollToRow(indexPathsArr_.front(), ui::TableViewScrollPosition::None, true);
    }
  }
  if (before >= 0 && before != selectedSection_) {
    jobTableView_->reloadSections({before}, ui::TableViewRowAnimation::None);
  }
}

void DLNEditJobViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto& job = jobsOf(indexPath.section)[indexPath.row];
  if (selectedIndex_) {
    if (auto cell = tableView.cellForRow(*selectedIndex_)) cell->setAccessoryView(nullptr);
  }
  if (auto cell = tableView.cellForRow(indexPath)) cell->setAccessoryView(jobEditorMark());
  selectedIndex_ = indexPath;
  selectedStr_ = job->name;
  selectedIdStr_ = job->id;
  // Takes the same way out as the back button, with the new name and id already stored.
  onReturnBtnClicked();
}

void DLNEditJobViewController::onReturnBtnClicked() {
  if (jobBlock_) jobBlock_(selectedStr_, selectedIdStr_);
  RKBaseController::onReturnBtnClicked();
}
