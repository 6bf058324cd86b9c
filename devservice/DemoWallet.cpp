// Each user's wallet: the account summary, withdrawals over this month and the one before
// (newest first, ten a page), each one's detail, and withdrawals the user makes, which head the
// history and come off the balance. The balance is the user's purse, which right answers fill
// and bills and goods spend; the trading records show what the user did (withdrawals, answers,
// bills, goods), newest first. The seeded user also has seeded withdrawals, movements and
// friends' figures with fixed dates before the demo began; a new user starts with none. The
// earnings ranking is one board of every user by the earnings the summary shows: everyone sees
// its top rows, and each user its own place on it.
// Withdrawals and the board are rows of the demo's database.
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

namespace {

// The first id of a withdrawal made in the demo, above the seeded ones.
constexpr long long kDemoWalletFirstId = 9100;
// The account the seeded user's withdrawals before the demo went to, whole: his last account.
constexpr const char* kDemoWalletSeededAccount = "wangxiaoming@example.com";

// A withdrawal as its row holds it.
struct DemoWalletWithdrawal {
  long long id = 0;
  std::string realName, account, totalFee, auditStatus;
  long long createdMs = 0;
  bool hasAccount = false;  // some kept by an earlier version name none
};

Json demoWalletRecord(const DemoWalletWithdrawal& w) {
  Json record{{"id", "W" + std::to_string(w.id)},
              {"realName", w.realName},
              {"totalFee", w.totalFee},
              {"auditStatus", w.auditStatus},
              {"createTime", std::to_string(w.createdMs)}};
  if (w.hasAccount) record["account"] = w.account;
  return record;
}

void demoWalletInsert(DemoStore& store, const std::string& phone, const DemoWalletWithdrawal& w) {
  auto insert = store.prepare(
      "INSERT OR IGNORE INTO withdrawals(id, phone, real_name, account, total_fee, audit_status, created_ms)"
      " VALUES (:id, :phone, :name, :account, :fee, :status, :at)");
  if (w.id > 0) {
    insert.bind(":id", w.id);
  } else {
    insert.bind(":id", nullptr);
  }
  insert.bind(":phone", phone).bind(":name", w.realName).bind(":fee", w.totalFee).bind(":status", w.auditStatus);
  if (w.hasAccount) {
    insert.bind(":account", w.account);
  } else {
    insert.bind(":account", nullptr);
  }
  insert.bind(":at", w.createdMs).run();
}

// The withdrawals an earlier version kept in "<name>.json", oldest first; none when the file is
// missing or cannot be used.
std::vector<DemoWalletWithdrawal> demoWalletBefore(const std::string& name) {
  const auto kept = demoKeptObjectBefore(name);
  if (!kept) return {};
  try {
    std::vector<DemoWalletWithdrawal> made;
    for (const auto& record : kept->at("made")) {
      DemoWalletWithdrawal w;
      const std::string& id = demoKeptText(record.at("id"));
      w.realName = demoKeptText(record.at("realName"));
      w.totalFee = demoKeptText(record.at("totalFee"));
      w.auditStatus = demoKeptText(record.at("auditStatus"));
      w.createdMs = std::strtoll(demoKeptText(record.at("createTime")).c_str(), nullptr, 10);
      if (record.contains("account")) {
        w.account = demoKeptText(record.at("account"));
        w.hasAccount = true;
      }
      // Each user's ids started at the same number: one that another user has is given anew.
      const std::string digits = id.size() > 1 && id[0] == 'W' ? id.substr(1) : std::string();
      if (!digits.empty() && digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos) {
        w.id = std::stoll(digits);
      }
      made.push_back(std::move(w));
    }
    return made;
  } catch (const std::exception&) {
    demoKeptDamaged(demoKeptBefore(name), "the withdrawals it held are left out");
    return {};
  }
}

}  // namespace

