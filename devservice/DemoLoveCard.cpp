// The love-card page of the demo: the page and its sub-page served from the bundle, its orders
// (one yuan each), the payment stand-in's notice that marks one paid, and each user's paid orders,
// kept in the data directory.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"

#include <cstdio>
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

struct DemoLoveCardOrder {
  std::string userId;
  std::string totalFee;
  bool paid = false;
};

struct DemoLoveCardState {
  std::mutex mutex;
  std::map<std::string, DemoLoveCardOrder> orders;
  std::vector<std::string> paidOrder;  // order numbers, oldest first
  long count = 0;
  DemoKept kept{"love-card"};

  // False when the orders could not be kept.
  bool save() const {
    Json list = Json::object();
    for (const auto& [id, order] : orders) {
      list[id] = Json{{"userId", order.userId}, {"totalFee", order.totalFee}, {"paid", order.paid}};
    }
    return kept.save(Json{{"orders", list}, {"paidOrder", paidOrder}, {"count", count}});
  }

  void restore() {
    kept.restore([this](const Json& kept) {
      std::map<std::string, DemoLoveCardOrder> restored;
      for (const auto& [id, order] : kept.at("orders").items()) {
        restored[id] = {demoKeptText(order.at("userId")), demoKeptText(order.at("totalFee")),
                        order.at("paid").get<bool>()};
      }
      std::vector<std::string> paid;
      for (const auto& id : kept.at("paidOrder")) {
        if (!restored.count(demoKeptText(id))) throw std::invalid_argument("paid order");
        paid.push_back(demoKeptText(id));
      }
      const long restoredCount = static_cast<long>(demoKeptInteger(kept.at("count"), 0, 1'000'000'000));
      orders = std::move(restored);
      paidOrder = std::move(paid);
      count = restoredCount;
    });
  }
};

}  // namespace

void installDemoLoveCard(LocalService& service) {
  auto state = std::make_shared<DemoLoveCardState>();
  state->restore();

  service.route("GET", std::string(kDemoLoveCardPages) + "*", [](const RecordedRequest& request) {
    std::string name = request.path.substr(std::string(kDemoLoveCardPages).size());
    // Only a plain file name of the folder: the bundle refuses anything that leaves it.
    auto data = !name.empty() && name.find('/') == std::string::npos && name.size() > 5 &&
                        name.compare(name.size() - 5, 5, ".html") == 0
                    ? foundation::Bundle::dataForResource("demo/lovecard/" + name)
                    : std::nullopt;
    if (!data) return Reply::text("no such page", "text/plain", 404);
    return Reply::text(*data, "text/html; charset=utf-8");
  });

  // A signed order for the signed-in user: the page sends the headers the app gave it.
  service.route("POST", "/app/lovecard/order", [state](const RecordedRequest& request) {
    if (!request.header("signature") || !request.header("ak")) return Reply::envelope(nullptr, 0, "请先登录");
    auto body = request.jsonBody();
    std::string userId = body && body->is_object() ? body->value("userid", "") : "";
    if (userId.empty()) return Reply::envelope(nullptr, 0, "请先登录");
    std::lock_guard lock(state->mutex);
    char number[32];
    std::snprintf(number, sizeof number, "LC%06ld", ++state->count);
    state->orders[number] = {userId, "1.00", false};
    if (!state->save()) {
      state->orders.erase(number);
      --state->count;
      return demoKeepFailureReply();
    }
    const std::string host = request.header("Host").value_or("127.0.0.1");
    return Reply::envelope(Json{{"orderNo", number},
                                {"productName", "爱心卡捐赠"},
                                {"productDescp", "爱心卡一元捐赠"},
                                {"returnUrl", "http://" + host + kDemoLoveCardNotify},
                                {"totalFee", "1.00"}});
  });

  service.route("POST", kDemoLoveCardNotify, [state](const RecordedRequest& request) {
    const std::string id = request.formValue("out_trade_no").value_or("");
    const bool paid = request.formValue("trade_status").value_or("") == "TRADE_SUCCESS";
    std::lock_guard lock(state->mutex);
    auto found = state->orders.find(id);
    if (found == state->orders.end() || !paid) return Reply::text("fail", "text/plain");
    const bool wasPaid = found->second.paid;
    if (!wasPaid) state->paidOrder.push_back(id);
    found->second.paid = true;
    if (!state->save()) {
      if (!wasPaid) state->paidOrder.pop_back();
      found->second.paid = wasPaid;
      return Reply::text("fail", "text/plain");
    }
    return Reply::text("success", "text/plain");
  });

  // The store home asks the trade order's state of whatever was paid last, a love card too.
  demoAnswerTradeStatus(service, [state](const std::string& number) -> std::optional<bool> {
    std::lock_guard lock(state->mutex);
    auto found = state->orders.find(number);
    if (found == state->orders.end()) return std::nullopt;
    return found->second.paid;
  });

  service.route("GET", "/app/lovecard/summary", [state](const RecordedRequest& request) {
    const std::string userId = request.queryValue("userid").value_or("");
    std::lock_guard lock(state->mutex);
    Json records = Json::array();
    long fen = 0;
    for (const auto& id : state->paidOrder) {
      const auto& order = state->orders[id];
      if (order.userId != userId) continue;
      records.push_back(Json{{"orderNo", id}, {"totalFee", order.totalFee}});
      fen += 100;
    }
    char total[32];
    std::snprintf(total, sizeof total, "%ld.%02ld", fen / 100, fen % 100);
    return Reply::envelope(Json{{"count", records.size()}, {"total", total}, {"records", records}});
  });
}

}  // namespace devservice
