#include "devservice/DemoSupport.h"

#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string_view>
#include <stdexcept>
#include <utility>

namespace devservice {

namespace {

// The bundled demo files are the program's own and do not change while it runs: each is read once
// for the process (for the resources folder it was read from), where many routes ask them as the
// service starts. A reply body is parsed when it is first asked for.
struct DemoBundledFile {
  std::optional<std::vector<DemoData::Entry>> entries;
  std::string error;  // why it could not be used
};

struct DemoBundled {
  std::mutex mutex;
  std::filesystem::path folder;  // what was read is of this resources folder
  std::map<std::filesystem::path, std::shared_ptr<const DemoBundledFile>> files;
  // "METHOD path" -> the bodies the files give it, in the files' order; the parsed body that is
  // JSON, once asked for (null when none is).
  std::optional<std::map<std::string, std::vector<const std::string*>>> replies;
  std::map<std::string, Json> bodies;
  // Never let go, so that a document given out stays whole; keyed by its path, so that a document
  // of another resources folder is another one.
  std::map<std::filesystem::path, Json> documents;
};

DemoBundled& demoBundled() {
  static DemoBundled* bundled = new DemoBundled();
  std::lock_guard<std::mutex> lock(bundled->mutex);
  const auto folder = foundation::Bundle::resourceDirectory();
  if (bundled->folder != folder) {
    bundled->folder = folder;
    bundled->replies.reset();
    bundled->bodies.clear();
    bundled->files.clear();
  }
  return *bundled;
}

// Called with the lock held.
std::shared_ptr<const DemoBundledFile> demoBundledFileLocked(DemoBundled& bundled, const std::filesystem::path& file) {
  auto kept = bundled.files.find(file);
  if (kept == bundled.files.end()) {
    auto read = std::make_shared<DemoBundledFile>();
    read->entries = DemoData::read(file, &read->error);
    kept = bundled.files.emplace(file, std::move(read)).first;
  }
  return kept->second;
}

}  // namespace

const std::vector<DemoData::Entry>* demoBundledEntries(const std::filesystem::path& file, std::string* error) {
  DemoBundled& bundled = demoBundled();
  std::lock_guard<std::mutex> lock(bundled.mutex);
  auto read = demoBundledFileLocked(bundled, file);
  if (!read->entries) {
    if (error) *error = read->error;
    return nullptr;
  }
  // Kept while the resources folder stays; the service's is one for its life.
  return &*read->entries;
}

Json demoBundledBody(const std::string& method, const std::string& path) {
  DemoBundled& bundled = demoBundled();
  std::lock_guard<std::mutex> lock(bundled.mutex);
  const std::string key = method + " " + path;
  if (auto parsed = bundled.bodies.find(key); parsed != bundled.bodies.end()) return parsed->second;
  if (!bundled.replies) {
    std::map<std::string, std::vector<const std::string*>> replies;
    for (const auto& file : DemoData::defaultFiles()) {
      // A file that cannot be read gives no bodies (the start has said so).
      auto read = demoBundledFileLocked(bundled, file);
      if (!read->entries) continue;
      for (const auto& entry : *read->entries) replies[entry.method + " " + entry.path].push_back(&entry.reply.body);
    }
    bundled.replies = std::move(replies);
  }
  Json body;
  if (auto found = bundled.replies->find(key); found != bundled.replies->end()) {
    // The last body that is JSON.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
      if (auto parsed = foundation::parseJson(**it)) {
        body = std::move(*parsed);
        break;
      }
    }
  }
  return bundled.bodies.emplace(key, std::move(body)).first->second;
}

const Json& demoDocument(const std::string& name) {
  DemoBundled& bundled = demoBundled();
  std::lock_guard<std::mutex> lock(bundled.mutex);
  auto path = foundation::Bundle::pathForResource("demo/" + name);
  const std::filesystem::path key = path ? *path : bundled.folder / "demo" / name;
  auto kept = bundled.documents.find(key);
  if (kept == bundled.documents.end()) {
    auto document = path ? foundation::parseJson(demoReadFile(*path)) : std::nullopt;
    kept = bundled.documents.emplace(key, document && document->is_object() ? *document : Json::object()).first;
  }
  return kept->second;
}

