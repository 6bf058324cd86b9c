// The demo's service as its own program meets a call made by hand: signed as the app signs, but
// with what the app never sends. Each is refused as the app's screens refuse it and keeps nothing,
// and what the service keeps outlasts a start on another port.
#include "platform/foundation/Json.h"
#include "tests/app/ServiceProgramTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/SilentPort.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

namespace servicehandcallstest {

using demotest::kSeededPhone;

using demotest::kJson;
using demotest::kForm;
using servicetest::replyOf;
constexpr const char* kUnread = "请求格式不正确";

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
  const Json ad = {{"shopId", "201"}, {"title", "开业大吉"}, {"image", key}, {"maxInterestNum", "100"}, {"startDate", "2026-12-01"},
                   {"endDate", "2026-12-08"}, {"matchInterests", Json::array()}, {"type", 0}};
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

}  // namespace servicehandcallstest
