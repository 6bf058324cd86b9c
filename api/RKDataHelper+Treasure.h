#pragma once

#include "api/RKHTTPClient.h"
#include "model/payment/GetCashRecordModel.h"
#include "model/payment/RKAccountModel.h"
#include "model/payment/RKFundsRecordModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The user's wallet, all on the users area: the withdrawal history and one withdrawal, the account
// summary and the account used for the last withdrawal. A history page whose "data" cannot be read
// reaches the failure block with no text.
class RKDataHelper_Treasure {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  // The page's withdrawals; absent when the page came without a list.
  using CashRecordListSuccess =
      std::function<void(const std::optional<std::vector<std::shared_ptr<GetCashRecordModel>>>& records)>;
  // Null when "data" is no summary.
  using AccountSuccess = std::function<void(const std::shared_ptr<RKAccountModel>& account)>;
  // The months of the user's money movements.
  using FundsSuccess = std::function<void(const std::vector<std::shared_ptr<RKFundsRecordModel>>& funds)>;

  void getCashHistoryWithOwnerId(const std::string& ownerId, int page, CashRecordListSuccess SucessedBlock,
                                 Failure failedBlock);
  // "data" is the withdrawal as a dictionary.
  void getCashHistoryDetailWithId(const std::string& tradeOrderNo, Success SucessedBlock, Failure failedBlock);
  void getAccountWithSucessedBlock(AccountSuccess sucessedBlock, Failure failedBlock);
  // "data" carries "lastTimeThirdPartyAccount"; an absent owner goes out as empty text.
  void getLastTimeGetCashByID(const std::optional<std::string>& ownerId, Success sucessedBlock,
                              Failure failedBlock);
  // GET "/v2/api/payment/user/funds" (user) with "fundType" (empty for all, "1" cash, "2" gold,
  // "3" score); "data" carries "funds".
  void getFundsRecordWithFundType(const std::string& fundType, FundsSuccess sucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_Treasure() = default;
  ~RKDataHelper_Treasure() = default;
};
