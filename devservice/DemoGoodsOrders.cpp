// Goods orders, one row each that its buyer and the shop selling the goods both read: the seeded
// user's (one in every state), the seeded shops' own (bought by people outside the demo), and
// every purchase since. The buyer lists, cancels and confirms the receipt of its orders; the owner
// of the shop lists its orders and delivers them (company and number), which the buyer's order then
// shows. Each user's delivery address that the address screen saves; buying the mall's goods (the
// ready-to-pay description, the split with the buyer's wallet cash and coins, the order) and the
// payment stand-in's notice at the order's notify address, which marks it paid. The cash and coins
// come from the buyer's purse, the one the wallet shows; what a purchase took shows in the buyer's
// trading records and comes off the goods' stock, and a cancel gives both back.
#include "devservice/DemoPageKeys.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr long long kDemoGoodsOrdersHourMs = 3600LL * 1000;
constexpr long long kDemoGoodsOrdersDayMs = 24 * kDemoGoodsOrdersHourMs;
constexpr const char* kDemoGoodsOrdersNotifyPath = "/v2/api/userProductPay/notify";
// Purchases take ids from here on, above the seeded orders.
constexpr long long kDemoGoodsOrdersFirstBought = 9201;

// One goods order as its row holds it.
struct DemoGoodsOrder {
  long long id = 0;
  std::string orderNo, goodsId, title, image, shopName, shopPhone, price, fee, marketPrice, status, message;
  std::string shopId;                  // the store record id of the shop selling the goods
  std::optional<std::string> buyer;    // the number of the user who bought it; none for a buyer outside the demo
  long long coin = 0, balanceFen = 0;  // what the buyer's purse paid
  long long createdAt = 0, deliveredAt = 0;
  std::string company, number;
  // Where it goes: the address it was bought for; null for an order kept before orders held their
  // address (it goes to the buyer's saved one).
  Json address;
};

// The statements that read whole orders name the columns in the order demoGoodsOrdersRead takes them.

DemoGoodsOrder demoGoodsOrdersRead(const DemoStatement& row) {
  DemoGoodsOrder order;
  order.id = row.integer(0);
  order.orderNo = row.text(1);
  if (!row.isNull(2)) order.buyer = row.text(2);
  order.shopId = row.text(3);
  order.goodsId = row.text(4);
  order.status = row.text(5);
  order.createdAt = row.integer(6);
  order.title = row.text(7);
  order.image = row.text(8);
  order.shopName = row.text(9);
  order.shopPhone = row.text(10);
  // A sum kept in another shape than yuan is none.
  auto sum = [&row](int column) {
    std::string text = row.text(column);
    return demoAmountFen(Json(text)) ? text : std::string();
  };
  order.price = sum(11);
  order.fee = sum(12);
  order.marketPrice = sum(13);
  order.message = row.text(14);
  order.coin = row.integer(15);
  order.balanceFen = row.integer(16);
  order.company = row.text(17);
  order.number = row.text(18);
  order.deliveredAt = row.integer(19);
  order.address = row.json(20);
  if (order.address.is_object()) order.address = demoRecordAs(DemoKept::address, std::move(order.address));
  return order;
}

// Adds the order under its id (a new id from the database when 0); its id.
long long demoGoodsOrdersInsert(DemoStore& store, const DemoGoodsOrder& o) {
  auto insert = store.prepare(
      "INSERT INTO goods_orders(id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, "
      "shop_phone, price, fee, market_price, message, coin, balance_fen, company, number, delivered_at, address) VALUES "
      "(:id, :no, :buyer, :shop, :goods, :status, :created, :title, :image, :shopName, :shopPhone, :price, :fee, "
      ":market, :message, :coin, :balance, :company, :number, :delivered, :address)");
  insert.bind(":id", o.id > 0 ? std::optional<long long>(o.id) : std::nullopt)
      .bind(":no", o.orderNo)
      .bind(":buyer", o.buyer)
      .bind(":shop", o.shopId)
      .bind(":goods", o.goodsId)
      .bind(":status", o.status)
      .bind(":created", o.createdAt)
      .bind(":title", o.title)
      .bind(":image", o.image)
      .bind(":shopName", o.shopName)
      .bind(":shopPhone", o.shopPhone)
      .bind(":price", o.price)
      .bind(":fee", o.fee)
      .bind(":market", o.marketPrice)
      .bind(":message", o.message)
      .bind(":coin", o.coin)
      .bind(":balance", o.balanceFen)
      .bind(":company", o.company)
      .bind(":number", o.number)
      .bind(":delivered", o.deliveredAt)
      .bindJson(":address", o.address)
      .run();
  return store.lastInsertId();
}

std::string demoGoodsOrdersMoney(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

double demoGoodsOrdersNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return 0;
  try {
    return std::stod(value.get<std::string>());
  } catch (...) {
    return 0;
  }
}

// The text of a query or body value, "" when absent.
std::string demoGoodsOrdersText(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key)) return "";
  const Json& value = body[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return demoGoodsOrdersMoney(value.get<double>());
  return "";
}

// A sum of kept goods as its order and its ready-to-pay detail show it: a text that reads as one
// as kept, a number as the yuan (with `coins`, the whole count) it reads as; `absent` when there
// is none, and "" for a value that is no such sum.
std::string demoGoodsOrdersSum(const Json& goods, const char* key, const std::string& absent, bool coins = false) {
  const Json& value = demoRecordValue(goods, key);
  if (value.is_null()) return absent;
  if (coins) {
    const auto count = demoWholeCount(value, kDemoAmountMostFen);
    if (!count) return "";
    return value.is_string() ? value.get<std::string>() : std::to_string(*count);
  }
  const auto fen = demoAmountFen(value);
  if (!fen) return "";
  return value.is_string() ? value.get<std::string>() : demoYuan(*fen);
}

