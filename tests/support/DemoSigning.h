#pragma once

#include "api/RKHTTPClient.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

// Signing a call to the demo service by hand, as the app signs its calls.
namespace demotest {

// The two kinds of body the app sends, as their Content-Type names them.
inline constexpr const char* kForm = "application/x-www-form-urlencoded";
inline constexpr const char* kJson = "application/json";

// The wall clock in milliseconds since 1970: the clock a service run as its own program signs by.
inline long long wallClockMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A reply's JSON; its text as it came when it is no JSON, null without a reply.
inline Json replyOf(const httplib::Result& reply) {
  if (!reply) return Json();
  auto parsed = foundation::parseJson(reply->body);
  return parsed ? *parsed : Json(reply->body);
}

// The seeded user's number and its first password.
inline constexpr const char* kSeededPhone = "13800138000";
inline constexpr const char* kSeededPassword = "demo1234";

// The parameters of a query or form as the app held them before sending: a "key[]" pair is an
// item of the list under key.
inline Json signedParameters(const std::string& encoded, bool plusIsBlank) {
  Json parameters = Json::object();
  std::size_t at = 0;
  while (at <= encoded.size()) {
    const std::size_t end = std::min(encoded.find('&', at), encoded.size());
    const std::string piece = encoded.substr(at, end - at);
    at = end + 1;
    if (piece.empty()) continue;
    const std::size_t equals = piece.find('=');
    std::string key = httplib::detail::decode_url(piece.substr(0, equals), plusIsBlank);
    const std::string value =
        equals == std::string::npos ? std::string() : httplib::detail::decode_url(piece.substr(equals + 1), plusIsBlank);
    if (key.size() > 2 && key.compare(key.size() - 2, 2, "[]") == 0) {
      key.resize(key.size() - 2);
      if (!parameters[key].is_array()) parameters[key] = Json::array();
      parameters[key].push_back(value);
    } else {
      parameters[key] = value;
    }
  }
  return parameters;
}

// The signing source the app builds for a call to the service on `port` (by the main client's
// own rule): the address, then the parameters of a GET or DELETE query or of a form body, or the
// bytes of a JSON body. `target` is the path with any query, as the test writes it (the HTTP
// client escapes blanks and other text, and leaves a "+" a plus).
inline std::string signingSourceOf(int port, const std::string& target, const std::string& body = "",
                                   const std::string& contentType = "") {
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  if (!body.empty() && contentType.rfind("application/json", 0) == 0) return address + target + "?" + body;
  if (!body.empty()) return RKHTTPClient::signingSource(address + target, signedParameters(body, true), false);
  const std::size_t mark = target.find('?');
  if (mark == std::string::npos) return RKHTTPClient::signingSource(address + target, Json(), false);
  return RKHTTPClient::signingSource(address + target.substr(0, mark), signedParameters(target.substr(mark + 1), false),
                                     false);
}

// The "ak" and "signature" the app sends with a call whose signing source is `source`, as the user
// of `phone` holding `token`, made at `atMs` (by default the demo's clock, which in the tests reads
// the app's).
inline httplib::Headers signedAs(const std::string& phone, const std::string& token, const std::string& source,
                                 long long atMs = devservice::demoNowMillis()) {
  const std::string timestamp = std::to_string(atMs);
  const std::string digest = foundation::Crypto::md5HexUpToFirstZero(source);
  return {{"ak", foundation::Crypto::base64Encode(phone + ":" + timestamp + ":" + digest)},
          {"signature", foundation::Crypto::sha1Hex(token + timestamp + foundation::Crypto::md5HexUpToFirstZero(timestamp + digest))}};
}

// A client of the service on `port` whose every call is signed as the app signs it for the user
// of `phone` holding `token`, at the time `now` reads (by default the demo's clock; a service run as
// its own program reads the wall clock). Headers given with a call come first and win.
class SignedClient {
 public:
  SignedClient(int port, std::string phone, std::string token,
               std::function<long long()> now = [] { return devservice::demoNowMillis(); })
      : port_(port), phone_(std::move(phone)), token_(std::move(token)), now_(std::move(now)) {}

  httplib::Result Get(const std::string& target, const httplib::Headers& given = {}) const {
    return client().Get(target, headersFor(given, target));
  }
  httplib::Result Delete(const std::string& target, const httplib::Headers& given = {}) const {
    return client().Delete(target, headersFor(given, target));
  }
  httplib::Result Delete(const std::string& target, const httplib::Headers& given, const std::string& body,
                         const std::string& contentType) const {
    return client().Delete(target, headersFor(given, target, body, contentType), body, contentType);
  }
  httplib::Result Post(const std::string& target) const { return Post(target, {}, "", ""); }
  httplib::Result Put(const std::string& target) const { return Put(target, {}, "", ""); }
  httplib::Result Post(const std::string& target, const std::string& body, const std::string& contentType) const {
    return Post(target, {}, body, contentType);
  }
  httplib::Result Post(const std::string& target, const httplib::Headers& given, const std::string& body,
                       const std::string& contentType) const {
    return client().Post(target, headersFor(given, target, body, contentType), body, contentType);
  }
  // A multipart upload signs its address alone.
  httplib::Result Post(const std::string& target, const httplib::MultipartFormDataItems& items) const {
    return client().Post(target, headersFor({}, target), items);
  }
  httplib::Result Put(const std::string& target, const std::string& body, const std::string& contentType) const {
    return Put(target, {}, body, contentType);
  }
  httplib::Result Put(const std::string& target, const httplib::Headers& given, const std::string& body,
                      const std::string& contentType) const {
    return client().Put(target, headersFor(given, target, body, contentType), body, contentType);
  }

  // The headers of one call: those given, then the signature of what is not given.
  httplib::Headers headersFor(const httplib::Headers& given, const std::string& target, const std::string& body = "",
                              const std::string& contentType = "") const {
    httplib::Headers headers = given;
    for (auto& [name, value] : signedAs(phone_, token_, signingSourceOf(port_, target, body, contentType), now_())) {
      if (given.find(name) == given.end()) headers.emplace(name, value);
    }
    return headers;
  }
  const std::string& phone() const { return phone_; }
  const std::string& token() const { return token_; }

 private:
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_keep_alive(false);
    return c;
  }

  int port_;
  std::string phone_;
  std::string token_;
  std::function<long long()> now_;
};

// The token a log-in of `phone` with `password` answers on the service on `port`; empty when it
// is refused.
inline std::string loginToken(int port, const std::string& phone, const std::string& password) {
  httplib::Client c("127.0.0.1", port);
  c.set_keep_alive(false);
  auto reply = c.Post("/api/user/authentication",
                      httplib::Params{{"phoneNo", phone}, {"password", password}, {"appCode", "Orvalo_iOS"}});
  if (!reply) return "";
  auto body = foundation::parseJson(reply->body);
  if (!body || !body->is_object() || !(*body)["data"].is_object()) return "";
  return (*body)["data"].value("token", "");
}

// The seeded user's token: made at the demo's first start on its data directory, and given by a
// log-in with the first password until that changes.
inline std::string seededToken(int port) { return loginToken(port, kSeededPhone, kSeededPassword); }

// A client signed as the seeded user.
inline SignedClient signedAsSeeded(int port) { return SignedClient(port, kSeededPhone, seededToken(port)); }

}  // namespace demotest
