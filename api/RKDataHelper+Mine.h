#pragma once

#include "api/RKHTTPClient.h"
#include "model/browse/RKAdListModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The consumer's viewed and liked ads, clearing the viewed list, the real-name check and its state,
// and the "mine" tab's own call. A list "data" that cannot be read reaches the failure block with
// no text.
class RKDataHelper_Mine {
 public:
  using Failure = RKHTTPClient::Failure;
  using MyAdsSuccess = std::function<void(const std::vector<std::shared_ptr<RKAdListModel>>& ads)>;

  void getViewedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber, MyAdsSuccess sucessedBlock,
                                  Failure failedBlock);
  void deleteViewedAdWithsucessedBlock(RKHTTPClient::Success sucessedBlock, Failure failedBlock);
  void getFavoritedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber, MyAdsSuccess sucessedBlock,
                                     Failure failedBlock);
  // Sends the identity card number and the name as typed.
  void checkIdentifier(const std::string& identifier, const std::string& realName, RKHTTPClient::Success sucessedBlock,
                       Failure failedBlock);
  void getRealAuthenticationSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock);
  void postMineInfoSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_Mine() = default;
  ~RKDataHelper_Mine() = default;
};
