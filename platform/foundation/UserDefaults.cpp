#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Scheduler.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace foundation {

namespace fs = std::filesystem;

namespace {

// A name for a damaged file that no other one has: two may be moved aside in the same second.
fs::path asideName(const fs::path& directory) {
  const std::string stamp = "defaults.damaged." + std::to_string(::time(nullptr));
  fs::path aside = directory / (stamp + ".json");
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n) {
    aside = directory / (stamp + "-" + std::to_string(n) + ".json");
  }
  return aside;
}

// Checks one stored value: a single JSON value, and whether it nests deeper than values from
// outside may (inside the stored object, which is one level itself). Builds nothing.
class StoredValueChecker final : public nlohmann::json_sax<Json> {
 public:
  bool tooDeep = false;
  bool isNull = false;  // the value is null itself

  bool null() override {
    if (depth_ == 0) isNull = true;
    return true;
  }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return false; }  // JSON text has none
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

 private:
  // The rest of a value too deep is still read: a damaged text is damage, however deep.
  bool open() {
    if (++depth_ >= kMaxJsonDepth) tooDeep = true;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

bool isStoreSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Moves `at` past the JSON string that starts there; false when it does not end.
bool skipStoredString(std::string_view text, std::size_t& at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') ++at;
    else if (text[at] == '"') return ++at, true;
  }
  return false;
}

// Moves `at` past the value that starts there, going by brackets and strings alone: whether it is
// valid JSON is checked afterwards.
bool skipStoredValue(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  if (at < text.size() && (text[at] == '{' || text[at] == '[')) {
    int depth = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {
        if (!skipStoredString(text, at)) return false;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      else if ((c == '}' || c == ']') && --depth == 0) return ++at, true;
      ++at;
    }
    return false;
  }
  if (at < text.size() && text[at] == '"') return skipStoredString(text, at);
  while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != '\0' && !isStoreSpace(text[at])) ++at;
  return at > start;
}

// Why a stored entry is dropped on its own, the rest of the store kept.
enum class StoredFault {
  none,
  tooDeep,     // nests deeper than values from outside may
  unreadable,  // its value is no JSON the store can hold: a number out of range, a text that is
               // no UTF-8, a word misspelt
  unreadableKey,  // the same of its key, which then names no key of the store
};

