// The demo's users as the stand-in service keeps them: the seeded user (13800138000, whose
// password is at first "demo1234") and every number registered since, each with its own
// password, token, profile and real-name mark. A new number is a new user: it gets a code and
// registers, logs in with its own password, and starts with an empty profile. What a profile save
// sent is what the next log-in and save return; an uploaded picture is kept and served, so an
// edited avatar shows; a passed real-name check marks the record and names the checked name. The
// age is always the birthday's. A request is the user's whose number its "ak" header names and
// whose token signed it; a request without one is no user's. A changed or reset password ends the
// user's token. With a data directory the state lives in its "demo-service"
// folder and outlasts a restart; a change that could not be kept there is answered as failed and
// is not in effect.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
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

// One registered user.
struct DemoProfileAccount {
  std::string passwordDigest;  // MD5 of the password that logs in now
  std::string token;           // the log-in's token
  // The user record as kept; keys starting with "_" are the service's own and never sent
  // ("_idNumber": the checked identity number, masked).
  Json user = Json::object();
};

struct DemoProfileState {
  std::mutex mutex;
  std::filesystem::path directory;  // empty: kept in memory only
  std::map<std::string, DemoProfileAccount> accounts;  // by number
  long long nextId = 20001;         // the next new user's id
  Json works = Json::array();
  std::map<std::string, std::string> uploads;  // key -> bytes, when there is no directory
  // The seeded user's record lives in "profile.json" and its password in "account.json", as in
  // the demo's one-user days; every other user in "account-<number>.json" of its own, and the next
  // id in "user-ids.json". "users.json", where earlier versions kept every other user, is read for
  // a user without a file of its own and no longer written.
  DemoKept account{"account"};
  DemoKept ids{"user-ids"};
  DemoKept users{"users"};
};

DemoKept demoProfileAccountFile(const std::string& phone) { return DemoKept("account-" + phone); }

// A kept account; throws on a value of the wrong kind.
DemoProfileAccount demoProfileKeptAccount(const Json& entry) {
  DemoProfileAccount account;
  account.passwordDigest = demoKeptText(entry.at("passwordDigest"));
  account.token = demoKeptText(entry.at("token"));
  account.user = entry.at("user");
  if (!account.user.is_object()) throw std::invalid_argument("kept user");
  return account;
}

std::string demoProfileDigest(const std::string& password) { return foundation::Crypto::md5Hex("orvalo-demo:" + password); }

std::string demoProfileText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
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

// The user record as sent: the number, the age the birthday gives, without the service's own keys.
Json demoProfileUserOf(const DemoProfileAccount& account, const std::string& phone) {
  Json user = account.user.is_object() ? account.user : Json::object();
  for (auto it = user.begin(); it != user.end();) {
    it = it.key().rfind('_', 0) == 0 ? user.erase(it) : std::next(it);
  }
  user["mobileNo"] = phone;
  user["age"] = demoProfileAge(demoProfileText(user, "birthday"));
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
  const std::string head = demoProfileText(user, "head");
  if (head.rfind(kDemoProfileUploadsPath, 0) == 0) user["head"] = "http://" + request.header("Host").value_or("127.0.0.1") + head;
  std::string nature = demoProfileText(user, "userNature").empty() ? "0" : demoProfileText(user, "userNature");
  // A user who owns a shop is a merchant, whose mine tab opens the store list.
  {
    auto world = demoWorld(service);
    std::lock_guard<std::mutex> lock(world->mutex);
    for (const auto& [id, owner] : world->owners) {
      if (owner == phone) nature = "1";
    }
  }
  {
    auto purse = demoPurse(service, phone);
    std::lock_guard<std::mutex> lock(purse->mutex);
    user["income"] = demoAccumulatedIncomeFen(*purse);
  }
  return Json{{"token", account.token}, {"userNature", nature}, {"user", user}};
}

