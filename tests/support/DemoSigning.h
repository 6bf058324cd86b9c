#pragma once

#include "platform/foundation/Crypto.h"

#include <httplib.h>

#include <string>

// Signing a call to the demo service by hand, as the app signs its calls.
namespace demotest {

// The seeded user's number and the token its log-in gives until its password changes.
inline constexpr const char* kSeededPhone = "13800138000";
inline constexpr const char* kSeededToken = "demo-token-13800138000";

// The headers the client signs a call of the user of `phone` with, made with `token` (the source's
// digest is not checked).
inline httplib::Headers signedAs(const std::string& phone, const std::string& token) {
  const std::string timestamp = "1790000000000";
  const std::string digest = foundation::Crypto::md5Hex("call");
  return {{"ak", foundation::Crypto::base64Encode(phone + ":" + timestamp + ":" + digest)},
          {"signature", foundation::Crypto::sha1Hex(token + timestamp + foundation::Crypto::md5Hex(timestamp + digest))}};
}

// The seeded user's signed call.
inline httplib::Headers signedAsSeeded() { return signedAs(kSeededPhone, kSeededToken); }

}  // namespace demotest
