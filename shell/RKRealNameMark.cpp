#include "shell/RKRealNameMark.h"

#include "api/UJLoginStore.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>

bool RKRealNameMark::isVerified(const Json& userInfo) {
  if (!userInfo.is_object()) return false;
  auto user = userInfo.find("user");
  if (user == userInfo.end() || !user->is_object()) return false;
  auto mark = user->find(kKey);
  if (mark == user->end() || mark->is_null()) return false;
  if (mark->is_boolean()) return mark->get<bool>();
  if (mark->is_number()) return mark->get<double>() != 0;
  if (mark->is_string()) {
    const std::string& text = mark->get_ref<const std::string&>();
    if (text.empty()) return false;
    // An id in text form: only a text that is a number reading 0 says no.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !(end && *end == '\0' && end != text.c_str() && value == 0);
  }
  // An object or a list: something was stored.
  return true;
}

bool RKRealNameMark::storedUserIsVerified() {
  return isVerified(foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kUserInfoKey));
}