// Keeps a user other than the seeded one, in its own file.
bool demoProfileKeepUser(const DemoProfileState& state, const std::string& phone) {
  const DemoProfileAccount& account = state.accounts.at(phone);
  return demoProfileAccountFile(phone).save(
      Json{{"passwordDigest", account.passwordDigest}, {"token", account.token}, {"user", account.user}});
}

// Keeps the record (or, with `password`, the password and token) of the user of `phone`; false when it
// could not.
bool demoProfileKeep(const DemoProfileState& state, const std::string& phone, bool password) {
  if (phone != kDemoSeededPhone) return demoProfileKeepUser(state, phone);
  const DemoProfileAccount& account = state.accounts.at(phone);
  if (password) return state.account.save(Json{{"passwordDigest", account.passwordDigest}, {"token", account.token}});
  if (state.directory.empty()) return true;
  return demoWriteFile(state.directory / "profile.json", foundation::toJsonText(account.user));
}

// Changes the account of `phone` (registered) by `change` and keeps it; when it could not be
// kept, the account is put back as it was and the change is not in effect.
template <typename Change>
bool demoProfileChange(DemoProfileState& state, const std::string& phone, bool password, Change&& change) {
  DemoProfileAccount& account = state.accounts.at(phone);
  const DemoProfileAccount before = account;
  change(account);
  if (demoProfileKeep(state, phone, password)) return true;
  account = before;
  return false;
}

// The registered user a request names, or the reply to give it instead.
std::optional<std::string> demoProfileRequester(LocalService& service, const RecordedRequest& request, Reply& refusal) {
  auto phone = demoRequestPhone(service, request);
  if (!phone) refusal = demoNoUserReply();
  return phone;
}

Reply demoProfilePerson(LocalService& service, DemoProfileState& state, const RecordedRequest& request) {
  Reply refusal;
  const auto phone = demoProfileRequester(service, request, refusal);
  if (!phone) return refusal;
  std::lock_guard<std::mutex> lock(state.mutex);
  // A job the works tree does not hold refuses the whole save.
  Json work;
  if (auto id = request.formValue("work")) {
    work = demoProfileFindWork(state.works, *id);
    if (work.is_null()) return Reply::envelope(nullptr, 0, "职业不存在");
  }
  const bool kept = demoProfileChange(state, *phone, false, [&](DemoProfileAccount& account) {
    Json& user = account.user;
    if (!user.is_object()) user = Json::object();
    for (const char* key : {"name", "sex", "birthday", "constellation", "salary", "interests"}) {
      if (auto value = request.formValue(key)) user[key] = *value;
    }
    if (auto head = request.formValue("head")) user["head"] = demoProfileHead(*head);
    if (!work.is_null()) {
      user["workId"] = work["id"];
      user["work"] = work;
    }
  });
  if (!kept) return demoKeepFailureReply();
  return Reply::envelope(demoProfileLoginData(service, state.accounts.at(*phone), *phone, request), 1, "保存成功");
}

Reply demoProfileUpload(DemoProfileState& state, const RecordedRequest& request) {
  const RecordedPart* token = request.part("token");
  const RecordedPart* file = request.part("file");
  if (!token || token->content.empty()) return Reply::json({{"error", "bad token"}}, 401);
  if (!file || file->content.empty()) return Reply::json({{"error", "no file"}}, 400);
  const std::string key = "upload-" + foundation::Crypto::md5Hex(file->content);
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.directory.empty()) {
    state.uploads[key] = file->content;
  } else {
    demoWriteFile(state.directory / "uploads" / key, file->content);
  }
  return Reply::json({{"key", key}, {"hash", key}});
}

