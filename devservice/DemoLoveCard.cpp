// The love-card page of the demo: the page and its sub-page served from the bundle, its orders
// (one yuan each), the payment stand-in's notice that marks one paid, and each user's paid orders,
// rows of the demo's database.
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Bundle.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoLoveCardPages = "/app/lovecard/";
constexpr const char* kDemoLoveCardNotify = "/app/lovecard/notify";
// What the app signs the pages' calls over.
constexpr const char* kDemoLoveCardSigned = "webTest";

// The id of an order number ("LC000012"); absent for a text that names none.
std::optional<long long> demoLoveCardId(const std::string& number) {
  const std::string digits = number.size() > 2 && number.compare(0, 2, "LC") == 0 ? number.substr(2) : std::string();
  if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(digits);
}

std::string demoLoveCardNumber(long long id) {
  char number[32];
  std::snprintf(number, sizeof number, "LC%06lld", id);
  return number;
}

// What an earlier version kept in "love-card.json": the orders, the paid ones in the order they
// were paid, and how many numbers were given. Left out when it cannot be used.
void demoLoveCardImport(DemoStore& store) {
  const auto kept = demoKeptObjectBefore("love-card");
  if (!kept) return;
  struct Order {
    long long id;
    std::string userId, totalFee;
    std::optional<long long> paidSeq;
  };
  std::map<std::string, Order> orders;
  long long count = 0;
  try {
    for (const auto& [number, order] : kept->at("orders").items()) {
      const auto id = demoLoveCardId(number);
      if (!id) throw std::invalid_argument("order number");
      orders[number] = Order{*id, demoKeptText(order.at("userId")), demoKeptText(order.at("totalFee")), std::nullopt};
      if (!order.at("paid").is_boolean()) throw std::invalid_argument("paid");
    }
    long long seq = 0;
    for (const auto& number : kept->at("paidOrder")) {
      auto found = orders.find(demoKeptText(number));
      if (found == orders.end()) throw std::invalid_argument("paid order");
      found->second.paidSeq = ++seq;
    }
    count = demoKeptInteger(kept->at("count"), 0, 1'000'000'000);
  } catch (const std::exception&) {
    demoKeptDamaged(demoKeptBefore("love-card"), "the love-card orders it held are left out");
    return;
  }
  for (const auto& [number, order] : orders) {
    store.prepare("INSERT INTO love_card_orders(id, user_id, total_fee, paid_seq) VALUES (:id, :user, :fee, :paid)")
        .bind(":id", order.id)
        .bind(":user", order.userId)
        .bind(":fee", order.totalFee)
        .bind(":paid", order.paidSeq)
        .run();
  }
  // Numbers go on where they stopped.
  store.idsAbove("love_card_orders", count);
}

}  // namespace

// What an earlier version kept of the love cards, once.
void demoSeedLoveCards(LocalService&, DemoStore& store) {
  if (store.seeded("love-card")) return;
  demoLoveCardImport(store);
  store.markSeeded("love-card");
}

namespace {

// The id an order names its user by: the user record's, as the page knows it; empty for no user.
std::string demoLoveCardUser(LocalService& service, const std::string& phone) {
  const Json user = demoUserRecord(service, phone);
  return user.is_object() && user.contains("id") && user["id"].is_string() ? user["id"].get<std::string>() : "";
}

}  // namespace

std::optional<bool> demoLoveCardPaid(LocalService& service, const std::string& phone, const std::string& number) {
  const auto id = demoLoveCardId(number);
  if (!id) return std::nullopt;
  const std::string user = demoLoveCardUser(service, phone);
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto query = store.prepare("SELECT paid_seq IS NOT NULL FROM love_card_orders WHERE id = :id AND user_id = :user");
  if (user.empty() || !query.bind(":id", *id).bind(":user", user).first()) return std::nullopt;
  return query.integer(0) != 0;
}

