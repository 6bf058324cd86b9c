/*
 * Builds, sends and reads the form requests of the older service. A call names an area and a path;
 * urlWith resolves them against the current address set, and send adds headers, signed with the
 * URL and parameters where a token is needed. A reply goes to readEnvelope, which chooses between
 * the call's success branch, its failure and the end of the login. Errors below the envelope go to
 * dealFailResponseWith unless the call chose another OnFailure. The login itself lives in
 * UJLoginStore, which several success branches update before they tell the caller.
 */
#include "api/UJDataHelper.h"

#include "api/RKDataHelper.h"
#include "api/RKDistrictDomainSwitch.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/RKRequestPath.h"
#include "api/RKServiceHosts.h"
#include "api/UJDeviceInfo.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/account/RKFriendModelWrapper.h"
#include "model/account/RKPhoneModelWrapper.h"
#include "model/adpublish/RKAdsModelWrapper.h"
#include "model/merchant/RKManagerStoreModelWrapper.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"

#include <utility>

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";

// The older client joins the district switch as soon as the program holds it, so that it shares
// the switched set even when it is first used afterwards.
[[maybe_unused]] const RKDistrictDomainSwitch::ClientToken kJoinedSwitch =
    RKDistrictDomainSwitch::addClient([](const std::shared_ptr<RKUrlModel>& set) {
      UJDataHelper::shareInstance().setUrlModel(set);
    });

// Gives null for a missing key and for anything that is not an object, so lookups can be nested,
// as in fieldOf(fieldOf(reply, "data"), "shop"), without a check at each level.
Json fieldOf(const Json& object, const char* key) {
  if (!object.is_object()) return Json();
  auto it = object.find(key);
  return it == object.end() ? Json() : *it;
}

std::optional<std::string> messageOf(const Json& body) {
  return foundation::stringValue(fieldOf(body, "message"));
}

bool isExpiryCode(const Json& body) {
  Json code = fieldOf(body, "code");
  // The type is tested first: a numeric code does not count as expiry.
  return code.is_string() && (code == "AU100006" || code == "AU100007");
}

// The text a parameter value takes in the signing source.
std::string printed(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return foundation::numberText(value);
  if (value.is_null()) return "";
  // Arrays and objects enter the signing source as JSON text. Strings are handled above because
  // toJsonText would put them in quotes.
  return foundation::toJsonText(value);
}

std::string logged(const std::string& url) { return RKLog::url(url); }

// Whether a failed request never got an answer from the service.
bool unanswered(const net::HTTPError& error) {
  // An error that carries an HTTP status and a reply is not meant here; for these two kinds
  // callers show the offline message instead of looking for one in the body.
  return error.kind == net::HTTPErrorKind::connection || error.kind == net::HTTPErrorKind::timeout;
}

// Keeps an empty text as a parameter and leaves out only an absent one; putIfNotEmpty leaves out
// both. The difference shows in the signing source, where an empty value still appears as "key=".
void putIfPresent(Json& parameters, const char* key, const std::optional<std::string>& value) {
  if (value) parameters[key] = *value;
}

void putIfNotEmpty(Json& parameters, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) parameters[key] = *value;
}

void putDeviceKeys(Json& parameters) {
  parameters["appCode"] = UJDataHelper::kAppCode;
  parameters["phoneModel"] = UJDeviceInfo::phoneModel();
  parameters["phoneOs"] = UJDeviceInfo::phoneOs();
}

// Two overloads let listBranch read wrappers whose list is a plain member as well as those where
// it is optional. The second is the more specialised and wins for an optional, which would
// otherwise be wrapped twice.
template <class L>
std::optional<L> presentList(const L& list) {
  return list;
}
template <class L>
std::optional<L> presentList(const std::optional<L>& list) {
  return list;
}

}  // namespace

UJDataHelper& UJDataHelper::shareInstance() {
  // Created once on first use and never released: replies may still arrive while the process ends.
  static UJDataHelper* instance = new UJDataHelper();
  return *instance;
}

// Starts on the configured addresses; the district switch registered above replaces them through
// setUrlModel.
UJDataHelper::UJDataHelper() : urlModel_(RKServiceHosts::builtInUrlModel()) {}

