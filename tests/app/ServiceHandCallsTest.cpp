// The demo's service as its own program meets a call made by hand: signed as the app signs, but
// with what the app never sends. Each is refused as the app's screens refuse it and keeps nothing,
// and what the service keeps outlasts a start on another port. Rows another program put in its
// database, in the spellings and shapes an earlier version kept, are answered as the app reads them.
// A user's money and name as two devices of the user meet them: the last withdrawal account, a
// verified real name, a shop's withdrawals and a cancelled goods order.
#include "platform/foundation/Json.h"
#include "tests/app/ServiceProgramTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/SilentPort.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servicehandcallstest {

using demotest::kSeededPhone;

using demotest::kJson;
using demotest::kForm;
constexpr const char* kUnread = "请求格式不正确";

using servicetest::replyOf;

// The "data" of a reply; null when it has none.
Json dataOf(const httplib::Result& reply) {
  const Json answer = replyOf(reply);
  return answer.is_object() ? answer.value("data", Json()) : Json();
}

// A form body of the pairs, each value escaped as the app's client sends it.
using FormPairs = std::map<std::string, std::string>;
std::string formOf(const FormPairs& pairs) {
  std::string body;
  for (const auto& [key, value] : pairs) {
    body += (body.empty() ? "" : "&") + key + "=" + httplib::detail::encode_query_param(value);
  }
  return body;
}

// `times` times `piece`.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

class ServiceHandCallsTest : public servicetest::ServiceProgramTest {};

// The review's own calls, signed as the seeded user: a value of a shape the app never sends, or a
// form holding none of the call's fields, is answered 请求格式不正确 and nothing of it is kept; the
// app's own shape of the same call goes through.
TEST_F(ServiceHandCallsTest, AValueOfAShapeTheAppNeverSendsIsRefusedAndKeepsNothing) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);

  const Json privilege = {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
                          {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}};
  const Json goods = {{"shopId", "201"}, {"title", "新品"}, {"descp", "手工面"}, {"industryId", "12"}, {"marketPrice", "12.00"},
                      {"advicePrice", "9.90"}, {"stock", "5"}, {"images", {"upload-1", "upload-2"}}};
  const Json offer = {{"shopId", "201"}, {"title", "活动"}, {"descp", "限时"}, {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"},
                      {"stock", "5"}, {"images", {"upload-1"}}, {"isSelectedPrivilege", true}};
  const Json address = {{"receiverName", "别人"}, {"mobileNo", "13900000000"}, {"district", "北京市 北京市 东城区"},
                        {"detailAddress", "别处1号"}, {"postcode", "100000"}, {"id", "5001"}};
  const Json ad = {{"shopId", "201"}, {"image", "upload-abc"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"startDate", "2026-12-01"},
                   {"endDate", "2026-12-08"}, {"maxInterestNum", "100"}, {"matchInterests", {"1", "4"}}, {"type", 0}};
  const Json deposit = {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}, {"paymentPlatform", 0}};
  const Json withdrawal = {{"shopId", "203"}, {"param", {{"account", "a@b.cn"}, {"accountType", "ALIPAY"}, {"amount", "10000"}, {"name", "张三"}}}};
  const Json visit = {{"advertisingID", "101"}, {"descp", ""}, {"shopID", "7"}, {"title", "开业大吉"}};
  auto with = [](Json body, const Json::json_pointer& at, Json value) {
    body[at] = std::move(value);
    return body;
  };
  using P = Json::json_pointer;
  struct Case {
    const char* method;
    std::string target;
    std::string body;
    const char* type;
  };
  auto json = [](const char* method, std::string target, const Json& body) { return Case{method, std::move(target), body.dump(), kJson}; };
  auto form = [](std::string body) { return Case{"PUT", "/api/user/person", std::move(body), kForm}; };
  const Case cases[] = {
      json("POST", "/v2/api/privilege", with(privilege, P("/privilegeType"), Json::array({1}))),
      json("POST", "/v2/api/privilege", with(privilege, P("/preferentialContentType"), Json::object())),
      json("POST", "/v2/api/privilege", with(privilege, P("/fullPrice"), 100)),
      json("POST", "/v2/api/commodity/online/launch", with(goods, P("/title"), {{"x", {1}}})),
      json("POST", "/v2/api/commodity/online/launch", with(goods, P("/descp"), 7)),
      json("POST", "/v2/api/commodity/o2o/launch", with(offer, P("/title"), {{"x", 1}})),
      json("POST", "/v2/api/commodity/o2o/launch", with(offer, P("/descp"), Json::array({"a"}))),
      json("POST", "/v2/api/commodity/o2o/launch", with(offer, P("/images"), Json::array({"upload-1", 7}))),
      json("POST", "/v2/api/usertrade/order/district", with(address, P("/mobileNo"), 13800138000LL)),
      json("POST", "/v2/api/usertrade/order/district", with(address, P("/postcode"), 200001)),
      json("POST", "/v2/api/userProductPay/product/order/delivery/8801", {{"companyName", "圆通快递"}, {"expressNo", 123456}}),
      json("POST", "/v2/api/advertising", with(ad, P("/descp"), 5)),
      json("POST", "/v2/api/advertising", with(ad, P("/startDate"), 20260101)),
      json("POST", "/v2/api/trade/order", with(deposit, P("/totalFee"), 6)),
      json("PUT", "/v2/api/shops/withdrawal", with(withdrawal, P("/param/amount"), 10000)),
      json("POST", "/v2/api/usertrade/order", with(visit, P("/advertisingID"), 101)),
      json("POST", "/v2/api/usertrade/order", with(visit, P("/title"), {{"x", "y"}})),
      form("sex=banana"),
      form("interests=abc"),
      form("birthday=not-a-date"),
      form("salary=%7B%22a%22%3A1%7D"),
      form("nome=x&foo=bar"),
      form(""),
      form("name%5B%5D=a&name%5B%5D=b"),
  };
  auto send = [&seeded](const Case& c) {
    return replyOf(c.method == std::string("PUT") ? seeded.Put(c.target, c.body, c.type) : seeded.Post(c.target, c.body, c.type));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.body);
    const long long kept = committed();
    const Json reply = send(c);
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string(kUnread)) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  // Each call as the app sends it is done and kept: the bodies above differ from these only where
  // their case says.
  const Case asSent[] = {
      json("POST", "/v2/api/privilege", privilege),
      json("POST", "/v2/api/commodity/online/launch", goods),
      json("POST", "/v2/api/commodity/o2o/launch", offer),
      json("POST", "/v2/api/usertrade/order/district", address),
      json("POST", "/v2/api/userProductPay/product/order/delivery/8801", {{"companyName", "圆通快递"}, {"expressNo", "YT123456"}}),
      json("POST", "/v2/api/advertising", ad),
      json("POST", "/v2/api/trade/order", deposit),
      json("PUT", "/v2/api/shops/withdrawal", withdrawal),
      json("POST", "/v2/api/usertrade/order", visit),
      form("sex=1&interests=6&birthday=1990-1-1&salary=3"),
  };
  for (const Case& c : asSent) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.body);
    const long long kept = committed();
    const Json reply = send(c);
    EXPECT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_NE(committed(), kept) << "the app's own call kept nothing";
  }
}

