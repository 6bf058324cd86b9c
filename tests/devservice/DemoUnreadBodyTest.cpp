// A change asked with a body its route cannot read (of another type than the route reads, no JSON
// object, a value of a shape the route cannot use, or any body where the route reads none) is
// answered with a failure and changes nothing; the same call with a body the route reads changes
// what it should. The table holds every route the service installs as changing something, and
// every route installed as one that only reads keeps nothing, whatever body it is asked with.
#include "devservice/DemoBody.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace demo_unread_body_test {

using demotest::kSeededPhone;
using demotest::kForm;
using demotest::kJson;
// The answer of a change whose body its route cannot read.
constexpr const char* kUnread = "请求格式不正确";
// What routes that refused such a body already answer it, and go on answering: the number, the
// shop or the fields they look for in it are missing.
constexpr const char* kUnknown = "该手机号未注册，请先注册";
constexpr const char* kNoShop = "店铺不存在";
constexpr const char* kIncomplete = "资料未填写完整";
constexpr long long kMinuteMs = 60 * 1000;

// A body as it is sent; none when empty.
struct Sent {
  std::string bytes;
  std::string type;
  // The pairs a user's signature covers in place of the body's own, in byte order: a form giving
  // a key twice, which the app never sends, signed as the service checks it (every pair it gives).
  std::string signedPairs = {};
};

Sent json(const Json& value) { return {value.dump(), kJson}; }
Sent form(const std::string& pairs) { return {pairs, kForm}; }
// Typed as JSON and no JSON at all.
const Sent kNoJson{R"({"shopId":"201",)", kJson};
// Bodies for a route that reads none.
const std::vector<Sent> kAnyBody = {json(Json{{"id", "301"}}), form("id=301")};

// A multipart body of (name, file name or empty, content) parts.
Sent multipart(const std::vector<std::tuple<std::string, std::string, std::string>>& parts) {
  std::string bytes;
  for (const auto& [name, file, content] : parts) {
    bytes += "--limit\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!file.empty()) bytes += "; filename=\"" + file + "\"\r\nContent-Type: image/png";
    bytes += "\r\n\r\n" + content + "\r\n";
  }
  return {bytes + "--limit--\r\n", "multipart/form-data; boundary=limit"};
}

// Who may send a route's calls, as the app or the other party sends them.
enum class Signer { user, page, anyone };

// A route that changes something, asked at `target` with each body it cannot read, then once with
// `read`, a body it reads.
struct Case {
  const char* method;
  const char* route;  // as installed
  std::string target;
  std::vector<Sent> unread;
  Sent read;
  // What every unread body is answered: its envelope's message ("": any message), or the text a
  // payment notice's sender reads.
  std::string failure;
  // What the change shows to the user it is about, read back before and after.
  std::function<Json()> shows = nullptr;
  std::string phone = kSeededPhone;
  Signer signer = Signer::user;
};

class DemoUnreadBodyTest : public demotest::DemoServiceTest {
 protected:
  // A call of any method, with any body (a GET's too), signed as `signer` signs it.
  httplib::Result ask(const std::string& method, const std::string& target, const Sent& sent, Signer signer,
                      const std::string& phone) {
    httplib::Request request;
    request.method = method;
    request.path = target;
    request.body = sent.bytes;
    if (!sent.type.empty()) request.set_header("Content-Type", sent.type);
    switch (signer) {
      case Signer::user: {
        // The service never reads a GET's body: the app signs a GET by its address alone.
        const Sent signedBody = method == "GET" ? Sent{} : sent;
        const demotest::SignedClient signer = as(phone);
        const std::string address = "http://127.0.0.1:" + std::to_string(port()) + target;
        const httplib::Headers headers = sent.signedPairs.empty()
                                             ? signer.headersFor({}, target, signedBody.bytes, signedBody.type)
                                             : demotest::signedAs(phone, signer.token(), address + "?" + sent.signedPairs);
        for (const auto& [name, value] : headers) request.set_header(name, value);
        break;
      }
      case Signer::page:
        for (const auto& [name, value] : demotest::signedAs(phone, as(phone).token(), "webTest")) request.set_header(name, value);
        break;
      case Signer::anyone: break;
    }
    return unsignedClient().send(request);
  }

  // Whether `reply` is its route's failure: an envelope of status 0 with `failure` as its message
  // (any message when empty), a payment notice's "fail", or the upload host's error.
  static ::testing::AssertionResult failed(const httplib::Result& reply, const std::string& failure) {
    if (!reply) return ::testing::AssertionFailure() << "no answer";
    if (failure == "fail") {
      if (reply->body == "fail") return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << reply->status << " " << reply->body;
    }
    const Json answer = body(reply);
    if (answer.is_object() && answer.contains("error") && reply->status >= 400) return ::testing::AssertionSuccess();
    if (!answer.is_object() || answer["status"] != 0 || !answer["message"].is_string() ||
        answer["message"].get<std::string>().empty() || (!failure.empty() && answer["message"] != failure)) {
      return ::testing::AssertionFailure() << reply->status << " " << reply->body;
    }
    return ::testing::AssertionSuccess();
  }
  // Whether `reply` says the change was made.
  static ::testing::AssertionResult done(const httplib::Result& reply) {
    if (!reply) return ::testing::AssertionFailure() << "no answer";
    const Json answer = body(reply);
    const bool made = reply->status == 200 && (reply->body == "success" || (answer.is_object() && answer.contains("key")) ||
                                               (answer.is_object() && answer["status"] == 1));
    if (made) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << reply->status << " " << reply->body;
  }

  // The first id of a list the seeded user reads.
  std::string firstId(const std::string& path) {
    const Json list = items(path, "content");
    return list.empty() ? "" : list[0].value("id", "");
  }
  // A go-to-shop order of the seeded user from ad 101 (shop 7, store record 201).
  std::string visitOrder() {
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].is_object() ? made["data"].value("id", "") : "";
  }

};

