// Merchant deposits of the demo: a trade order made by the deposit screen becomes a deposit of its
// shop waiting for payment; the payment stand-in's notice for it (at the order's notify address on
// this service) marks it paid, and the answers it bought are the shop's; the deposit records and
// details show them, with a history for the demo shop 201 dated back from the demo's first start,
// each naming its shop as the shop's record stands. One deposit a row. The trade order's state
// answers for every number the demo gave, whichever area paid it.
#include "devservice/DemoBody.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoDepositNotifyPath = "/v2/api/trade/order/notify";

// The service's clock: the start time handed over (the app's clock), moved on by real time.
struct DemoDepositClock {
  double startSeconds = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  double now() const { return startSeconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
};

std::shared_ptr<DemoDepositClock> demoDepositClock(LocalService& service) {
  return std::static_pointer_cast<DemoDepositClock>(service.sharedState("deposit-clock", [] {
    auto clock = std::make_shared<DemoDepositClock>();
    clock->startSeconds = foundation::now();
    return std::static_pointer_cast<void>(clock);
  }));
}

std::string demoDepositMillis(double seconds) { return std::to_string(static_cast<long long>(seconds) * 1000); }

// Adds a deposit of the shop `shop` (a store record id) under `number`, or under a number made
// from its row when none is given; returns the number.
std::string demoDepositAdd(DemoStore& store, long long shop, const std::string& ownerId, const std::string& number,
                           long long seconds, long long answers, const Json& record) {
  Json kept = record;
  for (const char* key : {"id", "ownerId", "status", "createTime"}) kept.erase(key);
  store
      .prepare("INSERT INTO deposits(number, shop, owner_id, status, answers, created_ms, record) "
               "VALUES (:number, :shop, :owner, :status, :answers, :created, :record)")
      .bind(":number", number.empty() ? std::optional<std::string>() : std::optional<std::string>(number))
      .bind(":shop", shop)
      .bind(":owner", ownerId)
      .bind(":status", static_cast<long long>(record.value("status", Json(0)).is_number_integer() ? record["status"].get<long long>() : 0))
      .bind(":answers", answers)
      .bind(":created", std::atoll(record.value("createTime", Json("")).is_string() ? record["createTime"].get<std::string>().c_str() : "0"))
      .bindJson(":record", kept)
      .run();
  if (!number.empty()) return number;
  const long long n = store.lastInsertId();
  const std::string made = "D" + std::to_string(seconds) + std::to_string(n);
  store.prepare("UPDATE deposits SET number = :number WHERE n = :n").bind(":number", made).bind(":n", n).run();
  return made;
}

// A kept deposit of an earlier version: every text the records read, a status that fits.
bool demoDepositFits(const Json& each) {
  if (!each.is_object() || !each.value("id", Json()).is_string() || !each.value("ownerId", Json()).is_string()) return false;
  const Json record = each.value("record", Json());
  if (!record.is_object()) return false;
  for (const char* key : {"title", "descp", "target", "totalFee", "createTime", "notifyUrl"}) {
    if (!record.value(key, Json()).is_string()) return false;
  }
  const Json status = record.value("status", Json());
  return status.is_number_integer() && status.get<long long>() >= 0 && status.get<long long>() <= 9;
}

// The deposits an earlier version kept: each shop's file, then the file of before for the shops
// without one. Their answers are in the shop's count already.
void demoDepositsImport(LocalService& service, DemoStore& store) {
  std::vector<std::pair<Json, std::string>> made;  // (deposit, the shop whose file it came from)
  std::set<std::string> own;
  for (const auto& shop : demoKeptShopsBefore("deposits")) {
    const Json kept = demoKeptJsonBefore("deposits-shop-" + shop);
    if (!kept.value("made", Json()).is_array()) continue;
    bool fits = true;
    for (const auto& each : kept["made"]) fits = fits && demoDepositFits(each) && demoShopId(service, each["ownerId"]) == shop;
    if (!fits) continue;
    own.insert(shop);
    for (const auto& each : kept["made"]) made.emplace_back(each, shop);
  }
  const Json before = demoKeptJsonBefore("deposits");
  long long count = 0;
  if (before.value("made", Json()).is_array() && before.value("count", Json()).is_number_integer()) {
    bool fits = true;
    for (const auto& each : before["made"]) fits = fits && demoDepositFits(each);
    if (fits) {
      count = before["count"].get<long long>();
      for (const auto& each : before["made"]) {
        const std::string shop = demoShopId(service, each["ownerId"]);
        if (!own.count(shop)) made.emplace_back(each, shop);
      }
    }
  }
  for (const auto& [each, shop] : made) {
    const auto id = demoShopRecord(service, shop) ? std::atoll(shop.c_str()) : 0;
    if (id == 0) continue;
    const std::string number = each["id"];
    if (store.prepare("SELECT 1 FROM deposits WHERE number = :number").bind(":number", number).first()) continue;
    demoDepositAdd(store, id, each["ownerId"], number, 0, 0, each["record"]);
  }
  // Numbers go on past the ones given before.
  const Json counters = demoKeptJsonBefore("counters");
  if (counters.value("deposits", Json()).is_number_integer()) count = std::max(count, counters["deposits"].get<long long>());
  store.idsAbove("deposits", std::min(count, 1'000'000'000LL));
}

}  // namespace

// The seeded user's deposits, with fixed numbers, and what an earlier version kept, once.
void demoSeedDeposits(LocalService& service, DemoStore& store) {
  if (store.seeded("deposits")) return;
  store.idsAbove("deposits", 0);
  // Oldest first, with fixed numbers and dates before the seed's end (the newest minutes before
  // it), the same on every start and every data directory.
  const double start = static_cast<double>(kDemoSeedEndMs / 1000);
  struct Seed {
    double daysAgo;
    int count;
    int status;
  } seeds[] = {{130, 1000, 1}, {100, 500, 1}, {95, 200, 2}, {70, 300, 1}, {65, 100, 1}, {62, 50, 0},
               {38, 800, 1},   {35, 100, 2},  {33, 200, 1}, {32, 500, 1}, {0.0014, 100, 1}, {0.0007, 300, 0}};
  int n = 0;
  for (const Seed& s : seeds) {
    const double at = start - s.daysAgo * 86400;
    const std::string id = "D" + std::to_string(static_cast<long long>(at)) + "0" + std::to_string(++n);
    char fee[32];
    std::snprintf(fee, sizeof fee, "%.2f", s.count * 0.06);
    demoDepositAdd(store, 201, "", id, 0, 0,
                   Json{{"title", "购买" + std::to_string(s.count) + "次-老街面馆"},
                        {"descp", "广告充值"},
                        {"target", "老街面馆"},
                        {"totalFee", fee},
                        {"status", s.status},
                        {"paymentPlatform", 0},
                        {"createTime", demoDepositMillis(at)},
                        {"notifyUrl", ""}});
  }
  demoDepositsImport(service, store);
  store.markSeeded("deposits");
}

namespace {

// A deposit's row as answered: naming its shop as the shop's record stands; one of the history is
// paid at this service's notify address too. `row` holds number, owner_id, status, created_ms,
// record and shop, in that order.
Json demoDepositShown(LocalService& service, const DemoStatement& row, const RecordedRequest& request) {
  Json record = demoRecordAs(DemoKept::deposit, row.json(4));
  record["id"] = row.text(0);
  record["ownerId"] = row.text(1);
  record["status"] = row.integer(2);
  record["createTime"] = std::to_string(row.integer(3));
  if (demoRecordText(record, "notifyUrl").empty()) {
    record["notifyUrl"] = "http://" + request.header("Host").value_or("127.0.0.1") + kDemoDepositNotifyPath;
  }
  const Json shop = demoShopShown(service, std::to_string(row.integer(5)), "");
  if (shop.is_object()) record["target"] = shop["name"];
  // The seeded ones named no owner in their record: they are shop 201's.
  if (record["ownerId"] == "") record.erase("ownerId");
  return record;
}

Reply demoDepositCreate(LocalService& service, const RecordedRequest& request, const std::string& shopId) {
  // The deposit screen's call: its codes and the shop's id as JSON numbers, the sum as yuan text.
  // The screen sends one code each: an order of answers (0) for a shop (1), paid at once (0) by
  // Alipay (0; 1, WeChat Pay, is the one other platform the app names).
  const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                   {demoText("descp"), demoWithin(demoInteger("orderType"), 0, 0),
                                    demoWithin(demoInteger("ownerId"), 0, kDemoIdMost), demoWithin(demoInteger("ownerType"), 1, 1),
                                    demoWithin(demoInteger("paymentMethod"), 0, 0),
                                    demoWithin(demoInteger("paymentPlatform"), 0, kDemoPlatformMost),
                                    demoText("title"), demoDecimal("totalFee")});
  if (!body) return demoUnreadBodyReply();
  // Bought at 0.06 yuan an answer.
  const auto fen = demoAmountFen(Json(body->text("totalFee")));
  if (!fen || *fen == 0) return Reply::envelope(nullptr, 0, "订单金额不正确");
  const std::string fee = demoYuan(*fen);
  const std::string ownerId = body->has("ownerId") ? std::to_string(body->integer("ownerId")) : "";
  const std::string host = request.header("Host").value_or("127.0.0.1");
  DemoStore& store = demoStore(service);
  const double now = demoDepositClock(service)->now();
  const std::string notifyUrl = "http://" + host + kDemoDepositNotifyPath;
  const Json shop = demoShopShown(service, shopId, "");
  const std::string number = demoDepositAdd(
      store, std::atoll(shopId.c_str()), ownerId, "", static_cast<long long>(now), (*fen + 3) / 6,
      Json{{"title", body->text("title")},
           {"descp", body->text("descp")},
           {"target", shop.is_object() ? shop["name"].get<std::string>() : std::string()},
           {"totalFee", fee},
           {"status", 0},
           {"paymentPlatform", body->integer("paymentPlatform")},
           {"createTime", demoDepositMillis(now)},
           {"notifyUrl", notifyUrl}});
  return Reply::envelope(Json{{"orderNo", number}, {"notifyUrl", notifyUrl}});
}

// The payment service's notice: a paid trade order.
Reply demoDepositNotify(LocalService& service, const RecordedRequest& request) {
  const auto body = demoPaymentNotice(request);
  if (!body) return Reply::text("fail", "text/plain");
  const std::string number = body->text("out_trade_no");
  const bool paid = body->text("trade_status") == "TRADE_SUCCESS";
  DemoStore& store = demoStore(service);
  auto deposit = store.prepare("SELECT record FROM deposits WHERE number = :number");
  if (!paid || !deposit.bind(":number", number).first()) return Reply::text("fail", "text/plain");
  // Only the payment of the deposit's sum pays it.
  const Json record = demoRecordAs(DemoKept::deposit, deposit.json(0));
  if (!demoNoticeIsOf(*body, demoAmountFen(demoRecordValue(record, "totalFee")))) return Reply::text("fail", "text/plain");
  store.prepare("UPDATE deposits SET status = 1 WHERE number = :number").bind(":number", number).run();
  return Reply::text("success", "text/plain");
}

Reply demoDepositHistory(LocalService& service, const RecordedRequest& request, const std::string& shopId) {
  const long long page = std::max(1L, std::atol(request.queryValue("pageNumber").value_or("1").c_str()));
  const long long size = std::clamp(std::atol(request.queryValue("pageSize").value_or("10").c_str()), 1L, 1000L);
  DemoStore& store = demoStore(service);
  const long long shop = std::atoll(shopId.c_str());
  Json content = Json::array();
  // Newest first.
  auto rows = store.prepare(
      "SELECT number, owner_id, status, created_ms, record, shop FROM deposits WHERE shop = :shop ORDER BY n DESC"
      " LIMIT :size OFFSET :from");
  rows.bind(":shop", shop).bind(":size", size).bind(":from", (page - 1) * size);
  while (rows.step()) content.push_back(demoDepositShown(service, rows, request));
  auto count = store.prepare("SELECT count(*) FROM deposits WHERE shop = :shop");
  const long long total = count.bind(":shop", shop).first() ? count.integer(0) : 0;
  return Reply::envelope(Json{{"content", content}, {"totalElements", total}});
}

}  // namespace

long long demoShopAnswersBought(LocalService& service, const std::string& storeId) {
  DemoStore& store = demoStore(service);
  // A row of answers no amount the demo takes buys (one kept before amounts were checked: a sum
  // of 1e400 bought -9223372036854775808) counts nothing, so that the sum stays within range.
  auto sum = store.prepare(
      "SELECT coalesce(sum(answers), 0) FROM deposits WHERE shop = :shop AND status = 1 AND answers BETWEEN 0 AND :most");
  return sum.bind(":shop", std::atoll(storeId.c_str())).bind(":most", kDemoAmountMostFen).first() ? sum.integer(0) : 0;
}

void installDemoPayment(LocalService& service) {
  installDemoStore(service);
  demoDepositClock(service);
  demoRouteForOwner(service, "POST", "/v2/api/trade/order",
                    {.where = DemoShopNamed::body, .key = "ownerId", .shape = DemoShape::integer, .audited = true},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& shopId) {
                      return demoDepositCreate(service, request, shopId);
                    });
  demoRouteForAnyone(service, "POST", kDemoDepositNotifyPath,
                     [&service](const RecordedRequest& request) { return demoDepositNotify(service, request); });
  demoRouteForOwner(service, "GET", "/v2/api/payment/business/deposit/history", {DemoShopNamed::query, "ownerId"},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& shopId) {
                      return demoDepositHistory(service, request, shopId);
                    });
  // A deposit is its shop owner's to read: to anyone else its number is no deposit.
  demoRouteForUser(service, "GET", "/v2/api/payment/business/deposit", [&service](const RecordedRequest& request, const std::string& phone) {
    DemoStore& store = demoStore(service);
    auto row = store.prepare("SELECT number, owner_id, status, created_ms, record, shop FROM deposits WHERE number = :number");
    if (!row.bind(":number", request.queryValue("tradeOrderNo").value_or("")).first() ||
        !demoOwnsShop(service, phone, std::to_string(row.integer(5)))) {
      return Reply::envelope(nullptr, 0, "订单不存在");
    }
    return Reply::envelope(demoDepositShown(service, row, request));
  });
  // The store home asks the state of whatever the user had paid last: a deposit of its shop, or a
  // bill, goods or a love card of its own. Another's number is no order.
  demoRouteForUser(service, "GET", "/v2/api/trade/order/status", [&service](const RecordedRequest& request, const std::string& phone) {
    const std::string number = request.queryValue("tradeOrderNo").value_or("");
    if (number.empty()) return Reply::envelope(nullptr, 0, "订单不存在");
    DemoStore& store = demoStore(service);
    auto deposit = store.prepare("SELECT status, shop FROM deposits WHERE number = :number");
    if (deposit.bind(":number", number).first() && demoOwnsShop(service, phone, std::to_string(deposit.integer(1)))) {
      return Reply::envelope(Json{{"tradeOrderNo", number}, {"status", deposit.integer(0)}});
    }
    for (auto paid : {demoBillTradePaid, demoGoodsTradePaid, demoLoveCardPaid}) {
      if (const auto state = paid(service, phone, number)) {
        return Reply::envelope(Json{{"tradeOrderNo", number}, {"status", *state ? 1 : 0}});
      }
    }
    return Reply::envelope(nullptr, 0, "订单不存在");
  });
}

}  // namespace devservice
