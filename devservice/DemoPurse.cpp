// Each user's purse and its money movements, one row each in the demo's database: answers and
// rebates fill it, bills, goods and withdrawals spend it, and the wallet shows it. The seeded
// user's starts with the seeded sums and movements of fixed dates before the demo began.
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

namespace {

// The seeded user's cash (18800.00 yuan) and earnings before the demo began: what he has, what
// his seeded withdrawals took (2400.00 of those not refused) and what his seeded paid bill took
// from his wallet (45.00). He never recharged: his cash is what he earned and did not spend.
constexpr long long kDemoPurseSeededBalanceFen = 1880000;
constexpr long long kDemoPurseSeededEarnedBeforeFen = 2124500;
// The one withdrawal the trading records of a database seeded before showed (100.00, twelve days
// before the seed's end), which no withdrawal of his history was.
constexpr long long kDemoPurseLoneWithdrawalMs = kDemoSeedEndMs - 12 * 86400LL * 1000;

// What the seeded user's withdrawals and paid bills took from his purse before the demo began (his
// goods orders' coins: demoSeededGoodsOrderMovements), as his trading records show it: each withdrawal not refused, and each paid bill of
// resources/demo/userorders.json (its wallet cash, its coins and the rebate it earned).
std::vector<DemoMovement> demoPurseSeededSpending() {
  std::vector<DemoMovement> movements;
  for (const auto& w : demoSeededWithdrawals()) {
    if (w.auditStatus != "2") movements.push_back(DemoMovement{"1", "提现", "-" + demoYuan(w.fen), w.atMs});
  }
  for (const Json& order : demoDocument("userorders.json").value("_orders", Json::array())) {
    auto text = [&order](const char* key) { return order.value(key, Json()).is_string() ? order[key].get<std::string>() : std::string(); };
    if (text("status") != "2") continue;
    const long long at = std::atoll(text("createTime").c_str());
    const std::string shop = text("shopId"), name = text("shopName");
    const auto cash = demoAmountFen(Json(text("userAccountDeduction")));
    const auto coins = demoWholeCount(Json(text("ovbDeduction")), kDemoAmountMostFen);
    const auto rebate = demoAmountFen(Json(text("totalRebates")));
    if (cash && *cash > 0) movements.push_back(DemoMovement{"1", "买单-" + name, "-" + demoYuan(*cash), at, shop});
    if (coins && *coins > 0) movements.push_back(DemoMovement{"2", "买单-" + name, "-" + std::to_string(*coins), at, shop});
    if (rebate && *rebate > 0) movements.push_back(DemoMovement{"1", "返利-" + name, "+" + demoYuan(*rebate), at, shop});
  }
  return movements;
}

void demoPurseAddMovement(DemoStore& store, const std::string& phone, const DemoMovement& m) {
  store.prepare(
           "INSERT INTO movements(phone, type, title, fund, at_ms, shop_id)"
           " VALUES (:phone, :type, :title, :fund, :at, :shop)")
      .bind(":phone", phone)
      .bind(":type", m.type)
      .bind(":title", m.title)
      .bind(":fund", m.fund)
      .bind(":at", m.atMs != 0 ? m.atMs : demoNowMillis())
      .bind(":shop", m.shopId)
      .run();
}

// A purse an earlier version kept in "<name>.json"; absent when it is missing or cannot be used
// (the purse then starts from its seed).
struct DemoPurseBefore {
  long long balanceFen = 0, coins = 0, incomeFen = 0;
  std::vector<DemoMovement> movements;
};
std::optional<DemoPurseBefore> demoPurseBefore(const std::string& name, long long coins) {
  const auto kept = demoKeptObjectBefore(name);
  if (!kept) return std::nullopt;
  try {
    DemoPurseBefore purse;
    purse.balanceFen = demoKeptInteger(kept->at("balanceFen"), 0);
    purse.coins = kept->contains("coins") ? demoKeptInteger((*kept)["coins"], 0) : coins;
    purse.incomeFen = kept->contains("incomeFen") ? demoKeptInteger((*kept)["incomeFen"]) : 0;
    for (const auto& m : kept->value("movements", Json::array())) {
      purse.movements.push_back(DemoMovement{demoKeptText(m.at("type")), demoKeptText(m.at("title")),
                                             demoKeptText(m.at("fund")), demoKeptInteger(m.at("at")),
                                             m.contains("shop") ? demoKeptText(m.at("shop")) : std::string()});
    }
    return purse;
  } catch (const std::exception&) {
    demoKeptDamaged(demoKeptBefore(name), "the purse it held starts from its seed");
    return std::nullopt;
  }
}

void demoPursePut(DemoStore& store, const std::string& phone, const DemoPurseBefore& purse) {
  store.prepare(
           "INSERT OR REPLACE INTO purses(phone, balance_fen, coins, income_fen)"
           " VALUES (:phone, :balance, :coins, :income)")
      .bind(":phone", phone)
      .bind(":balance", purse.balanceFen)
      .bind(":coins", purse.coins)
      .bind(":income", purse.incomeFen)
      .run();
  for (const auto& m : purse.movements) demoPurseAddMovement(store, phone, m);
}

}  // namespace

