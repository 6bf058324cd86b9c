// Merchant deposits of the demo: a trade order made by the deposit screen becomes a deposit
// waiting for payment; the payment stand-in's notice for it (at the order's notify address on this
// service) marks it paid; the deposit records and details show them, with a history for the demo
// shop 201 dated back from the start of the service, each naming its shop as the shop's record
// stands. Deposits made are kept in a file of their shop.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace devservice {

namespace {

struct DemoDeposit {
  std::string id;
  std::string ownerId;
  Json record;  // as the service answers it
};

class DemoDeposits {
 public:
  DemoDeposits(double startSeconds, std::shared_ptr<DemoWorld> world, std::function<std::string(const std::string&)> storeOf,
               std::shared_ptr<DemoCounters> counters)
      : startSeconds_(startSeconds), started_(std::chrono::steady_clock::now()), world_(std::move(world)),
        storeOf_(std::move(storeOf)), counters_(std::move(counters)) {
    seed();
    seeded_ = deposits_.size();
    restore();
  }

  Reply create(const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
    const Json& b = *body;
    const std::string fee = b.contains("totalFee") && b["totalFee"].is_string() ? b["totalFee"].get<std::string>() : "";
    char* end = nullptr;
    const double amount = std::strtod(fee.c_str(), &end);
    if (fee.empty() || *end != '\0' || !(amount > 0)) return Reply::envelope(nullptr, 0, "订单金额不正确");
    const std::string ownerId = b.contains("ownerId") ? textOf(b["ownerId"]) : "";
    if (!demoShopKept("deposits", storeOf_(ownerId))) return Reply::envelope(nullptr, 0, "店铺不存在");
    const std::string host = request.header("Host").value_or("127.0.0.1");
    std::lock_guard lock(mutex_);
    const std::string id = "D" + std::to_string(static_cast<long long>(nowSeconds())) + std::to_string(++count_);
    const std::string notifyUrl = "http://" + host + kNotifyPath;
    add(id, ownerId,
        Json{{"id", id},
             {"title", b.value("title", "")},
             {"descp", b.value("descp", "")},
             {"target", shopName(ownerId, "")},
             {"ownerId", ownerId},
             {"totalFee", fee},
             {"status", 0},
             {"paymentPlatform", b.value("paymentPlatform", 0)},
             {"createTime", millis(nowSeconds())},
             {"notifyUrl", notifyUrl}});
    if (!counters_->keep("deposits", count_) || !save(ownerId)) {
      byId_.erase(id);
      deposits_.pop_back();
      --count_;
      return demoKeepFailureReply();
    }
    return Reply::envelope(Json{{"orderNo", id}, {"notifyUrl", notifyUrl}});
  }

  // The payment service's notice: a paid trade order.
  Reply notify(const RecordedRequest& request) {
    const std::string id = request.formValue("out_trade_no").value_or("");
    const bool paid = request.formValue("trade_status").value_or("") == "TRADE_SUCCESS";
    std::lock_guard lock(mutex_);
    auto found = byId_.find(id);
    if (found == byId_.end() || !paid) return Reply::text("fail", "text/plain");
    Json& status = deposits_[found->second].record["status"];
    const Json before = status;
    status = 1;
    if (!save(deposits_[found->second].ownerId)) {
      status = before;
      return Reply::text("fail", "text/plain");
    }
    return Reply::text("success", "text/plain");
  }

  Reply history(const RecordedRequest& request) {
    const std::string ownerId = request.queryValue("ownerId").value_or("");
    const long page = std::max(1L, std::atol(request.queryValue("pageNumber").value_or("1").c_str()));
    const long size = std::max(1L, std::atol(request.queryValue("pageSize").value_or("10").c_str()));
    std::lock_guard lock(mutex_);
    std::vector<Json> mine;
    // Newest first.
    for (auto it = deposits_.rbegin(); it != deposits_.rend(); ++it) {
      if (it->ownerId == ownerId) mine.push_back(shown(*it, request));
    }
    Json content = Json::array();
    for (size_t i = static_cast<size_t>((page - 1) * size); i < mine.size() && content.size() < static_cast<size_t>(size); ++i) {
      content.push_back(mine[i]);
    }
    return Reply::envelope(Json{{"content", content}, {"totalElements", mine.size()}});
  }

