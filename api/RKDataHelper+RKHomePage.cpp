/*
 * Builds and sends the signed home page requests: ads, answers and likes, a shop's selected ads
 * and banners. A method first forms its URL, with urlWith for a fixed path or urlWithValues when
 * caller text goes into the path; if that text cannot be placed, the call is refused and no
 * request goes out. Otherwise the shared client gets the URL, the parameters and two blocks. Lists
 * and single records pass through a reading step that turns "data" into model objects before the
 * caller's success block runs, while the writes hand "data" over untouched.
 */
#include "api/RKDataHelper+RKHomePage.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "api/RKRequestPath.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// The record read from "data", or the failure block without text when "data" is not one.
template <class R>
RKHTTPClient::Success recordOrFailure(const char* what, std::function<void(const std::shared_ptr<R>&)> success,
                                      RKHTTPClient::Failure failure) {
  // `what` is captured as a bare pointer, so it must outlive the request: a literal such as "ad"
  // does, the buffer of a temporary string would not. The blocks are moved in because the lambda
  // runs after this function has returned.
  return [what, success = std::move(success), failure = std::move(failure)](const Json& data) {
    std::string reason;
    auto record = foundation::Record::fromJson<R>(data, &reason);
    if (!record) {
      RKLog::write(std::string("reply without a readable ") + what + ": " + reason);
      // The reason goes to the log only; the caller learns just that the call failed. Calling an
      // empty std::function throws, hence the test here and before `success`.
      if (failure) failure(std::nullopt);
      return;
    }
    if (success) success(record);
  };
}

}  // namespace

void RKDataHelper_RKHomePage::getAdWithDistrictCity(long long districtCity, const std::optional<std::string>& category,
                                                    const std::optional<std::string>& industry, int imageHeight,
                                                    int imageWidth, bool orderByDistance, bool personalizedMatching,
                                                    int pageNumber, AdListSuccess sucessedBlock, Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::ad, "/v2/api/advertising/");
  // A missing category and an empty one look the same to the server, since both go out as "". The
  // page number is passed on unchanged.
  Json parameters = {{"districtCity", districtCity},
                     {"category", category.value_or("")},
                     {"industry", industry.value_or("")},
                     {"imageHeight", imageHeight},
                     {"imageWidth", imageWidth},
                     {"orderByDistance", orderByDistance},
                     {"personalizedMatching", personalizedMatching},
                     {"pageNumber", pageNumber},
                     {"pageSize", 10}};
  // `failedBlock` is needed twice, for an unreadable page and for a failed request. It is copied
  // both times because argument evaluation order is unspecified, and a move in one argument could
  // leave the other an empty block.
  RKHTTPClient::shareInstance().httpRequest(
      url, parameters, RKDataHelper::GET, true,
      RKDataHelper::pageBlock(&RKAdListModelWrapper::content, "content", "ad page", std::move(sucessedBlock), failedBlock),
      failedBlock);
}

