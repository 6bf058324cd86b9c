// The demo's shops as their merchant and their customers meet them: one privilege per shop that
// every area shows and every bill applies, trade numbers of whatever was paid, goods stock that
// purchases take, and changes that the disk refused staying undone.
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/FullDisk.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace demo_shops_test {

// Drives the demo service through its HTTP routes and compares what different areas answer about
// the same shop, bill, goods or trade number. The fixture wraps the recurring steps: one helper
// opens an order, another prices and pays it, and others read the shop, offer or trade state
// afterwards. A payment reply does not settle a bill; the test posts the notice that the payment
// app would send. Tests change something through a merchant or customer route, look at it from
// elsewhere, and often restart the service and look again, so a value held only in memory shows as
// a difference.
class DemoShopsTest : public demotest::DemoServiceTest {
 protected:
  // Reads the merchant's record, which goes by the managed id, such as 201. Customers read a shop
  // through /v2/api/shops/ instead, where the same shop may go by another id, such as 7.
  Json shop(const std::string& id) { return data("/api/shop/detail/" + id)["shop"]; }
  // Opens a go-to-shop order for an ad or an offer and returns its id, or an empty string if the
  // reply has no data object. A refusal is not reported here, so callers notice it in what they
  // read next. For an ad the shop id is the one the ad shows: 7 for ad 101, not 201.
  std::string order(const std::string& adId, const std::string& shopId) {
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", adId}, {"shopID", shopId}, {"descp", ""}, {"title", ""}});
    return made["data"].is_object() ? made["data"].value("id", "") : "";
  }
  // The privilege editor's discount save for shop 203 (甜品小站).
  Json saveDiscount(const std::string& discount) {
    // privilegeType 0 is the shop's ordinary privilege; type 1, saved in a later test, shows as
    // the ad's ovbPrivilege. Content type 0 carries a discount in tenths of the price, so 8.50
    // turns 120 into 102, while content type 1 carries fullPrice and reductionPrice instead.
    return postJson("/v2/api/privilege", {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                          {"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", discount}});
  }
  Json offer(const std::string& id) { return data("/v2/api/commodity/o2o/" + id); }
  // Pays a go-to-shop order's bill of `amount` with the shop's privilege, the rest by the
  // payment app; the payment reply.
  Json payBill(const std::string& orderId, const std::string& amount) {
    // The three calls build on each other: the ready-to-pay detail gives the privilege id,
    // calculatePayment splits the amount with it, and the payment posts that split back. Both
    // balances are 0, so what the privilege leaves goes to the payment app. The bill still waits
    // for its notice when this returns.
    const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + orderId);
    // Only the first privilege is used; with none on offer the ids stay empty and the bill is
    // priced without one.
    const std::string ids = ready["privileges"].empty() ? "" : ready["privileges"][0].value("privilegeId", "");
    const Json split = data("/v2/api/userpay/order/calculatePayment/" + orderId + "?amount=" + amount +
                            "&chosenPrivilegeIds=" + ids + "&balance=0&ovbBalance=0");
    // The three split fields are copied from the calculation and not worked out here, so the test
    // holds no pricing of its own. The key is spelled "ammout" in every payment body of these
    // tests; it is part of the request, so keep it as it is.
    return postJson("/v2/api/userpay/order/payment", {{"orderId", orderId}, {"ammout", amount}, {"balance", "0"},
                                                      {"ovbBalance", "0"}, {"chosenPrivilegeIds", ids},
                                                      {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                      {"ovbDeduction", split["ovbDeduction"]},
                                                      {"userAccountDeduction", split["userAccountDeduction"]}});
  }
  // Returns the whole reply and not only its data, because an unknown number is told by the outer
  // status and message.
  Json tradeStatus(const std::string& number) { return get("/v2/api/trade/order/status?tradeOrderNo=" + number); }
  // The folder below the data directory that the disk test clears and hands to FullDisk, so it has
  // to be the one the service saves to.
  std::filesystem::path keptFolder() const { return foundation::UserDefaults::dataDirectory() / "demo-service"; }
};

// What the privilege editor saved for 甜品小站 is the privilege its store detail, its offers
// (seeded and newly released), its bills' 专享 row and their split show, also after a restart.
TEST_F(DemoShopsTest, TheSavedPrivilegeIsTheOneEveryAreaOfItsShopUses) {
  ASSERT_EQ(saveDiscount("8.50")["status"], 1);
  // The text is read once from the store detail and pinned to its wording: 8.50 is shown as 8.5,
  // without the trailing zero. The checks below compare with this variable, so they fail when an
  // area words the same privilege differently.
  const std::string text = shop("203")["preferentialPolicy"];
  EXPECT_EQ(text, "全场8.5折");
  // Released after the discount was saved, so the rounds below cover an offer made under the new
  // privilege as well as the seeded 403, which was there before it.
  const Json released = postJson("/v2/api/commodity/o2o/launch",
                                 {{"images", {"upload-1"}}, {"shopId", "203"}, {"title", "Orvalo专享下午茶"}, {"descp", "d"},
                                  {"stock", "10"}, {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"},
                                  {"isSelectedPrivilege", true}});
  ASSERT_EQ(released["status"], 1) << released.dump();
  const std::string offerId = released["data"]["id"];
  // The first round reads the running service, the second what it loaded from disk. The restart
  // closes both rounds, so the later save after the loop also meets a freshly loaded service.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "saved" : "after a restart");
    EXPECT_EQ(offer(offerId)["privilege"]["preferentialPolicy"], text);
    EXPECT_EQ(offer("403")["privilege"]["preferentialPolicy"], text) << "the seeded offer of the shop";
    // Looks at the first row only, so it relies on an offer of shop 203 leading the list.
    EXPECT_EQ(items("/v2/api/commodity/o2o?pageNumber=1&pageSize=10", "content")[0]["privilege"]["preferentialPolicy"], text);
    // Each round opens an order of its own, since the payment further down uses it up.
    const std::string orderId = order(offerId, "203");
    const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + orderId);
    // Exactly one privilege is required before [0] is read, and it is also the one payBill()
    // picks.
    ASSERT_EQ(ready["privileges"].size(), 1u) << ready.dump();
    EXPECT_EQ(ready["privileges"][0]["privilegeContent"], text);
    // 120 at 8.5折 is 102.
    const Json paid = payBill(orderId, "120");
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    EXPECT_EQ(paid["data"]["thirdPaymentAmount"], "102.00");
    EXPECT_EQ(paid["data"]["orderPaymentResult"]["privilegeInfos"][0]["privilegeContent"], text);
    // The amount taken off and the amount left must add up to the bill: 18.00 and 102.00 make 120.
    EXPECT_EQ(paid["data"]["orderPaymentResult"]["privilegeInfos"][0]["privilegeDiscount"], "18.00");
    restart();
  }
  // A later save is what the same offers and bills show next.
  ASSERT_EQ(postJson("/v2/api/privilege", {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                           {"privilegeType", "0"}, {"preferentialContentType", "1"},
                                           {"fullPrice", "100.00"}, {"reductionPrice", "30.00"}})["status"], 1);
  // The offer was released under the discount and now shows the reduction, so an offer has to
  // follow its shop's privilege and not keep the text it was released with.
  EXPECT_EQ(offer(offerId)["privilege"]["preferentialPolicy"], "满100.00元减30.00元");
  // 120 reaches the threshold of 100.00, so 30.00 comes off and 90.00 is left. A bill still using
  // the old discount would give 102.00.
  EXPECT_EQ(payBill(order(offerId, "203"), "120")["data"]["thirdPaymentAmount"], "90.00");
}

