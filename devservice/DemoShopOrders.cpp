// The demo merchant's order lists: consumed and want-to-go orders of shops 201 and 202 (with the
// bills the demo user paid there), their goods orders page by page, each goods order's detail,
// and deliveries, which are kept.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devservice {

namespace {

struct DemoShopOrdersGoods {
  std::string id, shopId, title, price, fee, status, createTime, receiver, mobile, district, address, message;
  long long coin = 0;
  std::string company, number;
  long long deliveredAt = 0;
};

struct DemoShopOrdersState {
  std::mutex mutex;
  std::vector<Json> trades;  // consumed and want-to-go orders, newest first
  std::vector<DemoShopOrdersGoods> goods;
};

long long demoShopOrdersNowMs() { return demoNowMillis(); }

constexpr long long kDemoShopOrdersHourMs = 3600LL * 1000;
constexpr long long kDemoShopOrdersDayMs = 24 * kDemoShopOrdersHourMs;

void demoShopOrdersFill(DemoShopOrdersState& state) {
  // Seeded orders have fixed dates.
  constexpr long long now = kDemoSeedEndMs;
  const char* const users[][3] = {{"李雷", "139****5678", "1"}, {"韩梅梅", "136****4321", "0"},
                                  {"王芳", "137****1024", "1"}, {"张伟", "135****8866", "2"},
                                  {"刘洋", "138****3355", "1"}, {"陈静", "133****9090", "3"}};
  const char* const texts[] = {"点击想去", "已消费", "超时取消", "用户取消"};
  const char* const ads[][2] = {{"301", "午市套餐八折 招牌牛肉面加小菜"}, {"302", "新品尝鲜 酸汤肥牛面第二碗半价"}};
  // Shop 201: 26 orders over the last weeks and last year; shop 202: three.
  for (int i = 0; i < 29; ++i) {
    const bool second = i >= 26;
    const auto& user = users[i % 6];
    const auto& ad = ads[i % 2];
    const long long age = i == 0 ? kDemoShopOrdersHourMs : i < 20 ? i * 2 * kDemoShopOrdersDayMs : 400 * kDemoShopOrdersDayMs + i * kDemoShopOrdersDayMs;
    const std::string status = user[2];
    state.trades.push_back(Json{{"_shop", second ? "202" : "201"},
                                {"orderNum", "T2026" + std::to_string(100000 + 37 * i)},
                                {"actualAmount", status == "1" ? std::to_string(20 + (i * 7) % 60) + ".00" : "0"},
                                {"advertisingId", ad[0]},
                                {"advertisingThumbnail", ""},
                                {"advertisingTitle", ad[1]},
                                {"createTime", std::to_string(now - age)},
                                {"status", status},
                                {"statusStr", texts[std::stoi(status)]},
                                {"userMobile", user[1]},
                                {"userName", user[0]},
                                {"userThumbnail", ""}});
  }
  const char* const goodsTitles[] = {"手工辣椒酱 两瓶装", "秘制牛肉干 500克", "老街面馆定制礼盒"};
  const char* const goodsStates[] = {"6", "6", "7", "2", "6", "7", "2", "2", "6", "7", "2", "2"};
  for (int i = 0; i < 12; ++i) {
    DemoShopOrdersGoods g;
    g.id = std::to_string(8801 + i);
    g.shopId = "201";
    g.title = goodsTitles[i % 3];
    g.price = i % 3 == 1 ? "45.00" : "30.00";
    g.fee = "8.00";
    g.status = goodsStates[i];
    g.createTime = std::to_string(now - (i + 1) * kDemoShopOrdersDayMs / 2);
    g.receiver = i % 2 ? "王小明" : "赵敏";
    g.mobile = i % 2 ? "13800138000" : "13912345678";
    g.district = "上海市 上海市 黄浦区";
    g.address = i % 2 ? "南京东路100号" : "西藏中路18号5楼";
    g.message = i % 2 ? "请周末送到" : "";
    g.coin = i % 2 ? 12 : 0;
    if (g.status != "6") {
      g.company = "顺丰速运";
      g.number = "SF10002000" + std::to_string(30 + i);
      g.deliveredAt = now - i * kDemoShopOrdersHourMs;
    }
    state.goods.push_back(g);
  }
  DemoShopOrdersGoods other = state.goods[0];
  other.id = "8851";
  other.shopId = "202";
  other.title = "城南小馆 招牌卤味拼盘";
  state.goods.push_back(other);
}

Json demoShopOrdersRow(const DemoShopOrdersGoods& g) {
  return Json{{"id", g.id},
              {"orderNo", "P2026" + g.id},
              {"advertisingId", "301"},
              {"title", g.title},
              {"image", ""},
              {"commodityPrice", g.price},
              {"commodityExpressFee", g.fee},
              {"orderAmount", g.price},
              {"quantity", "1"},
              {"status", g.status},
              {"createTime", g.createTime},
              {"receiverName", g.receiver},
              {"mobileNo", g.mobile},
              {"district", g.district},
              {"detailAddress", g.address},
              {"websiteOrdersUrl", "/shop/" + g.shopId + "/orders"}};
}

Json demoShopOrdersDetail(const DemoShopOrdersGoods& g) {
  const double amount = std::stod(g.price) + std::stod(g.fee) - static_cast<double>(g.coin) * 0.1;
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", amount);
  Json result{{"advertisingId", "301"},
              {"advertisingImage", ""},
              {"advertisingTitle", g.title},
              {"commodityExpressPrice", g.fee},
              {"commodityMarketPrice", "58.00"},
              {"commodityPrice", g.price},
              {"createTime", g.createTime},
              {"orderAmount", total},
              {"orderNumber", "P2026" + g.id},
              {"orderStatus", g.status},
              {"quantity", "1"},
              {"shopName", ""},
              {"shopId", g.shopId},
              {"userAccountDeduction", "0"},
              {"userMessage", g.message},
              {"userOvbDeduction", std::to_string(g.coin)},
              {"userDistrict",
               {{"receiverName", g.receiver}, {"mobileNo", g.mobile}, {"district", g.district}, {"detailAddress", g.address}}}};
  if (!g.company.empty()) {
    result["expressCompany"] = g.company;
    result["expressNo"] = g.number;
    result["deliverTime"] = std::to_string(g.deliveredAt);
    // Ten days after the delivery the receipt is confirmed on its own.
    result["receiptTime"] = std::to_string(g.deliveredAt + 10 * kDemoShopOrdersDayMs);
  }
  return Json{{"orderNo", "P2026" + g.id}, {"orderId", g.id}, {"orderPaymentResult", result}};
}

std::string demoShopOrdersText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
}

