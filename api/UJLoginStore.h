#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

// The stored login: five user-default keys that the two service clients, the signature, the
// login check and many screens read. A stored token means logged in. The phone number outlives
// every log-out, so that the login screen can offer it again; everything else that describes an
// account (its record, income and user kind) goes whenever its login ends, so the next user who
// logs in on the phone never inherits them.
class UJLoginStore {
 public:
  static constexpr const char* kTokenKey = "USERDEFAULTS_USER_TOKEN_KEY";
  static constexpr const char* kPhoneKey = "USERDEFAULTS_USER_PHONE_NUM_KEY";
  static constexpr const char* kUserInfoKey = "USERDEFAULTS_USERINFO";
  static constexpr const char* kIncomeKey = "USERDEFAULTS_USER_INCOME";
  static constexpr const char* kUserNatureKey = "USERDEFAULTS_USER_USERNATURE";
  // The liked-ad records of the close-to-shop check: they belong to the login they were made
  // under, and go with it, so that no other account ever reports them.
  static constexpr const char* kLikedAdKey = "USERDEFAULTS_ILIKE_AD";
  // Whether a push that launched the app still waits to be shown.
  static constexpr const char* kHasNotificationKey = "NOTIFICATION_HASNOTIF";

  // A successful log-in or registration: the phone the user typed (absent leaves the stored one
  // alone) and, from the reply's "data", the token ("token"), the user record (all of "data"),
  // the income ("user"."income") and the user kind ("userNature"). A field the reply lacks
  // removes its key. Written to storage at once, even while other writes wait to go together.
  static void storeLogin(const std::optional<std::string>& phone, const Json& data);
  // A successful password-recovery check: the phone, and the reply's top-level "token", else
  // the one inside "data"; a reply with neither leaves the stored token as it is. Written to
  // storage at once, like a log-in.
  static void storeRecoveredLogin(const std::string& phone, const Json& reply);
  // A profile save: the reply's "data" replaces the user record whole when it holds a user (an
  // object under "user"); anything else leaves the stored record as it is.
  static void storeUserRecord(const Json& data);
  // The end of a login (log-out, expiry, password change, the login screen shown): token, user
  // record, income, user kind and liked ads go; the phone stays. Written to storage at once.
  static void endLogin();
};