struct StoredEntry {
  std::string key;       // as read; for an unreadable key, its text between the quotes
  std::string_view text;
  StoredFault fault = StoredFault::none;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The entries of the stored object in the order of the text, each as its text, a key given twice
// as often as it is given; absent when the text is no JSON object: when its brackets, quotes,
// colons and commas do not hold together. Inside that frame each key and value is checked on its
// own, and one that cannot be read marks its entry alone. None is built: a long list costs a read
// of its bytes until it is asked for. A leading byte-order mark is skipped, and a NUL after the
// object ends the text, as for a parse of the whole.
std::optional<std::vector<StoredEntry>> splitStoredObject(std::string_view text) {
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  auto skipSpace = [&] {
    while (at < text.size() && isStoreSpace(text[at])) ++at;
  };
  auto next = [&](char c) {
    skipSpace();
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    skipSpace();
    return true;
  };
  std::vector<StoredEntry> entries;
  if (!next('{')) return std::nullopt;
  if (at < text.size() && text[at] == '}') {
    ++at;
  } else {
    for (;;) {
      const std::size_t keyStart = at;
      if (at >= text.size() || text[at] != '"' || !skipStoredString(text, at)) return std::nullopt;
      const std::string_view keyText = text.substr(keyStart, at - keyStart);
      Json key = Json::parse(keyText, nullptr, false);
      if (!next(':')) return std::nullopt;
      const std::size_t valueStart = at;
      if (!skipStoredValue(text, at)) return std::nullopt;
      const std::string_view value = text.substr(valueStart, at - valueStart);
      StoredValueChecker checker;
      const bool readable = Json::sax_parse(value.begin(), value.end(), &checker);
      if (!key.is_string()) {
        entries.push_back({std::string(keyText.substr(1, keyText.size() - 2)), value, StoredFault::unreadableKey});
      } else {
        const StoredFault fault = !readable        ? StoredFault::unreadable
                                  : checker.tooDeep ? StoredFault::tooDeep
                                                    : StoredFault::none;
        entries.push_back({key.get<std::string>(), value, fault});
      }
      skipSpace();
      if (at < text.size() && text[at] == ',') {
        ++at;
        skipSpace();
        continue;
      }
      if (at < text.size() && text[at] == '}') {
        ++at;
        break;
      }
      return std::nullopt;
    }
  }
  skipSpace();
  if (at != text.size() && text[at] != '\0') return std::nullopt;
  return entries;
}

// What is found where the store's file should be.
enum class StoreFile { absent, regular, tooLarge, other };

bool isOverStoreLimit(off_t size) { return static_cast<std::uint64_t>(size) > UserDefaults::kMaxStoreBytes; }

// Only a regular file (or a link to one) is a store: a folder, a pipe (whose open waits for a
// writer), a socket or a device in its place is never opened for reading, nor is a file longer
// than any store the app writes.
StoreFile storeFileKind(const fs::path& file) {
  struct stat st {};
  // A link that leads nowhere is no store yet: the next write puts one in its place.
  if (::stat(file.c_str(), &st) != 0) return StoreFile::absent;
  if (!S_ISREG(st.st_mode)) return StoreFile::other;
  return isOverStoreLimit(st.st_size) ? StoreFile::tooLarge : StoreFile::regular;
}

// The file's bytes in one string, read straight into it: a long store is read once, not copied.
// A file that cannot be read, or is found to be no regular file once open (it was replaced since
// it was looked at), gives no text, and is then taken for damaged. One found longer than the limit
// (replaced or grown since) gives no text either, and `tooLarge`.
std::string wholeStoreText(const fs::path& file, bool& tooLarge) {
  std::string text;
  // Without waiting, should a pipe have taken the file's place since it was looked at.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || isOverStoreLimit(st.st_size)) {
    tooLarge = S_ISREG(st.st_mode) && isOverStoreLimit(st.st_size);
    ::close(fd);
    return text;
  }
  // One more byte than the size, so that a file that grew since is seen to go on.
  text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t length = 0;
  for (;;) {
    if (length == text.size()) {
      if (length > UserDefaults::kMaxStoreBytes) {
        tooLarge = true;
        length = 0;
        break;
      }
      text.resize(std::min<std::size_t>(text.size() * 2, UserDefaults::kMaxStoreBytes + 1));
    }
    const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      length = 0;
      break;
    }
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(length);
  if (tooLarge) text.shrink_to_fit();
  return text;
}

// A key as a log line shows it: quoted, cut when long, any byte that is no UTF-8 replaced.
QString storedKeyForLog(const std::string& key) { return QString::fromStdString(toJsonExcerpt(Json(key), 80)); }

bool initialised = false;

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
  static UserDefaults defaults;
  if (!initialised) {
    initialised = true;
    defaults.directory_ = defaultDataDirectory();
  }
  return defaults;
}

// Like the phone platform, unsaved changes reach the disk when the process ends.
UserDefaults::~UserDefaults() {
  if (dirty_) write();
}

void UserDefaults::setDataDirectory(const fs::path& directory) {
  initialised = true;
  UserDefaults& d = standardUserDefaults();
  // A coalesced write still pending belongs to the directory it was stored for.
  if (d.writeScheduled_ && d.dirty_) d.write();
  d.directory_ = directory;
  d.values_ = Json::object();
  d.unread_.clear();
  d.dirty_ = false;
  d.loaded_ = false;
}

fs::path UserDefaults::dataDirectory() { return standardUserDefaults().directory_; }

fs::path UserDefaults::defaultDataDirectory(const std::string& name) {
  QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (path.isEmpty()) path = QDir::homePath() + "/.local/share";
  return fs::path(path.toStdString()) / name;
}

void UserDefaults::ensureLoaded() const {
  // The one instance is no constant object: loading on a first read changes it.
  if (!loaded_) const_cast<UserDefaults*>(this)->load();
}