// A null set is accepted: urlWith then uses the configured address for every area.
void UJDataHelper::setUrlModel(std::shared_ptr<RKUrlModel> urlModel) { urlModel_ = std::move(urlModel); }

// ---- the frame ----------------------------------------------------------------------------

std::string UJDataHelper::signingSource(const std::string& urlString, const Json& para) {
  // The URL as it is sent: a fragment never leaves the phone.
  const std::string sent = urlString.substr(0, urlString.find('#'));
  if (!para.is_object() || para.empty()) return sent;
  std::string source = sent + "?";
  bool first = true;
  // Object keys iterate in ascending byte order.
  for (auto it = para.begin(); it != para.end(); ++it) {
    if (!first) source += '&';
    first = false;
    source += it.key();
    source += '=';
    source += printed(it.value());
  }
  return source;
}

net::HTTPRequest UJDataHelper::getManagerWithNeedToken(bool needToken, const std::string& urlString,
                                                       const Json& para) {
  net::HTTPRequest request;
  request.url = urlString;
  // The signed headers are computed from this URL and these parameters, so neither may be changed
  // on the request afterwards. Without a token only the common headers are set.
  Json headers = needToken ? Utils::getAuthCommonParamsDicWith(signingSource(urlString, para))
                           : Utils::getCommonParamsDic();
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    // Header values may be numbers or booleans in the JSON, so they are turned into text by the
    // same function as the signed parameters.
    request.headers[it.key()] = printed(it.value());
  }
  // The older service reads every request as a form, GET and DELETE included.
  request.contentType = kFormType;
  return request;
}

std::string UJDataHelper::urlWith(Area area, const std::string& path) const {
  // Indexed by the enum's value, so the order here must follow the declaration order of Area. A
  // new area needs an entry here and a case in the switch below.
  static const char* const kNames[] = {"api", "auth", "ad", "shop", "user"};
  const char* name = kNames[static_cast<int>(area)];
  // Stays absent both when there is no set and when the set leaves the area out, so that one
  // fallback below covers the two cases.
  std::optional<std::string> urlTemplate;
  if (urlModel_) {
    switch (area) {
      case Area::api: urlTemplate = urlModel_->api(); break;
      case Area::auth: urlTemplate = urlModel_->auth(); break;
      case Area::ad: urlTemplate = urlModel_->ad(); break;
      case Area::shop: urlTemplate = urlModel_->shop(); break;
      case Area::user: urlTemplate = urlModel_->user(); break;
    }
  }
  // A district entry without this area is served by the configured address of the area.
  if (!urlTemplate) urlTemplate = RKServiceHosts::baseAddress(name) + RKUrlModel::kPlaceholder;
  return RKUrlModel::urlWithTemplate(*urlTemplate, path);
}

std::optional<std::string> UJDataHelper::urlWith(Area area, const std::string& pattern,
                                                 const std::vector<std::string>& values) const {
  // Values are encoded before the address is put together, so the finished path goes through the
  // other overload unchanged. An absent result means a value was refused, and the caller must then
  // end the call without sending.
  std::optional<std::string> path = RKRequestPath::fill(pattern, values);
  if (!path) return std::nullopt;
  return urlWith(area, *path);
}

