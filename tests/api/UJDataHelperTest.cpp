/*
 * Tests UJDataHelper against a local service that records requests and answers with prepared
 * replies. A test stores a login, sets a reply, starts a call and waits until a block has written
 * its result as text into a string; then it compares that text, the recorded request, the stored
 * login and the number of login checks. The fixture's SetUp puts client, login store and hooks
 * into a known state, so a test states only what differs from it. Time moves by advancing the test
 * clock, and held replies let a test look at the state while a request is still open. The last
 * test runs the calls against the demo data.
 */
#include "api/RKDistrictDomainSwitch.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "tests/api/CallChecks.h"
#include "devservice/DemoData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ServiceTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace uj_data_helper_test {

using devservice::RecordedRequest;
using devservice::Reply;
using apitest::expectSignedOver;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Contains a percent sign, so escaping it on the way to a header or signature would give a
// different text from the one handed to expectSignedOver.
constexpr const char* kToken = "tok%en";
// Stored as the phone of the login and used again for the signature checks, so both sides of a
// comparison have to stay the same constant.
constexpr const char* kPhone = "13800138000";

// What a block received, as one text: "done", "message:<text>", "list:<n>", "failure:<text>"...
// An absent text is "-".
using apitest::textOr;

// Blocks that write what they received into `outcome`.
UJDataHelper::Failure failureInto(std::string& outcome) {
  // The block keeps a reference, so the string must live until the call has ended. A failure
  // without a message gives "failure:-", which is still non-empty and therefore ends a wait.
  return [&outcome](const std::optional<std::string>& message) { outcome = "failure:" + textOr(message); };
}
UJDataHelper::Done doneInto(std::string& outcome) {
  return [&outcome] { outcome = "done"; };
}
template <class R>
UJDataHelper::ListSuccess<R> listInto(std::string& outcome) {
  // Keeps apart two results that are easily confused: no list at all gives "list:none", a list
  // without elements gives "list:0".
  return [&outcome](const std::optional<std::vector<std::shared_ptr<R>>>& list) {
    outcome = list ? "list:" + std::to_string(list->size()) : "list:none";
  };
}
UJDataHelper::RecordSuccess<RKManagerStoreModel> shopInto(std::string& outcome) {
  // A null record gives "shop:none", while a record that was mapped but has no id gives "shop:-".
  return [&outcome](std::shared_ptr<RKManagerStoreModel> shop) {
    outcome = shop ? "shop:" + textOr(shop->id) : "shop:none";
  };
}

// Holds the state the tests share: a client with one address prefix per area, a stored login, a
// counter of login checks and the client's log lines. The client and the user defaults are
// process-wide objects, which is why SetUp writes them afresh instead of relying on what an
// earlier test left.
class UJDataHelperTest : public testsupport::ServiceTest {
 protected:
  // The base class goes first, because the addresses below are built from the service it provides.
  // The two device values come back in the expected parameters as phoneModel "Test Phone" and
  // phoneOs "ios 9.3".
  void SetUp() override {
    ServiceTest::SetUp();
    client().setUrlModel(apitest::areaPrefixedUrlModel(baseURL()));
    foundation::Configuration::shared().setValue("device.name", "Test Phone");
    foundation::Configuration::shared().setValue("device.systemVersion", "9.3");
    // This hook and the log sink below capture the fixture itself, so TearDown has to remove both
    // before the object goes away.
    RKHTTPClient::setLoginCheckHook([this] { ++loginChecks_; });
    RKLog::setSink([this](const std::string& line) { logLines_.push_back(line); });
    storeLogin();
  }
  // Takes the hooks out before the base class tears down, so nothing logged or checked during that
  // step reaches this fixture.
  void TearDown() override {
    RKLog::setSink({});
    RKHTTPClient::setLoginCheckHook({});
    ServiceTest::TearDown();
  }

  UJDataHelper& client() { return UJDataHelper::shareInstance(); }
  // Gives the address under which a call of that area should arrive: area "api" becomes the
  // service's address plus "/_api". The prefix makes a call sent to the wrong area visible in the
  // recorded path.
  std::string areaBase(const std::string& area) const { return baseURL() + "/_" + area; }

  // Writes a complete login, with the notification mark set to true. Tests that loop over cases
  // call it again for each case, since an expired reply or a log-out removes part of it.
  static void storeLogin() {
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(UJLoginStore::kTokenKey, kToken);
    defaults.setObject(UJLoginStore::kPhoneKey, kPhone);
    defaults.setObject(UJLoginStore::kUserInfoKey, Json{{"user", {{"id", "1"}}}});
    defaults.setObject(UJLoginStore::kIncomeKey, "500");
    defaults.setObject(UJLoginStore::kUserNatureKey, "1");
    defaults.setObject(UJLoginStore::kHasNotificationKey, true);
    defaults.synchronize();
  }
  // Looks only at whether the key is there, not at its value, so an empty token would still count
  // as stored.
  static bool stored(const char* key) { return foundation::UserDefaults::standardUserDefaults().hasKey(key); }

  // Waits until the last call has ended: a block ran, or the client logged that it dropped the reply.
  bool waitForEnd(const std::string& outcome, size_t logLinesBefore) {
    // Needed where a reply may run neither block: then the outcome stays empty and a new log line
    // is the only sign of the end. The line count must be taken before the call starts, or a quick
    // log line would be counted as old and the wait would run out.
    return testsupport::waitUntil([&] { return !outcome.empty() || logLines_.size() > logLinesBefore; });
  }

  int loginChecks_ = 0;
  std::vector<std::string> logLines_;
};

// ---- contract of the 22 calls ----------------------------------------------------------------

struct Contract {
  // Used as the trace text, so a failed check inside the loop tells which row it belongs to.
  const char* name;
  const char* method;
  // Short name of the area whose base address the call should use; "shop" is expected as the path
  // prefix "/_shop".
  const char* area;
  std::string path;
  // False only for the log-in row, which must go out without signature headers even though a token
  // is stored.
  bool isSigned;
  Pairs parameters;  // in the order the call names them
  Json reply;
  // Starts the call and returns at once; the result arrives later in the string passed by
  // reference, which the loop keeps alive while it waits.
  std::function<void(UJDataHelper&, std::string& outcome)> call;
  std::string outcome;
};

// A null data value yields an envelope whose "data" is null, which calls that expect no payload
// must take as a success.
Json ok(const Json& data) { return Json{{"status", 1}, {"data", data}, {"message", "ok"}}; }