// The seeded user's orders: of the mall's first goods, so that a row, its detail and the goods
// agree on title, price, picture and shop; one in every state, 7 (shipped) newest. The coins each
// holds show in his trading records (demoSeededGoodsOrderMovements).
std::vector<DemoGoodsOrder> demoGoodsOrdersSeededOwn() {
  constexpr long long now = kDemoSeedEndMs;
  std::vector<Json> goods;
  const Json& document = demoDocument("mall.json");
  for (const auto& item : document.value("_goods", Json::array())) {
    if (item.is_object() && goods.size() < 4) goods.push_back(item);
  }
  if (goods.empty()) goods.push_back(Json{{"id", "301"}, {"title", "手工牛轧糖礼盒"}, {"price", "9.90"}});
  auto text = [](const Json& item, const char* key, const char* fallback) {
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string(fallback);
  };
  const char* const states[] = {"7", "6", "1", "0", "2", "3", "4", "5"};
  std::vector<DemoGoodsOrder> orders;
  for (int i = 0; i < 8; ++i) {
    const Json& item = goods[static_cast<std::size_t>(i) % goods.size()];
    const Json shop = item.value("shop", Json::object());
    DemoGoodsOrder order;
    order.id = 9101 + i;
    order.orderNo = "G2026" + std::to_string(order.id);
    order.buyer = kDemoSeededPhone;
    order.goodsId = text(item, "id", "");
    order.title = text(item, "title", "");
    order.image = text(item, "image", "/demo/images/goods-1.png");
    order.shopId = shop.is_object() ? text(shop, "id", "") : "";
    order.shopName = shop.is_object() ? text(shop, "name", "") : "";
    order.shopPhone = shop.is_object() ? text(shop, "phoneNo", "") : "";
    order.price = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("price", Json("0"))));
    order.fee = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("expressPrice", Json("0"))));
    order.marketPrice = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("marketPrice", Json("0"))));
    order.status = states[i];
    order.message = i % 2 ? "" : "请工作日送到";
    order.coin = i % 2 ? 0 : 10;
    order.createdAt = now - (i + 1) * kDemoGoodsOrdersDayMs / 2;
    if (order.status == "7" || order.status == "2") {
      order.company = "顺丰速运";
      order.number = "SF30004000" + std::to_string(10 + i);
      // Shipped a day ago; the receipt is confirmed on its own ten days after the delivery.
      order.deliveredAt = now - kDemoGoodsOrdersDayMs - 3 * kDemoGoodsOrdersHourMs;
    }
    orders.push_back(std::move(order));
  }
  return orders;
}

// The seeded orders: the demo user's, and the seeded shops' own, bought by people outside the
// demo. Every one has a fixed date, before anything the demo user does.
void demoGoodsOrdersSeed(DemoStore& store) {
  constexpr long long now = kDemoSeedEndMs;
  store.prepare("INSERT OR IGNORE INTO addresses(id, phone, receiver_name, mobile_no, district, detail_address, postcode) "
                "VALUES (:id, :phone, :receiver, :mobile, :district, :detail, :postcode)")
      .bind(":id", 5001)
      .bind(":phone", kDemoSeededPhone)
      .bind(":receiver", "王小明")
      .bind(":mobile", kDemoSeededPhone)
      .bind(":district", "上海市 上海市 黄浦区")
      .bind(":detail", "南京东路100号")
      .bind(":postcode", "200001")
      .run();

  for (const auto& order : demoGoodsOrdersSeededOwn()) demoGoodsOrdersInsert(store, order);

  const Json& document = demoDocument("mall.json");
  auto text = [](const Json& item, const char* key, const char* fallback) {
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string(fallback);
  };

  // Shop 201's twelve and shop 202's one, each of goods the shop sells, as its goods show them.
  std::map<std::string, std::vector<Json>> sold;
  for (const auto& item : document.value("_goods", Json::array())) {
    const Json shop = item.is_object() ? item.value("shop", Json::object()) : Json::object();
    if (shop.is_object()) sold[text(shop, "id", "")].push_back(item);
  }
  const char* const shopStates[] = {"6", "6", "7", "2", "6", "7", "2", "2", "6", "7", "2", "2"};
  for (int i = 0; i < 13; ++i) {
    const int at = i == 12 ? 0 : i;
    DemoGoodsOrder order;
    order.id = i == 12 ? 8851 : 8801 + i;
    order.orderNo = "P2026" + std::to_string(order.id);
    order.shopId = i == 12 ? "202" : "201";
    const std::vector<Json>& shopGoods = sold[order.shopId];
    const Json item = shopGoods.empty() ? Json::object() : shopGoods[static_cast<std::size_t>((at + 1) % 3) % shopGoods.size()];
    order.goodsId = text(item, "id", "");
    order.title = text(item, "title", "");
    order.image = text(item, "image", "");
    order.price = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("price", Json("0"))));
    order.fee = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("expressPrice", Json("0"))));
    order.marketPrice = demoGoodsOrdersMoney(demoGoodsOrdersNumber(item.value("marketPrice", Json("0"))));
    order.status = shopStates[at];
    order.createdAt = now - (at + 1) * kDemoGoodsOrdersDayMs / 2;
    order.message = at % 2 ? "请周末送到" : "";
    order.coin = at % 2 ? 12 : 0;
    order.address = Json{{"receiverName", at % 2 ? "王小明" : "赵敏"},
                         {"mobileNo", at % 2 ? "13800138000" : "13912345678"},
                         {"district", "上海市 上海市 黄浦区"},
                         {"detailAddress", at % 2 ? "南京东路100号" : "西藏中路18号5楼"}};
    if (order.status != "6") {
      order.company = "顺丰速运";
      order.number = "SF10002000" + std::to_string(30 + at);
      order.deliveredAt = now - at * kDemoGoodsOrdersHourMs;
    }
    demoGoodsOrdersInsert(store, order);
  }
}

// The next order's id is past `next - 1` (never going back).
void demoGoodsOrdersSequenceFrom(DemoStore& store, long long next) {
  store.idsAbove("goods_orders", next - 1);
}