void UJDataHelper::send(const std::string& method, const std::string& url, const Json& parameters,
                        bool needToken, Branch branch, Failure failure, OnFailure onFailure) {
  // Token and signature are read here, before send returns. A caller may therefore clear the
  // stored login right after the call, as logoutWithSucessedBlock does.
  net::HTTPRequest request = getManagerWithNeedToken(needToken, url, parameters);
  request.method = method;
  request.parameters = parameters;
  // A manager of its own for every call; the call's blocks keep it until one of them has run.
  auto manager = std::make_shared<net::HTTPRequestManager>();
  manager->send(
      request,
      [manager, branch, failure](const net::HTTPResponse&, const Json& body) {
        // Any reply that arrives as decoded JSON comes here; whether it means success is decided
        // by its envelope, not by its having arrived.
        shareInstance().readEnvelope(body, branch, failure);
      },
      [manager, branch, failure, onFailure, method, url](const net::HTTPError& error) {
        // An empty 2xx body is a reply without an envelope, not a transport failure.
        bool ok2xx = error.statusCode >= 200 && error.statusCode <= 299;
        // A 204 without a body, reported as a decode error, is one such case. It is handled before
        // onFailure is looked at, so failure runs here even for a call sent with
        // OnFailure::ignore.
        if (ok2xx && error.rawBody.empty() &&
            (error.kind == net::HTTPErrorKind::decode || error.kind == net::HTTPErrorKind::contentType)) {
          shareInstance().readEnvelope(Json(), branch, failure);
          return;
        }
        // Only the method, the masked address, the error kind and a non-zero status are written.
        // The parameters stay out, since they can hold passwords and phone numbers.
        RKLog::write(method + " " + logged(url) + " failed: " + net::errorKindName(error.kind) +
                     (error.statusCode ? " " + std::to_string(error.statusCode) : std::string()));
        // Only the common choice can end the login. With messageOnly a 401 just hands its message
        // to failure, and with ignore the caller hears nothing of the error.
        switch (onFailure) {
          case OnFailure::common:
            shareInstance().dealFailResponseWith(error, failure);
            break;
          case OnFailure::ignore:
            break;
          case OnFailure::messageOnly:
            if (failure) failure(unanswered(error) ? std::string(kOfflineMessage) : messageOf(error.body));
            break;
        }
      });
}

// Takes the reply by its "status": any non-zero value is success, zero is failure. {"status":1}
// runs the branch, {"status":0,"message":"x"} gives failure the text "x", and
// {"status":0,"code":"AU100006"} ends the login. The code is looked at only when the status is
// zero.
void UJDataHelper::readEnvelope(const Json& reply, const Branch& branch, const Failure& failure) {
  if (!reply.is_object()) {
    // Ended as a failure without text, so that a screen waiting on it takes its spinner down.
    RKLog::write(reply.is_null() ? "older service reply is empty" : "older service reply is no JSON object");
    if (failure) failure(std::nullopt);
    return;
  }
  long long status = foundation::integerValue(fieldOf(reply, "status"));
  if (status != 0) {
    if (branch) branch(reply);
    return;
  }
  if (isExpiryCode(reply)) {
    loginExpiredByEnvelope(failure);
    return;
  }
  if (failure) failure(messageOf(reply));
}

void UJDataHelper::loginExpiredByEnvelope(const Failure& failure) {
  RKLog::write("login expired (reply code); login check follows");
  foundation::after(kLoginCheckDelay, [] { UJDataHelper::shareInstance().gotoLogin(); });
  // The caller is told before endLogin, so its callback still runs with the stored login in place.
  // dealFailResponseWith keeps the same order.
  if (failure) failure(std::string(kLoginExpiredMessage));
  // A launching push must not open its screen for whoever logs in next.
  foundation::UserDefaults::standardUserDefaults().setObject(UJLoginStore::kHasNotificationKey, false);
  UJLoginStore::endLogin();
}

void UJDataHelper::dealFailResponseWith(const net::HTTPError& error, const Failure& failure) {
  // Tested first, because without an answer there is no status or body to judge the login by, and
  // being offline must not log anyone out.
  if (unanswered(error)) {
    if (failure) failure(std::string(kOfflineMessage));
    return;
  }
  // A refused reply with a JSON type may still carry the service's envelope.
  const Json body = error.body.is_object() ? error.body : Json::object();
  // A 401 means expiry only while a token is held. Without one, as after a refused first login, it
  // falls through and the service's own message reaches the caller. An expiry code in the body
  // counts whatever the HTTP status is.
  if ((error.statusCode == 401 && !Utils::getMyToken().empty()) || isExpiryCode(body)) {
    RKLog::write("login expired (HTTP); login check follows");
    if (failure) failure(std::string(kLoginExpiredMessage));
    UJLoginStore::endLogin();
    foundation::after(kLoginCheckDelay, [] { UJDataHelper::shareInstance().gotoLogin(); });
    return;
  }
  // Without a message in the body failure still runs, so that the caller can finish its waiting
  // state.
  if (failure) failure(messageOf(body));
}

// Handed on to RKHTTPClient, so that both clients go through one login check.
void UJDataHelper::gotoLogin() { RKHTTPClient::shareInstance().gotoLogin(); }

