/*
 * Runs account calls of UJDataHelper against a scripted local service and checks which login
 * values remain in UserDefaults. A table drives the main test: its rows start from the same stored
 * earlier account, get one scripted reply, and are compared key by key after the defaults are
 * restarted. The fixture counts login checks through a hook on RKHTTPClient. Two smaller tests
 * cover ending a login directly and a login reply with unusable data.
 */
#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ServiceTest.h"

#include <functional>
#include <string>

namespace {

using devservice::Reply;

// The order is shared with `expected` in the table test, which pairs the two by index; a key added
// or moved here must change there too.
constexpr const char* kKeys[] = {UJLoginStore::kTokenKey,      UJLoginStore::kPhoneKey,
                                 UJLoginStore::kUserInfoKey,   UJLoginStore::kIncomeKey,
                                 UJLoginStore::kUserNatureKey, UJLoginStore::kHasNotificationKey};

// The same token, user kind and income are also stored under their own keys, so a row can tell
// whether the record and the separate values were replaced together.
const Json kPreviousRecord = {{"token", "old-token"}, {"userNature", "1"}, {"user", {{"id", "1"}, {"income", "500"}}}};

// One event of the stored login and what the six keys hold afterwards (null: absent).
struct Event {
  const char* name;
  const char* method;
  const char* path;
  Reply reply;
  // Runs the call; `done` is called by whichever block ends it.
  std::function<void(UJDataHelper&, std::function<void()> done)> run;
  Json token, phone, userInfo, income, userNature, hasNotification;
  // Calls of the login check hook once kLoginCheckDelay has passed: 1 for the two expiry rows, 0
  // for the others.
  int loginChecks;
};

class UJLoginStateTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    UJDataHelper::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    // The hook captures the fixture, so TearDown has to clear it before this object is gone.
    RKHTTPClient::setLoginCheckHook([this] { ++loginChecks_; });
  }
  void TearDown() override {
    RKHTTPClient::setLoginCheckHook({});
    ServiceTest::TearDown();
  }

  // The login of an earlier account, with a push still waiting to be shown.
  void storePreviousAccount() {
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(UJLoginStore::kTokenKey, "old-token");
    defaults.setObject(UJLoginStore::kPhoneKey, "13900000000");
    defaults.setObject(UJLoginStore::kUserInfoKey, kPreviousRecord);
    defaults.setObject(UJLoginStore::kIncomeKey, "500");
    defaults.setObject(UJLoginStore::kUserNatureKey, "1");
    defaults.setObject(UJLoginStore::kHasNotificationKey, true);
    // Written out now, so that values an event leaves alone, such as the phone after a log-out,
    // are still there after the restart.
    defaults.synchronize();
  }

  int loginChecks_ = 0;
};

Reply envelope(const Json& data) { return Reply::envelope(data); }