// The tester's calls, signed as the seeded user: each value of the shape the app sends but one it
// never sends there (a code or a picture side past 64 bits or below zero, an id or a count of 40
// digits, a day of month 13) is answered 请求格式不正确 and nothing of it is kept; the same call
// as the app sends it is done and kept, and the profile's age stays what it was.
TEST_F(ServiceHandCallsTest, AValueTheAppNeverSendsInAFieldIsRefusedAndKeepsNothing) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  const Json made = replyOf(seeded.Post("/v2/api/usertrade/order", R"({"advertisingID":"101","descp":"","shopID":"7","title":""})", kJson));
  const std::string bill = made["data"].is_object() ? made["data"].value("id", "") : "";
  ASSERT_FALSE(bill.empty()) << made.dump();

  const Json deposit = {{"descp", "广告充值"}, {"orderType", 0}, {"ownerId", 203}, {"ownerType", 1}, {"paymentMethod", 0},
                        {"paymentPlatform", 0}, {"title", "购买100次-小店"}, {"totalFee", "6.00"}};
  const Json ad = {{"shopId", "201"}, {"image", "upload-abc"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"startDate", "2026-12-01"},
                   {"endDate", "2026-12-08"}, {"promotionStartDate", "2026-12-01"}, {"promotionEndDate", "2026-12-03"},
                   {"matchRange", "3000"}, {"maxInterestNum", "100"}, {"matchSex", "1"}, {"matchMinAge", "26"}, {"matchMaxAge", "35"},
                   {"matchSalary", "2"}, {"matchInterests", {"1", "4"}}, {"preId", nullptr}, {"type", 0},
                   {"isSelectedPrivilege", true}, {"isSelectedOvbPrivilege", false}};
  const Json goods = {{"shopId", "201"}, {"title", "新品"}, {"descp", "手工面"}, {"industryId", "12"}, {"marketPrice", "12.00"},
                      {"advicePrice", "9.90"}, {"stock", "5"}, {"images", {"upload-1", "upload-2"}}};
  const Json purchase = {{"adId", "301"}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", "0"},
                         {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", "9.90"},
                         {"userAccountDeduction", "0.00"}, {"userDistrictId", "5001"}, {"userMessage", "轻放"}};
  const Json payment = {{"chosenPrivilegeIds", ""}, {"ammout", "10.00"}, {"orderId", bill}, {"balance", "0"}, {"ovbBalance", "0"},
                        {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"thirdPaymentAmount", "10.00"},
                        {"userAccountDeduction", "0.00"}, {"imageHeight", 120}, {"imageWidth", 120}};
  const Json address = {{"receiverName", "别人"}, {"mobileNo", "13900000000"}, {"district", "北京市 北京市 东城区"},
                        {"detailAddress", "别处1号"}, {"postcode", "100000"}, {"id", "5001"}};
  const Json past64Bits = 18446744073709551615ULL, forty = std::string(40, '9'), noDay = "2026-13-45";
  struct Call {
    const char* target;
    Json body;
    std::vector<std::pair<const char*, Json>> refused;  // a key and a value it never takes
  };
  const Call calls[] = {
      {"/v2/api/trade/order", deposit,
       {{"orderType", past64Bits}, {"paymentPlatform", -1}, {"ownerType", -1}, {"paymentMethod", -1}}},
      {"/v2/api/advertising", ad,
       {{"type", past64Bits}, {"type", -1}, {"matchRange", forty}, {"matchSalary", forty}, {"preId", forty}, {"startDate", noDay},
        {"endDate", noDay}, {"promotionStartDate", noDay}, {"promotionEndDate", noDay}}},
      {"/v2/api/commodity/online/launch", goods, {{"industryId", forty}}},
      {"/v2/api/userProductPay/product/order/payment", purchase,
       {{"quantity", forty}, {"ovbBalance", forty}, {"ovbDeduction", forty}, {"paymentPlatform", forty}, {"imageHeight", past64Bits},
        {"imageHeight", -1}, {"imageWidth", past64Bits}, {"imageWidth", -1}}},
      {"/v2/api/userpay/order/payment", payment,
       {{"ovbBalance", forty}, {"ovbDeduction", forty}, {"paymentPlatform", forty}, {"imageHeight", past64Bits}, {"imageHeight", -1},
        {"imageWidth", past64Bits}, {"imageWidth", -1}}},
      {"/v2/api/usertrade/order/district", address, {{"id", forty}}},
  };
  for (const Call& call : calls) {
    for (const auto& [key, value] : call.refused) {
      Json body = call.body;
      body[key] = value;
      SCOPED_TRACE(std::string(call.target) + " " + key + "=" + value.dump());
      const long long kept = committed();
      const Json reply = replyOf(seeded.Post(call.target, body.dump(), kJson));
      EXPECT_EQ(reply["status"], 0) << reply.dump();
      EXPECT_EQ(reply["message"], std::string(kUnread)) << reply.dump();
      EXPECT_EQ(committed(), kept) << "the database changed";
    }
  }

  // A birthday of month 13 leaves the profile as it was, its age included.
  auto age = [this] {
    const Json in = replyOf(anyone().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234", kForm));
    return in["data"].is_object() && in["data"]["user"].is_object() ? in["data"]["user"].value("age", Json()) : Json("no user");
  };
  const Json ageBefore = age();
  {
    const long long kept = committed();
    const Json reply = replyOf(seeded.Put("/api/user/person", "birthday=1990-13-45", kForm));
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string(kUnread)) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  EXPECT_EQ(age(), ageBefore);

  // Each call as the app sends it is done and kept.
  for (const Call& call : calls) {
    SCOPED_TRACE(call.target);
    const long long kept = committed();
    const Json reply = replyOf(seeded.Post(call.target, call.body.dump(), kJson));
    EXPECT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_NE(committed(), kept) << "the app's own call kept nothing";
  }
  const long long kept = committed();
  const Json saved = replyOf(seeded.Put("/api/user/person", "birthday=2000-2-29", kForm));
  EXPECT_EQ(saved["status"], 1) << saved.dump();
  EXPECT_NE(committed(), kept) << "the app's own birthday kept nothing";
  EXPECT_NE(age(), ageBefore);
}

// An ad release the app's editor or delivery parameters would refuse, signed as the seeded user,
// is refused with the words of the screen that refuses it (请求格式不正确 where the screen has none:
// ages of no band of its sheet, a value of no list) and keeps nothing; the edges those screens let
// through are kept. A cap is taken from the answers the shop has (老街面馆: 120 at first), never more.
TEST_F(ServiceHandCallsTest, AnAdTheAppsScreensRefuseIsRefusedWithTheirWordsAndKeepsNothing) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  const Json ad = {{"shopId", "201"}, {"image", "upload-abc"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"startDate", "2026-12-01"},
                   {"endDate", "2026-12-08"}, {"promotionStartDate", "2026-12-01"}, {"promotionEndDate", "2026-12-03"},
                   {"matchRange", "3000"}, {"maxInterestNum", "100"}, {"matchSex", "1"}, {"matchMinAge", "26"}, {"matchMaxAge", "35"},
                   {"matchSalary", "2"}, {"matchInterests", {"1", "4"}}, {"preId", nullptr}, {"type", 0},
                   {"isSelectedPrivilege", true}, {"isSelectedOvbPrivilege", false}};
  const std::string smile = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  std::string title32, title33 = std::string(33, 'a'), smiles33 = "a";
  for (int i = 0; i < 16; ++i) {
    title32 += smile;
    smiles33 += smile;
  }
  auto answers = [&] {
    const Json detail = replyOf(seeded.Get("/api/shop/detail/201"));
    return detail["data"].is_object() && detail["data"]["shop"].is_object() ? detail["data"]["shop"].value("pullOnAdvertisingNum", Json())
                                                                             : detail;
  };
  auto release = [&](const Json& body) { return replyOf(seeded.Post("/v2/api/advertising", body.dump(), kJson)); };
  struct Case {
    Json changes;  // what differs from the app's own body
    const char* message;
  };
  auto refuse = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Json body = ad;
      body.update(c.changes);
      SCOPED_TRACE(c.changes.dump());
      const long long kept = committed();
      const Json reply = release(body);
      EXPECT_EQ(reply["status"], 0) << reply.dump();
      EXPECT_EQ(reply["message"], std::string(c.message)) << reply.dump();
      EXPECT_EQ(committed(), kept) << "the database changed";
    }
  };
  EXPECT_EQ(answers(), "120");
  refuse({
      // The editor's checks.
      {{{"title", ""}}, "广告标题不能为空"},
      {{{"title", title33}}, "广告标题不能超过32个字"},
      {{{"title", smiles33}}, "广告标题不能超过32个字"},
      {{{"descp", ""}}, "广告详情不能为空"},
      {{{"descp", nullptr}}, "广告详情不能为空"},
      {{{"image", ""}}, "广告图片不能为空"},
      {{{"promotionStartDate", "2026-12-03"}}, "活动开始时间不能大于结束时间"},
      {{{"promotionStartDate", "2026-12-04"}}, "活动开始时间不能大于结束时间"},
      // The delivery parameters': the cap above the shop's answers first, then below 100.
      {{{"maxInterestNum", "121"}}, "可用评价次数不足"},
      {{{"maxInterestNum", "999999999"}}, "可用评价次数不足"},
      {{{"maxInterestNum", "99"}}, "评价次数不能低于100"},
      {{{"maxInterestNum", "1"}}, "评价次数不能低于100"},
      {{{"maxInterestNum", "0"}}, "评价次数不能低于100"},
      {{{"maxInterestNum", ""}}, "评价次数不能低于100"},
      {{{"startDate", "2026-12-08"}}, "开始时间不能大于结束时间"},
      {{{"startDate", "2026-12-09"}}, "开始时间不能大于结束时间"},
      // Ages of no band of the sheet, values of no list, and null where the app sends a text.
      {{{"matchMinAge", "65"}, {"matchMaxAge", "35"}}, kUnread},
      {{{"matchMinAge", "18"}, {"matchMaxAge", "35"}}, kUnread},
      {{{"matchMinAge", "65"}, {"matchMaxAge", "65"}}, kUnread},
      {{{"matchMinAge", ""}, {"matchMaxAge", "25"}}, kUnread},
      {{{"matchMinAge", "26"}, {"matchMaxAge", ""}}, kUnread},
      {{{"matchSex", "2"}}, kUnread},
      {{{"matchRange", "2000"}}, kUnread},
      {{{"type", 2}}, kUnread},
      {{{"title", nullptr}}, kUnread},
  });
  EXPECT_EQ(answers(), "120");

  // Taking 周末亲子套餐 down (cap 500, 120 answered) gives its 380 unused answers back.
  ASSERT_EQ(replyOf(seeded.Delete("/api/shop/advertising/303"))["status"], 1);
  EXPECT_EQ(answers(), "500");
  // The edges the screens let through, each kept and its cap taken.
  struct Kept {
    Json changes;
    const char* left;
  };
  const Kept kept[] = {
      {{{"title", title32}}, "400"},
      {{{"type", 1}, {"descp", nullptr}}, "300"},
      {{{"promotionEndDate", ""}, {"matchRange", "-1"}, {"matchMinAge", ""}, {"matchMaxAge", "18"}}, "200"},
      {{{"promotionStartDate", ""}, {"matchMinAge", "65"}, {"matchMaxAge", ""}, {"maxInterestNum", "200"}}, "0"},
  };
  for (const Kept& k : kept) {
    Json body = ad;
    body.update(k.changes);
    SCOPED_TRACE(k.changes.dump());
    const long long before = committed();
    const Json reply = release(body);
    EXPECT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_NE(committed(), before) << "the app's own release kept nothing";
    EXPECT_EQ(answers(), k.left);
  }
  // With none left, no cap passes, and what the shop has stays 0.
  refuse({{{{"maxInterestNum", "100"}}, "可用评价次数不足"}, {{{"maxInterestNum", "0"}}, "评价次数不能低于100"}});
  EXPECT_EQ(answers(), "0");
}

