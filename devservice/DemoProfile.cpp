// The demo's users as the stand-in service keeps them: the seeded user (13800138000, whose
// password is at first "demo1234") and every number registered since, each with its own
// password, token, profile and real-name mark, one row of the demo's database each. A new number
// is a new user: it gets a code and registers, logs in with its own password, and starts with an
// empty profile. What a profile save sent is what the next log-in and save return; an uploaded
// picture is kept and served, so an edited avatar shows; a passed real-name check marks the
// record and names the checked name. The age is always the birthday's. A request is the user's
// whose number its "ak" header names and whose token signed it, for that very request and within
// ten minutes of the demo's clock; a request without one is no user's. Every token is random, the
// seeded user's made at the first start on a data directory; a changed or reset password ends it.
#include "devservice/DemoBody.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoProfileUploadsPath = "/demo/uploads/";
constexpr const char* kDemoProfileFirstPassword = "demo1234";
constexpr const char* kDemoProfileUnknownNumber = "该手机号未注册，请先注册";
constexpr const char* kDemoProfileBadNumber = "手机号错误";
constexpr const char* kDemoProfileBadCode = "验证码错误";
constexpr const char* kDemoProfileVerifiedAlready = "您已通过实名认证，认证信息不可修改";
// New users' ids start here, above the seeded one's.
constexpr long long kDemoProfileFirstNewId = 20001;

// One registered user as its row holds it.
struct DemoProfileAccount {
  long long id = 0;
  std::string passwordDigest;  // MD5 of the password that logs in now
  std::string token;           // the log-in's token
  // The user record; keys starting with "_" are the service's own and never sent ("_idNumber":
  // the checked identity number, masked; "_idDigest": its digest).
  Json user = Json::object();
};

std::string demoProfileDigest(const std::string& password) { return foundation::Crypto::md5Hex("orvalo-demo:" + password); }

void demoProfileInsert(DemoStore& store, const std::string& phone, const DemoProfileAccount& account) {
  auto insert = store.prepare(
      "INSERT INTO users(id, phone, password_digest, token, record) VALUES (:id, :phone, :digest, :token, :record)");
  if (account.id > 0) {
    insert.bind(":id", account.id);
  } else {
    insert.bind(":id", nullptr);
  }
  insert.bind(":phone", phone).bind(":digest", account.passwordDigest).bind(":token", account.token);
  insert.bindJson(":record", account.user).run();
}

// New ids start past `next` - 1 (a counter never goes back).
void demoProfileIdsFrom(DemoStore& store, long long next) {
  store.idsAbove("users", next - 1);
}

// A kept account of before; throws on a value of the wrong kind.
DemoProfileAccount demoProfileAccountBefore(const Json& entry) {
  DemoProfileAccount account;
  account.passwordDigest = demoKeptText(entry.at("passwordDigest"));
  account.token = demoKeptText(entry.at("token"));
  account.user = entry.at("user");
  if (!account.user.is_object()) throw std::invalid_argument("kept user");
  return account;
}

std::string demoProfileNewToken(const std::string& phone);

// A new user's record: an empty profile (no sex, birthday, interests or salary), no real-name mark.
Json demoProfileNewUser(const std::string& phone) {
  return Json{{"username", phone}, {"name", ""}, {"registerTime", std::to_string(demoNowMillis())},
              {"sex", ""}, {"birthday", ""}, {"constellation", ""}, {"salary", ""}, {"interests", ""},
              {"head", ""}, {"level", "1"}, {"score", "0"}, {"belowAmount1", "0"}, {"userNature", "0"}};
}

// What is said of a user whose account a file of before held and the import cannot read.
std::string demoProfileLost(const std::string& phone) {
  return "the account of " + phone +
         " keeps its number and every record kept under it, and logs in again once its password is reset (忘记密码)";
}