// The asking user's paid go-to-shop orders at a shop, as the user's own order list shows them,
// the shop known by either of its ids; none for a call of no user.
std::vector<Json> demoShopOrdersPaidAt(LocalService& service, const std::string& shop, const RecordedRequest& like) {
  std::vector<Json> paid;
  const auto phone = demoRequestPhone(service, like);
  if (!phone) return paid;
  for (auto& order : demoGoToShopOrders(service, *phone, like)) {
    if (demoShopId(service, demoShopOrdersText(order, "shopId")) == shop && demoShopOrdersText(order, "status") == "2") {
      paid.push_back(std::move(order));
    }
  }
  return paid;
}

// The demo user's paid go-to-shop orders at a shop, as its consumption list shows them: the
// user's own orders and each order's payment.
std::vector<Json> demoShopOrdersPaid(LocalService& service, const std::string& shop, const RecordedRequest& like) {
  constexpr const char* statusPath = "/v2/api/userpay/order/status";
  const auto status = service.handlerFor("GET", statusPath);
  const auto ads = demoAds(service);
  std::vector<Json> rows;
  Json user;
  for (const auto& order : demoShopOrdersPaidAt(service, shop, like)) {
    const auto paid = demoAsk(status, statusPath, {{"orderId", demoShopOrdersText(order, "id")}}, like);
    const Json result = paid && paid->is_object() ? paid->value("orderPaymentResult", Json()) : Json();
    // What the user paid: the bill less what the shop's privileges took off it.
    double paidYuan = std::atof(demoShopOrdersText(result, "orderAmount").c_str());
    for (const auto& privilege : result.is_object() ? result.value("privilegeInfos", Json::array()) : Json::array()) {
      paidYuan -= std::atof(demoShopOrdersText(privilege, "privilegeDiscount").c_str());
    }
    if (user.is_null()) user = demoUserRecord(service, demoRequestPhone(service, like).value_or(kDemoSeededPhone));
    const std::string mobile = demoShopOrdersText(user, "mobileNo");
    const std::string adId = demoShopOrdersText(order, "adId");
    const Json* ad = ads->find(adId);
    rows.push_back(Json{{"orderNum", demoShopOrdersText(order, "orderNo")},
                        {"actualAmount", demoYuan(std::max(0LL, std::llround(paidYuan * 100)))},
                        {"advertisingId", adId},
                        {"advertisingThumbnail", demoShopOrdersText(order, "adImage")},
                        {"advertisingTitle", ad ? ad->value("title", "") : ""},
                        {"createTime", demoShopOrdersText(order, "createTime")},
                        {"status", "1"},
                        {"statusStr", "已消费"},
                        {"userMobile", mobile.size() == 11 ? mobile.substr(0, 3) + "****" + mobile.substr(7) : mobile},
                        {"userName", demoShopOrdersText(user, "name")},
                        {"userThumbnail", ""}});
  }
  return rows;
}

// Whether a shop's order list with `status` ("" for every order) lists a seeded order.
bool demoShopOrdersListed(const Json& trade, const std::string& shop, const std::string& status) {
  return trade["_shop"] == shop && (status.empty() || trade["status"] == status);
}