// ---- success branches -----------------------------------------------------------------------

template <class W, class L, class R>
UJDataHelper::Branch UJDataHelper::listBranch(L W::*list, ListSuccess<R> success) {
  // The member pointer lets one branch serve every wrapper type: &RKFriendModelWrapper::users
  // reads the users list out of "data".
  return [list, success](const Json& reply) {
    if (!success) return;
    auto wrapper = foundation::Record::fromJson<W>(fieldOf(reply, "data"));
    if (!wrapper) {
      // Data that cannot be read as the wrapper still counts as success, but with an absent list.
      // An empty list arrives as a present one, so callers can tell the two apart.
      success(std::nullopt);
      return;
    }
    success(presentList((*wrapper).*list));
  };
}

UJDataHelper::Branch UJDataHelper::shopBranch(RecordSuccess<RKManagerStoreModel> success) {
  return [success](const Json& reply) {
    if (!success) return;
    // The record sits one level deeper, under "data" and then "shop". If either is missing,
    // fromJson is given null, and success runs with whatever that yields.
    success(foundation::Record::fromJson<RKManagerStoreModel>(fieldOf(fieldOf(reply, "data"), "shop")));
  };
}

// For calls where a non-zero status is the whole answer; the rest of the reply is not looked at.
UJDataHelper::Branch UJDataHelper::doneBranch(Done success) {
  return [success](const Json&) {
    if (success) success();
  };
}

// ---- newest version -------------------------------------------------------------------------

void UJDataHelper::getNewestVerWithSucessedBlock(RecordSuccess<RKVersionModel> success, Failure failure) {
  send("GET", urlWith(Area::api, "/api/configuration/last_version"), Json::object(), true,
       [success](const Json& reply) {
         Json data = fieldOf(reply, "data");
         // Without a version neither success nor failure runs, so a caller must not keep a waiting
         // state that only these callbacks end.
         if (!data.is_object() || !data.contains("version")) {
           RKLog::write("newest-version reply without a version; ignored");
           return;
         }
         if (success) success(foundation::Record::fromJson<RKVersionModel>(data["version"]));
       },
       std::move(failure));
}

// ---- account --------------------------------------------------------------------------------

void UJDataHelper::registerWithPhoneNo(const std::optional<std::string>& phoneNo,
                                       const std::optional<std::string>& recommendPhoneNo,
                                       const std::optional<std::string>& validcode,
                                       const std::optional<std::string>& password, Done success,
                                       Failure failure) {
  Json parameters = Json::object();
  // Absent values leave their key out of both the form and the signature, while an empty text is
  // sent as it is.
  putIfPresent(parameters, "phoneNo", phoneNo);
  putIfPresent(parameters, "recommendPhoneNo", recommendPhoneNo);
  putIfPresent(parameters, "password", password);
  putIfPresent(parameters, "validcode", validcode);
  putDeviceKeys(parameters);
  // Escaping comes before send, so the address that is signed is the one the request carries.
  std::string url = RKDataHelper::percentEscapedURL(urlWith(Area::auth, "/api/user/registration"));
  send("POST", url, parameters, true,
       [phoneNo, success](const Json& reply) {
         // The login is stored before success runs, so the callback already finds the new user
         // logged in. The phone number comes from the call, not from the reply.
         UJLoginStore::storeLogin(phoneNo, fieldOf(reply, "data"));
         if (success) success();
       },
       std::move(failure));
}

void UJDataHelper::loginPhoneNum(const std::optional<std::string>& phoneNum,
                                 const std::optional<std::string>& pwd, Done success, Failure failure) {
  Json parameters = Json::object();
  putIfPresent(parameters, "phoneNo", phoneNum);
  // Unlike the phone number, the password key is present in every request; an absent password is
  // sent as "".
  parameters["password"] = pwd && !pwd->empty() ? *pwd : std::string();
  putDeviceKeys(parameters);
  // Sent without a token, so only the common headers go with it and nothing is signed.
  send("POST", urlWith(Area::auth, "/api/user/authentication"), parameters, false,
       [phoneNum, success](const Json& reply) {
         UJLoginStore::storeLogin(phoneNum, fieldOf(reply, "data"));
         if (success) success();
       },
       std::move(failure));
}