Reply demoProfileServe(DemoProfileState& state, const RecordedRequest& request) {
  const std::string key = request.path.substr(std::string(kDemoProfileUploadsPath).size());
  if (!demoIsUploadKey(key)) return Reply::text("not found", "text/plain", 404);
  std::lock_guard<std::mutex> lock(state.mutex);
  std::string bytes;
  if (state.directory.empty()) {
    auto it = state.uploads.find(key);
    if (it != state.uploads.end()) bytes = it->second;
  } else {
    bytes = demoReadFile(state.directory / "uploads" / key);
  }
  if (bytes.empty()) return Reply::text("not found", "text/plain", 404);
  const bool png = bytes.rfind("\x89PNG", 0) == 0;
  return Reply::text(bytes, png ? "image/png" : "image/jpeg");
}

std::shared_ptr<DemoProfileState> demoProfileState(LocalService& service) {
  return std::static_pointer_cast<DemoProfileState>(
      service.sharedState("profile", [] { return std::static_pointer_cast<void>(std::make_shared<DemoProfileState>()); }));
}

// A user's token: made at the registration and again at each change of the password.
std::string demoProfileNewToken(const std::string& phone) {
  std::random_device random;
  return "demo-token-" + foundation::Crypto::md5Hex(phone + ":" + std::to_string(demoNowMillis()) + ":" +
                                                    std::to_string(random()) + std::to_string(random()));
}

// A changed or reset password ends the token every signed-in device holds: their next call is an
// expired login, and the next log-in gives the new token.
void demoProfileNewPassword(DemoProfileAccount& account, const std::string& phone, const std::string& password) {
  account.passwordDigest = demoProfileDigest(password);
  account.token = demoProfileNewToken(phone);
}

