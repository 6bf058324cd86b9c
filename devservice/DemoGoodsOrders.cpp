// Each user's goods orders (the seeded user's: one in every state), each with its detail;
// cancelling and confirming the receipt change them; each user's delivery address that the
// address screen saves; buying the mall's goods (the ready-to-pay description, the split with the buyer's wallet
// cash and coins, the order) and the payment stand-in's notice at the order's notify address,
// which marks it paid. The cash and coins come from the buyer's purse, the one the wallet shows,
// and a cancel gives them back. A user reads and changes only that user's orders and address; the owner of the shop whose goods an
// order bought reads it too and delivers it (company and number), which the buyer's order then shows. Orders
// and addresses are kept in the data directory; what a
// purchase took shows in the buyer's trading records and comes off the goods' stock. A purchase or cancel that could not be kept
// is answered as failed and moves nothing.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr long long kDemoGoodsOrdersHourMs = 3600LL * 1000;
constexpr long long kDemoGoodsOrdersDayMs = 24 * kDemoGoodsOrdersHourMs;
constexpr const char* kDemoGoodsOrdersNotifyPath = "/v2/api/userProductPay/notify";

struct DemoGoodsOrder {
  std::string id, orderNo, goodsId, title, image, shopName, shopPhone, price, fee, marketPrice, status, message;
  long long coin = 0;
  double balanceUsed = 0;
  long long createdAt = 0, deliveredAt = 0;
  std::string company, number;
  std::string payer = kDemoSeededPhone;  // whose purse paid the cash and coins
  // Where it goes: the address the buyer bought it for, whatever the buyer saves later; null for
  // an order kept before orders held their address (it goes to the buyer's saved one).
  Json address;
};

struct DemoGoodsOrdersState {
  std::mutex mutex;
  std::vector<DemoGoodsOrder> orders;  // newest first
  std::map<std::string, Json> addresses;  // each user's saved delivery address, by number
  Json goods = Json::array();          // the mall's goods
  int next = 9201;  // the next number, every user's (kept with the service's counters)
  std::shared_ptr<DemoGoodsStock> stock;  // what purchases took, kept here
  std::shared_ptr<DemoShopFacts> facts;   // each shop's name and phone as its record stands
  // What was taken of each goods item is kept in a file of the shop selling it.
  std::map<std::string, std::string> stockShop;  // goods id -> the store record id whose file keeps it
  std::function<std::string(const std::string&)> storeOf;  // a shop's store record id
  std::shared_ptr<DemoCounters> counters;
};

// The id of the shop that sells the goods; empty when the goods are not known.
std::string demoGoodsOrdersShopId(const DemoGoodsOrdersState& state, const std::string& goodsId);

// The file of a user's goods orders and address; the seeded user keeps the file of the demo's
// one-user days.
DemoKept demoGoodsOrdersFile(const std::string& phone) {
  return DemoKept(phone == kDemoSeededPhone ? "goods-orders" : "goods-orders-" + phone);
}

// Keeps the orders and address of the user of `phone`, the next order's number, which every
// user's purchases share, and, with `stockOf`, what was taken of that shop's goods. False when they
// could not be kept: the route then puts back what it changed and fails.
bool demoGoodsOrdersSave(const DemoGoodsOrdersState& state, const std::string& phone, const std::string* stockOf = nullptr) {
  Json orders = Json::array();
  for (const auto& o : state.orders) {
    if (o.payer != phone) continue;
    orders.push_back(Json{{"id", o.id}, {"orderNo", o.orderNo}, {"goodsId", o.goodsId}, {"title", o.title},
                          {"image", o.image}, {"shopName", o.shopName}, {"shopPhone", o.shopPhone},
                          {"price", o.price}, {"fee", o.fee}, {"marketPrice", o.marketPrice}, {"status", o.status},
                          {"message", o.message}, {"coin", o.coin}, {"balanceUsed", o.balanceUsed},
                          {"createdAt", o.createdAt}, {"deliveredAt", o.deliveredAt}, {"company", o.company},
                          {"number", o.number}, {"payer", o.payer}});
    if (o.address.is_object()) orders.back()["address"] = o.address;
  }
  if (state.counters && !state.counters->keep("goods-orders", state.next)) return false;
  auto address = state.addresses.find(phone);
  if (!demoGoodsOrdersFile(phone).save(
          Json{{"orders", orders}, {"address", address == state.addresses.end() ? Json() : address->second}})) {
    return false;
  }
  if (!stockOf) return true;
  const auto kept = demoShopKept("goods-stock", *stockOf);
  if (!kept) return false;
  Json taken = Json::object();
  {
    std::lock_guard<std::mutex> lock(state.stock->mutex);
    for (const auto& [id, count] : state.stock->taken) {
      auto shop = state.stockShop.find(id);
      if (shop != state.stockShop.end() && shop->second == *stockOf) taken[id] = count;
    }
  }
  return kept->save(Json{{"taken", taken}});
}