// The seeded user's earlier withdrawals, and each user's an earlier version kept, once.
void demoSeedWithdrawals(LocalService&, DemoStore& store) {
  if (store.seeded("withdrawals")) {
    // A database seeded before kept the seeded withdrawals without their account: they went to
    // his whole one, once.
    if (store.seeded("withdrawals-seeded-account")) return;
    store.prepare("UPDATE withdrawals SET account = :account WHERE phone = :phone AND id < :first AND account IS NULL")
        .bind(":account", kDemoWalletSeededAccount)
        .bind(":phone", kDemoSeededPhone)
        .bind(":first", kDemoWalletFirstId)
        .run();
    store.markSeeded("withdrawals-seeded-account");
    return;
  }
  for (const auto& seeded : demoSeededWithdrawals()) {
    DemoWalletWithdrawal w;
    w.id = seeded.id;
    w.realName = "王小明";
    w.totalFee = std::to_string(seeded.fen / 100);
    w.auditStatus = seeded.auditStatus;
    w.createdMs = seeded.atMs;
    w.account = kDemoWalletSeededAccount;
    w.hasAccount = true;
    demoWalletInsert(store, kDemoSeededPhone, w);
  }
  store.markSeeded("withdrawals-seeded-account");
  store.idsAbove("withdrawals", kDemoWalletFirstId - 1);
  // What an earlier version kept: the seeded user's in "wallet.json", every other user's in
  // "wallet-<number>.json".
  std::vector<std::string> phones;
  auto users = store.prepare("SELECT phone FROM users");
  while (users.step()) phones.push_back(users.text(0));
  for (const auto& phone : phones) {
    for (auto w : demoWalletBefore(phone == kDemoSeededPhone ? "wallet" : "wallet-" + phone)) {
      if (w.id < kDemoWalletFirstId) w.id = 0;
      demoWalletInsert(store, phone, w);
      if (store.changes() == 0) {
        w.id = 0;
        demoWalletInsert(store, phone, w);
      }
    }
  }
  store.markSeeded("withdrawals");
}

namespace {

DemoWalletWithdrawal demoWalletRow(const DemoStatement& row) {
  DemoWalletWithdrawal w;
  w.id = row.integer(0);
  w.realName = row.text(1);
  w.hasAccount = !row.isNull(2);
  w.account = row.text(2);
  w.totalFee = row.text(3);
  w.auditStatus = row.text(4);
  w.createdMs = row.integer(5);
  return w;
}

Json demoWalletDetail(const DemoWalletWithdrawal& w) {
  return Json{{"auditStatus", w.auditStatus},
              {"auditDescp", w.auditStatus == "2" ? "帐号与姓名不符" : ""},
              {"totalFee", w.totalFee},
              {"paymentPlatform", 0},
              {"realName", w.realName},
              {"thirdPartyAccount", w.account},
              {"createTime", w.createdMs}};
}

// The rows of the earnings ranking that everyone sees: the top of the board.
constexpr long long kDemoWalletBoardRows = 20;

}  // namespace

// The earnings board: every user and the seeded others of resources/demo/pages.json (who have no
// account), one row each, highest earnings first and, among equal earnings, in the order they came
// on the board (the seeded others first, then users as they joined). A user's earnings are the
// wallet's (demoAccumulatedIncomeFen); the database itself puts each new user on the board and
// follows each change of a purse's earnings, whichever area makes it, so the ranking reads the
// board's index and never the users one by one. The board is seeded once every user and purse is
// (their seed and import): what the database put on it while they were seeded makes way for the
// board in its order, which counts what they hold once.
void demoSeedEarningsBoard(LocalService&, DemoStore& store) {
  if (store.seeded("earnings-board")) {
    // A database seeded before counted the seeded user's earnings before the demo at less than
    // his cash and withdrawals: his row is his earnings as the wallet shows them, once.
    if (store.seeded("earnings-board-seeded-user")) return;
    DemoPurse seeded;
    seeded.seeded = true;
    store.prepare(
             "UPDATE earnings_board SET earned_fen = :before + coalesce((SELECT income_fen FROM purses WHERE phone = :seeded), 0)"
             " WHERE phone = :seeded")
        .bind(":before", demoAccumulatedIncomeFen(seeded))
        .bind(":seeded", kDemoSeededPhone)
        .run();
    store.markSeeded("earnings-board-seeded-user");
    return;
  }
  store.exec("DELETE FROM earnings_board");
  const Json others = demoDocument("pages.json").value("_ranking", Json::object()).value("others", Json::array());
  for (const auto& entry : others) {
    if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_number_integer()) {
      store.prepare("INSERT INTO earnings_board(name, earned_fen) VALUES (:name, :earned)")
          .bind(":name", entry[0].get<std::string>())
          .bind(":earned", entry[1].get<long long>())
          .run();
    }
  }
  // Every user there is (all of a database kept before the board), in the order they joined.
  DemoPurse seeded;
  seeded.seeded = true;
  store.prepare(
           "INSERT OR IGNORE INTO earnings_board(phone, earned_fen)"
           " SELECT u.phone, COALESCE(p.income_fen, 0) + CASE WHEN u.phone = :seeded THEN :before ELSE 0 END"
           " FROM users u LEFT JOIN purses p ON p.phone = u.phone ORDER BY u.id")
      .bind(":seeded", kDemoSeededPhone)
      .bind(":before", demoAccumulatedIncomeFen(seeded))
      .run();
  store.markSeeded("earnings-board");
  store.markSeeded("earnings-board-seeded-user");
}