// An identity number as the service reports it back: its first six and last four characters.
std::string demoProfileMaskedId(const std::string& number) {
  if (number.size() <= 10) return std::string(number.size(), '*');
  return number.substr(0, 6) + std::string(number.size() - 10, '*') + number.substr(number.size() - 4);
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

// Log-in, registration, the codes and the two password routes.
void demoProfileAccountRoutes(LocalService& service, const std::shared_ptr<DemoProfileState>& state) {
  service.route("POST", "/api/user/authentication", [&service, state](const RecordedRequest& request) {
    const std::string phone = request.formValue("phoneNo").value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    auto account = state->accounts.find(phone);
    if (account == state->accounts.end()) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    if (demoProfileDigest(request.formValue("password").value_or("")) != account->second.passwordDigest) {
      return Reply::envelope(nullptr, 0, "密码错误");
    }
    return Reply::envelope(demoProfileLoginData(service, account->second, phone, request));
  });

  service.route("POST", "/api/user/registration", [&service, state](const RecordedRequest& request) {
    const std::string phone = request.formValue("phoneNo").value_or("");
    const std::string password = request.formValue("password").value_or("");
    if (!demoIsPhone(phone)) return Reply::envelope(nullptr, 0, kDemoProfileBadNumber);
    if (!demoIsCode(request.formValue("validcode").value_or(""))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    // The screens' password rule, the comma in its brackets included.
    static const std::regex passwordRule("^[a-z,A-Z,0-9]{6,16}$");
    if (!std::regex_match(password, passwordRule)) return Reply::envelope(nullptr, 0, "密码由数字和字母组成，6-16位");
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->accounts.count(phone)) return Reply::envelope(nullptr, 0, "该手机号已注册，请直接登录");
    DemoProfileAccount account;
    account.passwordDigest = demoProfileDigest(password);
    account.token = demoProfileNewToken(phone);
    // A new user: an empty profile (no sex, birthday, interests or salary), no real-name mark.
    account.user = Json{{"id", std::to_string(state->nextId)}, {"username", phone}, {"name", ""},
                        {"registerTime", std::to_string(demoNowMillis())}, {"sex", ""}, {"birthday", ""},
                        {"constellation", ""}, {"salary", ""}, {"interests", ""}, {"head", ""}, {"level", "1"},
                        {"score", "0"}, {"belowAmount1", "0"}, {"userNature", "0"}};
    // The id is kept given before the account is kept, so that no id is given twice.
    if (!state->ids.save(Json{{"nextId", state->nextId + 1}})) return demoKeepFailureReply();
    ++state->nextId;
    state->accounts[phone] = account;
    if (!demoProfileKeepUser(*state, phone)) {
      state->accounts.erase(phone);
      return demoKeepFailureReply();
    }
    return Reply::envelope(demoProfileLoginData(service, account, phone, request), 1, "注册成功");
  });

  service.route("PUT", "/api/user/password", [&service, state](const RecordedRequest& request) {
    Reply refusal;
    const auto phone = demoProfileRequester(service, request, refusal);
    if (!phone) return refusal;
    const std::string password = request.formValue("password").value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    if (demoProfileDigest(request.formValue("oldPassword").value_or("")) != state->accounts.at(*phone).passwordDigest) {
      return Reply::envelope(nullptr, 0, "原密码错误");
    }
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    if (!demoProfileChange(*state, *phone, true, [&](DemoProfileAccount& a) { demoProfileNewPassword(a, *phone, password); })) {
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "密码修改成功，请重新登录");
  });

  service.route("PUT", "/api/user/forgetpw", [state](const RecordedRequest& request) {
    const std::string phone = request.formValue("phoneNo").value_or("");
    const std::string password = request.formValue("password").value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->accounts.count(phone)) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    if (!demoIsCode(request.formValue("validcode").value_or(""))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    if (!demoProfileChange(*state, phone, true, [&](DemoProfileAccount& a) { demoProfileNewPassword(a, phone, password); })) {
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "密码已重置，请登录");
  });

  // The older recovery check: the number's code passes it and its reply carries that user's token.
  service.route("POST", "/api/user/forgetpw", [state](const RecordedRequest& request) {
    const std::string phone = request.formValue("phoneNo").value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    auto account = state->accounts.find(phone);
    if (account == state->accounts.end()) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
    if (!demoIsCode(request.formValue("validatCode").value_or(""))) return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
    return Reply::json(Json{{"status", 1}, {"token", account->second.token}, {"message", ""}});
  });

  // The codes: a registration code for any number the screens accept, a recovery code and its
  // check for a registered one; the route's own reply follows.
  struct CodeRoute {
    const char* method;
    const char* prefix;
    bool withType;
    bool registered;
  };
  for (const CodeRoute& code : {CodeRoute{"GET", "/v2/api/validcode/registuser/", true, false},
                                CodeRoute{"GET", "/v2/api/validcode/forgetpw/", true, true},
                                CodeRoute{"POST", "/v2/api/validcode/forgetpw/", false, true}}) {
    auto inner = service.handlerFor(code.method, std::string(code.prefix) + "*");
    service.route(code.method, std::string(code.prefix) + "*", [state, inner, code](const RecordedRequest& request) {
      std::string phone;
      if (!demoProfileCodePath(request.path.substr(std::string(code.prefix).size()), code.withType, phone)) {
        return Reply::envelope(nullptr, 0, kDemoProfileBadNumber);
      }
      if (code.registered) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->accounts.count(phone)) return Reply::envelope(nullptr, 0, kDemoProfileUnknownNumber);
      }
      if (std::string(code.method) == "POST" && !demoIsCode(request.formValue("validcode").value_or(""))) {
        return Reply::envelope(nullptr, 0, kDemoProfileBadCode);
      }
      return inner ? inner(request) : Reply::envelope(nullptr);
    });
  }
}

// The mine tab's figures, all the user's: the real-name mark, and the followed shops, go-to-shop
// orders and liked ads, each as many as its list holds. A call of no user is an expired login.
Reply demoProfileMine(LocalService& service, DemoProfileState& state, const RecordedRequest& request) {
  Reply refusal;
  const auto phone = demoProfileRequester(service, request, refusal);
  if (!phone) return refusal;
  bool verified = false;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    auto account = state.accounts.find(*phone);
    verified = account != state.accounts.end() && demoProfileVerified(account->second);
  }
  // Counted without the lock: the lists answer from their own state.
  const DemoUserMarks marks = demoUserMarks(service, *phone);
  return Reply::envelope(Json{{"focusShopNum", std::to_string(marks.followedShops)},
                              {"consumeToShopNum", std::to_string(demoGoToShopOrderCount(service, *phone))},
                              {"interestAdNum", std::to_string(marks.likedAds)},
                              {"authentication", verified}});
}

