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

#include <fstream>
#include <iterator>
#include <sstream>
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

// The stored object, less each entry whose value nests deeper than values from outside may (its
// key goes to `dropped`); absent when the text is no JSON object.
std::optional<Json> readStoredObject(const std::string& text, std::vector<std::string>& dropped) {
  using Event = Json::parse_event_t;
  std::string key;       // of the entry being read
  bool tooDeep = false;  // whether its value went too deep
  Json value = Json::parse(
      text,
      [&](int depth, Event event, Json& parsed) {
        if (event == Event::key && depth == 1) {
          key = parsed.is_string() ? parsed.get<std::string>() : std::string();
          tooDeep = false;
        }
        // `depth` counts the objects and arrays already open: what opens here is one more.
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) {
          tooDeep = true;
          return false;
        }
        if ((event == Event::object_end || event == Event::array_end) && depth == 1 && tooDeep) {
          dropped.push_back(key);
          tooDeep = false;
          return false;
        }
        return true;
      },
      false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  for (auto it = value.begin(); it != value.end();) {
    it = it->is_discarded() ? value.erase(it) : std::next(it);
  }
  return value;
}

bool initialised = false;

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
  static UserDefaults defaults;
  if (!initialised) {
    initialised = true;
    defaults.directory_ = defaultDataDirectory();
    defaults.load();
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
  d.load();
}

fs::path UserDefaults::dataDirectory() { return standardUserDefaults().directory_; }

fs::path UserDefaults::defaultDataDirectory(const std::string& name) {
  QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (path.isEmpty()) path = QDir::homePath() + "/.local/share";
  return fs::path(path.toStdString()) / name;
}

void UserDefaults::load() {
  values_ = Json::object();
  dirty_ = false;
  fs::path file = directory_ / "defaults.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::string> dropped;
  std::optional<Json> parsed = readStoredObject(buffer.str(), dropped);
  if (parsed && dropped.empty()) {
    values_ = std::move(*parsed);
    return;
  }
  fs::path aside = asideName(directory_);
  if (parsed) {
    // One damaged value costs only itself: the login and everything else stay. The file as it
    // was is kept aside, and the store without the value replaces it.
    values_ = std::move(*parsed);
    QStringList keys;
    for (const std::string& key : dropped) keys << QString::fromStdString(key);
    qWarning().noquote() << "user defaults: the values of" << keys.join(", ") << "in"
                         << QString::fromStdString(file.string()) << "nest too deeply and were dropped";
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
  qWarning().noquote() << "user defaults: damaged" << QString::fromStdString(file.string())
                       << "moved aside to" << QString::fromStdString(aside.string())
                       << "; starting with empty defaults";
}

Json UserDefaults::objectForKey(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? Json() : *it;
}

bool UserDefaults::hasKey(const std::string& key) const { return values_.contains(key); }

void UserDefaults::setObject(const std::string& key, const Json& value) {
  if (value.is_null()) {
    removeObjectForKey(key);
    return;
  }
  values_[key] = value;
  dirty_ = true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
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
Json UserDefaults::dictionaryForKey(const std::string& key) const {
  Json v = objectForKey(key);
  return v.is_object() ? v : Json();
}
Json UserDefaults::arrayForKey(const std::string& key) const {
  Json v = objectForKey(key);
  return v.is_array() ? v : Json();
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
  if (!writeFileAtomically(directory_ / "defaults.json", toJsonText(values_), true, &error)) {
    qWarning() << "user defaults:" << error.c_str();
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace foundation
