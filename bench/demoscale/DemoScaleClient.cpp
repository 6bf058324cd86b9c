/*
 * Sends single HTTP calls to a service and times them, shaping each request as one of two client
 * styles or as an unsigned form notice. Both styles sign, when asked, with the stored phone and
 * token, so a log-in has to be set before calls that depend on it. They settle body, content type
 * and headers, then hand over to one sender that builds the target, runs the exchange and fills a
 * reply. Transport failures come back in that reply as status 0 with an error text.
 */
#include "bench/demoscale/DemoScaleClient.h"

#include "api/RKHTTPClient.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/HTTPRequestManager.h"
#include "platform/sdk/DesktopPayment.h"

#include <httplib.h>

#include <chrono>

namespace {

constexpr const char* kScaleFormType = "application/x-www-form-urlencoded";
constexpr const char* kScaleJSONType = "application/json";

// The signing time as the app writes it: milliseconds since the epoch, no fraction.
std::string scaleTimestamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A header value as the older client writes it.
std::string scaleHeaderText(const Json& value) {
  // Strings go out bare, since JSON text would put quotes round them.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return foundation::numberText(value);
  return value.is_null() ? std::string() : foundation::toJsonText(value);
}

// The path and query of a URL that starts with `base`.
std::string scaleTarget(const std::string& url, const std::string& base) {
  if (url.compare(0, base.size(), base) == 0) return url.substr(base.size());
  const size_t scheme = url.find("://");
  const size_t path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
  return path == std::string::npos ? "/" : url.substr(path);
}

}  // namespace

// The HTTP status plays no part: a reply without a JSON object, or without "status", is a failure
// even at HTTP 200.
bool DemoScaleClient::Reply::ok() const {
  if (!body.is_object()) return false;
  auto status = body.find("status");
  return status != body.end() && foundation::integerValue(*status) != 0;
}

Json DemoScaleClient::Reply::data() const {
  if (!body.is_object()) return Json();
  auto found = body.find("data");
  return found == body.end() ? Json() : *found;
}

std::string DemoScaleClient::Reply::describe() const {
  if (httpStatus == 0) return "no answer (" + error + ")";
  std::string text = body.is_null() ? std::string("no JSON") : foundation::toJsonText(body);
  if (text.size() > 300) text = text.substr(0, 300) + "...";
  return "HTTP " + std::to_string(httpStatus) + ": " + text;
}