// Runs each row of the table through the same checks: the outcome text, the method and path, the
// parameters, the common headers and the signature. A new call is covered by adding a row and
// raising the count asserted after the table.
TEST_F(UJDataHelperTest, EveryCallSendsWhatItShouldAndPassesWhatItShould) {
  RKShopsRegisterModel registration;
  registration.name = "小店 & 铺";
  registration.logo = "logo-key";
  registration.industry = "12";
  registration.phoneNo = "02112345678";
  registration.registNo = "310000000001";
  registration.artificialPerson1 = "id-front";
  registration.artificialPerson2 = "";  // empty text goes out empty
  registration.businessLicense = "licence";
  // district left unset: it goes out empty as well
  registration.address = "南京路 1 号";
  registration.shopLongitude = "121.480000";
  registration.shopLatitude = "31.230000";
  registration.proposer = kPhone;
  registration.proposerName = "张三";
  registration.proposerPhone = "13900000000";
  registration.recommendPhoneNo = "";

  // The values are chosen to show which field feeds which parameter. Where an image has both an
  // address and a key, the key is sent: artificialPerson1 goes out as "k1". The industry object is
  // reduced to its id "12", the numbers 310101 and 31.23 become text, and proposerName must not be
  // sent at all.
  auto store = foundation::Record::fromJson<RKManagerStoreModel>(Json{
      {"id", "S1"}, {"name", "小店"}, {"logo", "http://img/logo.png"}, {"logoKey", ""}, {"registNo", "R1"},
      {"artificialPerson1", "http://img/a1.png"}, {"artificialPerson1Key", "k1"}, {"artificialPerson2Key", "k2"},
      {"businessLicenseKey", "k3"}, {"industry", {{"id", "12"}, {"name", "餐饮"}}}, {"phoneNo", "021"},
      {"district", {{"id", 310101}}}, {"address", "路"}, {"longitude", "121.48"}, {"latitude", 31.23},
      {"contacts", "李四"}, {"contactPhone", "13700000000"}, {"proposerName", "ignored"}});
  // Stops here if the record did not map, because a row below dereferences the pointer.
  ASSERT_TRUE(store);

  const Contract contracts[] = {
      {"newest version", "GET", "api", "/api/configuration/last_version", true, {},
       ok({{"version", {{"versionStamp", 16}, {"title", "新版本"}}}}),
       [](UJDataHelper& c, std::string& o) {
         // The reply carries versionStamp as the number 16 and the record gives it back as text,
         // hence "version:16".
         c.getNewestVerWithSucessedBlock(
             [&o](std::shared_ptr<RKVersionModel> v) { o = v ? "version:" + textOr(v->versionStamp) : "version:none"; },
             failureInto(o));
       },
       "version:16"},
      {"registration", "POST", "auth", "/api/user/registration", true,
       {{"phoneNo", "13600000000"}, {"recommendPhoneNo", ""}, {"password", "secret"}, {"validcode", "1234"},
        {"appCode", "Orvalo_iOS"}, {"phoneModel", "Test Phone"}, {"phoneOs", "ios 9.3"}},
       ok({{"token", "t"}}),
       [](UJDataHelper& c, std::string& o) {
         // The call takes the code before the password, the reverse of the order in the table:
         // "1234" must arrive as validcode and "secret" as password.
         c.registerWithPhoneNo("13600000000", "", "1234", "secret", doneInto(o), failureInto(o));
       },
       "done"},
      {"log-in", "POST", "auth", "/api/user/authentication", false,
       {{"phoneNo", "13600000000"}, {"password", ""}, {"appCode", "Orvalo_iOS"}, {"phoneModel", "Test Phone"},
        {"phoneOs", "ios 9.3"}},
       ok({{"token", "t"}}),
       [](UJDataHelper& c, std::string& o) {
         // An absent password is still sent, as an empty value. That differs from the ad records,
         // where an absent id drops the key.
         c.loginPhoneNum("13600000000", std::nullopt, doneInto(o), failureInto(o));
       },
       "done"},
      {"log-out", "DELETE", "api", "/api/user/authentication", true, {}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) { c.logoutWithSucessedBlock(doneInto(o), failureInto(o)); },
       "done"},
      {"password change", "PUT", "auth", "/api/user/password", true,
       {{"password", "new"}, {"oldPassword", "old"}}, Json{{"status", "1"}, {"message", "修改成功"}},
       [](UJDataHelper& c, std::string& o) {
         // The envelope has its status as the text "1" and no data; the success block receives the
         // message of the envelope instead of a record.
         c.editePwdWithPassword("new", "old", [&o](auto m) { o = "message:" + textOr(m); }, failureInto(o));
       },
       "message:修改成功"},
      {"phone record", "POST", "ad", "/api/advertising/phone", true, {{"ad", "A1"}}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) { c.phoneContactWithAdID("A1", doneInto(o), failureInto(o)); },
       "done"},
      {"route record", "POST", "ad", "/api/advertising/shop", true, {{"ad", "A1"}}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) { c.gotoStoreWithAdID("A1", doneInto(o), failureInto(o)); },
       "done"},
      {"new password of a recovery", "PUT", "api", "/api/user/forgetpw", true,
       {{"password", "new"}, {"phoneNo", "13600000000"}, {"validcode", "1234"}},
       Json{{"status", 1}, {"message", "密码已重置"}},
       [](UJDataHelper& c, std::string& o) {
         // Takes password, phone number and code in this order; the message of the reply is passed
         // on, as with the password change.
         c.editeForgetPwdWithPassword("new", "13600000000", "1234", [&o](auto m) { o = "message:" + textOr(m); },
                                      failureInto(o));
       },
       "message:密码已重置"},
      {"profile edit", "PUT", "user", "/api/user/person", true,
       {{"name", "Lei"}, {"sex", "1"}, {"constellation", "10"}, {"work", "31"}, {"interests", "5"}},
       ok({{"user", {{"name", "Lei"}}}}),
       [](UJDataHelper& c, std::string& o) {
         // Empty and absent texts are both left out of the request, so head and the other blank
         // arguments do not appear among the expected parameters. The interests text is cut to its
         // leading number: "005x" goes out as "5".
         c.editePersonWithName("Lei", "", "1", std::nullopt, "10", "31", "", "005x",
                               [&o](std::shared_ptr<RKUserInfoModel> u) { o = u ? "user:" + textOr(u->name) : "user:none"; },
                               failureInto(o));
       },
       "user:Lei"},
      {"referred users", "GET", "user", "/api/user/belowUsers1", true, {{"p", "2"}, {"ps", "10"}},
       ok({{"users", {{{"name", "a"}}, {{"name", "b"}}}}}),
       [](UJDataHelper& c, std::string& o) {
         // Only the page is passed in; the page size of 10 in the expected query is added by the
         // client.
         c.getBelowUsers1WithPage("2", listInto<RKFriendModel>(o), failureInto(o));
       },
       "list:2"},
      {"recovery code check", "POST", "api", "/api/user/forgetpw", true,
       {{"phoneNo", "13600000000"}, {"validatCode", "1234"}, {"appCode", "Orvalo_iOS"}},
       Json{{"status", 1}, {"token", "t"}},
       [](UJDataHelper& c, std::string& o) {
         // The code travels under the key "validatCode" here, not "validcode" as in the
         // registration. The reply has no data entry, and its status alone makes it a success.
         c.getBackPwdWithPhoneNo("13600000000", "1234", "Orvalo_iOS", doneInto(o), failureInto(o));
       },
       "done"},
      {"feedback", "POST", "api", "/api/advice/", true, {{"advice", "好 & 坏=?"}}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) { c.addFeedbackWithAdvice("好 & 坏=?", doneInto(o), failureInto(o)); },
       "done"},
      {"withdrawal", "PUT", "user", "/api/user/withdrawal", true,
       {{"amount", "1000"}, {"account", "pay@example.org"}, {"name", "王五"}}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) {
         // The arguments are amount, name, account. Name and account are both plain text, so
         // swapping them would compile and show only in the recorded form.
         c.enchashmentWithAmount("1000", "王五", "pay@example.org", doneInto(o), failureInto(o));
       },
       "done"},
      {"devices", "GET", "api", "/api/user/phone", true, {},
       ok({{"phones", {{{"phoneModel", "X"}, {"phoneOs", "ios 9.3"}}}}}),
       [](UJDataHelper& c, std::string& o) {
         c.getCommonPhoneWithSucessedBlock(listInto<RKPhoneModel>(o), failureInto(o));
       },
       "list:1"},
      {"shop registration", "PUT", "shop", "/api/shop/registration", true,
       {{"name", "小店 & 铺"}, {"logo", "logo-key"}, {"industry", "12"}, {"phoneNo", "02112345678"},
        {"registNo", "310000000001"}, {"artificialPerson1", "id-front"}, {"artificialPerson2", ""},
        {"businessLicense", "licence"}, {"district", ""}, {"address", "南京路 1 号"},
        {"shopLongitude", "121.480000"}, {"shopLatitude", "31.230000"}, {"proposer", kPhone},
        {"proposerName", "张三"}, {"proposerPhone", "13900000000"}, {"recommendPhoneNo", ""}},
       ok({{"shop", {{"id", "S9"}, {"auditStatus", 0}}}}),
       [&registration](UJDataHelper& c, std::string& o) {
         // Blank and unset fields are sent with empty values here, the opposite of the profile
         // edit, which leaves them out.
         c.storeRegisterWithModel(registration, shopInto(o), failureInto(o));
       },
       "shop:S9"},
      {"managed shops", "GET", "shop", "/api/shop/managed", true, {},
       ok({{"shops", {{{"id", "S1"}}, {{"id", "S2"}, {"pullOnAdvertisingNum", 100}}}}}),
       [](UJDataHelper& c, std::string& o) {
         c.getManagerStoreListWithSucessedBlock(listInto<RKManagerStoreModel>(o), failureInto(o));
       },
       "list:2"},
      {"shop details", "GET", "shop", "/api/shop/detail/S1", true, {}, ok({{"shop", {{"id", "S1"}}}}),
       [](UJDataHelper& c, std::string& o) { c.getManagerStoreInfoWithId("S1", shopInto(o), failureInto(o)); },
       "shop:S1"},
      {"shop edit", "PUT", "shop", "/api/shop/detail/S1", true,
       {{"name", "小店"}, {"logo", ""}, {"registNo", "R1"}, {"artificialPerson1", "k1"}, {"artificialPerson2", "k2"},
        {"businessLicense", "k3"}, {"industry", "12"}, {"phoneNo", "021"}, {"district", "310101"},
        {"address", "路"}, {"shopLongitude", "121.48"}, {"shopLatitude", "31.23"}, {"contacts", "李四"},
        {"contactPhone", "13700000000"}},
       ok(nullptr),
       [&store](UJDataHelper& c, std::string& o) {
         // The reply holds no shop, so this call reports only that it is done, unlike the
         // registration, which passes a record on.
         c.editManagerStoreInfoWithInfo(*store, doneInto(o), failureInto(o));
       },
       "done"},
      {"online ads", "GET", "shop", "/api/shop/advertisings/pull_on", true,
       {{"shop", "S1"}, {"p", "1"}, {"ps", "2"}}, ok({{"ads", {{{"id", "a1"}, {"type", 1}}}}}),
       [](UJDataHelper& c, std::string& o) {
         // Page and page size both come from the caller: "1" and "2" arrive as p=1 and ps=2.
         c.getAdStoreOnlineAdWithId("S1", "1", "2", listInto<RKAdsModel>(o), failureInto(o));
       },
       "list:1"},
      {"offline ads", "GET", "shop", "/api/shop/advertisings/pull_off", true,
       {{"shop", "S1"}, {"p", "3"}, {"ps", "6"}}, ok({{"ads", Json::array()}}),
       [](UJDataHelper& c, std::string& o) {
         // Takes no page size; the client adds ps=6. The empty array in the reply is a valid list
         // and must arrive as "list:0", not as a missing one.
         c.getAdStoreOfflineAdWithId("S1", "3", listInto<RKAdsModel>(o), failureInto(o));
       },
       "list:0"},
      {"ads under review or rejected", "GET", "shop", "/api/shop/advertisings/audit_reject", true,
       {{"shop", "S1"}, {"p", "1"}, {"ps", "6"}}, ok({{"ads", {{{"id", "a1"}}, {{"id", "a2"}}}}}),
       [](UJDataHelper& c, std::string& o) {
         // Uses the same fixed page size of 6 as the offline ads, but another path.
         c.getAdStoreReviewAdWithId("S1", "1", listInto<RKAdsModel>(o), failureInto(o));
       },
       "list:2"},
      {"ad off line", "DELETE", "shop", "/api/shop/advertising/AD9", true, {}, ok(nullptr),
       [](UJDataHelper& c, std::string& o) { c.deleteStoreAdWithId("AD9", doneInto(o), failureInto(o)); },
       "done"},
  };
  // Guards against a row being lost in an edit, which would otherwise leave a call untested
  // without notice.
  ASSERT_EQ(std::size(contracts), 22u);

  for (const Contract& c : contracts) {
    SCOPED_TRACE(c.name);
    // The log-out row removes the token, so without a fresh login the rows after it could not be
    // signed as expected.
    storeLogin();
    service().clearRoutes();
    // With an empty log, the request read below can only come from this row.
    service().clearLog();
    // Matches whatever method and path arrive, so a call with a wrong address still gets its reply
    // and fails at the precise comparison below instead of running out of time.
    service().route("*", "/*", Reply::json(c.reply));
    std::string outcome;
    c.call(client(), outcome);
    // A failure also fills the string, so the wait ends in that case too and the next check shows
    // the failure text.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, c.outcome);

    auto request = service().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, c.method);
    EXPECT_EQ(request->path, "/_" + std::string(c.area) + c.path);

    // The table keeps the order of the call, while the request is expected sorted by key. For the
    // log-in, phoneNo, password, appCode, phoneModel, phoneOs becomes appCode, password,
    // phoneModel, phoneNo, phoneOs.
    Pairs expected = c.parameters;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // GET and DELETE carry their parameters in the query, POST and PUT in the form body. The other
    // place must be empty, so a parameter sent twice is noticed.
    bool inQuery = std::string(c.method) == "GET" || std::string(c.method) == "DELETE";
    EXPECT_EQ(inQuery ? request->query : request->form, expected);
    EXPECT_TRUE((inQuery ? request->form : request->query).empty());

    // The form type on every request, and the four common headers.
    EXPECT_EQ(request->header("Content-Type").value_or("").substr(0, 33), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->header("platform"), "ios");
    EXPECT_EQ(request->header("version"), foundation::Bundle::shortVersion());
    EXPECT_EQ(request->header("longitude"), "0.000000");
    EXPECT_EQ(request->header("latitude"), "0.000000");

    std::string url = areaBase(c.area) + c.path;
    if (c.isSigned) {
      // The older client signs an empty parameter set over its URL alone, without "?".
      std::string source = url;
      // Joins the sorted pairs without any escaping. The online ads give the URL followed by
      // "?p=1&ps=2&shop=S1", and a feedback text keeps its "&" and "=" as they are.
      for (size_t i = 0; i < expected.size(); ++i) {
        source += (i == 0 ? "?" : "&") + expected[i].first + "=" + expected[i].second;
      }
      expectSignedOver(*request, source, kToken, kPhone);
    } else {
      // A token and phone are stored at this point, so missing headers show that the call itself
      // leaves them out and not that there was nothing to sign with.
      EXPECT_FALSE(request->header("ak"));
      EXPECT_FALSE(request->header("signature"));
    }
  }
}

