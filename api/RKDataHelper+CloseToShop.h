#pragma once

#include "api/RKHTTPClient.h"
#include "platform/foundation/Json.h"

// The upload of the liked ads that the close-to-shop check has marked.
class RKDataHelper_CloseToShop {
 public:
  // `data` is the array of marked liked-ad records; it is the JSON body as it is.
  void postCloseToshopDataWithData(const Json& data, RKHTTPClient::Success sucessedBlock,
                                   RKHTTPClient::Failure failedBlock);

 protected:
  RKDataHelper_CloseToShop() = default;
  ~RKDataHelper_CloseToShop() = default;
};
