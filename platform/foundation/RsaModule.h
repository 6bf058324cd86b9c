#pragma once

// Platform-internal: the RSA module (rsa/), loaded by Crypto on the first signature so that the
// app links no OpenSSL.

#include "platform/foundation/rsa/RsaSha1.h"

#include <string>
#include <vector>

namespace foundation::rsamodule {

struct Functions {
  orvalo_rsa_sha1_sign_fn sign = nullptr;
  orvalo_rsa_sha1_verify_fn verify = nullptr;
  bool loaded() const { return sign && verify; }
};

// The module's functions from the first folder of `places` that holds a module with both; none
// when no folder does.
Functions loadFrom(const std::vector<std::string>& places);

// Loaded once, on first use: beside the executable, else where the build puts modules. Warns
// once when the module cannot be loaded.
const Functions& functions();

}  // namespace foundation::rsamodule