// A new number's shop, under review as the demo leaves it, is refused by the service what the
// app's store home refuses it, and is no consumer's to see.
TEST_F(ServiceHandCallsTest, AShopUnderReviewLaunchesNoGoodsAndNoOffer) {
  ASSERT_GT(start(), 0);
  const std::string merchant = "13900660002";
  const std::string token = registerUser(merchant);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient owner = as(merchant, token);
  const Json made = replyOf(owner.Put("/api/shop/registration",
                                      "name=ReviewShop&industry=13&phoneNo=02155550000&registNo=310000000000001&district=130102"
                                      "&address=x&proposerName=li&proposerPhone=13900660002&logo=upload-a&artificialPerson1=upload-b"
                                      "&artificialPerson2=upload-c&businessLicense=upload-d&shopLongitude=114.52&shopLatitude=38.04",
                                      kForm));
  ASSERT_EQ(made["status"], 1) << made.dump();
  const Json shop = made["data"].is_object() ? made["data"].value("shop", Json()) : Json();
  ASSERT_EQ(shop.value("auditStatus", ""), "0") << made.dump();
  const std::string id = shop.value("id", "");
  ASSERT_FALSE(id.empty());

  const Json goods = {{"shopId", id}, {"title", "审核中的货"}, {"images", {"upload-1"}}, {"advicePrice", "9.90"}, {"stock", "5"}};
  const Json offer = {{"shopId", id}, {"title", "审核中的活动"}, {"images", {"upload-1"}}, {"stock", "5"},
                      {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}};
  for (const auto& [path, body] : {std::pair{"/v2/api/commodity/online/launch", goods}, std::pair{"/v2/api/commodity/o2o/launch", offer}}) {
    SCOPED_TRACE(path);
    const long long kept = committed();
    const Json reply = replyOf(owner.Post(path, body.dump(), kJson));
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string("您的商家申请正在审核中")) << reply.dump();
    EXPECT_EQ(committed(), kept) << "a refused launch kept something";
  }
  // The shop itself is no consumer's to see.
  EXPECT_EQ(replyOf(anyone().Get("/v2/api/shops/" + id))["message"], std::string("店铺不存在"));
}

// A released ad's uploaded picture is the service's own: after a start on another port (asked for
// by --port), the ad names the picture at the new address, and it answers there.
TEST_F(ServiceHandCallsTest, AReleasedAdsPictureAnswersAtTheNewPortOfTheNextStart) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const Json upload = replyOf(as(kSeededPhone, token).Get("/v2/api/configuration/qiniu_token"));
  ASSERT_TRUE(upload["data"].is_object()) << upload.dump();
  const std::string bytes = "\xFF\xD8\xFF the ad's picture";
  const Json uploaded = replyOf(anyone().Post(
      "/", httplib::MultipartFormDataItems{{"token", upload["data"].value("_default", ""), "", ""}, {"file", bytes, "a.jpg", "image/jpeg"}}));
  const std::string key = uploaded.is_object() ? uploaded.value("key", "") : "";
  ASSERT_FALSE(key.empty()) << uploaded.dump();
  const Json ad = {{"shopId", "201"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", key}, {"maxInterestNum", "100"},
                   {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}, {"matchInterests", Json::array()}, {"type", 0}};
  const Json released = replyOf(as(kSeededPhone, token).Post("/v2/api/advertising", ad.dump(), kJson));
  ASSERT_EQ(released["status"], 1) << released.dump();
  const std::string id = released["data"].value("id", "");
  // The shop's audit list, the one that shows an ad waiting for audit: the ad's picture there.
  auto picture = [&](const std::string& token) {
    const Json list = replyOf(as(kSeededPhone, token).Get("/api/shop/advertisings/audit_reject?shop=201&p=1&ps=6"));
    if (list["data"].is_object() && list["data"]["ads"].is_array()) {
      for (const Json& listed : list["data"]["ads"]) {
        if (listed.value("id", "") == id) return listed.value("image", "");
      }
    }
    return std::string("not listed: ") + list.dump();
  };
  const int first = port_;
  EXPECT_EQ(picture(token), "http://127.0.0.1:" + std::to_string(first) + "/demo/uploads/" + key);
  end();

  const int other = testsupport::freeLoopbackPort();
  ASSERT_GT(other, 0);
  ASSERT_NE(other, first);
  ASSERT_EQ(start({"--port", QString::number(other)}), other);
  const std::string now = "http://127.0.0.1:" + std::to_string(port_) + "/demo/uploads/" + key;
  EXPECT_EQ(picture(demotest::seededToken(port_)), now);
  const auto served = anyone().Get("/demo/uploads/" + key);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, bytes);
}