void UserDefaults::load() {
  loaded_ = true;
  values_ = Json::object();
  unread_.clear();
  dirty_ = false;
  fs::path file = directory_ / "defaults.json";
  // A write cut short by the end of its process leaves its temporary (with the login in it).
  removeStaleTemporaries(file);
  std::error_code ec;
  const StoreFile kind = storeFileKind(file);
  if (kind == StoreFile::absent) return;
  bool tooLarge = kind == StoreFile::tooLarge;
  const std::string text = kind == StoreFile::regular ? wholeStoreText(file, tooLarge) : std::string();
  struct Dropped {
    std::string key;
    StoredFault fault;
  };
  std::vector<Dropped> dropped;
  std::optional<std::vector<StoredEntry>> entries;
  if (!tooLarge) entries = splitStoredObject(text);
  if (entries) {
    // A key given twice keeps its last value, as a parse of the whole would.
    for (StoredEntry& entry : *entries) {
      if (entry.fault == StoredFault::none) {
        unread_.insert_or_assign(std::move(entry.key), std::make_shared<const std::string>(entry.text));
      } else {
        if (entry.fault != StoredFault::unreadableKey) unread_.erase(entry.key);
        dropped.push_back({std::move(entry.key), entry.fault});
      }
    }
  }
  if (entries && dropped.empty()) return;
  fs::path aside = asideName(directory_);
  if (entries) {
    // One value that cannot be read costs only itself: the login and everything else stay. The
    // file as it was is kept aside, and the store without the value replaces it.
    QStringList deep, unreadable;
    for (const Dropped& entry : dropped) {
      // Given again later, readable there.
      if (entry.fault != StoredFault::unreadableKey && unread_.contains(entry.key)) continue;
      (entry.fault == StoredFault::tooDeep ? deep : unreadable) << storedKeyForLog(entry.key);
    }
    const QString where = QString::fromStdString(file.string());
    if (!deep.isEmpty()) {
      qWarning().noquote() << "user defaults: the values of" << deep.join(", ") << "in" << where
                           << "nest too deeply and were dropped";
    }
    if (!unreadable.isEmpty()) {
      qWarning().noquote() << "user defaults: the entries" << unreadable.join(", ") << "in" << where
                           << "cannot be read and were dropped";
    }
    if (!fs::copy_file(file, aside, ec)) {
      // Without its copy the file stays as it is until the store is next written.
      qWarning().noquote() << "user defaults: cannot keep a copy as" << QString::fromStdString(aside.string());
      dirty_ = true;
      return;
    }
    ::chmod(aside.c_str(), 0600);
    qWarning().noquote() << "user defaults: the file as it was is kept as" << QString::fromStdString(aside.string());
    dirty_ = true;
    write();
    return;
  }
  fs::rename(file, aside, ec);
  if (tooLarge) {
    qWarning().noquote() << "user defaults:" << QString::fromStdString(file.string()) << "is longer than"
                         << kMaxStoreBytes << "bytes, more than any store the app writes; moved aside unread to"
                         << QString::fromStdString(aside.string()) << "; starting with empty defaults";
    return;
  }
  qWarning().noquote() << "user defaults: damaged" << QString::fromStdString(file.string())
                       << "moved aside to" << QString::fromStdString(aside.string())
                       << "; starting with empty defaults";
}

namespace {
const Json& absentStoredValue() {
  static const Json absent;
  return absent;
}
}  // namespace

const Json* UserDefaults::find(const std::string& key) const {
  ensureLoaded();
  auto it = values_.find(key);
  if (it != values_.end()) return &*it;
  auto unread = unread_.find(key);
  if (unread == unread_.end()) return nullptr;
  // First read of a value loaded from the disk: parsed now (it was checked at load), once. The
  // store changes inside, not in what it holds.
  auto& self = const_cast<UserDefaults&>(*this);
  Json& value = self.values_[key];
  value = Json::parse(*unread->second, nullptr, false);
  if (value.is_discarded()) value = nullptr;
  self.unread_.erase(unread);
  return &value;
}

const Json& UserDefaults::objectForKey(const std::string& key) const {
  const Json* value = find(key);
  return value ? *value : absentStoredValue();
}

bool UserDefaults::hasKey(const std::string& key) const {
  ensureLoaded();
  return values_.contains(key) || unread_.contains(key);
}

