/*
 * Builds and fills the wallet cell that shows three tabbed figures over one shared bar chart.
 * setCellWithAccount is where data enters: it either covers the cell with an invitation to share,
 * or turns the account into one array of strings per tab and opens the income tab. A tab's click
 * handler passes its array to setChartWithData, then selectTab recolours the figures, moves the
 * underline and retitles the lower button. The remaining taps leave through action, which hands a
 * number to the owner's block.
 */
#include "payment/RKTreasueChartCell.h"

#include "api/Utils.h"
#include "model/payment/RKAccountModel.h"
#include "payment/RKTreasureAmount.h"
#include "platform/foundation/Saturating.h"
#include "platform/sdk/Analytics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::shared_ptr<ui::Label> chartCellLabel(const std::string& text, double size) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(RKTreasueChartCell::kNormalColor));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

// Converting to an integer first gives "12" for 12.0, where std::to_string on the double would
// give "12.000000".
std::string chartCellCount(double value) {
  return std::to_string(foundation::saturatingInteger<long long>(value));
}

// An absent list and an empty one both give an empty vector, so that tab's chart has no values.
std::vector<std::string> chartCellCounts(const std::optional<std::vector<double>>& values) {
  std::vector<std::string> out;
  if (values) {
    for (double v : *values) out.push_back(chartCellCount(v));
  }
  return out;
}

}  // namespace

// The order of addSubview decides what lies on top. The tab buttons follow the labels so that they
// get the taps, the level button follows the chart whose top right corner it overlaps, and the
// no-friends view comes last so that it covers everything else.
RKTreasueChartCell::RKTreasueChartCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(ui::Color::whiteColor());
  friendEarnLab_ = chartCellLabel("0.000", 18);
  friendEarnTitle_ = chartCellLabel("好友带来收益(元)", 12);
  nFriendLab_ = chartCellLabel("0", 18);
  nFriendTitle_ = chartCellLabel("今日新增好友", 12);
  friendLab_ = chartCellLabel("0", 18);
  friendTitle_ = chartCellLabel("全部好友", 12);
  for (const auto& label : {friendEarnLab_, friendEarnTitle_, nFriendLab_, nFriendTitle_, friendLab_, friendTitle_}) {
    contentView()->addSubview(label);
  }
  auto tabButton = [this](void (RKTreasueChartCell::*handler)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
    // A raw this avoids an ownership cycle: the cell owns the button, and a shared pointer to the
    // cell stored inside it would keep both alive.
    button->addAction(ui::ControlEvent::TouchUpInside, [this, handler] { (this->*handler)(); });
    contentView()->addSubview(button);
    return button;
  };
  friendEarnBtn_ = tabButton(&RKTreasueChartCell::clickFriendEarn);
  nFriendBtn_ = tabButton(&RKTreasueChartCell::clickNewFriend);
  friendBtn_ = tabButton(&RKTreasueChartCell::clickFriend);
  redLine_ = std::make_shared<ui::View>();
  redLine_->setBackgroundColor(Utils::colorWithHexString(kSelectedColor));
  contentView()->addSubview(redLine_);

  chartView_ = std::make_shared<ui::BarChartView>();
  chartView_->setDescriptionText("");
  chartView_->setNoDataText("");
  chartView_->setNoDataTextDescription("数据载入中...");
  chartView_->setMaxVisibleValueCount(6);
  chartView_->setPinchZoomEnabled(false);
  chartView_->setDrawBarShadowEnabled(false);
  chartView_->setDrawGridBackgroundEnabled(false);
  chartView_->setDrawValueAboveBarEnabled(true);
  chartView_->xAxis().labelPosition = ui::XAxisLabelPosition::Bottom;
  chartView_->xAxis().spaceBetweenLabels = 0;
  chartView_->xAxis().drawGridLines = false;
  chartView_->xAxis().labelFont = ui::Font::systemFontOfSize(13);
  for (ui::ChartYAxis* axis : {&chartView_->leftAxis(), &chartView_->rightAxis()}) {
    axis->drawGridLines = false;
    axis->drawAxisLine = false;
    axis->drawLabels = false;
  }
  chartView_->setLegendEnabled(false);
  contentView()->addSubview(chartView_);

  getMoreBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
  getMoreBtn_->setTitle(std::string(kRaiseTitle));
  getMoreBtn_->setTitleColor(Utils::colorWithHexString(kSelectedColor));
  getMoreBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  getMoreBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickHowGetMoreMoney(); });
  contentView()->addSubview(getMoreBtn_);

  // Tapping the level-one bar area shows the friends.
  levelBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
  levelBtn_->setTitle(std::string("查看好友 >"));
  levelBtn_->setTitleColor(Utils::colorWithHexString(kNormalColor));
  levelBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  levelBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickLevelOneFriend(); });
  contentView()->addSubview(levelBtn_);

  hasNoFriendView_ = std::make_shared<ui::View>();
  hasNoFriendView_->setBackgroundColor(ui::Color::whiteColor());
  auto noFriendText = chartCellLabel("您还没有好友，邀请好友一起赚钱吧", 14);
  // No member keeps this label; layoutSubviews finds it again by tag 1.
  noFriendText->setTag(1);
  hasNoFriendView_->addSubview(noFriendText);
  shareBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
  shareBtn_->setTitle(std::string(kShareTitle));
  shareBtn_->setTitleColor(ui::Color::whiteColor());
  shareBtn_->setBackgroundColor(Utils::colorWithHexString(kSelectedColor));
  shareBtn_->setCornerRadius(5);
  shareBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickToShare(); });
  hasNoFriendView_->addSubview(shareBtn_);
  hasNoFriendView_->setHidden(true);
  contentView()->addSubview(hasNoFriendView_);
  // Comes last because it runs layoutSubviews, which needs every subview to exist.
  selectTab(Tab::FriendEarn);
}