  Reply detail(const RecordedRequest& request) {
    const std::string id = request.queryValue("tradeOrderNo").value_or("");
    std::lock_guard lock(mutex_);
    auto found = byId_.find(id);
    if (found == byId_.end()) return Reply::envelope(nullptr, 0, "订单不存在");
    return Reply::envelope(shown(deposits_[found->second], request));
  }

  Reply status(const RecordedRequest& request) {
    const std::string id = request.queryValue("tradeOrderNo").value_or("");
    std::lock_guard lock(mutex_);
    auto found = byId_.find(id);
    if (found == byId_.end()) return Reply::envelope(nullptr, 0, "订单不存在");
    return Reply::envelope(Json{{"tradeOrderNo", id}, {"status", deposits_[found->second].record["status"]}});
  }

  static constexpr const char* kNotifyPath = "/v2/api/trade/order/notify";

 private:
  static std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    return "";
  }
  // A deposit as answered: naming its shop as the shop's record stands; one of the history is paid
  // at this service's notify address too.
  Json shown(const DemoDeposit& deposit, const RecordedRequest& request) const {
    Json record = deposit.record;
    if (record.value("notifyUrl", "").empty()) {
      record["notifyUrl"] = "http://" + request.header("Host").value_or("127.0.0.1") + kNotifyPath;
    }
    record["target"] = shopName(deposit.ownerId, record.value("target", ""));
    return record;
  }
  static std::string millis(double seconds) { return std::to_string(static_cast<long long>(seconds) * 1000); }
  // The shop's name as its record stands; `otherwise` for a shop the world has no record of.
  std::string shopName(const std::string& ownerId, const std::string& otherwise) const {
    std::lock_guard<std::mutex> lock(world_->mutex);
    const Json shop = demoShopShown(*world_, ownerId, "");
    return shop.is_object() ? shop["name"].get<std::string>() : otherwise;
  }

