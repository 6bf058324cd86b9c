/*
 * Shows the user's fund records as four tabs over a horizontally paged scroll view. The outer
 * screen builds the tab buttons, the moving underline and four child pages; each page requests the
 * records of its own fund type and lists them in groups, one table section per group. Taps and
 * finished swipes both end in chooseTab, which keeps buttons, underline and pager on the same
 * index. Tab, fund type and page are matched by position alone, so their order has to stay the
 * same everywhere.
 */
#include "payment/RKTradingRecordController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/payment/RKFundsRecordModel.h"
#include "platform/ui/NavigationBar.h"

namespace {

// Height of the coloured header. The pager starts right below it, and the tab buttons and the
// underline are placed from its bottom edge.
constexpr double kTradingTopHeight = 95;

}  // namespace

// ---- cell ----

RKRecordCell::RKRecordCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  // Only content and style are set up here; the frames depend on the row's width and are set in
  // layoutSubviews.
  cellImageView_ = std::make_shared<ui::ImageView>();
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  timeLab_ = std::make_shared<ui::Label>();
  timeLab_->setFont(ui::Font::systemFontOfSize(12));
  timeLab_->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  moneyLab_ = std::make_shared<ui::Label>();
  moneyLab_->setFont(ui::Font::systemFontOfSize(16));
  moneyLab_->setTextColor(Utils::colorWithHexString("#e3383e"));
  moneyLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(cellImageView_);
  for (const auto& label : {titleLab_, timeLab_, moneyLab_}) contentView()->addSubview(label);
}

void RKRecordCell::setImg(const std::string& image, const std::string& title, const std::string& time,
                          const std::string& money) {
  cellImageView_->setImage(ui::Image::named(image));
  titleLab_->setText(title);
  timeLab_->setText(time);
  moneyLab_->setText(money);
}

void RKRecordCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Title and time give up 190 points to the picture and the amount. At a width of 375 they run
  // from 70 to 255, and the amount from 257 to 357, which leaves 18 points at the right edge.
  const double w = contentView()->bounds().width();
  cellImageView_->setFrame({18, 16, 40, 40});
  titleLab_->setFrame({70, 14, w - 190, 22});
  timeLab_->setFrame({70, 40, w - 190, 18});
  moneyLab_->setFrame({w - 118, 0, 100, 72});
}

// ---- page ----

void RKRecordTableController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  auto root = view();
  const double w = root->bounds().width();
  root->setBackgroundColor(ui::Color::whiteColor());
  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKRecordCell::kIdentifier, [] { return std::make_shared<RKRecordCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, w, 0)));
  root->addSubview(tableView_);

  showProgressHUD();
  std::weak_ptr<RKRecordTableController> weak = std::static_pointer_cast<RKRecordTableController>(shared_from_this());
  // fundType_ is read once, here, so it has to be set before the view loads. The records arrive
  // through setFundsArr; a failure marks the page as loaded too, but leaves the list as it was.
  RKDataHelper::shareInstance().getFundsRecordWithFundType(
      fundType_,
      [weak](const std::vector<std::shared_ptr<RKFundsRecordModel>>& funds) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->setFundsArr(funds);
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->loaded_ = true;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKRecordTableController::setFundsArr(std::vector<std::shared_ptr<RKFundsRecordModel>> funds) {
  fundsArr_ = std::move(funds);
  loaded_ = true;
  // The table does not exist before viewDidLoad; records set earlier are kept and shown once it
  // asks for them.
  if (tableView_) tableView_->reloadData();
}

int RKRecordTableController::numberOfRows(ui::TableView&, int section) {
  // A section outside the list has no rows. A group without records gives 0 as well, and
  // cellForRow relies on that when it dereferences fundsDatas unchecked.
  if (section < 0 || section >= static_cast<int>(fundsArr_.size())) return 0;
  return static_cast<int>(fundsArr_[section]->fundsDatas ? fundsArr_[section]->fundsDatas->size() : 0);
}

std::shared_ptr<ui::TableViewCell> RKRecordTableController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKRecordCell>(tableView.dequeueReusableCell(RKRecordCell::kIdentifier, indexPath));
  const auto& record = (*fundsArr_[indexPath.section]->fundsDatas)[indexPath.row];
  // An empty record leaves the cell without new texts; fields missing from a record are shown as
  // empty texts.
  if (cell && record) {
    cell->setImg(record->icon.value_or(""), record->title.value_or(""), record->dateText.value_or(""),
                 record->fund.value_or(""));
  }
  return cell;
}

std::shared_ptr<ui::View> RKRecordTableController::viewForHeader(ui::TableView& tableView, int section) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.bounds().width(), 49));
  header->setBackgroundColor(ui::Color::whiteColor());
  auto label = std::make_shared<ui::Label>(ui::Rect(25, 10, 300, 29));
  label->setTextColor(Utils::colorWithHexString("#757575"));
  label->setFont(ui::Font::systemFontOfSize(13));
  // Each section is one entry of fundsArr_, and its month text is the heading.
  label->setText(fundsArr_[section]->monthText.value_or(""));
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::View> RKRecordTableController::viewForFooter(ui::TableView& tableView, int) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.bounds().width(), 1));
  // The line is indented by 18 points on the left, level with the row pictures, and runs to the
  // right edge.
  auto line = std::make_shared<ui::View>(ui::Rect(18, 0, tableView.bounds().width() - 18, 1));
  line->setBackgroundColor(Utils::colorWithHexString("#dcdcdc"));
  footer->addSubview(line);
  return footer;
}

