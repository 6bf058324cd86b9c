// The demo merchant's shops as the stand-in service keeps them: a store update of shop 201, 202 or
// 203, a saved privilege, the answer counts an ad release spends and a paid deposit buys, and the
// shop's withdrawals from its balance are what the next detail and managed-shops replies carry;
// its name, address, phone and place are also what every other route shows of the shop (DemoShopFacts).
// The counts beside the store home's lists are those lists' lengths as they stand.
// Pictures go by the keys the upload host gave; a key of a picture uploaded to this service is
// served back from it. With a data directory the shops live in its "demo-service" folder and
// outlast a restart. Installed after the ad release and the deposits, whose routes it wraps.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace devservice {

namespace {

constexpr const char* kDemoStoreEditDetailPath = "/api/shop/detail/";
constexpr const char* kDemoStoreEditManagedPath = "/api/shop/managed";

struct DemoStoreEditState {
  std::shared_ptr<DemoWorld> world;  // the shops' records, each kept in its own file; its mutex guards them
  Json managed = Json::object();      // the managed-shops reply's "data"
  Json industries = Json::array();
};

std::string demoStoreEditIndustryName(const Json& industries, const std::string& id) {
  for (const auto& top : industries) {
    if (!top.is_object() || !top.contains("children") || !top["children"].is_array()) continue;
    for (const auto& child : top["children"]) {
      if (child.is_object() && child.value("id", "") == id) return child.value("name", "");
    }
  }
  return "";
}

// A shop as replied: pictures the demo uploaded are addressed on the host the client reached.
Json demoStoreEditReplied(const Json& shop, const RecordedRequest& request) {
  Json replied = shop;
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string stored = replied.value(field, "");
    if (stored.rfind("/demo/", 0) == 0) replied[field] = host + stored;
  }
  return replied;
}

// Keeps the shop after a change of it, which was `before`: a change that could not be kept is
// undone and the request fails.
bool demoStoreEditKeep(const DemoStoreEditState& state, Json& shop, Json before) {
  if (state.world->keepShop(shop.value("id", ""))) return true;
  shop = std::move(before);
  return false;
}

Reply demoStoreEditUpdate(DemoStoreEditState& state, const RecordedRequest& request) {
  const std::string id = request.path.substr(std::string(kDemoStoreEditDetailPath).size());
  std::lock_guard<std::mutex> lock(state.world->mutex);
  auto it = state.world->shops.find(id);
  if (it == state.world->shops.end()) return Reply::envelope(Json(), 0, "店铺不存在");
  Json& shop = it->second;
  if (shop.value("auditStatus", "") == "0") return Reply::envelope(Json(), 0, "商家资料正在审核中，无法修改");
  const Json before = shop;
  auto form = [&request](const char* key) { return request.formValue(key).value_or(""); };
  for (const char* key : {"name", "phoneNo", "address", "contacts", "contactPhone"}) {
    if (form(key).empty()) return Reply::envelope(Json(), 0, "资料未填写完整");
  }
  for (const char* key : {"name", "phoneNo", "registNo", "address", "contacts", "contactPhone"}) shop[key] = form(key);
  if (!form("shopLongitude").empty()) shop["longitude"] = form("shopLongitude");
  if (!form("shopLatitude").empty()) shop["latitude"] = form("shopLatitude");
  if (!form("industry").empty()) {
    shop["industry"] = Json{{"id", form("industry")}, {"name", demoStoreEditIndustryName(state.industries, form("industry"))}};
  }
  if (!form("district").empty()) shop["district"] = Json{{"id", form("district")}};
  const std::pair<const char*, const char*> pictures[] = {{"logo", "logo"},
                                                          {"artificialPerson1", "artificialPerson1"},
                                                          {"artificialPerson2", "artificialPerson2"},
                                                          {"businessLicense", "businessLicense"}};
  for (const auto& [formKey, field] : pictures) {
    const std::string key = form(formKey);
    if (key.empty() || key == shop.value(std::string(field) + "Key", "")) continue;
    shop[std::string(field) + "Key"] = key;
    // A picture uploaded here is served from here; another key keeps the address it had.
    if (key.rfind("upload-", 0) == 0 && demoIsUploadKey(key)) shop[field] = "/demo/uploads/" + key;
  }
  if (!demoStoreEditKeep(state, shop, before)) return demoKeepFailureReply();
  return Reply::envelope(Json::object());
}

