/*
 * Fills and lays out the table of a paid bill and decides where its back button leads. The table
 * asks the controller for rows by section and number; cellForRow dequeues the matching cell and
 * writes amounts formatted by payresult::yuan, reading the record afresh each time. A missing
 * record or amount shows as zero instead of stopping the screen. The privilege test is shared by
 * the row's text and its height, so the two agree. A tap on the rebate button travels from the
 * cell through its block to the controller, which opens the explanation page.
 */
#include "payment/RKPayResultViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "payment/JMVQuestionViewController.h"
#include "payment/RKPayStoreInfoCell.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <cstdio>
#include <cstdlib>

namespace payresult {

// Amounts are read in single precision, as the phone's floatValue reads them.
std::string yuan(const char* format, const std::optional<std::string>& text) {
  // A missing text, or one that starts with no number, counts as 0 and prints as "0.00"; "100.5"
  // with the format "￥ %.2f" gives "￥ 100.50".
  const float value = text ? std::strtof(text->c_str(), nullptr) : 0.0f;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
  return buffer;
}

// A screen's class name without its namespaces.
std::string plainClassName(const ui::ViewController& screen) {
  // "a::b::Screen" gives "Screen": the last "::" is found and both of its colons are skipped. A
  // name without one is returned whole, so the result can be compared with a bare class name.
  const std::string name = screen.className();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace payresult

RKResultTopCell::RKResultTopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  badge_ = std::make_shared<ui::View>();
  badge_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  // Half of the 40 point side set in layoutSubviews, which makes the square badge a circle; change
  // the two together.
  badge_->setCornerRadius(20);
  contentView()->addSubview(badge_);
  tick_ = std::make_shared<ui::Label>();
  tick_->setText("✓");
  tick_->setFont(ui::Font::boldSystemFontOfSize(24));
  tick_->setTextColor(ui::Color::whiteColor());
  tick_->setTextAlignment(ui::TextAlignment::Center);
  badge_->addSubview(tick_);
  text_ = std::make_shared<ui::Label>();
  text_->setText(kText);
  text_->setFont(ui::Font::boldSystemFontOfSize(18));
  text_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(text_);
  detail_ = std::make_shared<ui::Label>();
  detail_->setText(kDetail);
  detail_->setFont(ui::Font::systemFontOfSize(12));
  detail_->setTextColor(Utils::colorWithHexString("#999999"));
  contentView()->addSubview(detail_);
}

// Frames are worked out here, not in the constructor, because they depend on the width the table
// gives the cell. The texts start at 85, clear of the badge that ends at 70, and stop 15 short of
// the right edge (85 + width - 100).
void RKResultTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  badge_->setFrame({{30, 25}, {40, 40}});
  // The tick lies inside the badge, so its frame counts from the badge's corner and covers it
  // whole.
  tick_->setFrame({{0, 0}, {40, 40}});
  text_->setFrame({{85, 22}, {width - 100, 24}});
  detail_->setFrame({{85, 48}, {width - 100, 18}});
}

RKResultNormalCell::RKResultNormalCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The privilege row gets height 0 when there is no privilege; clipping keeps its content from
  // showing over the neighbouring rows.
  setClipsToBounds(true);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(13));
  titleLab_->setTextColor(Utils::colorWithHexString("#666666"));
  contentView()->addSubview(titleLab_);
  moneyLab_ = std::make_shared<ui::Label>();
  moneyLab_->setFont(ui::Font::systemFontOfSize(13));
  moneyLab_->setTextColor(Utils::colorWithHexString("#444444"));
  moneyLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(moneyLab_);
}

// Sets both labels on each call, because a reused cell still holds the texts of the row it showed
// before.
void RKResultNormalCell::setCellWithTitle(const std::string& title, const std::string& money) {
  titleLab_->setText(title);
  moneyLab_->setText(money);
}

void RKResultNormalCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  // The title takes 60% of the width and the amount the rest, each with a 15 point outer margin:
  // at width 320 the title runs from 15 to 192 and the amount from 192 to 305.
  titleLab_->setFrame({{15, 0}, {width * 0.6 - 15, height}});
  moneyLab_->setFrame({{width * 0.6, 0}, {width * 0.4 - 15, height}});
}