// ---- where the older client differs from the main one ---------------------------------------

TEST_F(UJDataHelperTest, SigningSourceDiffersFromTheMainClientsForEmptyParametersAndLists) {
  const std::string url = "http://h/api/x";
  // Each case gives the text that either client should sign for the same parameters. They part in
  // two places: an empty object adds a bare "?" only in the main client, and a list is printed as
  // one pair by the older client but split into sorted pairs, ids=a&ids=b, by the main one. Keys
  // sort by byte value, so "B" comes before "a".
  struct Case {
    const char* name;
    Json parameters;
    std::string older, main;
  } cases[] = {
      {"absent parameters", Json(), url, url},
      {"empty parameters", Json::object(), url, url + "?"},
      {"a list is one pair holding its printed form", Json{{"ids", {"b", "a"}}},
       url + "?ids=[\"b\",\"a\"]", url + "?ids=a&ids=b"},
      {"sorted keys, values unencoded", Json{{"b", "x y&z"}, {"B", "中"}, {"a", 10}},
       url + "?B=中&a=10&b=x y&z", url + "?B=中&a=10&b=x y&z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Called without a request, so a mismatch here points at the building of the text and not at
    // the sending.
    EXPECT_EQ(UJDataHelper::signingSource(url, c.parameters), c.older);
    // A fragment is never sent, so it is never signed.
    EXPECT_EQ(UJDataHelper::signingSource(url + "#f", c.parameters), c.older);
    EXPECT_EQ(RKHTTPClient::signingSource(url + "#f", c.parameters, false), c.main);
    EXPECT_EQ(RKHTTPClient::signingSource(url, c.parameters, false), c.main);
  }
}

// An object without a status is not taken as a success, and as it has no message either, the
// failure block gets an absent text.
TEST_F(UJDataHelperTest, AnEmptyJSONObjectReachesTheFailureBlockWithoutText) {
  service().route("POST", "/_api/api/advice/", Reply::json(Json::object()));
  std::string outcome;
  client().addFeedbackWithAdvice("x", doneInto(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "failure:-");
}

// The stored network flag says offline, yet the request must leave and succeed; the count of 1 at
// the end shows that it really reached the service and was sent once.
TEST_F(UJDataHelperTest, SendsEvenWhileThePhoneIsOffline) {
  foundation::UserDefaults::standardUserDefaults().setObject("USERDEFAULTS_NETWORK_STATUS", false);
  service().route("POST", "/_api/api/advice/", Reply::envelope(nullptr));
  std::string outcome;
  client().addFeedbackWithAdvice("x", doneInto(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "done");
  EXPECT_EQ(service().requestCount("POST", "/_api/api/advice/"), 1u);
}

TEST_F(UJDataHelperTest, ARequestThatGetsNoAnswerFailsWithTheOfflineText) {
  // Nothing listens at the first address; the service holds what goes to the second.
  devservice::LocalService gone;
  // The service is started only to obtain an address that was valid a moment ago. Once it is
  // stopped, connecting there is refused.
  gone.recordRequests();
  ASSERT_TRUE(gone.start());
  const std::string nowhere = gone.baseURL();
  gone.stop();
  // Requests to this area arrive but their replies wait until they are released, which is how the
  // timeout cases keep a request open.
  service().route("*", "/_api/*", Reply::envelope(nullptr).held());
  struct Case {
    const char* name;
    std::string base;
    // Tells the loop whether to move the clock; a refused connection ends on its own.
    bool timesOut;
    std::function<void(std::string&)> call;
  } cases[] = {
      {"refused", nowhere, false,
       [this](std::string& o) { client().addFeedbackWithAdvice("x", doneInto(o), failureInto(o)); }},
      {"refused, recovery check", nowhere, false,
       [this](std::string& o) { client().getBackPwdWithPhoneNo("13600000000", "1", "a", doneInto(o), failureInto(o)); }},
      {"timed out", areaBase("api"), true,
       [this](std::string& o) { client().addFeedbackWithAdvice("x", doneInto(o), failureInto(o)); }},
      {"timed out, recovery check", areaBase("api"), true,
       [this](std::string& o) { client().getBackPwdWithPhoneNo("13600000000", "1", "a", doneInto(o), failureInto(o)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the api address is set, which is enough because both calls used here belong to that
    // area.
    auto set = std::make_shared<RKUrlModel>();
    set->setApi(c.base);
    client().setUrlModel(set);
    std::string outcome;
    c.call(outcome);
    if (c.timesOut) {
      // The request must be open before the clock moves. Advancing earlier would spend the 60
      // seconds before there is anything to time out.
      ASSERT_TRUE(waitForHeld(1));
      clock().advance(60);
      // Lets go of the held reply so that it does not remain for the next case. The outcome must
      // still be the offline text and not a late "done".
      service().releaseAll();
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "failure:网络连接失败");
    // A missing answer says nothing about the login, so the token must survive.
    EXPECT_TRUE(stored(UJLoginStore::kTokenKey));
  }
}

// Status 307 asks a client to repeat the same method and body at the new address, so following it
// would hand phone number and password to another host. The call has to end as a failure instead.
TEST_F(UJDataHelperTest, ARedirectedLoginTakesNeitherPasswordNorPhoneElsewhere) {
  devservice::LocalService elsewhere;
  elsewhere.recordRequests();
  ASSERT_TRUE(elsewhere.start());
  // Would answer with a valid log-in, so a followed redirect would show up as "done" as well as in
  // the request count of the second service.
  elsewhere.route("*", "/*", Reply::envelope({{"token", "stolen"}}));
  Reply moved = Reply::text("", "text/plain", 307);
  moved.headers["Location"] = elsewhere.baseURL() + "/api/user/authentication";
  service().route("POST", "/_auth/api/user/authentication", moved);
  std::string outcome;
  client().loginPhoneNum(std::string("13700000000"), std::string("secret1"), doneInto(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "failure:-");
  EXPECT_EQ(service().requestCount("POST", "/_auth/api/user/authentication"), 1u);
  EXPECT_EQ(elsewhere.requestCount(), 0u);
}

// ---- envelope and failure reading -----------------------------------------------------------

TEST_F(UJDataHelperTest, RepliesEndAsTheEnvelopeSays) {
  // The cases follow a few rules. With a 2xx reply the status decides first: non-zero is a success
  // even beside an expiry code, and zero with an expiry code ends the login. With an HTTP error, a
  // 401 or an expiry code ends the login; otherwise the message is passed on if there is one. A
  // body that is no JSON object fails without text.
  struct Case {
    const char* name;
    Reply reply;
    std::string outcome;  // "" when neither block runs
    bool loginEnded;      // token, record, income and user kind gone
    // True only where the expiry code comes in a 2xx envelope. When the login ends through an HTTP
    // error, the notification mark keeps its value.
    bool pushMarkCleared;
    // Number of login checks expected once the delay has passed: one when the login ended, none
    // otherwise.
    int loginChecks;
  } cases[] = {
      {"status 1", Reply::json({{"status", 1}}), "done", false, false, 0},
      {"status as text", Reply::json({{"status", "1"}}), "done", false, false, 0},
      {"status 0 with a message", Reply::envelope(nullptr, 0, "余额不足"), "failure:余额不足", false, false, 0},
      {"status 0 alone", Reply::json({{"status", 0}}), "failure:-", false, false, 0},
      {"status that is no number", Reply::json({{"status", "yes"}, {"message", "m"}}), "failure:m", false, false, 0},
      {"expiry code AU100006", Reply::envelope(nullptr, 0, "请登录", "AU100006"), "failure:登陆失效，请重新登陆", true,
       true, 1},
      {"expiry code AU100007", Reply::json({{"status", "0"}, {"code", "AU100007"}}),
       "failure:登陆失效，请重新登陆", true, true, 1},
      {"an expiry code with a non-zero status is a success", Reply::json({{"status", 1}, {"code", "AU100006"}}),
       "done", false, false, 0},
      {"JSON array", Reply::json(Json::array({1, 2})), "failure:-", false, false, 0},
      {"bare value", Reply::json(7), "failure:-", false, false, 0},
      {"empty body", Reply::text("", "application/json"), "failure:-", false, false, 0},
      {"empty body of another type", Reply::text("", "text/html"), "failure:-", false, false, 0},
      {"HTTP 401 while logged in", Reply::json({{"message", "unauthorized"}}, 401),
       "failure:登陆失效，请重新登陆", true, false, 1},
      {"HTTP 500 with an expiry code", Reply::json({{"code", "AU100007"}, {"message", "m"}}, 500),
       "failure:登陆失效，请重新登陆", true, false, 1},
      {"HTTP 500 with an envelope", Reply::json({{"status", 0}, {"message", "维护中"}}, 500), "failure:维护中", false,
       false, 0},
      {"HTTP 500 without JSON", Reply::text("<html>", "text/html", 500), "failure:-", false, false, 0},
      {"2xx of another content type", Reply::text("ok", "text/plain"), "failure:-", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back what an expired case removed; the counter is reset for the same reason, so the
    // numbers belong to one case each.
    storeLogin();
    loginChecks_ = 0;
    // The same route is set again for each case without clearing the earlier ones, so the test
    // relies on the latest reply being served.
    service().route("POST", "/_api/api/advice/", c.reply);
    std::string outcome;
    // Taken before the call, as waitForEnd compares against it.
    size_t lines = logLines_.size();
    client().addFeedbackWithAdvice("x", doneInto(outcome), failureInto(outcome));
    ASSERT_TRUE(waitForEnd(outcome, lines));
    EXPECT_EQ(outcome, c.outcome);
    // These four keys go together or stay together; a token removed without the user record would
    // leave half a login behind.
    for (const char* key : {UJLoginStore::kTokenKey, UJLoginStore::kUserInfoKey, UJLoginStore::kIncomeKey,
                            UJLoginStore::kUserNatureKey}) {
      EXPECT_EQ(stored(key), !c.loginEnded) << key;
    }
    // The phone number outlives the login in all cases, including the expired ones.
    EXPECT_TRUE(stored(UJLoginStore::kPhoneKey));
    // Compares the value and not the presence: clearing the mark means storing false, while the
    // key itself remains.
    EXPECT_EQ(foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kHasNotificationKey),
              Json(!c.pushMarkCleared));
    // Stops just short of the delay to show that the check has not run yet, then moves the
    // remaining 0.1 to show that it runs when the delay is complete and not earlier.
    clock().advance(UJDataHelper::kLoginCheckDelay - 0.1);
    EXPECT_EQ(loginChecks_, 0);
    clock().advance(0.1);
    EXPECT_EQ(loginChecks_, c.loginChecks);
  }
}

// A 401 ends the login only if there is one. An empty token and a missing token count alike as not
// logged in, so the server's own message is passed on and no login check follows.
TEST_F(UJDataHelperTest, HTTP401WithoutAStoredTokenIsAnOrdinaryFailure) {
  for (const char* token : std::initializer_list<const char*>{"", nullptr}) {
    storeLogin();
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // The null entry of the list stands for a missing key, the empty text for a key that is there
    // without a usable token.
    if (token) defaults.setObject(UJLoginStore::kTokenKey, token);
    else defaults.removeObjectForKey(UJLoginStore::kTokenKey);
    service().route("POST", "/_api/api/advice/", Reply::json({{"message", "请先登录"}}, 401));
    std::string outcome;
    client().addFeedbackWithAdvice("x", doneInto(outcome), failureInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "failure:请先登录");
    // The rest of the stored data must stay untouched, since this failure does not go through the
    // end of the login.
    EXPECT_TRUE(stored(UJLoginStore::kUserInfoKey));
    clock().advance(UJDataHelper::kLoginCheckDelay);
    EXPECT_EQ(loginChecks_, 0);
  }
}

// Both requests are answered with an expiry code, and the checks are not merged: the second reply
// schedules its own even though the first may already have ended the login.
TEST_F(UJDataHelperTest, TwoExpiredRepliesRunTheLoginCheckTwice) {
  service().route("POST", "/_api/api/advice/", Reply::envelope(nullptr, 0, "", "AU100006"));
  int failures = 0;
  // The success block is null, which a call must accept as long as the reply is a failure.
  for (int i = 0; i < 2; ++i) client().addFeedbackWithAdvice("x", nullptr, [&](auto) { ++failures; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return failures == 2; }));
  clock().advance(UJDataHelper::kLoginCheckDelay);
  EXPECT_EQ(loginChecks_, 2);
}

// This call is made by someone who may have forgotten the password, so a failed request does not
// touch the login: a 401 or an expiry code that would end it for the feedback call only yields the
// message here, or an absent text if there is none.
TEST_F(UJDataHelperTest, TheRecoveryCheckPassesOnlyTheMessageOfAFailedRequest) {
  struct Case {
    const char* name;
    Reply reply;
    std::string outcome;
  } cases[] = {
      {"HTTP 401 while logged in", Reply::json({{"message", "验证码错误"}}, 401), "failure:验证码错误"},
      {"expiry code in a refused reply", Reply::json({{"code", "AU100006"}}, 500), "failure:-"},
      {"refused without a body", Reply::text("", "text/plain", 502), "failure:-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeLogin();
    service().route("POST", "/_api/api/user/forgetpw", c.reply);
    std::string outcome;
    client().getBackPwdWithPhoneNo("13600000000", "1", "Orvalo_iOS", doneInto(outcome), failureInto(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, c.outcome);
    // The token and the user record are checked together with the login check below, as ending the
    // login would change all three.
    EXPECT_TRUE(stored(UJLoginStore::kTokenKey));
    EXPECT_TRUE(stored(UJLoginStore::kUserInfoKey));
    clock().advance(UJDataHelper::kLoginCheckDelay);
    EXPECT_EQ(loginChecks_, 0);
  }
}

// Neither block runs when these two calls fail, and the 401 does not end the login either. One
// shared string serves both calls, because it has to stay empty.
TEST_F(UJDataHelperTest, TheAdRecordsDropAFailedRequestSilently) {
  service().route("POST", "/_ad/api/advertising/*", Reply::json({{"message", "unauthorized"}}, 401));
  std::string outcome;
  client().phoneContactWithAdID("A1", doneInto(outcome), failureInto(outcome));
  client().gotoStoreWithAdID(std::nullopt, doneInto(outcome), failureInto(outcome));
  // With no block to wait for, the end is read from the log. Only lines naming the advertising
  // path are counted, so unrelated lines cannot end the wait early, and two are needed because
  // there are two calls.
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return std::count_if(logLines_.begin(), logLines_.end(), [](const std::string& l) {
                 return l.find("/api/advertising/") != std::string::npos;
               }) == 2; }));
  EXPECT_EQ(outcome, "");
  EXPECT_TRUE(stored(UJLoginStore::kTokenKey));
  // Without an ad id the key is left out.
  auto request = service().lastRequest("/_ad/api/advertising/shop");
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->form.empty());
}

// ---- what the success blocks receive --------------------------------------------------------

TEST_F(UJDataHelperTest, ListAndShopCallsPassNothingWhenDataDoesNotMap) {
  // One reply serves both calls: the list call reads "shops" and the detail call reads "shop". All
  // cases have a success status, so data that does not map still reaches the success block, as
  // nothing. A single bad element discards the whole list, whereas an empty object is accepted as
  // a shop without an id.
  struct Case {
    const char* name;
    Json data;
    std::string list, shop;
  } cases[] = {
      {"no data", Json(), "list:none", "shop:none"},
      {"data is text", "x", "list:none", "shop:none"},
      {"data without the list or the shop", Json::object(), "list:none", "shop:none"},
      {"a list element that is no record", Json{{"shops", {1}}, {"shop", 1}}, "list:none", "shop:none"},
      {"a shop with most keys missing", Json{{"shops", Json::array()}, {"shop", Json::object()}}, "list:0",
       "shop:-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern covers both paths of the area, so both calls receive the data of the current
    // case.
    service().route("*", "/_shop/*", Reply::envelope(c.data));
    std::string list, shop;
    client().getManagerStoreListWithSucessedBlock(listInto<RKManagerStoreModel>(list), failureInto(list));
    client().getManagerStoreInfoWithId("S1", shopInto(shop), failureInto(shop));
    // The two calls may end in either order; the comparison has to wait for both.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list.empty() && !shop.empty(); }));
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(shop, c.shop);
  }
}

// A reply with other data but no "ads" entry is still a success, and the block is told that there
// is no list. It must not look like an empty page, which would be "list:0".
TEST_F(UJDataHelperTest, AShopAdListWithoutAdsPassesNoList) {
  service().route("GET", "/_shop/api/shop/advertisings/pull_off", Reply::envelope(Json{{"total", 3}}));
  std::string outcome;
  client().getAdStoreOfflineAdWithId("S1", "1", listInto<RKAdsModel>(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "list:none");
}

// Without a version entry the reply is dropped and only logged. An entry that is no object runs
// the success block with null, and one without a stamp still gives a record. The nested required
// version, 16, must not replace the outer stamp, 17.
TEST_F(UJDataHelperTest, TheNewestVersionNeedsAVersionEntry) {
  struct Case {
    const char* name;
    Json data;
    std::string outcome;  // "" when neither block runs
  } cases[] = {
      {"no version entry", Json{{"other", 1}}, ""},
      {"data is no object", Json::array(), ""},
      {"version is no object", Json{{"version", "16"}}, "version:none"},
      {"partial version", Json{{"version", {{"title", "t"}}}}, "version:-"},
      {"required version nested", Json{{"version", {{"versionStamp", "17"}, {"reqAppVersion", {{"versionStamp", 16}}}}}},
       "version:17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().route("GET", "/_api/api/configuration/last_version", Reply::envelope(c.data));
    std::string outcome;
    // Two cases end without a block, so the wait needs the line count from before the call.
    size_t lines = logLines_.size();
    client().getNewestVerWithSucessedBlock(
        [&outcome](std::shared_ptr<RKVersionModel> v) { outcome = v ? "version:" + textOr(v->versionStamp) : "version:none"; },
        failureInto(outcome));
    ASSERT_TRUE(waitForEnd(outcome, lines));
    EXPECT_EQ(outcome, c.outcome);
  }
}

// The stored record from SetUp has an id and the reply has only a name. Afterwards the id must be
// gone, which shows that the reply's data is stored in place of the old record and not merged into
// it.
TEST_F(UJDataHelperTest, TheProfileEditReplacesTheStoredRecordWhole) {
  service().route("PUT", "/_user/api/user/person", Reply::envelope(Json{{"user", {{"name", "新名字"}}}}));
  std::string outcome;
  // Only the second argument, the head, and the last one, the interests, hold text; the absent
  // ones must leave no key in the form.
  client().editePersonWithName(std::nullopt, "head-key", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, "abc",
                               [&outcome](std::shared_ptr<RKUserInfoModel> u) { outcome = u ? textOr(u->name) : "none"; },
                               failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "新名字");
  auto request = service().lastRequest();
  ASSERT_TRUE(request);
  // A text without leading digits is sent as 0.
  EXPECT_EQ(request->form, (Pairs{{"head", "head-key"}, {"interests", "0"}}));
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kUserInfoKey), (Json{{"user", {{"name", "新名字"}}}}));
  // Token and user kind are stored under keys of their own, so replacing the record must not
  // disturb them.
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kTokenKey), kToken);
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kUserNatureKey), "1");
}

// ---- the stored login around log-out --------------------------------------------------------

TEST_F(UJDataHelperTest, LogOutIsSignedWithTheTokenAndEndsTheLoginBeforeTheReply) {
  // The held reply separates the two moments: whatever is gone before it is released was removed
  // by the call itself, not by the answer.
  service().route("DELETE", "/_api/api/user/authentication", Reply::envelope(nullptr).held());
  std::string outcome;
  client().logoutWithSucessedBlock(doneInto(outcome), failureInto(outcome));
  // Gone as soon as the call returns, so that a login check right after shows the login entry.
  EXPECT_FALSE(stored(UJLoginStore::kTokenKey));
  EXPECT_FALSE(stored(UJLoginStore::kIncomeKey));
  EXPECT_FALSE(stored(UJLoginStore::kUserNatureKey));
  EXPECT_TRUE(stored(UJLoginStore::kPhoneKey));
  // The request may still be on its way when the call returns, so the test waits for it to arrive
  // before reading it.
  ASSERT_TRUE(waitForHeld());
  auto request = service().lastRequest();
  ASSERT_TRUE(request);
  // The token has already left the store here, yet the request must bear its signature. The call
  // therefore has to take the token before it ends the login; the other order would send the
  // log-out unsigned.
  expectSignedOver(*request, areaBase("api") + "/api/user/authentication", kToken, kPhone);
  service().releaseAll();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "done");
}