// A kept sum of yuan: a number, neither below zero nor beyond what the demo could have paid.
double demoGoodsOrdersKeptYuan(const Json& value) {
  if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1e12)) {
    throw std::out_of_range("kept yuan");
  }
  return value.get<double>();
}

// What purchases took from the stock of each goods item, as kept in `kept`.
std::map<std::string, long long> demoGoodsOrdersKeptTaken(const Json& kept) {
  std::map<std::string, long long> taken;
  const Json keptTaken = kept.value("taken", Json::object());
  for (const auto& [id, count] : keptTaken.items()) taken[id] = demoKeptInteger(count, 0, 1'000'000'000);
  return taken;
}

// The next number and the stock every shop shared, as the files of before kept them.
struct DemoGoodsOrdersSharedStock {
  int next = 0;
  std::map<std::string, long long> taken;
};
DemoGoodsOrdersSharedStock demoGoodsOrdersKeptShared(const Json& kept) {
  const int next = static_cast<int>(demoKeptInteger(kept.at("next"), 0, 1'000'000'000));
  return DemoGoodsOrdersSharedStock{next, demoGoodsOrdersKeptTaken(kept)};
}

// The orders and address of the user of `phone` as kept, in place of what the user had.
void demoGoodsOrdersRestoreUser(DemoGoodsOrdersState& state, const std::string& phone,
                                std::optional<DemoGoodsOrdersSharedStock>& shared) {
  const bool seeded = phone == kDemoSeededPhone;
  demoGoodsOrdersFile(phone).restore([&](const Json& kept) {
    std::vector<DemoGoodsOrder> orders;
    for (const auto& o : kept.at("orders")) {
      DemoGoodsOrder order;
      for (auto [key, field] : std::initializer_list<std::pair<const char*, std::string DemoGoodsOrder::*>>{
               {"id", &DemoGoodsOrder::id}, {"orderNo", &DemoGoodsOrder::orderNo}, {"goodsId", &DemoGoodsOrder::goodsId},
               {"title", &DemoGoodsOrder::title}, {"image", &DemoGoodsOrder::image},
               {"shopName", &DemoGoodsOrder::shopName}, {"shopPhone", &DemoGoodsOrder::shopPhone},
               {"price", &DemoGoodsOrder::price}, {"fee", &DemoGoodsOrder::fee},
               {"marketPrice", &DemoGoodsOrder::marketPrice}, {"status", &DemoGoodsOrder::status},
               {"message", &DemoGoodsOrder::message}, {"company", &DemoGoodsOrder::company},
               {"number", &DemoGoodsOrder::number}}) {
        order.*field = demoKeptText(o.at(key));
      }
      order.coin = demoKeptInteger(o.at("coin"), 0);
      order.balanceUsed = demoGoodsOrdersKeptYuan(o.at("balanceUsed"));
      order.createdAt = demoKeptInteger(o.at("createdAt"));
      order.deliveredAt = demoKeptInteger(o.at("deliveredAt"));
      // The seeded user's file of before held everybody's orders: only its own are its.
      order.payer = o.contains("payer") ? demoKeptText(o.at("payer")) : std::string(kDemoSeededPhone);
      if (o.contains("address")) {
        order.address = o.at("address");
        for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress"}) (void)demoKeptText(order.address.at(key));
      }
      if (order.payer == phone) orders.push_back(order);
    }
    // Before every user had a file, the seeded user's held every address.
    Json address = kept.contains("addresses") ? kept.at("addresses").value(phone, Json()) : kept.at("address");
    // The address is replied and compared as texts.
    if (!address.is_null() && !address.is_object()) throw std::invalid_argument("address");
    if (address.is_object()) {
      for (const char* key : {"id", "receiverName", "mobileNo", "district", "detailAddress", "postcode"}) {
        (void)demoKeptText(address.at(key));
      }
    }
    // (A "balance" of the purchases' own wallet, from before the one purse, is left.)
    // Before the stock had files of its own, the seeded user's held it.
    if (seeded && kept.contains("next")) shared = demoGoodsOrdersKeptShared(kept);
    state.orders.erase(std::remove_if(state.orders.begin(), state.orders.end(),
                                      [&](const DemoGoodsOrder& o) { return o.payer == phone; }),
                       state.orders.end());
    state.orders.insert(state.orders.end(), orders.begin(), orders.end());
    if (address.is_object()) {
      state.addresses[phone] = address;
    } else {
      state.addresses.erase(phone);
    }
  });
}

void demoGoodsOrdersRestore(DemoGoodsOrdersState& state, const std::vector<std::string>& phones) {
  std::optional<DemoGoodsOrdersSharedStock> shared;
  for (const auto& phone : phones) demoGoodsOrdersRestoreUser(state, phone, shared);
  std::map<std::string, long long> taken;
  const std::set<std::string> own = demoRestoreShops("goods-stock", [&](const std::string& shop, const Json& kept) {
    const auto mine = demoGoodsOrdersKeptTaken(kept);
    for (const auto& [id, count] : mine) {
      // Goods another shop sells are no part of this shop's file.
      const std::string seller = demoGoodsOrdersShopId(state, id);
      if (!seller.empty() && state.storeOf(seller) != shop) throw std::invalid_argument("another shop's goods");
    }
    for (const auto& [id, count] : mine) {
      taken[id] = count;
      state.stockShop[id] = shop;
    }
  });
  // The file of before held every shop's stock and the next number.
  DemoKept("goods-stock").restore([&shared](const Json& kept) { shared = demoGoodsOrdersKeptShared(kept); });
  long long next = state.next;
  if (shared) {
    next = std::max<long long>(next, shared->next);
    for (const auto& [id, count] : shared->taken) {
      const std::string seller = demoGoodsOrdersShopId(state, id);
      const std::string shop = seller.empty() ? seller : state.storeOf(seller);
      if (own.count(shop)) continue;
      taken[id] = count;
      state.stockShop[id] = shop;
    }
  }
  {
    std::lock_guard<std::mutex> lock(state.stock->mutex);
    state.stock->taken = std::move(taken);
  }
  // Numbers never repeat one given, whatever file was lost.
  for (const auto& order : state.orders) {
    if (!order.id.empty() && order.id.size() < 10 && order.id.find_first_not_of("0123456789") == std::string::npos) {
      next = std::max(next, std::stoll(order.id) + 1);
    }
  }
  state.next = static_cast<int>(std::min(state.counters->from("goods-orders", next), 1'000'000'000LL));
  std::stable_sort(state.orders.begin(), state.orders.end(),
                   [](const DemoGoodsOrder& a, const DemoGoodsOrder& b) { return a.createdAt > b.createdAt; });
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

Json demoGoodsOrdersMall() {
  auto path = foundation::Bundle::pathForResource("demo/mall.json");
  if (!path) return Json::array();
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto document = foundation::parseJson(buffer.str());
  if (!document || !document->is_object() || !document->contains("_goods")) return Json::array();
  return (*document)["_goods"];
}

std::string demoGoodsOrdersPicture(const RecordedRequest& request, const std::string& path) {
  if (path.rfind("/demo/images/", 0) != 0) return path;
  return "http://" + request.header("Host").value_or("127.0.0.1") + path;
}

double demoGoodsOrdersTotal(const DemoGoodsOrder& order) {
  return std::max(0.0, demoGoodsOrdersNumber(Json(order.price)) + demoGoodsOrdersNumber(Json(order.fee)));
}

// The order's "orderAmount": what is paid in money beyond the wallet cash it used, the sum the
// payment sheet charges; the wallet part has a line of its own.
double demoGoodsOrdersPaid(const DemoGoodsOrder& order) {
  return std::max(0.0, demoGoodsOrdersTotal(order) - order.balanceUsed);
}

// The seeded orders are of the mall's first goods (`state.goods`), so a row, its detail and the
// goods agree on title, price, picture and shop.
void demoGoodsOrdersFill(DemoGoodsOrdersState& state) {
  // Seeded orders have fixed dates, before anything the demo user does.
  constexpr long long now = kDemoSeedEndMs;
  state.addresses[kDemoSeededPhone] = Json{{"id", "5001"},
                       {"receiverName", "王小明"},
                       {"mobileNo", "13800138000"},
                       {"district", "上海市 上海市 黄浦区"},
                       {"detailAddress", "南京东路100号"},
                       {"postcode", "200001"}};
  std::vector<Json> goods;
  for (const auto& item : state.goods) {
    if (item.is_object() && goods.size() < 4) goods.push_back(item);
  }
  if (goods.empty()) goods.push_back(Json{{"id", "301"}, {"title", "手工牛轧糖礼盒"}, {"price", "9.90"}});
  auto text = [](const Json& item, const char* key, const char* fallback) {
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string(fallback);
  };
  // One order in every state, 7 (shipped) newest.
  const char* const states[] = {"7", "6", "1", "0", "2", "3", "4", "5"};
  for (int i = 0; i < 8; ++i) {
    const Json& item = goods[static_cast<std::size_t>(i) % goods.size()];
    const Json shop = item.value("shop", Json::object());
    DemoGoodsOrder order;
    order.id = std::to_string(9101 + i);
    order.orderNo = "G2026" + order.id;
    order.goodsId = text(item, "id", "");
    order.title = text(item, "title", "");
    order.image = text(item, "image", "/demo/images/goods-1.png");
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
    state.orders.push_back(order);
  }
}

std::string demoGoodsOrdersTime(long long ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
  return buffer;
}

Json demoGoodsOrdersRow(const DemoGoodsOrder& order, const RecordedRequest& request) {
  return Json{{"id", order.id},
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

Json demoGoodsOrdersGoods(const DemoGoodsOrdersState& state, const std::string& id);

// The id of the shop that sells the goods; empty when the goods are not known.
std::string demoGoodsOrdersShopId(const DemoGoodsOrdersState& state, const std::string& goodsId) {
  const Json goods = demoGoodsOrdersGoods(state, goodsId);
  const Json shop = goods.is_object() ? goods.value("shop", Json::object()) : Json::object();
  return shop.is_object() && shop.contains("id") && shop["id"].is_string() ? shop["id"].get<std::string>() : std::string();
}

Json demoGoodsOrdersDetail(const DemoGoodsOrdersState& state, const DemoGoodsOrder& order, const Json& address,
                           const RecordedRequest& request) {
  const double third = demoGoodsOrdersPaid(order);
  const std::string shopId = demoGoodsOrdersShopId(state, order.goodsId);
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
              {"shopId", shopId},
              {"userAccountDeduction", demoGoodsOrdersMoney(order.balanceUsed)},
              {"userMessage", order.message},
              {"userOvbDeduction", std::to_string(order.coin)}};
  if (address.is_object()) result["userDistrict"] = address;
  // The shop's name and phone as its record stands, the ones its goods show.
  if (state.facts) state.facts->applyTo(shopId, result, nullptr, "shopPhoneNo", false, "shopName");
  if (!order.company.empty()) {
    result["expressCompany"] = order.company;
    result["expressNo"] = order.number;
    result["deliverTime"] = std::to_string(order.deliveredAt);
    result["receiptTime"] = std::to_string(order.deliveredAt + 10 * kDemoGoodsOrdersDayMs);
  }
  const std::string notifyUrl = "http://" + request.header("Host").value_or("127.0.0.1") + kDemoGoodsOrdersNotifyPath;
  return Json{{"orderNo", order.orderNo},
              {"orderId", order.id},
              {"paymentNotifyUrl", notifyUrl},
              {"paymentPlatform", "0"},
              {"ovPaymentAmount", demoGoodsOrdersMoney(order.balanceUsed)},
              {"thirdPaymentAmount", demoGoodsOrdersMoney(third)},
              {"orderPaymentResult", result}};
}

// The goods' stock less what purchases took, as text.
std::string demoGoodsOrdersLeft(const DemoGoodsOrdersState& state, const Json& goods) {
  long long left = std::atoll(goods.value("stock", Json("0")).is_string() ? goods.value("stock", "0").c_str() : "0");
  std::lock_guard<std::mutex> lock(state.stock->mutex);
  if (auto taken = state.stock->taken.find(goods.value("id", std::string())); taken != state.stock->taken.end()) {
    left -= taken->second;
  }
  return std::to_string(std::max(0LL, left));
}

// The goods of that id, the mall's seeded ones or ones a merchant published; null when none.
Json demoGoodsOrdersGoods(const DemoGoodsOrdersState& state, const std::string& id) {
  for (const auto& goods : state.goods) {
    if (goods.is_object() && goods.value("id", std::string()) == id) return goods;
  }
  std::lock_guard<std::mutex> lock(state.stock->mutex);
  for (const auto& goods : state.stock->published) {
    if (goods.is_object() && goods.value("id", std::string()) == id) return goods;
  }
  return Json();
}

std::string demoGoodsOrdersTail(const RecordedRequest& request, const std::string& prefix) {
  return request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : std::string();
}

// The order of that id or number; with `phone`, only one of that user's.
DemoGoodsOrder* demoGoodsOrdersFind(DemoGoodsOrdersState& state, const std::string& id, const std::string* phone = nullptr) {
  for (auto& order : state.orders) {
    if ((order.id == id || order.orderNo == id) && (!phone || order.payer == *phone)) return &order;
  }
  return nullptr;
}

// The user's saved address; null when none.
Json demoGoodsOrdersAddress(const DemoGoodsOrdersState& state, const std::string& phone) {
  auto found = state.addresses.find(phone);
  return found == state.addresses.end() ? Json() : found->second;
}

// Where the order goes: the address it was bought for.
Json demoGoodsOrdersShipTo(const DemoGoodsOrdersState& state, const DemoGoodsOrder& order) {
  return order.address.is_object() ? order.address : demoGoodsOrdersAddress(state, order.payer);
}

// The text of a query or body value, "" when absent.
std::string demoGoodsOrdersText(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key)) return "";
  const Json& value = body[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return demoGoodsOrdersMoney(value.get<double>());
  return "";
}

// Whether the user of `phone` owns the shop whose goods the order bought: that shop's merchant
// reads and delivers it. Takes the world's lock (under this area's).
bool demoGoodsOrdersSoldBy(LocalService& service, const DemoGoodsOrdersState& state, const DemoGoodsOrder& order,
                           const std::string& phone) {
  const std::string shopId = demoGoodsOrdersShopId(state, order.goodsId);
  return !shopId.empty() && demoOwnsShop(service, phone, shopId);
}

// The order as its shop's goods order list shows it: the time in milliseconds and where to deliver
// it, the buyer's address.
Json demoGoodsOrdersShopRow(const DemoGoodsOrdersState& state, const DemoGoodsOrder& order, const std::string& storeId,
                            const RecordedRequest& request) {
  const Json address = demoGoodsOrdersShipTo(state, order);
  const auto line = [&address](const char* key) { return demoGoodsOrdersText(address, key); };
  return Json{{"id", order.id},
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
              {"websiteOrdersUrl", "/shop/" + storeId + "/orders"}};
}

// The goods orders of a service, once installed (given `installed` the first time); null before.
std::shared_ptr<DemoGoodsOrdersState> demoGoodsOrdersStateOf(LocalService& service,
                                                             std::shared_ptr<DemoGoodsOrdersState> installed = nullptr) {
  return std::static_pointer_cast<DemoGoodsOrdersState>(
      service.sharedState("goods-orders", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

}  // namespace

std::vector<Json> demoShopGoodsPurchases(LocalService& service, const std::string& storeId, const RecordedRequest& like) {
  std::vector<Json> rows;
  auto state = demoGoodsOrdersStateOf(service);
  if (!state) return rows;
  std::lock_guard<std::mutex> lock(state->mutex);
  for (const auto& order : state->orders) {
    const std::string shopId = demoGoodsOrdersShopId(*state, order.goodsId);
    if (!shopId.empty() && demoShopId(service, shopId) == storeId) rows.push_back(demoGoodsOrdersShopRow(*state, order, storeId, like));
  }
  return rows;
}

void installDemoGoodsOrders(LocalService& service) {
  auto state = std::make_shared<DemoGoodsOrdersState>();
  state->stock = demoGoodsStock(service);
  state->facts = demoShopFacts(service);
  state->goods = demoGoodsOrdersMall();
  state->storeOf = [&service](const std::string& shopId) { return demoShopId(service, shopId); };
  state->counters = demoCounters(service);
  demoGoodsOrdersFill(*state);
  demoGoodsOrdersRestore(*state, demoUserPhones(service));
  demoGoodsOrdersStateOf(service, state);

  service.route("GET", "/v2/api/userProductTradeOrder", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
    long long size = foundation::integerValue(Json(request.queryValue("pageSize").value_or("10")));
    if (size <= 0) size = 10;
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<const DemoGoodsOrder*> mine;
    for (const auto& order : state->orders) {
      if (order.payer == *phone) mine.push_back(&order);
    }
    Json content = Json::array();
    for (long long i = (page - 1) * size; page >= 1 && i < page * size && i < static_cast<long long>(mine.size()); ++i) {
      content.push_back(demoGoodsOrdersRow(*mine[static_cast<std::size_t>(i)], request));
    }
    return Reply::envelope(Json{{"content", content}});
  });

  // The shop's seeded orders answer their exact paths; every other goods order is its buyer's,
  // and its shop's owner reads it too.
  service.route("GET", "/v2/api/userProductPay/order/detail/*", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    auto* order = demoGoodsOrdersFind(*state, demoGoodsOrdersTail(request, "/v2/api/userProductPay/order/detail/"));
    if (!order || (order->payer != *phone && !demoGoodsOrdersSoldBy(service, *state, *order, *phone))) {
      return Reply::envelope(nullptr, 0, "订单不存在");
    }
    return Reply::envelope(demoGoodsOrdersDetail(*state, *order, demoGoodsOrdersShipTo(*state, *order), request));
  });

  // The shop's owner delivers a paid order of its goods; the buyer's order then shows it shipped.
  service.route("POST", "/v2/api/userProductPay/product/order/delivery/*", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    const Json body = request.jsonBody().value_or(Json::object());
    std::lock_guard<std::mutex> lock(state->mutex);
    auto* order = demoGoodsOrdersFind(*state, demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/delivery/"));
    if (!order || !demoGoodsOrdersSoldBy(service, *state, *order, *phone)) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "6") return Reply::envelope(nullptr, 0, "该订单不能发货");
    const std::string company = demoGoodsOrdersText(body, "companyName");
    const std::string number = demoGoodsOrdersText(body, "expressNo");
    if (company.empty() || number.empty()) return Reply::envelope(nullptr, 0, "请填写快递公司和快递单号");
    const DemoGoodsOrder before = *order;
    order->status = "7";
    order->company = company;
    order->number = number;
    order->deliveredAt = demoNowMillis();
    if (!demoGoodsOrdersSave(*state, order->payer)) {
      *order = before;
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "已发货");
  });

  service.route("DELETE", "/v2/api/userProductTradeOrder/*", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    std::unique_lock<std::mutex> lock(state->mutex);
    auto* order = demoGoodsOrdersFind(*state, demoGoodsOrdersTail(request, "/v2/api/userProductTradeOrder/"), &*phone);
    if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "0" && order->status != "1") return Reply::envelope(nullptr, 0, "该订单不能取消");
    // Cancelling gives the buyer's purse back the cash and coins the order held.
    const DemoGoodsOrder before = *order;
    const long long usedFen = std::llround(order->balanceUsed * 100);
    const long long now = demoNowMillis();
    std::vector<DemoMovement> movements;
    if (usedFen > 0) movements.push_back({"1", "退款-" + order->title, "+" + demoYuan(usedFen), now});
    if (order->coin > 0) movements.push_back({"2", "退款-" + order->title, "+" + std::to_string(order->coin), now});
    // (Rolled back with the request when the order could not be kept.)
    demoPurseMove(service, order->payer, DemoPurseChange{usedFen, order->coin, 0}, movements);
    order->balanceUsed = 0;
    order->coin = 0;
    order->status = "4";
    if (!demoGoodsOrdersSave(*state, *phone)) {
      *order = before;
      demoGoodsOrdersSave(*state, *phone);
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "订单已取消");
  });

  service.route("POST", "/v2/api/userProductPay/product/order/receipt/*", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    auto* order = demoGoodsOrdersFind(*state, demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/receipt/"), &*phone);
    if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
    if (order->status != "7") return Reply::envelope(nullptr, 0, "该订单尚未发货");
    order->status = "2";
    if (!demoGoodsOrdersSave(*state, *phone)) {
      order->status = "7";
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "已确认收货");
  });

  service.route("POST", "/v2/api/usertrade/order/district", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    auto body = request.jsonBody();
    if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
    for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress", "postcode"}) {
      if (demoGoodsOrdersText(*body, key).empty()) return Reply::envelope(nullptr, 0, "地址信息不完整");
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    Json saved = Json::object();
    for (const char* key : {"receiverName", "mobileNo", "district", "detailAddress", "postcode"}) {
      saved[key] = demoGoodsOrdersText(*body, key);
    }
    // One address per user: a save without an id replaces the old one under a new id.
    const std::string id = demoGoodsOrdersText(*body, "id");
    const auto before = state->addresses;
    const int next = state->next;
    saved["id"] = id.empty() ? std::to_string(5001 + state->next++ % 1000) : id;
    state->addresses[*phone] = saved;
    if (!demoGoodsOrdersSave(*state, *phone)) {
      state->addresses = before;
      state->next = next;
      return demoKeepFailureReply();
    }
    return Reply::envelope(saved);
  });

  service.route("GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/*",
                [&service, state](const RecordedRequest& request) {
                  const auto phone = demoRequestPhone(service, request);
                  if (!phone) return demoNoUserReply();
                  const DemoPurse purse = demoPurse(service, *phone);
                  std::lock_guard<std::mutex> lock(state->mutex);
                  const std::string id =
                      demoGoodsOrdersTail(request, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/");
                  const Json goods = demoGoodsOrdersGoods(*state, id);
                  if (!goods.is_object()) return Reply::envelope(nullptr, 0, "商品已下架");
                  const Json shop = goods.value("shop", Json::object());
                  Json detail{{"advertisingId", id},
                              {"advertisingImage", demoGoodsOrdersPicture(request, goods.value("image", std::string()))},
                              {"advertisingTitle", goods.value("title", std::string())},
                              {"balance", demoYuan(purse.balanceFen)},
                              {"commodityExpressPrice", goods.value("expressPrice", std::string("0"))},
                              {"commodityMarketPrice", goods.value("marketPrice", std::string())},
                              {"commodityPrice", goods.value("price", std::string("0"))},
                              {"ovbAmount", goods.value("ovbAmount", std::string())},
                              {"ovbBalance", std::to_string(purse.coins)},
                              {"quantity", "1"},
                              {"shopId", shop.value("id", std::string())},
                              {"shopName", shop.value("name", std::string())},
                              {"shopPhoneNo", shop.value("phoneNo", std::string())},
                              {"stock", demoGoodsOrdersLeft(*state, goods)}};
                  if (state->facts) state->facts->applyTo(shop.value("id", std::string()), detail, nullptr, "shopPhoneNo", false, "shopName");
                  if (const Json address = demoGoodsOrdersAddress(*state, *phone); address.is_object()) {
                    detail["userDistrict"] = address;
                  }
                  return Reply::envelope(detail);
                });

  service.route("GET", "/v2/api/userProductPay/product/order/calculatePayment/*", [&service](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    const DemoPurse purse = demoPurse(service, *phone);
    const double price = demoGoodsOrdersNumber(Json(request.queryValue("commodityPrice").value_or("0")));
    const double fee = demoGoodsOrdersNumber(Json(request.queryValue("commodityExpressFee").value_or("0")));
    const double balance = demoGoodsOrdersNumber(Json(request.queryValue("balance").value_or("0")));
    // The coin part is always paid: coins the user does not hold cannot pay it.
    const double coins = demoGoodsOrdersNumber(Json(request.queryValue("ovbAmount").value_or("0")));
    if (coins > demoGoodsOrdersNumber(Json(request.queryValue("ovbBalance").value_or("0")))) {
      return Reply::envelope(nullptr, 0, "O币余额不足");
    }
    const double used = std::max(0.0, std::min({balance, purse.balanceFen / 100.0, price + fee}));
    return Reply::envelope(Json{{"thirdPaymentAmount", demoGoodsOrdersMoney(price + fee - used)},
                                {"ovbDeduction", request.queryValue("ovbAmount").value_or("")},
                                {"userAccountDeduction", demoGoodsOrdersMoney(used)}});
  });

  service.route("POST", "/v2/api/userProductPay/product/order/payment", [&service, state](const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    const DemoPurse purse = demoPurse(service, *phone);
    std::lock_guard<std::mutex> lock(state->mutex);
    const Json goods = demoGoodsOrdersGoods(*state, demoGoodsOrdersText(*body, "adId"));
    if (!goods.is_object()) return Reply::envelope(nullptr, 0, "商品已下架");
    const Json address = demoGoodsOrdersAddress(*state, *phone);
    if (!address.is_object() || demoGoodsOrdersText(*body, "userDistrictId") != address.value("id", std::string())) {
      return Reply::envelope(nullptr, 0, "请填写收货地址");
    }
    if (std::atoll(demoGoodsOrdersLeft(*state, goods).c_str()) <= 0) return Reply::envelope(nullptr, 0, "库存不足");
    DemoGoodsOrder order;
    order.payer = *phone;
    order.id = std::to_string(state->next);
    order.orderNo = "G2026" + order.id;
    order.goodsId = goods.value("id", std::string());
    order.title = goods.value("title", std::string());
    order.image = goods.value("image", std::string());
    const Json shop = goods.value("shop", Json::object());
    order.shopName = shop.value("name", std::string());
    order.shopPhone = shop.value("phoneNo", std::string());
    order.price = goods.value("price", std::string("0"));
    order.fee = goods.value("expressPrice", std::string("0"));
    order.marketPrice = goods.value("marketPrice", std::string());
    order.message = demoGoodsOrdersText(*body, "userMessage");
    order.address = address;
    order.coin = static_cast<long long>(demoGoodsOrdersNumber(Json(goods.value("ovbAmount", std::string("0")))));
    // The coin part is always paid, from coins the buyer holds.
    if (order.coin > purse.coins) return Reply::envelope(nullptr, 0, "O币余额不足");
    // The wallet cash offered, no more than the purse holds: what an order takes is spent (held
    // until the order is paid or cancelled), so the next purchase is offered only what is left.
    const long long offeredFen = std::llround(std::max(0.0, demoGoodsOrdersNumber((*body)["balance"])) * 100);
    const long long usedFen = std::max(0LL, std::min({offeredFen, purse.balanceFen,
                                                      std::llround(demoGoodsOrdersTotal(order) * 100)}));
    order.balanceUsed = usedFen / 100.0;
    order.createdAt = demoNowMillis();
    // Nothing left for the payment app: paid at once; otherwise under way until the notice.
    order.status = demoGoodsOrdersTotal(order) - order.balanceUsed > 0.001 ? "1" : "6";
    std::vector<DemoMovement> movements;
    if (usedFen > 0) movements.push_back({"1", "购买-" + order.title, "-" + demoYuan(usedFen), order.createdAt});
    if (order.coin > 0) movements.push_back({"2", "购买-" + order.title, "-" + std::to_string(order.coin), order.createdAt});
    // (Rolled back with the request when the purchase could not be kept.)
    demoPurseMove(service, *phone, DemoPurseChange{-usedFen, -order.coin, 0}, movements);
    state->orders.insert(state->orders.begin(), order);
    const std::string seller = state->storeOf(goods.value("shop", Json::object()).value("id", std::string()));
    const auto sellerBefore = state->stockShop.find(order.goodsId) == state->stockShop.end()
                                  ? std::nullopt
                                  : std::optional<std::string>(state->stockShop[order.goodsId]);
    state->stockShop[order.goodsId] = seller;
    {
      std::lock_guard<std::mutex> stockLock(state->stock->mutex);
      ++state->stock->taken[order.goodsId];
    }
    ++state->next;
    if (!demoGoodsOrdersSave(*state, *phone, &seller)) {
      // A purchase that could not be kept did not happen: the stock, the purse and the trading
      // records are as before.
      state->orders.erase(state->orders.begin());
      --state->next;
      {
        std::lock_guard<std::mutex> stockLock(state->stock->mutex);
        if (--state->stock->taken[order.goodsId] <= 0) state->stock->taken.erase(order.goodsId);
      }
      if (sellerBefore) {
        state->stockShop[order.goodsId] = *sellerBefore;
      } else {
        state->stockShop.erase(order.goodsId);
      }
      demoGoodsOrdersSave(*state, *phone, &seller);
      return demoKeepFailureReply();
    }
    return Reply::envelope(demoGoodsOrdersDetail(*state, order, address, request));
  });

  service.route("POST", kDemoGoodsOrdersNotifyPath, [state](const RecordedRequest& request) {
    const std::string orderNo = request.formValue("out_trade_no").value_or("");
    const bool paid = request.formValue("trade_status").value_or("") == "TRADE_SUCCESS";
    std::lock_guard<std::mutex> lock(state->mutex);
    auto* order = demoGoodsOrdersFind(*state, orderNo);
    if (!order || !paid || order->status != "1") return Reply::text("fail", "text/plain");
    order->status = "6";
    if (!demoGoodsOrdersSave(*state, order->payer)) {
      order->status = "1";
      return Reply::text("fail", "text/plain");
    }
    return Reply::text("success", "text/plain");
  });
  service.sharedState("goods-trades", [state] { return std::static_pointer_cast<void>(state); });
}

std::optional<bool> demoGoodsTradePaid(LocalService& service, const std::string& number) {
  auto state = std::static_pointer_cast<DemoGoodsOrdersState>(service.sharedState("goods-trades", [] { return nullptr; }));
  if (!state) return std::nullopt;
  std::lock_guard<std::mutex> lock(state->mutex);
  for (const auto& order : state->orders) {
    if (order.orderNo == number) return order.status == "2" || order.status == "6" || order.status == "7";
  }
  return std::nullopt;
}

}  // namespace devservice