void RKRecordTableController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Rows lead nowhere; the selection is just cleared again.
  tableView.deselectRow(indexPath, true);
}

// ---- screen ----

void RKTradingRecordController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const double w = root->bounds().width();
  const double h = root->bounds().height();
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTradingTopHeight));
  topView_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  root->addSubview(topView_);
  std::weak_ptr<RKTradingRecordController> weak =
      std::static_pointer_cast<RKTradingRecordController>(shared_from_this());
  for (int i = 0; i < 4; ++i) {
    // Four equal tabs along the header's bottom edge: at a width of 375 each is 93.75 wide, the
    // last starts at 281.25, and all begin at y 59 (95 - 36).
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(i * w / 4, kTradingTopHeight - 36, w / 4, 36));
    // The tag is the tab's index, which chooseTab compares with the chosen one.
    button->setTag(i);
    button->setTitle(std::string(kTabTitles[i]));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(Utils::colorWithHexString("#ffe0e0"), ui::ControlStateDisabled);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, i] {
      if (auto self = weak.lock()) self->chooseTab(i);
    });
    topView_->addSubview(button);
    buttons_[i] = button;
  }
  // Starts under the first tab, matching the pager's initial offset; chooseTab later moves it with
  // the same height and vertical position.
  lineImg_ = std::make_shared<ui::View>(ui::Rect(0, kTradingTopHeight - 3, w / 4, 2));
  lineImg_->setBackgroundColor(ui::Color::whiteColor());
  topView_->addSubview(lineImg_);

  detailScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kTradingTopHeight, w, h - kTradingTopHeight));
  detailScrollView_->setPagingEnabled(true);
  root->addSubview(detailScrollView_);
  static constexpr const char* kFundTypes[] = {"", "1", "2", "3"};
  const double pagerHeight = detailScrollView_->bounds().height();
  for (int i = 0; i < 4; ++i) {
    auto page = std::make_shared<RKRecordTableController>();
    // Set before the first call to view(), because the page's viewDidLoad sends this type with its
    // request.
    page->setFundType(kFundTypes[i]);
    addChildViewController(page);
    page->view()->setFrame({i * w, 0, w, pagerHeight});
    detailScrollView_->addSubview(page->view());
    page->didMoveToParentViewController(this);
    pages_[i] = page;
  }
  // Four pages side by side: at a width of 375 the content is 1500 wide and the pages begin at 0,
  // 375, 750 and 1125.
  detailScrollView_->setContentSize({4 * w, pagerHeight});
  detailScrollView_->setDelegate(selfAs<ui::ScrollViewDelegate>());
}

void RKTradingRecordController::viewWillAppear(bool animated) {
  // A clear bar lets the red header, which starts at the very top of the screen, show behind it.
  // viewWillDisappear puts the red bar colour back.
  setNavigationBarColor(ui::Color::clearColor());
  RKBaseController::viewWillAppear(animated);
}

void RKTradingRecordController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  setNavigationBarColor(Utils::colorWithHexString("#e3383e"));
}

void RKTradingRecordController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Only the pager's own movement selects a tab.
  if (&scrollView != detailScrollView_.get()) return;
  const double width = scrollView.bounds().width();
  // Without a width there is no page to work out, and the division below would have a zero
  // divisor.
  if (width <= 0) return;
  // Paging brings the pager to rest on a page edge, so the quotient is the page index: 750 / 375
  // gives tab 2.
  chooseTab(static_cast<int>(scrollView.contentOffset().x / width));
}

void RKTradingRecordController::chooseTab(int tag) {
  // Indexes outside the four tabs change nothing.
  if (tag < 0 || tag > 3) return;
  for (const auto& sub : topView_->subviews()) {
    if (sub->tag() >= 0 && sub->tag() <= 3) {
      // The chosen tab is disabled, which gives it its disabled title colour and stops it from
      // being tapped again. The cast is needed because the underline is a subview of the header
      // too, and its tag is never set here; only controls are switched.
      if (auto control = std::dynamic_pointer_cast<ui::Control>(sub)) control->setEnabled(sub->tag() != tag);
    }
  }
  const double w = view()->bounds().width();
  // Tab 2 at a width of 375 puts the underline at 187.5 and the pager at 750. After a swipe the
  // pager is already there, so only the underline moves.
  ui::View::animate(0.25, [this, tag, w] { lineImg_->setFrame({tag * w / 4, kTradingTopHeight - 3, w / 4, 2}); });
  detailScrollView_->setContentOffset({tag * w, 0}, true);
}
