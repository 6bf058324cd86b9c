#pragma once

#include "api/RKHTTPClient.h"

#include <string>

// The registration code, asked before there is a login and therefore unsigned.
class RKDataHelper_Register {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;

  // type "0" sends the code by text message, "1" reads it out in a voice call.
  void getRegisterValidCodeByPhoneNumber(const std::string& phoneNumber, const std::string& type, Success success,
                                         Failure failure);

 protected:
  RKDataHelper_Register() = default;
  ~RKDataHelper_Register() = default;
};
