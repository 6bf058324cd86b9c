#pragma once

#include "platform/foundation/Json.h"

// Whether the signed-in user passed the real-name check: the stored user record's
// "realAuthenticationId" (the real-name check writes 1 there). Every screen that asks (the mine
// tab's badge, the real-name screen's lock, the wallet's withdrawal gate) asks here, so the three
// never disagree. An absent, null or false value, the number 0 and a text that is empty or reads
// as 0 ("0", "0.0") are not verified; any other value is.
class RKRealNameMark {
 public:
  static constexpr const char* kKey = "realAuthenticationId";

  // `userInfo` is the whole stored login data ("USERDEFAULTS_USERINFO"), its user under "user".
  static bool isVerified(const Json& userInfo);
  // The same for what the user defaults hold now.
  static bool storedUserIsVerified();

  RKRealNameMark() = delete;
};