// A kept address fits when it is an object whose lines are texts.
bool demoGoodsOrdersAddressFits(const Json& address, bool saved) {
  if (!address.is_object()) return false;
  for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress"}) {
    if (!address.contains(key) || !address[key].is_string()) return false;
  }
  if (!saved) return true;
  for (const char* key : {"id", "postcode"}) {
    if (!address.contains(key) || !address[key].is_string()) return false;
  }
  return true;
}

// Saves the user's one address: `id` keeps the row's id, none gives a new one from the database;
// the address as replied.
Json demoGoodsOrdersSaveAddress(DemoStore& store, const std::string& phone, const Json& lines, std::optional<long long> id) {
  auto mine = store.prepare("SELECT id FROM addresses WHERE phone = :phone");
  const std::optional<long long> had = mine.bind(":phone", phone).first() ? std::optional<long long>(mine.integer(0)) : std::nullopt;
  store.prepare("DELETE FROM addresses WHERE phone = :phone").bind(":phone", phone).run();
  // An id another user's address has is not this one's.
  if (id && id != had) {
    auto taken = store.prepare("SELECT 1 FROM addresses WHERE id = :id");
    if (taken.bind(":id", *id).first()) id.reset();
  }
  store.prepare("INSERT INTO addresses(id, phone, receiver_name, mobile_no, district, detail_address, postcode) "
                "VALUES (:id, :phone, :receiver, :mobile, :district, :detail, :postcode)")
      .bind(":id", id)
      .bind(":phone", phone)
      .bind(":receiver", demoGoodsOrdersText(lines, "receiverName"))
      .bind(":mobile", demoGoodsOrdersText(lines, "mobileNo"))
      .bind(":district", demoGoodsOrdersText(lines, "district"))
      .bind(":detail", demoGoodsOrdersText(lines, "detailAddress"))
      .bind(":postcode", demoGoodsOrdersText(lines, "postcode"))
      .run();
  Json saved = Json::object();
  for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress", "postcode"}) {
    saved[key] = demoGoodsOrdersText(lines, key);
  }
  saved["id"] = std::to_string(store.lastInsertId());
  return saved;
}

std::optional<long long> demoGoodsOrdersIdNumber(const std::string& id) {
  if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (id.size() > 1 && id[0] == '0') return std::nullopt;
  return std::stoll(id);
}

