/*
 * Builds both password-recovery requests from path patterns whose %@ marks are filled with the
 * caller's values, then sends them through the shared client.
 */
#include "api/RKDataHelper+FindPassWord.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_FindPassWord::getFindPWDValidCodeByPhoneNumber(const std::string& phoneNumber,
                                                                 const std::string& type, Success success,
                                                                 Failure failure) {
  static constexpr const char* kPath = "/v2/api/validcode/forgetpw/%@/%@";
  // The values fill the marks in order, phone number first, so type "1" makes the path end in
  // "/1".
  auto url = RKDataHelper::urlWithValues(RKDataHelper::Area::auth, kPath, {phoneNumber, type}, true);
  // When no URL can be built, the failure block goes to refuse() and no request is sent.
  if (!url) return RKDataHelper::refuse(kPath, failure);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::GET, false, std::move(success),
                                            std::move(failure));
}

void RKDataHelper_FindPassWord::confirmPhoneNumber(const std::string& phoneNumber, const std::string& validCode,
                                                   Success success, Failure failure) {
  static constexpr const char* kPath = "/v2/api/validcode/forgetpw/%@";
  auto url = RKDataHelper::urlWithValues(RKDataHelper::Area::api, kPath, {phoneNumber}, true);
  if (!url) return RKDataHelper::refuse(kPath, failure);
  // The code travels in the body, so the path carries just the phone number.
  RKHTTPClient::shareInstance().httpRequest(*url, Json{{"validcode", validCode}}, RKDataHelper::POST, false,
                                            std::move(success), std::move(failure));
}