std::string demoStoreEditText(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key)) return "";
  if (body[key].is_string()) return body[key].get<std::string>();
  if (body[key].is_number()) return body[key].dump();
  return "";
}

// The shop's counts, each the length of the list its store home opens as the merchant who sent
// `request` reads it. Called without the world's lock: the areas asked take it under their own.
void demoStoreEditCounts(LocalService& service, Json& shop, const RecordedRequest& request) {
  const std::string id = demoStoreEditText(shop, "id");
  shop["goodsOnlineCount"] = std::to_string(demoShopGoodsOnSale(service, id));
  const DemoShopOrderCounts orders = demoShopOrderCounts(service, id, request);
  shop["orderCount"] = std::to_string(orders.consumed);
  shop["likeToShopNum"] = std::to_string(orders.all);
  if (auto followers = demoStoreFollowers(service, id)) shop["favoritedNum"] = *followers;
}

// A saved privilege as the shop record carries it: its text, days and amounts.
Reply demoStoreEditPrivilege(DemoStoreEditState& state, const RecordedRequest& request) {
  auto body = request.jsonBody();
  if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
  std::lock_guard<std::mutex> lock(state.world->mutex);
  auto it = state.world->shops.find(demoStoreEditText(*body, "shopId"));
  if (it == state.world->shops.end()) return Reply::envelope(nullptr, 0, "店铺不存在");
  const auto startDay = demoDayMillis(demoStoreEditText(*body, "startTime"));
  const auto endDay = demoDayMillis(demoStoreEditText(*body, "endTime"));
  if (!startDay || !endDay || *startDay > *endDay) return Reply::envelope(nullptr, 0, "优惠日期有误");
  const std::string start = std::to_string(*startDay), end = std::to_string(*endDay);
  const bool coin = demoStoreEditText(*body, "privilegeType") == "1";
  const std::string type = demoStoreEditText(*body, "preferentialContentType");
  auto amount = [&](const char* key) {
    const double value = std::atof(demoStoreEditText(*body, key).c_str());
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text);
  };
  std::string policy;
  Json preferential = Json::object();
  if (type == "0") {
    if (!(std::atof(demoStoreEditText(*body, "discount").c_str()) > 0)) return Reply::envelope(nullptr, 0, "请填写折扣");
    // A discount reads with one decimal, as the editor takes it ("8.5").
    char discount[32];
    std::snprintf(discount, sizeof discount, "%.1f", std::atof(demoStoreEditText(*body, "discount").c_str()));
    policy = std::string("全场") + discount + "折";
    preferential["discount"] = demoStoreEditText(*body, "discount");
  } else {
    if (!(std::atof(demoStoreEditText(*body, "fullPrice").c_str()) > 0)) return Reply::envelope(nullptr, 0, "请填写满减金额");
    policy = "满" + amount("fullPrice") + "元减" + amount("reductionPrice") + "元";
    preferential["fullPrice"] = demoStoreEditText(*body, "fullPrice");
    preferential["reductionPrice"] = demoStoreEditText(*body, "reductionPrice");
  }
  Json& shop = it->second;
  const Json before = shop;
  const std::string prefix = coin ? "ovb" : "";
  auto key = [&prefix](const std::string& name) {
    if (prefix.empty()) return name;
    return prefix + static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))) + name.substr(1);
  };
  shop[key("preferentialPolicy")] = policy;
  shop[key("privilegeStartTime")] = start;
  shop[key("privilegeEndTime")] = end;
  shop[key("privilegeType")] = coin ? "1" : "0";
  shop[key("preferentialContentType")] = type.empty() ? "1" : type;
  shop[key("preferential")] = preferential;
  if (coin && shop.value("ovbPrivilegeId", "").empty()) shop["ovbPrivilegeId"] = "8" + it->first;
  if (!demoStoreEditKeep(state, shop, before)) return demoKeepFailureReply();
  return Reply::envelope(nullptr, 1, "优惠已保存");
}