  // The service's clock: the start time handed over (the app's clock), moved on by real time.
  double nowSeconds() const {
    return startSeconds_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

  void add(const std::string& id, const std::string& ownerId, Json record) {
    byId_[id] = deposits_.size();
    deposits_.push_back({id, ownerId, std::move(record)});
  }

  // Oldest first; the two newest fall within minutes of the start, so in its month.
  void seed() {
    struct Seed {
      double daysAgo;
      int count;
      int status;
    } seeds[] = {{130, 1000, 1}, {100, 500, 1}, {95, 200, 2}, {70, 300, 1}, {65, 100, 1}, {62, 50, 0},
                 {38, 800, 1},   {35, 100, 2},  {33, 200, 1}, {32, 500, 1}, {0.0014, 100, 1}, {0.0007, 300, 0}};
    int n = 0;
    for (const Seed& s : seeds) {
      const double at = startSeconds_ - s.daysAgo * 86400;
      const std::string id = "D" + std::to_string(static_cast<long long>(at)) + "0" + std::to_string(++n);
      char fee[32];
      std::snprintf(fee, sizeof fee, "%.2f", s.count * 0.06);
      add(id, "201",
          Json{{"id", id},
               {"title", "购买" + std::to_string(s.count) + "次-老街面馆"},
               {"descp", "广告充值"},
               {"target", "老街面馆"},
               {"totalFee", fee},
               {"status", s.status},
               {"paymentPlatform", 0},
               {"createTime", millis(at)},
               {"notifyUrl", ""}});
    }
  }

  // The deposits made at the shop of `ownerId` since the demo began (the seeds are made again at
  // each start). False when they could not be kept.
  bool save(const std::string& ownerId) const {
    const std::string shop = storeOf_(ownerId);
    const auto kept = demoShopKept("deposits", shop);
    if (!kept) return false;
    Json made = Json::array();
    for (std::size_t i = seeded_; i < deposits_.size(); ++i) {
      if (storeOf_(deposits_[i].ownerId) != shop) continue;
      made.push_back(Json{{"id", deposits_[i].id}, {"ownerId", deposits_[i].ownerId}, {"record", deposits_[i].record}});
    }
    return kept->save(Json{{"made", made}});
  }

  static std::vector<DemoDeposit> keptDeposits(const Json& kept) {
    std::vector<DemoDeposit> made;
    for (const auto& each : kept.at("made")) {
      DemoDeposit deposit{demoKeptText(each.at("id")), demoKeptText(each.at("ownerId")), each.at("record")};
      for (const char* key : {"title", "descp", "target", "totalFee", "createTime", "notifyUrl"}) {
        (void)demoKeptText(deposit.record.at(key));
      }
      (void)demoKeptInteger(deposit.record.at("status"), 0, 9);
      made.push_back(std::move(deposit));
    }
    return made;
  }

  void restore() {
    std::vector<DemoDeposit> made;
    const std::set<std::string> own = demoRestoreShops("deposits", [&](const std::string& shop, const Json& kept) {
      std::vector<DemoDeposit> mine = keptDeposits(kept);
      for (const auto& deposit : mine) {
        if (storeOf_(deposit.ownerId) != shop) throw std::invalid_argument("another shop's deposit");
      }
      for (auto& deposit : mine) made.push_back(std::move(deposit));
    });
    // The file of before held every shop's deposits and the count.
    long long count = 0;
    DemoKept("deposits").restore([&](const Json& kept) {
      std::vector<DemoDeposit> all = keptDeposits(kept);
      count = demoKeptInteger(kept.at("count"), 0, 1'000'000'000);
      for (auto& deposit : all) {
        if (!own.count(storeOf_(deposit.ownerId))) made.push_back(std::move(deposit));
      }
    });
    // Each shop's in the order they were made (the history shows one shop's).
    for (auto& deposit : made) {
      if (byId_.count(deposit.id)) continue;
      add(deposit.id, deposit.ownerId, std::move(deposit.record));
    }
    // Each deposit made counted one, whatever file was lost since.
    count = std::max(count, static_cast<long long>(deposits_.size() - seeded_));
    count_ = static_cast<unsigned>(std::min(counters_->from("deposits", count), 1'000'000'000LL));
  }

  std::size_t seeded_ = 0;
  std::mutex mutex_;
  double startSeconds_;
  std::chrono::steady_clock::time_point started_;
  std::vector<DemoDeposit> deposits_;
  std::map<std::string, size_t> byId_;
  unsigned count_ = 0;
  std::shared_ptr<DemoWorld> world_;
  std::function<std::string(const std::string&)> storeOf_;  // a shop's store record id, whose file keeps its deposits
  std::shared_ptr<DemoCounters> counters_;
};

}  // namespace

void installDemoPayment(LocalService& service) {
  auto deposits = std::make_shared<DemoDeposits>(
      foundation::now(), demoWorld(service), [&service](const std::string& shopId) { return demoShopId(service, shopId); },
      demoCounters(service));
  service.route("POST", "/v2/api/trade/order", [deposits](const RecordedRequest& r) { return deposits->create(r); });
  service.route("POST", DemoDeposits::kNotifyPath, [deposits](const RecordedRequest& r) { return deposits->notify(r); });
  service.route("GET", "/v2/api/trade/order/status", [&service, deposits](const RecordedRequest& r) {
    Reply reply = deposits->status(r);
    if (demoReplyData(reply)) return reply;
    // A love card's number: its area says whether it is paid.
    const std::string number = r.queryValue("tradeOrderNo").value_or("");
    if (const auto paid = demoLoveCardPaid(service, number)) {
      return Reply::envelope(Json{{"tradeOrderNo", number}, {"status", *paid ? 1 : 0}});
    }
    return reply;
  });
  service.route("GET", "/v2/api/payment/business/deposit/history",
                [deposits](const RecordedRequest& r) { return deposits->history(r); });
  service.route("GET", "/v2/api/payment/business/deposit",
                [deposits](const RecordedRequest& r) { return deposits->detail(r); });
}

}  // namespace devservice
