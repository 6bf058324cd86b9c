#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// Where a request's parameters travel.
enum class BodyKind {
  standard,   // query for GET and DELETE, form body for POST and PUT
  query,      // appended to the URL's query (a query the URL already has is kept)
  form,       // application/x-www-form-urlencoded body
  json,       // the exact bytes of foundation::toJsonText(parameters), application/json
  multipart,  // multipart/form-data built from HTTPRequest::multipart; parameters unused
};

// One file part of a multipart body.
struct MultipartFile {
  std::string name;         // form field name, e.g. "file"
  std::string filename;     // may be empty
  std::string contentType;  // "application/octet-stream" when empty
  std::string data;         // raw bytes
};

// A multipart/form-data body: plain fields in their order, then at most one file part.
struct Multipart {
  std::vector<std::pair<std::string, std::string>> fields;
  std::optional<MultipartFile> file;
};

struct HTTPRequest {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string url;
  Json parameters;  // null: none; an object for query and form; any value for JSON
  BodyKind body = BodyKind::standard;
  // Sent with this request only. A "Content-Type" entry here counts as `contentType`.
  std::map<std::string, std::string> headers;
  // Unset: the body kind's own type (form and JSON bodies), none for a query.
  // Empty text: no Content-Type at all (Qt still types a POST/PUT body as a form).
  // Ignored for multipart, whose type carries the boundary.
  std::optional<std::string> contentType;
  std::optional<Multipart> multipart;
  // Unset: the manager's time-out.
  std::optional<double> timeoutSeconds;
};

struct HTTPResponse {
  int statusCode = 0;
  std::string url;
  std::string contentType;  // as sent, parameters included; empty when absent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string rawBody;
};

enum class HTTPErrorKind {
  http,         // status outside 200..299
  contentType,  // 2xx but not a JSON content type
  decode,       // 2xx JSON type, body not decodable (an empty body included)
  timeout,
  connection,   // refused, host not found, dropped...
  cancelled,
  tooLarge,     // the reply grew past the manager's size limit; it was abandoned
};

struct HTTPError {
  HTTPErrorKind kind = HTTPErrorKind::connection;
  int statusCode = 0;   // 0 when no status arrived
  Json body;            // decoded when the reply had a JSON content type and JSON text; else null
  std::string rawBody;
  std::string contentType;
  std::string description;  // short, for logs and developers; never holds bodies or headers
};

const char* errorKindName(HTTPErrorKind kind);

using RequestId = std::uint64_t;

// Sends HTTP requests on Qt Network and answers on the main thread. A reply is a success when its
// status is 200..299, its content type is a JSON type and its body decodes as JSON; everything else
// reaches the failure callback. Redirects are never followed: a 3xx reply fails with kind `http`. Requests may overlap freely: each carries only its own headers.
// Destroying the manager abandons its requests without calling back. Main thread only.
class HTTPRequestManager {
 public:
  using SuccessFn = std::function<void(const HTTPResponse& response, const Json& body)>;
  using FailureFn = std::function<void(const HTTPError& error)>;

  // Seconds a time-out may be at most; the configured one must lie in (0, kMaxTimeoutSeconds].
  static constexpr double kMaxTimeoutSeconds = 3600;
  // A reply body may be this long at most (far above the largest the service sends).
  static constexpr std::int64_t kDefaultMaxReplyBytes = 16 * 1024 * 1024;

  // Time-out from configuration "http.timeoutSeconds": 60 when absent, or when it is not a number
  // in range (with a warning).
  HTTPRequestManager();
  ~HTTPRequestManager();
  HTTPRequestManager(const HTTPRequestManager&) = delete;
  HTTPRequestManager& operator=(const HTTPRequestManager&) = delete;

  double timeoutSeconds() const { return timeoutSeconds_; }
  void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
  // Requests started afterwards fail with kind `tooLarge` as soon as their reply (declared or
  // received) is longer.
  std::int64_t maxReplyBytes() const { return maxReplyBytes_; }
  void setMaxReplyBytes(std::int64_t bytes) { maxReplyBytes_ = bytes; }

  // Starts the request; the outcome arrives later through exactly one callback (either may be
  // empty). A request that cannot be built (bad method or URL) fails on the next turn of the main
  // queue with kind `connection`.
  RequestId send(const HTTPRequest& request, SuccessFn success, FailureFn failure);
  RequestId GET(const std::string& url, const Json& parameters, SuccessFn success, FailureFn failure);
  RequestId POST(const std::string& url, const Json& parameters, SuccessFn success, FailureFn failure);
  RequestId PUT(const std::string& url, const Json& parameters, SuccessFn success, FailureFn failure);
  RequestId DELETE(const std::string& url, const Json& parameters, SuccessFn success, FailureFn failure);

  // Stops a request in flight. With `notify` its failure callback runs at once with kind
  // `cancelled`; without, it ends silently. Unknown or finished ids do nothing.
  void cancel(RequestId id, bool notify = true);
  void cancelAll(bool notify = true);
  bool isPending(RequestId id) const;
  size_t pendingCount() const;

  // Form and query encoding of a parameter object: keys ascending, values percent-encoded as
  // UTF-8, a list as one "key[]=item" pair per item in its order, nested objects as key[sub],
  // numbers in plain decimal, booleans 1/0, null as an empty value.
  static std::string encodeParameters(const Json& parameters);
  // `text` as UTF-8 with every byte but the unreserved ones (ASCII letters, digits, "-", ".", "_",
  // "~") written "%XX" in upper-case hex: a URL part that Qt's URL handling sends as it is.
  static std::string percentEncoded(const std::string& text);
  // Whether a Content-Type header names JSON ("application/json", "text/json", "text/javascript").
  static bool isJSONContentType(const std::string& contentType);

 private:
  class Impl;
  double timeoutSeconds_;
  std::int64_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  std::shared_ptr<Impl> impl_;
};

}  // namespace net
