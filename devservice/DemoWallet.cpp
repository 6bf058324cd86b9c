// Each user's wallet: the account summary, withdrawals over this month and the one before
// (newest first, ten a page), each one's detail, and withdrawals the user makes, which are kept,
// head the history and come off the balance. The balance is the user's purse, which right
// answers fill and bills and goods spend; the trading records show what the user did
// (withdrawals, answers, bills, goods), newest first. The seeded user also has seeded
// withdrawals, movements and friends' figures with fixed dates before the demo began; a new user
// starts with none. The earnings ranking places the user who signed the request by the earnings
// the summary shows. Withdrawals are kept in the data directory.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

namespace devservice {

namespace {

// One user's withdrawals.
struct DemoWalletUser {
  explicit DemoWalletUser(const std::string& keptName) : kept(keptName) {}
  std::vector<Json> made;  // newest last
  DemoKept kept;
};

struct DemoWalletState {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<DemoWalletUser>> users;  // by number, made on first use

  // The withdrawals of the user of `phone` (called with the mutex held). The seeded user keeps
  // the file of the demo's one-user days.
  DemoWalletUser& of(const std::string& phone) {
    auto& slot = users[phone];
    if (slot) return *slot;
    slot = std::make_unique<DemoWalletUser>(phone == kDemoSeededPhone ? "wallet" : "wallet-" + phone);
    DemoWalletUser& user = *slot;
    user.kept.restore([&user](const Json& kept) {
      std::vector<Json> made;
      for (const auto& record : kept.at("made")) {
        for (const char* key : {"id", "realName", "totalFee", "auditStatus", "createTime"}) (void)demoKeptText(record.at(key));
        made.push_back(record);
      }
      user.made = std::move(made);
    });
    return user;
  }
};


// Fourteen earlier withdrawals, every four days back from the seed's end: about two months.
std::vector<Json> demoWalletHistory() {
  const long long now = kDemoSeedEndMs;
  static const char* const kStatus[] = {"0", "1", "1", "2", "1", "1", "1"};
  std::vector<Json> out;
  for (int i = 0; i < 14; ++i) {
    const long long at = now - (1 + i * 4LL) * 86400 * 1000;
    out.push_back(Json{{"id", "W" + std::to_string(9000 + i)},
                       {"realName", "王小明"},
                       {"totalFee", std::to_string(100 * (1 + i % 3))},
                       {"auditStatus", kStatus[i % 7]},
                       {"createTime", std::to_string(at)}});
  }
  return out;
}

Json demoWalletDetail(const Json& record) {
  Json detail{{"auditStatus", record["auditStatus"]},
              {"auditDescp", record["auditStatus"] == "2" ? "帐号与姓名不符" : ""},
              {"totalFee", record["totalFee"]},
              {"paymentPlatform", 0},
              {"realName", record["realName"]},
              {"thirdPartyAccount", record.value("account", "wang***@example.com")},
              {"createTime", std::strtoll(record["createTime"].get<std::string>().c_str(), nullptr, 10)}};
  return detail;
}

// The earnings ranking of the user who signed the request: the others of
// resources/demo/pages.json and that user with the earnings the wallet shows, under the user
// record's name (else the masked number, as the ranking's share text names the user), highest
// first, and the user's place. The ranking page is anyone's; it asks this with the headers the
// app signs for it, so a request no user signed has no ranking.
void demoWalletRanking(LocalService& service) {
  std::vector<std::pair<std::string, long long>> others;
  const Json listed = demoDocument("pages.json").value("_ranking", Json::object()).value("others", Json::array());
  for (const auto& entry : listed) {
    if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_number_integer()) {
      others.emplace_back(entry[0].get<std::string>(), entry[1].get<long long>());
    }
  }
  service.route("GET", "/app/ranking/ranklist", [&service, others](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    const Json user = demoUserRecord(service, *phone);
    auto purse = demoPurse(service, *phone);
    std::string name = user.value("name", Json("")).is_string() ? user.value("name", "") : "";
    if (name.empty()) {
      name = phone->size() >= 11 ? phone->substr(0, 3) + "xxxx" + phone->substr(7, 4) : *phone;
    }
    long long earned = 0;
    {
      std::lock_guard<std::mutex> lock(purse->mutex);
      earned = demoAccumulatedIncomeFen(*purse);
    }
    auto rows = others;
    // Ties go to the others: the user's place is the one after everyone earning as much or more.
    auto mine = std::find_if(rows.begin(), rows.end(), [earned](const auto& row) { return row.second < earned; });
    const long long place = (mine - rows.begin()) + 1;
    rows.insert(mine, {name, earned});
    Json list = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      list.push_back(Json{{"rankingNum", i + 1},
                          {"name", rows[i].first},
                          {"income", demoYuan(rows[i].second)},
                          {"mine", static_cast<long long>(i) + 1 == place}});
    }
    return Reply::envelope(Json{{"rankingNum", place}, {"list", list}});
  });
}

