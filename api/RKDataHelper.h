#pragma once

#include "api/RKDataHelper+CloseToShop.h"
#include "api/RKDataHelper+FindPassWord.h"
#include "api/RKDataHelper+Mine.h"
#include "api/RKDataHelper+RKHomePage.h"
#include "api/RKDataHelper+RKOpenPage.h"
#include "api/RKDataHelper+Register.h"
#include "api/RKDataHelper+ShopMall.h"
#include "api/RKDataHelper+StoreForCommonUser.h"
#include "api/RKDataHelper+StoreManage.h"
#include "api/RKDataHelper+Treasure.h"
#include "api/RKDataHelper+UserTrade.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"

#include <functional>
#include <type_traits>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The screens' way to the "/v2/api/" interface: one operation per service call, each forming its
// URL from the main client's current base-address set and a path, choosing method, body kind and
// signing, and turning the reply's "data" into what the screen needs. Failures pass the main
// client's texts unchanged. A value in a path is placed by the rule of RKRequestPath; a call whose
// value cannot be placed fails at once, without a request. Keeps no state.
class RKDataHelper : public RKDataHelper_UserTrade,
                     public RKDataHelper_StoreManage,
                     public RKDataHelper_Treasure,
                     public RKDataHelper_FindPassWord,
                     public RKDataHelper_Register,
                     public RKDataHelper_RKHomePage,
                     public RKDataHelper_Mine,
                     public RKDataHelper_CloseToShop,
                     public RKDataHelper_RKOpenPage,
                     public RKDataHelper_ShopMall,
                     public RKDataHelper_StoreForCommonUser {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  using TextSuccess = std::function<void(const std::optional<std::string>& value)>;

  // The service areas a base-address set names.
  enum class Area { api, auth, ad, shop, user, app };
  enum Mode : unsigned { GET = 0, POST = 1, DELETE = 2, PUT = 3 };

  static RKDataHelper& shareInstance();

  // ---- general calls ----

  // The marquee notice of a screen ("0" home, "1" wallet, "2" "mine", "3" withdrawal); passes "data".
  void getVariousNotifyWithlayoutApp(const std::string& layoutApp, Success success, Failure failure);
  // The cloud store's upload token: the text under "_default" of "data".
  void getQNTokenWithSucessedBlock(TextSuccess success, Failure failure);
  void postBPUSHChannelIdWith(const std::string& channelId, Success success, Failure failure);
  // The basic-data version list; passes "data".
  void getBasicDataVersionWithSucessedBlock(Success success, Failure failure);

  // The basic-data lists. A non-empty `url` (the list's entry in the version list) is used as it
  // is when its host is a service host; otherwise the list comes from the resources host under
  // its default path. Each passes "data".
  void getBasicDataWorksWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataSalarysWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataInterestsWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataIndustrysWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataDistanceWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataCloseToShopWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataDistrictDomainWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataWebPageUrlWithUrl(const std::optional<std::string>& url, Success success, Failure failure);
  void getBasicDataDistrictsWithUrl(const std::optional<std::string>& url, Success success, Failure failure);

  // ---- the frame every call follows ----

  // The area's template of the main client's current set, filled with `path`. An area the set
  // does not name is served by its configured base address.
  static std::string urlWith(Area area, const std::string& path);
  // The resources host followed by `path`.
  static std::string resourcesURLWith(const std::string& path);
  // The URL of a call whose path takes values: the area's template filled with `pattern`, whose
  // "%@" places take `values` by the path rule of RKRequestPath (one segment, or one value of the
  // path's own query, each). `escaped`: the call escapes its whole URL (percentEscapedURL), around
  // the values, which keep their own encoding. Absent when a value is refused (refuse).
  static std::optional<std::string> urlWithValues(Area area, const std::string& pattern,
                                                  const std::vector<std::string>& values, bool escaped = false);
  // Ends a call whose path value was refused, before any request and before the call returns, as
  // the main client's offline failure does: a log line naming the call's pattern (never the value),
  // then `failure` with RKRequestPath::kRefusedMessage.
  static void refuse(const std::string& pattern, const Failure& failure);
  // The whole URL percent-escaped as UTF-8, leaving the characters a URL may carry as they are
  // ("#" is escaped: nothing the service should see may be cut off as a fragment).
  static std::string percentEscapedURL(const std::string& url);

  // Success blocks for mapped replies: "data" read into a record (null when it does not map), a
  // wrapper's list (absent when "data" does not map), or one value of the "data" dictionary.
  template <class R>
  static Success recordBlock(std::function<void(std::shared_ptr<R>)> success);
  template <class W, class L>
  static Success listBlock(L W::*list, std::function<void(const L&)> success);
  static Success fieldBlock(const std::string& key, TextSuccess success);
  // A page: "data" read into the wrapper W, or null (with a log line naming `what`) when it does
  // not map or when the list the service sent under `key` cannot be read whole.
  template <class W, class L>
  static std::shared_ptr<W> readPage(const Json& data, L W::*list, const char* key, const char* what);
  // The page's list, or the failure block without text when "data" is no readable page: a list
  // passed on empty would end the screen's list without a word.
  template <class W, class L>
  static Success pageBlock(L W::*list, const char* key, const char* what,
                           std::type_identity_t<std::function<void(const L&)>> success, Failure failure);

  RKDataHelper(const RKDataHelper&) = delete;
  RKDataHelper& operator=(const RKDataHelper&) = delete;

 private:
  RKDataHelper() = default;
  void basicData(const std::optional<std::string>& url, const std::string& defaultPath, Success success,
                 Failure failure);
};

template <class R>
RKDataHelper::Success RKDataHelper::recordBlock(std::function<void(std::shared_ptr<R>)> success) {
  if (!success) return {};
  return [success](const Json& data) { success(foundation::Record::fromJson<R>(data)); };
}

namespace rkdatahelper_detail {
template <class T>
size_t readCount(const std::vector<T>& list) {
  return list.size();
}
template <class T>
size_t readCount(const std::optional<std::vector<T>>& list) {
  return list ? list->size() : static_cast<size_t>(-1);
}
}  // namespace rkdatahelper_detail

template <class W, class L>
std::shared_ptr<W> RKDataHelper::readPage(const Json& data, L W::*list, const char* key, const char* what) {
  std::string reason;
  auto page = foundation::Record::fromJson<W>(data, &reason);
  if (page) {
    auto sent = data.find(key);
    if (sent != data.end() && !sent->is_null() &&
        (!sent->is_array() || sent->size() != rkdatahelper_detail::readCount((*page).*list))) {
      page = nullptr;
      reason = std::string(key) + ": a list that cannot be read";
    }
  }
  if (!page) RKLog::write(std::string("reply without a readable ") + what + ": " + reason);
  return page;
}

template <class W, class L>
RKDataHelper::Success RKDataHelper::pageBlock(L W::*list, const char* key, const char* what,
                                              std::type_identity_t<std::function<void(const L&)>> success,
                                              Failure failure) {
  return [=](const Json& data) {
    auto page = readPage(data, list, key, what);
    if (!page) {
      if (failure) failure(std::nullopt);
    } else if (success) {
      success((*page).*list);
    }
  };
}

template <class W, class L>
RKDataHelper::Success RKDataHelper::listBlock(L W::*list, std::function<void(const L&)> success) {
  if (!success) return {};
  return [list, success](const Json& data) {
    auto wrapper = foundation::Record::fromJson<W>(data);
    success(wrapper ? (*wrapper).*list : L{});
  };
}