RKResultBottomCell::RKResultBottomCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setText(kTitle);
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(titleLab_);
  inComeDescpBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  inComeDescpBtn_->setTitle(std::string(kExplainTitle));
  inComeDescpBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  inComeDescpBtn_->setTitleColor(Utils::colorWithHexString("#3a7bd5"), ui::ControlStateNormal);
  // The action holds a plain `this`: the cell owns the button, so a shared pointer here would
  // close a cycle and keep the cell alive.
  inComeDescpBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickInComeDescpBtn(); });
  contentView()->addSubview(inComeDescpBtn_);
  moneyLab_ = std::make_shared<ui::Label>();
  moneyLab_->setFont(ui::Font::boldSystemFontOfSize(15));
  moneyLab_->setTextColor(Utils::colorWithHexString("#e3383e"));
  moneyLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(moneyLab_);
}

void RKResultBottomCell::clickInComeDescpBtn() {
  // The block is empty until the controller fills the row, and a tap before that does nothing.
  if (resultBottomCellBlock_) resultBottomCellBlock_();
}

void RKResultBottomCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  // Title and button end at 75 and 139, while the amount starts at half the width: 160 at width
  // 320. A longer title or button text needs these fixed widths changed.
  titleLab_->setFrame({{15, 0}, {60, height}});
  inComeDescpBtn_->setFrame({{75, 0}, {64, height}});
  moneyLab_->setFrame({{width * 0.5, 0}, {width * 0.5 - 15, height}});
}

void RKPayResultViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  const double width = root->bounds().size.width;
  const double height = root->bounds().size.height;
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {width, height - ui::NavigationBar::height}}, ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  // The four identifiers here must match those cellForRow dequeues; a new kind of row has to be
  // registered as well.
  tableView_->registerCell(RKResultTopCell::kIdentifier, [] { return std::make_shared<RKResultTopCell>(); });
  tableView_->registerCell(RKPayStoreInfoCell::kIdentifier, [] { return std::make_shared<RKPayStoreInfoCell>(); });
  tableView_->registerCell(RKResultNormalCell::kIdentifier, [] { return std::make_shared<RKResultNormalCell>(); });
  tableView_->registerCell(RKResultBottomCell::kIdentifier, [] { return std::make_shared<RKResultBottomCell>(); });
  auto footer = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 1}});
  footer->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setTableFooterView(footer);
  root->addSubview(tableView_);
}

// Going back by a swipe would land on the paid bill; the back button skips it.
bool RKPayResultViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void RKPayResultViewController::onReturnBtnClicked() {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  const size_t n = stack.size();
  // Counted from the top, n - 1 is this screen, n - 2 the bill and n - 3 the screen that opened
  // it. With fewer than three there is nothing below the bill to return to, so just this screen is
  // popped.
  if (n < 3) {
    navigation->popViewController(true);
    return;
  }
  // Below the bill: the screen that opened it; an order detail goes too, back to its list.
  if (payresult::plainClassName(*stack[n - 3]) == kOrderDetailClass && n >= 4) {
    // With list, order detail, bill and result on the stack, n is 4: index 1 is the order detail,
    // so the user lands on index 0, the list.
    navigation->popToViewController(stack[n - 4].get(), true);
  } else {
    // Also taken when the order detail is the bottom screen of three: nothing lies below it, so it
    // becomes the target itself.
    navigation->popToViewController(stack[n - 3].get(), true);
  }
}

void RKPayResultViewController::openRebateExplanation() {
  // The event is counted before the page opens, and also when there is no navigation controller to
  // push it.
  sdk::Analytics::shared().event("orderdetail_cashbackinfo");
  auto help = std::make_shared<JMVQuestionViewController>();
  help->setUrlStr(RKDataHelper::urlWith(RKDataHelper::Area::app, kRebatePath));
  if (auto* navigation = navigationController()) navigation->pushViewController(help, true);
}