namespace {

// The ids of a basic-data tree ("districts" or "industrys" of its reply's data), at every level.
std::set<std::string> demoSupportTreeIds(const char* path, const char* list) {
  const std::vector<std::string> ids = demoBasicDataIds(path, list);
  return {ids.begin(), ids.end()};
}

// The ids of one level of a basic-data list and of the levels under it, in order.
void demoSupportLevelIds(const Json& level, const char* key, std::vector<std::string>& ids) {
  if (!level.is_array()) return;
  for (const Json& node : level) {
    if (!node.is_object()) continue;
    if (const auto id = node.find(key); id != node.end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
      ids.push_back(id->get<std::string>());
    }
    if (const auto children = node.find("children"); children != node.end()) demoSupportLevelIds(*children, key, ids);
  }
}

}  // namespace

std::vector<DemoField> demoPayScreenFields(std::vector<DemoField> own) {
  for (DemoField field : {demoWithin(demoDigits("ovbBalance"), 0, kDemoCoinsMost), demoWithin(demoDigits("ovbDeduction"), 0, kDemoCoinsMost),
                          demoWithin(demoDigits("paymentPlatform"), 0, kDemoPlatformMost),
                          demoWithin(demoInteger("imageHeight"), 1, kDemoPictureSideMost),
                          demoWithin(demoInteger("imageWidth"), 1, kDemoPictureSideMost)}) {
    own.push_back(std::move(field));
  }
  return own;
}

std::vector<std::string> demoBasicDataIds(const char* path, const char* list, const char* key) {
  std::vector<std::string> ids;
  const Json body = demoBundledBody("GET", path);
  if (body.is_object() && body.contains("data") && body["data"].is_object() && body["data"].contains(list)) {
    demoSupportLevelIds(body["data"][list], key, ids);
  }
  return ids;
}

bool demoIsDistrictId(const std::string& id) {
  static const std::set<std::string> ids = demoSupportTreeIds("/v2/api/resources/district", "districts");
  return ids.count(id) > 0;
}

bool demoIsIndustryId(const std::string& id) {
  static const std::set<std::string> ids = demoSupportTreeIds("/v2/api/resources/industry", "industrys");
  return ids.count(id) > 0;
}

bool demoIsUploadKey(const std::string& key) {
  if (key.empty() || key.size() > 80) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

std::string demoServedPath(const std::string& address) {
  constexpr std::string_view scheme = "http://";
  if (address.rfind(scheme, 0) != 0) return address;
  const std::size_t slash = address.find('/', scheme.size());
  if (slash == std::string::npos || address.compare(slash, 6, "/demo/") != 0) return address;
  const std::string authority = address.substr(scheme.size(), slash - scheme.size());
  const std::size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  if (host != "127.0.0.1" && host != "localhost") return address;
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return address;
  }
  return address.substr(slash);
}

std::string demoServedAddress(const std::string& host, const std::string& kept) {
  const std::string path = demoServedPath(kept);
  return path.rfind('/', 0) == 0 ? "http://" + host + path : kept;
}