// Goods an earlier version kept naming their shop 201 with its id spelled otherwise (leading
// zeros, a fraction of zeros, a number where the column keeps text) are that shop's: the store home
// and the store list count them among its goods on sale, as many as its own goods list shows.
TEST_F(ServiceHandCallsTest, GoodsKeptWithTheirShopsIdSpelledOtherwiseAreCountedAmongItsGoodsOnSale) {
  ASSERT_GT(start(), 0);
  const demotest::SignedClient seeded = as(kSeededPhone, demotest::seededToken(port_));
  auto counted = [&seeded] {
    const Json detail = replyOf(seeded.Get("/api/shop/detail/201"));
    const Json shop = detail["data"].is_object() ? detail["data"].value("shop", Json()) : Json();
    Json managed;
    const Json list = replyOf(seeded.Get("/api/shop/managed"));
    if (list["data"].is_object() && list["data"]["shops"].is_array()) {
      for (const Json& each : list["data"]["shops"]) {
        if (each.value("id", "") == "201") managed = each.value("goodsOnlineCount", Json());
      }
    }
    return Json{{"store home", shop.is_object() ? shop.value("goodsOnlineCount", Json()) : Json()}, {"store list", managed}};
  };
  auto listed = [&seeded] {
    Json ids = Json::array();
    const Json list = replyOf(seeded.Get("/v2/api/commodity/online?shopId=201&pageNumber=1&pageSize=1000"));
    if (list["data"].is_object() && list["data"]["content"].is_array()) {
      for (const Json& item : list["data"]["content"]) ids.push_back(item.value("id", ""));
    }
    return ids;
  };
  auto asCounted = [](std::size_t count) {
    return Json{{"store home", std::to_string(count)}, {"store list", std::to_string(count)}};
  };
  const Json before = listed();
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(counted(), asCounted(before.size()));
  {
    testsupport::OtherProgram other(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_EQ(other.run("INSERT INTO goods(id, shop_id, listed, record) VALUES"
                        " (9701, '0201', 9701, '{\"id\":\"9701\",\"title\":\"旧宝贝\",\"price\":\"1.00\",\"shop\":{\"id\":\"0201\"}}'),"
                        " (9702, '201.0', 9702, '{\"id\":\"9702\",\"title\":\"旧宝贝\",\"price\":\"1.00\",\"shop\":{\"id\":\"201.0\"}}'),"
                        " (9703, 201, 9703, '{\"id\":\"9703\",\"title\":\"旧宝贝\",\"price\":\"1.00\",\"shop\":{\"id\":201}}');"),
              "");
  }
  const Json after = listed();
  for (const char* id : {"9701", "9702", "9703"}) {
    EXPECT_NE(std::find(after.begin(), after.end(), Json(id)), after.end()) << id << " is not in the shop's goods list";
  }
  EXPECT_EQ(after.size(), before.size() + 3);
  EXPECT_EQ(counted(), asCounted(after.size()));
}

// A go-to-shop order naming its shop with leading zeros ("0007") is an order at shop 7, the shop
// the ad is at: it is made, and every reply of it (the user's list, its status, its bill ready to
// pay, the shop's list of orders) reads as that of the same order naming shop "7": that shop's
// name, address, phone and privilege, and a shop id that names it by its number.
TEST_F(ServiceHandCallsTest, AGoToShopOrderNamingItsShopWithLeadingZerosIsAnOrderAtThatShop) {
  ASSERT_GT(start(), 0);
  const demotest::SignedClient seeded = as(kSeededPhone, demotest::seededToken(port_));
  // What the app reads of an order of `id`, less what differs from one order to the next.
  auto replies = [&seeded](const std::string& id) {
    Json read = Json::object();
    const Json list = replyOf(seeded.Get("/v2/api/usertrade/order?pageNumber=1&pageSize=50"));
    if (list["data"].is_object() && list["data"]["content"].is_array()) {
      for (const Json& row : list["data"]["content"]) {
        if (row.value("id", "") == id) read["list"] = row;
      }
    }
    read["status"] = replyOf(seeded.Get("/v2/api/userpay/order/status?orderId=" + id))["data"];
    read["ready to pay"] = replyOf(seeded.Get("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id))["data"];
    const std::string number = read["list"].is_object() ? read["list"].value("orderNo", "") : "";
    const Json shops = replyOf(seeded.Get("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=&pageNumber=1"));
    if (shops["data"].is_object() && shops["data"]["content"].is_array()) {
      for (const Json& row : shops["data"]["content"]) {
        if (!number.empty() && row.value("orderNum", "") == number) read["shop's list"] = row;
      }
    }
    // (The id as the order spelled it, which names the shop by its number.)
    for (const char* at : {"/list/shopId", "/status/orderPaymentResult/shopId", "/ready to pay/shopId"}) {
      const Json::json_pointer pointer(at);
      if (!read.contains(pointer) || !read[pointer].is_string()) continue;
      const std::string shop = read[pointer].get<std::string>();
      const auto digit = shop.find_first_not_of('0');
      if (!shop.empty() && shop.find_first_not_of("0123456789") == std::string::npos) {
        read[pointer] = digit == std::string::npos ? "0" : shop.substr(digit);
      }
    }
    for (const char* at : {"/list/id", "/list/orderNo", "/list/createTime", "/list/expireTime", "/status/orderNo",
                           "/status/orderPaymentResult/orderNumber", "/status/orderPaymentResult/createTime",
                           "/ready to pay/orderId", "/ready to pay/orderNo", "/ready to pay/createTime",
                           "/shop's list/orderNum", "/shop's list/createTime"}) {
      const Json::json_pointer pointer(at);
      if (read.contains(pointer)) read[pointer.parent_pointer()].erase(pointer.back());
    }
    return read;
  };
  auto order = [&seeded](const std::string& shop) {
    const Json made = replyOf(seeded.Post("/v2/api/usertrade/order",
                                          Json{{"advertisingID", "101"}, {"descp", ""}, {"shopID", shop}, {"title", ""}}.dump(), kJson));
    EXPECT_EQ(made["status"], 1) << shop << ": " << made.dump();
    return made["data"].is_object() ? made["data"].value("id", "") : "";
  };
  const std::string plain = order("7");
  ASSERT_FALSE(plain.empty());
  const Json expected = replies(plain);
  for (const char* key : {"list", "status", "ready to pay", "shop's list"}) {
    ASSERT_TRUE(expected.contains(key)) << key << ": " << expected.dump();
  }
  for (const std::string shop : {"0007", "007", "00000000000000007"}) {
    SCOPED_TRACE(shop);
    const std::string id = order(shop);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(replies(id), expected);
  }
}

// A go-to-shop order an earlier version kept with privileges of another shape (an item that is no
// object, a privilege's text kept as a number), waiting for its bill or paid, is answered in its
// payment status with each privilege the app reads as an object of texts: the item that is no
// object left out, the number as "". A well-formed privilege beside them is answered as kept.
TEST_F(ServiceHandCallsTest, AnOrdersPrivilegesKeptInAnotherShapeAreAnsweredInTheAppsShape) {
  ASSERT_GT(start(), 0);
  const demotest::SignedClient seeded = as(kSeededPhone, demotest::seededToken(port_));
  {
    testsupport::OtherProgram other(dataDir() / "demo-service" / "demo.sqlite3");
    const long long at = demotest::wallClockMillis();
    const std::string now = std::to_string(at), day = std::to_string(at + 86'400'000);
    const std::string rows =
        "INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms, billable,"
        " privileges, payment) VALUES"
        " (9801, 'T9801', '13800138000', '101', '7', '201', '0', " + now + ", " + day + ", 1,"
        " '[1, {\"privilegeContent\": 5}, {\"privilegeContent\": \"满100减15\", \"privilegeDiscount\": \"15.00\"}]', NULL),"
        " (9802, 'T9802', '13800138000', '101', '7', '201', '2', " + now + ", 0, 1, '[]',"
        " '{\"orderAmount\": \"100.00\", \"orderStatus\": \"2\", \"privilegeInfos\": [1, {\"privilegeContent\": 5},"
        " {\"privilegeContent\": \"满100减15\", \"privilegeDiscount\": \"15.00\"}]}');";
    ASSERT_EQ(other.run(rows.c_str()), "");
  }
  const Json shaped = Json::array({{{"privilegeContent", ""}}, {{"privilegeContent", "满100减15"}, {"privilegeDiscount", "15.00"}}});
  for (const char* id : {"9801", "9802"}) {
    SCOPED_TRACE(std::string("order ") + id);
    const Json reply = replyOf(seeded.Get(std::string("/v2/api/userpay/order/status?orderId=") + id));
    ASSERT_EQ(reply["status"], 1) << reply.dump();
    const Json::json_pointer privileges("/data/orderPaymentResult/privilegeInfos");
    EXPECT_EQ(reply.contains(privileges) ? reply[privileges] : Json(), shaped) << reply.dump();
  }
}

// ---- money and name ----------------------------------------------------------------------------

// The text of `key` in a reply's data; "(none)" when the data holds no such text.
std::string dataText(const Json& reply, const char* key) {
  const Json data = reply.is_object() ? reply.value("data", Json()) : Json();
  return data.is_object() && data.value(key, Json()).is_string() ? data[key].get<std::string>() : std::string("(none)");
}

// The last account a withdrawal screen opens on is the user's own, whole: the seeded user's the
// account his withdrawals went to, then the one he last gave; a new user's none, whoever else
// withdrew. A masked account is no account: a withdrawal to one, a user's or a shop's, is refused
// and keeps nothing.
TEST_F(ServiceHandCallsTest, TheLastAccountIsTheUsersOwnWholeAndAMaskedOneIsPaidNothing) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  constexpr const char* kLast = "/v2/api/payment/user/thridpart/account/last-time?ownerId=10001";
  const std::string whole = dataText(replyOf(seeded.Get(kLast)), "lastTimeThirdPartyAccount");
  EXPECT_EQ(whole, "wangxiaoming@example.com");
  EXPECT_EQ(whole.find('*'), std::string::npos) << whole;
  // His seeded withdrawals went to it.
  EXPECT_EQ(dataText(replyOf(seeded.Get("/v2/api/payment/user/withdrawal?tradeOrderNo=W9000")), "thirdPartyAccount"), whole);

  const std::string balance = "/v2/api/account/summary";
  const Json before = replyOf(seeded.Get(balance))["data"]["balance"];
  const Json shopWithdrawal = {{"shopId", "201"},
                               {"param", {{"account", "wang***@example.com"}, {"accountType", "ALIPAY"}, {"amount", "10000"}, {"name", "王小明"}}}};
  struct Refused {
    const char* what;
    const char* method;
    const char* target;
    std::string body;
    const char* type;
    const char* message;
  };
  const Refused refused[] = {
      {"a masked account", "PUT", "/api/user/withdrawal", "amount=10000&account=wang%2A%2A%2A%40example.com&name=%E7%8E%8B%E5%B0%8F%E6%98%8E",
       kForm, "请填写完整的支付宝帐号"},
      {"no account", "PUT", "/api/user/withdrawal", "amount=10000&account=&name=%E7%8E%8B%E5%B0%8F%E6%98%8E", kForm, "请填写完整的支付宝帐号"},
      {"no name", "PUT", "/api/user/withdrawal", "amount=10000&account=wang%40example.com&name=", kForm, "请填写真实姓名"},
      {"a shop's to a masked account", "PUT", "/v2/api/shops/withdrawal", shopWithdrawal.dump(), kJson, "请填写完整的支付宝帐号"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const long long kept = committed();
    const Json reply = replyOf(seeded.Put(r.target, r.body, r.type));
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string(r.message)) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  EXPECT_EQ(replyOf(seeded.Get(balance))["data"]["balance"], before);
  EXPECT_EQ(dataText(replyOf(seeded.Get(kLast)), "lastTimeThirdPartyAccount"), whole);

  // The account he gives is his last from then on, and no one else's.
  const Json made = replyOf(seeded.Put("/api/user/withdrawal", "amount=10000&account=new%40example.com&name=%E7%8E%8B%E5%B0%8F%E6%98%8E", kForm));
  ASSERT_EQ(made["status"], 1) << made.dump();
  EXPECT_EQ(dataText(replyOf(seeded.Get(kLast)), "lastTimeThirdPartyAccount"), "new@example.com");
  const std::string other = "13900660003";
  const std::string otherToken = registerUser(other);
  ASSERT_FALSE(otherToken.empty());
  const Json none = replyOf(as(other, otherToken).Get("/v2/api/payment/user/thridpart/account/last-time?ownerId=10001"));
  EXPECT_EQ(none["status"], 1) << none.dump();
  EXPECT_EQ(dataText(none, "lastTimeThirdPartyAccount"), "(none)") << none.dump();
}

// A verified real name stays the user's: a second device, logged in before the first passed the
// check, asks again; the same name and number pass and change nothing, any other pair is refused
// with the service's message and changes nothing, and the withdrawals' name is still the first.
TEST_F(ServiceHandCallsTest, ASecondDeviceCannotReplaceAVerifiedRealName) {
  ASSERT_GT(start(), 0);
  const std::string phone = "13900660004";
  const std::string token = registerUser(phone);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient first = as(phone, token);
  const demotest::SignedClient second = as(phone, demotest::loginToken(port_, phone, "abc123"));
  constexpr const char* kCheck = "/v2/api/user/realAuthentication";
  constexpr const char* kHeld = "/v2/api/user/getRealAuthentication";
  auto check = [&](const demotest::SignedClient& device, const std::string& name, const std::string& number) {
    return replyOf(device.Post(kCheck, Json{{"idNumber", number}, {"realName", name}}.dump(), kJson));
  };
  ASSERT_EQ(check(first, "王小明", "110101199003074514")["status"], 1);
  const Json held = replyOf(second.Get(kHeld))["data"];
  ASSERT_EQ(held.value("realName", ""), "王小明") << held.dump();

  const struct {
    const char* what;
    const char* name;
    const char* number;
  } others[] = {
      {"another name and number", "李四", "110101199001014514"},
      {"another number", "王小明", "110101199001014514"},
      {"another name", "李四", "110101199003074514"},
      // The masked number the service shows is not the number.
      {"the masked number", "王小明", "110101********4514"},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.what);
    const long long kept = committed();
    const Json reply = check(second, o.name, o.number);
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string("您已通过实名认证，认证信息不可修改")) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
    EXPECT_EQ(replyOf(first.Get(kHeld))["data"], held);
  }
  // The same pair passes on the second device, which goes on to its withdrawal.
  const long long kept = committed();
  const Json again = check(second, "王小明", "110101199003074514");
  EXPECT_EQ(again["status"], 1) << again.dump();
  EXPECT_EQ(committed(), kept) << "the database changed";
  EXPECT_EQ(replyOf(second.Get(kHeld))["data"], held);
  const Json in = replyOf(anyone().Post("/api/user/authentication", "phoneNo=" + phone + "&password=abc123", kForm));
  ASSERT_TRUE(in["data"].is_object()) << in.dump();
  EXPECT_EQ(in["data"]["user"].value("realName", ""), "王小明");
  EXPECT_EQ(in["data"]["user"].value("realAuthenticationId", Json()), 1);
}

// A shop's withdrawal is kept as a record of its own, with its shop, owner, account, holder, sum
// and time, beside the balance it took; one the balance cannot pay keeps neither.
TEST_F(ServiceHandCallsTest, AShopsWithdrawalIsKeptWithItsAccountBesideItsBalance) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient owner = as(kSeededPhone, token);
  auto available = [&](const std::string& shop) {
    return dataText(replyOf(owner.Get("/v2/api/shops/getShopAvailableDeduction?shopId=" + shop)), "availableDeduction");
  };
  auto withdraw = [&](const std::string& shop, const std::string& fen, const std::string& account, const std::string& name) {
    const Json body = {{"shopId", shop},
                       {"param", {{"account", account}, {"accountType", "ALIPAY"}, {"amount", fen}, {"name", name}}}};
    return replyOf(owner.Put("/v2/api/shops/withdrawal", body.dump(), kJson));
  };
  ASSERT_EQ(available("201"), "568.00");
  ASSERT_EQ(available("203"), "120.00");
  const long long from = demotest::wallClockMillis();
  const Json five = withdraw("201", "50000", "laojie@example.com", "王小明");
  ASSERT_EQ(five["status"], 1) << five.dump();
  EXPECT_EQ(five["message"], std::string("提现申请已提交"));
  ASSERT_EQ(withdraw("203", "10000", "13800138000", "王小明")["status"], 1);
  // More than the balance: refused, nothing kept.
  const long long kept = committed();
  const Json tooMuch = withdraw("201", "2000000", "laojie@example.com", "王小明");
  EXPECT_EQ(tooMuch["status"], 0) << tooMuch.dump();
  EXPECT_EQ(tooMuch["message"], std::string("可提现余额不足"));
  EXPECT_EQ(committed(), kept) << "the database changed";
  const long long to = demotest::wallClockMillis();
  EXPECT_EQ(available("201"), "68.00");
  EXPECT_EQ(available("203"), "20.00");

  testsupport::OtherProgram database(dataDir() / "demo-service" / "demo.sqlite3");
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_withdrawals"), 2);
  EXPECT_EQ(database.value("SELECT group_concat(shop || ' ' || phone || ' ' || account || ' ' || account_type || ' ' || name || ' ' ||"
                           " fee_fen || ' ' || audit_status, ' | ') FROM (SELECT * FROM shop_withdrawals ORDER BY id)"),
            "201 13800138000 laojie@example.com ALIPAY 王小明 50000 0 | 203 13800138000 13800138000 ALIPAY 王小明 10000 0");
  EXPECT_GE(database.number("SELECT min(created_ms) FROM shop_withdrawals"), from - 1000);
  EXPECT_LE(database.number("SELECT max(created_ms) FROM shop_withdrawals"), to + 1000);
}

