#pragma once

#include "model/account/RKFriendModel.h"
#include "model/account/RKPhoneModel.h"
#include "model/account/RKUserInfoModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/api/RKUrlModel.h"
#include "model/api/RKVersionModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/HTTPRequestManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The client of the service's older "/api/" calls: log-in, registration and passwords, the
// profile, referrals, feedback, withdrawal, devices, the newest version, ad contact records and
// shop management. Unlike RKHTTPClient it builds a new request manager for every call, sends
// parameters only in the query or as a form, has no offline check, and reads the envelope
// {"status", "data", "message", "code"} in each call's own success block. An id in a path is
// one segment by the rule of RKRequestPath; a call whose id cannot be one fails at once, without
// a request. Main thread only; blocks run on the main thread and may be left empty.
class UJDataHelper {
 public:
  using Failure = std::function<void(const std::optional<std::string>& message)>;
  // Calls that pass nothing.
  using Done = std::function<void()>;
  // Calls that pass the reply's "message" (absent when it has none).
  using MessageSuccess = std::function<void(const std::optional<std::string>& message)>;
  // A record read from the reply; null when the reply's value does not map.
  template <class R>
  using RecordSuccess = std::function<void(std::shared_ptr<R> record)>;
  // A wrapper's list; absent when "data" does not map or lacks the list.
  template <class R>
  using ListSuccess = std::function<void(const std::optional<std::vector<std::shared_ptr<R>>>& list)>;

  static constexpr const char* kLoginExpiredMessage = "登陆失效，请重新登陆";
  // What a request that got no answer (no connection, time-out) fails with, as in the main client.
  static constexpr const char* kOfflineMessage = "网络连接失败";
  // Seconds from an expired login to the login check.
  static constexpr double kLoginCheckDelay = 3.0;
  // The application code that log-in and registration send.
  static constexpr const char* kAppCode = "Orvalo_iOS";

  // Created on first use with the built-in base-address set; a district switch gives it the
  // same set object as RKHTTPClient.
  static UJDataHelper& shareInstance();

  const std::shared_ptr<RKUrlModel>& urlModel() const { return urlModel_; }
  void setUrlModel(std::shared_ptr<RKUrlModel> urlModel);

  // ---- the frame ----

  // The request of one call with its headers: the common ones, "ak" and "signature" when
  // signed, and the form Content-Type whatever the method.
  static net::HTTPRequest getManagerWithNeedToken(bool needToken, const std::string& urlString,
                                                  const Json& para);
  // What the signature covers: the URL alone (as sent: without a "#" fragment), unless the
  // parameters are an object with at least one entry; then the URL, "?" and the key=value pairs
  // in ascending key order joined with "&", each value as printed (a list is one pair holding its
  // JSON text). Nothing is percent-encoded.
  static std::string signingSource(const std::string& urlString, const Json& para);
  // A failed request: no answer at all (no connection, time-out) gives kOfflineMessage; an expired
  // login (HTTP 401 while a token is stored, or an expiry code in the body) ends the stored login;
  // otherwise the body's "message", or nothing.
  void dealFailResponseWith(const net::HTTPError& error, const Failure& failure);
  // Runs the app's login check through the hook the main client uses.
  void gotoLogin();
  // The call's branch for a reply whose "status" is not 0; receives the whole reply object.
  using Branch = std::function<void(const Json& reply)>;
  // A reply that arrived as JSON (or empty) with a 2xx status, read as every call's success block
  // does: no object fails without text; a "status" other than 0 runs the branch; an expiry code
  // ends the stored login; anything else fails with the reply's "message".
  void readEnvelope(const Json& reply, const Branch& branch, const Failure& failure);

  // ---- newest version ----

  // GET "/api/configuration/last_version" (api): the version record under "data"."version".
  void getNewestVerWithSucessedBlock(RecordSuccess<RKVersionModel> success, Failure failure);

  // ---- account ----

  // POST "/api/user/registration" (auth, URL percent-escaped). An absent text leaves its key out.
  // Stores the new account's login, income and user kind included.
  void registerWithPhoneNo(const std::optional<std::string>& phoneNo,
                           const std::optional<std::string>& recommendPhoneNo,
                           const std::optional<std::string>& validcode,
                           const std::optional<std::string>& password, Done success,
                           Failure failure);
  // POST "/api/user/authentication" (auth), the one unsigned call. An absent or empty password
  // is sent as empty text. Stores the login.
  void loginPhoneNum(const std::optional<std::string>& phoneNum,
                     const std::optional<std::string>& pwd, Done success, Failure failure);
  // DELETE "/api/user/authentication" (api). Signed with the stored token, which then goes with
  // the rest of the stored login at once, before the reply: the login check may run right after
  // the call.
  void logoutWithSucessedBlock(Done success, Failure failure);
  // PUT "/api/user/password" (auth). Success ends the stored login and passes "message".
  void editePwdWithPassword(const std::string& password, const std::string& oldPwd,
                            MessageSuccess success, Failure failure);
  // POST "/api/advertising/phone" and "/api/advertising/shop" (ad): the consumer phoned or set
  // off to the ad's shop. A failed request calls no block.
  void phoneContactWithAdID(const std::optional<std::string>& adID, Done success, Failure failure);
  void gotoStoreWithAdID(const std::optional<std::string>& adID, Done success, Failure failure);
  // PUT "/api/user/forgetpw" (api): the new password of a recovery; passes "message".
  void editeForgetPwdWithPassword(const std::string& password, const std::string& phoneNo,
                                  const std::string& validcode, MessageSuccess success,
                                  Failure failure);
  // PUT "/api/user/person" (user). Only non-empty texts are sent; interests as the number its
  // leading digits give. Stores the reply's "data" as the user record and passes its "user".
  void editePersonWithName(const std::optional<std::string>& name,
                           const std::optional<std::string>& head,
                           const std::optional<std::string>& sex,
                           const std::optional<std::string>& birthday,
                           const std::optional<std::string>& constellation,
                           const std::optional<std::string>& work,
                           const std::optional<std::string>& salary,
                           const std::optional<std::string>& interests,
                           RecordSuccess<RKUserInfoModel> success, Failure failure);

