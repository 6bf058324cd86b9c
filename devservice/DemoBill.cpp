// The bills of the demo's go-to-shop orders: an order made from an ad (the ad detail's order
// route, which this wraps) can be read ready to pay, its bill split by the shop's privilege, the
// paying user's coins and cash balance (the user's purse, which the wallet shows), and paid; what
// is left for the payment app stays pending until the payment stand-in's notice at the order's
// notify address marks it paid, and the purse of the user who paid gives its part then. The
// rebate comes from resources/demo/bill.json, ad pictures from resources/demo/addetail.json, the
// in-shop offers' pictures from resources/demo/mall.json; a bill's shop, its name, phone, address
// and privilege, is the demo's one record of it as it stands (DemoShops.cpp). Each order is the user's who made it; the
// orders are kept in the data directory; what a paid
// bill took shows in the payer's trading records. A payment that could not be kept is answered as
// failed and takes nothing.
#include "devservice/DemoRoutes.h"

#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace devservice {

namespace {

struct DemoBillOrder {
  std::string orderId, orderNo, adId, shopId, createTime;
  std::string status = "0";  // "0" waiting for its bill, "1" waiting for the payment app, "2" paid
  Json result;               // the payment's state once a bill was sent
  std::string thirdPayment, ovPayment, notifyUrl;
  long long balanceFen = 0, coins = 0;  // what the pending bill takes from the purse once paid
  // Whose order it is (the user who made it, whose purse pays it): only that user reads, splits
  // and pays its bill. The seeded orders are the seeded user's.
  std::string payer = kDemoSeededPhone;
};

struct DemoBillSplit {
  long long amountFen = 0, privilegeFen = 0, coins = 0, balanceFen = 0, thirdFen = 0;
  bool privilegeApplied = false;
};

// A yuan text in fen; absent when it is no plain amount.
std::optional<long long> demoBillFen(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value) || value < 0 || value > 1e9) return std::nullopt;
  return static_cast<long long>(std::llround(value * 100));
}

std::string demoBillResultText(const Json& result, const char* key) {
  return result.contains(key) && result[key].is_string() ? result[key].get<std::string>() : std::string();
}

Json demoBillRead(const std::string& name) {
  std::ifstream in(foundation::Bundle::resourceDirectory() / "demo" / name);
  std::stringstream text;
  text << in.rdbuf();
  auto document = foundation::parseJson(text.str());
  return document && document->is_object() ? *document : Json::object();
}

class DemoBills {
 public:
  DemoBills(LocalService& service, long long firstStart) : service_(service) {
    Json bill = demoBillRead("bill.json");
    wallet_ = bill.value("_wallet", Json::object());
    Json ads = demoBillRead("addetail.json").value("_ads", Json::object());
    for (auto it = ads.begin(); it != ads.end(); ++it) adImages_[it.key()] = it.value().value("image", "");
    // The mall's in-shop offers open bills too: their first pictures.
    const Json offers = demoBillRead("mall.json").value("_offers", Json::array());
    for (const Json& offer : offers) {
      if (!offer.is_object()) continue;
      const Json images = offer.value("images", Json::array());
      if (!images.empty() && images[0].is_string()) adImages_.emplace(offer.value("id", ""), images[0].get<std::string>());
    }
    const Json seeds = bill.value("_orders", Json::object());
    for (auto& [id, seed] : seeds.items()) {
      DemoBillOrder order;
      order.orderId = id;
      order.orderNo = seed.value("orderNo", "T" + id);
      order.adId = seed.value("adId", "");
      order.shopId = seed.value("shopId", "");
      // Minutes before the demo's first start, as the order list counts them.
      order.createTime = seed.contains("ageMinutes")
                             ? std::to_string((firstStart - seed.value("ageMinutes", 0LL) * 60) * 1000)
                             : seed.value("createTime", "0");
      orders_[id] = order;
    }
    restore(demoUserPhones(service));
  }

