#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

// The app's key-value store: one JSON object in "defaults.json" in the data directory.
// Values keep their type (the text "15" is not the number 15); an absent key reads as null.
class UserDefaults {
 public:
  static UserDefaults& standardUserDefaults();

  // Where the app keeps its data; loads "defaults.json" from there (a damaged file is moved aside
  // under a name of its own and the store starts empty; from a file whose values nest too deeply
  // only those values are dropped, after a copy of it was kept aside the same way). Until called,
  // defaultDataDirectory() is used.
  static void setDataDirectory(const std::filesystem::path& directory);
  static std::filesystem::path dataDirectory();
  // The folder `name` in the XDG data directory.
  static std::filesystem::path defaultDataDirectory(const std::string& name = "orvalo");

  Json objectForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  void setObject(const std::string& key, const Json& value);  // null removes
  void removeObjectForKey(const std::string& key);

  // Lenient readers, as Foundation's: boolean, integer and double value of a text or number.
  bool boolForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  // Text of a text value, or of a number; absent otherwise.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Only a dictionary or array value; null otherwise.
  Json dictionaryForKey(const std::string& key) const;
  Json arrayForKey(const std::string& key) const;

  // Writes the store to disk (temporary file, then rename; owner-only). False on failure. While
  // writes are coalesced, one write half a second after the first call serves every call made
  // until then, nothing is written when nothing changed, a failure is logged then, and the call
  // answers true.
  bool synchronize();
  // Writes the store to disk now, coalescing or not: for what must survive the process being
  // killed right afterwards (a login, a payment). False on failure.
  bool synchronizeNow();
  // The running app coalesces writes: a launch stores many values in one turn. Turning it off
  // writes what is pending at once.
  void setWritesCoalesced(bool coalesced);

  // Everything stored, for diagnostics and tests.
  const Json& dictionaryRepresentation() const { return values_; }

 private:
  UserDefaults() = default;
  ~UserDefaults();
  void load();
  bool write();

  std::filesystem::path directory_;
  Json values_ = Json::object();
  bool dirty_ = false;
  bool coalesced_ = false;
  bool writeScheduled_ = false;
};

}  // namespace foundation
