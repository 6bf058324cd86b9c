/*
 * Turns each service call into a URL, a method and parameters, and hands them to RKHTTPClient,
 * which sends them and reads the reply. urlWith takes the base from the client's set at the moment
 * of the call, so a switched set reaches later calls without any step here. urlWithValues builds
 * on it for paths that take values, and a caller that gets nothing back ends in refuse. The
 * basic-data methods meet in basicData instead, which chooses between a listed address and the
 * resources host.
 */
#include "api/RKDataHelper.h"

#include "api/RKLog.h"
#include "api/RKRequestPath.h"
#include "api/RKServiceHosts.h"

#include <utility>

RKDataHelper& RKDataHelper::shareInstance() {
  // Never deleted, so no destructor runs at exit while a late caller may still use the reference.
  static RKDataHelper* instance = new RKDataHelper();
  return *instance;
}

// ---- frame ----

std::string RKDataHelper::urlWith(Area area, const std::string& path) {
  // Indexed by the value of Area, so the order must match the enum: Area::shop is 3 and gives
  // "shop". A new area needs an entry here and a case below.
  static const char* const kNames[] = {"api", "auth", "ad", "shop", "user", "app"};
  const auto& set = RKHTTPClient::shareInstance().urlModel();
  // Stays null when the client has no set; points to an empty optional when the set lacks this
  // area. Both cases fall through to the configured address.
  const std::optional<std::string>* chosen = nullptr;
  if (set) {
    switch (area) {
      case Area::api: chosen = &set->api(); break;
      case Area::auth: chosen = &set->auth(); break;
      case Area::ad: chosen = &set->ad(); break;
      case Area::shop: chosen = &set->shop(); break;
      case Area::user: chosen = &set->user(); break;
      case Area::app: chosen = &set->app(); break;
    }
  }
  if (chosen && *chosen) return RKUrlModel::urlWithTemplate(**chosen, path);
  const char* name = kNames[static_cast<int>(area)];
  RKLog::write(std::string("the current address set has no ") + name + " address; using the configured one");
  return RKServiceHosts::baseAddress(name) + path;
}

std::string RKDataHelper::resourcesURLWith(const std::string& path) {
  return RKUrlModel::urlWithTemplate(RKServiceHosts::resourcesTemplate(), path);
}

std::optional<std::string> RKDataHelper::urlWithValues(Area area, const std::string& pattern,
                                                       const std::vector<std::string>& values, bool escaped) {
  std::optional<std::string> path = RKRequestPath::fill(pattern, values, escaped);
  if (!path) return std::nullopt;
  // Only the base is escaped here, because fill has already dealt with the pattern and its values.
  // The path is appended to the finished base, so it lands after whatever the template holds.
  const std::string base = urlWith(area, "");
  return (escaped ? percentEscapedURL(base) : base) + *path;
}

void RKDataHelper::refuse(const std::string& pattern, const Failure& failure) {
  RKLog::write("a value for " + pattern + " cannot be placed in the path; nothing sent");
  if (failure) failure(std::string(RKRequestPath::kRefusedMessage));
}

std::string RKDataHelper::percentEscapedURL(const std::string& url) { return RKRequestPath::escapedURL(url); }

RKDataHelper::Success RKDataHelper::fieldBlock(const std::string& key, TextSuccess success) {
  if (!success) return {};
  // Key and block are captured by value, since the reply arrives after the caller's frame is gone.
  return [key, success](const Json& data) {
    std::optional<std::string> value;
    if (data.is_object()) {
      if (auto it = data.find(key); it != data.end()) value = foundation::stringValue(*it);
    }
    // Runs even when nothing was found: data that is null, or an object without the key, gives an
    // absent value, not a failure.
    success(value);
  };
}

// ---- general calls ----