// Adds `delta` to a count text of the shop (never below 0).
void demoStoreEditAdd(Json& shop, const char* key, long long delta) {
  const long long now = std::atoll(shop.value(key, "0").c_str());
  shop[key] = std::to_string(std::max(0LL, now + delta));
}

// The shop's counts and money: releases spend answer counts, paid deposits buy them, the shop's
// withdrawals come off its balance, and a privilege saved is the shop's.
void demoStoreEditAccounts(LocalService& service, const std::shared_ptr<DemoStoreEditState>& state) {
  auto release = service.handlerFor("POST", "/v2/api/advertising");
  service.route("POST", "/v2/api/advertising", [state, release](const RecordedRequest& request) {
    auto body = request.jsonBody();
    const std::string shopId = body ? demoStoreEditText(*body, "shopId") : "";
    const long long cap = body ? std::atoll(demoStoreEditText(*body, "maxInterestNum").c_str()) : 0;
    Reply reply = release ? release(request) : Reply::envelope(nullptr, 0, "无法发布");
    auto sent = foundation::parseJson(reply.body);
    if (!sent || !sent->is_object() || sent->value("status", 0) != 1) return reply;
    std::lock_guard<std::mutex> lock(state->world->mutex);
    if (auto it = state->world->shops.find(shopId); it != state->world->shops.end()) {
      const Json before = it->second;
      demoStoreEditAdd(it->second, "pullOnAdvertisingNum", -cap);
      if (!demoStoreEditKeep(*state, it->second, before)) return demoKeepFailureReply();
    }
    return reply;
  });

  // A deposit's payment notice: once the deposit turns paid, its shop has the counts it bought.
  auto notify = service.handlerFor("POST", "/v2/api/trade/order/notify");
  auto deposit = service.handlerFor("GET", "/v2/api/payment/business/deposit");
  service.route("POST", "/v2/api/trade/order/notify", [state, notify, deposit](const RecordedRequest& request) {
    auto record = [&]() -> Json {
      if (!deposit) return Json();
      RecordedRequest ask;
      ask.method = "GET";
      ask.path = "/v2/api/payment/business/deposit";
      ask.query = {{"tradeOrderNo", request.formValue("out_trade_no").value_or("")}};
      ask.headers = request.headers;
      auto body = foundation::parseJson(deposit(ask).body);
      return body && body->is_object() && (*body)["data"].is_object() ? (*body)["data"] : Json();
    };
    const Json before = record();
    Reply reply = notify ? notify(request) : Reply::text("fail", "text/plain");
    const Json after = record();
    if (!before.is_object() || !after.is_object() || before.value("status", 0) == 1 || after.value("status", 0) != 1) {
      return reply;
    }
    const double fee = std::atof(demoStoreEditText(after, "totalFee").c_str());
    const long long counts = std::llround(fee / 0.06);
    std::lock_guard<std::mutex> lock(state->world->mutex);
    if (auto it = state->world->shops.find(demoStoreEditText(after, "ownerId")); it != state->world->shops.end()) {
      const Json before = it->second;
      demoStoreEditAdd(it->second, "pullOnAdvertisingNum", counts);
      if (!demoStoreEditKeep(*state, it->second, before)) return Reply::text("fail", "text/plain");
    }
    return reply;
  });

  service.route("POST", "/v2/api/privilege",
                [state](const RecordedRequest& request) { return demoStoreEditPrivilege(*state, request); });

  service.route("GET", "/v2/api/shops/getShopAvailableDeduction", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->world->mutex);
    auto it = state->world->shops.find(request.queryValue("shopId").value_or(""));
    if (it == state->world->shops.end()) return Reply::envelope(nullptr, 0, "店铺不存在");
    // The balance is kept in fen; the withdrawal screen shows this figure as yuan.
    const long long fen = std::atoll(it->second.value("shopTradeBalance", "0").c_str());
    return Reply::envelope(Json{{"availableDeduction", demoYuan(std::max(0LL, fen))}});
  });
  service.route("PUT", "/v2/api/shops/withdrawal", [state](const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式不正确");
    const Json param = body->value("param", Json::object());
    const long long fen = std::atoll(demoStoreEditText(param, "amount").c_str());
    std::lock_guard<std::mutex> lock(state->world->mutex);
    auto it = state->world->shops.find(demoStoreEditText(*body, "shopId"));
    if (it == state->world->shops.end()) return Reply::envelope(nullptr, 0, "店铺不存在");
    if (fen <= 0 || fen % 10000 != 0) return Reply::envelope(nullptr, 0, "提现金额有误");
    if (fen > std::atoll(it->second.value("shopTradeBalance", "0").c_str())) return Reply::envelope(nullptr, 0, "可提现余额不足");
    const Json before = it->second;
    demoStoreEditAdd(it->second, "shopTradeBalance", -fen);
    if (!demoStoreEditKeep(*state, it->second, before)) return demoKeepFailureReply();
    return Reply::envelope(nullptr, 1, "提现申请已提交");
  });
}

}  // namespace