void UJDataHelper::logoutWithSucessedBlock(Done success, Failure failure) {
  // Both callbacks run after the stored login is gone, and a failure does not bring it back: the
  // user is logged out on the phone whatever the service answers.
  send("DELETE", urlWith(Area::api, "/api/user/authentication"), Json::object(), true, doneBranch(success),
       std::move(failure));
  // The request is signed with the token by now; only then may the stored login go, or the
  // service could never tell whose session to end.
  UJLoginStore::endLogin();
}

void UJDataHelper::editePwdWithPassword(const std::string& password, const std::string& oldPwd,
                                        MessageSuccess success, Failure failure) {
  Json parameters = {{"password", password}, {"oldPassword", oldPwd}};
  send("PUT", urlWith(Area::auth, "/api/user/password"), parameters, true,
       [success](const Json& reply) {
         // A changed password ends the stored login, and it does so before success runs, so the
         // callback must not count on a token. If the change is refused by an ordinary failure,
         // the login stays.
         UJLoginStore::endLogin();
         if (success) success(messageOf(reply));
       },
       std::move(failure));
}

// OnFailure::ignore covers transport and HTTP errors only. A reply whose status is 0 still goes
// through readEnvelope and so can call failure or end the login.
void UJDataHelper::phoneContactWithAdID(const std::optional<std::string>& adID, Done success, Failure failure) {
  Json parameters = Json::object();
  putIfPresent(parameters, "ad", adID);
  send("POST", urlWith(Area::ad, "/api/advertising/phone"), parameters, true, doneBranch(success),
       std::move(failure), OnFailure::ignore);
}

// Reports in the same way as phoneContactWithAdID, errors included, and differs from it only in
// the path.
void UJDataHelper::gotoStoreWithAdID(const std::optional<std::string>& adID, Done success, Failure failure) {
  Json parameters = Json::object();
  putIfPresent(parameters, "ad", adID);
  send("POST", urlWith(Area::ad, "/api/advertising/shop"), parameters, true, doneBranch(success),
       std::move(failure), OnFailure::ignore);
}

// Sets a new password by phone number and validation code. The stored login is left as it is, in
// contrast to editePwdWithPassword. getBackPwdWithPhoneNo uses the same path with POST, so the
// method alone tells the two requests apart.
void UJDataHelper::editeForgetPwdWithPassword(const std::string& password, const std::string& phoneNo,
                                              const std::string& validcode, MessageSuccess success,
                                              Failure failure) {
  Json parameters = {{"password", password}, {"phoneNo", phoneNo}, {"validcode", validcode}};
  send("PUT", urlWith(Area::api, "/api/user/forgetpw"), parameters, true,
       [success](const Json& reply) {
         if (success) success(messageOf(reply));
       },
       std::move(failure));
}

void UJDataHelper::editePersonWithName(const std::optional<std::string>& name,
                                       const std::optional<std::string>& head,
                                       const std::optional<std::string>& sex,
                                       const std::optional<std::string>& birthday,
                                       const std::optional<std::string>& constellation,
                                       const std::optional<std::string>& work,
                                       const std::optional<std::string>& salary,
                                       const std::optional<std::string>& interests,
                                       RecordSuccess<RKUserInfoModel> success, Failure failure) {
  Json parameters = Json::object();
  // Empty texts are left out along with absent ones, so this call can change a field but cannot
  // clear it.
  putIfNotEmpty(parameters, "name", name);
  putIfNotEmpty(parameters, "head", head);
  putIfNotEmpty(parameters, "sex", sex);
  putIfNotEmpty(parameters, "birthday", birthday);
  putIfNotEmpty(parameters, "constellation", constellation);
  putIfNotEmpty(parameters, "work", work);
  putIfNotEmpty(parameters, "salary", salary);
  // The interests code travels as the number its leading digits give (0 without any).
  if (interests && !interests->empty()) parameters["interests"] = foundation::integerValue(Json(*interests));
  send("PUT", urlWith(Area::user, "/api/user/person"), parameters, true,
       [success](const Json& reply) {
         Json data = fieldOf(reply, "data");
         // The whole "data" goes to the store before the caller gets the "user" record inside it,
         // so a screen that reads the store from its callback sees the new values.
         UJLoginStore::storeUserRecord(data);
         if (success) success(foundation::Record::fromJson<RKUserInfoModel>(fieldOf(data, "user")));
       },
       std::move(failure));
}