// Holds a signed and an unsigned request open together. If the headers lived in a place shared
// between calls, the log-in could pick up the "ak" header of the device list, or the device list
// could lose its own.
TEST_F(UJDataHelperTest, OverlappingCallsCarryOnlyTheirOwnHeaders) {
  service().route("*", "/*", Reply::json({{"status", 0}}).held());
  int ended = 0;
  // Both replies have status 0, so both calls end here and the null success blocks are not needed.
  auto failure = [&ended](auto) { ++ended; };
  client().getCommonPhoneWithSucessedBlock(nullptr, failure);
  client().loginPhoneNum("13600000000", "pw", nullptr, failure);
  // Both requests must have arrived before either is inspected, otherwise they might not have
  // overlapped.
  ASSERT_TRUE(waitForHeld(2));
  auto login = service().lastRequest("/_auth/api/user/authentication");
  auto devices = service().lastRequest("/_api/api/user/phone");
  ASSERT_TRUE(login && devices);
  EXPECT_FALSE(login->header("ak"));
  expectSignedOver(*devices, areaBase("api") + "/api/user/phone", kToken, kPhone);
  service().releaseAll();
  ASSERT_TRUE(testsupport::waitUntil([&] { return ended == 2; }));
}

// ---- base-address set ---------------------------------------------------------------------------