// A trading record's title as shown: a bill's names its shop as the shop's record stands now.
std::string demoWalletTitle(DemoWorld& world, const DemoMovement& movement) {
  const auto dash = movement.title.find('-');
  if (movement.shopId.empty() || dash == std::string::npos) return movement.title;
  std::lock_guard<std::mutex> lock(world.mutex);
  const Json shop = demoShopShown(world, movement.shopId, "");
  return shop.is_object() ? movement.title.substr(0, dash + 1) + shop["name"].get<std::string>() : movement.title;
}

}  // namespace

void installDemoWallet(LocalService& service) {
  auto state = std::make_shared<DemoWalletState>();
  // The seeded user's files are read at the start (and set aside there when damaged); a new
  // user's on first use.
  demoPurse(service, kDemoSeededPhone);
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->of(kDemoSeededPhone);
  }
  demoWalletRanking(service);
  // The user's withdrawals, newest first: what the user made, then, for the seeded user, the
  // seeded ones.
  auto all = [state](const std::string& phone) {
    std::vector<Json> records;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      const auto& made = state->of(phone).made;
      for (auto it = made.rbegin(); it != made.rend(); ++it) records.push_back(*it);
    }
    if (phone == kDemoSeededPhone) {
      for (auto& record : demoWalletHistory()) records.push_back(record);
    }
    return records;
  };
  service.route("GET", "/v2/api/payment/user/withdrawal/history", [&service, all](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    int page = std::atoi(request.queryValue("pageNumber").value_or("1").c_str());
    if (page < 1) page = 1;
    const auto records = all(*phone);
    Json content = Json::array();
    for (size_t i = (page - 1) * 10; i < records.size() && i < static_cast<size_t>(page) * 10; ++i) {
      content.push_back(records[i]);
    }
    return Reply::envelope(Json{{"content", content}});
  });
  service.route("GET", "/v2/api/payment/user/withdrawal", [&service, all](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    const std::string id = request.queryValue("tradeOrderNo").value_or("");
    for (const auto& record : all(*phone)) {
      if (record["id"] == id) return Reply::envelope(demoWalletDetail(record));
    }
    return Reply::envelope(nullptr, 0, "提现记录不存在");
  });
  // The account of the user's last withdrawal; the seeded user's is the demo data's until it
  // withdraws, a new user has none.
  auto lastAccount = service.handlerFor("GET", "/v2/api/payment/user/thridpart/account/last-time");
  service.route("GET", "/v2/api/payment/user/thridpart/account/last-time",
                [&service, state, lastAccount](const RecordedRequest& request) {
                  const auto phone = demoRequestPhone(service, request);
                  if (!phone) return demoNoUserReply();
                  {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    const auto& made = state->of(*phone).made;
                    for (auto it = made.rbegin(); it != made.rend(); ++it) {
                      const std::string account = it->value("account", "");
                      if (!account.empty()) return Reply::envelope(Json{{"lastTimeThirdPartyAccount", account}});
                    }
                  }
                  if (*phone == kDemoSeededPhone && lastAccount) return lastAccount(request);
                  return Reply::envelope(Json::object());
                });
  service.route("PUT", "/api/user/withdrawal", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    auto purse = demoPurse(service, *phone);
    const long long fen = std::atoll(request.formValue("amount").value_or("0").c_str());
    std::scoped_lock lock(state->mutex, purse->mutex);
    DemoWalletUser& user = state->of(*phone);
    if (fen <= 0 || fen % 10000 != 0) return Reply::envelope(nullptr, 0, "提现金额有误");
    if (fen > purse->balanceFen) return Reply::envelope(nullptr, 0, "可用余额不足");
    // A withdrawal that could not be kept did not happen: the purse is as before, and the reply
    // says it failed.
    const DemoPurse::Mark before = purse->mark();
    purse->balanceFen -= fen;
    if (!purse->record("1", "提现", "-" + demoYuan(fen))) {
      purse->rollBack(before);
      return demoKeepFailureReply();
    }
    user.made.push_back(Json{{"id", "W" + std::to_string(9100 + user.made.size())},
                             {"realName", request.formValue("name").value_or("")},
                             {"account", request.formValue("account").value_or("")},
                             {"totalFee", std::to_string(fen / 100)},
                             {"auditStatus", "0"},
                             {"createTime", std::to_string(demoNowMillis())}});
    Json made = Json::array();
    for (const auto& record : user.made) made.push_back(record);
    if (!user.kept.save(Json{{"made", made}})) {
      user.made.pop_back();
      purse->rollBack(before);
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "提现申请已提交");
  });
  // The seeded user's figures include its earnings before the demo and its friends'; a new
  // user's are its own answers and rebates, and no friends.
  service.route("GET", "/v2/api/account/summary", [&service](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    auto purse = demoPurse(service, *phone);
    long long balance = 0, income = 0, accumulated = 0;
    bool seeded = false;
    {
      std::lock_guard<std::mutex> lock(purse->mutex);
      balance = purse->balanceFen;
      income = purse->incomeFen;
      accumulated = demoAccumulatedIncomeFen(*purse);
      seeded = purse->seeded;
    }
    if (!seeded) {
      return Reply::envelope(Json{{"todayIncomeSum", income},
                                  {"accumulateIncomeSum", accumulated},
                                  {"balance", balance},
                                  {"belowIncomeSum", 0},
                                  {"todayBelowSum", 0},
                                  {"accumulateBelowSum", 0},
                                  {"accumulateBelowSummary", {0, 0, 0, 0, 0, 0}},
                                  {"accumulateIncomeSummary", {income, 0, 0, 0, 0, 0, 0}},
                                  {"todayBelowSummary", {0, 0, 0, 0, 0, 0}},
                                  {"todayIncomeSummary", {income, 0, 0, 0, 0, 0, 0}}});
    }
    return Reply::envelope(Json{{"todayIncomeSum", 150 + income},
                                {"accumulateIncomeSum", accumulated},
                                {"balance", balance},
                                {"belowIncomeSum", 2345},
                                {"todayBelowSum", 3},
                                {"accumulateBelowSum", 16},
                                {"accumulateBelowSummary", {6, 4, 3, 2, 1, 0}},
                                {"accumulateIncomeSummary", {0, 1234, 800, 311, 120, 40, 0}},
                                {"todayBelowSummary", {2, 1, 0, 0, 0, 0}},
                                {"todayIncomeSummary", {0, 120, 30, 0, 0, 0, 0}}});
  });
  // Money movements of this month and the one before, filtered by fund type ("" all, "1" cash,
  // "2" gold, "3" score).
  service.route("GET", "/v2/api/payment/user/funds", [&service, world = demoWorld(service)](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    auto purse = demoPurse(service, *phone);
    struct Movement {
      const char* type;
      const char* title;
      const char* fund;
      int daysAgo;
    };
    static const Movement kMovements[] = {
        {"1", "答题奖励", "+0.50", 0},  {"2", "看广告得金币", "+20", 1}, {"1", "好友收益", "+1.20", 3},
        {"3", "签到积分", "+5", 6},     {"1", "提现", "-100.00", 12},   {"2", "金币抵扣", "-50", 25},
        {"1", "答题奖励", "+0.30", 33}, {"3", "分享积分", "+10", 40},   {"1", "好友收益", "+2.40", 45},
    };
    const std::string type = request.queryValue("fundType").value_or("");
    // What the user did and, for the seeded user, the seeded movements, newest first.
    std::vector<DemoMovement> all;
    bool seeded = false;
    {
      std::lock_guard<std::mutex> lock(purse->mutex);
      all.assign(purse->movements.begin(), purse->movements.end());
      seeded = purse->seeded;
    }
    for (const auto& m : kMovements) {
      if (!seeded) break;
      all.push_back(DemoMovement{m.type, m.title, m.fund, kDemoSeedEndMs - m.daysAgo * 86400LL * 1000});
    }
    std::stable_sort(all.begin(), all.end(), [](const DemoMovement& a, const DemoMovement& b) { return a.atMs > b.atMs; });
    Json funds = Json::array();
    for (const auto& m : all) {
      if (!type.empty() && type != m.type) continue;
      if (m.type.size() != 1 || m.type[0] < '1' || m.type[0] > '3') continue;
      const std::time_t at = static_cast<std::time_t>(m.atMs / 1000);
      std::tm local{};
      localtime_r(&at, &local);
      char month[16], date[32];
      std::strftime(month, sizeof month, "%Y年%m月", &local);
      std::strftime(date, sizeof date, "%m-%d %H:%M", &local);
      // Pictures of the app's bundle, by fund type.
      static const char* const kIcons[] = {"", "ic_money_cash", "ic_money_gold", "ic_money_score"};
      Json record{{"monthText", month}, {"dateText", date}, {"title", demoWalletTitle(*world, m)},
                  {"icon", kIcons[m.type[0] - '0']}, {"fund", m.fund}};
      if (funds.empty() || funds.back()["monthText"] != month) {
        funds.push_back(Json{{"monthText", month}, {"fundsDatas", Json::array()}});
      }
      funds.back()["fundsDatas"].push_back(record);
    }
    return Reply::envelope(Json{{"funds", funds}});
  });
}

}  // namespace devservice
