#pragma once

#include "model/api/RKUrlModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/HTTPRequestManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Sends every call of the service's "/v2/api/" interface: refuses while offline, signs, reads the
// service's envelope {"status", "data", "message", "code"} and handles an expired login. Each
// request is built on its own (body kind, Content-Type, headers); nothing carries over to the next.
// Blocks run on the main thread, at most one per request; the offline failure runs before the
// call returns.
class RKHTTPClient {
 public:
  // Receives the envelope's "data"; null when the reply has none.
  using Success = std::function<void(const Json& data)>;
  // Receives a text for the user, or nothing.
  using Failure = std::function<void(const std::optional<std::string>& message)>;

  static constexpr const char* kOfflineMessage = "网络连接失败";
  static constexpr const char* kLoginExpiredMessage = "登陆失效，请重新登陆";
  // Seconds from an expired login to the login check.
  static constexpr double kLoginCheckDelay = 3.0;

  static RKHTTPClient& shareInstance();

  // requestmode: 0 GET, 1 POST, 2 DELETE, 3 PUT; GET and DELETE carry the parameters in the query,
  // POST and PUT in a form body. needToken signs the request.
  void httpRequest(const std::string& url, const Json& parameters, unsigned requestmode, bool needToken,
                   Success success, Failure failure);
  // As httpRequest, with the parameters (an object or an array) as a JSON body.
  void httpJSONParaRequest(const std::string& url, const Json& parameters, unsigned requestmode, bool needToken,
                           Success success, Failure failure);

  // The headers and Content-Type of one request: the common headers, and for a signed request
  // "ak" and "signature" over the signing source.
  net::HTTPRequest initHeaderNeedToken(bool needToken, const std::string& urlString, const Json& para,
                                       bool jsonBody) const;
  // The text the signature covers: the URL alone without parameters; URL + "?" + the exact JSON
  // body for a JSON call; URL + "?" + Utils::sortedPairs otherwise. The URL is taken as it is sent,
  // without a "#" fragment.
  static std::string signingSource(const std::string& urlString, const Json& para, bool jsonBody);

  // Reads a reply that arrived as JSON with a 2xx status.
  void dealSuccessResponseWith(const net::HTTPResponse& response, const Json& responseObject,
                               const Success& success, const Failure& failure);
  // Reads every other outcome: another status, no JSON, time-out, no connection, cancellation. A
  // request that got no answer (no connection, time-out) fails with kOfflineMessage.
  void dealFailResponseWith(const net::HTTPError& error, const Failure& failure);

  // Runs the app's login check (installed by the app shell; nothing until then).
  void gotoLogin();
  static void setLoginCheckHook(std::function<void()> hook);

  // The current base-address set; the facade forms its URLs from it.
  const std::shared_ptr<RKUrlModel>& urlModel() const { return urlModel_; }
  void setUrlModel(std::shared_ptr<RKUrlModel> urlModel);

  // Ends every request in flight without calling its blocks (log-out, tests).
  void cancelAllRequests();
  size_t pendingRequestCount() const { return manager_.pendingCount(); }

  RKHTTPClient(const RKHTTPClient&) = delete;
  RKHTTPClient& operator=(const RKHTTPClient&) = delete;

 private:
  RKHTTPClient();
  void send(const std::string& url, const Json& parameters, unsigned requestmode, bool needToken, bool jsonBody,
            Success success, Failure failure);
  // Both expiry paths: the login check later, the failure now, then the stored login goes.
  void loginExpired(bool envelopePath, const Failure& failure);

  net::HTTPRequestManager manager_;
  std::shared_ptr<RKUrlModel> urlModel_;
};
