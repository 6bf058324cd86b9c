#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace foundation {

// The app's key-value store: one JSON object in "defaults.json" in the data directory.
// Values keep their type (the text "15" is not the number 15); an absent key reads as null.
class UserDefaults {
 public:
  // The longest store that is read. The app's stores hold a few kilobytes; its longest values are
  // lists the service sends, each reply at most 16 MiB, and a store of 300,000 industry records
  // (far past any real list) is 25 MB. A store four times the largest reply still fits, and the
  // app starts on one this long in under two seconds more than on a small one: a longer file is
  // no store of the app's, and reading it would hold the start for minutes or exhaust memory.
  static constexpr std::uint64_t kMaxStoreBytes = 64ull * 1024 * 1024;

  static UserDefaults& standardUserDefaults();

  // Where the app keeps its data. "defaults.json" there is loaded when a value is first read or
  // written (a damaged file, a file longer than kMaxStoreBytes, or anything but a regular file in
  // its place, the last two never opened for reading, is moved aside under a name of its own and
  // the store starts empty; from a file whose keys or values cannot be read, or nest too deeply,
  // only those entries are dropped, after a copy of it was kept aside the same way), so that a
  // process that only asks for the directory never reads a long store. Until called,
  // defaultDataDirectory() is used.
  static void setDataDirectory(const std::filesystem::path& directory);
  static std::filesystem::path dataDirectory();
  // The folder `name` in the XDG data directory.
  static std::filesystem::path defaultDataDirectory(const std::string& name = "orvalo");

  // Stored values are read in place, never copied: a long list costs nothing to look at. The
  // reference holds until the key is next set or removed, or the store is loaded again.
  const Json& objectForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  void setObject(const std::string& key, const Json& value);  // null removes
  // The same for a value given as its JSON text, which the store keeps as it is and writes back as
  // it is, parsed only when the value is first read: a long list costs its text, not its tree.
  // False, the store unchanged, for a text that is not one JSON value (a NUL in it included) or
  // nests too deeply; the text "null" removes.
  bool setObjectText(const std::string& key, std::string text);
  void removeObjectForKey(const std::string& key);

  // Lenient readers, as Foundation's: boolean, integer and double value of a text or number.
  bool boolForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  // Text of a text value, or of a number; absent otherwise.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Only a dictionary or array value; null otherwise.
  const Json& dictionaryForKey(const std::string& key) const;
  const Json& arrayForKey(const std::string& key) const;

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

  // A stored value as it is now, which later changes of the store do not reach. A value loaded
  // from the disk and not read yet is shared with the store, not copied, and parsed only when the
  // snapshot's value is first asked for.
  class Snapshot {
   public:
    // Null when the key was absent.
    const Json& value() const;

   private:
    friend class UserDefaults;
    mutable std::shared_ptr<const std::string> text_;
    mutable std::shared_ptr<const Json> value_;
  };
  Snapshot snapshotForKey(const std::string& key) const;

  // Everything stored, for diagnostics and tests.
  const Json& dictionaryRepresentation() const;

 private:
  UserDefaults() = default;
  ~UserDefaults();
  void ensureLoaded() const;
  void load();
  const Json* find(const std::string& key) const;
  std::string storeText() const;
  bool write();

  std::filesystem::path directory_;
  // The values read or set in this run.
  Json values_ = Json::object();
  // The values loaded from the disk and not read since, as their checked text: a long list that
  // nothing reads costs neither a parse nor its parsed memory, and is written back as it was.
  std::map<std::string, std::shared_ptr<const std::string>> unread_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool coalesced_ = false;
  bool writeScheduled_ = false;
};

}  // namespace foundation