  // The ad detail's new order, kept with what it was made for.
  void recordOrder(const RecordedRequest& request, const Reply& reply) {
    auto sent = foundation::parseJson(reply.body);
    if (!sent || !sent->is_object() || !sent->contains("data") || !(*sent)["data"].is_object()) return;
    const Json& data = (*sent)["data"];
    if (!data.contains("id")) return;
    const std::string id = data["id"].is_string() ? data["id"].get<std::string>() : data["id"].dump();
    const auto body = request.jsonBody();
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return;
    std::lock_guard lock(mutex_);
    DemoBillOrder order;
    order.orderId = id;
    order.payer = *phone;
    const long long now = demoNowMillis() / 1000;
    order.orderNo = "T" + std::to_string(now) + id;
    order.createTime = std::to_string(now * 1000);
    if (body && body->is_object()) {
      order.adId = body->value("advertisingID", "");
      order.shopId = body->value("shopID", "");
    }
    orders_[id] = order;
    // An order not kept is not the bill's: the request fails (LocalService).
    if (!save(order.payer)) orders_.erase(id);
  }

  Reply readyToPay(const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    const DemoPurse purse = demoPurse(service_, *phone);
    std::lock_guard lock(mutex_);
    auto found = orders_.find(id);
    if (found == orders_.end() || found->second.payer != *phone) return Reply::envelope(nullptr, 0, "订单不存在");
    const DemoBillOrder& order = found->second;
    if (order.status == "2") return Reply::envelope(nullptr, 0, "该订单已完成支付");
    const Json shop = shopOf(order);
    Json privileges = Json::array();
    if (Json privilege = privilegeOf(order); privilege.is_object()) {
      for (const char* rule : {"minimumYuan", "rate", "minusYuan", "privilegeEndTime"}) privilege.erase(rule);
      privileges.push_back(privilege);
    }
    return Reply::envelope(Json{{"advertisingId", order.adId},
                                {"advertisingImage", imageOf(order, request)},
                                {"balance", demoYuan(purse.balanceFen)},
                                {"ovbBalance", std::to_string(purse.coins)},
                                {"createTime", order.createTime},
                                {"orderId", order.orderId},
                                {"orderNo", order.orderNo},
                                {"shopAddress", shop.value("address", "")},
                                {"shopId", order.shopId},
                                {"shopName", shop.value("name", "")},
                                {"shopPhoneNo", shop.value("phoneNo", "")},
                                {"status", order.status},
                                {"userId", "1"},
                                {"privileges", privileges}});
  }

  Reply calculate(const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    const DemoPurse purse = demoPurse(service_, *phone);
    std::lock_guard lock(mutex_);
    auto found = orders_.find(id);
    if (found == orders_.end() || found->second.payer != *phone) return Reply::envelope(nullptr, 0, "订单不存在");
    DemoBillSplit split;
    if (auto problem = splitOf(found->second, purse, request.queryValue("amount").value_or(""),
                               request.queryValue("chosenPrivilegeIds").value_or(""),
                               request.queryValue("balance").value_or("0"),
                               request.queryValue("ovbBalance").value_or("0"), split)) {
      return Reply::envelope(nullptr, 0, *problem);
    }
    return Reply::envelope(Json{{"thirdPaymentAmount", demoYuan(split.thirdFen)},
                                {"ovbDeduction", std::to_string(split.coins)},
                                {"userAccountDeduction", demoYuan(split.balanceFen)},
                                {"ovbDiscountRmb", demoYuan(split.coins)}});
  }

