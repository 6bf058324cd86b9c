#include "api/RKDataHelper+RKOpenPage.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_RKOpenPage::getOpenPageWithDistrictId(const std::string& districtId,
                                                        RKHTTPClient::Success sucessedBlock,
                                                        RKHTTPClient::Failure failedBlock) {
  std::string url =
      RKDataHelper::urlWith(RKDataHelper::Area::api, RKDataHelper::pathWith("/v2/api/openpage/%@", {districtId}));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, false, std::move(sucessedBlock),
                                            std::move(failedBlock));
}