bool demoProfileFileThere(const std::filesystem::path& file) {
  std::error_code error;
  return !file.empty() && std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

// What an earlier version kept in files: the seeded user's record ("profile.json") and password
// ("account.json"), every other user ("users.json", then each one's own "account-<number>.json",
// which wins), the next id ("user-ids.json"), the clock and the uploaded pictures. A file that
// cannot be used is left out (and left as it is) and named on stderr. A user whose account no file
// gives (its file cut short, its entry damaged, or only its other files left) keeps its number,
// taken, with its records kept under it: it has no password until a reset gives it one, and the
// number registers no one else.
void demoProfileImport(DemoStore& store, DemoProfileAccount seeded) {
  if (auto profile = demoKeptObjectBefore("profile")) seeded.user = *profile;
  const auto accountFile = demoKeptBefore("account");
  if (auto account = demoKeptObjectAt(accountFile, demoProfileLost(kDemoSeededPhone))) {
    try {
      const std::string digest = demoKeptText(account->at("passwordDigest"));
      const std::string token = account->contains("token") ? demoKeptText(account->at("token")) : std::string();
      seeded.passwordDigest = digest;
      if (!token.empty()) seeded.token = token;
    } catch (const std::exception&) {
      seeded.passwordDigest.clear();
      demoKeptDamaged(accountFile, demoProfileLost(kDemoSeededPhone));
    }
  } else if (demoProfileFileThere(accountFile)) {
    seeded.passwordDigest.clear();
  }
  demoProfileInsert(store, kDemoSeededPhone, seeded);
  std::map<std::string, DemoProfileAccount> others;
  std::set<std::string> lost;
  long long next = kDemoProfileFirstNewId;
  const auto usersFile = demoKeptBefore("users");
  const std::string usersLost = "each account it held that cannot be read keeps its number and its records, and logs in "
                                "again once its password is reset (忘记密码)";
  if (auto users = demoKeptObjectAt(usersFile, usersLost)) {
    bool damaged = false;
    Json listed = users->value("users", Json());
    if (!listed.is_object()) {
      damaged = true;
      listed = Json::object();
    }
    for (const auto& [phone, entry] : listed.items()) {
      if (!demoIsPhone(phone) || phone == kDemoSeededPhone) {
        damaged = true;
        continue;
      }
      try {
        others[phone] = demoProfileAccountBefore(entry);
      } catch (const std::exception&) {
        lost.insert(phone);
        damaged = true;
      }
    }
    try {
      next = std::max(next, demoKeptInteger(users->at("nextId"), 0, 1'000'000'000));
    } catch (const std::exception&) {
      damaged = true;
    }
    if (damaged) demoKeptDamaged(usersFile, usersLost);
  }
  for (const auto& phone : demoKeptNamesBefore("account-")) {
    if (!demoIsPhone(phone) || phone == kDemoSeededPhone) continue;
    const auto file = demoKeptBefore("account-" + phone);
    // The shared file's entry stands in for a damaged file of its own.
    const bool shared = others.count(phone) > 0;
    const std::string lostText = shared ? "the account of " + phone + " is read from users.json instead" : demoProfileLost(phone);
    if (auto kept = demoKeptObjectAt(file, lostText)) {
      try {
        others[phone] = demoProfileAccountBefore(*kept);
        lost.erase(phone);
        continue;
      } catch (const std::exception&) {
        demoKeptDamaged(file, lostText);
      }
    }
    if (!shared) lost.insert(phone);
  }
  if (auto ids = demoKeptObjectBefore("user-ids")) {
    try {
      next = std::max(next, demoKeptInteger(ids->at("nextId"), 0, 1'000'000'000));
    } catch (const std::exception&) {
      demoKeptDamaged(demoKeptBefore("user-ids"), "new users' ids go on past every id the accounts read give");
    }
  }
  // A number the files of before are named after ("purse-<number>.json", ...) had an account, which
  // keeps it whatever became of the file that held it.
  for (const auto& name : demoKeptNamesBefore("")) {
    const std::string phone = name.substr(name.rfind('-') == std::string::npos ? name.size() : name.rfind('-') + 1);
    if (demoIsPhone(phone) && phone != kDemoSeededPhone && !others.count(phone)) lost.insert(phone);
  }
  // Each keeps its id where no other has it; past every id given, whatever a file left out said.
  std::set<long long> taken{seeded.id};
  for (auto& [phone, account] : others) {
    const std::string id = demoRecordText(account.user, "id");
    const long long number = !id.empty() && id.size() <= 9 && id.find_first_not_of("0123456789") == std::string::npos
                                 ? std::stoll(id)
                                 : 0;
    account.id = number > 0 && taken.insert(number).second ? number : 0;
    next = std::max(next, number + 1);
  }
  for (const auto& [phone, account] : others) {
    if (account.id > 0) demoProfileInsert(store, phone, account);
  }
  demoProfileIdsFrom(store, next);
  for (const auto& [phone, account] : others) {
    if (account.id == 0) demoProfileInsert(store, phone, account);
  }
  for (const auto& phone : lost) {
    if (others.count(phone)) continue;
    DemoProfileAccount kept;
    // No digest is empty: no password logs in.
    kept.token = demoProfileNewToken(phone);
    kept.user = demoProfileNewUser(phone);
    demoProfileInsert(store, phone, kept);
  }

  if (auto clock = demoKeptObjectBefore("clock")) {
    const Json at = clock->value("firstStart", Json());
    // A time outside 2000..2200 is no start of this demo.
    if (at.is_number_integer() && at.get<long long>() >= 946684800 && at.get<long long>() <= 7258118400) {
      store.prepare("INSERT OR REPLACE INTO first_start(id, at) VALUES (1, :at)").bind(":at", at.get<long long>()).run();
    } else {
      demoKeptDamaged(demoKeptBefore("clock"), "the demo's first start is taken as this one");
    }
  }
  const auto folder = demoKeptBefore("users").parent_path();
  const auto uploads = folder / "uploads";
  std::error_code error;
  for (std::filesystem::directory_iterator entry(uploads, error), end; !folder.empty() && !error && entry != end;
       entry.increment(error)) {
    const std::string key = entry->path().filename().string();
    bool readable = false;
    const std::string bytes = demoIsUploadKey(key) ? demoReadFile(entry->path(), &readable) : std::string();
    if (!readable || bytes.empty()) continue;
    store.prepare("INSERT OR IGNORE INTO uploads(key, bytes) VALUES (:key, :bytes)").bind(":key", key).bindBlob(":bytes", bytes).run();
  }
}

void demoProfileSeed(DemoStore& store);

// The seeded user's token in the versions before, which stands in the repository.
constexpr const char* kDemoProfilePublishedToken = "demo-token-13800138000";

}  // namespace

// The users, seeded (with what an earlier version kept) once. A database that still holds the
// published token (made by a version before, or imported from its files) gets a token of its own
// for the seeded user.
void demoSeedUsers(LocalService&, DemoStore& store) {
  if (!store.seeded("users")) demoProfileSeed(store);
  store.prepare("UPDATE users SET token = :token WHERE phone = :phone AND token = :published")
      .bind(":token", demoProfileNewToken(kDemoSeededPhone))
      .bind(":phone", kDemoSeededPhone)
      .bind(":published", kDemoProfilePublishedToken)
      .run();
}

namespace {

void demoProfileSeed(DemoStore& store) {
  DemoProfileAccount seeded;
  // The seeded user's token is made at the first start on a data directory, as any other user's
  // at its registration.
  seeded.token = demoProfileNewToken(kDemoSeededPhone);
  Json login = demoBundledBody("POST", "/api/user/authentication");
  if (login.is_object() && login["data"].is_object()) {
    seeded.user = login["data"].value("user", Json::object());
    if (!seeded.user.is_object()) seeded.user = Json::object();
    // The income is the purse's, the age the birthday's.
    seeded.user.erase("income");
    seeded.user.erase("age");
  }
  seeded.id = std::atoll(demoRecordText(seeded.user, "id").c_str());
  if (seeded.id <= 0) seeded.id = 10001;
  seeded.passwordDigest = demoProfileDigest(kDemoProfileFirstPassword);
  demoProfileImport(store, seeded);
  store.markSeeded("users");
}


// The row of the user of `phone`; absent for a number that is not registered.
std::optional<DemoProfileAccount> demoProfileAccount(DemoStore& store, const std::string& phone) {
  auto query = store.prepare("SELECT id, password_digest, token, record FROM users WHERE phone = :phone");
  if (!query.bind(":phone", phone).first()) return std::nullopt;
  DemoProfileAccount account;
  account.id = query.integer(0);
  account.passwordDigest = query.text(1);
  account.token = query.text(2);
  account.user = demoRecordAs(DemoKept::user, query.json(3));
  return account;
}

void demoProfileSaveRecord(DemoStore& store, const std::string& phone, const Json& user) {
  store.prepare("UPDATE users SET record = :record WHERE phone = :phone").bindJson(":record", user).bind(":phone", phone).run();
}

Json demoProfileFindWork(const Json& nodes, const std::string& id) {
  if (!nodes.is_array()) return Json();
  for (const auto& node : nodes) {
    if (!node.is_object()) continue;
    if (node.value("id", "") == id) return Json{{"id", id}, {"name", node.value("name", "")}, {"listIcon", node.value("listIcon", "")}};
    if (auto inner = demoProfileFindWork(node.value("children", Json::array()), id); !inner.is_null()) return inner;
  }
  return Json();
}

// Whole years from a "yyyy-M-d" birthday to today; empty when it does not read.
std::string demoProfileAge(const std::string& birthday) {
  int year = 0, month = 0, day = 0;
  if (std::sscanf(birthday.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return "";
  const std::time_t now = static_cast<std::time_t>(demoNowMillis() / 1000);
  std::tm today{};
  localtime_r(&now, &today);
  int age = today.tm_year + 1900 - year;
  if (today.tm_mon + 1 < month || (today.tm_mon + 1 == month && today.tm_mday < day)) --age;
  return age < 0 ? "0" : std::to_string(age);
}

// The stored avatar as the service names it: the upload's path on this service, or any other
// address as it came.
std::string demoProfileHead(const std::string& sent) {
  if (demoIsUploadKey(sent)) return kDemoProfileUploadsPath + sent;
  if (auto at = sent.find(kDemoProfileUploadsPath); at != std::string::npos) return sent.substr(at);
  return sent;
}

// The user record as sent: its id, the number, the age the birthday gives, without the service's
// own keys.
Json demoProfileUserOf(const DemoProfileAccount& account, const std::string& phone) {
  Json user = account.user.is_object() ? account.user : Json::object();
  for (auto it = user.begin(); it != user.end();) {
    it = it.key().rfind('_', 0) == 0 ? user.erase(it) : std::next(it);
  }
  user["id"] = std::to_string(account.id);
  user["mobileNo"] = phone;
  user["age"] = demoProfileAge(demoRecordText(user, "birthday"));
  return user;
}

bool demoProfileVerified(const DemoProfileAccount& account) {
  return account.user.is_object() && account.user.contains("realAuthenticationId") &&
         !account.user["realAuthenticationId"].is_null();
}

// The log-in data of a user (token, user kind, record), as the log-in, the registration and a
// profile save answer it: an avatar on this service gets the address the client reached it by,
// and the income is the one the wallet shows.
Json demoProfileLoginData(LocalService& service, const DemoProfileAccount& account, const std::string& phone,
                          const RecordedRequest& request) {
  Json user = demoProfileUserOf(account, phone);
  const std::string head = demoRecordText(user, "head");
  if (head.rfind(kDemoProfileUploadsPath, 0) == 0) user["head"] = "http://" + request.header("Host").value_or("127.0.0.1") + head;
  std::string nature = demoRecordText(user, "userNature").empty() ? "0" : demoRecordText(user, "userNature");
  // A user who owns a shop is a merchant, whose mine tab opens the store list.
  if (!demoShopsOf(service, phone).empty()) nature = "1";
  user["income"] = demoAccumulatedIncomeFen(demoPurse(service, phone));
  return Json{{"token", account.token}, {"userNature", nature}, {"user", user}};
}

// The fields of a profile save as the profile editor and the wizard send them: the codes of the
// user record, a birthday as the wizard writes it ("1990-1-1") or the editor ("1990-01-15"), the
// salary's id from the salary list, the interests' sum (each interest's id is a bit of its own, so
// the sum is at most all of them).
std::vector<DemoField> demoProfilePersonFields() {
  std::vector<std::string> signs;
  for (int sign = 1; sign <= 12; ++sign) signs.push_back(std::to_string(sign));
  long long allInterests = 0;
  for (const std::string& id : demoBasicDataIds("/v2/api/resources/interests", "interests")) {
    if (id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos) allInterests += std::stoll(id);
  }
  return {demoText("name"), demoText("head"), demoOneOf("sex", {"0", "1"}), demoLooseDay("birthday"),
          demoOneOf("constellation", signs), demoDigits("work"),
          demoOneOf("salary", demoBasicDataIds("/v2/api/resources/salary_ranges", "salarys")),
          demoWithin(demoDigits("interests"), 0, allInterests)};
}

Reply demoProfilePerson(LocalService& service, const Json& works, const std::vector<DemoField>& fields, const RecordedRequest& request,
                        const std::string& phone) {
  // A form that holds none of the fields would save nothing and be answered as saved.
  const auto body = DemoBody::read(request, DemoBody::Kind::form, fields);
  if (!body) return demoUnreadBodyReply();
  DemoStore& store = demoStore(service);
  // A job the works tree does not hold refuses the whole save.
  Json work;
  if (body->has("work")) {
    work = demoProfileFindWork(works, body->text("work"));
    if (work.is_null()) return Reply::envelope(nullptr, 0, "职业不存在");
  }
  auto account = demoProfileAccount(store, phone);
  if (!account) return demoNoUserReply();
  Json& user = account->user;
  for (const char* key : {"name", "sex", "birthday", "constellation", "salary", "interests"}) {
    if (body->has(key)) user[key] = body->text(key);
  }
  if (body->has("head")) user["head"] = demoProfileHead(body->text("head"));
  if (!work.is_null()) {
    user["workId"] = work["id"];
    user["work"] = work;
  }
  demoProfileSaveRecord(store, phone, user);
  return Reply::envelope(demoProfileLoginData(service, *account, phone, request), 1, "保存成功");
}

// The upload token of a user: its number and a digest of its token, so that it is that user's
// alone and ends with the token (a password change or reset).
std::string demoProfileUploadToken(const std::string& phone, const std::string& token) {
  return "demo-upload-" + phone + "-" + foundation::Crypto::sha1Hex("upload:" + token);
}

// The user whose upload token `sent` is, as its token stands.
std::optional<std::string> demoProfileUploadTokenUser(DemoStore& store, const std::string& sent) {
  constexpr std::string_view prefix = "demo-upload-";
  if (sent.rfind(prefix, 0) != 0) return std::nullopt;
  const std::size_t dash = sent.find('-', prefix.size());
  if (dash == std::string::npos) return std::nullopt;
  const std::string phone = sent.substr(prefix.size(), dash - prefix.size());
  const auto account = demoProfileAccount(store, phone);
  if (!account || sent != demoProfileUploadToken(phone, account->token)) return std::nullopt;
  return phone;
}

// A picture of a user by its upload token (the route's gate checked it).
Reply demoProfileUpload(LocalService& service, const RecordedRequest& request) {
  const RecordedPart* file = request.part("file");
  if (!file || file->content.empty()) return Reply::json({{"error", "no file"}}, 400);
  const std::string key = "upload-" + foundation::Crypto::md5Hex(file->content);
  // The key is the bytes' digest: the same picture again is the same upload.
  demoStore(service)
      .prepare("INSERT OR IGNORE INTO uploads(key, bytes) VALUES (:key, :bytes)")
      .bind(":key", key)
      .bindBlob(":bytes", file->content)
      .run();
  return Reply::json({{"key", key}, {"hash", key}});
}

Reply demoProfileServe(LocalService& service, const RecordedRequest& request) {
  const std::string key = request.path.substr(std::string(kDemoProfileUploadsPath).size());
  if (!demoIsUploadKey(key)) return Reply::text("not found", "text/plain", 404);
  auto query = demoStore(service).prepare("SELECT bytes FROM uploads WHERE key = :key");
  if (!query.bind(":key", key).first()) return Reply::text("not found", "text/plain", 404);
  const std::string bytes = query.blob(0);
  const bool png = bytes.rfind("\x89PNG", 0) == 0;
  return Reply::text(bytes, png ? "image/png" : "image/jpeg");
}

// A user's token: made at the registration and again at each change of the password.
std::string demoProfileNewToken(const std::string& phone) {
  std::random_device random;
  return "demo-token-" + foundation::Crypto::md5Hex(phone + ":" + std::to_string(demoNowMillis()) + ":" +
                                                    std::to_string(random()) + std::to_string(random()));
}

// A changed or reset password ends the token every signed-in device holds: their next call is an
// expired login, and the next log-in gives the new token.
void demoProfileNewPassword(DemoStore& store, const std::string& phone, const std::string& password) {
  store.prepare("UPDATE users SET password_digest = :digest, token = :token WHERE phone = :phone")
      .bind(":digest", demoProfileDigest(password))
      .bind(":token", demoProfileNewToken(phone))
      .bind(":phone", phone)
      .run();
}

// A log-out ends the token it was signed with, as a password change does: every device signed in
// with it meets an expired login, and the next log-in gives a new one.
void demoProfileEndToken(DemoStore& store, const std::string& phone) {
  store.prepare("UPDATE users SET token = :token WHERE phone = :phone")
      .bind(":token", demoProfileNewToken(phone))
      .bind(":phone", phone)
      .run();
}

// An identity number as the service reports it back: its first six and last four characters.
std::string demoProfileMaskedId(const std::string& number) {
  if (number.size() <= 10) return std::string(number.size(), '*');
  return number.substr(0, 6) + std::string(number.size() - 10, '*') + number.substr(number.size() - 4);
}

// The checked identity number as the record keeps it to tell it again: a digest, never the number.
std::string demoProfileIdDigest(const std::string& number) {
  return foundation::Crypto::sha1Hex("orvalo-demo-id:" + number);
}

// Whether `name` and `number` are the pair the verified record `user` was checked with. A record
// checked before the digest was kept is told by its name and masked number.
bool demoProfileSameCheck(const Json& user, const std::string& name, const std::string& number) {
  if (demoRecordText(user, "realName") != name) return false;
  const std::string digest = demoRecordText(user, "_idDigest");
  if (!digest.empty()) return digest == demoProfileIdDigest(number);
  return demoRecordText(user, "_idNumber") == demoProfileMaskedId(number);
}

// The number and the rest of a code route's path ("13800138000/0"): the whole segments, so that
// nothing else ("13800138000/../../registuser/13900000000/0") passes for a number.
bool demoProfileCodePath(const std::string& rest, bool withType, std::string& phone) {
  static const std::regex withKind("^([^/]+)/([01])$");
  static const std::regex alone("^([^/]+)$");
  std::smatch found;
  if (!std::regex_match(rest, found, withType ? withKind : alone)) return false;
  phone = found[1].str();
  return demoIsPhone(phone);
}

// The reply a bundled demo file gives, as it gives it.
Reply demoProfileBundled(const std::string& method, const std::string& path) {
  const Json body = demoBundledBody(method, path);
  return body.is_null() ? Reply::envelope(nullptr) : Reply::json(body);
}

// Log-in, registration, the codes and the two password routes.
void demoProfileAccountRoutes(LocalService& service) {
  // A form without these fields finds no user, as a log-in of an unknown number.
  demoRouteForAnyone(service, "POST", "/api/user/authentication", [&service](const RecordedRequest& request) {
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form,
                                            {demoDigits("phoneNo"), demoText("password"), demoText("appCode"),
                                             demoText("phoneModel"), demoText("phoneOs")});
    if (!body) return demoUnreadBodyReply();
    const std::string phone = body->text("phoneNo");
    const auto account = demoProfileAccount(demoStore(service), phone);
    if (!account) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    // An account whose password was lost with the file of before that held it.
    if (account->passwordDigest.empty()) return Reply::envelope(nullptr, 0, "该账号的密码已失效，请通过忘记密码重设");
    if (demoProfileDigest(body->text("password")) != account->passwordDigest) {
      return Reply::envelope(nullptr, 0, "密码错误");
    }
    demoDeviceUsed(service, phone, body->text("phoneModel"), body->text("phoneOs"));
    return Reply::envelope(demoProfileLoginData(service, *account, phone, request));
  });

  demoRouteForAnyone(service, "POST", "/api/user/registration", [&service](const RecordedRequest& request) {
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form,
                                            {demoDigits("phoneNo"), demoDigits("recommendPhoneNo"), demoText("password"),
                                             demoDigits("validcode"), demoText("appCode"), demoText("phoneModel"),
                                             demoText("phoneOs")});
    if (!body) return demoUnreadBodyReply();
    const std::string phone = body->text("phoneNo");
    const std::string password = body->text("password");
    if (!demoIsPhone(phone)) return Reply::envelope(nullptr, 0, kDemoProfileBadNumber);
    if (!demoIsCode(body->text("validcode"))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    // The screens' password rule, the comma in its brackets included.
    static const std::regex passwordRule("^[a-z,A-Z,0-9]{6,16}$");
    if (!std::regex_match(password, passwordRule)) return Reply::envelope(nullptr, 0, "密码由数字和字母组成，6-16位");
    DemoStore& store = demoStore(service);
    if (demoProfileAccount(store, phone)) return Reply::envelope(nullptr, 0, "该手机号已注册，请直接登录");
    DemoProfileAccount account;
    account.passwordDigest = demoProfileDigest(password);
    account.token = demoProfileNewToken(phone);
    account.user = demoProfileNewUser(phone);
    demoProfileInsert(store, phone, account);
    account.id = store.lastInsertId();
    demoDeviceUsed(service, phone, body->text("phoneModel"), body->text("phoneOs"));
    return Reply::envelope(demoProfileLoginData(service, account, phone, request), 1, "注册成功");
  });

  const Reply loggedOut = demoProfileBundled("DELETE", "/api/user/authentication");
  demoRouteForUser(service, "DELETE", "/api/user/authentication",
                   [&service, loggedOut](const RecordedRequest& request, const std::string& phone) {
                     if (demoBodySent(request)) return demoUnreadBodyReply();
                     demoProfileEndToken(demoStore(service), phone);
                     return loggedOut;
                   });

  demoRouteForUser(service, "PUT", "/api/user/password", [&service](const RecordedRequest& request, const std::string& phone) {
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form, {demoText("password"), demoText("oldPassword")});
    if (!body) return demoUnreadBodyReply();
    const std::string password = body->text("password");
    DemoStore& store = demoStore(service);
    const auto account = demoProfileAccount(store, phone);
    if (!account || demoProfileDigest(body->text("oldPassword")) != account->passwordDigest) {
      return Reply::envelope(nullptr, 0, "原密码错误");
    }
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    demoProfileNewPassword(store, phone, password);
    return Reply::envelope(nullptr, 1, "密码修改成功，请重新登录");
  });

  demoRouteForAnyone(service, "PUT", "/api/user/forgetpw", [&service](const RecordedRequest& request) {
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form,
                                            {demoText("password"), demoDigits("phoneNo"), demoDigits("validcode")});
    if (!body) return demoUnreadBodyReply();
    const std::string phone = body->text("phoneNo");
    const std::string password = body->text("password");
    DemoStore& store = demoStore(service);
    if (!demoProfileAccount(store, phone)) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    if (!demoIsCode(body->text("validcode"))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    demoProfileNewPassword(store, phone, password);
    return Reply::envelope(nullptr, 1, "密码已重置，请登录");
  });

  // The older recovery check: the number's code passes it and its reply carries that user's token.
  demoRouteForAnyone(service, "POST", "/api/user/forgetpw", [&service](const RecordedRequest& request) {
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form,
                                            {demoDigits("phoneNo"), demoDigits("validatCode"), demoText("appCode")});
    if (!body) return demoUnreadBodyReply();
    const std::string phone = body->text("phoneNo");
    const auto account = demoProfileAccount(demoStore(service), phone);
    if (!account) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    if (!demoIsCode(body->text("validatCode"))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    return Reply::json(Json{{"status", 1}, {"token", account->token}, {"message", ""}});
  }, Access::reads);

  // The codes: a registration code for any number the screens accept, a recovery code and its
  // check for a registered one; the bundled reply follows.
  struct CodeRoute {
    const char* method;
    const char* prefix;
    bool withType;
    bool registered;
  };
  for (const CodeRoute& code : {CodeRoute{"GET", "/v2/api/validcode/registuser/", true, false},
                                CodeRoute{"GET", "/v2/api/validcode/forgetpw/", true, true},
                                CodeRoute{"POST", "/v2/api/validcode/forgetpw/", false, true}}) {
    const Reply sent = demoProfileBundled(code.method, std::string(code.prefix) + "*");
    demoRouteForAnyone(service, code.method, std::string(code.prefix) + "*", [&service, sent, code](const RecordedRequest& request) {
      // The confirmation's code comes in its form; the asks for a code send none.
      const bool confirms = std::string(code.method) == "POST";
      const auto body = confirms ? DemoBody::readOrEmpty(request, DemoBody::Kind::form, {demoDigits("validcode")}) : DemoBody();
      if (!body) return demoUnreadBodyReply();
      std::string phone;
      if (!demoProfileCodePath(request.path.substr(std::string(code.prefix).size()), code.withType, phone)) {
        return Reply::envelope(nullptr, 0, kDemoProfileBadNumber);
      }
      if (code.registered && !demoProfileAccount(demoStore(service), phone)) {
        return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
      }
      if (confirms && !demoIsCode(body->text("validcode"))) {
        return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
      }
      return sent;
    }, Access::reads);
  }
}

// The mine tab's figures, all the user's: the real-name mark, and the followed shops, go-to-shop
// orders and liked ads, each as many as its list holds.
Reply demoProfileMine(LocalService& service, const std::string& phone) {
  const auto account = demoProfileAccount(demoStore(service), phone);
  const bool verified = account && demoProfileVerified(*account);
  const DemoUserMarks marks = demoUserMarks(service, phone);
  return Reply::envelope(Json{{"focusShopNum", std::to_string(marks.followedShops)},
                              {"consumeToShopNum", std::to_string(demoGoToShopOrderCount(service, phone))},
                              {"interestAdNum", std::to_string(marks.likedAds)},
                              {"authentication", verified}});
}

// The real-name check marks the user's record with the checked name, once: a verified name is not
// replaced. The check's answer and the mine tab's mark are the user's.
void demoProfileRealNameRoutes(LocalService& service) {
  demoRouteForUser(
      service, "POST", "/v2/api/user/myself",
      [&service](const RecordedRequest&, const std::string& phone) { return demoProfileMine(service, phone); }, Access::reads);

  const Reply passed = demoProfileBundled("POST", "/v2/api/user/realAuthentication");
  demoRouteForUser(service, "POST", "/v2/api/user/realAuthentication",
                   [&service, passed](const RecordedRequest& request, const std::string& phone) {
                     // An identity number may end in "X": both are texts.
                     const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::json, {demoText("realName"), demoText("idNumber")});
                     if (!body) return demoUnreadBodyReply();
                     const std::string name = body->text("realName");
                     const std::string number = body->text("idNumber");
                     if (name.empty() || number.empty()) return Reply::envelope(nullptr, 0, "请填写真实姓名和身份证号");
                     if (!demoReplyData(passed)) return passed;
                     DemoStore& store = demoStore(service);
                     auto account = demoProfileAccount(store, phone);
                     if (!account) return demoNoUserReply();
                     // A verified name is the user's for good: another device that asks again with
                     // the same pair passes, any other pair is refused and changes nothing.
                     if (demoProfileVerified(*account) && !demoRecordText(account->user, "realName").empty()) {
                       if (!demoProfileSameCheck(account->user, name, number)) {
                         return Reply::envelope(nullptr, 0, kDemoProfileVerifiedAlready);
                       }
                       return passed;
                     }
                     account->user["realAuthenticationId"] = 1;
                     account->user["realName"] = name;
                     account->user["_idNumber"] = demoProfileMaskedId(number);
                     account->user["_idDigest"] = demoProfileIdDigest(number);
                     demoProfileSaveRecord(store, phone, account->user);
                     return passed;
                   });

  // What the check holds: the user's checked name and masked number. The seeded user's is the
  // demo data's until it checks; a new user who has not checked has none.
  const Reply held = demoProfileBundled("GET", "/v2/api/user/getRealAuthentication");
  demoRouteForUser(service, "GET", "/v2/api/user/getRealAuthentication",
                   [&service, held](const RecordedRequest&, const std::string& phone) {
                     const auto account = demoProfileAccount(demoStore(service), phone);
                     if (account && !demoRecordText(account->user, "realName").empty()) {
                       return Reply::envelope(Json{{"realName", demoRecordText(account->user, "realName")},
                                                   {"idNumber", demoRecordText(account->user, "_idNumber")}});
                     }
                     if (phone == kDemoSeededPhone) return held;
                     return Reply::envelope(nullptr, 0, "尚未实名认证");
                   });
}

}  // namespace

std::optional<std::string> demoRequestPhone(LocalService& service, const RecordedRequest& request,
                                            const std::optional<std::string>& pageSource) {
  const auto ak = request.header("ak");
  if (!ak || ak->empty()) return std::nullopt;
  const auto decoded = foundation::Crypto::base64Decode(*ak);
  if (!decoded) return std::nullopt;
  // "phone:timestamp:md5(source)"; the signature proves the sender holds that user's token.
  const std::size_t first = decoded->find(':');
  const std::size_t second = first == std::string::npos ? first : decoded->find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const std::string phone = decoded->substr(0, first);
  const std::string timestamp = decoded->substr(first + 1, second - first - 1);
  const std::string sourceDigest = decoded->substr(second + 1);
  if (!demoSignedInTime(timestamp)) return std::nullopt;
  if (pageSource ? foundation::Crypto::md5HexUpToFirstZero(*pageSource) != sourceDigest
                 : !demoSignedFor(request, sourceDigest)) {
    return std::nullopt;
  }
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto query = store.prepare("SELECT token FROM users WHERE phone = :phone");
  if (!query.bind(":phone", phone).first()) return std::nullopt;
  const std::string expected = foundation::Crypto::sha1Hex(
      query.text(0) + timestamp + foundation::Crypto::md5HexUpToFirstZero(timestamp + sourceDigest));
  if (request.header("signature").value_or("") != expected) return std::nullopt;
  return phone;
}

std::optional<std::string> demoUploadTokenUser(LocalService& service, const std::string& token) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  return demoProfileUploadTokenUser(store, token);
}

Json demoUserRecord(LocalService& service, const std::string& phone) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto account = demoProfileAccount(store, phone);
  return account ? demoProfileUserOf(*account, phone) : Json::object();
}

long long demoFirstStart(LocalService& service) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  DemoTransaction transaction(store);
  auto query = store.prepare("SELECT at FROM first_start WHERE id = 1");
  long long at = 0;
  if (query.first()) {
    at = query.integer(0);
  } else {
    at = demoNowMillis() / 1000;
    store.prepare("INSERT INTO first_start(id, at) VALUES (1, :at)").bind(":at", at).run();
  }
  transaction.commit();
  return at;
}