// A cancelled goods order gives back what it held once: the buyer's cash and coins, and the unit
// it took of the goods' stock; the seeded order waiting for its payment gives back the coins his
// trading records show it took, and its unit.
TEST_F(ServiceHandCallsTest, ACancelledGoodsOrderGivesBackItsUnitOnce) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  auto stock = [&](const std::string& goods) {
    return dataText(replyOf(anyone().Get("/v2/api/commodity/online/" + goods)), "stock");
  };
  auto buy = [&](const std::string& goods, const std::string& thirdPayment) {
    const Json purchase = {{"adId", goods}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", "0"},
                           {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", thirdPayment},
                           {"userAccountDeduction", "0.00"}, {"userDistrictId", "5001"}, {"userMessage", ""}};
    return replyOf(seeded.Post("/v2/api/userProductPay/product/order/payment", purchase.dump(), kJson));
  };
  auto cancel = [&](const std::string& order) { return replyOf(seeded.Delete("/v2/api/userProductTradeOrder/" + order)); };
  auto coinRecords = [&] {
    std::vector<std::string> lines;
    const Json funds = replyOf(seeded.Get("/v2/api/payment/user/funds?fundType=2"))["data"]["funds"];
    for (const Json& month : funds) {
      for (const Json& line : month["fundsDatas"]) lines.push_back(line.value("title", "") + " " + line.value("fund", ""));
    }
    return lines;
  };

  // Goods of a stock of one: sold out while an order holds its unit, for sale again once it is
  // cancelled, and not twice.
  const Json launched = replyOf(seeded.Post("/v2/api/commodity/online/launch",
                                            Json{{"shopId", "201"}, {"title", "最后一件"}, {"descp", "孤品"}, {"industryId", "12"},
                                                 {"marketPrice", "12.00"}, {"advicePrice", "9.90"}, {"stock", "1"},
                                                 {"images", {"upload-1"}}}.dump(),
                                            kJson));
  ASSERT_EQ(launched["status"], 1) << launched.dump();
  const std::string one = launched["data"].value("id", "");
  ASSERT_EQ(stock(one), "1");
  const Json bought = buy(one, "9.90");
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  const std::string order = bought["data"].value("orderId", "");
  ASSERT_EQ(bought["data"]["orderPaymentResult"].value("orderStatus", ""), "1");
  EXPECT_EQ(stock(one), "0");
  EXPECT_EQ(buy(one, "9.90")["message"], std::string("库存不足"));
  ASSERT_EQ(cancel(order)["status"], 1);
  EXPECT_EQ(stock(one), "1");
  const Json twice = cancel(order);
  EXPECT_EQ(twice["status"], 0) << twice.dump();
  EXPECT_EQ(stock(one), "1");
  EXPECT_EQ(buy(one, "9.90")["status"], 1);
  EXPECT_EQ(stock(one), "0");

  // The seeded order waiting for its payment: its coins show taken before it gives them back.
  const auto before = coinRecords();
  EXPECT_NE(std::find(before.begin(), before.end(), "购买-有机红枣500g -10"), before.end()) << ::testing::PrintToString(before);
  const std::string left = stock("303");
  ASSERT_NE(left, "(none)");
  const Json seededOrder = replyOf(seeded.Get("/v2/api/userProductPay/order/detail/G20269103"));
  ASSERT_EQ(seededOrder["data"]["orderPaymentResult"].value("orderStatus", ""), "1") << seededOrder.dump();
  ASSERT_EQ(cancel("9103")["status"], 1);
  EXPECT_EQ(stock("303"), std::to_string(std::stoll(left) + 1));
  const auto after = coinRecords();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_NE(std::find(after.begin(), after.end(), "退款-有机红枣500g +10"), after.end()) << ::testing::PrintToString(after);
}