void RKDataHelper_RKHomePage::getAdDetailWithAdId(const std::string& adId, int imageHeight, int imageWidth,
                                                  AdSuccess sucessedBlock, Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/advertising/%@";
  // The id replaces "%@", so "42" asks for /v2/api/advertising/42. The result is empty when the id
  // cannot be placed, and must be tested before `*url` is used.
  auto url = RKDataHelper::urlWithValues(Area::ad, kPath, {adId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  Json parameters = {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}};
  RKHTTPClient::shareInstance().httpRequest(*url, parameters, RKDataHelper::GET, true,
                                            recordOrFailure<RKAdModel>("ad", std::move(sucessedBlock), failedBlock),
                                            failedBlock);
}

void RKDataHelper_RKHomePage::postAdCommentWithAdvertisingId(const std::string& advertisingId, int interest,
                                                             RKHTTPClient::Success sucessedBlock, Failure failedBlock) {
  // The values ride in the path's own query, so they are part of the signed URL.
  static constexpr const char* kPath = "/v2/api/advertising/interested?advertisingId=%@&interest=%@";
  // Values fill the "%@" marks from left to right, so their order must match the path: id "42" and
  // interest 1 end it in advertisingId=42&interest=1.
  auto url = RKDataHelper::urlWithValues(Area::ad, kPath, {advertisingId, std::to_string(interest)});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  // Each block has a single use from here on, so both can be moved; the refusal above needed
  // `failedBlock` still intact.
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::POST, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_RKHomePage::postAdFavoriteWithAdvertisingId(const std::string& advertisingId,
                                                              RKHTTPClient::Success sucessedBlock,
                                                              Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/advertising/favorited?advertisingId=%@";
  auto url = RKDataHelper::urlWithValues(Area::ad, kPath, {advertisingId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::POST, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_RKHomePage::deleteAdFavoriteWithAdvertisingId(const std::vector<std::string>& advertisingIds,
                                                                RKHTTPClient::Success sucessedBlock,
                                                                Failure failedBlock) {
  // Each id is one value of its own; the "," between them stays the list's separator.
  static constexpr const char* kPath = "/v2/api/advertising/favorited?advertisingId=";
  std::string joined;
  for (const std::string& id : advertisingIds) {
    auto value = RKRequestPath::queryValue(id);
    // One id that cannot be written as a query value refuses the whole call, so no part of the
    // list is sent without the rest.
    if (!value) return RKDataHelper::refuse(kPath, failedBlock);
    // The separator goes in front of later ids only: "3" and "8" become "3,8", with no comma at
    // either end.
    if (!joined.empty()) joined += ',';
    joined += *value;
  }
  // An empty list ends here; otherwise a DELETE naming no ad would go out.
  if (joined.empty()) return RKDataHelper::refuse(kPath, failedBlock);
  // The ids have already been through queryValue and the path has no "%@", so plain joining is
  // enough.
  std::string url = RKDataHelper::urlWith(Area::ad, kPath + joined);
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::DELETE, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_RKHomePage::getSelectShopAdWithShopId(const std::string& shopId, int imageHeight, int imageWidth,
                                                        int pageNumber, AdListPageSuccess sucessedBlock,
                                                        Failure failedBlock) {
  // A shop's ads are served by the shop area although the path lies among the ads.
  std::string url = RKDataHelper::urlWith(Area::shop, "/v2/api/advertising/selected_shop");
  Json parameters = {{"shopId", shopId},
                     {"imageHeight", imageHeight},
                     {"imageWidth", imageWidth},
                     {"pageNumber", pageNumber},
                     {"pageSize", 10}};
  AdListPageSuccess success = std::move(sucessedBlock);
  // pageBlock would pass on just the list of ads. This caller wants the wrapper itself, so the
  // block is written out here with readPage.
  RKHTTPClient::shareInstance().httpRequest(
      url, parameters, RKDataHelper::GET, true,
      [success, failedBlock](const Json& data) {
        auto page = RKDataHelper::readPage(data, &RKAdListModelWrapper::content, "content", "ad page");
        // A null page means "data" could not be read, and counts as a failure even though the
        // request itself succeeded.
        if (!page) {
          if (failedBlock) failedBlock(std::nullopt);
        } else if (success) {
          success(page);
        }
      },
      failedBlock);
}

void RKDataHelper_RKHomePage::getBannersWithDistrictId(const std::string& districtId, BannerSuccess SucessedBlock,
                                                       Failure failedBlock) {
  // Banners come in one reply without page parameters, and their list lies under "bannerItems"
  // instead of "content".
  std::string url = RKDataHelper::urlWith(Area::api, "/v2/api/banner/items/mobile");
  Json parameters = {{"districtId", districtId}};
  RKHTTPClient::shareInstance().httpRequest(url, parameters, RKDataHelper::GET, true,
                                            RKDataHelper::pageBlock(&RKBannerDataWrapper::bannerItems, "bannerItems",
                                                          "banner list", std::move(SucessedBlock), failedBlock),
                                            failedBlock);
}