// The real-name check marks the user's record with the checked name; the check's answer and the
// mine tab's mark are the user's.
void demoProfileRealNameRoutes(LocalService& service, const std::shared_ptr<DemoProfileState>& state) {
  service.route("POST", "/v2/api/user/myself",
                [&service, state](const RecordedRequest& request) { return demoProfileMine(service, *state, request); });

  auto check = service.handlerFor("POST", "/v2/api/user/realAuthentication");
  service.route("POST", "/v2/api/user/realAuthentication", [&service, state, check](const RecordedRequest& request) {
    Reply refusal;
    const auto phone = demoProfileRequester(service, request, refusal);
    if (!phone) return refusal;
    // The client sends a JSON body; a form says the same.
    const auto body = request.jsonBody();
    auto sent = [&](const char* key) {
      return body ? demoProfileText(*body, key) : request.formValue(key).value_or("");
    };
    const std::string name = sent("realName");
    const std::string number = sent("idNumber");
    if (name.empty() || number.empty()) return Reply::envelope(nullptr, 0, "请填写真实姓名和身份证号");
    Reply reply = check ? check(request) : Reply::envelope(nullptr);
    if (!demoReplyData(reply)) return reply;
    std::lock_guard<std::mutex> lock(state->mutex);
    const bool kept = demoProfileChange(*state, *phone, false, [&](DemoProfileAccount& account) {
      if (!account.user.is_object()) account.user = Json::object();
      account.user["realAuthenticationId"] = 1;
      account.user["realName"] = name;
      account.user["_idNumber"] = demoProfileMaskedId(number);
    });
    return kept ? reply : demoKeepFailureReply();
  });

  // What the check holds: the user's checked name and masked number. The seeded user's is the
  // demo data's until it checks; a new user who has not checked has none.
  auto held = service.handlerFor("GET", "/v2/api/user/getRealAuthentication");
  service.route("GET", "/v2/api/user/getRealAuthentication", [&service, state, held](const RecordedRequest& request) {
    Reply refusal;
    const auto phone = demoProfileRequester(service, request, refusal);
    if (!phone) return refusal;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      const DemoProfileAccount& account = state->accounts.at(*phone);
      if (!demoProfileText(account.user, "realName").empty()) {
        return Reply::envelope(Json{{"realName", demoProfileText(account.user, "realName")},
                                    {"idNumber", demoProfileText(account.user, "_idNumber")}});
      }
    }
    if (*phone == kDemoSeededPhone && held) return held(request);
    return Reply::envelope(nullptr, 0, "尚未实名认证");
  });
}