// The ad detail's 专享 is the privilege its shop's bills apply.
TEST_F(DemoShopsTest, AnAdsPrivilegeIsTheOneItsBillApplies) {
  for (const char* ad : {"101", "102"}) {
    SCOPED_TRACE(ad);
    const Json detail = data(std::string("/v2/api/advertising/") + ad);
    // The shop id is taken from the ad itself, because an order names the shop by the id its ad
    // shows.
    const std::string shopId = detail["shop"]["id"];
    const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order(ad, shopId));
    ASSERT_EQ(ready["privileges"].size(), 1u) << ready.dump();
    EXPECT_EQ(detail["privilege"]["id"], ready["privileges"][0]["privilegeId"]);
    // rfind() with position 0 can match only at the very start, so this is a starts-with test: the
    // ad's text may go on after the bill's wording but has to begin with it.
    EXPECT_EQ(detail["privilege"]["preferentialPolicy"].get<std::string>().rfind(
                  ready["privileges"][0]["privilegeContent"].get<std::string>(), 0), 0u)
        << detail["privilege"].dump() << " " << ready["privileges"].dump();
  }
}

// A shop the ads name by another id than its store record's (老街面馆: 7 and 201, 川味坊: 8 and
// 202) gives the privilege its store record holds: what the editor saves there is the ad's 专享
// and what the ad's bill takes off.
TEST_F(DemoShopsTest, TheStoreRecordsPrivilegeIsTheOneItsAdsAndTheirBillsGive) {
  // "shown" is the id the ad answers and an order is made with; "managed" is the id the merchant
  // routes take. The privilege is saved under the second and looked for under the first, which
  // works only if both lead to one record.
  const struct {
    const char* ad;
    const char* shown;
    const char* managed;
  } cases[] = {{"101", "7", "201"}, {"102", "8", "202"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ad);
    ASSERT_EQ(postJson("/v2/api/privilege", {{"shopId", c.managed}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                             {"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", "8.50"}})["status"],
              1);
    EXPECT_EQ(shop(c.managed)["preferentialPolicy"], "全场8.5折");
    const Json detail = data(std::string("/v2/api/advertising/") + c.ad);
    // The ad must go on answering the customers' id although its privilege comes from the managed
    // record; the order below is made with that id.
    ASSERT_EQ(detail["shop"]["id"], c.shown);
    EXPECT_EQ(detail["privilege"]["preferentialPolicy"].get<std::string>().rfind("全场8.5折", 0), 0u) << detail["privilege"].dump();
    // 120 at 8.5折 is 102.
    const Json paid = payBill(order(c.ad, c.shown), "120");
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    EXPECT_EQ(paid["data"]["thirdPaymentAmount"], "102.00");
    EXPECT_EQ(paid["data"]["orderPaymentResult"]["privilegeInfos"][0]["privilegeContent"], "全场8.5折");
  }
}