// ---- referral, feedback, withdrawal, devices --------------------------------------------------

void UJDataHelper::getBelowUsers1WithPage(const std::string& page, ListSuccess<RKFriendModel> success,
                                          Failure failure) {
  // Page number and page size travel as text; the size is fixed at 10, so callers choose only the
  // page.
  Json parameters = {{"p", page}, {"ps", "10"}};
  send("GET", urlWith(Area::user, "/api/user/belowUsers1"), parameters, true,
       listBranch(&RKFriendModelWrapper::users, std::move(success)), std::move(failure));
}

void UJDataHelper::getBackPwdWithPhoneNo(const std::string& phoneNo, const std::string& validatCode,
                                         const std::string& appCode, Done success, Failure failure) {
  // The key is "validatCode" here but "validcode" in registration and in the PUT on this path; the
  // spellings are part of each request and must not be unified. The app code is the caller's, not
  // kAppCode.
  Json parameters = {{"phoneNo", phoneNo}, {"validatCode", validatCode}, {"appCode", appCode}};
  send("POST", urlWith(Area::api, "/api/user/forgetpw"), parameters, true,
       [phoneNo, success](const Json& reply) {
         // The store gets the whole reply here, where the login and registration branches pass
         // only its "data".
         UJLoginStore::storeRecoveredLogin(phoneNo, reply);
         if (success) success();
       },
       std::move(failure), OnFailure::messageOnly);
}

void UJDataHelper::addFeedbackWithAdvice(const std::string& advice, Done success, Failure failure) {
  // The closing "/" belongs to the address that is signed and sent, so it must stay.
  send("POST", urlWith(Area::api, "/api/advice/"), Json{{"advice", advice}}, true, doneBranch(success),
       std::move(failure));
}

void UJDataHelper::enchashmentWithAmount(const std::string& amount, const std::string& accountName,
                                         const std::string& account, Done success, Failure failure) {
  // The arguments come as amount, name, account. All three are strings, so the compiler will not
  // notice if a caller swaps the last two.
  Json parameters = {{"amount", amount}, {"account", account}, {"name", accountName}};
  send("PUT", urlWith(Area::user, "/api/user/withdrawal"), parameters, true, doneBranch(success),
       std::move(failure));
}

void UJDataHelper::getCommonPhoneWithSucessedBlock(ListSuccess<RKPhoneModel> success, Failure failure) {
  // No paging parameters are sent, so whatever list the reply holds is handed over in one piece.
  send("GET", urlWith(Area::api, "/api/user/phone"), Json::object(), true,
       listBranch(&RKPhoneModelWrapper::phones, std::move(success)), std::move(failure));
}

// ---- shops ----------------------------------------------------------------------------------

void UJDataHelper::storeRegisterWithModel(const RKShopsRegisterModel& model,
                                          RecordSuccess<RKManagerStoreModel> success, Failure failure) {
  // Every field is required, so each key is there (null when unset); the form always carries
  // all sixteen, anything but a non-empty text as "".
  Json parameters = Json::object();
  Json fields = model.toDictionary();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const Json& value = it.value();
    // The type test must come first, because get_ref throws on a value that is not a string.
    // Numbers and nulls become "" too, which keeps every key in the form and in the signature.
    parameters[it.key()] = value.is_string() && !value.get_ref<const std::string&>().empty() ? value : Json("");
  }
  send("PUT", urlWith(Area::shop, "/api/shop/registration"), parameters, true, shopBranch(std::move(success)),
       std::move(failure));
}

void UJDataHelper::getManagerStoreListWithSucessedBlock(ListSuccess<RKManagerStoreModel> success,
                                                        Failure failure) {
  send("GET", urlWith(Area::shop, "/api/shop/managed"), Json::object(), true,
       listBranch(&RKManagerStoreModelWrapper::shops, std::move(success)), std::move(failure));
}