void RKDataHelper::getVariousNotifyWithlayoutApp(const std::string& layoutApp, Success success, Failure failure) {
  static constexpr const char* kPath = "/v2/api/notify/variousNotify/%@";
  auto url = urlWithValues(Area::api, kPath, {layoutApp});
  // Tested before the moves in the next call, so failure is still intact when refuse runs it;
  // success is dropped uncalled.
  if (!url) return refuse(kPath, failure);
  // The nullptr becomes JSON null, meaning no parameters, so the signature covers the URL alone.
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, GET, true, std::move(success), std::move(failure));
}

void RKDataHelper::getQNTokenWithSucessedBlock(TextSuccess success, Failure failure) {
  std::string url = urlWith(Area::api, "/v2/api/configuration/qiniu_token");
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, GET, true, fieldBlock("_default", std::move(success)),
                                            std::move(failure));
}

void RKDataHelper::postBPUSHChannelIdWith(const std::string& channelId, Success success, Failure failure) {
  std::string url = urlWith(Area::api, "/v2/api/user/updateBaiduChannelId");
  // Goes out as a form body, and its pair is part of the signed text after the "?".
  Json parameters = {{"baiduChannelId", channelId}};
  RKHTTPClient::shareInstance().httpRequest(url, parameters, POST, true, std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataVersionWithSucessedBlock(Success success, Failure failure) {
  std::string url = urlWith(Area::api, "/v2/api/resources/resources_version");
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, GET, false, std::move(success), std::move(failure));
}

void RKDataHelper::basicData(const std::optional<std::string>& url, const std::string& defaultPath, Success success,
                             Failure failure) {
  std::string chosen;
  if (url && !url->empty()) {
    // The version list names where each list lies; it must not be able to send the app elsewhere.
    if (RKServiceHosts::isAllowed(*url)) {
      chosen = *url;
    } else {
      RKLog::write("basic-data address on a host that is not a service host ignored; loading " + defaultPath +
                   " from the resources host");
    }
  }
  // Still empty when no address was given and when the given one was ignored, so a bad entry in
  // the version list costs a log line, not the list.
  if (chosen.empty()) chosen = resourcesURLWith(defaultPath);
  RKHTTPClient::shareInstance().httpRequest(chosen, nullptr, GET, false, std::move(success), std::move(failure));
}

// This method and its siblings below differ only in the default path, which is also what basicData
// logs when it ignores an address.
void RKDataHelper::getBasicDataWorksWithUrl(const std::optional<std::string>& url, Success success, Failure failure) {
  basicData(url, "/v2/api/resources/works", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataSalarysWithUrl(const std::optional<std::string>& url, Success success,
                                              Failure failure) {
  basicData(url, "/v2/api/resources/salary_ranges", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataInterestsWithUrl(const std::optional<std::string>& url, Success success,
                                                Failure failure) {
  basicData(url, "/v2/api/resources/interests", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataIndustrysWithUrl(const std::optional<std::string>& url, Success success,
                                                Failure failure) {
  basicData(url, "/v2/api/resources/industry", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataDistanceWithUrl(const std::optional<std::string>& url, Success success,
                                               Failure failure) {
  basicData(url, "/v2/api/resources/distance_ranges", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataCloseToShopWithUrl(const std::optional<std::string>& url, Success success,
                                                  Failure failure) {
  basicData(url, "/v2/api/resources/config/closetoshop", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataDistrictDomainWithUrl(const std::optional<std::string>& url, Success success,
                                                     Failure failure) {
  // A different list from the one under "/v2/api/resources/district", which
  // getBasicDataDistrictsWithUrl loads.
  basicData(url, "/v2/api/resources/district_domain", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataWebPageUrlWithUrl(const std::optional<std::string>& url, Success success,
                                                 Failure failure) {
  basicData(url, "/v2/api/resources/config/webpageurls", std::move(success), std::move(failure));
}

void RKDataHelper::getBasicDataDistrictsWithUrl(const std::optional<std::string>& url, Success success,
                                                Failure failure) {
  basicData(url, "/v2/api/resources/district", std::move(success), std::move(failure));
}
