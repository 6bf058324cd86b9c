#pragma once

#include "api/RKHTTPClient.h"

#include <string>

// Password recovery before log-in: the verification code for a forgotten password and its
// confirmation. Both are unsigned, since there is no login to sign with.
class RKDataHelper_FindPassWord {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;

  // type "0" sends the code by text message, "1" reads it out in a voice call. Asked of the
  // auth area.
  void getFindPWDValidCodeByPhoneNumber(const std::string& phoneNumber, const std::string& type, Success success,
                                        Failure failure);
  // The typed code goes in a form body; the confirmation goes to the api area.
  void confirmPhoneNumber(const std::string& phoneNumber, const std::string& validCode, Success success,
                          Failure failure);

 protected:
  RKDataHelper_FindPassWord() = default;
  ~RKDataHelper_FindPassWord() = default;
};