// The orders and address of one user as a file of the version that kept them in files held them:
// they take the place of what the user had. A file with a value of the wrong kind is left out
// whole, as that version set it aside.
void demoGoodsOrdersImportUser(LocalService& service, DemoStore& store, const std::string& phone, const Json& kept) {
  std::vector<DemoGoodsOrder> orders;
  Json address;
  try {
    for (const auto& o : kept.at("orders")) {
      DemoGoodsOrder order;
      const auto id = demoGoodsOrdersIdNumber(demoKeptText(o.at("id")));
      if (!id) throw std::invalid_argument("id");
      order.id = *id;
      for (auto [key, field] : std::initializer_list<std::pair<const char*, std::string DemoGoodsOrder::*>>{
               {"orderNo", &DemoGoodsOrder::orderNo}, {"goodsId", &DemoGoodsOrder::goodsId},
               {"title", &DemoGoodsOrder::title}, {"image", &DemoGoodsOrder::image},
               {"shopName", &DemoGoodsOrder::shopName}, {"shopPhone", &DemoGoodsOrder::shopPhone},
               {"price", &DemoGoodsOrder::price}, {"fee", &DemoGoodsOrder::fee},
               {"marketPrice", &DemoGoodsOrder::marketPrice}, {"status", &DemoGoodsOrder::status},
               {"message", &DemoGoodsOrder::message}, {"company", &DemoGoodsOrder::company},
               {"number", &DemoGoodsOrder::number}}) {
        order.*field = demoKeptText(o.at(key));
      }
      order.coin = demoKeptInteger(o.at("coin"), 0);
      const Json& used = o.at("balanceUsed");
      if (!used.is_number() || !(used.get<double>() >= 0 && used.get<double>() <= 1e12)) throw std::out_of_range("balanceUsed");
      order.balanceFen = std::llround(used.get<double>() * 100);
      order.createdAt = demoKeptInteger(o.at("createdAt"));
      order.deliveredAt = demoKeptInteger(o.at("deliveredAt"));
      // The seeded user's file of before held everybody's orders: only its own are its.
      const std::string payer = o.contains("payer") ? demoKeptText(o.at("payer")) : std::string(kDemoSeededPhone);
      if (o.contains("address")) {
        order.address = o.at("address");
        if (!demoGoodsOrdersAddressFits(order.address, false)) throw std::invalid_argument("address");
      }
      if (payer != phone) continue;
      order.buyer = phone;
      orders.push_back(order);
    }
    // The seeded user's file once held the next number and the stock every shop shared too.
    if (kept.contains("next")) (void)demoKeptInteger(kept.at("next"), 0, 1'000'000'000);
    if (kept.contains("taken")) {
      for (const auto& [goodsId, count] : kept.at("taken").items()) (void)demoKeptInteger(count, 0, 1'000'000'000);
    }
    // Before every user had a file, the seeded user's held every address.
    address = kept.contains("addresses") ? kept.at("addresses").value(phone, Json()) : kept.at("address");
    if (!address.is_null() && !demoGoodsOrdersAddressFits(address, true)) throw std::invalid_argument("address");
  } catch (const std::exception&) {
    demoKeptDamaged(demoKeptBefore(phone == kDemoSeededPhone ? std::string("goods-orders") : "goods-orders-" + phone),
                    "the goods orders and delivery address of " + phone + " it held are left out");
    return;
  }
  store.prepare("DELETE FROM goods_orders WHERE buyer = :phone").bind(":phone", phone).run();
  for (auto& order : orders) {
    const Json goods = demoGoodsItem(service, order.goodsId);
    order.shopId = goods.is_object() ? demoShopId(service, demoGoodsOrdersText(goods.value("shop", Json()), "id")) : "";
    store.prepare("DELETE FROM goods_orders WHERE id = :id OR order_no = :no").bind(":id", order.id).bind(":no", order.orderNo).run();
    demoGoodsOrdersInsert(store, order);
  }
  if (address.is_object()) {
    demoGoodsOrdersSaveAddress(store, phone, address, demoGoodsOrdersIdNumber(address["id"].get<std::string>()));
  } else {
    store.prepare("DELETE FROM addresses WHERE phone = :phone").bind(":phone", phone).run();
  }
}

// The orders and addresses of the version that kept them in files: the seeded user's
// "goods-orders.json" and every other user's "goods-orders-<number>.json"; the next order numbers
// that version kept.
void demoGoodsOrdersImport(LocalService& service, DemoStore& store) {
  const auto seededFile = demoKeptBefore("goods-orders");
  if (seededFile.empty()) return;
  long long next = 0;
  const Json seeded = demoKeptObjectAt(seededFile).value_or(Json());
  if (seeded.is_object()) {
    demoGoodsOrdersImportUser(service, store, kDemoSeededPhone, seeded);
    if (seeded.value("next", Json()).is_number_integer()) next = std::max(next, seeded["next"].get<long long>());
  }
  for (const auto& phone : demoKeptNamesBefore("goods-orders-")) {
    if (!demoIsPhone(phone) || phone == kDemoSeededPhone) continue;
    const Json kept = demoKeptObjectBefore("goods-orders-" + phone).value_or(Json());
    if (kept.is_object()) demoGoodsOrdersImportUser(service, store, phone, kept);
  }
  for (const char* name : {"goods-stock", "counters"}) {
    const Json kept = demoKeptObjectBefore(name).value_or(Json());
    const Json value = kept.is_object() ? kept.value(std::string(name) == "counters" ? "goods-orders" : "next", Json()) : Json();
    if (value.is_number_integer()) next = std::max(next, value.get<long long>());
  }
  if (next > 0 && next < 1'000'000'000) demoGoodsOrdersSequenceFrom(store, next);
}

// A picture this service serves (the seed's, or one a merchant uploaded with its goods) on the
// host the request reached; any other address as it is.
std::string demoGoodsOrdersPicture(const RecordedRequest& request, const std::string& path) {
  if (path.rfind("/demo/", 0) != 0) return path;
  return "http://" + request.header("Host").value_or("127.0.0.1") + path;
}

double demoGoodsOrdersTotal(const DemoGoodsOrder& order) {
  return std::max(0.0, demoGoodsOrdersNumber(Json(order.price)) + demoGoodsOrdersNumber(Json(order.fee)));
}

// The order's "orderAmount": what is paid in money beyond the wallet cash it used, the sum the
// payment sheet charges; the wallet part has a line of its own.
double demoGoodsOrdersPaid(const DemoGoodsOrder& order) {
  return std::max(0.0, demoGoodsOrdersTotal(order) - order.balanceFen / 100.0);
}

std::string demoGoodsOrdersTime(long long ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
  return buffer;
}

// The order as its buyer's list shows it.
Json demoGoodsOrdersRow(const DemoGoodsOrder& order, const RecordedRequest& request) {
  return Json{{"id", std::to_string(order.id)},
              {"orderNo", order.orderNo},
              {"advertisingId", order.goodsId},
              {"title", order.title},
              {"image", demoGoodsOrdersPicture(request, order.image)},
              {"commodityPrice", order.price},
              {"commodityExpressPrice", order.fee},
              {"orderAmount", demoGoodsOrdersMoney(demoGoodsOrdersPaid(order))},
              {"quantity", "1"},
              {"status", order.status},
              {"userOvbDeduction", std::to_string(order.coin)},
              // The list shows the time as the service writes it.
              {"createTime", demoGoodsOrdersTime(order.createdAt)}};
}

// The user's saved address; null when none.
Json demoGoodsOrdersAddress(DemoStore& store, const std::string& phone) {
  auto row = store.prepare(
      "SELECT id, receiver_name, mobile_no, district, detail_address, postcode FROM addresses WHERE phone = :phone");
  if (!row.bind(":phone", phone).first()) return Json();
  return Json{{"id", std::to_string(row.integer(0))}, {"receiverName", row.text(1)}, {"mobileNo", row.text(2)},
              {"district", row.text(3)},              {"detailAddress", row.text(4)}, {"postcode", row.text(5)}};
}

// Where the order goes: the address it was bought for.
Json demoGoodsOrdersShipTo(DemoStore& store, const DemoGoodsOrder& order) {
  if (order.address.is_object() || !order.buyer) return order.address;
  return demoGoodsOrdersAddress(store, *order.buyer);
}

Json demoGoodsOrdersDetail(DemoShopFacts& facts, const DemoGoodsOrder& order, const Json& address, const RecordedRequest& request) {
  const double third = demoGoodsOrdersPaid(order);
  const double used = order.balanceFen / 100.0;
  Json result{{"advertisingId", order.goodsId},
              {"advertisingImage", demoGoodsOrdersPicture(request, order.image)},
              {"advertisingTitle", order.title},
              {"commodityExpressPrice", order.fee},
              {"commodityMarketPrice", order.marketPrice},
              {"commodityPrice", order.price},
              {"createTime", std::to_string(order.createdAt)},
              {"orderAmount", demoGoodsOrdersMoney(third)},
              {"orderNumber", order.orderNo},
              {"orderStatus", order.status},
              {"quantity", "1"},
              {"shopName", order.shopName},
              {"shopPhoneNo", order.shopPhone},
              {"shopId", order.shopId},
              {"userAccountDeduction", demoGoodsOrdersMoney(used)},
              {"userMessage", order.message},
              {"userOvbDeduction", std::to_string(order.coin)}};
  if (address.is_object()) result["userDistrict"] = address;
  // The shop's name and phone as its record stands, the ones its goods show.
  facts.applyTo(order.shopId, result, nullptr, "shopPhoneNo", false, "shopName");
  if (!order.company.empty()) {
    result["expressCompany"] = order.company;
    result["expressNo"] = order.number;
    result["deliverTime"] = std::to_string(order.deliveredAt);
    result["receiptTime"] = std::to_string(order.deliveredAt + 10 * kDemoGoodsOrdersDayMs);
  }
  const std::string notifyUrl = "http://" + request.header("Host").value_or("127.0.0.1") + kDemoGoodsOrdersNotifyPath;
  return Json{{"orderNo", order.orderNo},
              {"orderId", std::to_string(order.id)},
              {"paymentNotifyUrl", notifyUrl},
              {"paymentPlatform", "0"},
              {"ovPaymentAmount", demoGoodsOrdersMoney(used)},
              {"thirdPaymentAmount", demoGoodsOrdersMoney(third)},
              {"orderPaymentResult", result}};
}

// The order as its shop's goods order list shows it: the time in milliseconds and where to deliver
// it.
Json demoGoodsOrdersShopRow(DemoStore& store, const DemoGoodsOrder& order, const RecordedRequest& request) {
  const Json address = demoGoodsOrdersShipTo(store, order);
  const auto line = [&address](const char* key) { return demoGoodsOrdersText(address, key); };
  return Json{{"id", std::to_string(order.id)},
              {"orderNo", order.orderNo},
              {"advertisingId", order.goodsId},
              {"title", order.title},
              {"image", demoGoodsOrdersPicture(request, order.image)},
              {"commodityPrice", order.price},
              {"commodityExpressFee", order.fee},
              {"orderAmount", demoGoodsOrdersMoney(demoGoodsOrdersTotal(order))},
              {"quantity", "1"},
              {"status", order.status},
              {"createTime", std::to_string(order.createdAt)},
              {"receiverName", line("receiverName")},
              {"mobileNo", line("mobileNo")},
              {"district", line("district")},
              {"detailAddress", line("detailAddress")},
              {"websiteOrdersUrl", "/shop/" + order.shopId + "/orders"}};
}

std::string demoGoodsOrdersTail(const RecordedRequest& request, const std::string& prefix) {
  return request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : std::string();
}

// The order of that id or number; with `buyer`, only one that user bought.
std::optional<DemoGoodsOrder> demoGoodsOrdersFind(DemoStore& store, const std::string& idOrNumber,
                                                  const std::string* buyer = nullptr) {
  const auto id = demoGoodsOrdersIdNumber(idOrNumber);
  auto row = store.prepare(
      "SELECT id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, shop_phone, price, fee,"
      " market_price, message, coin, balance_fen, company, number, delivered_at, address FROM goods_orders WHERE id = :id"
      " UNION ALL"
      " SELECT id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, shop_phone, price, fee,"
      " market_price, message, coin, balance_fen, company, number, delivered_at, address FROM goods_orders"
      " WHERE order_no = :no LIMIT 1");
  row.bind(":id", id.value_or(-1)).bind(":no", idOrNumber);
  if (!row.first()) return std::nullopt;
  DemoGoodsOrder order = demoGoodsOrdersRead(row);
  if (buyer && order.buyer != *buyer) return std::nullopt;
  return order;
}

void demoGoodsOrdersSetStatus(DemoStore& store, long long id, const std::string& status) {
  store.prepare("UPDATE goods_orders SET status = :status WHERE id = :id").bind(":status", status).bind(":id", id).run();
}

// Moves cash (fen) and coins of the user's purse, each with a line of its trading records
// (`title`), in the request's transaction.
void demoGoodsOrdersMovePurse(LocalService& service, const std::string& phone, long long cashFen, long long coins,
                              const std::string& title, long long at) {
  if (cashFen == 0 && coins == 0) return;
  std::vector<DemoMovement> movements;
  if (cashFen != 0) movements.push_back({"1", title, (cashFen > 0 ? "+" : "-") + demoYuan(std::llabs(cashFen)), at});
  if (coins != 0) movements.push_back({"2", title, (coins > 0 ? "+" : "-") + std::to_string(std::llabs(coins)), at});
  demoPurseMove(service, phone, DemoPurseChange{cashFen, coins, 0}, movements);
}

}  // namespace

std::vector<DemoMovement> demoSeededGoodsOrderMovements() {
  std::vector<DemoMovement> movements;
  for (const auto& order : demoGoodsOrdersSeededOwn()) {
    if (order.coin <= 0) continue;
    const std::string coins = std::to_string(order.coin);
    movements.push_back(DemoMovement{"2", "购买-" + order.title, "-" + coins, order.createdAt});
    // The one the user cancelled gave its coins back an hour later.
    if (order.status == "4") {
      movements.push_back(DemoMovement{"2", "退款-" + order.title, "+" + coins, order.createdAt + kDemoGoodsOrdersHourMs});
    }
  }
  return movements;
}

// The goods orders, seeded (and a data directory of before imported) once.
void demoSeedGoodsOrders(LocalService& service, DemoStore& store) {
  if (store.seeded("goods-orders")) return;
  demoGoodsOrdersSeed(store);
  demoGoodsOrdersSequenceFrom(store, kDemoGoodsOrdersFirstBought);
  demoGoodsOrdersImport(service, store);
  store.markSeeded("goods-orders");
}

std::optional<bool> demoGoodsTradePaid(LocalService& service, const std::string& phone, const std::string& number) {
  auto row = demoStore(service).prepare("SELECT status FROM goods_orders WHERE order_no = :no AND buyer = :buyer");
  if (!row.bind(":no", number).bind(":buyer", phone).first()) return std::nullopt;
  const std::string status = row.text(0);
  return status == "2" || status == "6" || status == "7";
}

void installDemoGoodsOrders(LocalService& service) {
  installDemoStore(service);
  const auto facts = demoShopFacts(service);

  demoRouteForUser(service, "GET", "/v2/api/userProductTradeOrder", [&service](const RecordedRequest& request, const std::string& phone) {
    long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
    long long size = foundation::integerValue(Json(request.queryValue("pageSize").value_or("10")));
    if (size <= 0) size = 10;
    size = std::min(size, 1000LL);
    Json content = Json::array();
    if (page < 1 || page > 1'000'000) return Reply::envelope(Json{{"content", content}});
    auto rows = demoStore(service).prepare(
        "SELECT id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, shop_phone, price,"
        " fee, market_price, message, coin, balance_fen, company, number, delivered_at, address FROM goods_orders"
        " WHERE buyer = :phone ORDER BY created_at DESC, id DESC LIMIT :size OFFSET :offset");
    rows.bind(":phone", phone).bind(":size", size).bind(":offset", (page - 1) * size);
    while (rows.step()) content.push_back(demoGoodsOrdersRow(demoGoodsOrdersRead(rows), request));
    return Reply::envelope(Json{{"content", content}});
  });

  // A shop's goods orders, newest first, ten a page: every purchase of its goods and its seeded ones.
  demoRouteForOwner(service, "GET", "/v2/api/shopProductTradeOrder/*", {DemoShopNamed::tail, "/v2/api/shopProductTradeOrder/"},
                    [&service](const RecordedRequest& request, const std::string& phone, const std::string& shopId) {
    long long page = 1;
    try {
      page = std::max(1LL, std::stoll(request.queryValue("pageNumber").value_or("1")));
    } catch (...) {
    }
    Json content = Json::array();
    if (page > 1'000'000) return Reply::envelope(Json{{"content", content}});
    DemoStore& store = demoStore(service);
    using Rows = std::vector<std::pair<DemoPageKeys::Key, DemoGoodsOrder>>;
    auto rowsOf = [](DemoStatement& query) {
      Rows rows;
      while (query.step()) {
        DemoGoodsOrder order = demoGoodsOrdersRead(query);
        rows.emplace_back(DemoPageKeys::Key{order.createdAt, order.id}, std::move(order));
      }
      return rows;
    };
    // Newest first by the index of the shop's orders.
    std::function<Rows(DemoPageKeys::Key)> afterKey = [&](DemoPageKeys::Key key) {
      auto query = store.prepare(
          "SELECT id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, shop_phone, price,"
          " fee, market_price, message, coin, balance_fen, company, number, delivered_at, address FROM goods_orders"
          " WHERE shop_id = :shop AND created_at <= :at AND (created_at < :at OR id < :id)"
          " ORDER BY created_at DESC, id DESC LIMIT 10");
      query.bind(":shop", shopId).bind(":at", key.at).bind(":id", key.id);
      return rowsOf(query);
    };
    std::function<Rows(long long, long long)> fromRow = [&](long long count, long long skip) {
      auto query = store.prepare(
          "SELECT id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name, shop_phone, price,"
          " fee, market_price, message, coin, balance_fen, company, number, delivered_at, address FROM goods_orders"
          " WHERE shop_id = :shop ORDER BY created_at DESC, id DESC LIMIT :count OFFSET :skip");
      query.bind(":shop", shopId).bind(":count", count).bind(":skip", skip);
      return rowsOf(query);
    };
    const long long version = demoListVersion(store, "goods-orders", shopId);
    const auto orders =
        demoListPage<DemoGoodsOrder>(service, phone, "goods-orders " + shopId, version, page, true, afterKey, fromRow);
    for (const auto& order : orders) content.push_back(demoGoodsOrdersShopRow(store, order, request));
    return Reply::envelope(Json{{"content", content}});
  });

  // An order is its buyer's to read, and the shop's owner's.
  demoRouteForUser(service, "GET", "/v2/api/userProductPay/order/detail/*",
                   [&service, facts](const RecordedRequest& request, const std::string& phone) {
    DemoStore& store = demoStore(service);
    const auto order = demoGoodsOrdersFind(store, demoGoodsOrdersTail(request, "/v2/api/userProductPay/order/detail/"));
    if (!order || (order->buyer != phone && !demoOwnsShop(service, phone, order->shopId))) {
      return Reply::envelope(nullptr, 0, "订单不存在");
    }
    return Reply::envelope(demoGoodsOrdersDetail(*facts, *order, demoGoodsOrdersShipTo(store, *order), request));
  });

  // The shop's owner delivers a paid order of its goods; the buyer's order then shows it shipped.
  demoRouteForUser(service, "POST", "/v2/api/userProductPay/product/order/delivery/*",
                   [&service](const RecordedRequest& request, const std::string& phone) {
    // The courier and the waybill number as typed; a body without them is answered for what it lacks.
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::json, {demoText("companyName"), demoText("expressNo")});
    if (!body) return demoUnreadBodyReply();
    DemoStore& store = demoStore(service);
    const auto order = demoGoodsOrdersFind(store, demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/delivery/"));
    if (!order || !demoOwnsShop(service, phone, order->shopId)) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "6") return Reply::envelope(nullptr, 0, "该订单不能发货");
    const std::string company = body->text("companyName");
    const std::string number = body->text("expressNo");
    if (company.empty() || number.empty()) return Reply::envelope(nullptr, 0, "请填写快递公司和快递单号");
    store.prepare("UPDATE goods_orders SET status = :status, company = :company, number = :number, delivered_at = :at WHERE id = :id")
        .bind(":status", "7")
        .bind(":company", company)
        .bind(":number", number)
        .bind(":at", demoNowMillis())
        .bind(":id", order->id)
        .run();
    return Reply::envelope(nullptr, 1, "已发货");
  });

  demoRouteForUser(service, "DELETE", "/v2/api/userProductTradeOrder/*", [&service](const RecordedRequest& request, const std::string& phone) {
    if (demoBodySent(request)) return demoUnreadBodyReply();
    DemoStore& store = demoStore(service);
    const auto order = demoGoodsOrdersFind(store, demoGoodsOrdersTail(request, "/v2/api/userProductTradeOrder/"), &phone);
    if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "0" && order->status != "1") return Reply::envelope(nullptr, 0, "该订单不能取消");
    store.prepare("UPDATE goods_orders SET status = :status, balance_fen = 0, coin = 0 WHERE id = :id")
        .bind(":status", "4")
        .bind(":id", order->id)
        .run();
    // Cancelling gives the buyer's purse back the cash and coins the order held, and the goods'
    // stock the unit it held; an order is cancelled once.
    demoGoodsOrdersMovePurse(service, phone, order->balanceFen, order->coin, "退款-" + order->title, demoNowMillis());
    demoGoodsGiveBackOne(service, order->goodsId);
    return Reply::envelope(nullptr, 1, "订单已取消");
  });

  demoRouteForUser(service, "POST", "/v2/api/userProductPay/product/order/receipt/*",
                   [&service](const RecordedRequest& request, const std::string& phone) {
    if (demoBodySent(request)) return demoUnreadBodyReply();
    DemoStore& store = demoStore(service);
    const auto order = demoGoodsOrdersFind(store, demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/receipt/"), &phone);
    if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "7") return Reply::envelope(nullptr, 0, "该订单尚未发货");
    demoGoodsOrdersSetStatus(store, order->id, "2");
    return Reply::envelope(nullptr, 1, "已确认收货");
  });

  // The asking user's own address; none (null) until it saves one.
  demoRouteForUser(service, "GET", "/v2/api/usertrade/order/district", [&service](const RecordedRequest&, const std::string& phone) {
    return Reply::envelope(demoGoodsOrdersAddress(demoStore(service), phone));
  });

  demoRouteForUser(service, "POST", "/v2/api/usertrade/order/district", [&service](const RecordedRequest& request, const std::string& phone) {
    // The address screen's fields as typed (a number and a postcode of any form pass there), and
    // the id of the address it edits.
    const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                     {demoText("receiverName"), demoText("mobileNo"), demoText("district"),
                                      demoText("detailAddress"), demoText("postcode"), demoId("id")});
    if (!body) return demoUnreadBodyReply();
    for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress", "postcode"}) {
      if (body->text(key).empty()) return Reply::envelope(nullptr, 0, "地址信息不完整");
    }
    // One address per user: a save without an id replaces the old one under a new id.
    const std::string id = body->text("id");
    DemoStore& store = demoStore(service);
    std::optional<long long> keep;
    if (!id.empty()) {
      const Json mine = demoGoodsOrdersAddress(store, phone);
      keep = mine.is_object() ? demoGoodsOrdersIdNumber(mine["id"].get<std::string>()) : std::nullopt;
    }
    return Reply::envelope(demoGoodsOrdersSaveAddress(store, phone, body->values(), keep));
  });

  demoRouteForUser(service, "GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/*",
                   [&service, facts](const RecordedRequest& request, const std::string& phone) {
    const std::string id = demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/");
    const Json goods = demoGoodsForSale(service, id);
    if (!goods.is_object()) return Reply::envelope(nullptr, 0, "商品已下架");
    // Goods kept before their fields were checked show what of them reads.
    const Json& shop = demoRecordObject(goods, "shop");
    const std::string shopId = demoShopIdOf(goods);
    const DemoPurse purse = demoPurse(service, phone);
    Json detail;
    {
      detail = Json{{"advertisingId", id},
                    {"advertisingImage", demoGoodsOrdersPicture(request, demoRecordText(goods, "image"))},
                    {"advertisingTitle", demoRecordText(goods, "title")},
                    {"balance", demoYuan(purse.balanceFen)},
                    {"commodityExpressPrice", demoGoodsOrdersSum(goods, "expressPrice", "0")},
                    {"commodityMarketPrice", demoGoodsOrdersSum(goods, "marketPrice", "")},
                    {"commodityPrice", demoGoodsOrdersSum(goods, "price", "0")},
                    {"ovbAmount", demoGoodsOrdersSum(goods, "ovbAmount", "", true)},
                    {"ovbBalance", std::to_string(purse.coins)},
                    {"quantity", "1"},
                    {"shopId", shopId},
                    {"shopName", demoRecordText(shop, "name")},
                    {"shopPhoneNo", demoRecordText(shop, "phoneNo")},
                    {"stock", std::to_string(std::max(0LL, std::atoll(demoGoodsOrdersText(goods, "stock").c_str())))}};
    }
    facts->applyTo(shopId, detail, nullptr, "shopPhoneNo", false, "shopName");
    if (const Json address = demoGoodsOrdersAddress(demoStore(service), phone); address.is_object()) {
      detail["userDistrict"] = address;
    }
    return Reply::envelope(detail);
  });

  demoRouteForUser(service, "GET", "/v2/api/userProductPay/product/order/calculatePayment/*",
                   [&service](const RecordedRequest& request, const std::string& phone) {
    // Only goods consumers may buy are split.
    const std::string id = demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/calculatePayment/");
    if (!demoGoodsForSale(service, id).is_object()) return Reply::envelope(nullptr, 0, "商品已下架");
    const DemoPurse purse = demoPurse(service, phone);
    // Each figure, when given, reads as an amount (coins as a whole count); an empty one is none.
    auto figure = [&request](const char* key, bool coins) -> std::optional<long long> {
      const std::string given = request.queryValue(key).value_or("");
      if (given.empty()) return 0;
      return coins ? demoWholeCount(Json(given), kDemoAmountMostFen) : demoAmountFen(Json(given));
    };
    const auto priceFen = figure("commodityPrice", false), feeFen = figure("commodityExpressFee", false),
               balanceFen = figure("balance", false), coins = figure("ovbAmount", true), held = figure("ovbBalance", true);
    if (!priceFen || !feeFen || !balanceFen || !coins || !held) return Reply::envelope(nullptr, 0, "支付金额有误");
    // The coin part is always paid: coins the user does not hold cannot pay it.
    if (*coins > *held) return Reply::envelope(nullptr, 0, "O币余额不足");
    const double price = static_cast<double>(*priceFen) / 100, fee = static_cast<double>(*feeFen) / 100;
    const double used = std::max(0.0, std::min({static_cast<double>(*balanceFen) / 100, purse.balanceFen / 100.0, price + fee}));
    return Reply::envelope(Json{{"thirdPaymentAmount", demoGoodsOrdersMoney(price + fee - used)},
                                {"ovbDeduction", request.queryValue("ovbAmount").value_or("")},
                                {"userAccountDeduction", demoGoodsOrdersMoney(used)}});
  });

  demoRouteForUser(service, "POST", "/v2/api/userProductPay/product/order/payment",
                   [&service, facts](const RecordedRequest& request, const std::string& phone) {
    // The figures as the purchase screen has them: the wallet cash and coins offered, the split of
    // the last calculation, the buyer's message, the address, the picture size it shows.
    const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                     demoPayScreenFields({demoId("adId"), demoDecimal("balance"),
                                                          demoWithin(demoDigits("quantity"), 1, kDemoStockMost),
                                                          demoDecimal("thirdPaymentAmount"), demoDecimal("userAccountDeduction"),
                                                          demoId("userDistrictId"), demoText("userMessage")}));
    if (!body) return demoUnreadBodyReply();
    DemoStore& store = demoStore(service);
    const Json goods = demoGoodsForSale(service, body->text("adId"));
    if (!goods.is_object()) return Reply::envelope(nullptr, 0, "商品已下架");
    const Json address = demoGoodsOrdersAddress(store, phone);
    if (!address.is_object() || body->text("userDistrictId") != address.value("id", std::string())) {
      return Reply::envelope(nullptr, 0, "请填写收货地址");
    }
    if (std::atoll(demoGoodsOrdersText(goods, "stock").c_str()) <= 0) return Reply::envelope(nullptr, 0, "库存不足");
    // Goods kept before prices were checked are sold only at a price that reads, their coin part a
    // whole count, and only by the shop they name (by its id's number: another id names none).
    for (const char* price : {"price", "expressPrice"}) {
      if (!demoAmountFen(goods.value(price, Json("0")))) return Reply::envelope(nullptr, 0, "商品价格有误");
    }
    const Json& coinPart = demoRecordValue(goods, "ovbAmount");
    const auto coins = coinPart.is_null() ? std::optional<long long>(0) : demoWholeCount(coinPart, kDemoAmountMostFen);
    if (!coins) return Reply::envelope(nullptr, 0, "商品价格有误");
    const Json& shop = demoRecordObject(goods, "shop");
    const std::string shopId = demoShopIdOf(goods);
    if (shopId.empty()) return Reply::envelope(nullptr, 0, "商品信息有误");
    // The wallet cash offered, when given, is an amount.
    const std::string balance = body->text("balance");
    const auto offered = balance.empty() ? std::optional<long long>(0) : demoAmountFen(Json(balance));
    if (!offered) return Reply::envelope(nullptr, 0, "现金抵用金额不正确");
    DemoGoodsOrder order;
    order.buyer = phone;
    order.goodsId = demoRecordText(goods, "id");
    order.title = demoRecordText(goods, "title");
    order.image = demoRecordText(goods, "image");
    order.shopId = demoShopId(service, shopId);
    order.shopName = demoRecordText(shop, "name");
    order.shopPhone = demoRecordText(shop, "phoneNo");
    order.price = demoGoodsOrdersSum(goods, "price", "0");
    order.fee = demoGoodsOrdersSum(goods, "expressPrice", "0");
    order.marketPrice = demoGoodsOrdersSum(goods, "marketPrice", "");
    order.message = body->text("userMessage");
    order.address = address;
    order.coin = *coins;
    const DemoPurse purse = demoPurse(service, phone);
    // The coin part is always paid, from coins the buyer holds.
    if (order.coin > purse.coins) return Reply::envelope(nullptr, 0, "O币余额不足");
    // The wallet cash offered, no more than the purse holds: what an order takes is spent (held
    // until the order is paid or cancelled), so the next purchase is offered only what is left.
    const long long usedFen =
        std::max(0LL, std::min({*offered, purse.balanceFen, std::llround(demoGoodsOrdersTotal(order) * 100)}));
    order.balanceFen = usedFen;
    order.createdAt = demoNowMillis();
    // Nothing left for the payment app: paid at once; otherwise under way until the notice.
    order.status = demoGoodsOrdersTotal(order) - usedFen / 100.0 > 0.001 ? "1" : "6";
    // The number follows the id the database gives.
    order.orderNo = "pending";
    order.id = demoGoodsOrdersInsert(store, order);
    order.orderNo = "G2026" + std::to_string(order.id);
    store.prepare("UPDATE goods_orders SET order_no = :no WHERE id = :id").bind(":no", order.orderNo).bind(":id", order.id).run();
    demoGoodsTakeOne(service, order.goodsId);
    demoGoodsOrdersMovePurse(service, phone, -usedFen, -order.coin, "购买-" + order.title, order.createdAt);
    return Reply::envelope(demoGoodsOrdersDetail(*facts, order, address, request));
  });

  demoRouteForAnyone(service, "POST", kDemoGoodsOrdersNotifyPath, [&service](const RecordedRequest& request) {
    const auto notice = demoPaymentNotice(request);
    if (!notice) return Reply::text("fail", "text/plain");
    const bool paid = notice->text("trade_status") == "TRADE_SUCCESS";
    DemoStore& store = demoStore(service);
    const auto order = demoGoodsOrdersFind(store, notice->text("out_trade_no"));
    if (!order || !paid || order->status != "1") return Reply::text("fail", "text/plain");
    // Only the payment the order waits for pays it: its rest beyond the wallet cash, as total_fee.
    if (!demoNoticeIsOf(*notice, demoAmountFen(Json(demoGoodsOrdersMoney(demoGoodsOrdersPaid(*order)))))) {
      return Reply::text("fail", "text/plain");
    }
    demoGoodsOrdersSetStatus(store, order->id, "6");
    return Reply::text("success", "text/plain");
  });
}

}  // namespace devservice
