/*
 * Requests a registration code with a GET that carries the phone number and the delivery type as
 * the last two path segments.
 */
#include "api/RKDataHelper+Register.h"

#include "api/RKDataHelper.h"

#include <utility>

void RKDataHelper_Register::getRegisterValidCodeByPhoneNumber(const std::string& phoneNumber,
                                                              const std::string& type, Success success,
                                                              Failure failure) {
  static constexpr const char* kPath = "/v2/api/validcode/registuser/%@/%@";
  // Order matters: the number comes first, then the type, so a voice call ends the path in "/1".
  auto url = RKDataHelper::urlWithValues(RKDataHelper::Area::api, kPath, {phoneNumber, type}, true);
  if (!url) return RKDataHelper::refuse(kPath, failure);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::GET, false, std::move(success),
                                            std::move(failure));
}