TEST_F(UJDataHelperTest, ADistrictSwitchGivesBothClientsTheSameSet) {
  const std::string district = baseURL() + "/district";
  // Province and city have entries of their own with different api addresses. The city's must win,
  // which the route below proves by listening only under "/district".
  foundation::UserDefaults::standardUserDefaults().setObject(
      "USERDEFAULTS_URL_DISTRICT_DOMAIN",
      Json{{"domains",
            {{{"district", "江苏省"}, {"api", baseURL() + "/province"}, {"auth", baseURL()}, {"ad", baseURL()},
              {"shop", baseURL()}, {"user", baseURL()}, {"app", baseURL()}},
             {{"district", "南京市"}, {"api", district}, {"auth", baseURL()}, {"ad", baseURL()},
              {"shop", baseURL()}, {"user", baseURL()}, {"app", baseURL()}}}}});
  ASSERT_TRUE(RKDistrictDomainSwitch::setDistrictDomain("江苏省", "南京市"));
  // Compares the two sets as pointers: both clients must hold the same object, not two with equal
  // addresses.
  EXPECT_EQ(client().urlModel(), RKHTTPClient::shareInstance().urlModel());

  service().route("POST", "/district/api/advice/", Reply::envelope(nullptr));
  std::string outcome;
  client().addFeedbackWithAdvice("x", doneInto(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "done");

  // Shared, not copied: a change made through the main client shows in the older one.
  RKHTTPClient::shareInstance().urlModel()->setApi(baseURL() + "/changed");
  // The address reads back with "%@" at its end, though it was set without it, so the expected
  // text has to include that ending.
  EXPECT_EQ(client().urlModel()->api(), baseURL() + "/changed%@");
}

TEST_F(UJDataHelperTest, ASetWithoutAnAreaFallsBackToTheConfiguredAddress) {
  // The set has a district but no addresses, so the area's address is missing when the call asks
  // for it.
  auto set = std::make_shared<RKUrlModel>();
  set->setDistrict("somewhere");
  client().setUrlModel(set);
  // The route has no "/_api" prefix. The prefix belonged to the set that was just replaced, so the
  // request matches only if the client falls back to the plain configured address.
  service().route("GET", "/api/user/phone", Reply::envelope(Json{{"phones", Json::array()}}));
  std::string outcome;
  client().getCommonPhoneWithSucessedBlock(listInto<RKPhoneModel>(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "list:0");
}

// ---- demo data ---------------------------------------------------------------------------------

TEST_F(UJDataHelperTest, TheDemoDataServesEveryCallAndTheDemoAccountLogsIn) {
  std::string error;
  ASSERT_TRUE(service().loadDemoData(devservice::DemoData::defaultFile().parent_path() / "calls9.json", &error))
      << error;
  // Replaces the prefixed addresses of the fixture, because the demo replies belong to the
  // ordinary paths.
  client().setUrlModel(RKServiceHosts::builtInUrlModel());
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Removes the login stored by SetUp, so that the token, user kind and income checked below can
  // only come from the log-in itself.
  UJLoginStore::endLogin();

  std::string outcome;
  client().loginPhoneNum("13800138000", "demo1234", doneInto(outcome), failureInto(outcome));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); }));
  EXPECT_EQ(outcome, "done");
  EXPECT_FALSE(Utils::getMyToken().empty());
  EXPECT_EQ(defaults.integerForKey(UJLoginStore::kUserNatureKey), 1);
  // The income arrives as a number, while the login stored by SetUp had it as text.
  EXPECT_EQ(defaults.objectForKey(UJLoginStore::kIncomeKey), 2124500);

  RKShopsRegisterModel registration;
  auto store = std::make_shared<RKManagerStoreModel>();
  // The id is all the edit needs here; the other fields stay unset and are not compared.
  store->id = "201";
  // The order matters at the end: log-out comes last because it removes the token with which the
  // earlier calls are signed. An entry writes "ok" only if its result has the expected content,
  // otherwise "none" or the failure text, which then appears in the failed comparison.
  std::vector<std::pair<std::string, std::function<void(std::string&)>>> calls = {
      {"version", [&](std::string& o) {
         client().getNewestVerWithSucessedBlock([&o](auto v) { o = v ? "ok" : "none"; }, failureInto(o));
       }},
      {"registration", [&](std::string& o) { client().registerWithPhoneNo("13600000000", "", "1", "p", [&o] { o = "ok"; }, failureInto(o)); }},
      {"password", [&](std::string& o) { client().editePwdWithPassword("a", "b", [&o](auto) { o = "ok"; }, failureInto(o)); }},
      {"phone record", [&](std::string& o) { client().phoneContactWithAdID("301", [&o] { o = "ok"; }, failureInto(o)); }},
      {"route record", [&](std::string& o) { client().gotoStoreWithAdID("301", [&o] { o = "ok"; }, failureInto(o)); }},
      {"new password", [&](std::string& o) { client().editeForgetPwdWithPassword("a", "1", "2", [&o](auto) { o = "ok"; }, failureInto(o)); }},
      {"profile", [&](std::string& o) {
         // The empty braces stand for absent values, so only the name is sent. The check asks for
         // the work entry of the returned user, which a reply with little more than a name would
         // not satisfy.
         client().editePersonWithName("n", {}, {}, {}, {}, {}, {}, {}, [&o](auto u) { o = u && u->work() ? "ok" : "none"; }, failureInto(o));
       }},
      {"friends", [&](std::string& o) {
         client().getBelowUsers1WithPage("1", [&o](const auto& l) { o = l && l->size() == 3 ? "ok" : "none"; }, failureInto(o));
       }},
      {"recovery", [&](std::string& o) { client().getBackPwdWithPhoneNo("1", "2", "Orvalo_iOS", [&o] { o = "ok"; }, failureInto(o)); }},
      {"feedback", [&](std::string& o) { client().addFeedbackWithAdvice("a", [&o] { o = "ok"; }, failureInto(o)); }},
      {"withdrawal", [&](std::string& o) { client().enchashmentWithAmount("100", "n", "a", [&o] { o = "ok"; }, failureInto(o)); }},
      {"devices", [&](std::string& o) {
         client().getCommonPhoneWithSucessedBlock([&o](const auto& l) { o = l && l->size() == 2 ? "ok" : "none"; }, failureInto(o));
       }},
      {"shop registration", [&](std::string& o) {
         client().storeRegisterWithModel(registration, [&o](auto s) { o = s ? "ok" : "none"; }, failureInto(o));
       }},
      {"managed shops", [&](std::string& o) {
         // Checks one nested field of the first shop besides the count, so a list whose elements
         // map only in part is noticed.
         client().getManagerStoreListWithSucessedBlock(
             [&o](const auto& l) { o = l && l->size() == 3 && l->front()->industry ? "ok" : "none"; }, failureInto(o));
       }},
      {"shop details", [&](std::string& o) {
         // Asks for the district as well, since a shop record is accepted even when most of its
         // keys are missing.
         client().getManagerStoreInfoWithId("201", [&o](auto s) { o = s && s->district ? "ok" : "none"; }, failureInto(o));
       }},
      {"shop edit", [&](std::string& o) { client().editManagerStoreInfoWithInfo(*store, [&o] { o = "ok"; }, failureInto(o)); }},
      {"online ads", [&](std::string& o) {
         client().getAdStoreOnlineAdWithId("201", "1", "6", [&o](const auto& l) { o = l && l->size() == 2 ? "ok" : "none"; }, failureInto(o));
       }},
      {"offline ads", [&](std::string& o) {
         client().getAdStoreOfflineAdWithId("201", "1", [&o](const auto& l) { o = l && l->size() == 1 ? "ok" : "none"; }, failureInto(o));
       }},
      {"rejected ads", [&](std::string& o) {
         client().getAdStoreReviewAdWithId("201", "1", [&o](const auto& l) { o = l && l->size() == 2 ? "ok" : "none"; }, failureInto(o));
       }},
      {"ad off line", [&](std::string& o) { client().deleteStoreAdWithId("301", [&o] { o = "ok"; }, failureInto(o)); }},
      {"log-out", [&](std::string& o) { client().logoutWithSucessedBlock([&o] { o = "ok"; }, failureInto(o)); }},
  };
  for (auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    std::string result;
    call(result);
    // The string belongs to this round of the loop and the block writes into it, so the next call
    // must not start before this one has ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !result.empty(); }));
    EXPECT_EQ(result, "ok");
  }
}

}  // namespace uj_data_helper_test