TEST_F(DemoUnreadBodyTest, AChangeWithABodyItsRouteCannotReadFailsAndChangesNothing) {
  // Users whose token a change ends.
  const std::string leaving = "13900771001", changing = "13900771002", forgetting = "13900771003", joining = "13900771004";
  for (const std::string& phone : {leaving, changing, forgetting}) ASSERT_FALSE(registerUser(phone).empty()) << phone;

  // What the payment notices complete: a love card, a deposit, goods and a bill, each waiting.
  const Json card = pageCall("POST", "/app/lovecard/order", R"({"userid":"1"})");
  const std::string cardNo = card["data"].is_object() ? card["data"].value("orderNo", "") : "";
  const Json deposit = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}});
  const std::string depositNo = deposit["data"].is_object() ? deposit["data"].value("orderNo", "") : "";
  const Json goods = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  const std::string goodsNo = goods["data"].is_object() ? goods["data"].value("orderNo", "") : "";
  const std::string billed = visitOrder();
  const Json bill = postJson("/v2/api/userpay/order/payment", {{"orderId", billed}, {"ammout", "10.00"}, {"balance", "0"}, {"ovbBalance", "0"},
                                                               {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", "10.00"},
                                                               {"ovbDeduction", "0"}, {"userAccountDeduction", "0.00"}});
  const std::string billNo = bill["data"].is_object() ? bill["data"].value("orderNo", "") : "";
  // What each notice pays: the sum its payment waits for.
  const std::string goodsFee = goods["data"].is_object() ? goods["data"].value("thirdPaymentAmount", "") : "";
  const std::string paidCard = "&trade_status=TRADE_SUCCESS&total_fee=1.00", paidDeposit = "&trade_status=TRADE_SUCCESS&total_fee=6.00",
                    paidGoods = "&trade_status=TRADE_SUCCESS&total_fee=" + goodsFee, paidBill = "&trade_status=TRADE_SUCCESS&total_fee=10.00";
  for (const std::string& number : {cardNo, depositNo, goodsNo, billNo}) ASSERT_FALSE(number.empty()) << card << deposit << goods << bill;
  // A bill to pay, and what the seeded user likes, viewed and follows.
  const std::string unbilled = visitOrder();
  const std::string liked = firstId("/v2/api/advertising/favorited?pageNumber=1");
  const std::string followed = firstId("/v2/api/shops/favorited?pageNumber=1");
  ASSERT_FALSE(liked.empty());
  ASSERT_FALSE(followed.empty());
  ASSERT_FALSE(items("/v2/api/advertising/viewed?pageNumber=1", "content").empty());
  const std::string upload = uploadToken();
  const std::string picture = "\x89PNG unread body";

  auto seen = [this](const std::string& path) { return [this, path] { return hostless(get(path)); }; };
  auto seenBy = [this](const std::string& phone, const std::string& path) { return [this, phone, path] { return getAs(phone, path); }; };
  const auto liking = seen("/v2/api/advertising/favorited?pageNumber=1");
  const auto following = seen("/v2/api/shops/favorited?pageNumber=1");
  const auto goodsOrders = seen("/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50");
  const auto visits = seen("/v2/api/usertrade/order?pageNumber=1&pageSize=50");
  const auto offers = seen("/v2/api/commodity/o2o?pageNumber=1&pageSize=1000");
  const auto deposits = seen("/v2/api/payment/business/deposit/history?ownerId=203&pageNumber=1&pageSize=50");
  const auto shopAds = [this] {
    Json lists = Json::array();
    for (const char* shop : {"201", "202", "203"}) lists.push_back(get(std::string("/api/shop/advertisings/pull_on?shop=") + shop + "&p=1&ps=50"));
    return hostless(lists);
  };
  const Json ad = {{"shopId", "201"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", "upload-abc"}, {"maxInterestNum", "100"},
                   {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}, {"matchInterests", {"1", "4"}}, {"type", 0}};
  const Json launchedGoods = {{"shopId", "201"}, {"title", "新品"}, {"images", {"upload-1"}}, {"advicePrice", "9.90"}, {"stock", "5"}};
  const Json offer = {{"shopId", "201"}, {"title", "活动"}, {"images", {"upload-1"}}, {"stock", "5"},
                      {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}};
  const Json depositing = {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}, {"paymentPlatform", 0}};
  const Json privilege = {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
                          {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}};
  const Json address = {{"receiverName", "别人"}, {"mobileNo", "13900000000"}, {"district", "北京市 北京市 东城区"},
                        {"detailAddress", "别处1号"}, {"postcode", "100000"}};
  const Json visit = {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}};
  const Json pay = {{"orderId", unbilled}, {"ammout", "10.00"}, {"balance", "0"}, {"ovbBalance", "0"},
                    {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", "10.00"}, {"ovbDeduction", "0"}, {"userAccountDeduction", "0.00"}};
  const Json buy = {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}};
  const Json realName = {{"realName", "李四"}, {"idNumber", "110101199001014514"}};
  const std::string shopForm = "name=%E6%96%B0%E5%BA%97&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P"
                               "&proposerPhone=13800138000"
                               "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d";
  const std::string detailForm = "name=%E6%96%B0%E5%90%8D&phoneNo=021-2&address=B&contacts=C&contactPhone=139";
  // The same values as a JSON object, where the route reads a form.
  auto asJson = [](const std::string& pairs) { return json(demotest::signedParameters(pairs, true)); };
  // The same values as a form, where the route reads a JSON object.
  auto asForm = [](const Json& object) {
    std::string pairs;
    for (const auto& [key, value] : object.items()) {
      if (value.is_structured()) continue;
      pairs += (pairs.empty() ? "" : "&") + key + "=" + httplib::detail::encode_query_param(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return form(pairs);
  };
  // Bodies a route that reads a JSON object cannot read: the same as a form, no JSON, a JSON array.
  auto notObject = [&](const Json& object) { return std::vector<Sent>{asForm(object), kNoJson, json(Json::array({object}))}; };
  auto with = [](Json object, const char* key, const Json& value) {
    object[key] = value;
    return object;
  };

  std::vector<Case> cases = {
      // Log-out, password change and reset: each ends a token.
      {"DELETE", "/api/user/authentication", "/api/user/authentication", kAnyBody, {}, kUnread,
       seenBy(leaving, "/v2/api/account/summary"), leaving},
      {"PUT", "/api/user/password", "/api/user/password", {asJson("password=new123&oldPassword=abc123")},
       form("password=new123&oldPassword=abc123"), "原密码错误", seenBy(changing, "/v2/api/account/summary"), changing},
      {"PUT", "/api/user/forgetpw", "/api/user/forgetpw", {asJson("phoneNo=" + forgetting + "&password=new456&validcode=1234")},
       form("phoneNo=" + forgetting + "&password=new456&validcode=1234"), kUnknown, seenBy(forgetting, "/v2/api/account/summary"), kSeededPhone,
       Signer::anyone},
      // Log-in (the device it came from is kept) and registration.
      {"POST", "/api/user/authentication", "/api/user/authentication",
       {asJson("phoneNo=13800138000&password=demo1234&phoneModel=Box&phoneOs=linux")},
       form("phoneNo=13800138000&password=demo1234&phoneModel=Box&phoneOs=linux"), kUnknown, seen("/api/user/phone"), kSeededPhone,
       Signer::anyone},
      {"POST", "/api/user/registration", "/api/user/registration", {asJson("phoneNo=" + joining + "&validcode=1234&password=abc123")},
       form("phoneNo=" + joining + "&validcode=1234&password=abc123"), "手机号错误", seen("/v2/api/validcode/forgetpw/" + joining + "/0"),
       kSeededPhone, Signer::anyone},
      // The profile, the real-name check, the upload of a picture.
      {"PUT", "/api/user/person", "/api/user/person",
       {asJson("name=%E5%B0%8F%E7%BA%A2&sex=1"), {"name=%E5%B0%8F%E7%BA%A2&sex=1", kJson}, kNoJson, json(Json::array({"name"}))},
       form("name=%E5%B0%8F%E7%BA%A2&sex=1"), kUnread,
       [this] { return body(unsignedClient().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234", kForm))["data"]["user"]; }},
      {"POST", "/v2/api/user/realAuthentication", "/v2/api/user/realAuthentication", {kNoJson, json(Json::array({realName}))},
       json(realName), "请填写真实姓名和身份证号", seen("/v2/api/user/getRealAuthentication")},
      {"POST", "/", "/",
       {multipart({{"token", "", upload}, {"picture", "a.png", picture}}), multipart({{"token", "", upload}, {"file", "a.png", ""}}),
        form("token=" + upload)},
       multipart({{"token", "", upload}, {"file", "a.png", picture}}), "",
       [this, picture] {
         const auto served = unsignedClient().Get("/demo/uploads/upload-" + foundation::Crypto::md5Hex(picture));
         return Json(served ? served->status : 0);
       },
       kSeededPhone, Signer::anyone},
      // The ads: an answer, a like and its undoing, the history cleared, a shop followed and unfollowed.
      {"POST", "/v2/api/advertising/interested", "/v2/api/advertising/interested?advertisingId=101&interest=2", kAnyBody, {}, kUnread,
       seen("/v2/api/account/summary")},
      {"POST", "/v2/api/advertising/favorited", "/v2/api/advertising/favorited?advertisingId=1106", kAnyBody, {}, kUnread, liking},
      {"DELETE", "/v2/api/advertising/favorited", "/v2/api/advertising/favorited?advertisingId=" + liked, kAnyBody, {}, kUnread, liking},
      {"DELETE", "/v2/api/advertising/viewed", "/v2/api/advertising/viewed", kAnyBody, {}, kUnread, seen("/v2/api/advertising/viewed?pageNumber=1")},
      {"PUT", "/v2/api/shops/favorited/*", "/v2/api/shops/favorited/9", kAnyBody, {}, kUnread, following},
      {"DELETE", "/v2/api/shops/favorited/*", "/v2/api/shops/favorited/" + followed, kAnyBody, {}, kUnread, following},
      // Go-to-shop orders: made, their bill paid, cancelled, and the payment app's notice.
      {"POST", "/v2/api/usertrade/order", "/v2/api/usertrade/order", notObject(visit), json(visit), "广告不存在", visits},
      {"POST", "/v2/api/userpay/order/payment", "/v2/api/userpay/order/payment", notObject(pay), json(pay), kUnread, visits},
      {"POST", "/v2/api/usertrade/order/cancel/*", "/v2/api/usertrade/order/cancel/8101", kAnyBody, {}, kUnread, visits},
      {"POST", "/v2/api/userpay/order/notify", "/v2/api/userpay/order/notify", {asJson("out_trade_no=" + billNo + paidBill)},
       form("out_trade_no=" + billNo + paidBill), "fail", visits, kSeededPhone, Signer::anyone},
      // Goods orders: a purchase, the address it goes to, a notice, a cancel, a delivery, a receipt.
      {"POST", "/v2/api/userProductPay/product/order/payment", "/v2/api/userProductPay/product/order/payment", notObject(buy), json(buy),
       kUnread, goodsOrders},
      {"POST", "/v2/api/usertrade/order/district", "/v2/api/usertrade/order/district", notObject(address), json(address), kUnread,
       seen("/v2/api/usertrade/order/district")},
      {"POST", "/v2/api/userProductPay/notify", "/v2/api/userProductPay/notify",
       {asJson("out_trade_no=" + goodsNo + paidGoods)}, form("out_trade_no=" + goodsNo + paidGoods),
       "fail", goodsOrders, kSeededPhone, Signer::anyone},
      {"DELETE", "/v2/api/userProductTradeOrder/*", "/v2/api/userProductTradeOrder/9103", kAnyBody, {}, kUnread, goodsOrders},
      {"POST", "/v2/api/userProductPay/product/order/delivery/*", "/v2/api/userProductPay/product/order/delivery/8801",
       notObject({{"companyName", "圆通快递"}, {"expressNo", "YT1"}}), json({{"companyName", "圆通快递"}, {"expressNo", "YT1"}}), "请填写快递公司和快递单号",
       seen("/v2/api/userProductPay/order/detail/8801")},
      {"POST", "/v2/api/userProductPay/product/order/receipt/*", "/v2/api/userProductPay/product/order/receipt/9101", kAnyBody, {}, kUnread,
       goodsOrders},
      // The wallet's withdrawal and the love card.
      {"PUT", "/api/user/withdrawal", "/api/user/withdrawal", {asJson("amount=10000&name=x&account=a%40b.c")},
       form("amount=10000&name=x&account=a%40b.c"), "提现金额有误", seen("/v2/api/payment/user/withdrawal/history?pageNumber=1")},
      {"POST", "/app/lovecard/order", "/app/lovecard/order", {form("userid=1&totalFee=1.00"), kNoJson, json(Json::array({"1"}))},
       json({{"userid", "1"}, {"totalFee", "1.00"}}), kUnread, nullptr, kSeededPhone, Signer::page},
      {"POST", "/app/lovecard/notify", "/app/lovecard/notify", {asJson("out_trade_no=" + cardNo + paidCard)},
       form("out_trade_no=" + cardNo + paidCard), "fail", nullptr, kSeededPhone, Signer::anyone},
      // The merchant: a shop registered and edited, a privilege, an ad, goods and an offer
      // released, a deposit and its notice, a withdrawal.
      {"PUT", "/api/shop/registration", "/api/shop/registration", {asJson(shopForm)}, form(shopForm), kIncomplete, seen("/api/shop/managed")},
      {"PUT", "/api/shop/detail/*", "/api/shop/detail/201", {asJson(detailForm)}, form(detailForm), kIncomplete, seen("/api/shop/detail/201")},
      {"POST", "/v2/api/privilege", "/v2/api/privilege", notObject(privilege), json(privilege), kNoShop, seen("/v2/api/privilege?shopId=203")},
      {"POST", "/v2/api/advertising", "/v2/api/advertising", notObject(ad), json(ad), kNoShop,
       seen("/api/shop/advertisings/audit_reject?shop=201&p=1&ps=50")},
      {"POST", "/v2/api/commodity/online/launch", "/v2/api/commodity/online/launch", notObject(launchedGoods), json(launchedGoods), kNoShop,
       seen("/v2/api/commodity/online?shopId=201&pageNumber=1&pageSize=100")},
      {"POST", "/v2/api/commodity/o2o/launch", "/v2/api/commodity/o2o/launch", notObject(offer), json(offer), kNoShop, offers},
      {"POST", "/v2/api/commodity/o2o/launch", "/v2/api/commodity/o2o/launch",
       {json(with(offer, "startDate", 20260101)), json(with(offer, "endDate", nullptr)), json(with(offer, "isSelectedPrivilege", "yes"))},
       json(offer), kUnread, offers},
      {"POST", "/v2/api/trade/order", "/v2/api/trade/order", notObject(depositing), json(depositing), kNoShop, deposits},
      {"POST", "/v2/api/trade/order", "/v2/api/trade/order",
       {json(with(depositing, "title", 6)), json(with(depositing, "descp", Json::array())), json(with(depositing, "paymentPlatform", "1"))},
       json(depositing), kUnread, deposits},
      {"POST", "/v2/api/trade/order/notify", "/v2/api/trade/order/notify", {asJson("out_trade_no=" + depositNo + paidDeposit)},
       form("out_trade_no=" + depositNo + paidDeposit), "fail", deposits, kSeededPhone, Signer::anyone},
      {"PUT", "/v2/api/shops/withdrawal", "/v2/api/shops/withdrawal",
       notObject({{"shopId", "203"}, {"param", {{"amount", "10000"}, {"account", "a@b.c"}, {"name", "王小明"}}}}),
       json({{"shopId", "203"}, {"param", {{"amount", "10000"}, {"account", "a@b.c"}, {"name", "王小明"}}}}), kNoShop,
       seen("/v2/api/shops/getShopAvailableDeduction?shopId=203")},
      // A merchant takes an ad down: 301, under which its shop knows ad 101 of the orders and the
      // answer above.
      {"DELETE", "/api/shop/advertising/*", "/api/shop/advertising/301", kAnyBody, {}, kUnread, shopAds},
      // A read that keeps something: an ad's opening, in its user's history.
      {"GET", "/v2/api/advertising/301", "/v2/api/advertising/301", kAnyBody, {}, kUnread, seen("/v2/api/advertising/viewed?pageNumber=1")},
  };

  std::set<std::pair<std::string, std::string>> held;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    held.emplace(c.method, c.route);
    for (const Sent& sent : c.unread) {
      SCOPED_TRACE(sent.type + ": " + sent.bytes);
      const Json before = c.shows ? c.shows() : Json();
      const long long kept = committed();
      EXPECT_TRUE(failed(ask(c.method, c.target, sent, c.signer, c.phone), c.failure));
      EXPECT_EQ(committed(), kept) << "the database changed";
      if (c.shows) {
        EXPECT_TRUE(c.shows() == before) << "what the change shows moved";
      }
    }
    // The same call with a body the route reads.
    const Json before = c.shows ? c.shows() : Json();
    const long long kept = committed();
    EXPECT_TRUE(done(ask(c.method, c.target, c.read, c.signer, c.phone)));
    EXPECT_NE(committed(), kept) << "the call the case stands for changed nothing";
    if (c.shows) {
      EXPECT_FALSE(c.shows() == before) << "the change does not show";
    }
  }

  // A shop's list of waiting orders marks those that ran out as it is read.
  demotest::DemoClockAt clock(devservice::demoNowMillis() + 25 * 60 * kMinuteMs);
  const std::string waiting = "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=0&pageNumber=1";
  for (const Sent& sent : kAnyBody) {
    SCOPED_TRACE(sent.type + ": " + sent.bytes);
    const long long kept = committed();
    EXPECT_TRUE(failed(ask("GET", waiting, sent, Signer::user, kSeededPhone), kUnread));
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  const long long kept = committed();
  EXPECT_TRUE(done(ask("GET", waiting, {}, Signer::user, kSeededPhone)));
  EXPECT_NE(committed(), kept) << "no order of the shop ran out";

  // Every route installed as one that changes something has its case.
  std::string missing;
  for (const auto& [method, path, caller, access] : service().routes()) {
    if (access != devservice::Access::reads && !held.count({method, path})) missing += "\n" + method + " " + path;
  }
  EXPECT_TRUE(missing.empty()) << "changes without a case:" << missing;
}

// The shape the app sends a field of a change in, as a row of the table below names it, in the
// service's own words for shapes (what each row says the app sends is the table's own).
using Shape = devservice::DemoShape;
using Shaped = devservice::DemoField;
constexpr auto text = &devservice::demoText;
constexpr auto digits = &devservice::demoDigits;
constexpr auto decimal = &devservice::demoDecimal;
constexpr auto day = &devservice::demoDay;
constexpr auto looseDay = &devservice::demoLooseDay;
constexpr auto oneOf = &devservice::demoOneOf;
constexpr auto texts = &devservice::demoTexts;
constexpr auto integer = &devservice::demoInteger;
constexpr auto boolean = &devservice::demoBoolean;
constexpr auto object = &devservice::demoObject;
constexpr auto signedDecimal = &devservice::demoSignedDecimal;
constexpr auto nullable = &devservice::demoNullable;
constexpr auto within = &devservice::demoWithin;
constexpr auto id = &devservice::demoId;
constexpr auto textsOf = &devservice::demoTextsOf;
constexpr auto longest = &devservice::demoLongest;

// Values of every other shape than `field`'s, as a JSON body may carry them.
std::vector<Json> otherShapes(const Shaped& field) {
  const Json list = Json::array({"1"}), nested = Json{{"x", Json::array({1})}};
  std::vector<Json> values;
  switch (field.shape) {
    case Shape::text: values = {7, 1.5, true, list, nested}; break;
    case Shape::digits: values = {"12a", "-1", "1.5", " 1", 7, true, list, nested}; break;
    case Shape::decimal: values = {"abc", "1e5", "1.2.3", "-1", 6, 6.5, true, list, nested}; break;
    case Shape::day:
    case Shape::looseDay: values = {"not-a-date", "20260101", "2026/01/01", 20260101, true, list, nested}; break;
    case Shape::oneOf: values = {"banana", field.set.empty() ? Json(1) : Json(std::atoll(field.set[0].c_str())), true,
                                 Json::array({field.set.empty() ? "" : field.set[0]}), nested};
      break;
    case Shape::texts: values = {"1", 7, Json::array({1}), Json::array({Json::array({"1"})}), true, nested}; break;
    case Shape::integer: values = {"1", 1.5, true, Json::array({1}), nested}; break;
    case Shape::boolean: values = {"true", 1, Json::array({true}), nested}; break;
    case Shape::object: values = {"x", 7, true, Json::array({Json::object()})}; break;
    case Shape::signedDecimal: values = {"abc", "1e5", "1.2.3", "--1", "+1", "1-", "-", -6.5, true, list, nested}; break;
  }
  if (!field.nullable) values.push_back(nullptr);
  return values;
}

// Values of other shapes than a text field's, as a form may carry them (a form carries texts
// alone: a list goes as "key[]" pairs).
std::vector<std::string> otherFormShapes(const Shaped& field) {
  switch (field.shape) {
    case Shape::digits: return {"12a", "-1", "1.5", "{\"a\":1}"};
    case Shape::decimal: return {"abc", "1e5", "1.2.3", "-1"};
    case Shape::day: return {"not-a-date", "20260101", "2026/01/01"};
    case Shape::looseDay: return {"not-a-date", "20260101", "2026/01/01", "1990-1-1-1", "1990-001-1"};
    case Shape::oneOf: return {"banana", "{\"a\":1}"};
    case Shape::signedDecimal: return {"abc", "1e5", "1.2.3", "--1", "+1", "1-", "-"};
    default: return {};
  }
}

// Values of `field`'s own shape that it does not take, as a JSON body may carry them: a number
// past its bound, digits past an id's 18, a day the calendar lacks, a text or item outside its set,
// a text longer than the screen lets through (in characters of one unit and of two), a decimal
// past its bound by its last decimal.
std::vector<Json> outOfRange(const Shaped& field) {
  constexpr unsigned long long kPast64Bits = ~0ULL;  // 2^64-1, which reads back as -1
  const std::string fortyDigits(40, '9');
  std::vector<Json> values;
  auto repeated = [](const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  switch (field.shape) {
    case Shape::text:
      if (field.longest) values = {repeated("字", *field.longest + 1), repeated("\xF0\x9F\x98\x80", *field.longest / 2 + 1)};
      break;
    case Shape::decimal:
    case Shape::signedDecimal:
      if (field.bound) {
        const std::string most = std::to_string(field.bound->most), least = std::to_string(field.bound->least);
        values = {std::to_string(field.bound->most + 1), most + ".000001", fortyDigits};
        if (field.shape == Shape::signedDecimal) {
          values.push_back(std::to_string(field.bound->least - 1));
          values.push_back(least + ".000001");
        }
      }
      break;
    case Shape::integer:
      values.push_back(kPast64Bits);
      if (field.bound) {
        values.push_back(field.bound->least - 1);
        values.push_back(field.bound->most + 1);
        if (field.bound->least >= 0) values.push_back(-1);
      }
      break;
    case Shape::digits:
      if (field.bound) {
        values = {std::to_string(field.bound->most + 1), fortyDigits, std::string(19, '0') + std::to_string(field.bound->least)};
        if (field.bound->least > 0) values.push_back(std::to_string(field.bound->least - 1));
      }
      break;
    // Text after a day, and a loose day's three-digit day, are of no shape the app sends either.
    case Shape::day: values = {"2026-13-01", "2026-00-10", "2026-12-00", "2026-04-31", "2026-02-29", "2100-02-29", "0000-01-01",
                               "2026-13-45", "2026-12-01xyz"};
      break;
    case Shape::looseDay: values = {"1990-13-45", "1990-13-1", "1990-0-1", "1990-2-30", "1990-02-29", "1990-4-31", "1990-1-0",
                                    "1990-1-001", "1990-1-1xyz"};
      break;
    case Shape::oneOf: values = {"9" + (field.set.empty() ? std::string() : field.set.back())}; break;
    case Shape::texts:
      if (!field.set.empty()) values = {Json::array({field.set[0], "9" + field.set.back()})};
      break;
    default: break;
  }
  return values;
}

std::string formOf(const Json& object) {
  std::string pairs;
  for (const auto& [key, value] : object.items()) {
    const std::vector<Json> items = value.is_array() ? std::vector<Json>(value.begin(), value.end()) : std::vector<Json>{value};
    for (const Json& item : items) {
      pairs += (pairs.empty() ? "" : "&") + httplib::detail::encode_query_param(value.is_array() ? key + "[]" : key) + "=" +
               httplib::detail::encode_query_param(item.get<std::string>());
    }
  }
  return pairs;
}

// A change route whose body holds fields, each of which the table names with its shape: asked
// with a value of every other shape in each field (the others as `read` has them), then with
// bodies that hold none of its fields, then once with `read`.
struct FieldsCase {
  const char* method;
  const char* route;  // as installed
  std::string target;
  bool form = false;  // a form's fields are texts; a JSON object's any value
  Json read;          // a body the route reads, which changes what it should
  std::vector<Shaped> fields;
  // What a body holding none of the fields is answered (one naming no shop: that there is none).
  std::string empty = kUnread;
  std::string phone = kSeededPhone;
  Signer signer = Signer::user;
  // What a body the route cannot read is answered: the envelope's message, or the text a payment
  // notice's sender reads.
  std::string failure = kUnread;
  // Whether the readable body keeps something (a check that reads a body, as a recovery code's,
  // keeps nothing).
  bool keeps = true;
};

TEST_F(DemoUnreadBodyTest, EveryFieldOfEveryChangeIsReadInTheOneShapeTheAppSendsIt) {
  // Consumers and their accounts: users whose password a change sets, and what the payment
  // notices complete, each waiting (a bill, goods, a love card).
  const std::string changing = "13900772002", forgetting = "13900772003", joining = "13900772004";
  for (const std::string& phone : {changing, forgetting}) ASSERT_FALSE(registerUser(phone).empty()) << phone;
  const Json bill = postJson("/v2/api/userpay/order/payment", {{"orderId", visitOrder()}, {"ammout", "10.00"}, {"balance", "0"},
                                                               {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", "10.00"},
                                                               {"ovbDeduction", "0"}, {"userAccountDeduction", "0.00"}});
  const Json goods = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  const Json card = pageCall("POST", "/app/lovecard/order", R"({"userid":"10001","totalFee":"1.00"})");
  std::vector<std::string> numbers;
  for (const Json& made : {bill, goods, card}) {
    numbers.push_back(made["data"].is_object() ? made["data"].value("orderNo", "") : "");
    ASSERT_FALSE(numbers.back().empty()) << made;
  }
  // A notice as the payment app sends it, of the trade number `number`.
  auto notice = [](const std::string& number, const char* fee) {
    return Json{{"out_trade_no", number}, {"trade_status", "TRADE_SUCCESS"}, {"total_fee", fee}, {"subject", "Orvalo"},
                {"seller_id", "2088000000000000"}};
  };
  const std::vector<Shaped> noticeFields = {text("out_trade_no"), text("trade_status"), text("total_fee"), text("subject"), text("seller_id")};
  // Coins within the amounts' bound, the two payment platforms the app names (it pays with 0), the
  // picture sides its pay screens ask for (156 and 120 pixels) within 4096.
  const long long coinsMost = 999'999'999, sideMost = 4096, stockMost = 999'999, fenMost = 999'999'999;
  const Shaped coins = within(digits("ovbBalance"), 0, coinsMost), deducted = within(digits("ovbDeduction"), 0, coinsMost),
               platform = within(digits("paymentPlatform"), 0, 1), height = within(integer("imageHeight"), 1, sideMost),
               width = within(integer("imageWidth"), 1, sideMost);
  const std::vector<Shaped> billFigures = {text("chosenPrivilegeIds"), decimal("ammout"), id("orderId"), decimal("balance"), coins,
                                           deducted, platform, decimal("thirdPaymentAmount"), decimal("userAccountDeduction"), height,
                                           width};
  const std::vector<Shaped> goodsFigures = {id("adId"), decimal("balance"), height, width, coins, deducted, platform,
                                            within(digits("quantity"), 1, stockMost), decimal("thirdPaymentAmount"),
                                            decimal("userAccountDeduction"), id("userDistrictId"), text("userMessage")};
  // The basic data the app picks from, as the demo serves it: distances (-1 an ad without a
  // range), salaries, interests (a bit each, 255 all of them) and industries at every level.
  const std::vector<std::string> distances = {"1000", "3000", "5000", "10000", "-1"}, salaries = {"1", "2", "3", "4", "5"},
                                 interests = {"1", "2", "4", "8", "16", "32", "64", "128"},
                                 industries = {"1", "11", "12", "13", "2", "21", "22", "3", "31", "32", "4", "41", "42"};
  const std::vector<std::string> signs = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  // A deposit of shop 203 waiting for the payment service's notice.
  const Json waitingDeposit = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}});
  const std::string depositNo = waitingDeposit["data"].is_object() ? waitingDeposit["data"].value("orderNo", "") : "";
  ASSERT_FALSE(depositNo.empty()) << waitingDeposit;
  // The ad release as the parameter screen sends it: nineteen keys, the new ad's "preId" null.
  const Json adRelease = {{"shopId", "201"}, {"image", "upload-abc"}, {"title", "开业大吉"}, {"descp", "全场八折"},
                          {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}, {"promotionStartDate", "2026-12-01"},
                          {"promotionEndDate", ""}, {"matchRange", "3000"}, {"maxInterestNum", "100"}, {"matchSex", "1"},
                          {"matchMinAge", "26"}, {"matchMaxAge", "35"}, {"matchSalary", "2"}, {"matchInterests", {"1", "4"}},
                          {"preId", nullptr}, {"type", 0}, {"isSelectedPrivilege", true}, {"isSelectedOvbPrivilege", false}};
  // Answers for both releases of shop 201 (120 at first): 周末亲子套餐 taken down gives back its
  // 380 unused.
  ASSERT_EQ(body(client().Delete("/api/shop/advertising/303"))["status"], 1);
  // A big-picture ad published again: no text, the ad it replaces named.
  Json adAgain = adRelease;
  adAgain["descp"] = nullptr;
  adAgain["preId"] = "301";
  adAgain["type"] = 1;

  const std::vector<FieldsCase> cases = {
      // ---- consumers and their accounts ----
      // Log-in (the device it names is kept), registration, the password changed and reset: a form
      // without their fields keeps the answer it always had.
      {"POST", "/api/user/authentication", "/api/user/authentication", true,
       {{"phoneNo", kSeededPhone}, {"password", "demo1234"}, {"appCode", "Orvalo_iOS"}, {"phoneModel", "Shapes Box"}, {"phoneOs", "linux 6"}},
       {digits("phoneNo"), text("password"), text("appCode"), text("phoneModel"), text("phoneOs")}, kUnknown, kSeededPhone, Signer::anyone},
      {"POST", "/api/user/registration", "/api/user/registration", true,
       {{"phoneNo", joining}, {"recommendPhoneNo", kSeededPhone}, {"password", "abc123"}, {"validcode", "1234"}, {"appCode", "Orvalo_iOS"},
        {"phoneModel", "Shapes Box"}, {"phoneOs", "linux 6"}},
       {digits("phoneNo"), digits("recommendPhoneNo"), text("password"), digits("validcode"), text("appCode"), text("phoneModel"),
        text("phoneOs")},
       "手机号错误", kSeededPhone, Signer::anyone},
      {"PUT", "/api/user/password", "/api/user/password", true, {{"password", "new123"}, {"oldPassword", "abc123"}},
       {text("password"), text("oldPassword")}, "原密码错误", changing},
      {"PUT", "/api/user/forgetpw", "/api/user/forgetpw", true, {{"password", "new456"}, {"phoneNo", forgetting}, {"validcode", "1234"}},
       {text("password"), digits("phoneNo"), digits("validcode")}, kUnknown, kSeededPhone, Signer::anyone},
      // The profile, as the wizard writes a birthday ("1990-1-1") and as the editor does.
      {"PUT", "/api/user/person", "/api/user/person", true,
       {{"name", "小红"}, {"head", "upload-shapes"}, {"sex", "1"}, {"birthday", "1990-1-1"}, {"constellation", "10"}, {"work", "201"},
        {"salary", "3"}, {"interests", "6"}},
       {text("name"), text("head"), oneOf("sex", {"0", "1"}), looseDay("birthday"), oneOf("constellation", signs), digits("work"),
        oneOf("salary", salaries), within(digits("interests"), 0, 255)}},
      {"PUT", "/api/user/person", "/api/user/person", true, {{"birthday", "1992-02-29"}, {"constellation", "12"}},
       {looseDay("birthday"), oneOf("constellation", signs)}},
      {"POST", "/v2/api/user/realAuthentication", "/v2/api/user/realAuthentication", false,
       {{"realName", "李四"}, {"idNumber", "11010119900101451X"}}, {text("realName"), text("idNumber")}, "请填写真实姓名和身份证号"},
      // Go-to-shop orders: one made (a body naming no ad finds none), its bill paid, the notice.
      {"POST", "/v2/api/usertrade/order", "/v2/api/usertrade/order", false,
       {{"advertisingID", "101"}, {"descp", ""}, {"shopID", "7"}, {"title", "开业大吉"}},
       {id("advertisingID"), text("descp"), id("shopID"), text("title")}, "广告不存在"},
      {"POST", "/v2/api/userpay/order/payment", "/v2/api/userpay/order/payment", false,
       {{"chosenPrivilegeIds", ""}, {"ammout", "10.00"}, {"orderId", visitOrder()}, {"balance", "0"}, {"ovbBalance", "0"},
        {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"thirdPaymentAmount", "10.00"}, {"userAccountDeduction", "0.00"},
        {"imageHeight", 156}, {"imageWidth", 156}},
       billFigures},
      {"POST", "/v2/api/userpay/order/notify", "/v2/api/userpay/order/notify", true, notice(numbers[0], "10.00"), noticeFields, "fail",
       kSeededPhone, Signer::anyone, "fail"},
      // Goods: a purchase, its notice, the address they go to (a number and a postcode as typed),
      // their delivery by the shop's owner.
      {"POST", "/v2/api/userProductPay/product/order/payment", "/v2/api/userProductPay/product/order/payment", false,
       {{"adId", "301"}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", "0"}, {"ovbDeduction", "0"},
        {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", "9.90"}, {"userAccountDeduction", "0.00"},
        {"userDistrictId", "5001"}, {"userMessage", "轻放"}},
       goodsFigures},
      {"POST", "/v2/api/userProductPay/notify", "/v2/api/userProductPay/notify", true, notice(numbers[1], "9.90"), noticeFields, "fail",
       kSeededPhone, Signer::anyone, "fail"},
      {"POST", "/v2/api/usertrade/order/district", "/v2/api/usertrade/order/district", false,
       {{"receiverName", "别人"}, {"mobileNo", "+86 139-0000-0000"}, {"district", "北京市 北京市 东城区"}, {"detailAddress", "别处1号"},
        {"postcode", "100000"}, {"id", "5001"}},
       {text("receiverName"), text("mobileNo"), text("district"), text("detailAddress"), text("postcode"), id("id")}},
      {"POST", "/v2/api/userProductPay/product/order/delivery/*", "/v2/api/userProductPay/product/order/delivery/8801", false,
       {{"companyName", "圆通快递"}, {"expressNo", "YT1"}}, {text("companyName"), text("expressNo")}, "请填写快递公司和快递单号"},
      // The wallet's withdrawal (in fen), a love card and its notice.
      {"PUT", "/api/user/withdrawal", "/api/user/withdrawal", true, {{"amount", "10000"}, {"account", "a@b.c"}, {"name", "王小明"}},
       {within(digits("amount"), 0, fenMost), text("account"), text("name")}, "提现金额有误"},
      {"POST", "/app/lovecard/order", "/app/lovecard/order", false, {{"userid", "10001"}, {"totalFee", "1.00"}},
       {id("userid"), decimal("totalFee")}, kUnread, kSeededPhone, Signer::page},
      {"POST", "/app/lovecard/notify", "/app/lovecard/notify", true, notice(numbers[2], "1.00"), noticeFields, "fail", kSeededPhone,
       Signer::anyone, "fail"},
      // The recovery checks read a form too, and keep nothing.
      {"POST", "/api/user/forgetpw", "/api/user/forgetpw", true, {{"phoneNo", kSeededPhone}, {"validatCode", "1234"}, {"appCode", "Orvalo_iOS"}},
       {digits("phoneNo"), digits("validatCode"), text("appCode")}, kUnknown, kSeededPhone, Signer::anyone, kUnread, false},
      {"POST", "/v2/api/validcode/forgetpw/*", std::string("/v2/api/validcode/forgetpw/") + kSeededPhone, true, {{"validcode", "1234"}},
       {digits("validcode")}, "验证码错误", kSeededPhone, Signer::anyone, kUnread, false},
      // ---- the merchant ----
      {"POST", "/v2/api/privilege", "/v2/api/privilege", false,
       {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
        {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}},
       {id("shopId"), day("startTime"), day("endTime"), oneOf("privilegeType", {"0", "1"}),
        oneOf("preferentialContentType", {"0", "1", "2"}), decimal("fullPrice"), decimal("reductionPrice")},
       kNoShop},
      {"POST", "/v2/api/privilege", "/v2/api/privilege", false,
       {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
        {"preferentialContentType", "0"}, {"discount", "8.50"}},
       {decimal("discount")}, kNoShop},
      // The merchant: a shop registered and its store data saved, goods, an offer and an ad
      // released, a deposit and the payment service's notice of it, a shop's withdrawal.
      {"PUT", "/api/shop/registration", "/api/shop/registration", true,
       {{"name", "新店"}, {"logo", "upload-a"}, {"industry", "12"}, {"phoneNo", "02112345678"}, {"registNo", "310105000123456"},
        {"artificialPerson1", "upload-b"}, {"artificialPerson2", "upload-c"}, {"businessLicense", "upload-d"}, {"district", "310101"},
        {"address", "南京东路1号"}, {"shopLongitude", "-121.480000"}, {"shopLatitude", "31.230000"}, {"proposer", kSeededPhone},
        {"proposerName", "王小明"}, {"proposerPhone", "13800138000"}, {"recommendPhoneNo", ""}},
       {longest(text("name"), 36), text("logo"), digits("industry"), digits("phoneNo"), text("registNo"), text("artificialPerson1"),
        text("artificialPerson2"), text("businessLicense"), digits("district"), text("address"),
        within(signedDecimal("shopLongitude"), -180, 180), within(signedDecimal("shopLatitude"), -90, 90), digits("proposer"),
        text("proposerName"), digits("proposerPhone"), digits("recommendPhoneNo")},
       kIncomplete},
      {"PUT", "/api/shop/detail/*", "/api/shop/detail/201", true,
       {{"name", "新名"}, {"logo", "demo-logo-201"}, {"registNo", "310105000123456"}, {"artificialPerson1", "demo-id-front"},
        {"artificialPerson2", "demo-id-back"}, {"businessLicense", "demo-licence"}, {"industry", "12"}, {"phoneNo", "021-62345678"},
        {"district", "310101"}, {"address", "南京东路100号"}, {"shopLongitude", "121.480000"}, {"shopLatitude", "-31.230000"},
        {"contacts", "王小明"}, {"contactPhone", "+8613800138000"}},
       {longest(text("name"), 36), text("logo"), text("registNo"), text("artificialPerson1"), text("artificialPerson2"),
        text("businessLicense"), digits("industry"), text("phoneNo"), digits("district"), text("address"),
        within(signedDecimal("shopLongitude"), -180, 180), within(signedDecimal("shopLatitude"), -90, 90), text("contacts"),
        text("contactPhone")},
       kIncomplete},
      {"POST", "/v2/api/commodity/online/launch", "/v2/api/commodity/online/launch", false,
       {{"shopId", "201"}, {"title", "新品"}, {"descp", "手工面"}, {"industryId", "12"}, {"marketPrice", "12.00"}, {"advicePrice", "9.90"},
        {"stock", "5"}, {"images", {"upload-1", "upload-2"}}},
       {id("shopId"), text("title"), text("descp"), oneOf("industryId", industries), decimal("marketPrice"), decimal("advicePrice"),
        within(digits("stock"), 0, stockMost), texts("images")},
       kNoShop},
      {"POST", "/v2/api/commodity/o2o/launch", "/v2/api/commodity/o2o/launch", false,
       {{"shopId", "201"}, {"title", "活动"}, {"descp", "限时"}, {"startDate", "2026-01-01"}, {"endDate", "2028-02-29"}, {"stock", "5"},
        {"images", {"upload-1"}}, {"isSelectedPrivilege", true}},
       {id("shopId"), text("title"), text("descp"), day("startDate"), day("endDate"), within(digits("stock"), 0, stockMost),
        texts("images"), boolean("isSelectedPrivilege")},
       kNoShop},
      {"POST", "/v2/api/advertising", "/v2/api/advertising", false, adRelease,
       {id("shopId"), text("image"), text("title"), nullable(text("descp")), day("startDate"), day("endDate"),
        day("promotionStartDate"), day("promotionEndDate"), oneOf("matchRange", distances),
        within(digits("maxInterestNum"), 0, 999'999'999), oneOf("matchSex", {"0", "1"}), oneOf("matchMinAge", {"18", "26", "36", "46", "65"}),
        oneOf("matchMaxAge", {"18", "25", "35", "45", "65"}), oneOf("matchSalary", salaries), textsOf("matchInterests", interests),
        nullable(id("preId")), within(integer("type"), 0, 1), boolean("isSelectedPrivilege"), boolean("isSelectedOvbPrivilege")},
       kNoShop},
      {"POST", "/v2/api/advertising", "/v2/api/advertising", false, adAgain, {nullable(text("descp")), nullable(id("preId"))}, kNoShop},
      {"POST", "/v2/api/trade/order", "/v2/api/trade/order", false,
       {{"descp", "广告充值"}, {"orderType", 0}, {"ownerId", 203}, {"ownerType", 1}, {"paymentMethod", 0}, {"paymentPlatform", 0},
        {"title", "购买100次-小店"}, {"totalFee", "6.00"}},
       {text("descp"), within(integer("orderType"), 0, 0), within(integer("ownerId"), 0, 999'999'999'999'999'999),
        within(integer("ownerType"), 1, 1), within(integer("paymentMethod"), 0, 0), within(integer("paymentPlatform"), 0, 1),
        text("title"), decimal("totalFee")},
       kNoShop},
      {"POST", "/v2/api/trade/order/notify", "/v2/api/trade/order/notify", true,
       {{"out_trade_no", depositNo}, {"trade_status", "TRADE_SUCCESS"}, {"total_fee", "6.00"}, {"subject", "t"}, {"seller_id", "s"}},
       {text("out_trade_no"), text("trade_status"), text("total_fee"), text("subject"), text("seller_id")}, "fail", kSeededPhone,
       Signer::anyone, "fail"},
      {"PUT", "/v2/api/shops/withdrawal", "/v2/api/shops/withdrawal", false,
       {{"shopId", "203"}, {"param", {{"account", "a@b.cn"}, {"accountType", "ALIPAY"}, {"amount", "10000"}, {"name", "张三"}}}},
       {id("shopId"), object("param", {text("account"), oneOf("accountType", {"ALIPAY"}), within(digits("amount"), 0, fenMost),
                                       text("name")})},
       kNoShop},
  };

  // A body of `c`'s kind with `fields` in place of `c.read`'s.
  auto sent = [](const FieldsCase& c, const Json& fields) { return c.form ? form(formOf(fields)) : json(fields); };
  // The bodies `field` of `c` (within `path` of `c.read`) is sent with in another shape, or in its
  // shape with a value it does not take.
  std::function<std::vector<Sent>(const FieldsCase&, const Shaped&, const Json::json_pointer&)> reshaped =
      [&](const FieldsCase& c, const Shaped& field, const Json::json_pointer& path) {
        std::vector<Sent> bodies;
        const Json::json_pointer at = path / field.key;
        if (c.form) {
          std::vector<std::string> values = otherFormShapes(field);
          for (const Json& value : outOfRange(field)) {
            if (value.is_string()) values.push_back(value.get<std::string>());
          }
          for (const std::string& value : values) {
            Json changed = c.read;
            changed[at] = value;
            bodies.push_back(sent(c, changed));
          }
          Json listed = c.read;
          listed[at] = Json::array({"1", "2"});
          bodies.push_back(sent(c, listed));
          // The field given twice, each time as read: a reader of one of the two alone takes it.
          Sent twice = form(formOf(c.read) + "&" + formOf(Json{{field.key, c.read[at]}}));
          std::vector<std::pair<std::string, std::string>> pairs = {{field.key, c.read[at].get<std::string>()}};
          for (const auto& [key, value] : c.read.items()) pairs.emplace_back(key, value.get<std::string>());
          std::sort(pairs.begin(), pairs.end());
          for (const auto& [key, value] : pairs) twice.signedPairs += (twice.signedPairs.empty() ? "" : "&") + key + "=" + value;
          bodies.push_back(std::move(twice));
          return bodies;
        }
        std::vector<Json> values = otherShapes(field);
        for (Json& value : outOfRange(field)) values.push_back(std::move(value));
        for (const Json& value : values) {
          Json changed = c.read;
          changed[at] = value;
          bodies.push_back(sent(c, changed));
        }
        for (const Shaped& inner : field.fields) {
          for (Sent& body : reshaped(c, inner, at)) bodies.push_back(std::move(body));
        }
        return bodies;
      };

  std::set<std::pair<std::string, std::string>> held;
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    held.emplace(c.method, c.route);
    std::vector<Sent> unread;
    for (const Shaped& field : c.fields) {
      ASSERT_TRUE(c.read.contains(field.key)) << field.key << " is not in the body the case reads";
      for (Sent& body : reshaped(c, field, Json::json_pointer())) unread.push_back(std::move(body));
    }
    for (const Sent& body : unread) {
      SCOPED_TRACE(body.bytes);
      const long long kept = committed();
      EXPECT_TRUE(failed(ask(c.method, c.target, body, c.signer, c.phone), c.failure));
      EXPECT_EQ(committed(), kept) << "the database changed";
    }
    for (const Sent& body : {sent(c, Json{{"nome", "x"}, {"foo", "bar"}}), sent(c, Json::object())}) {
      SCOPED_TRACE("none of its fields: " + body.bytes);
      const long long kept = committed();
      EXPECT_TRUE(failed(ask(c.method, c.target, body, c.signer, c.phone), c.empty));
      EXPECT_EQ(committed(), kept) << "the database changed";
    }
    const long long kept = committed();
    EXPECT_TRUE(done(ask(c.method, c.target, sent(c, c.read), c.signer, c.phone)));
    if (c.keeps) {
      EXPECT_NE(committed(), kept) << "the call the case stands for changed nothing";
    } else {
      EXPECT_EQ(committed(), kept) << "a check kept something";
    }
  }

  // Every change has its fields here, but those that read no body, or only an upload's parts (the
  // table above refuses any other body they are sent).
  const std::set<std::pair<std::string, std::string>> noFields = {
      {"DELETE", "/api/user/authentication"},           {"POST", "/"},
      {"POST", "/v2/api/advertising/interested"},       {"POST", "/v2/api/advertising/favorited"},
      {"DELETE", "/v2/api/advertising/favorited"},      {"DELETE", "/v2/api/advertising/viewed"},
      {"PUT", "/v2/api/shops/favorited/*"},             {"DELETE", "/v2/api/shops/favorited/*"},
      {"POST", "/v2/api/usertrade/order/cancel/*"},     {"DELETE", "/v2/api/userProductTradeOrder/*"},
      {"POST", "/v2/api/userProductPay/product/order/receipt/*"},
      {"DELETE", "/api/shop/advertising/*"},            {"GET", "/v2/api/advertising/*"},
  };
  std::string missing;
  for (const auto& [method, path, caller, access] : service().routes()) {
    if (access != devservice::Access::reads && !held.count({method, path}) && !noFields.count({method, path})) {
      missing += "\n" + method + " " + path;
    }
  }
  EXPECT_TRUE(missing.empty()) << "changes whose fields the table does not hold:" << missing;
}

// A day the reader takes is one the calendar has, in either form the app writes a day: a leap
// year's February has a 29th (every fourth year, not a century's unless it is a fourth one).
TEST(DemoBodyDayTest, ADayIsOneTheCalendarHas) {
  const Shaped days[] = {day("d"), looseDay("d")};
  for (const char* taken : {"2024-02-29", "2000-02-29", "2026-01-31", "2026-04-30", "2026-12-31", "0001-01-01", "9999-12-31"}) {
    for (const Shaped& field : days) EXPECT_TRUE(devservice::demoHasShape(field, Json(taken))) << taken;
  }
  for (const char* taken : {"2024-2-29", "1990-1-1", "1990-01-9", "1990-12-31"}) {
    EXPECT_TRUE(devservice::demoHasShape(looseDay("d"), Json(taken))) << taken;
  }
  for (const char* refused : {"2026-02-29", "1900-02-29", "2100-02-29", "2026-02-30", "2026-04-31", "2026-06-31", "2026-09-31",
                              "2026-11-31", "2026-01-32", "2026-13-01", "2026-00-01", "2026-01-00", "0000-01-01"}) {
    for (const Shaped& field : days) EXPECT_FALSE(devservice::demoHasShape(field, Json(refused))) << refused;
  }
  for (const char* refused : {"2026-2-29", "1990-13-45", "1990-0-1", "1990-1-0", "1990-1-001", "1990-001-1", "1990-1-1xyz"}) {
    EXPECT_FALSE(devservice::demoHasShape(looseDay("d"), Json(refused))) << refused;
  }
  EXPECT_FALSE(devservice::demoHasShape(day("d"), Json("2026-12-01xyz")));
}

// A bounded decimal is within its bound to its last decimal, with or without its sign, leading
// zeros or trailing ones; a text's length is counted as the app's screens count it, a character
// past the first plane (an emoji) as two.
TEST(DemoBodyRangeTest, ADecimalIsWithinItsBoundAndATextWithinItsLength) {
  const Shaped degrees = within(signedDecimal("d"), -180, 180), sum = within(decimal("s"), 0, 180);
  for (const char* taken : {"180", "180.000", "-180", "-180.000000", "0", "-0", "-0.0", "179.999999", "000180.0", "-000179.9"}) {
    EXPECT_TRUE(devservice::demoHasShape(degrees, Json(taken))) << taken;
  }
  for (const char* refused : {"180.000001", "-180.000001", "181", "-181", "999.0", "-999.0", "1000000000000000000000", "-1000000000000000000000"}) {
    EXPECT_FALSE(devservice::demoHasShape(degrees, Json(refused))) << refused;
  }
  EXPECT_TRUE(devservice::demoHasShape(within(signedDecimal("d"), -90, 90), Json("-90.0")));
  EXPECT_FALSE(devservice::demoHasShape(within(signedDecimal("d"), -90, 90), Json("91.0")));
  EXPECT_TRUE(devservice::demoHasShape(sum, Json("180.00")));
  EXPECT_FALSE(devservice::demoHasShape(sum, Json("180.01")));

  const Shaped name = longest(text("n"), 36);
  auto repeated = [](const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  EXPECT_TRUE(devservice::demoHasShape(name, Json(repeated("字", 36))));
  EXPECT_TRUE(devservice::demoHasShape(name, Json(repeated("a", 36))));
  EXPECT_TRUE(devservice::demoHasShape(name, Json(repeated("\xF0\x9F\x98\x80", 18))));
  EXPECT_FALSE(devservice::demoHasShape(name, Json(repeated("字", 37))));
  EXPECT_FALSE(devservice::demoHasShape(name, Json(repeated("\xF0\x9F\x98\x80", 18) + "a")));
  EXPECT_EQ(devservice::demoUtf16Length("a字\xF0\x9F\x98\x80"), 4u);
}

// Every route installed as one that only reads keeps nothing, asked with a body (which a GET's
// route never reads) by the seeded user: a read that would keep something has its case above.
TEST_F(DemoUnreadBodyTest, AReadKeepsNothingWhateverBodyItIsAskedWith) {
  std::size_t asked = 0;
  std::string kept;
  for (const auto& [method, path, caller, access] : service().routes()) {
    if (access != devservice::Access::reads) continue;
    std::string target = path;
    if (!target.empty() && target.back() == '*') target = target.substr(0, target.size() - 1) + "201";
    for (const Sent& sent : kAnyBody) {
      const long long before = committed();
      ASSERT_TRUE(ask(method, target, sent, Signer::user, kSeededPhone)) << method << " " << target;
      if (committed() != before) kept += "\n" + method + " " + target + " (" + sent.type + ")";
      ++asked;
    }
  }
  EXPECT_TRUE(kept.empty()) << "kept something:" << kept;
  EXPECT_GT(asked, 100u);
}

// A purse may hold more coins than the most yuan an amount takes: each pay screen offers the whole
// purse its ready-to-pay detail gave it, and the payment reads it.
TEST_F(DemoUnreadBodyTest, APurseOfManyCoinsIsOfferedWholeAndRead) {
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE purses SET coins = :coins WHERE phone = :phone").bind(":coins", 12'345'678LL).bind(":phone", kSeededPhone).run();
  }
  const std::string order = visitOrder();
  const std::string billOffers = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order).value("ovbBalance", "");
  const std::string goodsOffers = data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301").value("ovbBalance", "");
  EXPECT_EQ(billOffers, "12345678");
  EXPECT_EQ(goodsOffers, "12345678");
  const Json bill = postJson("/v2/api/userpay/order/payment",
                             {{"chosenPrivilegeIds", ""}, {"ammout", "10.00"}, {"orderId", order}, {"balance", "0"}, {"ovbBalance", billOffers},
                              {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"thirdPaymentAmount", "10.00"},
                              {"userAccountDeduction", "0.00"}, {"imageHeight", 120}, {"imageWidth", 120}});
  EXPECT_EQ(bill["status"], 1) << bill.dump();
  const Json goods = postJson("/v2/api/userProductPay/product/order/payment",
                              {{"adId", "301"}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", goodsOffers},
                               {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", "9.90"},
                               {"userAccountDeduction", "0.00"}, {"userDistrictId", "5001"}, {"userMessage", ""}});
  EXPECT_EQ(goods["status"], 1) << goods.dump();
}

}  // namespace demo_unread_body_test