  Reply pay(const RecordedRequest& request) {
    const auto body = request.jsonBody();
    if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
    auto text = [&](const char* key) { return body->contains(key) && (*body)[key].is_string() ? (*body)[key].get<std::string>() : std::string(); };
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    const DemoPurse purse = demoPurse(service_, *phone);
    std::lock_guard lock(mutex_);
    auto found = orders_.find(text("orderId"));
    if (found == orders_.end() || found->second.payer != *phone) return Reply::envelope(nullptr, 0, "订单不存在");
    DemoBillOrder& order = found->second;
    if (order.status == "2") return Reply::envelope(nullptr, 0, "该订单已完成支付");
    DemoBillSplit split;
    if (auto problem = splitOf(order, purse, text("ammout"), text("chosenPrivilegeIds"), text("balance"), text("ovbBalance"), split)) {
      return Reply::envelope(nullptr, 0, *problem);
    }
    // The client pays what it was shown: a split that no longer holds is refused.
    if (text("thirdPaymentAmount") != demoYuan(split.thirdFen)) {
      return Reply::envelope(nullptr, 0, "优惠金额已变化，请重新确认");
    }
    const Json shop = shopOf(order);
    const long long rebateFen = split.amountFen * wallet_.value("rebatePercent", 0LL) / 100;
    const DemoBillOrder before = order;
    Json privilegeInfos = Json::array();
    if (split.privilegeApplied) {
      privilegeInfos.push_back(Json{{"privilegeContent", privilegeOf(order).value("privilegeContent", "")},
                                    {"privilegeDiscount", demoYuan(split.privilegeFen)}});
    }
    order.thirdPayment = demoYuan(split.thirdFen);
    order.ovPayment = demoYuan(split.balanceFen);
    order.balanceFen = split.balanceFen;
    order.coins = split.coins;
    order.payer = *phone;
    order.notifyUrl = "http://" + request.header("Host").value_or("127.0.0.1") + kNotifyPath;
    order.result = Json{{"advertisingId", order.adId},
                        {"advertisingImage", imageOf(order, request)},
                        {"createTime", order.createTime},
                        {"finishTime", ""},
                        {"orderAmount", demoYuan(split.amountFen)},
                        {"orderNumber", order.orderNo},
                        {"orderStatus", "1"},
                        {"shopAddress", shop.value("address", "")},
                        {"shopId", order.shopId},
                        {"shopLogo", imageOf(order, request)},
                        {"shopName", shop.value("name", "")},
                        {"shopPhoneNo", shop.value("phoneNo", "")},
                        {"thirdPaymentAmount", order.thirdPayment},
                        {"totalRebates", demoYuan(rebateFen)},
                        {"userAccountDeduction", order.ovPayment},
                        {"ovbDeduction", std::to_string(split.coins)},
                        {"privilegeInfos", privilegeInfos}};
    order.status = "1";
    // Paid, or waiting for the payment app, only once kept.
    // (What the purse gave is rolled back with the request when the bill could not be kept.)
    if (!((split.thirdFen > 0 || paid(order)) && save(order.payer))) {
      order = before;
      save(order.payer);
      return demoKeepFailureReply();
    }
    return Reply::envelope(statusOf(order));
  }

  // The payment service's notice: the rest of a bill was paid.
  Reply notify(const RecordedRequest& request) {
    const std::string orderNo = request.formValue("out_trade_no").value_or("");
    const bool success = request.formValue("trade_status").value_or("") == "TRADE_SUCCESS";
    std::lock_guard lock(mutex_);
    for (auto& [id, order] : orders_) {
      if (order.orderNo != orderNo || order.status != "1" || !success) continue;
      const DemoBillOrder before = order;
      if (!(paid(order) && save(order.payer))) {
        order = before;
        save(order.payer);
        return demoKeepFailureReply();
      }
      return Reply::text("success", "text/plain");
    }
    return Reply::text("fail", "text/plain");
  }

  Reply status(const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard lock(mutex_);
    auto found = orders_.find(request.queryValue("orderId").value_or(""));
    if (found == orders_.end() || found->second.payer != *phone) return Reply::envelope(nullptr, 0, "订单不存在");
    if (found->second.result.is_null()) return Reply::envelope(nullptr, 0, "订单尚未支付");
    return Reply::envelope(statusOf(found->second));
  }

