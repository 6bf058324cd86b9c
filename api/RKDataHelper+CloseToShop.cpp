/*
 * Posts the caller's JSON to one fixed path of the api area through the shared client; both
 * callbacks are moved into the request, which returns no value here.
 */
#include "api/RKDataHelper+CloseToShop.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_CloseToShop::postCloseToshopDataWithData(const Json& data, RKHTTPClient::Success sucessedBlock,
                                                           RKHTTPClient::Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(RKDataHelper::Area::api, "/v2/api/user/record_close_to_shop");
  RKHTTPClient::shareInstance().httpJSONParaRequest(url, data, RKDataHelper::POST, true, std::move(sucessedBlock),
                                                    std::move(failedBlock));
}