void demoSeedPurses(LocalService&, DemoStore& store) {
  if (store.seeded("purses")) {
    // A database seeded before: the seeded user's trading records show what his withdrawals and
    // his paid bill took, once, in place of the one withdrawal no history had.
    if (!store.seeded("purse-spending")) {
      store.prepare(
               "DELETE FROM movements WHERE phone = :phone AND type = '1' AND title = :title AND fund = :fund AND at_ms = :at")
          .bind(":phone", kDemoSeededPhone)
          .bind(":title", "提现")
          .bind(":fund", "-100.00")
          .bind(":at", kDemoPurseLoneWithdrawalMs)
          .run();
      for (const auto& m : demoPurseSeededSpending()) demoPurseAddMovement(store, kDemoSeededPhone, m);
      store.markSeeded("purse-spending");
    }
    // The coins his seeded goods orders held, which his records never showed taken, once.
    if (!store.seeded("purse-goods-coins")) {
      for (const auto& m : demoSeededGoodsOrderMovements()) demoPurseAddMovement(store, kDemoSeededPhone, m);
      store.markSeeded("purse-goods-coins");
    }
    return;
  }
  // The seeded user's sums, then its movements before the demo began.
  DemoPurseBefore seeded;
  seeded.balanceFen = kDemoPurseSeededBalanceFen;
  seeded.coins = demoDocument("bill.json").value("_wallet", Json::object()).value("coins", 0LL);
  struct Movement {
    const char* type;
    const char* title;
    const char* fund;
    int daysAgo;
  };
  static const Movement kMovements[] = {
      {"1", "答题奖励", "+0.05", 0}, {"2", "看广告得金币", "+20", 1}, {"1", "好友收益", "+1.20", 3},
      {"3", "签到积分", "+5", 6},    {"2", "金币抵扣", "-50", 25},    {"1", "答题奖励", "+0.05", 33},
      {"3", "分享积分", "+10", 40},  {"1", "好友收益", "+2.40", 45},
  };
  for (const auto& m : kMovements) {
    seeded.movements.push_back(DemoMovement{m.type, m.title, m.fund, kDemoSeedEndMs - m.daysAgo * 86400LL * 1000});
  }
  for (const auto& m : demoPurseSeededSpending()) seeded.movements.push_back(m);
  for (const auto& m : demoSeededGoodsOrderMovements()) seeded.movements.push_back(m);
  // What an earlier version kept: the seeded user's purse in "purse.json" (its movements since),
  // every other user's in "purse-<number>.json".
  if (auto kept = demoPurseBefore("purse", seeded.coins)) {
    kept->movements.insert(kept->movements.begin(), seeded.movements.begin(), seeded.movements.end());
    seeded = std::move(*kept);
  }
  demoPursePut(store, kDemoSeededPhone, seeded);
  std::vector<std::string> phones;
  auto users = store.prepare("SELECT phone FROM users WHERE phone <> :seeded");
  users.bind(":seeded", kDemoSeededPhone);
  while (users.step()) phones.push_back(users.text(0));
  for (const auto& phone : phones) {
    if (auto kept = demoPurseBefore("purse-" + phone, 0)) demoPursePut(store, phone, *kept);
  }
  store.markSeeded("purses");
  store.markSeeded("purse-spending");
  store.markSeeded("purse-goods-coins");
}