DemoScaleClient::DemoScaleClient(const std::string& baseURL)
    : base_(baseURL), http_(std::make_unique<httplib::Client>(baseURL)) {
  // Later calls can reuse the open connection, which keeps connection set-up out of their measured
  // time.
  http_->set_keep_alive(true);
  // A large world on a slow store may take long to answer; a benchmark waits for it.
  http_->set_read_timeout(600, 0);
  http_->set_write_timeout(60, 0);
  // The headers every call carries: platform, version and the phone's place.
  static const Json common = Utils::getCommonParamsDic();
  // The static value is worked out once per process, at the first construction, so the coordinate
  // provider has to be set before any client exists.
  common_ = common;
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
DemoScaleClient::~DemoScaleClient() = default;

void DemoScaleClient::setLogin(const std::string& phone, const std::string& token) {
  phone_ = phone;
  token_ = token;
}

// Utils::getAkWith and getSignatureWith, with this phone's stored log-in in place of the app's.
Json DemoScaleClient::signedHeaders(const std::string& source) const {
  Json headers = common_;
  // Read once and used in both headers; two readings could differ by a millisecond and the
  // signature would no longer match the time named in "ak".
  const std::string timestamp = scaleTimestamp();
  headers["ak"] = foundation::Crypto::base64Encode(phone_.value_or("(null)") + ":" + timestamp + ":" + Utils::md5(source));
  // The token enters only through this hash, while "ak" carries the phone and time in readable
  // base64.
  headers["signature"] = foundation::Crypto::sha1Hex(token_ + timestamp + Utils::md5(timestamp + Utils::md5(source)));
  return headers;
}

DemoScaleClient::Reply DemoScaleClient::rk(const std::string& method, const std::string& path, const Json& parameters,
                                           bool needToken, bool jsonBody) {
  const std::string url = base_ + path;
  const Json headers = needToken ? signedHeaders(RKHTTPClient::signingSource(url, parameters, jsonBody)) : common_;
  std::optional<std::string> type;
  // JSON parameters take the JSON type, whatever the method. Otherwise a signed call is typed as a
  // form even with nothing to send, and an unsigned GET or DELETE gets no type.
  if (jsonBody && !parameters.is_null()) {
    type = kScaleJSONType;
  } else if (needToken) {
    type = kScaleFormType;
  }
  const bool inQuery = method == "GET" || method == "DELETE";
  std::string body;
  if (!inQuery) {
    if (jsonBody) {
      if (!parameters.is_null()) body = Utils::toJson(parameters);
    } else {
      body = net::HTTPRequestManager::encodeParameters(parameters);
      // Only an unsigned form POST or PUT arrives here without a type.
      if (!type) type = kScaleFormType;
    }
  }
  return send(method, url, parameters, inQuery, body, type, headers);
}

DemoScaleClient::Reply DemoScaleClient::uj(const std::string& method, const std::string& path, const Json& parameters,
                                           bool needToken) {
  const std::string url = base_ + path;
  const Json headers = needToken ? signedHeaders(UJDataHelper::signingSource(url, parameters)) : common_;
  const bool inQuery = method == "GET" || method == "DELETE";
  const std::string body = inQuery ? std::string() : net::HTTPRequestManager::encodeParameters(parameters);
  return send(method, url, parameters, inQuery, body, std::string(kScaleFormType), headers);
}

DemoScaleClient::Reply DemoScaleClient::notice(const std::string& url, const Json& parameters) {
  // Like the desktop payment, only a service on this machine is told.
  if (!sdk::DesktopPayment::notifiesAddress(url)) {
    Reply refused;
    // httpStatus stays 0, so describe() gives this text as the reason for no answer.
    refused.error = "the notice address " + url + " is not on this machine";
    return refused;
  }
  const std::string body = net::HTTPRequestManager::encodeParameters(parameters);
  // The slash check stops a base ending in ":80" from matching an address at ":8080".
  if (url.compare(0, base_.size(), base_) == 0 && url.size() > base_.size() && url[base_.size()] == '/') {
    return send("POST", url, parameters, false, body, std::string(kScaleFormType), Json::object());
  }
  // Another address of the same machine: a connection of its own.
  const size_t scheme = url.find("://");
  const size_t path = url.find('/', scheme + 3);
  DemoScaleClient other(url.substr(0, path));
  return other.send("POST", url, parameters, false, body, std::string(kScaleFormType), Json::object());
}

DemoScaleClient::Reply DemoScaleClient::send(const std::string& method, const std::string& url, const Json& parameters,
                                             bool inQuery, const std::string& body,
                                             const std::optional<std::string>& contentType, const Json& headers) {
  std::string target = scaleTarget(url, base_);
  if (inQuery) {
    const std::string query = net::HTTPRequestManager::encodeParameters(parameters);
    if (!query.empty()) {
      // "/a" becomes "/a?x=1" and "/a?b=2" becomes "/a?b=2&x=1"; a target already ending in "?" or
      // "&" needs no separator.
      const size_t mark = target.find('?');
      if (mark == std::string::npos) {
        target += '?';
      } else if (mark + 1 != target.size() && target.back() != '&') {
        target += '&';
      }
      target += query;
    }
  }
  httplib::Headers sent;
  for (auto it = headers.begin(); it != headers.end(); ++it) sent.emplace(it.key(), scaleHeaderText(it.value()));
  // A query-only request still carries the type the client set, as the app's requests do.
  if (inQuery && contentType) sent.emplace("Content-Type", *contentType);
  // Put and Post take the type as an argument, so it is left out of the header list for them and
  // not sent twice.
  const std::string type = contentType.value_or("");

  Reply reply;
  // Started after encoding and header work, so only the exchange is timed, on a clock that
  // wall-time changes don't move.
  const auto begin = std::chrono::steady_clock::now();
  auto exchange = [&]() -> httplib::Result {
    if (method == "GET") return http_->Get(target, sent);
    if (method == "DELETE") return http_->Delete(target, sent);
    if (method == "PUT") return http_->Put(target, sent, body, type);
    return http_->Post(target, sent, body, type);
  };
  const httplib::Result result = exchange();
  reply.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The result holds no response on failure, so it must be tested before status or body is read;
  // the elapsed time is kept.
  if (!result) {
    reply.error = httplib::to_string(result.error());
    return reply;
  }
  reply.httpStatus = result->status;
  // A body that doesn't parse leaves reply.body null, which ok() counts as failure and describe()
  // shows as "no JSON".
  if (auto parsed = foundation::parseJson(result->body)) reply.body = *parsed;
  return reply;
}