namespace {

// The earnings ranking: the top rows of the one board, the same for everyone, a user under its
// record's name (else the masked number, as the ranking's share text names the user), and the place
// of the user who signed the request, which may lie beyond the rows. The ranking page is anyone's;
// it asks this with the headers the app signs for it, so a request no user signed has no ranking.
void demoWalletRanking(LocalService& service) {
  demoRouteForUser(service, "GET", "/app/ranking/ranklist", [&service](const RecordedRequest&, const std::string& phone) {
    DemoStore& store = demoStore(service);
    auto own = store.prepare("SELECT entry, earned_fen FROM earnings_board WHERE phone = :phone");
    long long entry = 0, earned = 0;
    if (own.bind(":phone", phone).first()) {
      entry = own.integer(0);
      earned = own.integer(1);
    }
    // Those ahead: everyone earning more, and those earning as much who came on the board first,
    // from the board's kept counts (earnings_counts): of each higher sum, of the whole blocks of
    // 2^16 and of 2^8 entries before this entry's, and of the entries before it in its own block.
    auto ahead = store.prepare(
        "SELECT (SELECT coalesce(sum(entries), 0) FROM earnings_counts WHERE span = 0 AND earned_fen > :earned)"
        " + (SELECT coalesce(sum(entries), 0) FROM earnings_counts"
        "    WHERE span = 16 AND earned_fen = :earned AND block < (:entry >> 16))"
        " + (SELECT coalesce(sum(entries), 0) FROM earnings_counts"
        "    WHERE span = 8 AND earned_fen = :earned AND block >= ((:entry >> 16) << 8) AND block < (:entry >> 8))"
        " + (SELECT count(*) FROM earnings_board"
        "    WHERE earned_fen = :earned AND entry >= ((:entry >> 8) << 8) AND entry < :entry)");
    ahead.bind(":earned", earned).bind(":entry", entry).first();
    const long long place = ahead.integer(0) + 1;

    auto top = store.prepare("SELECT entry, phone, name, earned_fen FROM earnings_board"
                             " ORDER BY earned_fen DESC, entry LIMIT :rows");
    top.bind(":rows", kDemoWalletBoardRows);
    struct Row {
      long long entry;
      bool isUser;
      std::string phone, name;
      long long earned;
    };
    std::vector<Row> rows;
    while (top.step()) rows.push_back(Row{top.integer(0), !top.isNull(1), top.text(1), top.text(2), top.integer(3)});
    Json list = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string name = rows[i].name;
      if (rows[i].isUser) {
        const Json user = demoUserRecord(service, rows[i].phone);
        name = user.value("name", Json("")).is_string() ? user.value("name", "") : "";
        if (name.empty()) name = demoMaskedPhone(rows[i].phone);
      }
      list.push_back(Json{{"rankingNum", i + 1},
                          {"name", name},
                          {"income", demoYuan(rows[i].earned)},
                          {"mine", rows[i].isUser && rows[i].entry == entry}});
    }
    return Reply::envelope(Json{{"rankingNum", place}, {"list", list}});
  });
}

// A trading record's title as shown: a bill's names its shop as the shop's record stands now.
std::string demoWalletTitle(LocalService& service, const DemoMovement& movement) {
  const auto dash = movement.title.find('-');
  if (movement.shopId.empty() || dash == std::string::npos) return movement.title;
  const Json shop = demoShopShown(service, movement.shopId, "");
  return shop.is_object() ? movement.title.substr(0, dash + 1) + shop["name"].get<std::string>() : movement.title;
}

}  // namespace