void UJDataHelper::getManagerStoreInfoWithId(const std::string& shopId, RecordSuccess<RKManagerStoreModel> success,
                                             Failure failure) {
  static constexpr const char* kPath = "/api/shop/detail/%@";
  auto url = urlWith(Area::shop, kPath, {shopId});
  // refuse is given the pattern and not the refused value. The return ends the call here, before
  // url is dereferenced and before anything is sent.
  if (!url) return RKDataHelper::refuse(kPath, failure);
  send("GET", *url, Json::object(), true, shopBranch(std::move(success)), std::move(failure));
}

void UJDataHelper::editManagerStoreInfoWithInfo(const RKManagerStoreModel& info, Done success, Failure failure) {
  // Images go by their cloud-store keys, industry and district by their ids; the record's own
  // names differ from the form's for the coordinates and the contact.
  auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
  Json parameters = {
      {"name", text(info.name)},
      {"logo", text(info.logoKey)},
      {"registNo", text(info.registNo)},
      {"artificialPerson1", text(info.artificialPerson1Key)},
      {"artificialPerson2", text(info.artificialPerson2Key)},
      {"businessLicense", text(info.businessLicenseKey)},
      {"industry", text(info.industry ? info.industry->id : std::nullopt)},
      {"phoneNo", text(info.phoneNo)},
      {"district", text(info.district ? info.district->id : std::nullopt)},
      {"address", text(info.address)},
      {"shopLongitude", text(info.longitude)},
      {"shopLatitude", text(info.latitude)},
      {"contacts", text(info.contacts)},
      {"contactPhone", text(info.contactPhone)},
  };
  static constexpr const char* kPath = "/api/shop/detail/%@";
  // A record without an id gives "", which segment refuses, so the call ends in refuse and no PUT
  // goes to a path without a shop.
  auto url = urlWith(Area::shop, kPath, {text(info.id)});
  if (!url) return RKDataHelper::refuse(kPath, failure);
  send("PUT", *url, parameters, true, doneBranch(success), std::move(failure));
}

void UJDataHelper::getAdStoreOnlineAdWithId(const std::string& shopId, const std::string& page,
                                            const std::string& countInPage, ListSuccess<RKAdsModel> success,
                                            Failure failure) {
  // The caller sets the page size here; the two lists that follow use a fixed 6.
  Json parameters = {{"shop", shopId}, {"p", page}, {"ps", countInPage}};
  send("GET", urlWith(Area::shop, "/api/shop/advertisings/pull_on"), parameters, true,
       listBranch(&RKAdsModelWrapper::ads, std::move(success)), std::move(failure));
}

void UJDataHelper::getAdStoreOfflineAdWithId(const std::string& shopId, const std::string& page,
                                             ListSuccess<RKAdsModel> success, Failure failure) {
  // Same parameters and same list type as the review list below; only the path selects which
  // advertisements come back.
  Json parameters = {{"shop", shopId}, {"p", page}, {"ps", "6"}};
  send("GET", urlWith(Area::shop, "/api/shop/advertisings/pull_off"), parameters, true,
       listBranch(&RKAdsModelWrapper::ads, std::move(success)), std::move(failure));
}

void UJDataHelper::getAdStoreReviewAdWithId(const std::string& shopId, const std::string& page,
                                            ListSuccess<RKAdsModel> success, Failure failure) {
  // The shop id is a form parameter in these lists and not part of the path, so it does not go
  // through RKRequestPath and an empty one is not refused here.
  Json parameters = {{"shop", shopId}, {"p", page}, {"ps", "6"}};
  send("GET", urlWith(Area::shop, "/api/shop/advertisings/audit_reject"), parameters, true,
       listBranch(&RKAdsModelWrapper::ads, std::move(success)), std::move(failure));
}

void UJDataHelper::deleteStoreAdWithId(const std::string& adId, Done success, Failure failure) {
  static constexpr const char* kPath = "/api/shop/advertising/%@";
  // The id becomes the last path segment of a DELETE. An id of ".." would otherwise resolve to
  // "/api/shop/" and name another resource, so "", "." and ".." end in refuse.
  auto url = urlWith(Area::shop, kPath, {adId});
  if (!url) return RKDataHelper::refuse(kPath, failure);
  send("DELETE", *url, Json::object(), true, doneBranch(success), std::move(failure));
}
