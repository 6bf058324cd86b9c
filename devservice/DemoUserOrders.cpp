// Each user's go-to-shop orders: the seeded user's seeded ones in every state
// (resources/demo/userorders.json) and those each user made from ads since the start, page by
// page, newest first. A cancel is kept, and a cancelled order takes no bill; a bill paid through
// the bill routes shows in its order's state and amounts. Installed after the bill routes, which
// it wraps: what it does not know goes on to them. Each user's orders made and cancels are kept in
// a file of that user in the data directory; the lists of the shop an order was made at read it
// from here as they answer.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace devservice {

namespace {

Json demoUserOrdersRead(const std::string& name) {
  std::ifstream in(foundation::Bundle::resourceDirectory() / "demo" / name);
  std::stringstream text;
  text << in.rdbuf();
  auto document = foundation::parseJson(text.str());
  return document && document->is_object() ? *document : Json::object();
}

std::string demoUserOrdersText(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return "";
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

struct DemoUserOrder {
  Json row;        // the list record
  Json payment;    // the payment result of a seeded order that has one
  Json privileges = Json::array();
  bool viaBill = false;  // the bill routes know it: its payment state comes from them
  bool cancelled = false;
  bool made = false;     // made since the demo began (kept whole; seeds are kept by their cancel only)
};

// One user's go-to-shop orders, newest first, and the file they are kept in.
struct DemoUserOrdersOf {
  explicit DemoUserOrdersOf(const std::string& keptName) : kept(keptName) {}
  std::vector<DemoUserOrder> orders;
  DemoKept kept;
};

class DemoUserOrders {
 public:
  DemoUserOrders(LocalService& service, LocalService::Handler create, LocalService::Handler readyToPay, LocalService::Handler status,
                 LocalService::Handler cancel, std::shared_ptr<DemoShopFacts> facts,
                 long long firstStart)
      : service_(service), create_(std::move(create)), readyToPay_(std::move(readyToPay)), status_(std::move(status)),
        cancel_(std::move(cancel)), ads_(demoAds(service)),
        facts_(std::move(facts)) {
    const Json seeds = demoUserOrdersRead("userorders.json").value("_orders", Json::array());
    for (const Json& seed : seeds) {
      if (!seed.is_object()) continue;
      DemoUserOrder order;
      // A settled order has its own dates; one still open is dated from the demo's first start.
      const long long created = seed.contains("createTime")
                                    ? std::atoll(demoUserOrdersText(seed, "createTime").c_str()) / 1000
                                    : firstStart - seed.value("ageMinutes", 0LL) * 60;
      const long long expires = seed.contains("expireTime")
                                    ? std::atoll(demoUserOrdersText(seed, "expireTime").c_str()) / 1000
                                    : firstStart + static_cast<long long>(seed.value("expireMinutes", 0.0) * 60);
      order.row = Json{{"id", demoUserOrdersText(seed, "id")},
                       {"orderNo", demoUserOrdersText(seed, "orderNo")},
                       {"adId", demoUserOrdersText(seed, "adId")},
                       {"shopId", demoUserOrdersText(seed, "shopId")},
                       {"shopName", demoUserOrdersText(seed, "shopName")},
                       {"shopPhoneNo", demoUserOrdersText(seed, "shopPhoneNo")},
                       {"shopAddress", demoUserOrdersText(seed, "shopAddress")},
                       {"status", demoUserOrdersText(seed, "status")},
                       {"createTime", std::to_string(created * 1000)},
                       {"expireTime", std::to_string(expires * 1000)},
                       {"userId", "1"}};
      order.privileges = seed.value("privileges", Json::array());
      const std::string status = order.row["status"];
      if (status == "1" || status == "2") {
        order.row["ovPayment"] = demoUserOrdersText(seed, "userAccountDeduction");
        order.row["thirdPayment"] = demoUserOrdersText(seed, "thirdPaymentAmount");
        order.payment = Json{{"orderAmount", demoUserOrdersText(seed, "orderAmount")},
                             {"ovbDeduction", demoUserOrdersText(seed, "ovbDeduction")},
                             {"userAccountDeduction", demoUserOrdersText(seed, "userAccountDeduction")},
                             {"thirdPaymentAmount", demoUserOrdersText(seed, "thirdPaymentAmount")},
                             {"totalRebates", demoUserOrdersText(seed, "totalRebates")}};
      }
      // A waiting order that the bill routes also know is paid through them.
      order.viaBill = status == "0";
      seeds_.push_back(order);
    }
    // Every user's files are read at the start (and set aside there when damaged), so that a
    // shop's lists find the orders made at it without reading files as they answer.
    std::lock_guard lock(mutex_);
    of(kDemoSeededPhone);
    for (const auto& phone : demoUserPhones(service)) of(phone);
  }

  Reply list(const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    const int page = std::max(1, std::atoi(request.queryValue("pageNumber").value_or("1").c_str()));
    const int size = std::clamp(std::atoi(request.queryValue("pageSize").value_or("10").c_str()), 1, 50);
    std::lock_guard lock(mutex_);
    auto& orders = of(*phone).orders;
    Json content = Json::array();
    for (std::size_t i = static_cast<std::size_t>(page - 1) * size; i < orders.size() && content.size() < static_cast<std::size_t>(size); ++i) {
      content.push_back(current(orders[i], request));
    }
    return Reply::envelope(Json{{"content", content}});
  }

  // Every order of the user's list as it shows them, and how many there are.
  std::vector<Json> listed(const std::string& phone, const RecordedRequest& like) {
    std::lock_guard lock(mutex_);
    std::vector<Json> rows;
    for (auto& order : of(phone).orders) rows.push_back(current(order, like));
    return rows;
  }
  long long count(const std::string& phone) {
    std::lock_guard lock(mutex_);
    return static_cast<long long>(of(phone).orders.size());
  }

  // Every user's orders made at the shop whose store record is `storeId`, newest first.
  std::vector<DemoVisitOrder> at(const std::string& storeId, const RecordedRequest& like) {
    std::vector<DemoVisitOrder> visits;
    std::lock_guard lock(mutex_);
    for (auto& [phone, user] : users_) {
      for (auto& order : user->orders) {
        if (demoShopId(service_, order.row.value("shopId", "")) != storeId) continue;
        DemoVisitOrder visit{phone, Json(), Json()};
        visit.row = current(order, like, &visit.payment);
        visits.push_back(std::move(visit));
      }
    }
    std::stable_sort(visits.begin(), visits.end(), [](const DemoVisitOrder& a, const DemoVisitOrder& b) {
      return std::atoll(a.row.value("createTime", "0").c_str()) > std::atoll(b.row.value("createTime", "0").c_str());
    });
    return visits;
  }

  Reply create(const RecordedRequest& request) {
    Reply reply = create_ ? create_(request) : Reply::envelope(nullptr, 0, "无法下单");
    auto data = demoReplyData(reply);
    const std::string id = data ? demoUserOrdersText(*data, "id") : "";
    if (id.empty()) return reply;
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard lock(mutex_);
    DemoUserOrdersOf& user = of(*phone);
    auto& orders = user.orders;
    const std::vector<DemoUserOrder> before = orders;
    // A new order under a known id replaces what was kept of the old one.
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                                 [&](const DemoUserOrder& o) { return o.row.value("id", "") == id; }),
                  orders.end());
    DemoUserOrder order;
    order.viaBill = true;
    // Dated by the demo's clock, which its expiry is read against.
    const long long now = demoNowMillis() / 1000;
    order.row = Json{{"id", id}, {"status", "0"}, {"userId", "1"},
                     {"createTime", std::to_string(now * 1000)},
                     {"expireTime", std::to_string((now + 24 * 3600) * 1000)}};
    // What the bill knows of it: number, shop and the ad it came from.
    if (auto info = demoAsk(readyToPay_, "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id, {}, request)) {
      for (const char* key : {"orderNo", "shopId", "shopName", "shopPhoneNo", "shopAddress", "createTime"}) {
        const std::string value = demoUserOrdersText(*info, key);
        if (!value.empty()) order.row[key] = value;
      }
      order.row["adId"] = demoUserOrdersText(*info, "advertisingId");
      order.row["adImage"] = demoUserOrdersText(*info, "advertisingImage");
      Json privileges = Json::array();
      if (info->contains("privileges") && (*info)["privileges"].is_array()) {
        for (const Json& p : (*info)["privileges"]) {
          privileges.push_back(Json{{"privilegeContent", demoUserOrdersText(p, "privilegeContent")}});
        }
      }
      order.privileges = privileges;
    }
    order.made = true;
    orders.insert(orders.begin(), order);
    if (!save(user)) {
      orders = before;
      return demoKeepFailureReply();
    }
    return reply;
  }

  Reply cancel(const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard lock(mutex_);
    DemoUserOrdersOf& user = of(*phone);
    DemoUserOrder* order = find(user, id);
    // Another user's order is none of this user's.
    if (!order) return Reply::envelope(nullptr, 0, "订单不存在");
    const std::string status = current(*order, request).value("status", "");
    if (status != "0" && status != "1") return Reply::envelope(nullptr, 0, "订单当前状态不能取消");
    const DemoUserOrder before = *order;
    order->row["status"] = "4";
    order->cancelled = true;
    if (!save(user)) {
      *order = before;
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr, 1, "订单已取消");
  }

  // The bill routes do not hear of a cancel nor of the time running out: a cancelled or timed-out
  // order takes no bill and no payment.
  Reply unlessCancelled(const std::string& id, const LocalService::Handler& next, const RecordedRequest& request) {
    if (const auto phone = demoRequestPhone(service_, request)) {
      std::lock_guard lock(mutex_);
      DemoUserOrder* order = find(of(*phone), id);
      if (order && order->cancelled) return Reply::envelope(nullptr, 0, "订单已取消");
      if (order && current(*order, request).value("status", "") == "3") return Reply::envelope(nullptr, 0, "订单已超时取消");
    }
    return next ? next(request) : Reply::envelope(nullptr, 0, "订单不存在");
  }

  Reply status(const RecordedRequest& request) {
    const std::string id = request.queryValue("orderId").value_or("");
    const auto phone = demoRequestPhone(service_, request);
    if (!phone) return demoNoUserReply();
    std::unique_lock lock(mutex_);
    DemoUserOrder* order = find(of(*phone), id);
    if (!order) {
      lock.unlock();
      return status_ ? status_(request) : Reply::envelope(nullptr, 0, "订单不存在");
    }
    if (order->viaBill && !order->cancelled && status_) {
      Reply reply = status_(request);
      auto data = demoReplyData(reply);
      // The bill knows nothing of the time running out: a timed-out order is answered from here.
      if (data && demoUserOrdersText(*data, "orderNo") == order->row.value("orderNo", "") &&
          current(*order, request).value("status", "") != "3") {
        return reply;
      }
    }
    Json payment;
    const Json row = current(*order, request, &payment);
    Json result = payment.is_object() ? payment : Json::object();
    for (const auto& [key, from] : std::vector<std::pair<const char*, const char*>>{
             {"advertisingId", "adId"}, {"createTime", "createTime"}, {"orderNumber", "orderNo"},
             {"orderStatus", "status"}, {"shopAddress", "shopAddress"}, {"shopId", "shopId"},
             {"shopName", "shopName"}, {"shopPhoneNo", "shopPhoneNo"}}) {
      result[key] = row.value(from, "");
    }
    result["advertisingImage"] = row.value("adImage", "");
    result["shopLogo"] = row.value("adImage", "");
    result["privilegeInfos"] = order->privileges;
    return Reply::envelope(Json{{"orderNo", row.value("orderNo", "")},
                                {"thirdPaymentAmount", result.value("thirdPaymentAmount", "")},
                                {"ovPaymentAmount", result.value("userAccountDeduction", "")},
                                {"orderPaymentResult", result}});
  }

 private:
  // False when the user's orders could not be kept.
  static bool save(const DemoUserOrdersOf& user) {
    Json made = Json::array();
    Json cancelled = Json::array();
    for (const auto& order : user.orders) {
      if (order.made) made.push_back(Json{{"row", order.row}, {"privileges", order.privileges}, {"cancelled", order.cancelled}});
      else if (order.cancelled) cancelled.push_back(order.row.value("id", ""));
    }
    return user.kept.save(Json{{"made", made}, {"cancelled", cancelled}});
  }

  static void restore(DemoUserOrdersOf& user) {
    user.kept.restore([&user](const Json& kept) {
      std::vector<DemoUserOrder> orders = user.orders;
      for (const auto& id : kept.at("cancelled")) {
        for (auto& order : orders) {
          if (order.row.value("id", "") != demoKeptText(id)) continue;
          order.row["status"] = "4";
          order.cancelled = true;
        }
      }
      for (const auto& kept : kept.at("made")) {
        DemoUserOrder order;
        order.row = kept.at("row");
        // Every field of a row is a text, as the list sends it.
        for (const auto& [key, value] : order.row.items()) {
          if (!value.is_string()) throw std::invalid_argument(key);
        }
        if (order.row.at("id").get<std::string>().empty()) throw std::invalid_argument("row");
        order.privileges = kept.at("privileges");
        if (!order.privileges.is_array()) throw std::invalid_argument("privileges");
        order.cancelled = kept.at("cancelled").get<bool>();
        order.viaBill = true;
        order.made = true;
        const std::string id = order.row.value("id", "");
        orders.erase(std::remove_if(orders.begin(), orders.end(),
                                    [&](const DemoUserOrder& o) { return o.row.value("id", "") == id; }),
                     orders.end());
        orders.push_back(order);
      }
      user.orders = std::move(orders);
    });
  }

  // The orders of the user of `phone`, read on first use (called with the mutex held): the seeded
  // user starts with the seeded orders and keeps the file of the demo's one-user days; a new user
  // starts with none.
  DemoUserOrdersOf& of(const std::string& phone) {
    auto& slot = users_[phone];
    if (slot) return *slot;
    const bool seeded = phone == kDemoSeededPhone;
    slot = std::make_unique<DemoUserOrdersOf>(seeded ? "user-orders" : "user-orders-" + phone);
    if (seeded) slot->orders = seeds_;
    restore(*slot);
    std::stable_sort(slot->orders.begin(), slot->orders.end(), [](const DemoUserOrder& a, const DemoUserOrder& b) {
      return std::atoll(a.row.value("createTime", "0").c_str()) > std::atoll(b.row.value("createTime", "0").c_str());
    });
    return *slot;
  }

  static DemoUserOrder* find(DemoUserOrdersOf& user, const std::string& id) {
    for (auto& order : user.orders) {
      if (order.row.value("id", "") == id) return &order;
    }
    return nullptr;
  }

  // The list record as it stands: the picture's full address, and for an order of the bill
  // routes what they say of its payment; `payment`, when given, gets the payment's state once paid
  // (its "orderPaymentResult"), null before.
  Json current(DemoUserOrder& order, const RecordedRequest& request, Json* payment = nullptr) {
    Json row = order.row;
    const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
    std::string image = row.value("adImage", "");
    if (image.empty()) {
      if (const Json* ad = ads_->find(row.value("adId", ""))) image = ad->value("image", "");
    }
    if (image.rfind("/", 0) == 0) image = host + image;
    row["adImage"] = image;
    // The shop as its record stands now.
    facts_->applyTo(row.value("shopId", ""), row, "shopAddress", "shopPhoneNo", false, "shopName");
    if (payment && order.payment.is_object()) {
      *payment = order.payment;
      (*payment)["privilegeInfos"] = order.privileges;
    }
    if (order.viaBill && !order.cancelled) {
      // Read from the bill itself: the order may be shown to another user than the one who made it.
      auto paid = demoBillStatus(service_, row.value("id", ""));
      // Only a state of this very order counts.
      const bool same = paid && demoUserOrdersText(*paid, "orderNo") == row.value("orderNo", "");
      const Json result = same ? paid->value("orderPaymentResult", Json::object()) : Json::object();
      const std::string state = demoUserOrdersText(result, "orderStatus");
      if (!state.empty()) {
        row["status"] = state;
        row["ovPayment"] = demoUserOrdersText(result, "userAccountDeduction");
        row["thirdPayment"] = demoUserOrdersText(result, "thirdPaymentAmount");
        if (payment) *payment = result;
      }
    }
    // The service cancels an order left waiting past its expiry; nothing here runs on a timer, so
    // the order reads as timed out from then on.
    if (demoUserOrderExpired(row)) row["status"] = "3";
    return row;
  }

  // Whether the order's list record is one still waiting whose expiry has passed.
  static bool demoUserOrderExpired(const Json& row) {
    const std::string status = row.value("status", "");
    if (status != "0" && status != "1") return false;
    const std::string expiry = row.value("expireTime", "");
    return !expiry.empty() && std::atoll(expiry.c_str()) <= demoNowMillis();
  }

  LocalService& service_;
  LocalService::Handler create_, readyToPay_, status_, cancel_;
  std::mutex mutex_;
  std::shared_ptr<const DemoAds> ads_;
  std::shared_ptr<DemoShopFacts> facts_;
  std::vector<DemoUserOrder> seeds_;  // the seeded user's at first
  std::map<std::string, std::unique_ptr<DemoUserOrdersOf>> users_;  // by number, read on first use
};

// The orders of a service, once installed; null before.
std::shared_ptr<DemoUserOrders> demoUserOrdersOf(LocalService& service, std::shared_ptr<DemoUserOrders> installed = nullptr) {
  return std::static_pointer_cast<DemoUserOrders>(
      service.sharedState("user-orders", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

}  // namespace

std::vector<Json> demoGoToShopOrders(LocalService& service, const std::string& phone, const RecordedRequest& like) {
  auto orders = demoUserOrdersOf(service);
  return orders ? orders->listed(phone, like) : std::vector<Json>{};
}

long long demoGoToShopOrderCount(LocalService& service, const std::string& phone) {
  auto orders = demoUserOrdersOf(service);
  return orders ? orders->count(phone) : 0;
}

std::vector<DemoVisitOrder> demoGoToShopOrdersAt(LocalService& service, const std::string& storeId, const RecordedRequest& like) {
  auto orders = demoUserOrdersOf(service);
  return orders ? orders->at(storeId, like) : std::vector<DemoVisitOrder>{};
}

void installDemoUserOrders(LocalService& service) {
  auto orders = std::make_shared<DemoUserOrders>(
      service, service.handlerFor("POST", "/v2/api/usertrade/order"),
      service.handlerFor("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*"),
      service.handlerFor("GET", "/v2/api/userpay/order/status"),
      service.handlerFor("POST", "/v2/api/usertrade/order/cancel/*"), demoShopFacts(service),
      demoFirstStart(service));
  demoUserOrdersOf(service, orders);
  service.route("GET", "/v2/api/usertrade/order", [orders](const RecordedRequest& r) { return orders->list(r); });
  service.route("POST", "/v2/api/usertrade/order", [orders](const RecordedRequest& r) { return orders->create(r); });
  service.route("POST", "/v2/api/usertrade/order/cancel/*", [orders](const RecordedRequest& r) { return orders->cancel(r); });
  service.route("GET", "/v2/api/userpay/order/status", [orders](const RecordedRequest& r) { return orders->status(r); });
  for (const char* path : {"/v2/api/userpay/order/readyToPayTradeOrderDetail/*", "/v2/api/userpay/order/calculatePayment/*"}) {
    service.route("GET", path, [orders, next = service.handlerFor("GET", path)](const RecordedRequest& r) {
      return orders->unlessCancelled(r.path.substr(r.path.rfind('/') + 1), next, r);
    });
  }
  service.route("POST", "/v2/api/userpay/order/payment",
                [orders, next = service.handlerFor("POST", "/v2/api/userpay/order/payment")](const RecordedRequest& r) {
                  const auto body = r.jsonBody();
                  const std::string id = body ? demoUserOrdersText(*body, "orderId") : "";
                  return orders->unlessCancelled(id, next, r);
                });
}

}  // namespace devservice
