/*
 * Fetches one withdrawal by its trade order number and turns the service's JSON into the texts of
 * the detail table. viewDidLoad adds the table and sends the request; the answer goes to
 * configDataSource, which keeps the raw record, fills the four texts and reloads. cellForRow then
 * reads the raw record for section 0 and the prepared texts for the titled rows. Until an answer
 * has come, those texts are empty.
 */
#include "payment/RKGetCashDetailViewController.h"

#include "api/RKDataHelper.h"
#include "payment/RKGetCashDetailsCells.h"
#include "platform/foundation/Record.h"
#include "shell/NSDate+Format.h"

namespace {

// Absent, null, boolean and nested values give an empty text, so callers can join the result
// without a check. An integer 1200 gives "1200"; a fraction keeps its JSON form, such as 12.5.
std::string getCashDetailText(const Json& data, const char* key) {
  if (!data.is_object()) return "";
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_number()) return it->dump();
  return "";
}

}  // namespace

std::string RKGetCashDetailViewController::getCashStatus(const Json& auditStatus) {
  // The text "2" and the number 2 both end up as "2" before the comparison.
  std::string value = auditStatus.is_string() ? auditStatus.get<std::string>()
                      : auditStatus.is_number_integer() ? std::to_string(auditStatus.get<long long>())
                                                        : "";
  if (value == "0") return "审核中";
  if (value == "1") return "交易成功";
  if (value == "2") return "交易失败,";
  return "";
}

void RKGetCashDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  addDetailTable();

  std::weak_ptr<RKGetCashDetailViewController> weak =
      std::static_pointer_cast<RKGetCashDetailViewController>(shared_from_this());
  RKDataHelper::shareInstance().getCashHistoryDetailWithId(
      tradeOrderNo_,
      [weak](const Json& data) {
        if (auto self = weak.lock()) self->configDataSource(data);
      },
      nullptr);
}

void RKGetCashDetailViewController::configDataSource(const Json& data) {
  if (!data.is_object()) return;
  data_ = data;
  const long long platform = foundation::RecordFields::readInteger(data.value("paymentPlatform", Json())).value_or(0);
  detailDataSource_[0] = platform != 0 ? "微信支付" : "支付宝";
  detailDataSource_[1] = getCashDetailText(data, "realName");
  detailDataSource_[2] = getCashDetailText(data, "thirdPartyAccount");
  // Cleared first, so a record without a readable time leaves the row empty instead of keeping an
  // earlier one.
  detailDataSource_[3].clear();
  if (auto time = foundation::RecordFields::readInteger(data.value("createTime", Json()))) {
    // Whole seconds are enough for the pattern: 1700000000999 is cut to 1700000000.
    detailDataSource_[3] = Format::formatTimeStamp(static_cast<double>(*time / 1000), "yyyy-MM-dd HH:mm");
  }
  tableView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> RKGetCashDetailViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKGetCashDetailsFirstCell>(
        tableView.dequeueReusableCell(RKGetCashDetailsFirstCell::kIdentifier, indexPath));
    if (cell && data_.is_object()) {
      // The note follows the state with nothing between them: state 2 with the note "余额不足" reads
      // "交易失败,余额不足".
      cell->statusLable()->setText(getCashStatus(data_.value("auditStatus", Json())) +
                                   getCashDetailText(data_, "auditDescp"));
      cell->amountLable()->setText("-  " + getCashDetailText(data_, "totalFee") + "元");
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKGetCashDetailsCell>(
      tableView.dequeueReusableCell(RKGetCashDetailsCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  cell->titleLabel()->setText(kTitles[indexPath.row]);
  cell->detailsLabel()->setText(detailDataSource_[indexPath.row]);
  return cell;
}