TEST_F(UJLoginStateTest, EachEventLeavesTheStoredLoginAsExpected) {
  // User kind sits beside the token, income inside the user. Here both are numbers and are
  // expected back as 120 and 0; fullRegistrationData sends the text "0" and expects text.
  const Json loginData = {{"token", "t-new"}, {"userNature", 0}, {"user", {{"id", "2"}, {"income", 120}}}};
  // Without income and user kind, the earlier account's "500" and "1" must disappear, not pass to
  // the new login.
  const Json bareLoginData = {{"token", "t-new"}, {"user", {{"id", "2"}}}};
  const Json registrationData = {{"token", "t-reg"}, {"user", {{"id", "3"}}}};
  const Json fullRegistrationData = {{"token", "t-reg"}, {"userNature", "0"}, {"user", {{"income", "0"}}}};

  // Success and failure both call `done`, so the wait ends either way; a call that failed by
  // mistake shows up in the stored values instead.
  auto login = [](UJDataHelper& c, std::function<void()> done) {
    c.loginPhoneNum("13700000000", "secret", done, [done](auto) { done(); });
  };
  auto registration = [](UJDataHelper& c, std::function<void()> done) {
    c.registerWithPhoneNo("13600000000", "", "1234", "secret", done, [done](auto) { done(); });
  };
  auto recovery = [](UJDataHelper& c, std::function<void()> done) {
    c.getBackPwdWithPhoneNo("13500000000", "1234", "Orvalo_iOS", done, [done](auto) { done(); });
  };
  // Feedback does not itself touch the login, so a change to the keys comes from the expiry in the
  // reply.
  auto feedback = [](UJDataHelper& c, std::function<void()> done) {
    c.addFeedbackWithAdvice("好", done, [done](auto) { done(); });
  };
  auto logout = [](UJDataHelper& c, std::function<void()> done) {
    c.logoutWithSucessedBlock(done, [done](auto) { done(); });
  };
  auto passwordChange = [](UJDataHelper& c, std::function<void()> done) {
    c.editePwdWithPassword("new", "old", [done](auto) { done(); }, [done](auto) { done(); });
  };
  const Json gone;
  // A recovery replaces the phone, and the token if the reply has one, but keeps the earlier
  // record: without a token "old-token" stays beside 13500000000. Expiry, log-out and password
  // change remove four keys and keep the phone. Only the expiry by envelope turns the waiting
  // notification to false.
  const Event events[] = {
      {"log-in", "POST", "/api/user/authentication", envelope(loginData), login,
       "t-new", "13700000000", loginData, 120, 0, true, 0},
      {"log-in, reply without income and user kind", "POST", "/api/user/authentication",
       envelope(bareLoginData), login, "t-new", "13700000000", bareLoginData, gone, gone, true, 0},
      {"registration, reply without income and user kind", "POST", "/api/user/registration",
       envelope(registrationData), registration, "t-reg", "13600000000", registrationData, gone, gone, true, 0},
      {"registration, reply with income and user kind", "POST", "/api/user/registration",
       envelope(fullRegistrationData), registration, "t-reg", "13600000000", fullRegistrationData, "0", "0",
       true, 0},
      {"recovery, top-level token", "POST", "/api/user/forgetpw", Reply::json({{"status", 1}, {"token", "t-rec"}}),
       recovery, "t-rec", "13500000000", kPreviousRecord, "500", "1", true, 0},
      {"recovery, token inside data", "POST", "/api/user/forgetpw",
       Reply::json({{"status", 1}, {"data", {{"token", "t-rec2"}}}}), recovery, "t-rec2", "13500000000",
       kPreviousRecord, "500", "1", true, 0},
      {"recovery, no token at all", "POST", "/api/user/forgetpw", Reply::json({{"status", 1}}), recovery,
       "old-token", "13500000000", kPreviousRecord, "500", "1", true, 0},
      {"expiry by envelope", "POST", "/api/advice/",
       Reply::envelope(nullptr, 0, "会话过期", "AU100006"), feedback, gone, "13900000000", gone, gone, gone, false,
       1},
      {"expiry by HTTP 401", "POST", "/api/advice/", Reply::json({{"message", "unauthorized"}}, 401), feedback,
       gone, "13900000000", gone, gone, gone, true, 1},
      {"log-out", "DELETE", "/api/user/authentication", envelope(nullptr), logout, gone, "13900000000", gone,
       gone, gone, true, 0},
      {"password change", "PUT", "/api/user/password", Reply::envelope(nullptr, 1, "修改成功"), passwordChange,
       gone, "13900000000", gone, gone, gone, true, 0},
  };

  for (const Event& e : events) {
    SCOPED_TRACE(e.name);
    storePreviousAccount();
    loginChecks_ = 0;
    // Paths recur between rows with different replies, so the previous row's route must not answer
    // this one.
    service().clearRoutes();
    service().route(e.method, e.path, e.reply);
    bool done = false;
    e.run(UJDataHelper::shareInstance(), [&done] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    // The check comes with a delay; moving the clock past it lets the expiry rows count theirs and
    // shows that the other rows had none waiting.
    clock().advance(UJDataHelper::kLoginCheckDelay);
    EXPECT_EQ(loginChecks_, e.loginChecks);

    // Written to storage at once: what a restart reads back.
    restartDefaults();
    const Json expected[] = {e.token, e.phone, e.userInfo, e.income, e.userNature, e.hasNotification};
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      EXPECT_EQ(defaults.objectForKey(kKeys[i]), expected[i]) << kKeys[i];
    }
  }
}

// Calls the store without any request. The notification key is not looked at here; the table
// covers it.
TEST_F(UJLoginStateTest, AnEndedLoginKeepsOnlyThePhone) {
  storePreviousAccount();
  UJLoginStore::endLogin();
  restartDefaults();
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kPhoneKey), "13900000000");
  for (const char* key : {UJLoginStore::kTokenKey, UJLoginStore::kUserInfoKey, UJLoginStore::kIncomeKey,
                          UJLoginStore::kUserNatureKey}) {
    EXPECT_FALSE(defaults.hasKey(key)) << key;
  }
}

// The reply reports success but carries a text as data. The phone comes from the call's argument
// and is still replaced, while the earlier account's values must not survive under the new number.
TEST_F(UJLoginStateTest, ALoginReplyWhoseDataIsNoObjectRemovesWhatItWouldHaveWritten) {
  storePreviousAccount();
  service().route("POST", "/api/user/authentication", Reply::envelope("oops"));
  bool done = false;
  // With no failure block, only the success block can end the wait.
  UJDataHelper::shareInstance().loginPhoneNum("13700000000", std::nullopt, [&] { done = true; }, nullptr);
  ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kPhoneKey), "13700000000");
  for (const char* key : {UJLoginStore::kTokenKey, UJLoginStore::kUserInfoKey, UJLoginStore::kIncomeKey,
                          UJLoginStore::kUserNatureKey}) {
    EXPECT_FALSE(defaults.hasKey(key)) << key;
  }
}

}  // namespace