std::vector<std::string> RKTreasueChartCell::levelLabels() {
  return {"维度一", "维度二", "维度三", "维度四", "维度五", "维度六"};
}

// Replaces the whole data set on each call. The strings are read back as numbers, "12.340" as
// 12.34, and text that is not a number counts as 0.
void RKTreasueChartCell::setChartWithData(const std::vector<std::string>& values) {
  ui::BarChartData data;
  data.xLabels = levelLabels();
  for (const auto& value : values) data.dataSet.values.push_back(static_cast<float>(std::strtod(value.c_str(), nullptr)));
  data.dataSet.barSpace = 0.5;
  for (const char* hex : {"#f15c18", "#ff7333", "#fc8827", "#fca13d", "#f9b235", "#f9bf35"}) {
    data.dataSet.colors.push_back(Utils::colorWithHexString(hex));
  }
  data.dataSet.colors.erase(data.dataSet.colors.begin());  // the default colour
  data.dataSet.drawValues = true;
  data.dataSet.valueFont = ui::Font::systemFontOfSize(12);
  // Serves amounts and counts alike: up to three decimals are shown, so 12.34 keeps its two and a
  // count of 5 has none, while one integer digit keeps the 0 in 0.002.
  data.dataSet.maximumFractionDigits = 3;
  data.dataSet.minimumIntegerDigits = 1;
  chartView_->setData(std::move(data));
  chartView_->animate(1.0);
}

// A null account changes nothing. Otherwise the first entry of accumulateBelowSummary, with its
// fraction cut, picks the state: an absent list, an empty one or a first entry of 0.6 all mean no
// friends. The method then stops, leaving the figures and arrays under the cover as they were.
void RKTreasueChartCell::setCellWithAccount(const std::shared_ptr<RKAccountModel>& account) {
  if (!account) return;
  const auto& levels = account->accumulateBelowSummary;
  const double first = levels && !levels->empty() ? std::trunc((*levels)[0]) : 0;
  if (first == 0) {
    hasNoFriendView_->setHidden(false);
    return;
  }
  hasNoFriendView_->setHidden(true);
  friendEarnLab_->setText(RKTreasureAmount::text(account->belowIncomeSum.value_or(0)));
  nFriendLab_->setText(chartCellCount(account->todayBelowSum.value_or(0)));
  friendLab_->setText(chartCellCount(account->accumulateBelowSum.value_or(0)));
  friendNumArr_ = chartCellCounts(account->accumulateBelowSummary);
  friendEarnArr_.clear();
  // Entry 0 of the income list is skipped, so the first bar takes entry 1 and the sixth entry 6.
  // Missing entries are filled in, so six strings always result: a list of four entries gives
  // three amounts and then "0.000" three times.
  for (size_t i = 1; i <= 6; ++i) {
    const auto& income = account->accumulateIncomeSummary;
    friendEarnArr_.push_back(
        RKTreasureAmount::text(income && i < income->size() ? std::optional<double>((*income)[i]) : 0.0));
  }
  newFriendArr_ = chartCellCounts(account->todayBelowSummary);
  // Has to follow the filling of the arrays, as the handler reads friendEarnArr_. It also returns
  // to the income tab on each refill, whichever tab was open, and sends that tab's event.
  clickFriendEarn();
}