  // ---- referral, feedback, withdrawal, devices ----

  // GET "/api/user/belowUsers1" (user), ten to a page.
  void getBelowUsers1WithPage(const std::string& page, ListSuccess<RKFriendModel> success,
                              Failure failure);
  // POST "/api/user/forgetpw" (api): the recovery code check. Stores the phone and the token
  // the reply carries; its failures pass only the body's "message".
  void getBackPwdWithPhoneNo(const std::string& phoneNo, const std::string& validatCode,
                             const std::string& appCode, Done success, Failure failure);
  // POST "/api/advice/" (api).
  void addFeedbackWithAdvice(const std::string& advice, Done success, Failure failure);
  // PUT "/api/user/withdrawal" (user): amount in fen, the holder's name sent as "name".
  void enchashmentWithAmount(const std::string& amount, const std::string& accountName,
                             const std::string& account, Done success, Failure failure);
  // GET "/api/user/phone" (api): the account's common devices.
  void getCommonPhoneWithSucessedBlock(ListSuccess<RKPhoneModel> success, Failure failure);

  // ---- shops ----

  // PUT "/api/shop/registration" (shop): all sixteen fields, each non-empty text or "".
  void storeRegisterWithModel(const RKShopsRegisterModel& model,
                              RecordSuccess<RKManagerStoreModel> success, Failure failure);
  // GET "/api/shop/managed" (shop).
  void getManagerStoreListWithSucessedBlock(ListSuccess<RKManagerStoreModel> success,
                                            Failure failure);
  // GET "/api/shop/detail/<id>" (shop).
  void getManagerStoreInfoWithId(const std::string& shopId,
                                 RecordSuccess<RKManagerStoreModel> success, Failure failure);
  // PUT "/api/shop/detail/<id>" (shop): the fourteen editable fields, images by their keys. A
  // field the record lacks is sent as empty text.
  void editManagerStoreInfoWithInfo(const RKManagerStoreModel& info, Done success,
                                    Failure failure);
  // GET "/api/shop/advertisings/pull_on", "pull_off" and "audit_reject" (shop): one page of
  // a shop's ads; the offline and rejected lists are six to a page.
  void getAdStoreOnlineAdWithId(const std::string& shopId, const std::string& page,
                                const std::string& countInPage, ListSuccess<RKAdsModel> success,
                                Failure failure);
  void getAdStoreOfflineAdWithId(const std::string& shopId, const std::string& page,
                                 ListSuccess<RKAdsModel> success, Failure failure);
  void getAdStoreReviewAdWithId(const std::string& shopId, const std::string& page,
                                ListSuccess<RKAdsModel> success, Failure failure);
  // DELETE "/api/shop/advertising/<id>" (shop): takes the ad off line.
  void deleteStoreAdWithId(const std::string& adId, Done success, Failure failure);

  UJDataHelper(const UJDataHelper&) = delete;
  UJDataHelper& operator=(const UJDataHelper&) = delete;

 private:
  enum class Area { api, auth, ad, shop, user };
  // What a failed request does: the common handler, nothing at all, or the body's message only.
  enum class OnFailure { common, ignore, messageOnly };

  UJDataHelper();
  std::string urlWith(Area area, const std::string& path) const;
  // A path whose "%@" places take values by the path rule of RKRequestPath; absent when a value
  // is refused (the call then ends through RKDataHelper::refuse).
  std::optional<std::string> urlWith(Area area, const std::string& pattern,
                                     const std::vector<std::string>& values) const;
  void send(const std::string& method, const std::string& url, const Json& parameters,
            bool needToken, Branch branch, Failure failure, OnFailure onFailure = OnFailure::common);
  void loginExpiredByEnvelope(const Failure& failure);

  // The list field of the wrapper read from "data" (a plain or an optional list).
  template <class W, class L, class R>
  static Branch listBranch(L W::*list, ListSuccess<R> success);
  static Branch shopBranch(RecordSuccess<RKManagerStoreModel> success);
  static Branch doneBranch(Done success);

  std::shared_ptr<RKUrlModel> urlModel_;
};