  // The order's payment state as its status route answers the user who made it, for the areas
  // that show an order to someone else (the shop it was made at); absent before a bill was sent.
  std::optional<Json> statusFor(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    auto found = orders_.find(orderId);
    if (found == orders_.end() || found->second.result.is_null()) return std::nullopt;
    return statusOf(found->second);
  }

  // Whether the bill of the trade number was paid; absent when no order has the number.
  std::optional<bool> paidByNumber(const std::string& number) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, order] : orders_) {
      if (order.orderNo == number) return order.status == "2";
    }
    return std::nullopt;
  }

  static constexpr const char* kNotifyPath = "/v2/api/userpay/order/notify";

 private:
  // The privilege of the order's shop as it stands now; null when the shop gives none.
  Json privilegeOf(const DemoBillOrder& order) const {
    const auto privilege = demoShopPrivilege(service_, order.shopId);
    return privilege && privilege->is_object() ? *privilege : Json();
  }

  // The order's shop as its record stands now: "name", "phoneNo" and "address" (empty for a shop
  // the world has no record of).
  Json shopOf(const DemoBillOrder& order) const {
    const Json shown = demoShopShown(service_, order.shopId, "");
    Json shop = Json::object();
    for (const char* key : {"name", "phoneNo", "address"}) shop[key] = shown.is_object() ? shown[key] : Json("");
    return shop;
  }

  std::string imageOf(const DemoBillOrder& order, const RecordedRequest& request) const {
    std::string image;
    if (auto found = adImages_.find(order.adId); found != adImages_.end()) image = found->second;
    if (const Json* ad = image.empty() ? demoAds(service_)->find(order.adId) : nullptr) image = ad->value("image", "");
    return image.rfind("/", 0) == 0 ? "http://" + request.header("Host").value_or("127.0.0.1") + image : image;
  }

  // The service's split of a bill; a problem text when it cannot be made.
  std::optional<std::string> splitOf(const DemoBillOrder& order, const DemoPurse& purse, const std::string& amount,
                                     const std::string& ids,
                                     const std::string& balance, const std::string& ovbBalance,
                                     DemoBillSplit& split) const {
    auto amountFen = demoBillFen(amount);
    if (!amountFen || *amountFen <= 0) return std::string("请输入正确的消费金额");
    split.amountFen = *amountFen;
    if (const Json rule = privilegeOf(order); rule.is_object()) {
      const std::string privilegeId = rule.value("privilegeId", "");
      const long long minimumFen = std::llround(rule.value("minimumYuan", 0.0) * 100);
      if (!privilegeId.empty() && ids == privilegeId && split.amountFen >= minimumFen) {
        if (rule.contains("rate")) {
          split.privilegeFen = split.amountFen - std::llround(static_cast<double>(split.amountFen) * rule.value("rate", 1.0));
        } else {
          split.privilegeFen = std::llround(rule.value("minusYuan", 0.0) * 100);
        }
        split.privilegeFen = std::clamp(split.privilegeFen, 0LL, split.amountFen);
        split.privilegeApplied = true;
      }
    }
    long long rest = split.amountFen - split.privilegeFen;
    const long long offeredCoins = std::atoll(ovbBalance.c_str());
    if (offeredCoins > 0) {
      // What coins may pay: the shop's coin privilege (nothing below its minimum), else the
      // demo's cap per bill.
      long long cap = wallet_.value("coinYuanPerBill", 0LL) * 100;
      if (const auto coin = demoShopPrivilege(service_, order.shopId, true)) {
        cap = 0;
        if (coin->is_object() && split.amountFen >= std::llround(coin->value("minimumYuan", 0.0) * 100)) {
          cap = coin->contains("rate") ? split.amountFen - std::llround(static_cast<double>(split.amountFen) * coin->value("rate", 1.0))
                                       : std::llround(coin->value("minusYuan", 0.0) * 100);
        }
      }
      split.coins = std::max(0LL, std::min({offeredCoins, purse.coins, cap, rest}));
      rest -= split.coins;
    }
    const auto offeredFen = demoBillFen(balance);
    if (offeredFen && *offeredFen > 0) {
      split.balanceFen = std::max(0LL, std::min({*offeredFen, purse.balanceFen, rest}));
      rest -= split.balanceFen;
    }
    split.thirdFen = rest;
    return std::nullopt;
  }

  // The bill is paid: the payer's purse gives what the bill takes from it and gets the rebate
  // in the request's transaction.
  bool paid(DemoBillOrder& order) {
    const long long now = demoNowMillis();
    order.status = "2";
    order.result["orderStatus"] = "2";
    order.result["finishTime"] = std::to_string(now);
    const DemoPurse purse = demoPurse(service_, order.payer);
    DemoPurseChange change{-std::min(purse.balanceFen, order.balanceFen), -std::min(purse.coins, order.coins), 0};
    std::vector<DemoMovement> movements;
    const std::string shopName = shopOf(order).value("name", "");
    // The records name the shop as its record stands when they are shown.
    if (order.balanceFen > 0) movements.push_back({"1", "买单-" + shopName, "-" + demoYuan(order.balanceFen), now, order.shopId});
    if (order.coins > 0) movements.push_back({"2", "买单-" + shopName, "-" + std::to_string(order.coins), now, order.shopId});
    // The rebate the result announces goes into the user's earnings, which the wallet shows and
    // pays out.
    const long long rebateFen =
        order.result.is_object() ? demoBillFen(demoBillResultText(order.result, "totalRebates")).value_or(0) : 0;
    if (rebateFen > 0) {
      change.balanceFen += rebateFen;
      change.incomeFen += rebateFen;
      movements.push_back({"1", "返利-" + shopName, "+" + demoYuan(rebateFen), now, order.shopId});
    }
    demoPurseMove(service_, order.payer, change, movements);
    return true;
  }

  // The file of a user's bills; the seeded user keeps the file of the demo's one-user days.
  static DemoKept fileOf(const std::string& phone) {
    return DemoKept(phone == kDemoSeededPhone ? "bills" : "bills-" + phone);
  }

  // The orders of the user of `phone` as kept: every field, so that a paid or pending bill
  // outlasts a restart. A seeded order keeps the time the order list gives it.
  bool save(const std::string& phone) const {
    Json kept = Json::object();
    for (const auto& [id, o] : orders_) {
      if (o.payer != phone) continue;
      kept[id] = Json{{"orderNo", o.orderNo}, {"adId", o.adId}, {"shopId", o.shopId}, {"createTime", o.createTime},
                      {"status", o.status}, {"result", o.result}, {"thirdPayment", o.thirdPayment},
                      {"ovPayment", o.ovPayment}, {"notifyUrl", o.notifyUrl}, {"balanceFen", o.balanceFen},
                      {"coins", o.coins}, {"payer", o.payer}};
    }
    return fileOf(phone).save(Json{{"orders", kept}});
  }

  // Every registered user's kept bills.
  void restore(const std::vector<std::string>& phones) {
    for (const auto& phone : phones) restore(phone);
  }

  void restore(const std::string& phone) {
    fileOf(phone).restore([this, &phone](const Json& kept) {
      std::map<std::string, DemoBillOrder> orders = orders_;
      for (const auto& [id, o] : kept.at("orders").items()) {
        DemoBillOrder order;
        order.orderId = id;
        order.orderNo = demoKeptText(o.at("orderNo"));
        order.adId = demoKeptText(o.at("adId"));
        order.shopId = demoKeptText(o.at("shopId"));
        order.createTime = orders.count(id) ? orders[id].createTime : demoKeptText(o.at("createTime"));
        order.status = demoKeptText(o.at("status"));
        order.result = o.at("result");
        if (!order.result.is_null() && !order.result.is_object()) throw std::invalid_argument("result");
        order.thirdPayment = demoKeptText(o.at("thirdPayment"));
        order.ovPayment = demoKeptText(o.at("ovPayment"));
        order.notifyUrl = demoKeptText(o.at("notifyUrl"));
        order.balanceFen = demoKeptInteger(o.at("balanceFen"), 0);
        order.coins = demoKeptInteger(o.at("coins"), 0);
        // Before the demo had users, every bill was the seeded user's; the seeded user's file of
        // before held everybody's bills, of which only its own are its.
        if (o.contains("payer")) order.payer = demoKeptText(o.at("payer"));
        if (order.payer != phone) continue;
        if (order.result.is_object() && orders.count(id)) order.result["createTime"] = order.createTime;
        orders[id] = order;
      }
      // (A "balanceFen" and "coins" of the bills' own wallet, from before the one purse, are left.)
      orders_ = std::move(orders);
    });
  }

  // The payment's state, naming the shop as its record stands now.
  Json statusOf(const DemoBillOrder& order) const {
    Json result = order.result;
    if (result.is_object()) {
      const Json shop = shopOf(order);
      result["shopName"] = shop["name"];
      result["shopAddress"] = shop["address"];
      result["shopPhoneNo"] = shop["phoneNo"];
    }
    return Json{{"orderNo", order.orderNo},
                {"paymentNotifyUrl", order.notifyUrl},
                {"paymentPlatform", "0"},
                {"thirdPaymentAmount", order.thirdPayment},
                {"ovPaymentAmount", order.ovPayment},
                {"orderPaymentResult", result}};
  }

  std::mutex mutex_;
  LocalService& service_;
  Json wallet_;
  std::map<std::string, std::string> adImages_;
  std::map<std::string, DemoBillOrder> orders_;
};

}  // namespace

