// The merchant's goods orders of a shop page by page (the seeded ones and every user's purchases
// of its goods); the seeded goods orders' details and deliveries. The users' orders stay in their
// users' areas: the list reads them as it answers.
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

// A seeded goods order. Prices are decimal texts in yuan and createTime is milliseconds as text,
// ready to copy into replies; an empty company means it has no delivery yet.
struct DemoShopOrdersGoods {
  std::string id, shopId, title, price, fee, status, createTime, receiver, mobile, district, address, message;
  long long coin = 0;
  std::string company, number;
  long long deliveredAt = 0;
};

// The mutex guards the orders' fields once routes are installed. The vector must not be reordered
// or shrunk after the fill, since each order's handlers hold its index. Deliveries change only
// this memory, so a new state starts again from the seeded statuses.
struct DemoShopOrdersState {
  std::mutex mutex;
  std::vector<DemoShopOrdersGoods> goods;
};

long long demoShopOrdersNowMs() { return demoNowMillis(); }

constexpr long long kDemoShopOrdersHourMs = 3600LL * 1000;
constexpr long long kDemoShopOrdersDayMs = 24 * kDemoShopOrdersHourMs;

// Takes no lock, so it must run before the state is shared. It makes orders 8801 to 8812 for shop
// 201 and 8851 for shop 202.
void demoShopOrdersFill(DemoShopOrdersState& state) {
  // Seeded orders have fixed dates.
  constexpr long long now = kDemoSeedEndMs;
  const char* const goodsTitles[] = {"手工辣椒酱 两瓶装", "秘制牛肉干 500克", "老街面馆定制礼盒"};
  // One status per order, so this list must hold as many entries as the loop has rounds.
  const char* const goodsStates[] = {"6", "6", "7", "2", "6", "7", "2", "2", "6", "7", "2", "2"};
  for (int i = 0; i < 12; ++i) {
    DemoShopOrdersGoods g;
    g.id = std::to_string(8801 + i);
    g.shopId = "201";
    g.title = goodsTitles[i % 3];
    g.price = i % 3 == 1 ? "45.00" : "30.00";
    g.fee = "8.00";
    g.status = goodsStates[i];
    // Half a day between orders: i = 0 is 12 hours before the seed's end, i = 11 is 6 days before
    // it.
    g.createTime = std::to_string(now - (i + 1) * kDemoShopOrdersDayMs / 2);
    g.receiver = i % 2 ? "王小明" : "赵敏";
    g.mobile = i % 2 ? "13800138000" : "13912345678";
    g.district = "上海市 上海市 黄浦区";
    g.address = i % 2 ? "南京东路100号" : "西藏中路18号5楼";
    g.message = i % 2 ? "请周末送到" : "";
    g.coin = i % 2 ? 12 : 0;
    // Status "6" is the one still to be delivered, so only the others get delivery data. The
    // delivery falls after the order's creation: for i = 2, created 36 hours before the seed's end
    // and delivered 2 hours before it.
    if (g.status != "6") {
      g.company = "顺丰速运";
      g.number = "SF10002000" + std::to_string(30 + i);
      g.deliveredAt = now - i * kDemoShopOrdersHourMs;
    }
    state.goods.push_back(g);
  }
  // A copy of order 8801, so it too has status "6" and no delivery: shop 202 has one order to
  // deliver.
  DemoShopOrdersGoods other = state.goods[0];
  other.id = "8851";
  other.shopId = "202";
  other.title = "城南小馆 招牌卤味拼盘";
  state.goods.push_back(other);
}

// createTime has to stay a text, as the list's sort reads it through demoShopOrdersText.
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
  // Each coin takes 0.1 yuan off price plus fee: order 8802 costs 45.00 + 8.00 - 12 * 0.1 = 51.80.
  // std::stod throws on a text that is no number, so price and fee must always hold one.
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
  // An undelivered order's reply lacks these keys altogether instead of holding blank ones.
  if (!g.company.empty()) {
    result["expressCompany"] = g.company;
    result["expressNo"] = g.number;
    result["deliverTime"] = std::to_string(g.deliveredAt);
    // Ten days after the delivery the receipt is confirmed on its own.
    result["receiptTime"] = std::to_string(g.deliveredAt + 10 * kDemoShopOrdersDayMs);
  }
  return Json{{"orderNo", "P2026" + g.id}, {"orderId", g.id}, {"orderPaymentResult", result}};
}