// The privilege editor's checks before it sends, each held by the service with the editor's own
// words, then the service's own of the figures and days; nothing of a refused privilege is kept
// and the shop's privileges read as before. A sum off as large as the bill it needs passes the
// editor, and is kept.
TEST_F(ServiceHandCallsTest, ThePrivilegeEditorsChecksHoldOnTheService) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  const Json reduction = {{"shopId", "203"}, {"startTime", "2026-12-20"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
                          {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}};
  Json discount = reduction;
  discount.erase("fullPrice");
  discount.erase("reductionPrice");
  discount["preferentialContentType"] = "0";
  discount["discount"] = "8.50";
  Json coin = reduction;
  coin["privilegeType"] = "1";
  coin["preferentialContentType"] = "2";
  // The body with `key` given `value`, or left out for null.
  auto with = [](Json body, const char* key, const Json& value) {
    if (value.is_null()) {
      body.erase(key);
    } else {
      body[key] = value;
    }
    return body;
  };
  struct Case {
    Json body;
    const char* message;
  };
  const Case cases[] = {
      {with(reduction, "startTime", ""), "请输入开始时间"},
      {with(discount, "startTime", nullptr), "请输入开始时间"},
      {with(reduction, "endTime", ""), "请输入结束时间"},
      {with(coin, "endTime", nullptr), "请输入结束时间"},
      {with(reduction, "preferentialContentType", ""), "请输入优惠政策"},
      {with(discount, "preferentialContentType", nullptr), "请输入优惠政策"},
      {with(reduction, "endTime", "2026-12-20"), "开始时间和介绍时间最少相差一天哦"},
      {with(coin, "startTime", "2027-12-31"), "开始时间和介绍时间最少相差一天哦"},
      {with(reduction, "fullPrice", ""), "请输入优惠内容"},
      {with(reduction, "reductionPrice", nullptr), "请输入优惠内容"},
      {with(coin, "fullPrice", nullptr), "请输入优惠内容"},
      {with(discount, "discount", ""), "请输入优惠内容"},
      // 满100减200, and the least sum past the bill, in either privilege.
      {with(reduction, "reductionPrice", "200.00"), "减钱的优惠力度不能大于消费金额哦〜"},
      {with(reduction, "reductionPrice", "100.01"), "减钱的优惠力度不能大于消费金额哦〜"},
      {with(coin, "reductionPrice", "100.01"), "减钱的优惠力度不能大于消费金额哦〜"},
      {with(with(reduction, "fullPrice", "50"), "reductionPrice", "100"), "减钱的优惠力度不能大于消费金额哦〜"},
      // The service's own: a figure that gives nothing or takes everything, an end before its start.
      {with(discount, "discount", "0.00"), "折扣有误"},
      {with(reduction, "fullPrice", "0.00"), "满减金额有误"},
      {with(reduction, "endTime", "2026-12-01"), "优惠日期有误"},
  };
  auto privileges = [&seeded] { return dataOf(seeded.Get("/v2/api/privilege?shopId=203")); };
  const Json before = privileges();
  ASSERT_TRUE(before.is_array()) << before.dump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    const long long kept = committed();
    const Json reply = replyOf(seeded.Post("/v2/api/privilege", c.body.dump(), kJson));
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string(c.message)) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  EXPECT_EQ(privileges(), before);

  // Equal sums pass the editor: 满100减100 is kept, and is the shop's privilege from then on.
  const long long kept = committed();
  const Json saved = replyOf(seeded.Post("/v2/api/privilege", with(reduction, "reductionPrice", "100.00").dump(), kJson));
  EXPECT_EQ(saved["status"], 1) << saved.dump();
  EXPECT_NE(committed(), kept);
  std::string policies;
  for (const Json& privilege : privileges()) policies += privilege.value("privilegeContent", "") + ";";
  EXPECT_NE(policies.find("满100.00元减100.00元"), std::string::npos) << policies;
}