// The seeded user from the demo data and what was kept of it; the users registered since.
void demoProfileLoad(DemoProfileState& state) {
  DemoProfileAccount seeded;
  Json login = demoBundledBody("POST", "/api/user/authentication");
  if (login.is_object() && login["data"].is_object()) {
    seeded.token = demoProfileText(login["data"], "token");
    seeded.user = login["data"].value("user", Json::object());
    if (!seeded.user.is_object()) seeded.user = Json::object();
    // The income is the purse's, the age the birthday's.
    seeded.user.erase("income");
    seeded.user.erase("age");
  }
  if (!state.directory.empty()) {
    if (auto saved = foundation::parseJson(demoReadFile(state.directory / "profile.json")); saved && saved->is_object()) {
      seeded.user = *saved;
    }
  }
  seeded.passwordDigest = demoProfileDigest(kDemoProfileFirstPassword);
  if (const Json kept = state.account.load(); kept.contains("passwordDigest") && kept["passwordDigest"].is_string()) {
    seeded.passwordDigest = kept["passwordDigest"].get<std::string>();
    if (kept.contains("token") && kept["token"].is_string() && !kept["token"].get<std::string>().empty()) {
      seeded.token = kept["token"].get<std::string>();
    }
  }
  state.accounts[kDemoSeededPhone] = seeded;

  state.users.restore([&state](const Json& kept) {
    std::map<std::string, DemoProfileAccount> users;
    for (const auto& [phone, entry] : kept.at("users").items()) {
      if (!demoIsPhone(phone) || phone == kDemoSeededPhone) throw std::invalid_argument("kept number");
      users[phone] = demoProfileKeptAccount(entry);
    }
    const long long next = demoKeptInteger(kept.at("nextId"), 0, 1'000'000'000);
    for (auto& [phone, account] : users) state.accounts[phone] = std::move(account);
    state.nextId = next;
  });
  // Each user's own file, which holds the user as it stands now.
  if (!state.directory.empty()) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(state.directory, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      constexpr std::string_view prefix = "account-", suffix = ".json";
      if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        continue;
      }
      const std::string phone = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
      if (!demoIsPhone(phone) || phone == kDemoSeededPhone) continue;
      demoProfileAccountFile(phone).restore(
          [&](const Json& kept) { state.accounts[phone] = demoProfileKeptAccount(kept); });
    }
  }
  state.ids.restore([&state](const Json& kept) {
    state.nextId = std::max(state.nextId, demoKeptInteger(kept.at("nextId"), 0, 1'000'000'000));
  });
  // Past every id given, whatever a file set aside said.
  for (const auto& [phone, account] : state.accounts) {
    const long long id = std::atoll(demoProfileText(account.user, "id").c_str());
    if (id >= state.nextId && id < 1'000'000'000) state.nextId = id + 1;
  }
}

}  // namespace

std::optional<std::string> demoRequestPhone(LocalService& service, const RecordedRequest& request) {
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
  auto state = demoProfileState(service);
  std::lock_guard<std::mutex> lock(state->mutex);
  auto account = state->accounts.find(phone);
  if (account == state->accounts.end()) return std::nullopt;
  const std::string expected = foundation::Crypto::sha1Hex(
      account->second.token + timestamp + foundation::Crypto::md5HexUpToFirstZero(timestamp + sourceDigest));
  if (request.header("signature").value_or("") != expected) return std::nullopt;
  return phone;
}

std::vector<std::string> demoUserPhones(LocalService& service) {
  auto state = demoProfileState(service);
  std::lock_guard<std::mutex> lock(state->mutex);
  std::vector<std::string> phones;
  for (const auto& [phone, account] : state->accounts) phones.push_back(phone);
  return phones;
}

Json demoUserRecord(LocalService& service, const std::string& phone) {
  auto state = demoProfileState(service);
  std::lock_guard<std::mutex> lock(state->mutex);
  auto account = state->accounts.find(phone);
  return account == state->accounts.end() ? Json::object() : demoProfileUserOf(account->second, phone);
}

void installDemoProfile(LocalService& service) {
  auto state = demoProfileState(service);
  const auto dataDirectory = foundation::UserDefaults::dataDirectory();
  if (!dataDirectory.empty()) state->directory = dataDirectory / "demo-service";
  Json works = demoBundledBody("GET", "/v2/api/resources/works");
  if (works.is_object() && works["data"].is_object()) state->works = works["data"].value("works", Json::array());
  demoProfileLoad(*state);

  demoProfileAccountRoutes(service, state);
  demoProfileRealNameRoutes(service, state);
  service.route("PUT", "/api/user/person",
                [&service, state](const RecordedRequest& request) { return demoProfilePerson(service, *state, request); });
  service.route("POST", "/", [state](const RecordedRequest& request) { return demoProfileUpload(*state, request); });
  service.route("GET", std::string(kDemoProfileUploadsPath) + "*",
                [state](const RecordedRequest& request) { return demoProfileServe(*state, request); });
}

}  // namespace devservice
