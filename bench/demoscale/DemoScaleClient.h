#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Client;
}

// One phone talking to the demo service the way the app does: a call of the newer client
// (RKHTTPClient) or of the older one (UJDataHelper) with the same URL, parameters, body, headers
// and, for a signed call, the same "ak" and "signature" made with the user's token and the
// current time. One connection, kept open; one thread at a time.
class DemoScaleClient {
 public:
  struct Reply {
    int httpStatus = 0;  // 0: no answer
    Json body;           // the decoded reply; null when it was no JSON
    double seconds = 0;  // from sending the request to the whole reply
    std::string error;   // why there was no answer

    // The envelope's "status" says success (1, "1", any number but 0).
    bool ok() const;
    // Its "data".
    Json data() const;
    // What to say when it failed.
    std::string describe() const;
  };

  explicit DemoScaleClient(const std::string& baseURL);
  ~DemoScaleClient();
  DemoScaleClient(const DemoScaleClient&) = delete;
  DemoScaleClient& operator=(const DemoScaleClient&) = delete;

  // The stored log-in that signs the calls that need a token (as the app keeps it in its
  // defaults); before one the app signs with no number ("(null)") and an empty token.
  void setLogin(const std::string& phone, const std::string& token);

  // A call of the newer client: parameters as a query (GET, DELETE) or a form (POST, PUT), or with
  // `jsonBody` as a JSON body (GET and DELETE still put them in the query).
  Reply rk(const std::string& method, const std::string& path, const Json& parameters, bool needToken,
           bool jsonBody = false);
  // A call of the older client: every request typed as a form.
  Reply uj(const std::string& method, const std::string& path, const Json& parameters, bool needToken);
  // The payment service's notice of a paid order, as the desktop payment posts it: a bare form.
  Reply notice(const std::string& url, const Json& parameters);

  const std::string& baseURL() const { return base_; }

 private:
  Reply send(const std::string& method, const std::string& url, const Json& parameters, bool inQuery,
             const std::string& body, const std::optional<std::string>& contentType, const Json& headers);
  Json signedHeaders(const std::string& source) const;

  std::string base_;
  std::unique_ptr<httplib::Client> http_;
  std::optional<std::string> phone_;
  std::string token_;
  Json common_;
};