// Checks each link in turn: record, payment result, list, first entry. Once this is true the first
// privilege can be read without further tests; later entries in the list are not shown.
bool RKPayResultViewController::hasPrivilege() const {
  return statusModel_ && statusModel_->orderPaymentResult && statusModel_->orderPaymentResult->privilegeInfos &&
         !statusModel_->orderPaymentResult->privilegeInfos->empty() &&
         statusModel_->orderPaymentResult->privilegeInfos->front();
}

std::shared_ptr<ui::TableViewCell> RKPayResultViewController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return tableView.dequeueReusableCell(RKResultTopCell::kIdentifier, indexPath);
  // Stands in for a missing record or payment result, so `r` can be read in each row without a
  // null test and its unset amounts print as 0.00.
  static const RKUserOrderPaymentResult kNoResult;
  const RKUserOrderPaymentResult& r =
      statusModel_ && statusModel_->orderPaymentResult ? *statusModel_->orderPaymentResult : kNoResult;
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKPayStoreInfoCell>(
        tableView.dequeueReusableCell(RKPayStoreInfoCell::kIdentifier, indexPath));
    // The pointer passed on is null when no record was set.
    if (cell) cell->setCellWithStatusModel(statusModel_.get());
    return cell;
  }
  if (indexPath.row == 6) {
    auto cell = std::dynamic_pointer_cast<RKResultBottomCell>(
        tableView.dequeueReusableCell(RKResultBottomCell::kIdentifier, indexPath));
    if (!cell) return nullptr;
    cell->moneyLab()->setText(payresult::yuan("￥ %.2f", r.totalRebates));
    // The controller owns the table, which holds its cells and their blocks; a weak pointer avoids
    // a cycle, and a tap after the screen has gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cell->setResultBottomCellBlock([weak] {
      if (auto self = std::static_pointer_cast<RKPayResultViewController>(weak.lock())) self->openRebateExplanation();
    });
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKResultNormalCell>(
      tableView.dequeueReusableCell(RKResultNormalCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  // The two amounts below sit on the record itself, not in `r`, so they need their own empty value
  // when there is no record.
  const std::optional<std::string> none;
  switch (indexPath.row) {
    case 1:
      cell->setCellWithTitle("商品价格", payresult::yuan("￥ %.2f", r.orderAmount));
      break;
    case 2:
      // This test also guards the front() and the dereference below: when it holds, `r` is the
      // record's own result and not the empty one.
      if (hasPrivilege()) {
        const auto& privilege = *r.privilegeInfos->front();
        cell->setCellWithTitle(privilege.privilegeContent.value_or(""),
                               payresult::yuan("-￥ %.2f", privilege.privilegeDiscount));
      } else {
        // The row still exists at height 0, and a reused cell could carry another row's title and
        // amount, so both are cleared.
        cell->setCellWithTitle("", "");
      }
      break;
    case 3:
      // The coins as the service counted them; none counted reads as 0.
      cell->setCellWithTitle("Orvalo币抵扣", "-￥ " + r.ovbDeduction.value_or("0") + "OB");
      break;
    case 4:
      cell->setCellWithTitle("Orvalo现金抵用",
                             payresult::yuan("-￥ %.2f", statusModel_ ? statusModel_->ovPaymentAmount : none));
      break;
    // Just row 5 gets here: rows 0 and 6 returned above and rows 1 to 4 have their own cases.
    default:
      cell->setCellWithTitle("实付金额",
                             payresult::yuan("￥ %.2f", statusModel_ ? statusModel_->thirdPaymentAmount : none));
      break;
  }
  return cell;
}

// Must follow the row numbers used in cellForRow. With a privilege the second section's rows add
// up to 152 + 5 × 30 + 42 = 344 points; without one, row 2 drops out and they make 314.
std::optional<double> RKPayResultViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return 90;
  switch (indexPath.row) {
    case 0:
      return 152;
    case 2:
      return hasPrivilege() ? 30 : 0;
    case 6:
      return 42;
    default:
      return 30;
  }
}

// The 0.01 leaves no visible gap above the success row, while 15 points set the bill apart from
// it.
std::optional<double> RKPayResultViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 0.01 : 15;
}

std::optional<double> RKPayResultViewController::heightForFooter(ui::TableView&, int) { return 0.01; }
