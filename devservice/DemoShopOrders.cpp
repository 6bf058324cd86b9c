// The merchant's order lists of a shop: its consumed and want-to-go orders (the seeded ones of
// shops 201 and 202 and every user's orders made at the shop) and its goods orders page by page
// (the seeded ones and every user's purchases of its goods); the seeded goods orders' details and
// deliveries. The users' orders stay in their users' areas: the lists read them as they answer.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"

#include <algorithm>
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

// The state of a user's go-to-shop order ("0" to "5") in the words of its shop's lists, which
// know four: want-to-go (waiting for its bill or its payment), consumed, timed out, cancelled. An
// order gone wrong keeps the user's words and lists under every state only.
std::pair<std::string, std::string> demoShopOrdersState(const std::string& userStatus) {
  if (userStatus == "0" || userStatus == "1") return {"0", "点击想去"};
  if (userStatus == "2") return {"1", "已消费"};
  if (userStatus == "3") return {"2", "超时取消"};
  if (userStatus == "4") return {"3", "用户取消"};
  return {userStatus, "交易异常"};
}

// Every user's go-to-shop orders at the shop as its lists show them: each with the user's masked
// number and name, and for a paid one what the user paid, the bill less what the shop's
// privileges took off it.
std::vector<Json> demoShopOrdersVisits(LocalService& service, const std::string& shop, const RecordedRequest& like) {
  const auto ads = demoAds(service);
  std::map<std::string, Json> buyers;
  std::vector<Json> rows;
  for (const auto& visit : demoGoToShopOrdersAt(service, shop, like)) {
    const Json& order = visit.row;
    const auto [status, statusText] = demoShopOrdersState(demoShopOrdersText(order, "status"));
    long long paidFen = 0;
    if (status == "1") {
      double paidYuan = std::atof(demoShopOrdersText(visit.payment, "orderAmount").c_str());
      const Json none = Json::array();
      const Json& privileges = visit.payment.is_object() && visit.payment.contains("privilegeInfos") &&
                                       visit.payment["privilegeInfos"].is_array()
                                   ? visit.payment["privilegeInfos"]
                                   : none;
      for (const auto& privilege : privileges) paidYuan -= std::atof(demoShopOrdersText(privilege, "privilegeDiscount").c_str());
      paidFen = std::max(0LL, std::llround(paidYuan * 100));
    }
    auto buyer = buyers.find(visit.phone);
    if (buyer == buyers.end()) buyer = buyers.emplace(visit.phone, demoUserRecord(service, visit.phone)).first;
    const std::string& mobile = visit.phone;
    // The buyer's picture, one of this service's addressed on the host the merchant reached.
    std::string head = demoShopOrdersText(buyer->second, "head");
    if (head.rfind("/", 0) == 0) head = "http://" + like.header("Host").value_or("127.0.0.1") + head;
    const std::string adId = demoShopOrdersText(order, "adId");
    const Json* ad = ads->find(adId);
    rows.push_back(Json{{"orderNum", demoShopOrdersText(order, "orderNo")},
                        {"actualAmount", status == "1" ? demoYuan(paidFen) : "0"},
                        {"advertisingId", adId},
                        {"advertisingThumbnail", demoShopOrdersText(order, "adImage")},
                        {"advertisingTitle", ad ? ad->value("title", "") : ""},
                        {"createTime", demoShopOrdersText(order, "createTime")},
                        {"status", status},
                        {"statusStr", statusText},
                        {"userMobile", mobile.size() == 11 ? mobile.substr(0, 3) + "****" + mobile.substr(7) : mobile},
                        {"userName", demoShopOrdersText(buyer->second, "name")},
                        {"userThumbnail", head}});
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

// A shop's consumed and want-to-go orders, newest first: every user's orders made at it and the
// seeded ones; with `status` only those of that state ("" for every order). The users' orders are
// asked before the lock: their area takes its own.
std::vector<Json> demoShopOrdersTrades(LocalService& service, DemoShopOrdersState& state, const std::string& shop,
                                       const std::string& status, const RecordedRequest& like) {
  std::vector<Json> rows;
  for (auto& row : demoShopOrdersVisits(service, shop, like)) {
    if (status.empty() || row["status"] == status) rows.push_back(std::move(row));
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const Json& trade : state.trades) {
      if (!demoShopOrdersListed(trade, shop, status)) continue;
      Json row = trade;
      row.erase("_shop");
      rows.push_back(std::move(row));
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return std::atoll(demoShopOrdersText(a, "createTime").c_str()) > std::atoll(demoShopOrdersText(b, "createTime").c_str());
  });
  return rows;
}

// Ten rows of `rows` for the page the request asks.
Json demoShopOrdersPageOf(const std::vector<Json>& rows, const RecordedRequest& request) {
  const int page = demoShopOrdersPage(request);
  Json content = Json::array();
  for (std::size_t i = static_cast<std::size_t>(page - 1) * 10; i < rows.size() && content.size() < 10; ++i) {
    content.push_back(rows[i]);
  }
  return content;
}

}  // namespace

DemoShopOrderCounts demoShopOrderCounts(LocalService& service, const std::string& shopId, const RecordedRequest& like) {
  auto state = demoShopOrdersStateOf(service);
  if (!state) return {};
  const auto all = demoShopOrdersTrades(service, *state, demoShopId(service, shopId), "", like);
  const auto consumed = std::count_if(all.begin(), all.end(), [](const Json& row) { return row["status"] == "1"; });
  return DemoShopOrderCounts{static_cast<long long>(consumed), static_cast<long long>(all.size())};
}

void installDemoShopOrders(LocalService& service) {
  auto state = std::make_shared<DemoShopOrdersState>();
  demoShopOrdersFill(*state);
  demoShopOrdersStateOf(service, state);

  service.route("GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails", [state, &service](const RecordedRequest& request) {
    const std::string shop = demoShopId(service, request.queryValue("id").value_or(""));
    const auto rows = demoShopOrdersTrades(service, *state, shop, request.queryValue("status").value_or(""), request);
    return Reply::envelope(Json{{"content", demoShopOrdersPageOf(rows, request)}});
  });

  // A shop's goods orders, newest first: every user's purchases of its goods and the seeded ones
  // (the purchases asked before the lock: their area takes its own).
  service.route("GET", "/v2/api/shopProductTradeOrder/*", [state, &service](const RecordedRequest& request) {
    const std::string prefix = "/v2/api/shopProductTradeOrder/";
    const std::string shop = demoShopId(service, request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : "");
    std::vector<Json> rows = demoShopGoodsPurchases(service, shop, request);
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      for (const auto& g : state->goods) {
        if (g.shopId == shop) rows.push_back(demoShopOrdersRow(g));
      }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return std::atoll(demoShopOrdersText(a, "createTime").c_str()) > std::atoll(demoShopOrdersText(b, "createTime").c_str());
    });
    return Reply::envelope(Json{{"content", demoShopOrdersPageOf(rows, request)}});
  });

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
