// The demo's go-to-shop orders, each one row of the database that its buyer and its shop both
// read: the seeded user's seeded orders in every state (resources/demo/userorders.json), the
// seeded consumptions of shops 201 and 202, and the orders every user makes from an ad or an
// offer. An order made from an ad waits for its bill: read ready to pay, split by the shop's
// privilege, the payer's coins and cash balance (the user's purse), and paid. The purse gives its
// part as the payment is taken; what is left for the payment app stays pending, holding that part,
// until the payment stand-in's notice of that rest marks it paid. A cancel, or the order's day
// running out, ends it and gives back what it held. The rebate comes from
// resources/demo/bill.json; a bill's shop is the demo's one record of it as it stands.
// Pictures and the notify address are kept as paths: the host a request reached is put in front
// as it is answered.
#include "devservice/DemoAds.h"
#include "devservice/DemoPageKeys.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kVisitNotifyPath = "/v2/api/userpay/order/notify";
constexpr long long kVisitDayMs = 24LL * 3600 * 1000;
// What a second payment of a bill whose payment waits for the payment app is answered, and the
// way out it names.
constexpr const char* kVisitPaymentWaits = "该订单正在支付中，请完成支付；如需更改，请先在\"我的Orvalo-我的订单\"中取消订单";
// Orders made since the start get ids above the seeded ones, as they always did.
constexpr long long kVisitFirstMadeId = 9101;

// The columns every read of an order takes, in this order (see DemoVisitOrder).
// The statements that read whole orders name the columns in the order demoVisitRead takes them.

// One row of the orders table.
struct DemoVisitOrder {
  long long id = 0;
  std::string orderNo, buyer, adId, shopId, adImage;
  // "0" waiting for its bill, "1" waiting for the payment app, "2" paid, "3" timed out, "4"
  // cancelled, "5" gone wrong; an order waiting past its expiry reads as "3" (shown()).
  std::string status = "0";
  long long createdMs = 0, expiresMs = 0;  // no expiry: 0
  bool billable = false;  // its bill can be read, split and paid here
  Json privileges = Json::array();
  Json payment;  // the payment's state once a bill was sent (or a seeded order's); null before
  std::string thirdPayment, ovPayment;
  long long balanceFen = 0, coins = 0;  // the wallet cash and coins the bill's payment takes
  Json shown = Json::object();  // what the seed says of it beyond the columns (shop, buyer names)
  // The payment took balanceFen and coins from the purse and holds them for its notice; not held:
  // nothing taken (given back, or a payment a version before left to its notice).
  bool held = false;
  // The payment app's notice of the payment it waited for was taken (it paid the bill, or its
  // money went back to the payer): a notice again changes nothing.
  bool noticed = false;

  std::string id_text() const { return std::to_string(id); }
  // The state as the user's list shows it now.
  std::string shownStatus() const {
    if ((status == "0" || status == "1") && expiresMs > 0 && expiresMs <= demoNowMillis()) return "3";
    return status;
  }
};

DemoVisitOrder demoVisitRead(const DemoStatement& row) {
  DemoVisitOrder order;
  order.id = row.integer(0);
  order.orderNo = row.text(1);
  order.buyer = row.text(2);
  order.adId = row.text(3);
  order.shopId = row.text(4);
  order.adImage = row.text(5);
  order.status = row.text(6);
  order.createdMs = row.integer(7);
  order.expiresMs = row.integer(8);
  order.billable = row.integer(9) != 0;
  order.privileges = demoRecordsAs(DemoKept::visitPrivilege, row.json(10));
  order.payment = row.json(11);
  order.payment = order.payment.is_object() ? demoRecordAs(DemoKept::visitPayment, std::move(order.payment)) : nullptr;
  order.thirdPayment = row.text(12);
  order.ovPayment = row.text(13);
  order.balanceFen = row.integer(14);
  order.coins = row.integer(15);
  order.shown = demoRecordAs(DemoKept::visitShown, row.json(16));
  return order;
}

// Reads whether the order's payment holds what it took and whether its notice was taken (a bill
// of before has no row of them: neither).
void demoVisitHolding(DemoStore& store, DemoVisitOrder& order) {
  auto query = store.prepare("SELECT held, noticed FROM visit_bill_holds WHERE id = :id");
  if (!query.bind(":id", order.id).first()) return;
  order.held = query.integer(0) != 0;
  order.noticed = query.integer(1) != 0;
}

std::optional<DemoVisitOrder> demoVisitFind(DemoStore& store, long long id) {
  auto query = store.prepare(
      "SELECT id, order_no, buyer, ad_id, shop_id, ad_image, status, created_ms, expires_ms, billable, privileges,"
      " payment, third_payment, ov_payment, balance_fen, coins, shown FROM visit_orders WHERE id = :id");
  if (!query.bind(":id", id).first()) return std::nullopt;
  DemoVisitOrder order = demoVisitRead(query);
  demoVisitHolding(store, order);
  return order;
}

// The order `text` names when it is the user's of `phone`.
std::optional<DemoVisitOrder> demoVisitOwn(DemoStore& store, const std::string& text, const std::string& phone) {
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto order = demoVisitFind(store, std::atoll(text.c_str()));
  if (!order || order->buyer.empty() || order->buyer != phone) return std::nullopt;
  return order;
}

void demoVisitInsert(DemoStore& store, const DemoVisitOrder& order, const std::string& storeId) {
  auto insert = store.prepare(
      "INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, ad_image, status, created_ms, expires_ms,"
      " billable, privileges, payment, third_payment, ov_payment, balance_fen, coins, shown)"
      " VALUES (:id, :no, :buyer, :ad, :shop, :store, :image, :status, :created, :expires, :billable, :privileges,"
      " :payment, :third, :ov, :balance, :coins, :shown)");
  insert.bind(":id", order.id > 0 ? std::optional<long long>(order.id) : std::nullopt)
      .bind(":no", order.orderNo)
      .bind(":buyer", order.buyer)
      .bind(":ad", order.adId)
      .bind(":shop", order.shopId)
      .bind(":store", storeId)
      .bind(":image", order.adImage)
      .bind(":status", order.status)
      .bind(":created", order.createdMs)
      .bind(":expires", order.expiresMs)
      .bind(":billable", order.billable ? 1LL : 0LL)
      .bindJson(":privileges", order.privileges)
      .bindJson(":payment", order.payment)
      .bind(":third", order.thirdPayment)
      .bind(":ov", order.ovPayment)
      .bind(":balance", order.balanceFen)
      .bind(":coins", order.coins)
      .bindJson(":shown", order.shown)
      .run();
}

// Keeps what a bill changed of the order.
void demoVisitUpdate(DemoStore& store, const DemoVisitOrder& order) {
  store.prepare(
           "UPDATE visit_orders SET order_no = :no, status = :status, payment = :payment, third_payment = :third,"
           " ov_payment = :ov, balance_fen = :balance, coins = :coins WHERE id = :id")
      .bind(":no", order.orderNo)
      .bind(":status", order.status)
      .bindJson(":payment", order.payment)
      .bind(":third", order.thirdPayment)
      .bind(":ov", order.ovPayment)
      .bind(":balance", order.balanceFen)
      .bind(":coins", order.coins)
      .bind(":id", order.id)
      .run();
  if (!order.held && !order.noticed) {
    store.prepare("DELETE FROM visit_bill_holds WHERE id = :id").bind(":id", order.id).run();
    return;
  }
  store.prepare("INSERT INTO visit_bill_holds(id, buyer, held, noticed) VALUES (:id, :buyer, :held, :noticed)"
                " ON CONFLICT(id) DO UPDATE SET buyer = excluded.buyer, held = excluded.held, noticed = excluded.noticed")
      .bind(":id", order.id)
      .bind(":buyer", order.buyer)
      .bind(":held", order.held ? 1LL : 0LL)
      .bind(":noticed", order.noticed ? 1LL : 0LL)
      .run();
}

