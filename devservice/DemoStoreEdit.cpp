// The demo merchant's shops as their store records stand (DemoShops.cpp): a store update of a shop
// its user owns, a saved privilege and the shop's withdrawals from its balance are what the next
// detail and managed-shops replies carry; its name, address, phone and place are also what every
// other route shows of the shop (DemoShopFacts). The counts beside the store home's lists are
// those lists' lengths as they stand, and the answers it may spend are what it had less what its
// releases took and more what its paid deposits bought. A withdrawal is kept as a record of its
// own (the account it goes to, its holder, sum and time) beside the balance it took. Pictures go
// by the keys the upload host gave; a key of a picture uploaded to this service is served back
// from it.
#include "devservice/DemoBody.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoStoreEditDetailPath = "/api/shop/detail/";
constexpr const char* kDemoStoreEditManagedPath = "/api/shop/managed";

struct DemoStoreEditState {
  Json managed = Json::object();  // the managed-shops reply's "data"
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
    const std::string stored = demoRecordText(replied, field);
    if (stored.rfind("/demo/", 0) == 0) replied[field] = host + stored;
  }
  return replied;
}

std::string demoStoreEditText(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key)) return "";
  if (body[key].is_string()) return body[key].get<std::string>();
  if (body[key].is_number()) return body[key].dump();
  return "";
}

// The shop's counts, each the length of the list its store home opens as the merchant who sent
// `request` reads it.
void demoStoreEditCounts(LocalService& service, Json& shop, const RecordedRequest& request) {
  const std::string id = demoStoreEditText(shop, "id");
  shop["goodsOnlineCount"] = std::to_string(demoShopGoodsOnSale(service, id));
  const DemoShopOrderCounts orders = demoShopOrderCounts(service, id, request);
  shop["orderCount"] = std::to_string(orders.consumed);
  shop["likeToShopNum"] = std::to_string(orders.all);
  if (auto followers = demoStoreFollowers(service, id)) shop["favoritedNum"] = *followers;
}

Reply demoStoreEditUpdate(LocalService& service, const DemoStoreEditState& state, const RecordedRequest& request,
                          const std::string& id) {
  // The fourteen keys of the store data form: the editor sends its phones as typed, the name
  // within the 36 characters its counter allows, the place as the map pick's degrees, the industry
  // and district by their ids.
  const auto body = DemoBody::readOrEmpty(
      request, DemoBody::Kind::form,
      {demoLongest(demoText("name"), kDemoShopNameLongest), demoText("logo"), demoText("registNo"), demoText("artificialPerson1"),
       demoText("artificialPerson2"), demoText("businessLicense"), demoDigits("industry"), demoText("phoneNo"), demoDigits("district"),
       demoText("address"), demoLongitude("shopLongitude"), demoLatitude("shopLatitude"), demoText("contacts"),
       demoText("contactPhone")});
  if (!body) return demoUnreadBodyReply();
  auto found = demoShopRecord(service, id);
  if (!found) return Reply::envelope(Json(), 0, "店铺不存在");
  Json& shop = *found;
  if (demoRecordText(shop, "auditStatus") == "0") return Reply::envelope(Json(), 0, "商家资料正在审核中，无法修改");
  // A body that names none of them (or is no form) has nothing filled in, as it was always answered.
  auto form = [&body](const char* key) { return body->text(key); };
  auto keptId = [&shop](const char* key) { return demoRecordText(demoRecordObject(shop, key), "id"); };
  // What the editor checks before it saves, as the shop will stand: a name, an industry, a phone, a
  // logo, an area, an address and an applicant with a phone (a field the form leaves empty keeps
  // what the shop has for the industry, the area and the logo).
  const bool logo = !form("logo").empty() || !demoRecordText(shop, "logoKey").empty() || !demoRecordText(shop, "logo").empty();
  const bool industry = !form("industry").empty() || !keptId("industry").empty();
  const bool district = !form("district").empty() || !keptId("district").empty();
  for (const char* key : {"name", "phoneNo", "address", "contacts", "contactPhone"}) {
    if (form(key).empty()) return Reply::envelope(Json(), 0, "资料未填写完整");
  }
  if (!logo || !industry || !district) return Reply::envelope(Json(), 0, "资料未填写完整");
  // The industry and the district are ids the basic data gives, or the ones the shop has.
  if (!form("industry").empty() && form("industry") != keptId("industry") && !demoIsIndustryId(form("industry"))) {
    return Reply::envelope(Json(), 0, "所属行业不存在");
  }
  if (!form("district").empty() && form("district") != keptId("district") && !demoIsDistrictId(form("district"))) {
    return Reply::envelope(Json(), 0, "所在地区不存在");
  }
  for (const char* key : {"name", "phoneNo", "registNo", "address", "contacts", "contactPhone"}) shop[key] = form(key);
  if (!form("shopLongitude").empty()) shop["longitude"] = form("shopLongitude");
  if (!form("shopLatitude").empty()) shop["latitude"] = form("shopLatitude");
  if (!form("industry").empty()) {
    shop["industry"] = Json{{"id", form("industry")}, {"name", demoStoreEditIndustryName(state.industries, form("industry"))}};
  }
  if (!form("district").empty()) shop["district"] = Json{{"id", form("district")}};
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string key = form(field);
    if (key.empty() || key == demoRecordText(shop, std::string(field) + "Key")) continue;
    shop[std::string(field) + "Key"] = key;
    // A picture uploaded here is served from here; another key keeps the address it had.
    if (key.rfind("upload-", 0) == 0 && demoIsUploadKey(key)) shop[field] = "/demo/uploads/" + key;
  }
  demoShopSaveRecord(service, id, shop);
  return Reply::envelope(Json::object());
}