std::string demoReadFile(const std::filesystem::path& file, bool* readable, std::size_t most) {
  // Plain reads: a stream would throw on a read error (a folder in the file's place, EIO). Only a
  // plain file is opened, and without waiting: a pipe in the file's place would hold the start
  // for ever, a link to a device be read without end.
  std::string bytes;
  bool ok = false;
  struct stat status {};
  const bool plain = ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const int in = plain ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1;
  if (in >= 0 && ::fstat(in, &status) == 0 && S_ISREG(status.st_mode)) {
    char buffer[65536];
    ssize_t n = 0;
    while (bytes.size() < most &&
           ((n = ::read(in, buffer, std::min(sizeof buffer, most - bytes.size()))) > 0 || (n < 0 && errno == EINTR))) {
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ok = n >= 0;
  }
  if (in >= 0) ::close(in);
  if (!ok) bytes.clear();
  if (readable) *readable = ok;
  return bytes;
}

Reply demoKeepFailureReply() { return Reply::envelope(nullptr, 0, "保存失败，请稍后重试"); }

Reply demoUnreadBodyReply() { return Reply::envelope(nullptr, 0, "请求格式不正确"); }

bool demoBodySent(const RecordedRequest& request) {
  if (!request.body.empty() || !request.parts.empty()) return true;
  if (request.method != "GET" && request.method != "HEAD") return false;
  if (request.header("Transfer-Encoding")) return true;
  const std::string length = request.header("Content-Length").value_or("");
  return length.find_first_not_of('0') != std::string::npos;
}

std::optional<DemoBody> demoPaymentNotice(const RecordedRequest& request) {
  return DemoBody::read(request, DemoBody::Kind::form,
                        {demoText("out_trade_no"), demoText("trade_status"), demoText("total_fee"), demoText("subject"),
                         demoText("seller_id")});
}

bool demoNoticeIsOf(const DemoBody& notice, std::optional<long long> fen) {
  const auto paid = demoAmountFen(Json(notice.text("total_fee")));
  return paid && fen && *paid == *fen;
}

Reply demoBusyReply() { return Reply::envelope(nullptr, 0, "数据繁忙，未能保存，请稍后重试"); }

std::optional<Json> demoReplyData(const Reply& reply) {
  auto body = foundation::parseJson(reply.body);
  if (!body || !body->is_object() || body->value("status", 0) != 1 || !body->contains("data")) return std::nullopt;
  return (*body)["data"];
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

namespace {

// The text of a value that may hold a number: a text as it is, a whole JSON number in digits, a
// finite JSON number with a fraction as its shortest decimal (an exponent then fails the reading).
std::optional<std::string> demoNumberText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

}  // namespace

std::optional<long long> demoHundredths(const Json& value, long long most) {
  const auto text = demoNumberText(value);
  if (!text) return std::nullopt;
  const std::size_t point = text->find('.');
  const std::string fraction = point == std::string::npos ? std::string() : text->substr(point + 1);
  if (point != std::string::npos &&
      (fraction.empty() || fraction.size() > 2 || fraction.find_first_not_of("0123456789") != std::string::npos)) {
    return std::nullopt;
  }
  // The whole units read as a count within the bound: a text of any length never overflows.
  const auto whole = demoWholeCount(Json(text->substr(0, point)), most / 100);
  if (!whole) return std::nullopt;
  long long hundredths = *whole * 100;
  if (!fraction.empty()) hundredths += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
  if (hundredths > most) return std::nullopt;
  return hundredths;
}

std::optional<long long> demoAmountFen(const Json& value) { return demoHundredths(value, kDemoAmountMostFen); }

std::optional<long long> demoWholeCount(const Json& value, long long most) {
  const auto text = demoNumberText(value);
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  long long count = 0;
  for (char c : *text) {
    count = count * 10 + (c - '0');
    if (count > most) return std::nullopt;
  }
  return count;
}

const std::string& demoKeptText(const Json& value) {
  if (!value.is_string()) throw std::invalid_argument("kept value is no text");
  return value.get_ref<const std::string&>();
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

// What the demo's clock runs on (the system's clock, or a test's) and how far it is moved from it.
struct DemoClock {
  std::mutex mutex;
  std::function<long long()> source;
  long long shiftMs = 0;
};

DemoClock& demoClock() {
  static DemoClock* clock = new DemoClock();
  return *clock;
}

long long demoClockBaseMillis(const DemoClock& clock) {
  if (clock.source) return clock.source();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void setDemoClockForTests(long long msSince1970) {
  DemoClock& clock = demoClock();
  std::lock_guard<std::mutex> lock(clock.mutex);
  clock.shiftMs = msSince1970 - demoClockBaseMillis(clock);
}

void setDemoClockSourceForTests(std::function<long long()> source) {
  DemoClock& clock = demoClock();
  std::lock_guard<std::mutex> lock(clock.mutex);
  clock.source = std::move(source);
  clock.shiftMs = 0;
}

long long demoNowMillis() {
  DemoClock& clock = demoClock();
  std::lock_guard<std::mutex> lock(clock.mutex);
  return demoClockBaseMillis(clock) + clock.shiftMs;
}

std::string demoYuan(long long fen) {
  char buffer[40];
  const long long whole = (fen < 0 ? -fen : fen);
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen < 0 ? "-" : "", whole / 100, whole % 100);
  return buffer;
}

std::string demoMaskedPhone(const std::string& number) {
  if (number.size() < 7) return "xxxx";
  return number.substr(0, 3) + "xxxx" + number.substr(7, 4);
}

}  // namespace devservice
