#include "api/RKDataHelper+FindPassWord.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_FindPassWord::getFindPWDValidCodeByPhoneNumber(const std::string& phoneNumber,
                                                                 const std::string& type, Success success,
                                                                 Failure failure) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(
      RKDataHelper::Area::auth, RKDataHelper::pathWith("/v2/api/validcode/forgetpw/%@/%@", {phoneNumber, type})));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, false, std::move(success),
                                            std::move(failure));
}

void RKDataHelper_FindPassWord::confirmPhoneNumber(const std::string& phoneNumber, const std::string& validCode,
                                                   Success success, Failure failure) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(
      RKDataHelper::Area::api, RKDataHelper::pathWith("/v2/api/validcode/forgetpw/%@", {phoneNumber})));
  RKHTTPClient::shareInstance().httpRequest(url, Json{{"validcode", validCode}}, RKDataHelper::POST, false,
                                            std::move(success), std::move(failure));
}
