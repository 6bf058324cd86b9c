// The main client's reply reader: the bytes of a reply as the request manager decodes them, read
// as a success (an envelope with a 2xx status) and as a refused reply carrying a body.
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/UserDefaults.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "main-client");
  // A log line for every expired login would only slow the run down.
  RKLog::setSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text = fuzzsupport::text(data, size);
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", "token");
  auto& client = RKHTTPClient::shareInstance();
  RKHTTPClient::Success success = [](const Json& value) { (void)foundation::toJsonText(value); };
  RKHTTPClient::Failure failure = [](const std::optional<std::string>&) {};

  std::optional<Json> body = foundation::parseJson(text);
  if (body) {
    net::HTTPResponse response;
    response.statusCode = 200;
    response.url = "https://api.orvalo.com.cn/v2/api/validcode/forgetpw/13800138000/0";
    response.rawBody = text;
    client.dealSuccessResponseWith(response, *body, success, failure);
  }
  for (int status : {401, 500}) {
    net::HTTPError error;
    error.kind = net::HTTPErrorKind::http;
    error.statusCode = status;
    error.body = body.value_or(Json());
    error.rawBody = text;
    client.dealFailResponseWith(error, failure);
  }
  return 0;
}
