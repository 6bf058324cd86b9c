/*
 * Runs a table of API calls against the local service, each with a set of awkward ids, and
 * compares the raw request line with the pattern in the call's table row. A row holds a lambda
 * that starts the call; its blocks write into a shared outcome string, and the test waits on that
 * string before it reads the service log. Ids that cannot fill their place must fail at once and
 * send nothing. For the rest, the raw path and query are split first and decoded afterwards, then
 * the signature is recomputed from what arrived. A second test feeds patterns and values straight
 * to RKRequestPath::fill, with no service involved.
 */
#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"
#include "api/RKRequestPath.h"
#include "api/UJDataHelper.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "tests/api/CallChecks.h"
#include "tests/support/ServiceTest.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every call that puts a value into its request path, driven with hostile ids and checked on the
// request line that the local service receives.

namespace path_values_test {

using devservice::RecordedRequest;
using devservice::Reply;

// The fixture logs in with this token and number, and the signature check uses the same two, so
// both sides must keep sharing these constants.
constexpr const char* kToken = "tok-46";
constexpr const char* kPhone = "13800138000";

// Decodes in one pass, so an escaped escape comes back as text: "%252e" gives "%2e", not ".". That
// is how the id "%2e%2e" is told apart from "..". A "+" stays a "+", and an incomplete or non-hex
// escape is copied as it stands.
std::string percentDecoded(const std::string& text) {
  // Valid only for characters that isxdigit accepted. Setting bit 0x20 folds upper case to lower,
  // so 'F' becomes 'f' and gives 15.
  auto hex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The casts matter because UTF-8 bytes can be negative as plain char, which isxdigit must not
    // be given. The bound needs both digits to lie inside the text.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // For "%2F" this is 2 * 16 + 15 = 47, the code of "/".
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keeps empty parts, so a leading or doubled separator shows up in the count: "/a" gives "" and
// "a", and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(separator, from);
    // When no separator is left, at is npos and the length is huge; substr cuts it to the rest of
    // the text.
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// What a call's blocks wrote: "ok" after success, "failure:<text>" after failure.
using Outcome = std::shared_ptr<std::string>;
// The generic parameter pack lets one lambda fit success blocks of differing signatures. It holds
// its own copy of the shared pointer, so the string outlives the call that filled it.
auto okInto(const Outcome& o) {
  return [o](auto&&...) { *o = "ok"; };
}
std::function<void(const std::optional<std::string>&)> failureInto(const Outcome& o) {
  // The prefix keeps the outcome non-empty whatever the message is, and the test's wait relies on
  // that.
  return [o](const std::optional<std::string>& message) { *o = "failure:" + apitest::textOr(message); };
}

// Chooses what is appended after "?" to the signed text: nothing, the sorted query pairs, the
// sorted form pairs, or the raw body.
enum class Params { none, query, form, json };

// One row of the table: how to start a call and what its request must look like on arrival. The
// area becomes a "/_area" prefix, which shows that the call went to the right base address.
struct Call {
  const char* name;
  const char* method;
  const char* area;
  // The path after the area's base address; each "%@" takes the id (the answer's interest takes 3).
  const char* pattern;
  // When false, the request must arrive with no signature header at all.
  bool isSigned;
  Params params;  // what besides the URL the signature covers
  // Starts the call with the id under test and fixed values for its other arguments; both blocks
  // report into the outcome.
  std::function<void(const std::string& id, const Outcome& o)> call;
  // The one query place holds a list: the id and "15", joined with ",".
  bool list = false;
};

RKDataHelper& helper() { return RKDataHelper::shareInstance(); }
UJDataHelper& older() { return UJDataHelper::shareInstance(); }

// clang-format off
const Call kCalls[] = {
    {"notices", "GET", "api", "/v2/api/notify/variousNotify/%@", true, Params::none,
     [](auto& id, auto& o) { helper().getVariousNotifyWithlayoutApp(id, okInto(o), failureInto(o)); }},
    {"ad detail", "GET", "ad", "/v2/api/advertising/%@", true, Params::query,
     [](auto& id, auto& o) { helper().getAdDetailWithAdId(id, 1, 2, okInto(o), failureInto(o)); }},
    {"answer", "POST", "ad", "/v2/api/advertising/interested?advertisingId=%@&interest=3", true, Params::none,
     [](auto& id, auto& o) { helper().postAdCommentWithAdvertisingId(id, 3, okInto(o), failureInto(o)); }},
    {"like", "POST", "ad", "/v2/api/advertising/favorited?advertisingId=%@", true, Params::none,
     [](auto& id, auto& o) { helper().postAdFavoriteWithAdvertisingId(id, okInto(o), failureInto(o)); }},
    {"unlike", "DELETE", "ad", "/v2/api/advertising/favorited?advertisingId=%@", true, Params::none,
     [](auto& id, auto& o) { helper().deleteAdFavoriteWithAdvertisingId({id, "15"}, okInto(o), failureInto(o)); },
     true},
    {"launch page", "GET", "api", "/v2/api/openpage/%@", false, Params::none,
     [](auto& id, auto& o) { helper().getOpenPageWithDistrictId(id, okInto(o), failureInto(o)); }},
    {"offer detail", "GET", "api", "/v2/api/commodity/o2o/%@", true, Params::query,
     [](auto& id, auto& o) { helper().userGetOTOCommodityDetailWithId(id, 180, 180, okInto(o), failureInto(o)); }},
    {"goods detail", "GET", "api", "/v2/api/commodity/online/%@", true, Params::query,
     [](auto& id, auto& o) { helper().userGetOnlineCommodityDetailWithId(id, 750, 750, okInto(o), failureInto(o)); }},
    {"follow", "PUT", "shop", "/v2/api/shops/favorited/%@", true, Params::none,
     [](auto& id, auto& o) { helper().putStoreFavoriteWithID(id, okInto(o), failureInto(o)); }},
    {"unfollow", "DELETE", "shop", "/v2/api/shops/favorited/%@", true, Params::none,
     [](auto& id, auto& o) { helper().deleteStoreFavoriteWithID(id, okInto(o), failureInto(o)); }},
    {"shop info", "GET", "api", "/v2/api/shops/%@", true, Params::none,
     [](auto& id, auto& o) { helper().getStoreInfoForCommonUserWithId(id, okInto(o), failureInto(o)); }},
    {"interested users", "GET", "api", "/v2/api/advertising/%@/favoritedUsers", true, Params::query,
     [](auto& id, auto& o) { helper().getADFavariteUserListByADID(id, 1, okInto(o), failureInto(o)); }},
    {"shop goods orders", "GET", "api", "/v2/api/shopProductTradeOrder/%@", true, Params::query,
     [](auto& id, auto& o) { helper().getShopProductOrderListWithShopId(id, 1, okInto(o), failureInto(o)); }},
    {"delivery", "POST", "api", "/v2/api/userProductPay/product/order/delivery/%@", true, Params::json,
     [](auto& id, auto& o) { helper().postShopSendOutProductWithOrderId(id, "顺丰", "SF1", okInto(o), failureInto(o)); }},
    {"order cancel", "POST", "api", "/v2/api/usertrade/order/cancel/%@", true, Params::none,
     [](auto& id, auto& o) { helper().userCancelOrderByOrderId(id, okInto(o), failureInto(o)); }},
    {"bill order", "GET", "api", "/v2/api/userpay/order/readyToPayTradeOrderDetail/%@", true, Params::query,
     [](auto& id, auto& o) { helper().userGetOrderInfoWithOrderId(id, 80, 80, okInto(o), failureInto(o)); }},
    {"bill split", "GET", "api", "/v2/api/userpay/order/calculatePayment/%@", true, Params::query,
     [](auto& id, auto& o) {
       helper().userCalculatePaymentWithOrderId(id, "10", "", "0", "0", okInto(o), failureInto(o));
     }},
    {"goods order", "GET", "api", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/%@", true,
     Params::query,
     [](auto& id, auto& o) { helper().userGetProductOrderInfoWithAdId(id, 80, 80, okInto(o), failureInto(o)); }},
    {"goods split", "GET", "api", "/v2/api/userProductPay/product/order/calculatePayment/%@", true, Params::query,
     [](auto& id, auto& o) {
       helper().userGetProductOrderCalculateWithAdId(id, "9.9", "0", "0", "0", "1", "0", okInto(o), failureInto(o));
     }},
    {"goods order detail", "GET", "api", "/v2/api/userProductPay/order/detail/%@", true, Params::query,
     [](auto& id, auto& o) { helper().userGetProductOrderDetailWithOrderId(id, 156, 156, okInto(o), failureInto(o)); }},
    {"goods order delete", "DELETE", "api", "/v2/api/userProductTradeOrder/%@", true, Params::none,
     [](auto& id, auto& o) { helper().userDeleteProductOrderWithOrderId(id, okInto(o), failureInto(o)); }},
    {"goods receipt", "POST", "api", "/v2/api/userProductPay/product/order/receipt/%@", true, Params::none,
     [](auto& id, auto& o) { helper().userReceivedProductWithOrderId(id, okInto(o), failureInto(o)); }},
    {"recovery code", "GET", "auth", "/v2/api/validcode/forgetpw/%@/%@", false, Params::none,
     [](auto& id, auto& o) { helper().getFindPWDValidCodeByPhoneNumber(id, id, okInto(o), failureInto(o)); }},
    {"recovery check", "POST", "api", "/v2/api/validcode/forgetpw/%@", false, Params::form,
     [](auto& id, auto& o) { helper().confirmPhoneNumber(id, "1234", okInto(o), failureInto(o)); }},
    {"registration code", "GET", "api", "/v2/api/validcode/registuser/%@/%@", false, Params::none,
     [](auto& id, auto& o) { helper().getRegisterValidCodeByPhoneNumber(id, id, okInto(o), failureInto(o)); }},
    {"managed store", "GET", "shop", "/api/shop/detail/%@", true, Params::none,
     [](auto& id, auto& o) { older().getManagerStoreInfoWithId(id, okInto(o), failureInto(o)); }},
    {"store edit", "PUT", "shop", "/api/shop/detail/%@", true, Params::form,
     [](auto& id, auto& o) {
       // This call takes its id from the model instead of from an argument, so the id has to be
       // set here to reach the path.
       RKManagerStoreModel info;
       info.id = id;
       info.name = "老街面馆";
       older().editManagerStoreInfoWithInfo(info, okInto(o), failureInto(o));
     }},
    {"ad take-down", "DELETE", "shop", "/api/shop/advertising/%@", true, Params::none,
     [](auto& id, auto& o) { older().deleteStoreAdWithId(id, okInto(o), failureInto(o)); }},
};
// clang-format on

const char* const kHostileIds[] = {"1/2",     "1?x=", "1#x", "..", ".", "%2e%2e", "a b", "中文",
                                   "a\\b%", "7/../../admin", "", "12"};

// Runs the table's calls as a logged-in user, with area prefixes on the addresses and a service
// that answers whatever path an id produces.
class PathValuesTest : public apitest::LoggedInCallsTest {
 protected:
  PathValuesTest() : LoggedInCallsTest(kToken, kPhone) {}
  void SetUp() override {
    LoggedInCallsTest::SetUp();
    // The older helper has a URL model of its own. Without the prefixes, its three calls would not
    // match the "/_shop" that the test expects.
    older().setUrlModel(apitest::areaPrefixedUrlModel(baseURL()));
    // Matches any method and path, so a wrongly built path is still answered and logged, and the
    // checks can then show what was wrong with it.
    service().route("*", "/*", Reply::envelope(Json::object()));
  }
};

// Whether the id can take the place: a path segment is never empty, "." or ".."; a query value
// is never empty.
bool placeable(const std::string& id, bool inQuery) {
  // Dots are refused only in a path, where "." and ".." are steps between directories and escaping
  // does not change that meaning. Of the twelve ids, a path place therefore takes nine and a query
  // place eleven.
  return inQuery ? !id.empty() : !id.empty() && id != "." && id != "..";
}

// Takes each row through each id: start the call, then check either the refusal or the single
// request that arrived, in the order method, path, own query, signature. An ASSERT failure ends
// the whole test, while an EXPECT failure lets the remaining ids run.
TEST_F(PathValuesTest, EveryValueIsOneSegmentOrOneQueryValueSignedAsSent) {
  std::vector<Outcome> outcomes;  // a late reply must still find its outcome
  size_t sent = 0;
  for (const Call& c : kCalls) {
    // For the shop info row this gives "/_api/v2/api/shops/%@".
    const std::string pattern = std::string("/_") + c.area + c.pattern;
    const size_t mark = pattern.find('?');
    const std::string patternPath = pattern.substr(0, mark);
    // One flag is enough because no pattern in the table has places both before and after its "?".
    const bool idInQuery = mark != std::string::npos;
    for (const char* hostile : kHostileIds) {
      const std::string id = hostile;
      SCOPED_TRACE(std::string(c.name) + " with \"" + id + "\"");
      // Empties the log so that the count of one below speaks for this id alone.
      service().clearLog();
      outcomes.push_back(std::make_shared<std::string>());
      // The reference holds until the next push_back, which comes only in the next round; the
      // blocks keep their own copies of the pointer.
      const Outcome& o = outcomes.back();
      c.call(id, o);

      // There is no wait in this branch on purpose: the failure block must already have run when
      // the call returns, and no request may be pending.
      if (!placeable(id, idInQuery)) {
        // Ends at once, as an offline failure does, with a text the screen can show.
        EXPECT_EQ(*o, std::string("failure:") + RKRequestPath::kRefusedMessage);
        EXPECT_EQ(RKHTTPClient::shareInstance().pendingRequestCount(), 0u);
        continue;
      }
      // Success and failure both end the wait, since the subject here is the request and not how
      // its reply was read.
      ASSERT_TRUE(testsupport::waitUntil([&] { return !o->empty(); })) << "no block ran";
      ++sent;
      auto requests = service().requests();
      ASSERT_EQ(requests.size(), 1u);
      const RecordedRequest& r = requests[0];
      EXPECT_EQ(r.method, c.method);

      // The path: as many segments as the pattern, each value decoded back to the id.
      const std::string rawPath = r.target.substr(0, r.target.find('?'));
      const auto want = split(patternPath, '/');
      // Splitting comes before decoding so that an escaped slash stays inside its segment. With
      // the id "1/2", the shop info path has six parts when sent as "1%2F2" but would have seven
      // if sent raw.
      const auto got = split(rawPath, '/');
      ASSERT_EQ(got.size(), want.size()) << r.target;
      for (size_t i = 0; i < want.size(); ++i) {
        // Fixed segments are compared too, and a pattern with two places must carry the id in
        // both.
        EXPECT_EQ(percentDecoded(got[i]), want[i] == "%@" ? id : want[i]) << r.target;
      }
      // The path's own query: its pairs as in the pattern, the id one value of its own.
      if (idInQuery) {
        const auto wantPairs = split(pattern.substr(mark + 1), '&');
        const auto gotPairs = split(r.rawQuery, '&');
        ASSERT_EQ(gotPairs.size(), wantPairs.size()) << r.target;
        for (size_t i = 0; i < wantPairs.size(); ++i) {
          const size_t eq = wantPairs[i].find('=');
          // Compares the name together with its "=". Once this holds, the received pair is at
          // least eq + 1 long, so the substr below cannot throw.
          ASSERT_EQ(gotPairs[i].substr(0, eq + 1), wantPairs[i].substr(0, eq + 1)) << r.target;
          const std::string value = gotPairs[i].substr(eq + 1);
          if (wantPairs[i].substr(eq + 1) != "%@") {
            EXPECT_EQ(value, wantPairs[i].substr(eq + 1));
          } else if (c.list) {
            // The joining comma must arrive unescaped; as "%2C" it would leave a single item here.
            // None of the ids contains a comma, so two items are right for each of them.
            const auto items = split(value, ',');
            ASSERT_EQ(items.size(), 2u) << r.target;
            EXPECT_EQ(percentDecoded(items[0]), id);
            EXPECT_EQ(items[1], "15");
          } else {
            EXPECT_EQ(percentDecoded(value), id);
          }
        }
      }
      // The signature covers exactly the URL that arrived.
      if (!c.isSigned) {
        EXPECT_FALSE(r.header("signature").has_value());
        continue;
      }
      // Uses the path and query still escaped, as they were received, because the signature is
      // over that form. Rows whose pattern has its own query are all Params::none, so the switch
      // never adds a second "?".
      std::string source = baseURL() + rawPath + (idInQuery ? "?" + r.rawQuery : "");
      switch (c.params) {
        case Params::none: break;
        case Params::query: source += "?" + apitest::sortedPairs(r.query); break;
        case Params::form: source += "?" + apitest::sortedPairs(r.form); break;
        case Params::json: source += "?" + r.body; break;
      }
      // Recomputed with the login's token and number, so a call signed over the unescaped id would
      // fail here.
      apitest::expectSignedOver(r, source, kToken, kPhone);
    }
  }
  // Nothing refused left the phone later either.
  service().clearLog();
  // A fresh valid call gives a stray request time to arrive; any such request would raise the
  // count above one.
  auto last = std::make_shared<std::string>();
  helper().getStoreInfoForCommonUserWithId("7", okInto(last), failureInto(last));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !last->empty(); }));
  EXPECT_EQ(service().requestCount(), 1u);
  // Guards against a run in which all ids were refused and the request checks never ran.
  EXPECT_GT(sent, 0u);
}

