#include "api/RKHTTPClient.h"

#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"

#include <utility>

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kJSONType = "application/json";

std::function<void()>& loginCheckHook() {
  static std::function<void()> hook;
  return hook;
}

bool isExpiryCode(const Json& body) {
  if (!body.is_object()) return false;
  auto it = body.find("code");
  if (it == body.end() || !it->is_string()) return false;
  const std::string& code = it->get_ref<const std::string&>();
  return code == "AU100006" || code == "AU100007";
}

std::optional<std::string> messageOf(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  auto it = body.find("message");
  if (it == body.end()) return std::nullopt;
  return foundation::stringValue(*it);
}

std::string logged(const std::string& url) { return RKLog::url(url); }

// The address as it goes out: a fragment never leaves the phone.
std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

}  // namespace

RKHTTPClient& RKHTTPClient::shareInstance() {
  // Created once on first use and never released: requests may still answer while the process ends.
  static RKHTTPClient* instance = new RKHTTPClient();
  return *instance;
}

RKHTTPClient::RKHTTPClient() : urlModel_(RKServiceHosts::builtInUrlModel()) {}

void RKHTTPClient::setUrlModel(std::shared_ptr<RKUrlModel> urlModel) { urlModel_ = std::move(urlModel); }

void RKHTTPClient::setLoginCheckHook(std::function<void()> hook) { loginCheckHook() = std::move(hook); }

void RKHTTPClient::gotoLogin() {
  if (const auto& hook = loginCheckHook()) hook();
}

void RKHTTPClient::cancelAllRequests() { manager_.cancelAll(false); }

void RKHTTPClient::httpRequest(const std::string& url, const Json& parameters, unsigned requestmode, bool needToken,
                               Success success, Failure failure) {
  send(url, parameters, requestmode, needToken, false, std::move(success), std::move(failure));
}

void RKHTTPClient::httpJSONParaRequest(const std::string& url, const Json& parameters, unsigned requestmode,
                                       bool needToken, Success success, Failure failure) {
  send(url, parameters, requestmode, needToken, true, std::move(success), std::move(failure));
}

std::string RKHTTPClient::signingSource(const std::string& urlString, const Json& para, bool jsonBody) {
  const std::string sent = withoutFragment(urlString);
  if (para.is_null()) return sent;
  if (jsonBody) return sent + "?" + Utils::toJson(para);
  return sent + "?" + Utils::sortedPairs(para);
}

net::HTTPRequest RKHTTPClient::initHeaderNeedToken(bool needToken, const std::string& urlString, const Json& para,
                                                   bool jsonBody) const {
  net::HTTPRequest request;
  request.url = urlString;
  Json headers = needToken ? Utils::getAuthCommonParamsDicWith(signingSource(urlString, para, jsonBody))
                           : Utils::getCommonParamsDic();
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    request.headers[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
  }
  if (jsonBody && !para.is_null()) {
    request.contentType = kJSONType;
  } else if (needToken) {
    // The service reads signed requests as forms, whatever the method.
    request.contentType = kFormType;
  }
  // Otherwise the HTTP layer types a POST or PUT body as a form and leaves GET and DELETE untyped.
  return request;
}

void RKHTTPClient::send(const std::string& url, const Json& parameters, unsigned requestmode, bool needToken,
                        bool jsonBody, Success success, Failure failure) {
  if (!foundation::UserDefaults::standardUserDefaults().boolForKey("USERDEFAULTS_NETWORK_STATUS")) {
    if (failure) failure(std::string(kOfflineMessage));
    return;
  }
  static const char* const kMethods[] = {"GET", "POST", "DELETE", "PUT"};
  if (requestmode > 3) {
    RKLog::write("request mode " + std::to_string(requestmode) + " is unknown: " + logged(url) + " not sent");
    return;
  }
  net::HTTPRequest request = initHeaderNeedToken(needToken, url, parameters, jsonBody);
  request.method = kMethods[requestmode];
  request.parameters = parameters;
  const bool inQuery = requestmode == 0 || requestmode == 2;
  if (jsonBody) request.body = inQuery ? net::BodyKind::query : net::BodyKind::json;

  std::string method = request.method;
  manager_.send(
      request,
      [this, success, failure](const net::HTTPResponse& response, const Json& body) {
        dealSuccessResponseWith(response, body, success, failure);
      },
      [this, failure, method, url](const net::HTTPError& error) {
        RKLog::write(method + " " + logged(url) + " failed: " + net::errorKindName(error.kind) +
                     (error.statusCode ? " " + std::to_string(error.statusCode) : std::string()));
        dealFailResponseWith(error, failure);
      });
}

void RKHTTPClient::dealSuccessResponseWith(const net::HTTPResponse& response, const Json& responseObject,
                                           const Success& success, const Failure& failure) {
  // Only a non-empty object is an envelope. Anything else still ends the request, so that the
  // screen that waits for it takes its progress indicator down.
  if (!responseObject.is_object() || responseObject.empty()) {
    RKLog::write("reply of " + logged(response.url) + " is no envelope");
    if (failure) failure(std::nullopt);
    return;
  }
  long long status = 0;
  if (auto it = responseObject.find("status"); it != responseObject.end()) status = foundation::integerValue(*it);
  if (status != 0) {
    if (success) {
      // Handed on in place: a copy of a long list's tree would cost as much as the tree.
      static const Json absent;
      auto data = responseObject.find("data");
      success(data == responseObject.end() ? absent : *data);
    }
    return;
  }
  if (isExpiryCode(responseObject)) {
    loginExpired(true, failure);
    return;
  }
  if (failure) failure(messageOf(responseObject));
}

void RKHTTPClient::dealFailResponseWith(const net::HTTPError& error, const Failure& failure) {
  // Without an answer the service may simply be out of reach: say so, as while offline.
  if (error.kind == net::HTTPErrorKind::connection || error.kind == net::HTTPErrorKind::timeout) {
    if (failure) failure(std::string(kOfflineMessage));
    return;
  }
  // A refused reply with a JSON type may still carry the service's envelope.
  const Json body = error.body.is_object() ? error.body : Json::object();
  if ((error.statusCode == 401 && !Utils::getMyToken().empty()) || isExpiryCode(body)) {
    loginExpired(false, failure);
    return;
  }
  if (failure) failure(messageOf(body));
}

void RKHTTPClient::loginExpired(bool envelopePath, const Failure& failure) {
  RKLog::write(std::string("login expired (") + (envelopePath ? "reply code" : "HTTP") + "); login check follows");
  foundation::after(kLoginCheckDelay, [] { RKHTTPClient::shareInstance().gotoLogin(); });
  if (failure) failure(std::string(kLoginExpiredMessage));
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey("USERDEFAULTS_USER_TOKEN_KEY");
  defaults.removeObjectForKey("USERDEFAULTS_USERINFO");
  defaults.removeObjectForKey(UJLoginStore::kLikedAdKey);
  // Income and user kind belong to the account that just lost its login, whichever way it was
  // lost: the next user must not inherit them.
  defaults.removeObjectForKey("USERDEFAULTS_USER_INCOME");
  defaults.removeObjectForKey("USERDEFAULTS_USER_USERNATURE");
  if (envelopePath) defaults.setObject("NOTIFICATION_HASNOTIF", false);
  defaults.synchronize();
}