// A saved privilege as the shop record carries it: its text, days and amounts. It holds what the
// privilege editor checks before it sends, each refused with the editor's own words, in its order.
Reply demoStoreEditPrivilege(LocalService& service, const RecordedRequest& request, const std::string& id) {
  const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                   {demoId("shopId"), demoDay("startTime"), demoDay("endTime"),
                                    demoOneOf("privilegeType", {"0", "1"}), demoOneOf("preferentialContentType", {"0", "1", "2"}),
                                    demoDecimal("fullPrice"), demoDecimal("reductionPrice"), demoDecimal("discount")});
  if (!body) return demoUnreadBodyReply();
  const auto shop = demoShopRecord(service, id);
  if (!shop) return Reply::envelope(nullptr, 0, "店铺不存在");
  auto refused = [](const char* message) { return Reply::envelope(nullptr, 0, message); };
  if (body->text("startTime").empty()) return refused("请输入开始时间");
  if (body->text("endTime").empty()) return refused("请输入结束时间");
  const std::string type = body->text("preferentialContentType");
  if (type.empty()) return refused("请输入优惠政策");
  if (body->text("startTime") == body->text("endTime")) return refused("开始时间和介绍时间最少相差一天哦");
  // The text users read is made of these figures: a discount, or a least bill and a sum off it.
  const bool discounted = type == "0";
  for (const char* figure : discounted ? std::vector<const char*>{"discount"} : std::vector<const char*>{"fullPrice", "reductionPrice"}) {
    if (body->text(figure).empty()) return refused("请输入优惠内容");
  }
  const auto startDay = demoDayMillis(body->text("startTime"));
  const auto endDay = demoDayMillis(body->text("endTime"));
  const bool coin = body->text("privilegeType") == "1";
  // A figure is kept as the editor sent it.
  auto kept = [&body](const char* key) { return Json(body->text(key)); };
  std::string policy;
  Json preferential = Json::object();
  if (discounted) {
    const auto discount = demoHundredths(Json(body->text("discount")), kDemoDiscountMost);
    if (!discount || *discount == 0) return refused("折扣有误");
    // A discount reads with one decimal, as the editor takes it ("8.5").
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(*discount) / 100);
    policy = std::string("全场") + shown + "折";
    preferential["discount"] = kept("discount");
  } else {
    const auto full = demoAmountFen(Json(body->text("fullPrice")));
    const auto reduction = demoAmountFen(Json(body->text("reductionPrice")));
    if (!full || *full == 0 || !reduction) return refused("满减金额有误");
    // A sum off no larger than the bill it needs: the editor's own check (equal sums pass).
    if (*reduction > *full) return refused("减钱的优惠力度不能大于消费金额哦〜");
    policy = "满" + demoYuan(*full) + "元减" + demoYuan(*reduction) + "元";
    preferential["fullPrice"] = kept("fullPrice");
    preferential["reductionPrice"] = kept("reductionPrice");
  }
  // The editor orders no dates; a privilege that ends before it starts is none the service keeps.
  if (!startDay || !endDay || *startDay > *endDay) return refused("优惠日期有误");
  // What the shop's privilege of the kind held before, its own id and script included.
  Json fields = Json::object();
  for (const char* name : {"privilegeId", "privilegeScript"}) {
    const std::string key =
        coin ? "ovb" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + (name + 1) : name;
    if (shop->contains(key)) fields[name] = (*shop)[key];
  }
  fields["preferentialPolicy"] = policy;
  fields["privilegeStartTime"] = std::to_string(*startDay);
  fields["privilegeEndTime"] = std::to_string(*endDay);
  fields["privilegeType"] = coin ? "1" : "0";
  fields["preferentialContentType"] = type;
  fields["preferential"] = preferential;
  if (coin && fields.value("privilegeId", Json("")).is_string() && fields.value("privilegeId", "").empty()) {
    fields["privilegeId"] = "8" + id;
  }
  demoShopSavePrivilege(service, id, coin, fields);
  return Reply::envelope(nullptr, 1, "优惠已保存");
}

}  // namespace

