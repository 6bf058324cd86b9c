// The demo user's profile as the stand-in service keeps it: what a profile save sent is what the
// next log-in and save return, and an uploaded picture is kept and served, so an edited avatar
// shows. A passed real-name check marks the record, so a later log-in or profile save keeps the
// mark. The demo has one user, the log-in's: another number can neither log in nor register, and
// the password is the one last set (at first "demo1234"), so a changed or reset password takes
// effect. With a data directory the state lives in its "demo-service" folder and outlasts a restart.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoProfileUploadsPath = "/demo/uploads/";
constexpr const char* kDemoProfileFirstPassword = "demo1234";

struct DemoProfileState {
  std::mutex mutex;
  std::filesystem::path directory;  // empty: kept in memory only
  Json loginData = Json::object();  // the demo log-in's "data", its "user" replaced as saved
  Json works = Json::array();
  std::map<std::string, std::string> uploads;  // key -> bytes, when there is no directory
  std::string phone;                // the one user's number
  std::string passwordDigest;       // MD5 of the password that logs in now
  DemoKept account{"account"};
};

std::string demoProfileDigest(const std::string& password) { return foundation::Crypto::md5Hex("orvalo-demo:" + password); }

// What a request from another number than the demo user's is told.
std::string demoProfileOneUser(const DemoProfileState& state) {
  return "演示服务只有一个用户，请用" + state.phone + "登录";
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
  const std::time_t now = std::time(nullptr);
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

// The log-in data as sent: an avatar on this service gets the address the client reached it by.
Json demoProfileReplyData(const DemoProfileState& state, const RecordedRequest& request) {
  Json data = state.loginData;
  Json& user = data["user"];
  if (user.is_object() && user.contains("head") && user["head"].is_string()) {
    const std::string head = user["head"].get<std::string>();
    if (head.rfind(kDemoProfileUploadsPath, 0) == 0) user["head"] = "http://" + request.header("Host").value_or("127.0.0.1") + head;
  }
  return data;
}

void demoProfileSave(const DemoProfileState& state) {
  if (state.directory.empty()) return;
  demoWriteFile(state.directory / "profile.json", foundation::toJsonText(state.loginData["user"]));
}

Reply demoProfilePerson(DemoProfileState& state, const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(state.mutex);
  // A job the works tree does not hold refuses the whole save.
  Json work;
  if (auto id = request.formValue("work")) {
    work = demoProfileFindWork(state.works, *id);
    if (work.is_null()) return Reply::envelope(nullptr, 0, "职业不存在");
  }
  Json& user = state.loginData["user"];
  if (!user.is_object()) user = Json::object();
  for (const char* key : {"name", "sex", "birthday", "constellation", "salary", "interests"}) {
    if (auto value = request.formValue(key)) user[key] = *value;
  }
  if (auto birthday = request.formValue("birthday")) user["age"] = demoProfileAge(*birthday);
  if (auto head = request.formValue("head")) user["head"] = demoProfileHead(*head);
  if (!work.is_null()) {
    user["workId"] = work["id"];
    user["work"] = std::move(work);
  }
  demoProfileSave(state);
  return Reply::envelope(demoProfileReplyData(state, request), 1, "保存成功");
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

Json demoProfileUserNow(DemoProfileState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  Json user = state.loginData.value("user", Json::object());
  user["mobileNo"] = state.phone;
  return user;
}

std::shared_ptr<DemoProfileState> demoProfileState(LocalService& service) {
  return std::static_pointer_cast<DemoProfileState>(
      service.sharedState("profile", [] { return std::static_pointer_cast<void>(std::make_shared<DemoProfileState>()); }));
}

// Log-in, registration and the two password routes of the one demo user.
void demoProfileAccountRoutes(LocalService& service, const std::shared_ptr<DemoProfileState>& state) {
  auto purse = demoPurse(service);
  service.route("POST", "/api/user/authentication", [state, purse](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (request.formValue("phoneNo").value_or("") != state->phone) return Reply::envelope(nullptr, 0, demoProfileOneUser(*state));
    if (demoProfileDigest(request.formValue("password").value_or("")) != state->passwordDigest) {
      return Reply::envelope(nullptr, 0, "密码错误");
    }
    Json data = demoProfileReplyData(*state, request);
    // The income the wallet shows.
    if (data["user"].is_object()) {
      std::lock_guard<std::mutex> purseLock(purse->mutex);
      data["user"]["income"] = demoAccumulatedIncomeFen(*purse);
    }
    return Reply::envelope(data);
  });
  auto setPassword = [](DemoProfileState& s, const std::string& password) {
    s.passwordDigest = demoProfileDigest(password);
    s.account.save(Json{{"passwordDigest", s.passwordDigest}});
  };
  service.route("PUT", "/api/user/password", [state, setPassword](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string password = request.formValue("password").value_or("");
    if (demoProfileDigest(request.formValue("oldPassword").value_or("")) != state->passwordDigest) {
      return Reply::envelope(nullptr, 0, "原密码错误");
    }
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    setPassword(*state, password);
    return Reply::envelope(nullptr, 1, "密码修改成功，请重新登录");
  });
  service.route("PUT", "/api/user/forgetpw", [state, setPassword](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string password = request.formValue("password").value_or("");
    if (request.formValue("phoneNo").value_or("") != state->phone) return Reply::envelope(nullptr, 0, demoProfileOneUser(*state));
    if (request.formValue("validcode").value_or("").empty()) return Reply::envelope(nullptr, 0, "验证码错误");
    if (password.empty()) return Reply::envelope(nullptr, 0, "请输入新密码");
    setPassword(*state, password);
    return Reply::envelope(nullptr, 1, "密码已重置，请登录");
  });
  // A number in the path ("/v2/api/validcode/forgetpw/13800138000/0") other than the user's is
  // refused; the user's goes on to the route as it was.
  for (const auto& [method, prefix] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/v2/api/validcode/forgetpw/"}, {"POST", "/v2/api/validcode/forgetpw/"},
           {"GET", "/v2/api/validcode/registuser/"}}) {
    auto inner = service.handlerFor(method, prefix + "*");
    service.route(method, prefix + "*", [state, inner, prefix = prefix](const RecordedRequest& request) {
      const std::string rest = request.path.substr(prefix.size());
      const std::string phone = rest.substr(0, rest.find('/'));
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (phone != state->phone) return Reply::envelope(nullptr, 0, demoProfileOneUser(*state));
      }
      return inner ? inner(request) : Reply::envelope(nullptr);
    });
  }
  service.route("POST", "/api/user/registration", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (request.formValue("phoneNo").value_or("") == state->phone) return Reply::envelope(nullptr, 0, "该手机号已注册，请直接登录");
    return Reply::envelope(nullptr, 0, demoProfileOneUser(*state));
  });
}

}  // namespace

