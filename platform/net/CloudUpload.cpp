/*
 * Sends a data buffer as one multipart POST and turns each way it can end into a single completion
 * call. putData refuses bad input before sending; otherwise the shared manager runs the request,
 * and its success or failure callback reports the result. The callbacks hold the completion and
 * nothing of the CloudUpload object.
 */
#include "platform/net/CloudUpload.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/HTTPRequestManager.h"

namespace net {

namespace {

// Lives for the process: uploads outlive the CloudUpload objects that start them.
HTTPRequestManager& uploads() {
  // Held by pointer and never deleted, because the manager's destructor would end pending uploads
  // without calling back.
  static HTTPRequestManager* manager = new HTTPRequestManager();
  return *manager;
}

void fail(const CloudUpload::Completion& complete, int statusCode, const std::string& error) {
  if (complete) complete({statusCode, error}, std::nullopt, Json());
}

// The store's own words when it gave any, else what went wrong on the way.
std::string describe(const HTTPError& error) {
  // The object check must come first: value() throws on any other JSON type.
  if (error.body.is_object()) {
    if (auto text = foundation::stringValue(error.body.value("error", Json())); text && !text->empty()) return *text;
  }
  switch (error.kind) {
    case HTTPErrorKind::http: return "The upload host answered HTTP " + std::to_string(error.statusCode);
    case HTTPErrorKind::timeout: return "The upload timed out";
    case HTTPErrorKind::cancelled: return "The upload was cancelled";
    case HTTPErrorKind::contentType:
    case HTTPErrorKind::decode: return "The upload host's answer cannot be read";
    case HTTPErrorKind::tooLarge: return "The upload host's answer is too long";
    case HTTPErrorKind::connection: break;
  }
  // A refused connection, for example, can read "The upload host cannot be reached: the service no
  // longer answers (connection refused)".
  return "The upload host cannot be reached" + (error.description.empty() ? "" : ": " + error.description);
}

}  // namespace

std::string CloudUpload::uploadURL() {
  std::string url = foundation::Configuration::shared().text("service.upload");
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

void CloudUpload::putData(const std::string& data, const std::optional<std::string>& key, const std::string& token,
                          Completion complete) {
  // Checked before any traffic, answered on a later turn like every other outcome.
  std::string problem;
  if (token.empty()) problem = "An upload needs an upload token";
  else if (data.empty()) problem = "There is nothing to upload";
  else if (uploadURL().empty()) problem = "No upload host is configured (service.upload)";
  if (!problem.empty()) {
    // Status 0 tells the caller that no HTTP answer was involved.
    foundation::async([complete = std::move(complete), problem] { fail(complete, 0, problem); });
    return;
  }

  HTTPRequest request;
  request.method = "POST";
  request.url = uploadURL();
  request.body = BodyKind::multipart;
  Multipart form;
  form.fields.emplace_back("token", token);
  if (key) form.fields.emplace_back("key", *key);
  // Without a key the file name is "file", since an empty one would drop the filename parameter
  // from the part.
  form.file = MultipartFile{"file", key.value_or("file"), "application/octet-stream", data};
  request.multipart = std::move(form);

  uploads().send(
      request,
      [complete](const HTTPResponse& response, const Json& body) {
        auto stored = body.is_object() ? foundation::stringValue(body.value("key", Json())) : std::nullopt;
        if (!stored || stored->empty()) {
          // A 2xx status can still be a failure here, so isOK() goes by the error text, not the
          // status.
          fail(complete, response.statusCode, "The upload host answered without a key");
          return;
        }
        if (complete) complete({response.statusCode, ""}, *stored, body);
      },
      [complete](const HTTPError& error) { fail(complete, error.statusCode, describe(error)); });
}

}  // namespace net