// Ids made from now on lie above `least`.
void demoVisitIdsAbove(DemoStore& store, long long least) {
  store.idsAbove("visit_orders", least);
}

std::string demoVisitText(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return "";
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

// A yuan text in fen; absent when it is no amount the demo takes.
std::optional<long long> demoVisitFen(const std::string& text) { return demoAmountFen(Json(text)); }

std::string demoVisitHost(const RecordedRequest& request) { return "http://" + request.header("Host").value_or("127.0.0.1"); }

// A path of this service as an address on the host the request reached; anything else as it is.
std::string demoVisitOnHost(const std::string& path, const RecordedRequest& request) {
  return path.rfind('/', 0) == 0 ? demoVisitHost(request) + path : path;
}

// The path of an address of this service, whatever host and port it named (what was kept with a
// host before); anything else as it is.
std::string demoVisitPathOf(const std::string& address) {
  for (const char* scheme : {"http://", "https://"}) {
    if (address.rfind(scheme, 0) != 0) continue;
    const auto slash = address.find('/', std::string(scheme).size());
    return slash == std::string::npos ? std::string() : address.substr(slash);
  }
  return address;
}

// What the seed documents say that the orders read: the rebate and coin cap, and the pictures of
// the ads and offers an order may come from.
struct DemoVisitSeed {
  Json wallet = Json::object();
  std::map<std::string, std::string> adImages;
};

std::shared_ptr<const DemoVisitSeed> demoVisitSeed(LocalService& service) {
  return std::static_pointer_cast<const DemoVisitSeed>(service.sharedState("visit-orders-seed", [] {
    auto seed = std::make_shared<DemoVisitSeed>();
    const Json& bill = demoDocument("bill.json");
    seed->wallet = bill.value("_wallet", Json::object());
    const Json ads = demoDocument("addetail.json").value("_ads", Json::object());
    for (auto it = ads.begin(); it != ads.end(); ++it) {
      if (it.value().is_object()) seed->adImages[it.key()] = it.value().value("image", "");
    }
    // The mall's in-shop offers open bills too: their first pictures.
    for (const Json& offer : demoDocument("mall.json").value("_offers", Json::array())) {
      if (!offer.is_object()) continue;
      const Json images = offer.value("images", Json::array());
      if (!images.empty() && images[0].is_string()) seed->adImages.emplace(demoVisitText(offer, "id"), images[0].get<std::string>());
    }
    return std::static_pointer_cast<void>(seed);
  }));
}

// The picture of the ad or offer an order was made from, as a path of this service.
std::string demoVisitImagePath(LocalService& service, const std::string& adId) {
  const auto seed = demoVisitSeed(service);
  std::string image;
  if (auto found = seed->adImages.find(adId); found != seed->adImages.end()) image = found->second;
  if (image.empty()) {
    if (const Json ad = demoAdRecord(service, adId); ad.is_object()) image = demoVisitText(ad, "image");
  }
  return image;
}

std::string demoVisitImage(LocalService& service, const DemoVisitOrder& order, const RecordedRequest& request) {
  return demoVisitOnHost(order.adImage.empty() ? demoVisitImagePath(service, order.adId) : order.adImage, request);
}

// The order's shop as its record stands now: "name", "phoneNo" and "address" (empty for a shop
// the demo has no record of).
Json demoVisitShop(LocalService& service, const std::string& shopId) {
  const Json shown = demoShopShown(service, shopId, "");
  Json shop = Json::object();
  for (const char* key : {"name", "phoneNo", "address"}) shop[key] = shown.is_object() && shown[key].is_string() ? shown[key] : Json("");
  return shop;
}

// The privilege of the order's shop as it stands now; null when the shop gives none.
Json demoVisitPrivilege(LocalService& service, const std::string& shopId, bool coin = false) {
  const auto privilege = demoShopPrivilege(service, shopId, coin);
  return privilege && privilege->is_object() ? *privilege : Json();
}

// The order as the user's list shows it: the shop as its record stands, the picture on the host
// the request reached, and once a bill was sent what it took.
Json demoVisitRow(LocalService& service, const DemoVisitOrder& order, const RecordedRequest& request) {
  Json row{{"id", order.id_text()},
           {"orderNo", order.orderNo},
           {"adId", order.adId},
           {"shopId", order.shopId},
           {"shopName", demoVisitText(order.shown, "shopName")},
           {"shopPhoneNo", demoVisitText(order.shown, "shopPhoneNo")},
           {"shopAddress", demoVisitText(order.shown, "shopAddress")},
           {"status", order.shownStatus()},
           {"createTime", std::to_string(order.createdMs)},
           {"expireTime", std::to_string(order.expiresMs)},
           {"userId", demoVisitText(demoUserRecord(service, order.buyer), "id")},
           {"adImage", demoVisitImage(service, order, request)}};
  demoShopFacts(service)->applyTo(order.shopId, row, "shopAddress", "shopPhoneNo", false, "shopName");
  // A cancelled bill took nothing.
  if (order.payment.is_object() && !(order.billable && order.status == "4")) {
    row["ovPayment"] = order.ovPayment;
    row["thirdPayment"] = order.thirdPayment;
  }
  return row;
}

// The payment's state of an order whose bill was sent, as its status route answers it: the shop
// as its record stands, the pictures and the notify address on the host the request reached.
Json demoVisitBillState(LocalService& service, const DemoVisitOrder& order, const RecordedRequest& request) {
  Json result = order.payment.is_object() ? order.payment : Json::object();
  const Json shop = demoVisitShop(service, order.shopId);
  result["shopName"] = shop["name"];
  result["shopAddress"] = shop["address"];
  result["shopPhoneNo"] = shop["phoneNo"];
  result["advertisingImage"] = demoVisitImage(service, order, request);
  result["shopLogo"] = result["advertisingImage"];
  return Json{{"orderNo", order.orderNo},
              {"paymentNotifyUrl", demoVisitHost(request) + kVisitNotifyPath},
              {"paymentPlatform", "0"},
              {"thirdPaymentAmount", order.thirdPayment},
              {"ovPaymentAmount", order.ovPayment},
              {"orderPaymentResult", result}};
}

// The order's state as its status route answers its buyer.
Json demoVisitState(LocalService& service, const DemoVisitOrder& order, const RecordedRequest& request) {
  const std::string shown = order.shownStatus();
  if (order.billable && order.payment.is_object() && (shown == "1" || shown == "2")) return demoVisitBillState(service, order, request);
  const Json row = demoVisitRow(service, order, request);
  Json result = order.payment.is_object() && !(order.billable && order.status == "4") ? order.payment : Json::object();
  for (const auto& [key, from] : std::vector<std::pair<const char*, const char*>>{
           {"advertisingId", "adId"}, {"createTime", "createTime"}, {"orderNumber", "orderNo"},
           {"orderStatus", "status"}, {"shopAddress", "shopAddress"}, {"shopId", "shopId"},
           {"shopName", "shopName"}, {"shopPhoneNo", "shopPhoneNo"}}) {
    result[key] = row.value(from, "");
  }
  result["advertisingImage"] = row.value("adImage", "");
  result["shopLogo"] = row.value("adImage", "");
  result["privilegeInfos"] = order.privileges;
  return Json{{"orderNo", order.orderNo},
              {"thirdPaymentAmount", demoVisitText(result, "thirdPaymentAmount")},
              {"ovPaymentAmount", demoVisitText(result, "userAccountDeduction")},
              {"orderPaymentResult", result}};
}

// Why the user's order takes no bill now; absent when it does. A shop consumers may not see takes
// none (its store detail reads the same).
std::optional<Reply> demoVisitNoBill(LocalService& service, const std::optional<DemoVisitOrder>& order) {
  if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
  if (order->status == "4") return Reply::envelope(nullptr, 0, "订单已取消");
  if (order->shownStatus() == "3") return Reply::envelope(nullptr, 0, "订单已超时取消");
  if (!order->billable) return Reply::envelope(nullptr, 0, "订单不存在");
  if (order->status == "2") return Reply::envelope(nullptr, 0, "该订单已完成支付");
  if (order->status == "5") return Reply::envelope(nullptr, 0, "该订单交易异常");
  if (demoShopHidden(service, order->shopId)) return Reply::envelope(nullptr, 0, "店铺不存在");
  return std::nullopt;
}

// The purse a bill's split reads: its payer's, with what this bill's waiting payment holds, which
// is its own to pay with again.
DemoPurse demoVisitPurse(LocalService& service, const DemoVisitOrder& order) {
  DemoPurse purse = demoPurse(service, order.buyer);
  if (order.held && order.status == "1") {
    purse.balanceFen += order.balanceFen;
    purse.coins += order.coins;
  }
  return purse;
}

struct DemoVisitSplit {
  long long amountFen = 0, privilegeFen = 0, coins = 0, balanceFen = 0, thirdFen = 0;
  bool privilegeApplied = false;
};

// The service's split of a bill; a problem text when it cannot be made.
std::optional<std::string> demoVisitSplitOf(LocalService& service, const DemoVisitOrder& order, const DemoPurse& purse,
                                            const std::string& amount, const std::string& ids, const std::string& balance,
                                            const std::string& ovbBalance, DemoVisitSplit& split) {
  auto amountFen = demoVisitFen(amount);
  if (!amountFen || *amountFen <= 0) return std::string("请输入正确的消费金额");
  split.amountFen = *amountFen;
  // What the payer offers: none when not given, else an amount of cash and a whole count of coins.
  const auto offeredFen = balance.empty() ? std::optional<long long>(0) : demoVisitFen(balance);
  if (!offeredFen) return std::string("现金抵用金额不正确");
  const auto offeredCoins = ovbBalance.empty() ? std::optional<long long>(0) : demoWholeCount(Json(ovbBalance), kDemoAmountMostFen);
  if (!offeredCoins) return std::string("O币抵用数量不正确");
  if (const Json rule = demoVisitPrivilege(service, order.shopId); rule.is_object()) {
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
  if (*offeredCoins > 0) {
    // What coins may pay: the shop's coin privilege (nothing below its minimum), else the demo's
    // cap per bill.
    long long cap = demoVisitSeed(service)->wallet.value("coinYuanPerBill", 0LL) * 100;
    if (const auto coin = demoShopPrivilege(service, order.shopId, true)) {
      cap = 0;
      if (coin->is_object() && split.amountFen >= std::llround(coin->value("minimumYuan", 0.0) * 100)) {
        cap = coin->contains("rate") ? split.amountFen - std::llround(static_cast<double>(split.amountFen) * coin->value("rate", 1.0))
                                     : std::llround(coin->value("minusYuan", 0.0) * 100);
      }
    }
    split.coins = std::max(0LL, std::min({*offeredCoins, purse.coins, cap, rest}));
    rest -= split.coins;
  }
  if (*offeredFen > 0) {
    split.balanceFen = std::max(0LL, std::min({*offeredFen, purse.balanceFen, rest}));
    rest -= split.balanceFen;
  }
  split.thirdFen = rest;
  return std::nullopt;
}

// What the shop receives of a paid bill (fen): the bill less what the shop's privileges took off
// it; the part the buyer paid in coins or from the wallet is the shop's as much as the rest.
long long demoVisitShopReceivesFen(const DemoVisitOrder& order) {
  long long fen = demoVisitFen(demoVisitText(order.payment, "orderAmount")).value_or(0);
  const Json privileges = order.payment.is_object() && order.payment.contains("privilegeInfos") && order.payment["privilegeInfos"].is_array()
                              ? order.payment["privilegeInfos"]
                              : order.privileges;
  for (const auto& privilege : privileges) fen -= demoVisitFen(demoVisitText(privilege, "privilegeDiscount")).value_or(0);
  return std::max(0LL, fen);
}

// The trading records of the wallet cash and coins of the bill's payment, each that is more than
// none, titled `title` and its shop and signed `sign`, at `atMs`.
std::vector<DemoMovement> demoVisitPurseRecords(LocalService& service, const DemoVisitOrder& order, const std::string& title,
                                                const char* sign, long long atMs) {
  const std::string named = title + demoVisitShop(service, order.shopId).value("name", "");
  std::vector<DemoMovement> movements;
  if (order.balanceFen > 0) movements.push_back({"1", named, sign + demoYuan(order.balanceFen), atMs, order.shopId});
  if (order.coins > 0) movements.push_back({"2", named, sign + std::to_string(order.coins), atMs, order.shopId});
  return movements;
}

// The wallet cash and coins of the bill's payment leave the payer's purse, as its trading records
// show ("买单-<shop>", which names the shop as its record stands when shown).
void demoVisitTake(LocalService& service, const DemoVisitOrder& order) {
  demoPurseMove(service, order.buyer, DemoPurseChange{-order.balanceFen, -order.coins, 0},
                demoVisitPurseRecords(service, order, "买单-", "-", demoNowMillis()));
}

// What a bill held goes back to its payer's purse ("退款-<shop>"), at `atMs`; nothing once it holds
// none.
DemoHeldBack demoVisitHeldBack(LocalService& service, const DemoVisitOrder& order, long long atMs) {
  if (!order.held) return {};
  return {order.balanceFen, order.coins, demoVisitPurseRecords(service, order, "退款-", "+", atMs)};
}

void demoVisitGiveBack(LocalService& service, DemoVisitOrder& order) {
  const DemoHeldBack back = demoVisitHeldBack(service, order, demoNowMillis());
  order.held = false;
  if (back.movements.empty()) return;
  demoPurseMove(service, order.buyer, DemoPurseChange{back.balanceFen, back.coins, 0}, back.movements);
}

// The bill is paid, at the demo's clock, by what its payment took: the payer gets the rebate and
// the shop's balance what the shop receives, in the request's transaction.
void demoVisitPaid(LocalService& service, DemoVisitOrder& order) {
  const long long now = demoNowMillis();
  order.status = "2";
  order.held = false;
  order.payment["orderStatus"] = "2";
  order.payment["finishTime"] = std::to_string(now);
  // The rebate the result announces goes into the user's earnings, which the wallet shows and
  // pays out.
  const long long rebateFen = demoVisitFen(demoVisitText(order.payment, "totalRebates")).value_or(0);
  if (rebateFen > 0) {
    const std::string title = "返利-" + demoVisitShop(service, order.shopId).value("name", "");
    demoPurseMove(service, order.buyer, DemoPurseChange{rebateFen, 0, rebateFen},
                  {DemoMovement{"1", title, "+" + demoYuan(rebateFen), now, order.shopId}});
  }
  demoShopCredit(service, order.shopId, demoVisitShopReceivesFen(order));
}

// Whether a go-to-shop order may name `itemId` at `shopId`: an ad consumers see, or an in-shop
// offer of the mall consumers see, of that very shop (by either of its ids).
bool demoVisitOrderable(LocalService& service, const std::string& itemId, const std::string& shopId) {
  if (itemId.empty() || shopId.empty()) return false;
  const std::string shop = demoShopId(service, shopId);
  if (const auto ad = demoAdRow(service, itemId); ad && ad->forConsumers && !ad->shopId.empty() &&
                                                  demoShopId(service, ad->shopId) == shop) {
    return true;
  }
  const auto offerShop = demoOfferShop(service, itemId);
  return offerShop && !offerShop->empty() && demoShopId(service, *offerShop) == shop;
}

Reply demoVisitCreate(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  // A body without the ad names none: "广告不存在", as for an ad the demo does not have.
  const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::json,
                                          {demoId("advertisingID"), demoText("descp"), demoId("shopID"), demoText("title")});
  if (!body) return demoUnreadBodyReply();
  DemoStore& store = demoStore(service);
  const std::string given = body->text("advertisingID");
  DemoVisitOrder order;
  order.buyer = phone;
  order.shopId = body->text("shopID");
  // An order names what the demo has, where it has it: nothing is kept otherwise.
  if (!demoVisitOrderable(service, given, order.shopId)) return Reply::envelope(nullptr, 0, "广告不存在");
  order.adId = demoAdIdOf(service, given);
  // Dated by the demo's clock, which its expiry is read against.
  const long long now = demoNowMillis() / 1000;
  order.createdMs = now * 1000;
  order.expiresMs = order.createdMs + kVisitDayMs;
  order.billable = true;
  order.adImage = demoVisitImagePath(service, order.adId);
  if (const Json privilege = demoVisitPrivilege(service, order.shopId); privilege.is_object()) {
    order.privileges.push_back(Json{{"privilegeContent", privilege.value("privilegeContent", "")}});
  }
  const Json shop = demoVisitShop(service, order.shopId);
  order.shown = Json{{"shopName", shop["name"]}, {"shopPhoneNo", shop["phoneNo"]}, {"shopAddress", shop["address"]}};
  demoVisitInsert(store, order, demoShopId(service, order.shopId));
  order.id = store.lastInsertId();
  order.orderNo = "T" + std::to_string(now) + order.id_text();
  store.prepare("UPDATE visit_orders SET order_no = :no WHERE id = :id").bind(":no", order.orderNo).bind(":id", order.id).run();
  return Reply::envelope(Json{{"id", order.id_text()}});
}

Reply demoVisitList(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  const int page = std::max(1, std::atoi(request.queryValue("pageNumber").value_or("1").c_str()));
  const int size = std::clamp(std::atoi(request.queryValue("pageSize").value_or("10").c_str()), 1, 50);
  auto query = demoStore(service).prepare(
      "SELECT id, order_no, buyer, ad_id, shop_id, ad_image, status, created_ms, expires_ms, billable, privileges,"
      " payment, third_payment, ov_payment, balance_fen, coins, shown FROM visit_orders"
      " WHERE buyer = :buyer ORDER BY created_ms DESC, id DESC LIMIT :size OFFSET :skip");
  query.bind(":buyer", phone).bind(":size", static_cast<long long>(size)).bind(":skip", static_cast<long long>(page - 1) * size);
  Json content = Json::array();
  while (query.step()) content.push_back(demoVisitRow(service, demoVisitRead(query), request));
  return Reply::envelope(Json{{"content", content}});
}

Reply demoVisitCancel(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  if (demoBodySent(request)) return demoUnreadBodyReply();
  DemoStore& store = demoStore(service);
  auto order = demoVisitOwn(store, request.path.substr(request.path.rfind('/') + 1), phone);
  // Another user's order is none of this user's.
  if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
  const std::string status = order->shownStatus();
  if (status != "0" && status != "1") return Reply::envelope(nullptr, 0, "订单当前状态不能取消");
  // What its payment held goes back to the purse, once.
  demoVisitGiveBack(service, *order);
  order->status = "4";
  demoVisitUpdate(store, *order);
  return Reply::envelope(nullptr, 1, "订单已取消");
}

Reply demoVisitStatus(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  auto order = demoVisitOwn(demoStore(service), request.queryValue("orderId").value_or(""), phone);
  if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
  return Reply::envelope(demoVisitState(service, *order, request));
}

Reply demoVisitReadyToPay(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  const auto order = demoVisitOwn(demoStore(service), request.path.substr(request.path.rfind('/') + 1), phone);
  if (auto refused = demoVisitNoBill(service, order)) return *refused;
  const DemoPurse purse = demoVisitPurse(service, *order);
  const Json shop = demoVisitShop(service, order->shopId);
  Json privileges = Json::array();
  if (Json privilege = demoVisitPrivilege(service, order->shopId); privilege.is_object()) {
    for (const char* rule : {"minimumYuan", "rate", "minusYuan", "privilegeEndTime"}) privilege.erase(rule);
    privileges.push_back(privilege);
  }
  return Reply::envelope(Json{{"advertisingId", order->adId},
                              {"advertisingImage", demoVisitImage(service, *order, request)},
                              {"balance", demoYuan(purse.balanceFen)},
                              {"ovbBalance", std::to_string(purse.coins)},
                              {"createTime", std::to_string(order->createdMs)},
                              {"orderId", order->id_text()},
                              {"orderNo", order->orderNo},
                              {"shopAddress", shop.value("address", "")},
                              {"shopId", order->shopId},
                              {"shopName", shop.value("name", "")},
                              {"shopPhoneNo", shop.value("phoneNo", "")},
                              {"status", order->status},
                              {"userId", demoVisitText(demoUserRecord(service, phone), "id")},
                              {"privileges", privileges}});
}

Reply demoVisitCalculate(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  const auto order = demoVisitOwn(demoStore(service), request.path.substr(request.path.rfind('/') + 1), phone);
  if (auto refused = demoVisitNoBill(service, order)) return *refused;
  const DemoPurse purse = demoVisitPurse(service, *order);
  DemoVisitSplit split;
  if (auto problem = demoVisitSplitOf(service, *order, purse, request.queryValue("amount").value_or(""),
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

Reply demoVisitPay(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  // The figures as the pay-the-bill screen has them: the amount typed, the wallet cash and coins
  // offered, the split of the last calculation, the picture size it shows.
  const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                   demoPayScreenFields({demoText("chosenPrivilegeIds"), demoDecimal("ammout"), demoId("orderId"),
                                                        demoDecimal("balance"), demoDecimal("thirdPaymentAmount"),
                                                        demoDecimal("userAccountDeduction")}));
  if (!body) return demoUnreadBodyReply();
  auto text = [&body](const char* key) { return body->text(key); };
  DemoStore& store = demoStore(service);
  auto order = demoVisitOwn(store, text("orderId"), phone);
  if (auto refused = demoVisitNoBill(service, order)) return *refused;
  // The split the payer was shown: the amount, the wallet cash, the coins and the rest for the
  // payment app, each as the calculation gave it.
  const DemoVisitSplit shown{.amountFen = demoVisitFen(text("ammout")).value_or(-1),
                             .coins = demoWholeCount(Json(text("ovbDeduction")), kDemoCoinsMost).value_or(-1),
                             .balanceFen = demoVisitFen(text("userAccountDeduction")).value_or(-1),
                             .thirdFen = demoVisitFen(text("thirdPaymentAmount")).value_or(-1)};
  if (order->status == "1") {
    // Its payment waits for the payment app's notice and holds what it took. The same payment
    // sent again (the payer left the payment app and pays once more) is that payment, nothing
    // taken twice; any other would pay the bill twice or by what it does not say.
    const bool same = shown.amountFen == demoVisitFen(demoVisitText(order->payment, "orderAmount")).value_or(-2) &&
                      shown.thirdFen == demoVisitFen(order->thirdPayment).value_or(-2) && shown.balanceFen == order->balanceFen &&
                      shown.coins == order->coins;
    if (!same) return Reply::envelope(nullptr, 0, kVisitPaymentWaits);
    return Reply::envelope(demoVisitBillState(service, *order, request));
  }
  const DemoPurse purse = demoPurse(service, phone);
  DemoVisitSplit split;
  if (auto problem = demoVisitSplitOf(service, *order, purse, text("ammout"), text("chosenPrivilegeIds"), text("balance"),
                                      text("ovbBalance"), split)) {
    return Reply::envelope(nullptr, 0, *problem);
  }
  // The client pays what it was shown: a split that no longer holds (a privilege or the purse
  // changed since) is refused, nothing taken.
  if (shown.thirdFen != split.thirdFen || shown.balanceFen != split.balanceFen || shown.coins != split.coins) {
    return Reply::envelope(nullptr, 0, "优惠金额已变化，请重新确认");
  }
  const long long rebateFen = split.amountFen * demoVisitSeed(service)->wallet.value("rebatePercent", 0LL) / 100;
  Json privilegeInfos = Json::array();
  if (split.privilegeApplied) {
    privilegeInfos.push_back(Json{{"privilegeContent", demoVisitPrivilege(service, order->shopId).value("privilegeContent", "")},
                                  {"privilegeDiscount", demoYuan(split.privilegeFen)}});
  }
  order->thirdPayment = demoYuan(split.thirdFen);
  order->ovPayment = demoYuan(split.balanceFen);
  order->balanceFen = split.balanceFen;
  order->coins = split.coins;
  // The shop's name and the pictures are read as the state is answered.
  order->payment = Json{{"advertisingId", order->adId},
                        {"createTime", std::to_string(order->createdMs)},
                        {"finishTime", ""},
                        {"orderAmount", demoYuan(split.amountFen)},
                        {"orderNumber", order->orderNo},
                        {"orderStatus", "1"},
                        {"shopId", order->shopId},
                        {"thirdPaymentAmount", order->thirdPayment},
                        {"totalRebates", demoYuan(rebateFen)},
                        {"userAccountDeduction", order->ovPayment},
                        {"ovbDeduction", std::to_string(split.coins)},
                        {"privilegeInfos", privilegeInfos}};
  order->status = "1";
  // The wallet cash and coins leave the purse now: what is left to the payment app waits for its
  // notice holding them, and a withdrawal, another bill or goods see only the rest.
  demoVisitTake(service, *order);
  order->held = split.thirdFen > 0;
  // Nothing left for the payment app: paid at once.
  if (split.thirdFen == 0) demoVisitPaid(service, *order);
  demoVisitUpdate(store, *order);
  return Reply::envelope(demoVisitBillState(service, *order, request));
}

// The payment service's notice that the payment app paid the rest of a bill. It pays the bill
// only when it answers the payment the bill waits for: that trade number and, as `total_fee`, its
// rest for the payment app. A notice of a payment no longer waited for (its order cancelled or run
// out) leaves its money with the payer, in the wallet with a record; a notice again changes
// nothing.
Reply demoVisitNotify(LocalService& service, const RecordedRequest& request) {
  const auto notice = demoPaymentNotice(request);
  if (!notice || notice->text("trade_status") != "TRADE_SUCCESS") return Reply::text("fail", "text/plain");
  DemoStore& store = demoStore(service);
  auto query = store.prepare("SELECT id FROM visit_orders WHERE order_no = :no AND billable = 1 AND buyer <> '' ORDER BY id LIMIT 1");
  query.bind(":no", notice->text("out_trade_no"));
  if (!query.first()) return Reply::text("fail", "text/plain");
  DemoVisitOrder order = *demoVisitFind(store, query.integer(0));
  // Only a payment that left something to the payment app waits for a notice, of that very sum.
  const auto thirdFen = demoVisitFen(order.thirdPayment);
  if (!order.payment.is_object() || !thirdFen || *thirdFen <= 0 || !demoNoticeIsOf(*notice, thirdFen)) {
    return Reply::text("fail", "text/plain");
  }
  if (order.status == "2" || order.noticed) return Reply::text("success", "text/plain");
  if (order.status != "1" && order.status != "3" && order.status != "4") return Reply::text("fail", "text/plain");
  bool wentWrong = false;
  if (order.status == "1" && order.shownStatus() == "1") {
    if (!order.held) {
      // A payment a version before accepted, which took nothing yet: its wallet cash and coins are
      // taken now, while the purse has them.
      const DemoPurse purse = demoPurse(service, order.buyer);
      if (purse.balanceFen >= order.balanceFen && purse.coins >= order.coins) {
        demoVisitTake(service, order);
        order.held = true;
      }
    }
    if (order.held) {
      order.noticed = true;
      demoVisitPaid(service, order);
      demoVisitUpdate(store, order);
      return Reply::text("success", "text/plain");
    }
    // The purse no longer has them: the bill cannot be paid, and has gone wrong.
    wentWrong = true;
  }
  // The payment app's money stays the payer's, in the wallet (with what a bill whose order ran out
  // held, which every change of the purse gives back for good).
  const std::string title = "退款-" + demoVisitShop(service, order.shopId).value("name", "");
  demoPurseMove(service, order.buyer, DemoPurseChange{*thirdFen, 0, 0},
                {DemoMovement{"1", title, "+" + demoYuan(*thirdFen), demoNowMillis(), order.shopId}});
  order = *demoVisitFind(store, order.id);
  // Still waiting: its order ran out (a timed-out one), or a bill of before that cannot be paid.
  if (order.status == "1") order.status = wentWrong ? "5" : "3";
  order.noticed = true;
  order.held = false;
  demoVisitUpdate(store, order);
  return Reply::text("success", "text/plain");
}

// ---- the shop's lists ----

// The state of an order in the words of its shop's lists, which know four: want-to-go (waiting
// for its bill or its payment), consumed, timed out, cancelled. An order gone wrong keeps the
// user's words and lists under every state only.
std::pair<std::string, std::string> demoVisitShopState(const std::string& userStatus) {
  if (userStatus == "0" || userStatus == "1") return {"0", "点击想去"};
  if (userStatus == "2") return {"1", "已消费"};
  if (userStatus == "3") return {"2", "超时取消"};
  if (userStatus == "4") return {"3", "用户取消"};
  return {userStatus, "交易异常"};
}


// An order as its shop's lists show it: the buyer's masked number, name and picture, and for a
// consumed one what the buyer paid, the bill less what the shop's privileges took off it.
Json demoVisitShopRow(LocalService& service, const DemoVisitOrder& order, const RecordedRequest& request) {
  const auto [status, statusText] = demoVisitShopState(order.shownStatus());
  // What the shop received of it, which its balance got.
  const std::string amount = status == "1" ? demoYuan(demoVisitShopReceivesFen(order)) : "0";
  Json row{{"orderNum", order.orderNo},
           {"actualAmount", amount},
           {"advertisingId", order.adId},
           {"createTime", std::to_string(order.createdMs)},
           {"status", status},
           {"statusStr", statusText}};
  // The ad as its one record stands, whoever bought.
  const Json ad = demoAdRecord(service, order.adId);
  row["advertisingThumbnail"] = demoVisitImage(service, order, request);
  row["advertisingTitle"] = demoRecordText(ad, "title");
  if (order.buyer.empty()) {
    // A seeded consumption names its buyer itself, who has no account and so no picture. (A
    // database seeded before kept the number masked another way; masked again it reads the same.)
    row["userMobile"] = demoMaskedPhone(demoVisitText(order.shown, "userMobile"));
    row["userName"] = demoVisitText(order.shown, "userName");
    if (!ad.is_object()) row["advertisingTitle"] = demoVisitText(order.shown, "advertisingTitle");
    row["userThumbnail"] = "";
    return row;
  }
  const Json buyer = demoUserRecord(service, order.buyer);
  row["userMobile"] = demoMaskedPhone(order.buyer);
  row["userName"] = demoVisitText(buyer, "name");
  // The buyer's picture, one of this service's addressed on the host the merchant reached.
  row["userThumbnail"] = demoVisitOnHost(demoVisitText(buyer, "head"), request);
  return row;
}

Reply demoVisitShopList(LocalService& service, const RecordedRequest& request, const std::string& phone,
                        const std::string& storeId) {
  // Reading it marks the orders that ran out.
  if (demoBodySent(request)) return demoUnreadBodyReply();
  long long page = 1;
  try {
    page = std::max(1, std::stoi(request.queryValue("pageNumber").value_or("1")));
  } catch (...) {
  }
  // The state as the shop's lists show it (demoVisitShopState), one of the want-to-go filter's;
  // empty for every state. Any other is refused: the state names the list whose pages are kept.
  static const std::string kStates[] = {"", "0", "1", "2", "3"};
  const auto known = std::find(std::begin(kStates), std::end(kStates), request.queryValue("status").value_or(""));
  if (known == std::end(kStates)) {
    Reply refusal = Reply::envelope(nullptr, 0, "订单状态无效：只能为空（全部）或 0、1、2、3");
    refusal.status = 400;
    return refusal;
  }
  const std::string& state = *known;
  DemoStore& store = demoStore(service);
  // The states that follow the clock: the shop's orders that ran out since are marked timed out
  // first, and any the clock stands before again are marked back. Where a page begins is learnt
  // only by a read that changed nothing, as a change could yet roll back with the request.
  bool unchanged = true;
  if (state == "0" || state == "2") {
    const long long now = demoNowMillis();
    // Looked for first: a list with nothing to mark is read without a write, so that it is answered
    // while another program writes.
    auto due = [&](DemoSql sql) {
      auto query = store.prepare(sql);
      return query.bind(":store", storeId).bind(":now", now).first() && query.integer(0) != 0;
    };
    if (due("SELECT EXISTS (SELECT 1 FROM visit_order_states WHERE store_id = :store AND state = '0'"
            " AND expires_ms > 0 AND expires_ms <= :now)")) {
      store
          .prepare("UPDATE visit_order_states SET state = '2' WHERE store_id = :store AND state = '0'"
                   " AND expires_ms > 0 AND expires_ms <= :now")
          .bind(":store", storeId)
          .bind(":now", now)
          .run();
      unchanged = store.changes() == 0;
    }
    if (due("SELECT EXISTS (SELECT 1 FROM visit_order_states WHERE store_id = :store AND state = '2'"
            " AND expires_ms > :now AND waiting = 1)")) {
      store
          .prepare("UPDATE visit_order_states SET state = '0' WHERE store_id = :store AND state = '2' AND expires_ms > :now"
                   " AND waiting = 1")
          .bind(":store", storeId)
          .bind(":now", now)
          .run();
      unchanged = unchanged && store.changes() == 0;
    }
  }
  using Rows = std::vector<std::pair<DemoPageKeys::Key, DemoVisitOrder>>;
  // The page's orders, newest first (the index gives them in that order; the few are put so here).
  auto rowsOf = [](DemoStatement& query) {
    Rows rows;
    while (query.step()) {
      DemoVisitOrder order = demoVisitRead(query);
      rows.emplace_back(DemoPageKeys::Key{order.createdMs, order.id}, std::move(order));
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.first.at != b.first.at ? a.first.at > b.first.at : a.first.id > b.first.id;
    });
    return rows;
  };
  // By the index of the shop's orders, or of its orders in the state asked: only the page's rows
  // are read whole.
  std::function<Rows(DemoPageKeys::Key)> afterKey = [&](DemoPageKeys::Key key) {
    if (state.empty()) {
      auto query = store.prepare(
          "SELECT id, order_no, buyer, ad_id, shop_id, ad_image, status, created_ms, expires_ms, billable, privileges,"
          " payment, third_payment, ov_payment, balance_fen, coins, shown FROM visit_orders"
          " WHERE store_id = :store AND created_ms <= :at AND (created_ms < :at OR id < :id)"
          " ORDER BY created_ms DESC, id DESC LIMIT 10");
      query.bind(":store", storeId).bind(":at", key.at).bind(":id", key.id);
      return rowsOf(query);
    }
    auto query = store.prepare(
        "SELECT o.id, o.order_no, o.buyer, o.ad_id, o.shop_id, o.ad_image, o.status, o.created_ms, o.expires_ms,"
        " o.billable, o.privileges, o.payment, o.third_payment, o.ov_payment, o.balance_fen, o.coins, o.shown"
        " FROM (SELECT id FROM visit_order_states WHERE store_id = :store AND state = :state AND created_ms <= :at"
        " AND (created_ms < :at OR id < :id) ORDER BY created_ms DESC, id DESC LIMIT 10) AS page"
        " JOIN visit_orders o ON o.id = page.id");
    query.bind(":store", storeId).bind(":state", state).bind(":at", key.at).bind(":id", key.id);
    return rowsOf(query);
  };
  std::function<Rows(long long, long long)> fromRow = [&](long long count, long long skip) {
    if (state.empty()) {
      auto query = store.prepare(
          "SELECT id, order_no, buyer, ad_id, shop_id, ad_image, status, created_ms, expires_ms, billable, privileges,"
          " payment, third_payment, ov_payment, balance_fen, coins, shown FROM visit_orders"
          " WHERE store_id = :store ORDER BY created_ms DESC, id DESC LIMIT :count OFFSET :skip");
      query.bind(":store", storeId).bind(":count", count).bind(":skip", skip);
      return rowsOf(query);
    }
    auto query = store.prepare(
        "SELECT o.id, o.order_no, o.buyer, o.ad_id, o.shop_id, o.ad_image, o.status, o.created_ms, o.expires_ms,"
        " o.billable, o.privileges, o.payment, o.third_payment, o.ov_payment, o.balance_fen, o.coins, o.shown"
        " FROM (SELECT id FROM visit_order_states WHERE store_id = :store AND state = :state"
        " ORDER BY created_ms DESC, id DESC LIMIT :count OFFSET :skip) AS page"
        " JOIN visit_orders o ON o.id = page.id");
    query.bind(":store", storeId).bind(":state", state).bind(":count", count).bind(":skip", skip);
    return rowsOf(query);
  };
  const long long version = demoListVersion(store, "visit-orders", storeId);
  const auto orders = demoListPage<DemoVisitOrder>(service, phone, "visit-orders " + storeId + " " + state, version, page,
                                                   unchanged, afterKey, fromRow);
  Json content = Json::array();
  for (const auto& order : orders) content.push_back(demoVisitShopRow(service, order, request));
  return Reply::envelope(Json{{"content", content}});
}

// ---- the seed and the files of before ----

// The seeded user's orders of resources/demo/userorders.json (a settled one has its own dates,
// one still open is dated from the demo's first start), and the seeded consumptions of shops 201
// and 202 with their fixed dates.
void demoVisitSeedRows(LocalService& service, DemoStore& store) {
  const long long firstStart = demoFirstStart(service);
  const Json billed = demoDocument("bill.json").value("_orders", Json::object());
  for (const Json& seed : demoDocument("userorders.json").value("_orders", Json::array())) {
    if (!seed.is_object()) continue;
    DemoVisitOrder order;
    order.id = std::atoll(demoVisitText(seed, "id").c_str());
    if (order.id <= 0) continue;
    order.orderNo = demoVisitText(seed, "orderNo");
    order.buyer = kDemoSeededPhone;
    order.adId = demoVisitText(seed, "adId");
    order.shopId = demoVisitText(seed, "shopId");
    order.status = demoVisitText(seed, "status");
    order.createdMs = seed.contains("createTime") ? std::atoll(demoVisitText(seed, "createTime").c_str()) / 1000 * 1000
                                                  : (firstStart - seed.value("ageMinutes", 0LL) * 60) * 1000;
    order.expiresMs = seed.contains("expireTime")
                          ? std::atoll(demoVisitText(seed, "expireTime").c_str()) / 1000 * 1000
                          : (firstStart + static_cast<long long>(seed.value("expireMinutes", 0.0) * 60)) * 1000;
    order.privileges = seed.value("privileges", Json::array());
    // A waiting order the bill seed names is paid through its bill.
    order.billable = order.status == "0" && billed.contains(order.id_text());
    if (order.status == "1" || order.status == "2") {
      order.ovPayment = demoVisitText(seed, "userAccountDeduction");
      order.thirdPayment = demoVisitText(seed, "thirdPaymentAmount");
      order.payment = Json::object();
      for (const char* key : {"orderAmount", "ovbDeduction", "userAccountDeduction", "thirdPaymentAmount", "totalRebates"}) {
        order.payment[key] = demoVisitText(seed, key);
      }
    }
    for (const char* key : {"shopName", "shopPhoneNo", "shopAddress"}) order.shown[key] = demoVisitText(seed, key);
    demoVisitInsert(store, order, demoShopId(service, order.shopId));
  }

  constexpr long long now = kDemoSeedEndMs;
  constexpr long long hour = 3600LL * 1000;
  const char* const users[][3] = {{"李雷", "13912035678", "2"}, {"韩梅梅", "13620184321", "0"},
                                  {"王芳", "13755301024", "2"}, {"张伟", "13548718866", "3"},
                                  {"刘洋", "13866293355", "2"}, {"陈静", "13307459090", "4"}};
  // Each shop's consumptions are of its own ads: 201's two, 202's one (its consumers' 102).
  const char* const ads[][2] = {{"301", "午市套餐八折"}, {"302", "新品尝鲜"}};
  const char* const ads202[2] = {"102", "川味坊 新店开业 满100减20"};
  // Shop 201: 26 over the last weeks and last year; shop 202: three. They never run out.
  for (int i = 0; i < 29; ++i) {
    const auto& user = users[i % 6];
    const auto& ad = i >= 26 ? ads202 : ads[i % 2];
    const long long age = i == 0 ? hour : i < 20 ? i * 2 * kVisitDayMs : 400 * kVisitDayMs + i * kVisitDayMs;
    DemoVisitOrder order;
    order.id = 7001 + i;
    order.orderNo = "T2026" + std::to_string(100000 + 37 * i);
    order.adId = ad[0];
    order.shopId = i >= 26 ? "202" : "201";
    order.status = user[2];
    order.createdMs = now - age;
    if (order.status == "2") order.payment = Json{{"orderAmount", std::to_string(20 + (i * 7) % 60) + ".00"}};
    order.shown = Json{{"userName", user[0]}, {"userMobile", user[1]}, {"advertisingTitle", ad[1]}};
    demoVisitInsert(store, order, order.shopId);
  }
}

// A file of an earlier version, read without changing it; null when it is missing or no JSON
// object (its part is then not imported).
Json demoVisitBefore(const std::string& name) { return demoKeptObjectBefore(name).value_or(Json()); }

// The numbers whose own files an earlier version kept under "<prefix><number>.json".
std::vector<std::string> demoVisitBeforeUsers(const std::string& prefix) {
  std::vector<std::string> phones;
  for (const auto& phone : demoKeptNamesBefore(prefix)) {
    if (demoIsPhone(phone) && phone != kDemoSeededPhone) phones.push_back(phone);
  }
  return phones;
}

// One user's orders as an earlier version kept them: the orders made ("user-orders") with the
// bills they took ("bills"), and the seeded orders cancelled. Each file is read whole before
// anything of it is written, so a damaged one costs its own part only.
void demoVisitImportUser(LocalService& service, DemoStore& store, const std::string& phone) {
  const bool seeded = phone == kDemoSeededPhone;
  std::vector<DemoVisitOrder> made;
  std::vector<long long> cancelledSeeds;
  try {
    const Json kept = demoVisitBefore(seeded ? "user-orders" : "user-orders-" + phone);
    if (kept.is_object()) {
      for (const auto& id : kept.at("cancelled")) cancelledSeeds.push_back(std::atoll(demoKeptText(id).c_str()));
      for (const auto& entry : kept.at("made")) {
        const Json& row = entry.at("row");
        for (const auto& [key, value] : row.items()) {
          if (!value.is_string()) throw std::invalid_argument(key);
        }
        DemoVisitOrder order;
        order.id = std::atoll(demoKeptText(row.at("id")).c_str());
        if (order.id <= 0) throw std::invalid_argument("id");
        order.buyer = phone;
        order.orderNo = demoVisitText(row, "orderNo");
        order.adId = demoVisitText(row, "adId");
        order.shopId = demoVisitText(row, "shopId");
        // Kept with the host of the run that made it: only the path is the picture's.
        order.adImage = demoVisitPathOf(demoVisitText(row, "adImage"));
        order.createdMs = std::atoll(demoVisitText(row, "createTime").c_str());
        order.expiresMs = std::atoll(demoVisitText(row, "expireTime").c_str());
        order.billable = true;
        order.privileges = entry.at("privileges");
        if (!order.privileges.is_array()) throw std::invalid_argument("privileges");
        order.status = entry.at("cancelled").get<bool>() ? "4" : "0";
        for (const char* key : {"shopName", "shopPhoneNo", "shopAddress"}) order.shown[key] = demoVisitText(row, key);
        made.push_back(order);
      }
    }
  } catch (const std::exception&) {
    made.clear();
    cancelledSeeds.clear();
    demoKeptDamaged(demoKeptBefore(seeded ? std::string("user-orders") : "user-orders-" + phone),
                    "the go-to-shop orders of " + phone + " it held are left out");
  }
  struct Bill {
    long long id;
    std::string orderNo, adId, shopId, status, third, ov;
    long long createdMs, balanceFen, coins;
    Json result;
  };
  std::vector<Bill> bills;
  try {
    const Json kept = demoVisitBefore(seeded ? "bills" : "bills-" + phone);
    if (kept.is_object()) {
      for (const auto& [id, o] : kept.at("orders").items()) {
        Bill bill{std::atoll(id.c_str()), demoKeptText(o.at("orderNo")), demoKeptText(o.at("adId")), demoKeptText(o.at("shopId")),
                  demoKeptText(o.at("status")), demoKeptText(o.at("thirdPayment")), demoKeptText(o.at("ovPayment")),
                  std::atoll(demoKeptText(o.at("createTime")).c_str()), demoKeptInteger(o.at("balanceFen"), 0),
                  demoKeptInteger(o.at("coins"), 0), o.at("result")};
        if (!bill.result.is_null() && !bill.result.is_object()) throw std::invalid_argument("result");
        // Before the demo had users every bill was the seeded user's; a file of the seeded user
        // held everybody's, of which only its own are its.
        if (o.contains("payer") && demoKeptText(o.at("payer")) != phone) continue;
        if (bill.id > 0) bills.push_back(std::move(bill));
      }
    }
  } catch (const std::exception&) {
    bills.clear();
    demoKeptDamaged(demoKeptBefore(seeded ? std::string("bills") : "bills-" + phone),
                    "the bills of " + phone + " it held are left out");
  }

  for (const long long id : cancelledSeeds) {
    store.prepare("UPDATE visit_orders SET status = :status WHERE id = :id AND buyer = :buyer").bind(":status", "4").bind(":id", id).bind(":buyer", phone).run();
  }
  for (const auto& order : made) {
    if (demoVisitFind(store, order.id)) continue;
    demoVisitInsert(store, order, demoShopId(service, order.shopId));
  }
  for (const auto& bill : bills) {
    auto order = demoVisitFind(store, bill.id);
    if (order && order->buyer != phone) continue;
    if (!order) {
      // A bill whose order was not kept with it: the bill says what it was.
      DemoVisitOrder made;
      made.id = bill.id;
      made.buyer = phone;
      made.orderNo = bill.orderNo;
      made.adId = bill.adId;
      made.shopId = bill.shopId;
      made.createdMs = bill.createdMs;
      made.expiresMs = bill.createdMs + kVisitDayMs;
      made.billable = true;
      demoVisitInsert(store, made, demoShopId(service, made.shopId));
      order = demoVisitFind(store, bill.id);
    }
    if (!order->billable) continue;
    order->orderNo = bill.orderNo.empty() ? order->orderNo : bill.orderNo;
    if (order->status != "4" && (bill.status == "0" || bill.status == "1" || bill.status == "2")) order->status = bill.status;
    Json result = bill.result;
    if (result.is_object()) {
      // The shop and the pictures are read as they are answered now.
      for (const char* key : {"advertisingImage", "shopLogo", "shopName", "shopAddress", "shopPhoneNo"}) result.erase(key);
      result["createTime"] = std::to_string(order->createdMs);
    }
    order->payment = result;
    order->thirdPayment = bill.third;
    order->ovPayment = bill.ov;
    order->balanceFen = bill.balanceFen;
    order->coins = bill.coins;
    demoVisitUpdate(store, *order);
  }
}

// The orders an earlier version kept, imported once: every user's, and the next id it would have
// given ("ad-orders").
void demoVisitImport(LocalService& service, DemoStore& store) {
  demoVisitImportUser(service, store, kDemoSeededPhone);
  std::vector<std::string> phones = demoVisitBeforeUsers("user-orders-");
  for (const auto& phone : demoVisitBeforeUsers("bills-")) phones.push_back(phone);
  std::sort(phones.begin(), phones.end());
  phones.erase(std::unique(phones.begin(), phones.end()), phones.end());
  for (const auto& phone : phones) demoVisitImportUser(service, store, phone);
  long long next = 0;
  for (const char* name : {"ad-orders", "ad-detail"}) {
    try {
      const Json kept = demoVisitBefore(name);
      if (kept.is_object() && kept.contains("nextOrder")) next = std::max(next, demoKeptInteger(kept.at("nextOrder"), 0, 1'000'000'000));
    } catch (const std::exception&) {
      demoKeptDamaged(demoKeptBefore(name), "the next order number it held is left out");
    }
  }
  if (next > 0) demoVisitIdsAbove(store, next - 1);
}

}  // namespace

std::optional<std::string> demoOpenOrderFromAd(LocalService& service, const std::string& phone, const std::string& adId) {
  // (Made since the start: a seeded order is none the ad offers.)
  auto query = demoStore(service).prepare(
      "SELECT id, order_no, buyer, ad_id, shop_id, ad_image, status, created_ms, expires_ms, billable, privileges,"
      " payment, third_payment, ov_payment, balance_fen, coins, shown FROM visit_orders"
      " WHERE buyer = :buyer AND ad_id = :ad AND id >= :made ORDER BY id DESC LIMIT 1");
  if (!query.bind(":buyer", phone).bind(":ad", adId).bind(":made", kVisitFirstMadeId).first()) return std::nullopt;
  const DemoVisitOrder order = demoVisitRead(query);
  const std::string status = order.shownStatus();
  if (status != "0" && status != "1") return std::nullopt;
  return order.id_text();
}

long long demoGoToShopOrderCount(LocalService& service, const std::string& phone) {
  auto query = demoStore(service).prepare("SELECT count(*) FROM visit_orders WHERE buyer = :buyer");
  return query.bind(":buyer", phone).first() ? query.integer(0) : 0;
}

DemoShopOrderCounts demoShopOrderCounts(LocalService& service, const std::string& shopId, const RecordedRequest&) {
  auto query = demoStore(service).prepare("SELECT orders, paid FROM visit_order_counts WHERE store_id = :store");
  if (!query.bind(":store", demoShopId(service, shopId)).first()) return {};
  return DemoShopOrderCounts{query.integer(1), query.integer(0)};
}

std::optional<bool> demoBillTradePaid(LocalService& service, const std::string& phone, const std::string& number) {
  auto query = demoStore(service).prepare(
      "SELECT status FROM visit_orders WHERE order_no = :no AND billable = 1 AND buyer = :buyer LIMIT 1");
  if (phone.empty() || !query.bind(":no", number).bind(":buyer", phone).first()) return std::nullopt;
  return query.text(0) == "2";
}

DemoHeldBack demoBillsRunOut(LocalService& service, const std::string& phone, bool settle) {
  DemoStore& store = demoStore(service);
  auto query = store.prepare(
      "SELECT o.id FROM visit_bill_holds h JOIN visit_orders o ON o.id = h.id"
      " WHERE h.buyer = :buyer AND h.held = 1 AND o.status = '1' AND o.expires_ms > 0 AND o.expires_ms <= :now");
  query.bind(":buyer", phone).bind(":now", demoNowMillis());
  std::vector<long long> runOut;
  while (query.step()) runOut.push_back(query.integer(0));
  DemoHeldBack back;
  for (const long long id : runOut) {
    DemoVisitOrder order = *demoVisitFind(store, id);
    const DemoHeldBack held = demoVisitHeldBack(service, order, order.expiresMs);
    back.balanceFen += held.balanceFen;
    back.coins += held.coins;
    back.movements.insert(back.movements.end(), held.movements.begin(), held.movements.end());
    if (!settle) continue;
    order.status = "3";
    order.held = false;
    demoVisitUpdate(store, order);
  }
  return back;
}

// The seeded orders, and what an earlier version kept, once.
void demoSeedVisitOrders(LocalService& service, DemoStore& store) {
  if (store.seeded("visit-orders")) return;
  demoVisitSeedRows(service, store);
  demoVisitIdsAbove(store, kVisitFirstMadeId - 1);
  demoVisitImport(service, store);
  store.markSeeded("visit-orders");
}

void installDemoVisitOrders(LocalService& service) {
  installDemoStore(service);
  demoRouteForUser(service, "POST", "/v2/api/usertrade/order", [&service](const RecordedRequest& r, const std::string& phone) {
    return demoVisitCreate(service, r, phone);
  });
  demoRouteForUser(service, "GET", "/v2/api/usertrade/order", [&service](const RecordedRequest& r, const std::string& phone) {
    return demoVisitList(service, r, phone);
  });
  demoRouteForUser(service, "POST", "/v2/api/usertrade/order/cancel/*",
                   [&service](const RecordedRequest& r, const std::string& phone) { return demoVisitCancel(service, r, phone); });
  demoRouteForUser(service, "GET", "/v2/api/userpay/order/status",
                   [&service](const RecordedRequest& r, const std::string& phone) { return demoVisitStatus(service, r, phone); });
  demoRouteForUser(service, "GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                   [&service](const RecordedRequest& r, const std::string& phone) { return demoVisitReadyToPay(service, r, phone); });
  demoRouteForUser(service, "GET", "/v2/api/userpay/order/calculatePayment/*",
                   [&service](const RecordedRequest& r, const std::string& phone) { return demoVisitCalculate(service, r, phone); });
  demoRouteForUser(service, "POST", "/v2/api/userpay/order/payment",
                   [&service](const RecordedRequest& r, const std::string& phone) { return demoVisitPay(service, r, phone); });
  // The payment service's notice comes from no user.
  demoRouteForAnyone(service, "POST", kVisitNotifyPath, [&service](const RecordedRequest& r) { return demoVisitNotify(service, r); });
  demoRouteForOwner(service, "GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails", DemoShopNamed{DemoShopNamed::query, "id"},
                    [&service](const RecordedRequest& r, const std::string& phone, const std::string& storeId) {
                      return demoVisitShopList(service, r, phone, storeId);
                    });
}

}  // namespace devservice