DemoPurse demoPurse(LocalService& service, const std::string& phone) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto query = store.prepare("SELECT balance_fen, coins, income_fen FROM purses WHERE phone = :phone");
  DemoPurse purse;
  purse.seeded = phone == kDemoSeededPhone;
  if (query.bind(":phone", phone).first()) {
    purse.balanceFen = query.integer(0);
    purse.coins = query.integer(1);
    purse.incomeFen = query.integer(2);
  }
  // What a bill held for a payment whose order ran out is the purse's again.
  const DemoHeldBack back = demoBillsRunOut(service, phone, false);
  purse.balanceFen += back.balanceFen;
  purse.coins += back.coins;
  return purse;
}

void demoPurseMove(LocalService& service, const std::string& phone, const DemoPurseChange& change,
                   const std::vector<DemoMovement>& movements) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  DemoTransaction transaction(store);
  // What bills held for a payment whose order ran out comes back first, for good, so that the
  // change meets the purse as it reads.
  const DemoHeldBack back = demoBillsRunOut(service, phone, true);
  store.prepare("INSERT OR IGNORE INTO purses(phone) VALUES (:phone)").bind(":phone", phone).run();
  store.prepare(
           "UPDATE purses SET balance_fen = balance_fen + :balance, coins = coins + :coins,"
           " income_fen = income_fen + :income WHERE phone = :phone")
      .bind(":balance", change.balanceFen + back.balanceFen)
      .bind(":coins", change.coins + back.coins)
      .bind(":income", change.incomeFen)
      .bind(":phone", phone)
      .run();
  for (const auto& m : back.movements) demoPurseAddMovement(store, phone, m);
  for (const auto& m : movements) demoPurseAddMovement(store, phone, m);
  transaction.commit();
}

std::vector<DemoMovement> demoPurseMovements(LocalService& service, const std::string& phone, const std::string& type) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto query = type.empty() ? store.prepare("SELECT type, title, fund, at_ms, shop_id FROM movements"
                                            " WHERE phone = :phone ORDER BY at_ms DESC, id")
                            : store.prepare("SELECT type, title, fund, at_ms, shop_id FROM movements"
                                            " WHERE phone = :phone AND type = :type ORDER BY at_ms DESC, id");
  query.bind(":phone", phone);
  if (!type.empty()) query.bind(":type", type);
  std::vector<DemoMovement> movements;
  while (query.step()) {
    movements.push_back(DemoMovement{query.text(0), query.text(1), query.text(2), query.integer(3), query.text(4)});
  }
  // What bills held for a payment whose order ran out came back at its expiry, in its place.
  const DemoHeldBack back = demoBillsRunOut(service, phone, false);
  if (back.movements.empty()) return movements;
  for (const auto& m : back.movements) {
    if (type.empty() || m.type == type) movements.push_back(m);
  }
  std::stable_sort(movements.begin(), movements.end(), [](const DemoMovement& a, const DemoMovement& b) { return a.atMs > b.atMs; });
  return movements;
}

long long demoPurseIncomeTodayFen(LocalService& service, const std::string& phone) {
  // The day the records are shown in, by the local clock: from its midnight to the next.
  const std::time_t now = static_cast<std::time_t>(demoNowMillis() / 1000);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  const long long from = static_cast<long long>(std::mktime(&day)) * 1000;
  ++day.tm_mday;
  day.tm_isdst = -1;
  const long long to = static_cast<long long>(std::mktime(&day)) * 1000;
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto query = store.prepare("SELECT title, fund FROM movements"
                             " WHERE phone = :phone AND type = '1' AND at_ms >= :from AND at_ms < :to");
  query.bind(":phone", phone).bind(":from", from).bind(":to", to);
  long long fen = 0;
  while (query.step()) {
    const std::string title = query.text(0), fund = query.text(1);
    const bool earned = title == "答题奖励" || title == "好友收益" || title.rfind("返利-", 0) == 0;
    if (!earned || fund.empty() || fund[0] != '+') continue;
    fen += demoAmountFen(Json(fund.substr(1))).value_or(0);
  }
  return fen;
}

long long demoAccumulatedIncomeFen(const DemoPurse& purse) {
  return (purse.seeded ? kDemoPurseSeededEarnedBeforeFen : 0) + purse.incomeFen;
}

}  // namespace devservice