Json demoUserRecord(LocalService& service) { return demoProfileUserNow(*demoProfileState(service)); }

void installDemoProfile(LocalService& service) {
  auto state = demoProfileState(service);
  Json login = demoBundledBody("POST", "/api/user/authentication");
  if (login.is_object() && login["data"].is_object()) state->loginData = login["data"];
  state->phone = state->loginData.value("user", Json::object()).value("mobileNo", "");
  Json works = demoBundledBody("GET", "/v2/api/resources/works");
  if (works.is_object() && works["data"].is_object()) state->works = works["data"].value("works", Json::array());

  const auto dataDirectory = foundation::UserDefaults::dataDirectory();
  if (!dataDirectory.empty()) {
    state->directory = dataDirectory / "demo-service";
    if (auto saved = foundation::parseJson(demoReadFile(state->directory / "profile.json"));
        saved && saved->is_object()) {
      state->loginData["user"] = *saved;
    }
  }

  state->passwordDigest = demoProfileDigest(kDemoProfileFirstPassword);
  if (const Json kept = state->account.load(); kept.contains("passwordDigest") && kept["passwordDigest"].is_string()) {
    state->passwordDigest = kept["passwordDigest"].get<std::string>();
  }
  demoProfileAccountRoutes(service, state);
  // The mine tab's real-name mark is the user record's.
  demoEditReplies(service, "POST", "/v2/api/user/myself", [state](Json& data, const RecordedRequest&) {
    const Json user = demoProfileUserNow(*state);
    data["authentication"] = user.contains("realAuthenticationId") && !user["realAuthenticationId"].is_null();
  });
  auto realName = service.handlerFor("POST", "/v2/api/user/realAuthentication");
  service.route("POST", "/v2/api/user/realAuthentication", [state, realName](const RecordedRequest& request) {
    Reply reply = realName ? realName(request) : Reply::envelope(nullptr);
    auto body = foundation::parseJson(reply.body);
    if (!body || !body->is_object() || body->value("status", 0) != 1) return reply;
    std::lock_guard<std::mutex> lock(state->mutex);
    Json& user = state->loginData["user"];
    if (!user.is_object()) user = Json::object();
    user["realAuthenticationId"] = 1;
    demoProfileSave(*state);
    return reply;
  });
  service.route("PUT", "/api/user/person",
                [state](const RecordedRequest& request) { return demoProfilePerson(*state, request); });
  service.route("POST", "/", [state](const RecordedRequest& request) { return demoProfileUpload(*state, request); });
  service.route("GET", std::string(kDemoProfileUploadsPath) + "*",
                [state](const RecordedRequest& request) { return demoProfileServe(*state, request); });
}

}  // namespace devservice