void installDemoLoveCard(LocalService& service) {
  installDemoStore(service);

  demoRouteForAnyone(service, "GET", std::string(kDemoLoveCardPages) + "*", [](const RecordedRequest& request) {
    std::string name = request.path.substr(std::string(kDemoLoveCardPages).size());
    // Only a plain file name of the folder: the bundle refuses anything that leaves it.
    auto data = !name.empty() && name.find('/') == std::string::npos && name.size() > 5 &&
                        name.compare(name.size() - 5, 5, ".html") == 0
                    ? foundation::Bundle::dataForResource("demo/lovecard/" + name)
                    : std::nullopt;
    if (!data) return Reply::text("no such page", "text/plain", 404);
    return Reply::text(*data, "text/html; charset=utf-8");
  });

  // An order of the signed user, whose headers the page sends as the app gave them: whatever user
  // its body names, the order is the signer's.
  demoRouteForPageUser(service, "POST", "/app/lovecard/order", kDemoLoveCardSigned,
                       [&service](const RecordedRequest& request, const std::string& phone) {
    // The page sends the user's id and the card's one price; nothing of it is taken (the order is
    // the signer's, at the card's price), but a body of another kind or shape is not the page's.
    if (!DemoBody::read(request, DemoBody::Kind::json, {demoId("userid"), demoDecimal("totalFee")})) return demoUnreadBodyReply();
    const std::string userId = demoLoveCardUser(service, phone);
    if (userId.empty()) return demoNoUserReply();
    DemoStore& store = demoStore(service);
    store.prepare("INSERT INTO love_card_orders(user_id, total_fee) VALUES (:user, :fee)").bind(":user", userId).bind(":fee", "1.00").run();
    const std::string number = demoLoveCardNumber(store.lastInsertId());
    const std::string host = request.header("Host").value_or("127.0.0.1");
    return Reply::envelope(Json{{"orderNo", number},
                                {"productName", "爱心卡捐赠"},
                                {"productDescp", "爱心卡一元捐赠"},
                                {"returnUrl", "http://" + host + kDemoLoveCardNotify},
                                {"totalFee", "1.00"}});
  });

  demoRouteForAnyone(service, "POST", kDemoLoveCardNotify, [&service](const RecordedRequest& request) {
    const auto notice = demoPaymentNotice(request);
    if (!notice) return Reply::text("fail", "text/plain");
    const auto id = demoLoveCardId(notice->text("out_trade_no"));
    const bool paid = notice->text("trade_status") == "TRADE_SUCCESS";
    if (!id || !paid) return Reply::text("fail", "text/plain");
    DemoStore& store = demoStore(service);
    auto found = store.prepare("SELECT paid_seq IS NOT NULL, total_fee FROM love_card_orders WHERE id = :id");
    if (!found.bind(":id", *id).first()) return Reply::text("fail", "text/plain");
    // Only the payment of the card's sum pays it.
    if (!demoNoticeIsOf(*notice, demoAmountFen(Json(found.text(1))))) return Reply::text("fail", "text/plain");
    const bool wasPaid = found.integer(0) != 0;
    if (!wasPaid) {
      store.prepare(
               "UPDATE love_card_orders SET paid_seq = (SELECT COALESCE(MAX(paid_seq), 0) + 1 FROM love_card_orders)"
               " WHERE id = :id")
          .bind(":id", *id)
          .run();
    }
    return Reply::text("success", "text/plain");
  });

  // The signed user's paid orders, whatever user the address names, and the user's number as the
  // page shows it.
  demoRouteForPageUser(service, "GET", "/app/lovecard/summary", kDemoLoveCardSigned,
                       [&service](const RecordedRequest&, const std::string& phone) {
    const std::string userId = demoLoveCardUser(service, phone);
    auto query = demoStore(service).prepare(
        "SELECT id, total_fee FROM love_card_orders WHERE user_id = :user AND paid_seq IS NOT NULL ORDER BY paid_seq");
    query.bind(":user", userId);
    Json records = Json::array();
    long fen = 0;
    while (query.step()) {
      records.push_back(Json{{"orderNo", demoLoveCardNumber(query.integer(0))}, {"totalFee", query.text(1)}});
      fen += 100;
    }
    char total[32];
    std::snprintf(total, sizeof total, "%ld.%02ld", fen / 100, fen % 100);
    return Reply::envelope(
        Json{{"count", records.size()}, {"total", total}, {"records", records}, {"maskedMobile", demoMaskedPhone(phone)}});
  });
}

}  // namespace devservice
