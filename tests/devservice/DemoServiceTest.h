#pragma once

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace demotest {

// Sets the process's time zone, which the in-process service and the date texts both read, and
// puts the one before back however the test ends.
class ProcessZone {
 public:
  ProcessZone() {
    if (const char* tz = std::getenv("TZ")) before_ = tz;
  }
  ~ProcessZone() {
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ProcessZone(const ProcessZone&) = delete;
  ProcessZone& operator=(const ProcessZone&) = delete;
  void set(const char* name) {
    ::setenv("TZ", name, 1);
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

// The demo service on loopback, asked over plain HTTP as the app would, and started again on the
// same data directory when a test needs to see what outlasts a restart.
class DemoServiceTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
    current_ = &service();
    seededToken_ = seededToken(current_->port());
    ASSERT_FALSE(seededToken_.empty()) << "the seeded user's log-in was refused";
  }
  void TearDown() override {
    committedReader_.reset();
    if (restarted_) restarted_->stop();
    ServiceTest::TearDown();
  }

  // Moves on each time the service commits a change to its database (SQLite's data_version, read
  // on a connection of the test's own): a call that keeps nothing leaves it as it was.
  long long committed() {
    if (!committedReader_) {
      committedReader_ = std::make_unique<testsupport::OtherProgram>(dataDir() / "demo-service" / "demo.sqlite3");
    }
    return committedReader_->number("PRAGMA data_version");
  }

  // A new demo service on the same data directory, answering from now on.
  void restart() {
    if (restarted_) restarted_->stop();
    restarted_ = std::make_unique<devservice::LocalService>();
    restarted_->recordRequests();
    std::string error;
    ASSERT_TRUE(restarted_->startDemo(&error)) << error;
    current_ = restarted_.get();
    // A database made anew (forgotten, or set aside as damaged) makes the seeded user a token of
    // its own; the first password tells it while it still logs in.
    if (const std::string token = seededToken(current_->port()); !token.empty()) seededToken_ = token;
  }

  // A client whose calls are the seeded user's, signed as the app signs them (headers given with
  // a call come first and win).
  SignedClient client() const { return clientOf(kSeededPhone, seededToken_); }
  // A client whose calls are signed as the app signs them for the user of `phone` holding `token`.
  SignedClient clientOf(const std::string& phone, const std::string& token) const {
    return SignedClient(current_->port(), phone, token);
  }
  // A client that signs nothing, as a tool asking by hand.
  httplib::Client unsignedClient() const {
    httplib::Client c("127.0.0.1", current_->port());
    c.set_keep_alive(false);
    return c;
  }
  // The port of the service answering now.
  int port() const { return current_->port(); }
  // The service answering now: the first, or the one a restart started.
  devservice::LocalService& serviceNow() { return *current_; }
  // The seeded user's token after a change of the password ended the first one.
  void useSeededToken(const std::string& token) { seededToken_ = token; }
  // The seeded user's token now: random, made at the first start on the data directory.
  const std::string& seededTokenNow() const { return seededToken_; }

  // A client that signs the calls of the user of `phone` as the app does: with `token`, else the
  // one its last log-in or registration gave (`noteToken`), else the seeded user's now.
  SignedClient as(const std::string& phone, std::optional<std::string> token = std::nullopt) const {
    if (!token) {
      auto known = tokens_.find(phone);
      token = known != tokens_.end() ? known->second : phone == kSeededPhone ? seededToken_ : std::string();
    }
    return clientOf(phone, *token);
  }
  // Notes the token a log-in or registration reply gives its number.
  Json noteToken(const std::string& phone, Json reply) {
    if (reply["status"] == 1 && reply["data"].is_object() && reply["data"]["token"].is_string()) {
      tokens_[phone] = reply["data"]["token"].get<std::string>();
    }
    return reply;
  }
  // Registers `phone` (password abc123) as the registration screen does; the token it gives, noted.
  std::string registerUser(const std::string& phone) {
    EXPECT_EQ(get("/v2/api/validcode/registuser/" + phone + "/0")["status"], 1);
    const Json made = noteToken(phone, postForm("/api/user/registration", "phoneNo=" + phone +
                                                                              "&recommendPhoneNo=&validcode=1234&password=abc123"
                                                                              "&appCode=Orvalo_iOS"));
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].is_object() ? made["data"].value("token", "") : "";
  }
  Json getAs(const std::string& phone, const std::string& path) { return body(as(phone).Get(path)); }
  Json dataAs(const std::string& phone, const std::string& path) { return getAs(phone, path)["data"]; }
  Json postAs(const std::string& phone, const std::string& path, const Json& sent) {
    return body(as(phone).Post(path, sent.dump(), "application/json"));
  }
  std::unique_ptr<testsupport::OtherProgram> committedReader_;
  // Each user's token by number, as `noteToken` keeps them.
  std::map<std::string, std::string> tokens_;
  static Json body(const httplib::Result& result) {
    if (!result) return Json();
    auto parsed = foundation::parseJson(result->body);
    return parsed ? *parsed : Json();
  }
  Json get(const std::string& path) { return body(client().Get(path)); }
  Json data(const std::string& path) { return get(path)["data"]; }
  // A list of a reply's data, by value (a loop over it must not outlive the reply).
  Json items(const std::string& path, const char* key) { return data(path)[key]; }
  Json postJson(const std::string& path, const Json& sent) {
    return body(client().Post(path, sent.dump(), "application/json"));
  }
  Json putJson(const std::string& path, const Json& sent) {
    return body(client().Put(path, sent.dump(), "application/json"));
  }
  Json postForm(const std::string& path, const std::string& form = "") {
    return body(client().Post(path, form, "application/x-www-form-urlencoded"));
  }
  Json putForm(const std::string& path, const std::string& form) {
    return body(client().Put(path, form, "application/x-www-form-urlencoded"));
  }
  long long balance() { return data("/v2/api/account/summary")["balance"].get<long long>(); }
  // The audit state the row of the shop `shop` holds, set as the service's auditors would ("1"
  // approves it, "2" refuses it): the demo audits no shop itself.
  void setShopAudit(const std::string& shop, const std::string& status) {
    devservice::DemoStore& store = devservice::demoStore(*current_);
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE shops SET audit_status = :status WHERE id = :id").bind(":status", status).bind(":id", std::stoll(shop)).run();
  }
  // The cloud store's upload token the seeded user is given.
  std::string uploadToken() { return data("/v2/api/configuration/qiniu_token").value("_default", ""); }
  // The love card's pages, whose calls the app signs over one text, as the user of `phone` holding
  // `token` (by default the seeded user) sends them.
  Json pageCall(const std::string& method, const std::string& path, const std::string& json = "",
                const std::string& phone = kSeededPhone, const std::string& token = "") {
    const httplib::Headers headers = signedAs(phone, token.empty() ? seededToken_ : token, "webTest");
    return body(method == "GET" ? unsignedClient().Get(path, headers) : unsignedClient().Post(path, headers, json, "application/json"));
  }

  // Where the file "<name>.json" an earlier version kept under "demo-service" lies once the
  // service imported it.
  static std::filesystem::path keptBefore(const std::string& name) {
    return foundation::UserDefaults::dataDirectory() / "demo-service" / "before-database" / (name + ".json");
  }
  // The next start finds the data directory as the version before the database left it: no
  // database, no files of before moved aside.
  static void forgetDatabase() {
    const auto folder = foundation::UserDefaults::dataDirectory() / "demo-service";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(folder / (std::string("demo.sqlite3") + suffix));
    std::filesystem::remove_all(folder / "before-database");
  }
  // The database as a version before the area `area` left it: `drops` (fixed statements taking
  // away the area's triggers and tables) run, the area marked not made, and the tables' version
  // the one of before versions were kept, so that the next start makes it over what is kept.
  static void forgetArea(devservice::DemoStore& store, devservice::DemoSql drops, const char* area) {
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.exec(drops);
    store.prepare("DELETE FROM seeded WHERE area = :area").bind(":area", area).run();
    store.exec("PRAGMA user_version = 0");
  }
  // A reply with the service's address left out of its pictures: they are addressed on the port
  // it runs on, which a restart changes, and an earlier version kept them as paths.
  static Json hostless(const Json& value) {
    std::string text = value.dump();
    const std::string host = "http://127.0.0.1:";
    for (auto at = text.find(host); at != std::string::npos; at = text.find(host, at)) {
      auto end = at + host.size();
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      text.erase(at, end - at);
    }
    return *foundation::parseJson(text);
  }
  // A goods item and an offer of `shop` as the version before the database kept them.
  static Json keptGoods(const std::string& id, const std::string& shop) {
    return Json{{"id", id}, {"title", "旧宝贝" + id}, {"price", "1.00"}, {"stock", "10"}, {"ovbAmount", "0"}, {"images", {"/demo/uploads/u"}},
                {"image", "/demo/uploads/u"}, {"marketPrice", "2.00"}, {"shop", {{"id", shop}, {"name", "n"}}}};
  }
  static Json keptOffer(const std::string& id, const std::string& shop) {
    return Json{{"id", id}, {"title", "旧活动" + id}, {"descp", ""}, {"stock", "5"}, {"price", "0.00"}, {"promotionStartDate", "1"},
                {"promotionEndDate", "2"}, {"images", {"/demo/uploads/u"}}, {"shop", {{"id", shop}, {"name", "n"}}}};
  }
  // The bytes of a file; empty when it cannot be read.
  static std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  devservice::LocalService* current_ = nullptr;
  std::string seededToken_;
  std::unique_ptr<devservice::LocalService> restarted_;
};

}  // namespace demotest
