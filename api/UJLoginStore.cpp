#include "api/UJLoginStore.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// The value under `key` of an object; null for anything else, and for null itself.
Json replyField(const Json& object, const char* key) {
  if (!object.is_object()) return Json();
  auto it = object.find(key);
  return it == object.end() ? Json() : *it;
}

// Stores a text or number as the reply carries it; removes the key for anything else.
void storeScalar(foundation::UserDefaults& defaults, const char* key, const Json& value) {
  if (value.is_string() || value.is_number()) {
    defaults.setObject(key, value);
  } else {
    defaults.removeObjectForKey(key);
  }
}

void storeToken(foundation::UserDefaults& defaults, const Json& value) {
  // The token is the signature's secret and must be text; a number is taken as its digits.
  if (auto text = foundation::stringValue(value)) {
    defaults.setObject(UJLoginStore::kTokenKey, *text);
  } else {
    defaults.removeObjectForKey(UJLoginStore::kTokenKey);
  }
}

void storeRecord(foundation::UserDefaults& defaults, const Json& data) {
  if (data.is_object()) {
    defaults.setObject(UJLoginStore::kUserInfoKey, data);
  } else {
    defaults.removeObjectForKey(UJLoginStore::kUserInfoKey);
  }
}

}  // namespace

void UJLoginStore::storeLogin(const std::optional<std::string>& phone, const Json& data) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  storeRecord(defaults, data);
  if (phone) defaults.setObject(kPhoneKey, *phone);
  storeScalar(defaults, kUserNatureKey, replyField(data, "userNature"));
  storeToken(defaults, replyField(data, "token"));
  storeScalar(defaults, kIncomeKey, replyField(replyField(data, "user"), "income"));
  defaults.synchronizeNow();
}

void UJLoginStore::storeRecoveredLogin(const std::string& phone, const Json& reply) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(kPhoneKey, phone);
  Json token = replyField(reply, "token");
  if (!foundation::stringValue(token)) token = replyField(replyField(reply, "data"), "token");
  if (foundation::stringValue(token)) storeToken(defaults, token);
  defaults.synchronizeNow();
}

void UJLoginStore::storeUserRecord(const Json& data) {
  // A success that brings no user says nothing of the record: the stored one stays, or the
  // screens that read it would lose the user.
  if (!replyField(data, "user").is_object()) return;
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  storeRecord(defaults, data);
  defaults.synchronize();
}

void UJLoginStore::endLogin() {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(kTokenKey);
  defaults.removeObjectForKey(kUserInfoKey);
  defaults.removeObjectForKey(kIncomeKey);
  defaults.removeObjectForKey(kUserNatureKey);
  defaults.removeObjectForKey(kLikedAdKey);
  defaults.synchronizeNow();
}