// A missing or non-text field reads as empty, which std::atoll turns into 0, so a row without a
// time sorts last.
std::string demoShopOrdersText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
}

int demoShopOrdersPage(const RecordedRequest& request) {
  try {
    // Zero and negative pages become 1; a text that is no number, or one too large for an int,
    // throws and also gives page 1.
    return std::max(1, std::stoi(request.queryValue("pageNumber").value_or("1")));
  } catch (...) {
    return 1;
  }
}

// The order lists of a service, once installed (given `installed` the first time); null before.
std::shared_ptr<DemoShopOrdersState> demoShopOrdersStateOf(LocalService& service,
                                                           std::shared_ptr<DemoShopOrdersState> installed = nullptr) {
  // The shared state is kept without its type, so the key "shop-orders" must hold nothing but a
  // DemoShopOrdersState.
  return std::static_pointer_cast<DemoShopOrdersState>(
      service.sharedState("shop-orders", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

// Ten rows of `rows` for the page the request asks.
Json demoShopOrdersPageOf(const std::vector<Json>& rows, const RecordedRequest& request) {
  const int page = demoShopOrdersPage(request);
  Json content = Json::array();
  // Page 2 starts at row 10, so 12 rows leave it two; a page past the end gives an empty array.
  // The cast comes before the multiplication to keep a huge page number from overflowing int.
  for (std::size_t i = static_cast<std::size_t>(page - 1) * 10; i < rows.size() && content.size() < 10; ++i) {
    content.push_back(rows[i]);
  }
  return content;
}

}  // namespace

void installDemoShopOrders(LocalService& service) {
  auto state = std::make_shared<DemoShopOrdersState>();
  demoShopOrdersFill(*state);
  demoShopOrdersStateOf(service, state);

  // A shop's goods orders, newest first: every user's purchases of its goods and the seeded ones
  // (the purchases asked before the lock: their area takes its own).
  service.route("GET", "/v2/api/shopProductTradeOrder/*", [state, &service](const RecordedRequest& request) {
    const std::string prefix = "/v2/api/shopProductTradeOrder/";
    // Turns an id the ads use into the store record's, the form in which the seeded orders name
    // their shop.
    const std::string shop = demoShopId(service, request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : "");
    std::vector<Json> rows = demoShopGoodsPurchases(service, shop, request);
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      for (const auto& g : state->goods) {
        if (g.shopId == shop) rows.push_back(demoShopOrdersRow(g));
      }
    }
    // Being stable, the sort leaves purchases ahead of seeded orders made at the same millisecond.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return std::atoll(demoShopOrdersText(a, "createTime").c_str()) > std::atoll(demoShopOrdersText(b, "createTime").c_str());
    });
    return Reply::envelope(Json{{"content", demoShopOrdersPageOf(rows, request)}});
  });

  // Each seeded order gets its own detail and delivery route, bound to its index.
  for (std::size_t i = 0; i < state->goods.size(); ++i) {
    const std::string id = state->goods[i].id;
    // A shop's goods order is its owner's to read and deliver.
    const std::string shopId = state->goods[i].shopId;
    service.route("GET", "/v2/api/userProductPay/order/detail/" + id,
                  [&service, state, i, shopId, facts = demoShopFacts(service)](const RecordedRequest& request) {
      Reply refusal;
      if (!demoShopOwnerOf(service, request, shopId, refusal)) return refusal;
      // applyTo below takes the store's mutex while this one is held, so no code may lock the two
      // the other way round.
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
      // Only "6" may be delivered, so a second call cannot overwrite the first one's company and
      // number.
      if (g.status != "6") return Reply::envelope(nullptr, 0, "该订单不能发货");
      // A missing or unreadable body counts as an empty object and is refused below for its blank
      // fields.
      const Json body = request.jsonBody().value_or(Json::object());
      // Only texts count: an expressNo sent as a JSON number reads as blank.
      const auto text = [&](const char* key) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
      };
      if (text("companyName").empty() || text("expressNo").empty()) {
        return Reply::envelope(nullptr, 0, "请填写快递公司和快递单号");
      }
      // The checks all come before the first write, so a refused call leaves the order as it was.
      g.status = "7";
      g.company = text("companyName");
      g.number = text("expressNo");
      g.deliveredAt = demoShopOrdersNowMs();
      return Reply::envelope(nullptr, 1, "已发货");
    });
  }
}

}  // namespace devservice