int demoShopOrdersPage(const RecordedRequest& request) {
  try {
    return std::max(1, std::stoi(request.queryValue("pageNumber").value_or("1")));
  } catch (...) {
    return 1;
  }
}

// The order lists of a service, once installed (given `installed` the first time); null before.
std::shared_ptr<DemoShopOrdersState> demoShopOrdersStateOf(LocalService& service,
                                                           std::shared_ptr<DemoShopOrdersState> installed = nullptr) {
  return std::static_pointer_cast<DemoShopOrdersState>(
      service.sharedState("shop-orders", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

}  // namespace

DemoShopOrderCounts demoShopOrderCounts(LocalService& service, const std::string& shopId, const RecordedRequest& like) {
  auto state = demoShopOrdersStateOf(service);
  if (!state) return {};
  // The user's orders first, without the lock, as the list route reads them.
  const auto paid = static_cast<long long>(demoShopOrdersPaidAt(service, shopId, like).size());
  DemoShopOrderCounts counts{paid, paid};
  std::lock_guard<std::mutex> lock(state->mutex);
  for (const Json& trade : state->trades) {
    counts.consumed += demoShopOrdersListed(trade, shopId, "1") ? 1 : 0;
    counts.all += demoShopOrdersListed(trade, shopId, "") ? 1 : 0;
  }
  return counts;
}

void installDemoShopOrders(LocalService& service) {
  auto state = std::make_shared<DemoShopOrdersState>();
  demoShopOrdersFill(*state);
  demoShopOrdersStateOf(service, state);

  // A shop's consumed and want-to-go orders, newest first: the seeded ones and the demo user's
  // bills paid there (asked without the lock: the order routes answer from their own state).
  service.route("GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails", [state, &service](const RecordedRequest& request) {
    const std::string shop = request.queryValue("id").value_or("");
    const std::string status = request.queryValue("status").value_or("");
    std::vector<Json> rows;
    if (status.empty() || status == "1") rows = demoShopOrdersPaid(service, shop, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    for (const Json& trade : state->trades) {
      if (!demoShopOrdersListed(trade, shop, status)) continue;
      Json row = trade;
      row.erase("_shop");
      rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return std::atoll(demoShopOrdersText(a, "createTime").c_str()) > std::atoll(demoShopOrdersText(b, "createTime").c_str());
    });
    const int page = demoShopOrdersPage(request);
    Json content = Json::array();
    for (std::size_t i = static_cast<std::size_t>(page - 1) * 10; i < rows.size() && content.size() < 10; ++i) {
      content.push_back(rows[i]);
    }
    return Reply::envelope(Json{{"content", content}});
  });

  for (const char* shop : {"201", "202"}) {
    const std::string shopId = shop;
    service.route("GET", "/v2/api/shopProductTradeOrder/" + shopId, [state, shopId](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const int page = demoShopOrdersPage(request);
      Json content = Json::array();
      int index = 0;
      for (const auto& g : state->goods) {
        if (g.shopId != shopId) continue;
        if (index >= (page - 1) * 10 && index < page * 10) content.push_back(demoShopOrdersRow(g));
        ++index;
      }
      return Reply::envelope(Json{{"content", content}});
    });
  }

  for (std::size_t i = 0; i < state->goods.size(); ++i) {
    const std::string id = state->goods[i].id;
    // A shop's goods order is its owner's to read and deliver.
    const std::string shopId = state->goods[i].shopId;
    service.route("GET", "/v2/api/userProductPay/order/detail/" + id,
                  [&service, state, i, shopId, facts = demoShopFacts(service)](const RecordedRequest& request) {
      Reply refusal;
      if (!demoShopOwnerOf(service, request, shopId, refusal)) return refusal;
      std::lock_guard<std::mutex> lock(state->mutex);
      Json detail = demoShopOrdersDetail(state->goods[i]);
      // The shop's name as its record stands.
      facts->applyTo(shopId, detail["orderPaymentResult"], nullptr, nullptr, false, "shopName");
      return Reply::envelope(detail);
    });
    service.route("POST", "/v2/api/userProductPay/product/order/delivery/" + id, [&service, state, i, shopId](const RecordedRequest& request) {
      Reply refusal;
      if (!demoShopOwnerOf(service, request, shopId, refusal)) return refusal;
      std::lock_guard<std::mutex> lock(state->mutex);
      auto& g = state->goods[i];
      if (g.status != "6") return Reply::envelope(nullptr, 0, "该订单不能发货");
      const Json body = request.jsonBody().value_or(Json::object());
      const auto text = [&](const char* key) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
      };
      if (text("companyName").empty() || text("expressNo").empty()) {
        return Reply::envelope(nullptr, 0, "请填写快递公司和快递单号");
      }
      g.status = "7";
      g.company = text("companyName");
      g.number = text("expressNo");
      g.deliveredAt = demoShopOrdersNowMs();
      return Reply::envelope(nullptr, 1, "已发货");
    });
  }
}

}  // namespace devservice