void UserDefaults::setObject(const std::string& key, const Json& value) {
  if (value.is_null()) {
    removeObjectForKey(key);
    return;
  }
  ensureLoaded();
  // A value never read goes without being parsed.
  unread_.erase(key);
  values_[key] = value;
  dirty_ = true;
}

bool UserDefaults::setObjectText(const std::string& key, std::string text) {
  // Inside the stored object a byte-order mark would be no JSON, and the parser takes a NUL for the
  // end of the text where the store's file would be damaged by it.
  if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  if (text.find('\0') != std::string::npos) return false;
  StoredValueChecker checker;
  if (!Json::sax_parse(text, &checker) || checker.tooDeep) return false;
  if (checker.isNull) {
    removeObjectForKey(key);
    return true;
  }
  ensureLoaded();
  values_.erase(key);
  unread_.insert_or_assign(key, std::make_shared<const std::string>(std::move(text)));
  dirty_ = true;
  return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  ensureLoaded();
  if (values_.erase(key) + unread_.erase(key) > 0) dirty_ = true;
}

UserDefaults::Snapshot UserDefaults::snapshotForKey(const std::string& key) const {
  ensureLoaded();
  Snapshot snapshot;
  if (auto unread = unread_.find(key); unread != unread_.end()) {
    snapshot.text_ = unread->second;
  } else if (auto it = values_.find(key); it != values_.end()) {
    snapshot.value_ = std::make_shared<const Json>(*it);
  }
  return snapshot;
}

const Json& UserDefaults::Snapshot::value() const {
  if (!value_ && text_) {
    Json parsed = Json::parse(*text_, nullptr, false);
    value_ = std::make_shared<const Json>(parsed.is_discarded() ? Json() : std::move(parsed));
    text_.reset();
  }
  return value_ ? *value_ : absentStoredValue();
}

const Json& UserDefaults::dictionaryRepresentation() const {
  ensureLoaded();
  while (!unread_.empty()) find(unread_.begin()->first);
  return values_;
}

// The store's text: the values read or set in this run written anew, the others as they were read.
std::string UserDefaults::storeText() const {
  ensureLoaded();
  if (unread_.empty()) return toJsonText(values_);
  std::string text = "{";
  auto parsed = values_.begin();
  auto unread = unread_.begin();
  while (parsed != values_.end() || unread != unread_.end()) {
    if (text.size() > 1) text += ',';
    if (unread == unread_.end() || (parsed != values_.end() && parsed.key() < unread->first)) {
      text += toJsonText(Json(parsed.key())) + ':' + toJsonText(*parsed);
      ++parsed;
    } else {
      text += toJsonText(Json(unread->first)) + ':' + *unread->second;
      ++unread;
    }
  }
  return text + '}';
}

bool UserDefaults::boolForKey(const std::string& key) const { return boolValue(objectForKey(key)); }
long long UserDefaults::integerForKey(const std::string& key) const {
  return integerValue(objectForKey(key));
}
double UserDefaults::doubleForKey(const std::string& key) const {
  return doubleValue(objectForKey(key));
}
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  return stringValue(objectForKey(key));
}
const Json& UserDefaults::dictionaryForKey(const std::string& key) const {
  const Json& v = objectForKey(key);
  return v.is_object() ? v : absentStoredValue();
}
const Json& UserDefaults::arrayForKey(const std::string& key) const {
  const Json& v = objectForKey(key);
  return v.is_array() ? v : absentStoredValue();
}

// Writes asked for within this time go to the disk together.
constexpr double kCoalescedWriteDelay = 0.5;

bool UserDefaults::synchronize() {
  if (!coalesced_) return write();
  if (dirty_ && !writeScheduled_) {
    writeScheduled_ = true;
    after(kCoalescedWriteDelay, [this] {
      writeScheduled_ = false;
      if (coalesced_ && dirty_) write();
    });
  }
  return true;
}

bool UserDefaults::synchronizeNow() { return write(); }

void UserDefaults::setWritesCoalesced(bool coalesced) {
  coalesced_ = coalesced;
  if (!coalesced && dirty_) write();
}

bool UserDefaults::write() {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::replace, ec);
  std::string error;
  if (!writeFileAtomically(directory_ / "defaults.json", storeText(), true, &error)) {
    qWarning() << "user defaults:" << error.c_str();
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace foundation
