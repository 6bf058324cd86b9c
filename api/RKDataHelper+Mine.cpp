#include "api/RKDataHelper+Mine.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "browse/RKAdListModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// The page's list, or the failure block without text when "data" is no readable page. A list the
// service sent that cannot be read makes the page unreadable too: passed on as an empty list it
// would end the screen's list without a word.
template <class W, class T>
RKHTTPClient::Success pageOrFailure(std::vector<std::shared_ptr<T>> W::*list, const char* key, const char* what,
                                    std::function<void(const std::vector<std::shared_ptr<T>>&)> success,
                                    RKHTTPClient::Failure failure) {
  return [=](const Json& data) {
    std::string reason;
    auto page = foundation::Record::fromJson<W>(data, &reason);
    if (page) {
      auto sent = data.find(key);
      if (sent != data.end() && !sent->is_null() && (!sent->is_array() || sent->size() != ((*page).*list).size())) {
        page = nullptr;
        reason = std::string(key) + ": a list that cannot be read";
      }
    }
    if (!page) {
      RKLog::write(std::string("reply without a readable ") + what + ": " + reason);
      if (failure) failure(std::nullopt);
      return;
    }
    if (success) success((*page).*list);
  };
}

Json pageParameters(int imageHeight, int imageWidth, int pageNumber) {
  return {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}, {"pageNumber", pageNumber}, {"pageSize", 10}};
}

}  // namespace

void RKDataHelper_Mine::getViewedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber,
                                                   MyAdsSuccess sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/viewed"));
  RKHTTPClient::shareInstance().httpRequest(
      url, pageParameters(imageHeight, imageWidth, pageNumber), RKDataHelper::GET, true,
      pageOrFailure(&RKAdListModelWrapper::content, "content", "ad page", std::move(sucessedBlock), failedBlock),
      failedBlock);
}

void RKDataHelper_Mine::deleteViewedAdWithsucessedBlock(RKHTTPClient::Success sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/viewed"));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::DELETE, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_Mine::getFavoritedAdWithimageHeight(int imageHeight, int imageWidth, int pageNumber,
                                                      MyAdsSuccess sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/favorited"));
  RKHTTPClient::shareInstance().httpRequest(
      url, pageParameters(imageHeight, imageWidth, pageNumber), RKDataHelper::GET, true,
      pageOrFailure(&RKAdListModelWrapper::content, "content", "ad page", std::move(sucessedBlock), failedBlock),
      failedBlock);
}

void RKDataHelper_Mine::checkIdentifier(const std::string& identifier, const std::string& realName,
                                        RKHTTPClient::Success sucessedBlock, Failure failedBlock) {
  std::string url =
      RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::user, "/v2/api/user/realAuthentication"));
  Json body = {{"idNumber", identifier}, {"realName", realName}};
  RKHTTPClient::shareInstance().httpJSONParaRequest(url, body, RKDataHelper::POST, true, std::move(sucessedBlock),
                                                    std::move(failedBlock));
}

void RKDataHelper_Mine::getRealAuthenticationSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock) {
  std::string url =
      RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(Area::user, "/v2/api/user/getRealAuthentication"));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_Mine::postMineInfoSucessedBlock(RKHTTPClient::Success SucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::api, "/v2/api/user/myself");
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::POST, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}
