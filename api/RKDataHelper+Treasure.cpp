/*
 * Sends the wallet's GET requests through the common client and turns two of the replies into
 * checked lists before the caller sees them. The withdrawal history and the money movements are
 * parsed here, and an unreadable reply is logged and sent to the failure block with no text. The
 * account summary goes through the generic record block, while the other two calls hand their
 * "data" to the caller as it came.
 */
#include "api/RKDataHelper+Treasure.h"
#include "api/RKDataHelperCalls.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/payment/GetCashRecordModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

using rkcalls::client;

std::string escapedUserURL(const std::string& path) {
  return RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::user, path));
}

}  // namespace

void RKDataHelper_Treasure::getCashHistoryWithOwnerId(const std::string& ownerId, int page,
                                                      CashRecordListSuccess SucessedBlock, Failure failedBlock) {
  // The page size is fixed at ten; callers choose only the page.
  Json parameters = {{"ownerId", ownerId}, {"pageNumber", page}, {"pageSize", 10}};
  // A "data" that is no page, or whose list cannot be read, is reported rather than dropped:
  // the record list would otherwise wait for ever, or show a broken page as an empty one.
  auto success = [success = std::move(SucessedBlock), failedBlock](const Json& data) {
    std::string reason;
    auto history = foundation::Record::fromJson<GetCashRecordModelWrapper>(data, &reason);
    // A parsed page can still lack its list. {"content": null} or no "content" at all counts as a
    // page without a list and succeeds, while {"content": "x"} leaves the field empty although a
    // value came, so it is turned into a failure here.
    if (history && !history->content && data.contains("content") && !data["content"].is_null()) {
      history = nullptr;
      reason = "content: a list that cannot be read";
    }
    if (!history) {
      RKLog::write("reply without a readable withdrawal page: " + reason);
      if (failedBlock) failedBlock(std::nullopt);
      return;
    }
    if (success) success(history->content);
  };
  // The failure block is copied, since the success lambda holds its own copy for unreadable pages.
  client().httpRequest(escapedUserURL("/v2/api/payment/user/withdrawal/history"), parameters, RKDataHelper::GET,
                       true, std::move(success), failedBlock);
}

void RKDataHelper_Treasure::getCashHistoryDetailWithId(const std::string& tradeOrderNo, Success SucessedBlock,
                                                       Failure failedBlock) {
  client().httpRequest(escapedUserURL("/v2/api/payment/user/withdrawal"), Json{{"tradeOrderNo", tradeOrderNo}},
                       RKDataHelper::GET, true, std::move(SucessedBlock), std::move(failedBlock));
}

void RKDataHelper_Treasure::getAccountWithSucessedBlock(AccountSuccess sucessedBlock, Failure failedBlock) {
  // The one wallet call whose URL goes out as formed.
  client().httpRequest(RKDataHelper::urlWith(Area::user, "/v2/api/account/summary"), nullptr, RKDataHelper::GET,
                       true, RKDataHelper::recordBlock<RKAccountModel>(std::move(sucessedBlock)),
                       std::move(failedBlock));
}

void RKDataHelper_Treasure::getLastTimeGetCashByID(const std::optional<std::string>& ownerId,
                                                   Success sucessedBlock, Failure failedBlock) {
  client().httpRequest(escapedUserURL("/v2/api/payment/user/thridpart/account/last-time"),
                       Json{{"ownerId", ownerId.value_or("")}}, RKDataHelper::GET, true, std::move(sucessedBlock),
                       std::move(failedBlock));
}

void RKDataHelper_Treasure::getFundsRecordWithFundType(const std::string& fundType, FundsSuccess sucessedBlock,
                                                       Failure failedBlock) {
  auto success = [success = std::move(sucessedBlock), failedBlock](const Json& data) {
    std::string reason;
    auto wrapper = foundation::Record::fromJson<RKFundsRecordModelWrapper>(data, &reason);
    if (!wrapper) {
      RKLog::write("reply without readable trading records: " + reason);
      if (failedBlock) failedBlock(std::nullopt);
      return;
    }
    std::vector<std::shared_ptr<RKFundsRecordModel>> funds;
    // value_or returns a separate vector before the loop starts, so appending to funds does not
    // disturb the iteration. An absent list gives no rounds, and null months are dropped: three
    // entries with one null reach the caller as two.
    for (const auto& month : wrapper->funds.value_or(funds)) {
      if (month) funds.push_back(month);
    }
    if (success) success(funds);
  };
  client().httpRequest(escapedUserURL("/v2/api/payment/user/funds"), Json{{"fundType", fundType}},
                       RKDataHelper::GET, true, std::move(success), std::move(failedBlock));
}