// 老街面馆 has one record: what its merchant edits (name, phone, address, logo, privilege, coin
// privilege) is what its store detail, its ad, a new bill and one paid before, the order list, the
// trading records, the mall and its goods orders show, also after a restart.
TEST_F(DemoShopsTest, AnEditOfAShopShowsWhereverItsCustomersMeetIt) {
  // A bill paid before, 10.00 of it from the wallet.
  const std::string paidOrder = order("101", "7");
  // payBill() cannot be used here because it fixes the balance at 0 and picks the shop's
  // privilege. This bill takes 10.00 from the wallet and names no privilege, and it is calculated
  // before the shop is edited, so it belongs to the time of the old name.
  const Json split = data("/v2/api/userpay/order/calculatePayment/" + paidOrder + "?amount=80&balance=10.00&ovbBalance=0");
  const Json paid = postJson("/v2/api/userpay/order/payment", {{"orderId", paidOrder}, {"ammout", "80"}, {"balance", "10.00"},
                                                               {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                               {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                               {"ovbDeduction", split["ovbDeduction"]},
                                                               {"userAccountDeduction", split["userAccountDeduction"]}});
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  // The notice names the trade number from the payment reply, not the order id, and repeats the
  // fee that the payment app was left to collect. It has to come before the edit, so that the bill
  // is already paid when the shop's name changes.
  postForm("/v2/api/userpay/order/notify",
           "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=" +
               paid["data"]["thirdPaymentAmount"].get<std::string>());

  // Saved under 201 while the bill above was made under 7, so the new data has to reach the
  // customers' side across the two ids.
  const Json edited = putForm("/api/shop/detail/201",
                              "name=老街面馆(外滩店)&phoneNo=021-55550199&registNo=310105000123456&address=中山东二路9号"
                              "&contacts=王小明&contactPhone=13800138000&logo=upload-newlogo");
  ASSERT_EQ(edited["status"], 1) << edited.dump();
  ASSERT_EQ(postJson("/v2/api/privilege", {{"shopId", "201"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                           {"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", "8.50"}})["status"],
            1);
  // The second privilege differs in privilegeType and must not replace the discount saved just
  // before; the checks below expect both at once. It is sent as 20 and 3 and shown with two
  // decimals, as 20.00 and 3.00.
  ASSERT_EQ(postJson("/v2/api/privilege", {{"shopId", "201"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                           {"privilegeType", "1"}, {"preferentialContentType", "1"},
                                           {"fullPrice", "20"}, {"reductionPrice", "3"}})["status"],
            1);
  // The three facts each place is brought to, whatever its own field names are. The logo is
  // checked separately, because it is answered in another form than it was sent.
  const Json expected{{"name", "老街面馆(外滩店)"}, {"phone", "021-55550199"}, {"address", "中山东二路9号"}};

  // Where the shop shows, as {"name", "phone", "address"}.
  auto facts = [](const Json& shown, const char* name, const char* phone, const char* address) {
    // A field the answer lacks becomes null, which differs from the expected text, so the
    // comparison fails and names the place.
    return Json{{"name", shown.value(name, Json())}, {"phone", shown.value(phone, Json())}, {"address", shown.value(address, Json())}};
  };
  // Finds a record of a list page by its id. Without a match it gives an empty object, which
  // facts() turns into three nulls, so a missing record fails the comparison too. Only the page
  // asked for is searched.
  auto row = [this](const std::string& path, const char* list, const std::string& id) {
    for (const auto& record : items(path, list)) {
      if (record.value("id", Json()) == id) return record;
    }
    return Json::object();
  };
  // The entries are functions, so each round asks the service again and does not compare answers
  // kept from before the restart. They capture by reference and use paidOrder and expected, which
  // must outlive the loop. The entry for a new bill opens one more order every time it is called.
  const std::vector<std::pair<std::string, std::function<Json()>>> places = {
      {"the store detail", [&] { return facts(data("/v2/api/shops/7"), "name", "phoneNo", "address"); }},
      {"the ad's shop", [&] { return facts(data("/v2/api/advertising/101")["shop"], "name", "phoneNo", "address"); }},
      {"a new bill",
       [&] { return facts(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order("101", "7")), "shopName", "shopPhoneNo", "shopAddress"); }},
      {"the bill paid before",
       [&] {
         return facts(data("/v2/api/userpay/order/status?orderId=" + paidOrder)["orderPaymentResult"], "shopName", "shopPhoneNo", "shopAddress");
       }},
      {"the order list", [&] { return facts(row("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content", paidOrder), "shopName", "shopPhoneNo", "shopAddress"); }},
      {"the mall's offer", [&] { return facts(offer("401")["shop"], "name", "phoneNo", "address"); }},
      {"the mall's goods", [&] { return facts(data("/v2/api/commodity/online/301")["shop"], "name", "phoneNo", "address"); }},
      {"the merchant's goods order",
       [&] {
         // The order's id is looked up in the merchant's list under 201 and its detail is then
         // read through the customer's route, so one entry covers both sides. at(0) needs the list
         // to hold at least one order.
         const Json first = items("/v2/api/shopProductTradeOrder/201?pageNumber=1", "content").at(0);
         const Json shown = data("/v2/api/userProductPay/order/detail/" + first["id"].get<std::string>())["orderPaymentResult"];
         // Only the name is read from this detail. Phone and address are filled in from the
         // expected values, so the shared comparison tests the name alone here.
         return Json{{"name", shown["shopName"]}, {"phone", expected["phone"]}, {"address", expected["address"]}};
       }},
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "edited" : "after a restart");
    for (const auto& [where, shown] : places) EXPECT_EQ(shown(), expected) << where;
    // The bill paid before and its rebate name the shop in the trading records.
    std::set<std::string> titles;
    const Json records = data("/v2/api/payment/user/funds?fundType=")["funds"][0]["fundsDatas"];
    for (const auto& record : records) titles.insert(record["title"]);
    EXPECT_TRUE(titles.count("买单-老街面馆(外滩店)") && titles.count("返利-老街面馆(外滩店)")) << ::testing::PrintToString(titles);
    // The bill was paid under the old name, so a title written down at payment time would still be
    // found here; titles have to be made from the shop's present name.
    EXPECT_FALSE(titles.count("买单-老街面馆"));
    // The merchant's deposits name it too.
    for (const auto& deposit : items("/v2/api/payment/business/deposit/history?ownerId=201&pageNumber=1", "content")) {
      EXPECT_EQ(deposit["target"], expected["name"]) << deposit["id"];
    }
    // One logo: the one uploaded.
    for (const Json& logo : {data("/v2/api/shops/7")["logo"], data("/v2/api/advertising/101")["shop"]["logo"], offer("401")["shop"]["logo"],
                             shop("201")["logo"]}) {
      EXPECT_TRUE(logo.is_string() && logo.get<std::string>().ends_with("/demo/uploads/upload-newlogo")) << logo.dump();
    }
    // The privileges saved are the ad's, the offer's and the bill's.
    EXPECT_EQ(data("/v2/api/advertising/101")["privilege"]["preferentialPolicy"], "全场8.5折");
    EXPECT_EQ(data("/v2/api/advertising/101")["ovbPrivilege"]["preferentialPolicy"], "满20.00元减3.00元");
    EXPECT_EQ(offer("401")["privilege"]["preferentialPolicy"], "全场8.5折");
    // Opens a further order and not the paid one, so the discount is tested on a bill made after
    // the save: 120 becomes 102.00.
    const Json bill = payBill(order("101", "7"), "120");
    ASSERT_EQ(bill["status"], 1) << bill.dump();
    EXPECT_EQ(bill["data"]["thirdPaymentAmount"], "102.00");
    restart();
  }
}

// A shop that only the ads name is of a merchant outside the demo: consumers meet it, but it has
// no owner, so every merchant route refuses it as no shop and nothing of it moves. A shop a user
// registers stays out of the consumers' sight while under review.
TEST_F(DemoShopsTest, AShopOutsideTheDemoAnswersNoMerchantRoute) {
  // A merchant route under a readable name; call() sends one request for the given shop and
  // returns the whole reply, since both the status and the message are checked.
  struct Route {
    const char* what;
    std::function<Json(const std::string& shop)> call;
  };
  // The shop id travels in different places: in the path, in the query as shopId, shop or id, and
  // in the body as shopId or ownerId. Some bodies are short, but the reply must still be that the
  // shop does not exist, so the shop has to be checked before other complaints are made.
  const std::vector<Route> routes = {
      {"its detail", [&](const std::string& id) { return get("/api/shop/detail/" + id); }},
      {"a store update",
       [&](const std::string& id) { return putForm("/api/shop/detail/" + id, "name=X&phoneNo=1&address=A&contacts=C&contactPhone=2"); }},
      {"a privilege",
       [&](const std::string& id) {
         return postJson("/v2/api/privilege", {{"shopId", id}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                               {"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", "5"}});
       }},
      {"its balance", [&](const std::string& id) { return get("/v2/api/shops/getShopAvailableDeduction?shopId=" + id); }},
      {"a withdrawal", [&](const std::string& id) { return putJson("/v2/api/shops/withdrawal", {{"shopId", id}, {"param", {{"amount", "10000"}}}}); }},
      {"an ad release",
       [&](const std::string& id) { return postJson("/v2/api/advertising", {{"shopId", id}, {"title", "t"}, {"image", "upload-1"}, {"maxInterestNum", "5"}}); }},
      {"its ads", [&](const std::string& id) { return get("/api/shop/advertisings/pull_on?shop=" + id + "&p=1&ps=10"); }},
      {"its analysis", [&](const std::string& id) { return get("/v2/api/advertising/analysis?shopId=" + id + "&pageNumber=1"); }},
      {"a goods release",
       [&](const std::string& id) { return postJson("/v2/api/commodity/online/launch", {{"shopId", id}, {"title", "t"}, {"images", {"upload-1"}}}); }},
      {"an offer release",
       [&](const std::string& id) {
         return postJson("/v2/api/commodity/o2o/launch", {{"shopId", id}, {"title", "t"}, {"images", {"upload-1"}},
                                                          {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}});
       }},
      {"its consumptions", [&](const std::string& id) { return get("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + id + "&status=1"); }},
      {"a deposit", [&](const std::string& id) { return postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", std::stoll(id)}, {"title", "t"}}); }},
  };
  // 社区服务中心, and 丝域美发 of a feed ad.
  const std::string feedShop = data("/v2/api/advertising/1108")["shop"]["id"];
  for (const std::string& id : {std::string("9"), feedShop}) {
    SCOPED_TRACE(id);
    // The customers' view before the refused calls. It must be a shop with a name, or the equality
    // after the loop would prove nothing.
    const Json before = data("/v2/api/shops/" + id);
    ASSERT_TRUE(before.is_object() && !before.value("name", "").empty()) << before.dump();
    for (const auto& route : routes) {
      const Json reply = route.call(id);
      EXPECT_EQ(reply["status"], 0) << route.what << ": " << reply.dump();
      EXPECT_EQ(reply["message"], "店铺不存在") << route.what;
    }
    // Compared as a whole after all the routes have run, so a refusal that still changed
    // something, such as the name sent by the store update, is caught.
    EXPECT_EQ(data("/v2/api/shops/" + id), before);
  }
  EXPECT_EQ(data("/v2/api/advertising/103")["shop"]["name"], "社区服务中心");

  // A shop a new user registers: its owner's, out of the consumers' sight under review, and under
  // an id of its own, also after a restart.
  const std::string phone = "13900139077";
  const Json user = postForm("/api/user/registration", "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS");
  ASSERT_EQ(user["status"], 1) << user.dump();
  const std::string token = user["data"]["token"];
  // Sent with the new user's phone and token, not by the test's usual client, because the shop has
  // to belong to that user.
  const Json registered = body(clientOf(phone, token).Put("/api/shop/registration",
                                            "name=新店&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P&proposerPhone=" + phone +
                                                "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d",
                                            "application/x-www-form-urlencoded"));
  ASSERT_EQ(registered["status"], 1) << registered.dump();
  const std::string id = registered["data"]["shop"]["id"];
  // Each round checks the two sides together: customers are refused while the owner reads the
  // shop's name. The second round uses the same token, so the login has to outlast the restart as
  // well.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(get("/v2/api/shops/" + id)["status"], 0) << round;
    EXPECT_EQ(body(clientOf(phone, token).Get("/api/shop/detail/" + id))["data"]["shop"]["name"], "新店") << round;
    restart();
  }
  // Shop 9 still has its own name, so the newly registered shop was not given that id.
  EXPECT_EQ(get("/v2/api/shops/9")["data"]["name"], "社区服务中心");
}

// A shop's industry and district are ids of the basic data: one the lists lack is refused with
// what it names and keeps nothing, whether a new shop is registered or a shop's data saved; one
// they hold is kept and read back.
TEST_F(DemoShopsTest, AShopsIndustryAndDistrictAreIdsTheBasicDataGives) {
  const std::string phone = "13900139078";
  ASSERT_FALSE(registerUser(phone).empty());
  // Both request texts leave out industry and district, which each case appends. Everything else
  // stays the same, so a refusal can only come from those two ids.
  const std::string registration = "name=新店&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P&proposerPhone=" + phone +
                                   "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d";
  const std::string detail = "name=老街面馆&phoneNo=021-1&address=B&contacts=C&contactPhone=139";
  struct Case {
    std::string what, industry, district, message;
  };
  // An empty message means that the ids are accepted. Each refused case has one bad id beside a
  // good one, so the message shows which of the two was found missing.
  const std::vector<Case> cases = {
      {"an industry no list has", "99", "130102", "所属行业不存在"},
      {"a district no list has", "12", "999999", "所在地区不存在"},
      {"a district of the list", "12", "130102", ""},
      {"no district yet", "12", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ids = "&industry=" + c.industry + "&district=" + c.district;
    // What the user manages and what shop 201 holds are read before both requests, as the state a
    // refusal must leave behind.
    const Json shops = getAs(phone, "/api/shop/managed")["data"]["shops"];
    const Json store = shop("201");
    // The same ids go through both ways in: the new user registers a shop, then the usual client
    // saves shop 201. Both are sent before either reply is judged.
    const Json registered = body(as(phone).Put("/api/shop/registration", registration + ids, "application/x-www-form-urlencoded"));
    const Json saved = putForm("/api/shop/detail/201", detail + ids);
    if (!c.message.empty()) {
      EXPECT_EQ(registered["message"], c.message) << registered.dump();
      EXPECT_EQ(saved["message"], c.message) << saved.dump();
      EXPECT_EQ(getAs(phone, "/api/shop/managed")["data"]["shops"], shops);
      // The refused save also carried a new address, phone and contact. The whole record must be
      // unchanged, so the valid fields may not be kept when an id is refused.
      EXPECT_EQ(shop("201"), store);
      continue;
    }
    ASSERT_EQ(registered["status"], 1) << registered.dump();
    ASSERT_EQ(saved["status"], 1) << saved.dump();
    const Json made = dataAs(phone, "/api/shop/detail/" + registered["data"]["shop"]["id"].get<std::string>())["shop"];
    EXPECT_EQ(made["industry"]["id"], c.industry);
    // A shop without a district may lack the field altogether; the defaults turn that into an
    // empty string, which is what the last case expects.
    EXPECT_EQ(made.value("district", Json::object()).value("id", ""), c.district);
    // With no district sent, nothing is claimed about shop 201, which already got 130102 from the
    // case before.
    if (!c.district.empty()) {
      EXPECT_EQ(shop("201")["district"]["id"], c.district);
    }
  }
}

// The store home asks the state of the trade number paid last: a bill's, goods' and a love
// card's numbers are known as well as a deposit's; a number nobody gave is not.
TEST_F(DemoShopsTest, TheTradeStatusKnowsEveryNumberTheDemoPaid) {
  const Json bill = payBill(order("101", "7"), "80");
  ASSERT_EQ(bill["status"], 1) << bill.dump();
  // The trade number from the payment reply, which is what the status route is asked with, not the
  // order id.
  const std::string billNo = bill["data"]["orderNo"];
  // The number is known as soon as the payment is made: data.status is 0 until the notice arrives
  // and 1 after it.
  EXPECT_EQ(tradeStatus(billNo)["data"]["status"], 0) << "not yet paid by the payment app";
  postForm("/v2/api/userpay/order/notify",
           "out_trade_no=" + billNo + "&trade_status=TRADE_SUCCESS&total_fee=" + bill["data"]["thirdPaymentAmount"].get<std::string>());

  // The same steps for goods, with their own payment and notice routes. The notice repeats the fee
  // from the reply, so the price of the goods is not written into the test.
  const Json goods = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  ASSERT_EQ(goods["status"], 1) << goods.dump();
  const std::string goodsNo = goods["data"]["orderNo"];
  postForm("/v2/api/userProductPay/notify",
           "out_trade_no=" + goodsNo + "&trade_status=TRADE_SUCCESS&total_fee=" + goods["data"]["thirdPaymentAmount"].get<std::string>());

  // Here the fee is set by the test, so the request and its notice must both say 6.00. The owner
  // is sent as a number, not as text.
  const std::string deposit = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}})["data"]["orderNo"];
  postForm("/v2/api/trade/order/notify", "out_trade_no=" + deposit + "&trade_status=TRADE_SUCCESS&total_fee=6.00");

  const std::string card =
      pageCall("POST", "/app/lovecard/order", R"({"userid":"1"})")["data"]["orderNo"];
  postForm("/app/lovecard/notify", "out_trade_no=" + card + "&trade_status=TRADE_SUCCESS&total_fee=1.00");

  for (const std::string& number : {billNo, goodsNo, deposit, card}) {
    const Json state = tradeStatus(number);
    // The outer status says that the number was found, data.status that it was paid; a number
    // known but still waiting would pass the first check and fail the last.
    EXPECT_EQ(state["status"], 1) << number << " " << state.dump();
    EXPECT_EQ(state["data"]["tradeOrderNo"], number);
    EXPECT_EQ(state["data"]["status"], 1) << number;
  }
  const Json unknown = tradeStatus("T0000");
  EXPECT_EQ(unknown["status"], 0);
  EXPECT_EQ(unknown["message"], "订单不存在");
}

// A purchase takes one from the goods' stock, in the mall's list, the detail and the purchase
// screen, and the stock stays taken after a restart.
TEST_F(DemoShopsTest, APurchaseTakesFromTheStock) {
  // Reads the stock of goods 301 from three places. If the first list page does not hold them, the
  // first entry stays empty and the comparison fails.
  auto stocks = [this] {
    std::string list;
    for (const auto& item : items("/v2/api/commodity/online?pageNumber=1&pageSize=10", "content")) {
      if (item["id"] == "301") list = item["stock"];
    }
    return std::vector<std::string>{list, data("/v2/api/commodity/online/301")["stock"],
                                    data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["stock"]};
  };
  ASSERT_EQ(stocks(), (std::vector<std::string>{"20", "20", "20"}));
  for (int i = 0; i < 2; ++i) {
    // No payment notice is posted, so stock has to go down when the purchase is made and not when
    // it is paid: 20 less two purchases is 18.
    ASSERT_EQ(postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}})["status"], 1);
  }
  EXPECT_EQ(stocks(), (std::vector<std::string>{"18", "18", "18"}));
  restart();
  EXPECT_EQ(stocks(), (std::vector<std::string>{"18", "18", "18"}));
  EXPECT_EQ(data("/v2/api/commodity/online/302")["stock"], "21") << "other goods keep theirs";
}

// A change the disk refused to keep is answered as failed and is not in effect: neither at once
// nor after a restart.
TEST_F(DemoShopsTest, AChangeTheDiskRefusedIsNotInEffect) {
  // The kept state is removed and the service restarted, so the cases begin from the demo's seeds.
  // The orders, payments and numbers that the cases need are all made below while the disk still
  // takes writes.
  const auto folder = keptFolder();
  std::filesystem::remove_all(folder);
  testsupport::FullDisk disk(folder);
  restart();
  // Two bills for two cases: this one stays unpaid until a case tries to pay it, while the other
  // is paid up to the point where only its notice is missing.
  const std::string billOrder = order("101", "7");
  const std::string pendingBill = order("102", "8");
  const Json pending = payBill(pendingBill, "150");
  ASSERT_EQ(pending["status"], 1) << pending.dump();
  const std::string pendingNo = pending["data"]["orderNo"];
  const std::string pendingFee = pending["data"]["thirdPaymentAmount"];
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "302"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  const std::string goodsNo = bought["data"]["orderNo"];
  const std::string goodsFee = bought["data"]["thirdPaymentAmount"];
  const std::string deposit = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}})["data"]["orderNo"];
  const std::string card =
      pageCall("POST", "/app/lovecard/order", R"({"userid":"1"})")["data"]["orderNo"];
  const Json liked = items("/v2/api/advertising/favorited?pageNumber=1", "content");
  ASSERT_FALSE(liked.empty());
  // Unliking must aim at an ad that is really in the list; otherwise the list would stay the same
  // whether or not the change was undone.
  const std::string likedId = liked[0]["id"];
  // Keeps the order of the list, so a record that moved counts as a difference just like one added
  // or lost.
  auto ids = [this](const std::string& path) {
    Json out = Json::array();
    for (const auto& item : items(path, "content")) out.push_back(item.value("id", Json()));
    return out;
  };
  auto goodsDetail = [this](const char* id) {
    return data(std::string("/v2/api/userProductPay/order/detail/") + id)["orderPaymentResult"]["orderStatus"];
  };
  // One change, and a look at everything it would alter. The cases share one service and run in
  // turn, so each has to leave the state as it found it for the next.
  struct Case {
    std::string route;
    std::function<Json()> change;  // the reply's body; null for a notice's plain text
    std::function<Json()> look;    // what the change would show
  };
  const std::vector<Case> cases = {
      {"like an ad", [&] { return postForm("/v2/api/advertising/favorited?advertisingId=103"); },
       [&] { return ids("/v2/api/advertising/favorited?pageNumber=1"); }},
      {"unlike an ad", [&] { return body(client().Delete("/v2/api/advertising/favorited?advertisingId=" + likedId)); },
       [&] { return ids("/v2/api/advertising/favorited?pageNumber=1"); }},
      {"follow a shop", [&] { return body(client().Put("/v2/api/shops/favorited/9", "", "text/plain")); },
       [&] { return ids("/v2/api/shops/favorited?pageNumber=1"); }},
      {"answer an ad", [&] { return postForm("/v2/api/advertising/interested?advertisingId=101&interest=2"); },
       [&] { return Json{balance(), data("/v2/api/account/summary")["accumulateIncomeSum"]}; }},
      {"open an ad", [&] {
         // Opening an ad is a change because it enters the viewing history. If the ad already at
         // the top were opened, the list could look the same even when the change took effect, so
         // the other of 101 and 102 is chosen.
         const Json viewed = ids("/v2/api/advertising/viewed?pageNumber=1");
         return get(std::string("/v2/api/advertising/") + (!viewed.empty() && viewed[0] == "102" ? "101" : "102"));
       },
       [&] { return ids("/v2/api/advertising/viewed?pageNumber=1"); }},
      {"clear the history", [&] { return body(client().Delete("/v2/api/advertising/viewed")); },
       [&] { return ids("/v2/api/advertising/viewed?pageNumber=1"); }},
      {"order from an ad", [&] { return postJson("/v2/api/usertrade/order", {{"advertisingID", "103"}, {"shopID", "9"}, {"descp", ""}, {"title", ""}}); },
       [&] { return ids("/v2/api/usertrade/order?pageNumber=1&pageSize=50"); }},
      {"pay a bill", [&] { return payBill(billOrder, "50"); },
       [&] { return Json{get("/v2/api/userpay/order/status?orderId=" + billOrder), balance()}; }},
      {"the payment notice of a bill",
       [&] {
         return postForm("/v2/api/userpay/order/notify", "out_trade_no=" + pendingNo + "&trade_status=TRADE_SUCCESS&total_fee=" + pendingFee);
       },
       [&] { return get("/v2/api/userpay/order/status?orderId=" + pendingBill); }},
      {"cancel a go-to-shop order", [&] { return postForm("/v2/api/usertrade/order/cancel/8101"); },
       [&] { return items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content"); }},
      {"update a store", [&] { return putForm("/api/shop/detail/201", "name=X&phoneNo=1&address=A&contacts=C&contactPhone=2"); },
       [&] { return shop("201"); }},
      {"save a privilege", [&] { return saveDiscount("8.50"); },
       [&] { return Json{shop("203")["preferentialPolicy"], offer("403")["privilege"]}; }},
      {"a shop's withdrawal",
       [&] {
         return putJson("/v2/api/shops/withdrawal",
                        {{"shopId", "203"}, {"param", {{"amount", "10000"}, {"account", "a@b.c"}, {"name", "王小明"}}}});
       },
       [&] { return shop("203")["shopTradeBalance"]; }},
      {"release an ad",
       [&] {
         return postJson("/v2/api/advertising",
                         {{"shopId", "203"}, {"title", "新品"}, {"descp", "新品上市"}, {"image", "upload-1"}, {"maxInterestNum", "100"}});
       },
       [&] { return Json{shop("203")["pullOnAdvertisingNum"], data("/api/shop/advertisings/audit_reject?shop=203&p=1&ps=10")["ads"].size()}; }},
      {"release an offer",
       [&] {
         return postJson("/v2/api/commodity/o2o/launch", {{"images", {"upload-1"}}, {"shopId", "203"}, {"title", "t"},
                                                          {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}});
       },
       [&] { return ids("/v2/api/commodity/o2o?pageNumber=1&pageSize=10"); }},
      {"buy goods", [&] { return postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "5"}}); },
       [&] {
         // A purchase touches several things at once: the order list, the stock and, through the 5
         // from the wallet, the funds. All three are read, so a change undone only in part is
         // caught.
         return Json{ids("/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50"), data("/v2/api/commodity/online/301")["stock"],
                     data("/v2/api/payment/user/funds?fundType=")};
       }},
      {"cancel a goods order", [&] { return body(client().Delete("/v2/api/userProductTradeOrder/9104")); },
       [&] { return goodsDetail("9104"); }},
      {"confirm a receipt", [&] { return postForm("/v2/api/userProductPay/product/order/receipt/9101"); },
       [&] { return goodsDetail("9101"); }},
      {"save a delivery address",
       [&] {
         return postJson("/v2/api/usertrade/order/district", {{"receiverName", "李"}, {"mobileNo", "1"}, {"district", "d"},
                                                              {"detailAddress", "a"}, {"postcode", "2"}});
       },
       [&] { return data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["userDistrict"]; }},
      {"the payment notice of goods",
       [&] {
         return postForm("/v2/api/userProductPay/notify", "out_trade_no=" + goodsNo + "&trade_status=TRADE_SUCCESS&total_fee=" + goodsFee);
       },
       [&] { return data("/v2/api/userProductPay/order/detail/" + goodsNo)["orderPaymentResult"]["orderStatus"]; }},
      {"the payment notice of a deposit",
       [&] { return postForm("/v2/api/trade/order/notify", "out_trade_no=" + deposit + "&trade_status=TRADE_SUCCESS&total_fee=6.00"); },
       [&] { return Json{data("/v2/api/payment/business/deposit?tradeOrderNo=" + deposit)["status"], shop("203")["pullOnAdvertisingNum"]}; }},
      {"the payment notice of a love card",
       [&] { return postForm("/app/lovecard/notify", "out_trade_no=" + card + "&trade_status=TRADE_SUCCESS&total_fee=1.00"); },
       [&] { return pageCall("GET", "/app/lovecard/summary?userid=1"); }},
      {"make a deposit", [&] { return postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "t"}}); },
       [&] { return data("/v2/api/payment/business/deposit/history?ownerId=203&pageNumber=1")["totalElements"]; }},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    // The state before is read again for each case. Both sides of every comparison go through
    // hostless(), so they are compared in the same form.
    const Json before = hostless(c.look());
    // Filled only now, after the first look, and emptied before the restart, so that the change is
    // the one request made while the disk refuses.
    disk.fill();
    const Json reply = c.change();
    EXPECT_NE(reply.value("status", 0), 1) << disk.how() << " " << reply.dump();
    // A notice answers in plain text and leaves no message to compare; for it the looks that
    // follow decide.
    if (!reply.is_null()) {
      EXPECT_EQ(reply["message"], "保存失败，请稍后重试");
    }
    // Asked while the disk is still full, this shows that the change was taken back in memory and
    // not merely reported as failed.
    EXPECT_EQ(hostless(c.look()), before);
    disk.empty();
    // Asked again once there is room, so a change held back and applied later would show.
    EXPECT_EQ(hostless(c.look()), before);
    restart();
    // The service now loads what is on disk, so a change that was partly written in spite of the
    // failed reply would come to light here.
    EXPECT_EQ(hostless(c.look()), before) << "after a restart";
  }
}

}  // namespace demo_shops_test
