/*
 * Fetches a district's launch page with one unsigned GET, the district id being part of the path
 * and the reply going to the caller unread.
 */
#include "api/RKDataHelper+RKOpenPage.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_RKOpenPage::getOpenPageWithDistrictId(const std::string& districtId,
                                                        RKHTTPClient::Success sucessedBlock,
                                                        RKHTTPClient::Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/openpage/%@";
  auto url = RKDataHelper::urlWithValues(RKDataHelper::Area::api, kPath, {districtId});
  // Stops before any request when the id cannot be placed in the path.
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::GET, false, std::move(sucessedBlock),
                                            std::move(failedBlock));
}