std::optional<Json> demoBillStatus(LocalService& service, const std::string& orderId) {
  auto bills = std::static_pointer_cast<DemoBills>(service.sharedState("bills", [] { return std::shared_ptr<void>(); }));
  return bills ? bills->statusFor(orderId) : std::nullopt;
}

void installDemoBill(LocalService& service) {
  auto bills = std::make_shared<DemoBills>(service, demoFirstStart(service));
  service.sharedState("bills", [&bills] { return std::static_pointer_cast<void>(bills); });
  auto create = service.handlerFor("POST", "/v2/api/usertrade/order");
  service.route("POST", "/v2/api/usertrade/order", [bills, create](const RecordedRequest& r) {
    Reply reply = create ? create(r) : Reply::envelope(nullptr, 0, "无法下单");
    bills->recordOrder(r, reply);
    return reply;
  });
  service.route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                [bills](const RecordedRequest& r) { return bills->readyToPay(r); });
  service.route("GET", "/v2/api/userpay/order/calculatePayment/*",
                [bills](const RecordedRequest& r) { return bills->calculate(r); });
  service.route("POST", "/v2/api/userpay/order/payment", [bills](const RecordedRequest& r) { return bills->pay(r); });
  service.route("POST", DemoBills::kNotifyPath, [bills](const RecordedRequest& r) { return bills->notify(r); });
  service.route("GET", "/v2/api/userpay/order/status", [bills](const RecordedRequest& r) { return bills->status(r); });
  // The store home asks the trade order's state of whatever was paid last, a bill too.
  service.sharedState("bill-trades", [bills] { return std::static_pointer_cast<void>(bills); });
}

std::optional<bool> demoBillTradePaid(LocalService& service, const std::string& number) {
  auto bills = std::static_pointer_cast<DemoBills>(service.sharedState("bill-trades", [] { return nullptr; }));
  return bills ? bills->paidByNumber(number) : std::nullopt;
}

}  // namespace devservice