void installDemoStoreEdit(LocalService& service) {
  auto state = std::make_shared<DemoStoreEditState>();
  state->world = demoWorld(service);
  Json managed = demoBundledBody("GET", kDemoStoreEditManagedPath);
  if (managed.is_object() && managed["data"].is_object()) state->managed = managed["data"];
  Json industries = demoBundledBody("GET", "/v2/api/resources/industry");
  if (industries.is_object() && industries["data"].is_object()) {
    state->industries = industries["data"].value("industrys", Json::array());
  }

  std::vector<std::string> shops;
  {
    std::lock_guard<std::mutex> lock(state->world->mutex);
    for (const auto& [id, shop] : state->world->shops) shops.push_back(id);
  }
  // Any shop's record, by its one id (a registered shop's too).
  service.route("GET", std::string(kDemoStoreEditDetailPath) + "*", [&service, state](const RecordedRequest& request) {
    const std::string id = request.path.substr(std::string(kDemoStoreEditDetailPath).size());
    Json shop;
    {
      std::lock_guard<std::mutex> lock(state->world->mutex);
      auto found = state->world->shops.find(id);
      if (found == state->world->shops.end()) {
        return Reply::json(Json{{"status", 0}, {"data", nullptr}, {"message", "店铺不存在"}, {"code", ""}}, 404);
      }
      shop = demoStoreEditReplied(found->second, request);
    }
    demoStoreEditCounts(service, shop, request);
    return Reply::envelope(Json{{"shop", shop}});
  });
  for (const auto& id : shops) service.removeRoute("GET", kDemoStoreEditDetailPath + id);
  service.route("PUT", std::string(kDemoStoreEditDetailPath) + "*",
                [state](const RecordedRequest& request) { return demoStoreEditUpdate(*state, request); });
  demoStoreEditAccounts(service, state);
  // The asking user's shops: a user who owns none gets an empty list, the store list's own state.
  service.route("GET", kDemoStoreEditManagedPath, [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    Json data = state->managed.is_object() ? state->managed : Json::object();
    Json listed = Json::array();
    {
      std::lock_guard<std::mutex> lock(state->world->mutex);
      for (const auto& id : state->world->shopsOf(*phone)) listed.push_back(demoStoreEditReplied(state->world->shops[id], request));
    }
    // The list shows each shop as its detail does.
    for (auto& shop : listed) demoStoreEditCounts(service, shop, request);
    data["shops"] = listed;
    return Reply::envelope(data);
  });
}


}  // namespace devservice
