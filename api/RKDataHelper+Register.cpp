#include "api/RKDataHelper+Register.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_Register::getRegisterValidCodeByPhoneNumber(const std::string& phoneNumber,
                                                              const std::string& type, Success success,
                                                              Failure failure) {
  std::string url = RKDataHelper::percentEscapedURL(RKDataHelper::urlWith(
      RKDataHelper::Area::api, RKDataHelper::pathWith("/v2/api/validcode/registuser/%@/%@", {phoneNumber, type})));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, false, std::move(success),
                                            std::move(failure));
}