// What the registration's two steps and the store data editor check of what they send, held by
// the service: a phone of 11 or 12 digits, a registration number of 12 to 18 characters, the
// fields each screen asks for, each refused with its screen's words; a name past the 36
// characters the screens' counters let through and a place past the map's degrees, which no
// screen sends, as 请求格式不正确. A save that leaves the shop without a logo, an industry or an
// area, which the editor asks for, is refused too. Nothing of a refused call is kept: the new
// user's shops, the store records and what consumers read of the shop stay as they were. The
// bounds themselves pass.
TEST_F(ServiceHandCallsTest, TheShopScreensChecksHoldOnTheService) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  const std::string merchant = "13900660011";
  const std::string merchantToken = registerUser(merchant);
  ASSERT_FALSE(merchantToken.empty());
  const demotest::SignedClient owner = as(merchant, merchantToken);

  // The registration as step 2 sends it, and shop 201's store data as the editor sends it back.
  const FormPairs registration = {
      {"name", "新店"}, {"logo", "upload-a"}, {"industry", "12"}, {"phoneNo", "02112345678"}, {"registNo", "310105000123456"},
      {"artificialPerson1", "upload-b"}, {"artificialPerson2", "upload-c"}, {"businessLicense", "upload-d"}, {"district", "310101"},
      {"address", "南京东路1号"}, {"shopLongitude", "121.480000"}, {"shopLatitude", "31.230000"}, {"proposer", merchant},
      {"proposerName", "王小明"}, {"proposerPhone", merchant}, {"recommendPhoneNo", ""}};
  auto detail = [&seeded] { return dataOf(seeded.Get("/api/shop/detail/201")).value("shop", Json()); };
  const Json store = detail();
  ASSERT_TRUE(store.is_object());
  auto text = [&store](const char* key) { return store.value(key, ""); };
  const FormPairs storeData = {
      {"name", text("name")}, {"logo", text("logoKey")}, {"registNo", text("registNo")},
      {"artificialPerson1", text("artificialPerson1Key")}, {"artificialPerson2", text("artificialPerson2Key")},
      {"businessLicense", text("businessLicenseKey")}, {"industry", store["industry"].value("id", "")}, {"phoneNo", text("phoneNo")},
      {"district", store["district"].value("id", "")}, {"address", text("address")}, {"shopLongitude", text("longitude")},
      {"shopLatitude", text("latitude")}, {"contacts", text("contacts")}, {"contactPhone", text("contactPhone")}};
  // Shop 203 as a record kept without a logo, an industry or an area: the editor shows none, and
  // asks for each before it saves.
  {
    testsupport::OtherProgram database(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_EQ(database.run("UPDATE shops SET record = json_remove(record, '$.logo', '$.logoKey', '$.industry', '$.district')"
                           " WHERE id = 203"),
              "");
  }
  const Json bare = dataOf(seeded.Get("/api/shop/detail/203")).value("shop", Json());
  ASSERT_TRUE(bare.is_object());
  FormPairs bareData = storeData;
  for (const char* key : {"name", "registNo", "phoneNo", "address", "contacts", "contactPhone"}) bareData[key] = bare.value(key, "");
  bareData["shopLongitude"] = bare.value("longitude", "");
  bareData["shopLatitude"] = bare.value("latitude", "");
  enum class Route { registration, storeData, bareStoreData };
  struct Case {
    Route route;
    const char* key;
    std::string value;
    const char* message;
  };
  const char* const kPhone = "联系电话不正确,座机请加区号";
  const Case cases[] = {
      {Route::registration, "phoneNo", std::string(19, '1'), kPhone},
      {Route::registration, "phoneNo", std::string(40, '1'), kPhone},
      {Route::registration, "phoneNo", "0211234567", kPhone},
      {Route::registration, "proposerPhone", std::string(19, '1'), kPhone},
      {Route::registration, "proposerPhone", std::string(40, '1'), kPhone},
      {Route::registration, "proposerPhone", "1390066001100", kPhone},
      {Route::registration, "registNo", std::string(19, 'A'), "注册号不能超过18位"},
      {Route::registration, "registNo", std::string(11, 'A'), "注册号不能少于12位"},
      {Route::registration, "name", "", "资料未填写完整"},
      {Route::registration, "phoneNo", "", "资料未填写完整"},
      {Route::registration, "address", "", "请完善地址信息和申请人信息"},
      {Route::registration, "proposerName", "", "请完善地址信息和申请人信息"},
      {Route::registration, "proposerPhone", "", "请完善地址信息和申请人信息"},
      {Route::registration, "name", repeated("店", 37), kUnread},
      {Route::registration, "shopLongitude", "999.0", kUnread},
      {Route::registration, "shopLongitude", "-181.0", kUnread},
      {Route::registration, "shopLongitude", "180.000001", kUnread},
      {Route::registration, "shopLatitude", "91.0", kUnread},
      {Route::registration, "shopLatitude", "-90.5", kUnread},
      {Route::storeData, "shopLongitude", "999.0", kUnread},
      {Route::storeData, "shopLongitude", "-181.0", kUnread},
      {Route::storeData, "shopLatitude", "91.0", kUnread},
      {Route::storeData, "shopLatitude", "-90.000001", kUnread},
      {Route::storeData, "name", repeated("面", 37), kUnread},
      {Route::storeData, "name", "", "资料未填写完整"},
      {Route::storeData, "phoneNo", "", "资料未填写完整"},
      {Route::storeData, "address", "", "资料未填写完整"},
      {Route::storeData, "contacts", "", "资料未填写完整"},
      {Route::storeData, "contactPhone", "", "资料未填写完整"},
      {Route::bareStoreData, "logo", "", "资料未填写完整"},
      {Route::bareStoreData, "industry", "", "资料未填写完整"},
      {Route::bareStoreData, "district", "", "资料未填写完整"},
  };
  auto send = [&](Route route, const FormPairs& pairs) {
    if (route == Route::registration) return replyOf(owner.Put("/api/shop/registration", formOf(pairs), kForm));
    return replyOf(seeded.Put(route == Route::storeData ? "/api/shop/detail/201" : "/api/shop/detail/203", formOf(pairs), kForm));
  };
  const char* const routeNames[] = {"registration ", "store data ", "store data of a bare record "};
  auto shopsOfMerchant = [&owner] { return dataOf(owner.Get("/api/shop/managed")).value("shops", Json()); };
  auto consumersSee = [this] { return dataOf(anyone().Get("/v2/api/shops/7")); };
  const Json shopsBefore = shopsOfMerchant(), seenBefore = consumersSee(), bareBefore = bare;
  ASSERT_TRUE(shopsBefore.is_array());
  ASSERT_TRUE(seenBefore.is_object());
  for (const Case& c : cases) {
    SCOPED_TRACE(routeNames[static_cast<int>(c.route)] + std::string(c.key) + "=" + c.value);
    FormPairs pairs = c.route == Route::registration ? registration : c.route == Route::storeData ? storeData : bareData;
    pairs[c.key] = c.value;
    const long long kept = committed();
    const Json reply = send(c.route, pairs);
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], std::string(c.message)) << reply.dump();
    EXPECT_EQ(committed(), kept) << "the database changed";
  }
  EXPECT_EQ(shopsOfMerchant(), shopsBefore);
  EXPECT_EQ(detail(), store);
  EXPECT_EQ(consumersSee(), seenBefore);
  EXPECT_EQ(dataOf(seeded.Get("/api/shop/detail/203")).value("shop", Json()), bareBefore);

  // The bounds pass: 12 digits of a fixed line, 18 characters of a number, 36 of a name, the map's
  // last degrees; and consumers read the place kept.
  FormPairs bounds = registration;
  bounds["phoneNo"] = "021123456789";
  bounds["registNo"] = std::string(18, 'A');
  bounds["name"] = repeated("店", 36);
  bounds["shopLongitude"] = "-180.000000";
  bounds["shopLatitude"] = "90.000000";
  const Json registered = send(Route::registration, bounds);
  EXPECT_EQ(registered["status"], 1) << registered.dump();
  EXPECT_EQ(shopsOfMerchant().size(), shopsBefore.size() + 1);
  FormPairs saved = storeData;
  saved["name"] = repeated("面", 36);
  saved["shopLongitude"] = "180.000000";
  saved["shopLatitude"] = "-90.000000";
  const Json edited = send(Route::storeData, saved);
  EXPECT_EQ(edited["status"], 1) << edited.dump();
  const Json seen = consumersSee();
  EXPECT_EQ(seen.value("longitude", ""), "180.000000") << seen.dump();
  EXPECT_EQ(seen.value("latitude", ""), "-90.000000") << seen.dump();
  EXPECT_EQ(seen.value("name", ""), repeated("面", 36)) << seen.dump();
}

// A shop is followed by its id's number, whichever way the id is spelt ("/0001" after "/1"; the
// store record's 201 of the ads' 7): it is listed once among the followed shops and counted once
// among its followers, and an unfollow by any spelling ends the follow. A shop the demo does not
// have is neither followed nor unfollowed, and nothing of it is kept.
TEST_F(ServiceHandCallsTest, AShopIsFollowedOnceByItsIdsNumberAndOnlyAShopTheDemoHas) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  auto followed = [&seeded] {
    std::vector<std::string> ids;
    for (int page = 1; page < 20; ++page) {
      const Json content = dataOf(seeded.Get("/v2/api/shops/favorited?pageNumber=" + std::to_string(page))).value("content", Json());
      if (!content.is_array() || content.empty()) break;
      for (const Json& shop : content) ids.push_back(shop.value("id", ""));
    }
    return ids;
  };
  auto times = [](const std::vector<std::string>& ids, const std::string& id) { return std::count(ids.begin(), ids.end(), id); };
  auto followers = [this](const std::string& id) { return dataOf(anyone().Get("/v2/api/shops/" + id)).value("favoritedNum", ""); };
  auto status = [](const Json& reply) { return reply.value("status", -1); };

  // Shop 9 (社区服务中心) is known by its row's id; shop 1 is the row of a shop its ads name 61101.
  for (const auto& [shop, spellings] : {std::pair<std::string, std::vector<std::string>>{"9", {"9", "0009", "9.0", "09.00"}},
                                        std::pair<std::string, std::vector<std::string>>{"1", {"1", "0001", "1.0"}}}) {
    ASSERT_EQ(status(replyOf(seeded.Delete("/v2/api/shops/favorited/" + shop))), 1);
    const auto before = followed();
    const long long base = std::atoll(followers(shop).c_str());
    for (const std::string& spelt : spellings) {
      SCOPED_TRACE(spelt);
      EXPECT_EQ(status(replyOf(seeded.Put("/v2/api/shops/favorited/" + spelt))), 1);
      const auto ids = followed();
      EXPECT_EQ(ids.size(), before.size() + 1) << Json(ids).dump();
      if (shop == "9") {
        EXPECT_EQ(times(ids, "9"), 1) << Json(ids).dump();
      }
      EXPECT_EQ(followers(shop), std::to_string(base + 1));
      EXPECT_EQ(followers("000" + shop), std::to_string(base + 1));
      EXPECT_EQ(dataOf(seeded.Get("/v2/api/shops/" + spelt)).value("favorited", ""), "1");
    }
    EXPECT_EQ(status(replyOf(seeded.Delete("/v2/api/shops/favorited/00" + shop))), 1);
    EXPECT_EQ(followed(), before);
    EXPECT_EQ(followers(shop), std::to_string(base));
  }

  // 老街面馆, the ads' shop 7, is the store record 201: one follow, under the ads' id.
  for (const char* spelt : {"7", "201", "0201", "007"}) {
    SCOPED_TRACE(spelt);
    EXPECT_EQ(status(replyOf(seeded.Put(std::string("/v2/api/shops/favorited/") + spelt))), 1);
    const auto ids = followed();
    EXPECT_EQ(times(ids, "7"), 1);
    EXPECT_EQ(times(ids, "201"), 0);
  }
  EXPECT_EQ(dataOf(seeded.Get("/v2/api/advertising/101")).value("favoritedShop", ""), "1");

  // No shop: refused, nothing kept.
  for (const char* method : {"PUT", "DELETE"}) {
    for (const char* id : {"424242", "abc", "7x"}) {
      SCOPED_TRACE(std::string(method) + " " + id);
      const long long kept = committed();
      const std::string target = std::string("/v2/api/shops/favorited/") + id;
      const Json reply = replyOf(std::string(method) == "PUT" ? seeded.Put(target) : seeded.Delete(target));
      EXPECT_EQ(status(reply), 0) << reply.dump();
      EXPECT_EQ(reply.value("message", ""), "店铺不存在") << reply.dump();
      EXPECT_EQ(committed(), kept) << "the database changed";
    }
  }
  testsupport::OtherProgram database(dataDir() / "demo-service" / "demo.sqlite3");
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_follows WHERE shop_id = '424242'"), 0);
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_follower_counts WHERE shop_id = '424242'"), 0);
}

