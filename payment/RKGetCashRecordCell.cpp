/*
 * Fills a record row from either of two models, a withdrawal or a deposit, using the same four
 * labels. Both setters write all four texts and the state's colour, so nothing of the row shown
 * before remains in a reused cell. The static functions only turn a state into words, and
 * layoutSubviews places the labels in two lines.
 */
#include "payment/RKGetCashRecordCell.h"

#include "api/Utils.h"
#include "model/payment/GetCashRecordModel.h"
#include "model/payment/RKPaymentModel.h"
#include "shell/NSDate+Format.h"

#include <cstdlib>

namespace {

std::shared_ptr<ui::Label> recordCellLabel(double size, const char* color, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(color));
  label->setTextAlignment(alignment);
  return label;
}

// "MM-dd" of a time in milliseconds since 1970.
std::string recordCellDay(const std::optional<std::string>& createTime) {
  // strtod gives 0 for a text that is no number, the same as for an absent time, so such a row
  // shows the day of the epoch. "1700000000000" becomes 1700000000 seconds.
  const double millis = createTime ? std::strtod(createTime->c_str(), nullptr) : 0;
  return Format::formatTimeStamp(millis / 1000, "MM-dd");
}

}  // namespace

RKGetCashRecordCell::RKGetCashRecordCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  nameLab_ = recordCellLabel(15, "#222222", ui::TextAlignment::Left);
  moneyLab_ = recordCellLabel(15, "#222222", ui::TextAlignment::Right);
  timeLab_ = recordCellLabel(12, "#aaaaaa", ui::TextAlignment::Left);
  resultLab_ = recordCellLabel(12, kNormalColor, ui::TextAlignment::Right);
  for (const auto& label : {nameLab_, moneyLab_, timeLab_, resultLab_}) contentView()->addSubview(label);
}

std::string RKGetCashRecordCell::getCashStatus(const std::optional<std::string>& auditStatus) {
  if (auditStatus == "0") return "审核中";
  if (auditStatus == "1") return "提现成功";
  if (auditStatus == "2") return "提现失败,";
  return "";
}

void RKGetCashRecordCell::setGetCashRecordModel(const GetCashRecordModel& model) {
  nameLab_->setText(model.realName.value_or(""));
  moneyLab_->setText("- " + model.totalFee.value_or("") + "元");
  timeLab_->setText(recordCellDay(model.createTime));
  resultLab_->setText(getCashStatus(model.auditStatus));
  // An absent state compares unequal to "2" and so gets the normal colour.
  resultLab_->setTextColor(Utils::colorWithHexString(model.auditStatus == "2" ? kFailedColor : kNormalColor));
}

std::string RKGetCashRecordCell::paymentStatus(const std::optional<int>& status) {
  // Must come before the switch, which reads the value unconditionally.
  if (!status) return "";
  switch (*status) {
    case 0: return "待支付";
    case 1: return "充值成功";
    case 2: return "充值失败";
    default: return "";
  }
}

void RKGetCashRecordCell::setPaymentModel(const RKPaymentModel& model) {
  nameLab_->setText(model.title.value_or(""));
  moneyLab_->setText("+ " + model.totalFee.value_or("") + "元");
  timeLab_->setText(recordCellDay(model.createTime));
  resultLab_->setText(paymentStatus(model.status));
  // A reused row that showed a failure turns back to the normal colour.
  resultLab_->setTextColor(Utils::colorWithHexString(model.status == 2 ? kFailedColor : kNormalColor));
}

void RKGetCashRecordCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  // The name ends where the amount begins: at a width of 320 it runs from 15 to 185, and the
  // amount from 185 to 305.
  nameLab_->setFrame({{15, 12}, {width - 150, 22}});
  moneyLab_->setFrame({{width - 135, 12}, {120, 22}});
  timeLab_->setFrame({{15, 38}, {120, 16}});
  resultLab_->setFrame({{width - 135, 38}, {120, 16}});
}