std::vector<DemoSeededWithdrawal> demoSeededWithdrawals() {
  // Fourteen, every four days back from the seed's end: about two months.
  static const char* const kStatus[] = {"0", "1", "1", "2", "1", "1", "1"};
  std::vector<DemoSeededWithdrawal> made;
  for (int i = 0; i < 14; ++i) {
    made.push_back(DemoSeededWithdrawal{9000 + i, 10000LL * (1 + i % 3), kStatus[i % 7], kDemoSeedEndMs - (1 + i * 4LL) * 86400 * 1000});
  }
  return made;
}

std::optional<std::string> demoWithdrawalPayeeRefused(const std::string& account, const std::string& name) {
  if (account.empty() || account.find('*') != std::string::npos) return std::string("请填写完整的支付宝帐号");
  if (name.empty()) return std::string("请填写真实姓名");
  return std::nullopt;
}

void installDemoWallet(LocalService& service) {
  installDemoStore(service);
  demoWalletRanking(service);
  // The user's withdrawals, newest first, ten a page.
  demoRouteForUser(service, "GET", "/v2/api/payment/user/withdrawal/history",
                   [&service](const RecordedRequest& request, const std::string& phone) {
                     int page = std::atoi(request.queryValue("pageNumber").value_or("1").c_str());
                     if (page < 1) page = 1;
                     auto query = demoStore(service).prepare(
                         "SELECT id, real_name, account, total_fee, audit_status, created_ms FROM withdrawals"
                         " WHERE phone = :phone ORDER BY created_ms DESC, id DESC LIMIT 10 OFFSET :skip");
                     query.bind(":phone", phone).bind(":skip", (page - 1) * 10LL);
                     Json content = Json::array();
                     while (query.step()) content.push_back(demoWalletRecord(demoWalletRow(query)));
                     return Reply::envelope(Json{{"content", content}});
                   });
  demoRouteForUser(service, "GET", "/v2/api/payment/user/withdrawal", [&service](const RecordedRequest& request, const std::string& phone) {
    const std::string id = request.queryValue("tradeOrderNo").value_or("");
    const std::string digits = id.size() > 1 && id[0] == 'W' ? id.substr(1) : std::string();
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return Reply::envelope(nullptr, 0, "提现记录不存在");
    }
    auto query = demoStore(service).prepare(
        "SELECT id, real_name, account, total_fee, audit_status, created_ms FROM withdrawals"
        " WHERE id = :id AND phone = :phone");
    if (!query.bind(":id", std::stoll(digits)).bind(":phone", phone).first()) return Reply::envelope(nullptr, 0, "提现记录不存在");
    return Reply::envelope(demoWalletDetail(demoWalletRow(query)));
  });
  // The account of the user's last withdrawal, whole as the user gave it, to that user alone; none
  // for a user who never withdrew. An account holding a mask (one a version before filled in
  // masked and a withdrawal then took as it stood) is no account, and is passed over.
  demoRouteForUser(service, "GET", "/v2/api/payment/user/thridpart/account/last-time",
                   [&service](const RecordedRequest&, const std::string& phone) {
                     auto query = demoStore(service).prepare(
                         "SELECT account FROM withdrawals WHERE phone = :phone AND account <> '' AND instr(account, '*') = 0"
                         " ORDER BY created_ms DESC, id DESC LIMIT 1");
                     if (query.bind(":phone", phone).first()) {
                       return Reply::envelope(Json{{"lastTimeThirdPartyAccount", query.text(0)}});
                     }
                     return Reply::envelope(Json::object());
                   });
  demoRouteForUser(service, "PUT", "/api/user/withdrawal", [&service](const RecordedRequest& request, const std::string& phone) {
    // The amount in fen as digits, the account and its holder's name as typed; a body without
    // them withdraws no amount.
    const auto body = DemoBody::readOrEmpty(request, DemoBody::Kind::form,
                                            {demoWithin(demoDigits("amount"), 0, kDemoAmountMostFen), demoText("account"), demoText("name")});
    if (!body) return demoUnreadBodyReply();
    // In fen, whole hundreds of yuan (none: anything else).
    const long long fen = demoWholeCount(Json(body->text("amount")), kDemoAmountMostFen).value_or(0);
    if (fen == 0 || fen % 10000 != 0) return Reply::envelope(nullptr, 0, "提现金额有误");
    if (fen > demoPurse(service, phone).balanceFen) return Reply::envelope(nullptr, 0, "可用余额不足");
    if (const auto refused = demoWithdrawalPayeeRefused(body->text("account"), body->text("name"))) {
      return Reply::envelope(nullptr, 0, *refused);
    }
    DemoWalletWithdrawal w;
    w.realName = body->text("name");
    w.account = body->text("account");
    w.hasAccount = true;
    w.totalFee = std::to_string(fen / 100);
    w.auditStatus = "0";
    w.createdMs = demoNowMillis();
    demoWalletInsert(demoStore(service), phone, w);
    demoPurseMove(service, phone, DemoPurseChange{-fen, 0, 0}, {DemoMovement{"1", "提现", "-" + demoYuan(fen)}});
    return Reply::envelope(nullptr, 1, "提现申请已提交");
  });
  // The seeded user's figures include its earnings before the demo and its friends'; a new
  // user's are its own answers and rebates, and no friends.
  demoRouteForUser(service, "GET", "/v2/api/account/summary", [&service](const RecordedRequest&, const std::string& phone) {
    const DemoPurse purse = demoPurse(service, phone);
    const long long balance = purse.balanceFen, income = purse.incomeFen, accumulated = demoAccumulatedIncomeFen(purse);
    // What the trading records of the demo's today hold, for every user alike.
    const long long today = demoPurseIncomeTodayFen(service, phone);
    if (!purse.seeded) {
      return Reply::envelope(Json{{"todayIncomeSum", today},
                                  {"accumulateIncomeSum", accumulated},
                                  {"balance", balance},
                                  {"belowIncomeSum", 0},
                                  {"todayBelowSum", 0},
                                  {"accumulateBelowSum", 0},
                                  {"accumulateBelowSummary", {0, 0, 0, 0, 0, 0}},
                                  {"accumulateIncomeSummary", {income, 0, 0, 0, 0, 0, 0}},
                                  {"todayBelowSummary", {0, 0, 0, 0, 0, 0}},
                                  {"todayIncomeSummary", {today, 0, 0, 0, 0, 0, 0}}});
    }
    return Reply::envelope(Json{{"todayIncomeSum", today},
                                {"accumulateIncomeSum", accumulated},
                                {"balance", balance},
                                {"belowIncomeSum", 2345},
                                {"todayBelowSum", 3},
                                {"accumulateBelowSum", 16},
                                {"accumulateBelowSummary", {6, 4, 3, 2, 1, 0}},
                                {"accumulateIncomeSummary", {0, 1234, 800, 311, 120, 40, 0}},
                                {"todayBelowSummary", {2, 1, 0, 0, 0, 0}},
                                {"todayIncomeSummary", {today, 0, 0, 0, 0, 0, 0}}});
  });
  // Money movements, newest first, filtered by fund type ("" all, "1" cash, "2" gold, "3" score).
  demoRouteForUser(service, "GET", "/v2/api/payment/user/funds",
                   [&service](const RecordedRequest& request, const std::string& phone) {
                     const std::string type = request.queryValue("fundType").value_or("");
                     Json funds = Json::array();
                     for (const auto& m : demoPurseMovements(service, phone, type)) {
                       if (m.type.size() != 1 || m.type[0] < '1' || m.type[0] > '3') continue;
                       const std::time_t at = static_cast<std::time_t>(m.atMs / 1000);
                       std::tm local{};
                       localtime_r(&at, &local);
                       char month[16], date[32];
                       std::strftime(month, sizeof month, "%Y年%m月", &local);
                       std::strftime(date, sizeof date, "%m-%d %H:%M", &local);
                       // Pictures of the app's bundle, by fund type.
                       static const char* const kIcons[] = {"", "ic_money_cash", "ic_money_gold", "ic_money_score"};
                       Json record{{"monthText", month}, {"dateText", date}, {"title", demoWalletTitle(service, m)},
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