// A database of the version before kept each follow under the id it was asked by: the same shop
// under several spellings ("0009", "9.0", the store record's 0201 of the ads' 7), another user's
// too, and a shop the demo does not have. Read by this version, each user follows each shop once,
// under its one id, the followers count each user once, and the follow of no shop is gone.
TEST_F(ServiceHandCallsTest, FollowsKeptUnderOtherSpellingsOfAShopsIdAreReadAsOne) {
  ASSERT_GT(start(), 0);
  {
    const demotest::SignedClient seeded = as(kSeededPhone, demotest::seededToken(port_));
    ASSERT_EQ(replyOf(seeded.Delete("/v2/api/shops/favorited/9")).value("status", -1), 1);
  }
  const std::string base = dataOf(anyone().Get("/v2/api/shops/9")).value("favoritedNum", "");
  ASSERT_FALSE(base.empty());
  end();
  {
    testsupport::OtherProgram database(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_EQ(database.run("DELETE FROM seeded WHERE area = 'shop-follows-by-number';"
                           "DELETE FROM shop_follows WHERE phone = '13800138000' AND shop_id = '7';"
                           "INSERT INTO shop_follows(phone, shop_id) VALUES ('13800138000', '0009'), ('13800138000', '9.0'),"
                           " ('13800138000', '0201'), ('13800138000', '424242'), ('13900660012', '09');"),
              "");
  }
  ASSERT_GT(start(), 0);
  const demotest::SignedClient seeded = as(kSeededPhone, demotest::seededToken(port_));
  std::vector<std::string> ids;
  for (int page = 1; page < 20; ++page) {
    const Json content = dataOf(seeded.Get("/v2/api/shops/favorited?pageNumber=" + std::to_string(page))).value("content", Json());
    if (!content.is_array() || content.empty()) break;
    for (const Json& shop : content) ids.push_back(shop.value("id", ""));
  }
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "9"), 1) << Json(ids).dump();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "7"), 1) << Json(ids).dump();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "201"), 0) << Json(ids).dump();
  // The seeded user and the other user follow shop 9 once each.
  EXPECT_EQ(dataOf(anyone().Get("/v2/api/shops/9")).value("favoritedNum", ""), std::to_string(std::atoll(base.c_str()) + 2));
  EXPECT_EQ(dataOf(seeded.Get("/v2/api/shops/0009")).value("favorited", ""), "1");
  testsupport::OtherProgram database(dataDir() / "demo-service" / "demo.sqlite3");
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_follows WHERE shop_id IN ('0009', '9.0', '0201', '424242', '09', '201')"), 0);
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_follows WHERE shop_id = '9'"), 2);
  EXPECT_EQ(database.number("SELECT count(*) FROM shop_follows WHERE phone = '13800138000' AND shop_id = '7'"), 1);
}

// After 编辑商家资料 renames 老街面馆, every list of ads consumers read names its ads with the new
// name, as the ad detail, the shop's own detail, the followed shops and 到店订单 do: none still
// names the old one where it named the shop.
TEST_F(ServiceHandCallsTest, ARenamedShopIsNamedAnewInEveryListOfItsAds) {
  ASSERT_GT(start(), 0);
  const std::string token = demotest::seededToken(port_);
  ASSERT_FALSE(token.empty());
  const demotest::SignedClient seeded = as(kSeededPhone, token);
  // The seeded user's doings with the shop: an ad of it opened and liked, the shop followed, an order
  // (the details below open the others, before the viewed ads are read).
  ASSERT_TRUE(dataOf(seeded.Get("/v2/api/advertising/101")).is_object());
  ASSERT_EQ(replyOf(seeded.Post("/v2/api/advertising/favorited?advertisingId=101")).value("status", -1), 1);
  ASSERT_EQ(replyOf(seeded.Put("/v2/api/shops/favorited/7")).value("status", -1), 1);
  const Json order = replyOf(seeded.Post("/v2/api/usertrade/order", R"({"advertisingID":"101","descp":"","shopID":"7","title":""})", kJson));
  ASSERT_EQ(order.value("status", -1), 1) << order.dump();

  // The pages of a list, as one array of its pages' replies.
  auto pages = [&seeded](const std::string& path) {
    Json all = Json::array();
    for (int page = 1; page < 20; ++page) {
      const Json data = dataOf(seeded.Get(path + (path.find('?') == std::string::npos ? "?" : "&") + "pageNumber=" + std::to_string(page)));
      all.push_back(data);
      const Json content = data.is_object() ? data.value("content", Json()) : Json();
      if (!content.is_array() || content.size() < 10) break;
    }
    return all;
  };
  struct List {
    const char* what;
    std::function<Json()> read;
  };
  const std::vector<List> lists = {
      {"the home feed",
       [&] { return pages("/v2/api/advertising/?districtCity=&category=&industry=&imageHeight=414&imageWidth=718"
                          "&orderByDistance=1&personalizedMatching=0&pageSize=10"); }},
      {"the shop's ads (store details)",
       [&] { return pages("/v2/api/advertising/selected_shop?shopId=7&imageHeight=414&imageWidth=718&pageSize=10"); }},
      {"the liked ads", [&] { return pages("/v2/api/advertising/favorited?imageHeight=414&imageWidth=718&pageSize=10"); }},
      {"the details of the shop's ads",
       [&] {
         Json details = Json::array();
         for (const Json& page : pages("/v2/api/advertising/selected_shop?shopId=7&imageHeight=414&imageWidth=718&pageSize=10")) {
           for (const Json& ad : page.value("content", Json::array())) {
             details.push_back(dataOf(seeded.Get("/v2/api/advertising/" + ad.value("id", "") + "?imageHeight=414&imageWidth=718")));
           }
         }
         return details;
       }},
      {"the viewed ads", [&] { return pages("/v2/api/advertising/viewed?imageHeight=414&imageWidth=718&pageSize=10"); }},
      {"the store details", [&] { return dataOf(seeded.Get("/v2/api/shops/7")); }},
      {"the followed shops", [&] { return pages("/v2/api/shops/favorited?pageSize=10"); }},
      {"到店订单", [&] { return dataOf(seeded.Get("/v2/api/usertrade/order?pageNumber=1&pageSize=50")); }},
  };
  // How many values of `where` are exactly `name`.
  std::function<long long(const Json&, const std::string&)> named = [&named](const Json& where, const std::string& name) -> long long {
    if (where.is_string()) return where.get<std::string>() == name ? 1 : 0;
    long long count = 0;
    if (where.is_structured()) {
      for (const Json& inner : where) count += named(inner, name);
    }
    return count;
  };
  const std::string before = "老街面馆", after = "老街面馆（新店）";
  std::vector<long long> counts;
  for (const List& list : lists) {
    counts.push_back(named(list.read(), before));
    EXPECT_GT(counts.back(), 0) << list.what << " names no 老街面馆 to begin with";
  }

  const Json store = dataOf(seeded.Get("/api/shop/detail/201")).value("shop", Json());
  ASSERT_TRUE(store.is_object());
  const FormPairs renamed = {
      {"name", after}, {"logo", store.value("logoKey", "")}, {"registNo", store.value("registNo", "")},
      {"artificialPerson1", store.value("artificialPerson1Key", "")}, {"artificialPerson2", store.value("artificialPerson2Key", "")},
      {"businessLicense", store.value("businessLicenseKey", "")}, {"industry", store["industry"].value("id", "")},
      {"phoneNo", store.value("phoneNo", "")}, {"district", store["district"].value("id", "")}, {"address", store.value("address", "")},
      {"shopLongitude", store.value("longitude", "")}, {"shopLatitude", store.value("latitude", "")},
      {"contacts", store.value("contacts", "")}, {"contactPhone", store.value("contactPhone", "")}};
  const Json saved = replyOf(seeded.Put("/api/shop/detail/201", formOf(renamed), kForm));
  ASSERT_EQ(saved.value("status", -1), 1) << saved.dump();

  for (std::size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(lists[i].what);
    const Json read = lists[i].read();
    EXPECT_EQ(named(read, before), 0) << read.dump();
    EXPECT_EQ(named(read, after), counts[i]) << read.dump();
  }
}

}  // namespace servicehandcallstest