// Checks the filling rules on their own. Values go in from left to right and are not scanned
// again: "%@" and "x" in two places give "%25%40" and "x". One value that cannot take its place
// refuses the whole path.
TEST(PathValuesRuleTest, ValuesAreFilledByPlace) {
  struct Case {
    const char* pattern;
    std::vector<std::string> values;
    // Asks for the pattern's fixed text to be escaped as well, as with "城". Values are escaped in
    // both settings, and only once: "100%" becomes "100%25".
    bool escapeFixed;
    // Holds nullopt where the fill must be refused, which keeps a refusal distinct from any filled
    // path.
    std::optional<std::string> filled;
  } cases[] = {
      {"/v2/api/notify/variousNotify/%@", {"3"}, false, "/v2/api/notify/variousNotify/3"},
      {"/v2/api/a/%@/b/%@", {"1", "2"}, false, "/v2/api/a/1/b/2"},
      {"/v2/api/a/%@/b/%@", {"%@", "x"}, false, "/v2/api/a/%25%40/b/x"},
      {"/v2/api/a/%@", {"1/2?x=#y"}, false, "/v2/api/a/1%2F2%3Fx%3D%23y"},
      {"/v2/api/a/%@", {"a-b_c.d~e+f"}, false, "/v2/api/a/a-b_c.d~e%2Bf"},
      {"/v2/api/a/%@", {".."}, false, std::nullopt},
      {"/v2/api/a/%@", {""}, false, std::nullopt},
      {"/v2/api/a/%@/b", {"..."}, false, "/v2/api/a/.../b"},
      {"/v2/api/a?id=%@&n=%@", {"..", "1&n=2"}, false, "/v2/api/a?id=..&n=1%26n%3D2"},
      {"/v2/api/a?id=%@", {""}, false, std::nullopt},
      {"/v2/api/城/%@", {"市"}, true, "/v2/api/%E5%9F%8E/%E5%B8%82"},
      {"/v2/api/a/%@", {"100%"}, true, "/v2/api/a/100%25"},
      {"/v2/api/a", {}, false, "/v2/api/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(RKRequestPath::fill(c.pattern, c.values, c.escapeFixed), c.filled);
  }
}

}  // namespace path_values_test