void installDemoStoreEdit(LocalService& service) {
  installDemoStore(service);
  auto state = std::make_shared<DemoStoreEditState>();
  Json managed = demoBundledBody("GET", kDemoStoreEditManagedPath);
  if (managed.is_object() && managed["data"].is_object()) state->managed = managed["data"];
  Json industries = demoBundledBody("GET", "/v2/api/resources/industry");
  if (industries.is_object() && industries["data"].is_object()) {
    state->industries = industries["data"].value("industrys", Json::array());
  }

  // Any shop's record, by its one id (a registered shop's too): the bundled replies of the seeded
  // shops give way to it.
  for (const auto& id : demoOwnedShops(service)) service.removeRoute("GET", kDemoStoreEditDetailPath + id);
  const DemoShopNamed inPath{DemoShopNamed::tail, kDemoStoreEditDetailPath};
  demoRouteForOwner(service, "GET", std::string(kDemoStoreEditDetailPath) + "*", inPath,
                    [&service](const RecordedRequest& request, const std::string&, const std::string& id) {
                      auto found = demoShopRecord(service, id);
                      if (!found) {
                        return Reply::json(Json{{"status", 0}, {"data", nullptr}, {"message", "店铺不存在"}, {"code", ""}}, 404);
                      }
                      Json shop = demoStoreEditReplied(*found, request);
                      demoStoreEditCounts(service, shop, request);
                      return Reply::envelope(Json{{"shop", shop}});
                    });
  demoRouteForOwner(service, "PUT", std::string(kDemoStoreEditDetailPath) + "*", inPath,
                    [&service, state](const RecordedRequest& request, const std::string&, const std::string& id) {
                      return demoStoreEditUpdate(service, *state, request, id);
                    });
  demoRouteForOwner(service, "POST", "/v2/api/privilege",
                    {.where = DemoShopNamed::body, .key = "shopId", .audited = true},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& id) {
                      return demoStoreEditPrivilege(service, request, id);
                    });
  // The shop's privileges as they stand: the one at its till and the coin privilege, those it gives.
  demoRouteForOwner(service, "GET", "/v2/api/privilege", {DemoShopNamed::query, "shopId"},
                    [&service](const RecordedRequest&, const std::string&, const std::string& id) {
                      Json given = Json::array();
                      for (bool coin : {false, true}) {
                        if (const auto privilege = demoShopPrivilege(service, id, coin); privilege && privilege->is_object()) {
                          given.push_back(*privilege);
                        }
                      }
                      return Reply::envelope(given);
                    });
  demoRouteForOwner(service, "GET", "/v2/api/shops/getShopAvailableDeduction", {DemoShopNamed::query, "shopId"},
                    [&service](const RecordedRequest&, const std::string&, const std::string& id) {
                      const auto shop = demoShopRecord(service, id);
                      if (!shop) return Reply::envelope(nullptr, 0, "店铺不存在");
                      // The balance is kept in fen; the withdrawal screen shows this figure as yuan.
                      const long long fen = std::atoll(demoRecordText(*shop, "shopTradeBalance", "0").c_str());
                      return Reply::envelope(Json{{"availableDeduction", demoYuan(std::max(0LL, fen))}});
                    });
  // A withdrawal comes off the balance and is kept with its account, holder, sum and time.
  demoRouteForOwner(service, "PUT", "/v2/api/shops/withdrawal", {DemoShopNamed::body, "shopId"},
                    [&service](const RecordedRequest& request, const std::string& phone, const std::string& id) {
                      const auto body = DemoBody::read(
                          request, DemoBody::Kind::json,
                          {demoId("shopId"), demoObject("param", {demoText("account"), demoOneOf("accountType", {"ALIPAY"}),
                                                                      demoWithin(demoDigits("amount"), 0, kDemoAmountMostFen),
                                                                      demoText("name")})});
                      if (!body) return demoUnreadBodyReply();
                      // In fen, whole hundreds of yuan (none: anything else).
                      const long long fen =
                          demoWholeCount(Json(body->object("param").text("amount")), kDemoAmountMostFen).value_or(0);
                      const auto shop = demoShopRecord(service, id);
                      if (!shop) return Reply::envelope(nullptr, 0, "店铺不存在");
                      if (fen == 0 || fen % 10000 != 0) return Reply::envelope(nullptr, 0, "提现金额有误");
                      if (fen > std::atoll(demoRecordText(*shop, "shopTradeBalance", "0").c_str())) {
                        return Reply::envelope(nullptr, 0, "可提现余额不足");
                      }
                      const DemoBody param = body->object("param");
                      if (const auto refused = demoWithdrawalPayeeRefused(param.text("account"), param.text("name"))) {
                        return Reply::envelope(nullptr, 0, *refused);
                      }
                      // Alipay is the one kind of account the service pays to.
                      const std::string type = param.has("accountType") ? param.text("accountType") : "ALIPAY";
                      demoShopWithdraw(service, id, DemoShopWithdrawal{phone, fen, param.text("account"), type, param.text("name")});
                      return Reply::envelope(nullptr, 1, "提现申请已提交");
                    });
  // The asking user's shops: a user who owns none gets an empty list, the store list's own state.
  demoRouteForUser(service, "GET", kDemoStoreEditManagedPath,
                   [&service, state](const RecordedRequest& request, const std::string& phone) {
                     Json data = state->managed.is_object() ? state->managed : Json::object();
                     Json listed = Json::array();
                     // The list shows each shop as its detail does.
                     for (const auto& id : demoShopsOf(service, phone)) {
                       auto found = demoShopRecord(service, id);
                       if (!found) continue;
                       Json shop = demoStoreEditReplied(*found, request);
                       demoStoreEditCounts(service, shop, request);
                       listed.push_back(shop);
                     }
                     data["shops"] = listed;
                     return Reply::envelope(data);
                   });
}

}  // namespace devservice
