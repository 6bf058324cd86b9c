/*
 * Wraps the consumer's own requests around the shared client. The two ad lists send the same
 * paging values and have their replies turned into models before the caller sees them, while the
 * other calls pass the client's success block through as it is.
 */
#include "api/RKDataHelper+Mine.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/browse/RKAdListModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// The page size is fixed at 10, so callers steer paging by the page number alone. Each inner pair
// starts with a text key, which makes the braces an object and not an array.
Json pageParameters(int imageHeight, int imageWidth, int pageNumber) {
  return {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}, {"pageNumber", pageNumber}, {"pageSize", 10}};
}

}  // namespace

void RKDataHelper_Mine::getViewedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber,
                                                   MyAdsSuccess sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/viewed"));
  // failedBlock is used twice, by the page reader and by the request itself, so it is copied both
  // times; moving it in one place could leave the other empty. sucessedBlock has one user and is
  // moved.
  RKHTTPClient::shareInstance().httpRequest(
      url, pageParameters(imageHeight, imageWidth, pageNumber), RKDataHelper::GET, true,
      RKDataHelper::pageBlock(&RKAdListModelWrapper::content, "content", "ad page", std::move(sucessedBlock), failedBlock),
      failedBlock);
}

// Uses the same path as the viewed list and differs in the DELETE method. No ad is named in the
// request, so it concerns the list as a whole.
void RKDataHelper_Mine::deleteViewedAdWithsucessedBlock(RKHTTPClient::Success sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/viewed"));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::DELETE, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

// Differs from getViewedAdWithimageHeight() in the path alone; a change to paging or reply
// handling usually belongs in both.
void RKDataHelper_Mine::getFavoritedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber,
                                                      MyAdsSuccess sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/favorited"));
  RKHTTPClient::shareInstance().httpRequest(
      url, pageParameters(imageHeight, imageWidth, pageNumber), RKDataHelper::GET, true,
      RKDataHelper::pageBlock(&RKAdListModelWrapper::content, "content", "ad page", std::move(sucessedBlock), failedBlock),
      failedBlock);
}

void RKDataHelper_Mine::checkIdentifier(const std::string& identifier, const std::string& realName,
                                        RKHTTPClient::Success sucessedBlock, Failure failedBlock) {
  std::string url =
      RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::user, "/v2/api/user/realAuthentication"));
  // The number and name go in the JSON body, so they do not become part of the URL.
  Json body = {{"idNumber", identifier}, {"realName", realName}};
  RKHTTPClient::shareInstance().httpJSONParaRequest(url, body, RKDataHelper::POST, true, std::move(sucessedBlock),
                                                    std::move(failedBlock));
}

// The reply is not turned into a model here; the caller's block has to read it.
void RKDataHelper_Mine::getRealAuthenticationSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock) {
  std::string url =
      RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::user, "/v2/api/user/getRealAuthentication"));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_Mine::postMineInfoSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::api, "/v2/api/user/myself");
  // Sent as a POST although there is no body to send.
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::POST, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}
