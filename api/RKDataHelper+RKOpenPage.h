#pragma once

#include "api/RKHTTPClient.h"

#include <string>

// The district's launch page.
class RKDataHelper_RKOpenPage {
 public:
  // Unsigned; passes "data" as it comes (the home screen stores it for the launch overlay).
  void getOpenPageWithDistrictId(const std::string& districtId, RKHTTPClient::Success sucessedBlock,
                                 RKHTTPClient::Failure failedBlock);

 protected:
  RKDataHelper_RKOpenPage() = default;
  ~RKDataHelper_RKOpenPage() = default;
};