void RKTreasueChartCell::selectTab(Tab tab) {
  const auto red = Utils::colorWithHexString(kSelectedColor);
  const auto grey = Utils::colorWithHexString(kNormalColor);
  ui::View::animate(0.4, [this, tab, red, grey] {
    friendEarnLab_->setTextColor(tab == Tab::FriendEarn ? red : grey);
    friendEarnTitle_->setTextColor(tab == Tab::FriendEarn ? red : grey);
    nFriendLab_->setTextColor(tab == Tab::NewFriend ? red : grey);
    nFriendTitle_->setTextColor(tab == Tab::NewFriend ? red : grey);
    friendLab_->setTextColor(tab == Tab::Friend ? red : grey);
    friendTitle_->setTextColor(tab == Tab::Friend ? red : grey);
    // Gives -60, 0 or 60. layoutSubviews reads the offset to place the underline, so it must be
    // set before that call.
    redLineLoc_ = tab == Tab::FriendEarn ? -kUnderlineWidth : tab == Tab::NewFriend ? 0 : kUnderlineWidth;
    layoutSubviews();
  });
  // The title also carries state: clickHowGetMoreMoney compares it with these two constants to
  // choose its action.
  getMoreBtn_->setTitle(std::string(tab == Tab::FriendEarn ? kRaiseTitle : kShareMoreTitle));
}

void RKTreasueChartCell::clickFriendEarn() {
  sdk::Analytics::shared().event("mymoney_myfriends_money");
  setChartWithData(friendEarnArr_);
  selectTab(Tab::FriendEarn);
}

void RKTreasueChartCell::clickNewFriend() {
  sdk::Analytics::shared().event("mymoney_newfriends");
  setChartWithData(newFriendArr_);
  selectTab(Tab::NewFriend);
}

void RKTreasueChartCell::clickFriend() {
  sdk::Analytics::shared().event("mymoney_myfriends");
  setChartWithData(friendNumArr_);
  selectTab(Tab::Friend);
}

// With the income tab open this sends action 1, with either friend tab action 2; a title that
// matches neither constant sends nothing.
void RKTreasueChartCell::clickHowGetMoreMoney() {
  const std::string title = getMoreBtn_->currentTitle();
  if (title == kRaiseTitle) {
    action(1);
  } else if (title == kShareMoreTitle) {
    sdk::Analytics::shared().event("mymoney_share");
    action(2);
  }
}

void RKTreasueChartCell::clickToShare() {
  sdk::Analytics::shared().event("mymoney_0_share");
  action(2);
}

void RKTreasueChartCell::clickLevelOneFriend() { action(0); }

void RKTreasueChartCell::action(long index) {
  if (block_) block_(index);
}

void RKTreasueChartCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  const double h = contentView()->bounds().height();
  const double third = w / 3;
  const std::shared_ptr<ui::Label> values[] = {friendEarnLab_, nFriendLab_, friendLab_};
  const std::shared_ptr<ui::Label> titles[] = {friendEarnTitle_, nFriendTitle_, friendTitle_};
  const std::shared_ptr<ui::Button> buttons[] = {friendEarnBtn_, nFriendBtn_, friendBtn_};
  for (int i = 0; i < 3; ++i) {
    values[i]->setFrame({i * third, 14, third, 26});
    titles[i]->setFrame({i * third, 42, third, 18});
    buttons[i]->setFrame({i * third, 0, third, 66});
  }
  // The underline's constant is its offset from the middle tab's centre.
  const double centre = w / 2 + redLineLoc_ / kUnderlineWidth * third;
  // The offset is scaled from underline widths to tab widths. With w at 300, third is 100 and an
  // offset of -60 gives a centre of 150 - 100 = 50, so the line runs from 20 to 80 under the first
  // tab.
  redLine_->setFrame({centre - kUnderlineWidth / 2, 64, kUnderlineWidth, 2});
  chartView_->setFrame({10, 76, w - 20, 196});
  // Starts at 66, where the tab buttons end, so the tap areas do not overlap.
  levelBtn_->setFrame({w - 90, 66, 80, 20});
  getMoreBtn_->setFrame({0, 278, w, 40});
  hasNoFriendView_->setFrame({0, 0, w, h});
  if (auto text = hasNoFriendView_->viewWithTag(1)) text->setFrame({0, 90, w, 24});
  shareBtn_->setFrame({w / 2 - 80, 140, 160, 40});
}
