#pragma once

#include "platform/foundation/Json.h"
#include "payment/RKMoneyDetailController.h"

#include <array>
#include <memory>
#include <string>

// One withdrawal: its state (with the service's note, such as why it failed), the amount, the
// payment service, the holder's name, the account and when it was made.
class RKGetCashDetailViewController : public RKMoneyDetailController {
 public:
  static constexpr const char* kIdentifier = "RKGetCashDetailViewController";
  static constexpr const char* kTitle = "提现详情";
  static constexpr std::array<const char*, 4> kTitles{"提现方式", "真实姓名", "支付宝帐号", "创建时间"};

  void setTradeOrderNo(const std::string& tradeOrderNo) { tradeOrderNo_ = tradeOrderNo; }
  const std::string& tradeOrderNo() const { return tradeOrderNo_; }
  // "0" "审核中", "1" "交易成功", "2" "交易失败,"; empty otherwise.
  static std::string getCashStatus(const Json& auditStatus);

  void viewDidLoad() override;
  const Json& data() const { return data_; }

  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void configDataSource(const Json& data);

  std::string tradeOrderNo_;
  Json data_;
  std::array<std::string, 4> detailDataSource_;
};
