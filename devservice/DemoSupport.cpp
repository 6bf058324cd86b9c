#include "devservice/DemoSupport.h"

#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <utility>

namespace devservice {

Json demoBundledBody(const std::string& method, const std::string& path) {
  Json found;
  for (const auto& file : DemoData::defaultFiles()) {
    auto entries = DemoData::read(file);
    if (!entries) continue;
    for (const auto& entry : *entries) {
      if (entry.method != method || entry.path != path) continue;
      if (auto body = foundation::parseJson(entry.reply.body)) found = *body;
    }
  }
  return found;
}

Json demoDocument(const std::string& name) {
  auto path = foundation::Bundle::pathForResource("demo/" + name);
  if (!path) return Json::object();
  auto document = foundation::parseJson(demoReadFile(*path));
  return document && document->is_object() ? *document : Json::object();
}

bool demoIsUploadKey(const std::string& key) {
  if (key.empty() || key.size() > 80) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

std::string demoReadFile(const std::filesystem::path& file, bool* readable) {
  // Plain reads: a stream would throw on a read error (a folder in the file's place, EIO).
  std::string bytes;
  bool ok = false;
  if (std::FILE* in = std::fopen(file.c_str(), "rbe")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
    ok = !std::ferror(in);
    std::fclose(in);
  }
  if (!ok) bytes.clear();
  if (readable) *readable = ok;
  return bytes;
}

namespace {
thread_local bool demoKeepFailed = false;

// Makes the folders of the data directory's "demo-service" that lead to `file` (that one
// included) the owner's alone; nothing for a file elsewhere.
void demoKeepFolderPrivate(const std::filesystem::path& file) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return;
  const std::filesystem::path root = directory / "demo-service";
  const std::filesystem::path inside = file.parent_path().lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::filesystem::path folder = root;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               ignored);
  for (const auto& part : inside) {
    if (part == ".") continue;
    folder /= part;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
  }
}

}  // namespace

bool demoWriteFile(const std::filesystem::path& file, const std::string& bytes) {
  // The files hold every user's token and purse: the owner's alone, as the app keeps its own
  // defaults. A file kept wider before is narrowed by this write, since it is replaced whole.
  demoKeepFolderPrivate(file);
  std::string error;
  if (foundation::writeFileAtomically(file, bytes, true, &error)) return true;
  std::fprintf(stderr, "demo service: %s\n", error.c_str());
  demoKeepFailed = true;
  return false;
}

bool demoTakeKeepFailure() { return std::exchange(demoKeepFailed, false); }

Reply demoKeepFailureReply() { return Reply::envelope(nullptr, 0, "保存失败，请稍后重试"); }

std::optional<Json> demoReplyData(const Reply& reply) {
  auto body = foundation::parseJson(reply.body);
  if (!body || !body->is_object() || body->value("status", 0) != 1 || !body->contains("data")) return std::nullopt;
  return (*body)["data"];
}

std::optional<Json> demoAsk(const LocalService::Handler& handler, const std::string& path,
                            const RecordedRequest::Pairs& query, const RecordedRequest& like) {
  if (!handler) return std::nullopt;
  RecordedRequest ask;
  ask.method = "GET";
  ask.path = path;
  ask.query = query;
  for (const auto& [key, value] : query) ask.rawQuery += (ask.rawQuery.empty() ? "" : "&") + key + "=" + value;
  ask.target = ask.rawQuery.empty() ? path : path + "?" + ask.rawQuery;
  ask.headers = like.headers;
  return demoReplyData(handler(ask));
}

long long demoKeptInteger(const Json& value, long long least, long long most) {
  // A number with a fraction or an exponent (1e300) is read as a double, which no integer type
  // may be cast from when out of its range.
  if (!value.is_number_integer()) throw std::invalid_argument("kept value is no whole number");
  if (value.is_number_unsigned() ? std::cmp_greater(value.get<unsigned long long>(), most)
                                 : value.get<long long>() > most || value.get<long long>() < least) {
    throw std::out_of_range("kept value out of range");
  }
  return value.is_number_unsigned() ? static_cast<long long>(value.get<unsigned long long>()) : value.get<long long>();
}

const std::string& demoKeptText(const Json& value) {
  if (!value.is_string()) throw std::invalid_argument("kept value is no text");
  return value.get_ref<const std::string&>();
}

DemoKept::DemoKept(const std::string& name) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (!directory.empty()) file_ = directory / "demo-service" / (name + ".json");
}

Json DemoKept::load() const {
  if (file_.empty()) return Json::object();
  std::error_code error;
  if (!std::filesystem::exists(file_, error) && !error) return Json::object();
  bool readable = false;
  const std::string bytes = demoReadFile(file_, &readable);
  auto document = readable ? foundation::parseJson(bytes) : std::nullopt;
  if (document && document->is_object()) return *document;
  setAside();
  return Json::object();
}

bool DemoKept::save(const Json& state) const { return file_.empty() || demoWriteFile(file_, state.dump(-1, ' ', false, Json::error_handler_t::replace)); }

void DemoKept::setAside() const {
  if (file_.empty()) return;
  std::error_code error;
  const std::string aside = file_.string() + ".damaged";
  std::filesystem::rename(file_, aside, error);
  if (!error) std::filesystem::permissions(aside, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                           std::filesystem::perm_options::replace, error);
}

bool demoIsPhone(const std::string& text) {
  // The screens' pattern, the comma in its brackets included.
  static const std::regex rule("^1[0,3-5,7,8][0-9]{9}$");
  return std::regex_match(text, rule);
}

bool demoIsCode(const std::string& text) {
  static const std::regex rule("^[0-9]{4}$");
  return std::regex_match(text, rule);
}

Reply demoNoUserReply() {
  Reply reply = Reply::envelope(nullptr, 0, "登陆失效，请重新登陆", "AU100006");
  reply.status = 401;
  return reply;
}

std::optional<long long> demoDayMillis(const std::string& day, bool lastSecond) {
  if (!foundation::DateFormat::parse(day, "yyyy-MM-dd")) return std::nullopt;
  // Read as a time of day, so that a day of a summer-time change still ends on that day.
  const auto seconds = foundation::DateFormat::parse(day + (lastSecond ? " 23:59:59" : " 00:00:00"), "yyyy-MM-dd HH:mm:ss");
  if (!seconds) return std::nullopt;
  return std::llround(*seconds) * 1000;
}

namespace {
std::atomic<long long> demoClockShiftMs{0};

long long demoWallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void setDemoClockForTests(long long msSince1970) { demoClockShiftMs = msSince1970 - demoWallMillis(); }

long long demoNowMillis() { return demoWallMillis() + demoClockShiftMs.load(); }

std::string demoYuan(long long fen) {
  char buffer[40];
  const long long whole = (fen < 0 ? -fen : fen);
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen < 0 ? "-" : "", whole / 100, whole % 100);
  return buffer;
}

DemoStore& demoPreparedStore(LocalService& service, const std::string& area, const std::function<void(DemoStore&)>& prepare) {
  DemoStore& store = demoStore(service);
  auto ready = std::static_pointer_cast<bool>(
      service.sharedState("prepared-" + area, [] { return std::static_pointer_cast<void>(std::make_shared<bool>(false)); }));
  std::lock_guard<std::recursive_mutex> lock(store.mutex());
  if (*ready) return store;
  // Inside a request the tables are sure only once that request commits: asked again until then.
  const bool alone = !store.inTransaction();
  DemoTransaction transaction(store);
  prepare(store);
  transaction.commit();
  if (alone) *ready = true;
  return store;
}

}  // namespace devservice