void installDemoProfile(LocalService& service) {
  installDemoStore(service);
  Json works = demoBundledBody("GET", "/v2/api/resources/works");
  works = works.is_object() && works["data"].is_object() ? works["data"].value("works", Json::array()) : Json::array();

  demoProfileAccountRoutes(service);
  demoProfileRealNameRoutes(service);
  demoRouteForUser(service, "PUT", "/api/user/person",
                   [&service, works, fields = demoProfilePersonFields()](const RecordedRequest& request, const std::string& phone) {
                     return demoProfilePerson(service, works, fields, request, phone);
                   });
  // The cloud store's upload token, the signed user's own.
  demoRouteForUser(service, "GET", "/v2/api/configuration/qiniu_token", [&service](const RecordedRequest&, const std::string& phone) {
    const auto account = demoProfileAccount(demoStore(service), phone);
    if (!account) return demoNoUserReply();
    return Reply::envelope(Json{{"_default", demoProfileUploadToken(phone, account->token)}});
  });
  demoRouteForUploader(service, "POST", "/", [&service](const RecordedRequest& request, const std::string&) {
    return demoProfileUpload(service, request);
  });
  demoRouteForAnyone(service, "GET", std::string(kDemoProfileUploadsPath) + "*",
                     [&service](const RecordedRequest& request) { return demoProfileServe(service, request); });
}

}  // namespace devservice
