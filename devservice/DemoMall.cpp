// The shop mall of the demo: goods and in-shop offers page by page and by id, with pictures the
// demo service serves itself; goods and offers a merchant publishes join their lists, showing the
// uploaded pictures and the shop as its store detail stands, and are kept in a file of their shop.
// An offer with the shop's privilege shows the privilege its shop gives now, and every item its
// shop as the demo's one record of it stands (DemoShops.cpp).
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace devservice {

namespace {

struct DemoMallState {
  std::mutex mutex;
  LocalService* service = nullptr;  // whose shops the offers show
  std::shared_ptr<DemoGoodsStock> stock;
  Json goods = Json::array();
  Json offers = Json::array();
  // What the merchant published, newest first: the head of each list.
  Json releasedGoods = Json::array();
  Json releasedOffers = Json::array();
  long long nextGoods = 0, nextOffer = 0;  // the ids the next published goods and offer take
  std::function<std::string(const std::string&)> storeOf;  // a shop's store record id, whose file keeps its items
  std::shared_ptr<DemoCounters> counters;

  std::string shopOf(const Json& item) const { return storeOf(item["shop"].value("id", "")); }
  // Keeps what the shop published (called with the mutex held); false when it could not.
  bool save(const std::string& shop) const {
    const auto kept = demoShopKept("mall", shop);
    if (!kept) return false;
    auto mine = [&](const Json& items) {
      Json list = Json::array();
      for (const auto& item : items) {
        if (shopOf(item) == shop) list.push_back(item);
      }
      return list;
    };
    return kept->save(Json{{"goods", mine(releasedGoods)}, {"offers", mine(releasedOffers)}});
  }
};

// A kept goods or offer: an object whose id and shop's id are texts, as the lists read them.
Json demoMallKeptItems(const Json& items) {
  if (!items.is_array()) throw std::invalid_argument("items");
  for (const auto& item : items) {
    (void)demoKeptText(item.at("id"));
    (void)demoKeptText(item.at("shop").at("id"));
    if (item.contains("privilege") && !item["privilege"].is_object()) throw std::invalid_argument("privilege");
  }
  return items;
}

long long demoMallNumber(const Json& item) {
  const std::string id = item.value("id", "");
  return !id.empty() && id.size() < 16 && id.find_first_not_of("0123456789") == std::string::npos ? std::stoll(id) : 0;
}

void demoMallRestore(DemoMallState& state) {
  const std::set<std::string> own = demoRestoreShops("mall", [&state](const std::string& shop, const Json& kept) {
    const Json goods = demoMallKeptItems(kept.at("goods"));
    const Json offers = demoMallKeptItems(kept.at("offers"));
    for (const Json* items : {&goods, &offers}) {
      for (const auto& item : *items) {
        if (state.shopOf(item) != shop) throw std::invalid_argument("another shop's item");
      }
    }
    state.releasedGoods.insert(state.releasedGoods.end(), goods.begin(), goods.end());
    state.releasedOffers.insert(state.releasedOffers.end(), offers.begin(), offers.end());
  });
  // Ids follow the lists' lengths, as they did, and never repeat one given, whatever file was lost.
  auto next = [](const Json& list, long long least) {
    least = std::max(least, 900 + static_cast<long long>(list.size()));
    for (const auto& item : list) least = std::max(least, demoMallNumber(item) + 1);
    return least;
  };
  long long nextGoods = 0, nextOffer = 0;
  // The file of before held every shop's, each list with the seeded items under its ids.
  DemoKept("mall").restore([&](const Json& kept) {
    Json goods = demoMallKeptItems(kept.at("goods"));
    Json offers = demoMallKeptItems(kept.at("offers"));
    for (const auto& [items, released] : {std::pair{&goods, &state.releasedGoods}, std::pair{&offers, &state.releasedOffers}}) {
      for (const auto& item : *items) {
        if (!own.count(state.shopOf(item))) released->push_back(item);
      }
    }
    goods.insert(goods.end(), state.goods.begin(), state.goods.end());
    offers.insert(offers.end(), state.offers.begin(), state.offers.end());
    nextGoods = next(goods, 0);
    nextOffer = next(offers, 0);
  });
  // Newest first across the shops: ids are given in turn.
  for (Json* released : {&state.releasedGoods, &state.releasedOffers}) {
    std::stable_sort(released->begin(), released->end(),
                     [](const Json& a, const Json& b) { return demoMallNumber(a) > demoMallNumber(b); });
  }
  {
    std::lock_guard<std::mutex> lock(state.stock->mutex);
    state.stock->published.assign(state.releasedGoods.begin(), state.releasedGoods.end());
  }
  state.goods.insert(state.goods.begin(), state.releasedGoods.begin(), state.releasedGoods.end());
  state.offers.insert(state.offers.begin(), state.releasedOffers.begin(), state.releasedOffers.end());
  state.nextGoods = state.counters->from("mall-goods", next(state.goods, nextGoods));
  state.nextOffer = state.counters->from("mall-offers", next(state.offers, nextOffer));
}

// Puts a published item at the head of its list and keeps it, with the next id of its kind
// (`counter`) past it; false (nothing changed) when it could not be kept.
bool demoMallPublish(DemoMallState& state, Json& list, Json& released, const Json& item, const char* counter, long long& next) {
  released.insert(released.begin(), item);
  if (!state.counters->keep(counter, next + 1) || !state.save(state.shopOf(item))) {
    released.erase(released.begin());
    return false;
  }
  ++next;
  list.insert(list.begin(), item);
  return true;
}

// Picture paths of the demo data ("/demo/images/...") as addresses of the service that was asked.
Json demoMallWithPictures(const RecordedRequest& request, Json value) {
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    const bool served = text.rfind("/demo/images/", 0) == 0 || text.rfind("/demo/uploads/", 0) == 0;
    return served ? Json(host + text) : value;
  }
  if (value.is_array() || value.is_object()) {
    for (auto& each : value) each = demoMallWithPictures(request, each);
  }
  return value;
}

std::string demoMallText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                               : std::string();
}

// The goods as replied: each with its stock less what purchases took.
Json demoMallGoodsNow(DemoMallState& state, Json goods) {
  std::lock_guard<std::mutex> lock(state.stock->mutex);
  for (auto& item : goods) {
    if (!item.is_object()) continue;
    auto taken = state.stock->taken.find(demoMallText(item, "id"));
    if (taken == state.stock->taken.end()) continue;
    const long long left = std::atoll(demoMallText(item, "stock").c_str()) - taken->second;
    item["stock"] = std::to_string(std::max(0LL, left));
  }
  return goods;
}

// The offers as replied: an offer carries the privilege its shop gives now, the one the offer's
// bill applies, or none when the shop gives none; a shop the demo keeps no privilege of leaves the
// offer's own.
Json demoMallOffersNow(DemoMallState& state, Json offers) {
  for (auto& offer : offers) {
    if (!offer.is_object()) continue;
    const auto privilege = demoShopPrivilege(*state.service, demoMallText(offer.value("shop", Json()), "id"));
    if (privilege && privilege->is_object() && !offer.value("privilege", Json()).is_object()) offer["privilege"] = Json::object();
    if (!offer.contains("privilege") || !offer["privilege"].is_object()) continue;
    if (!privilege) continue;
    if (!privilege->is_object()) {
      offer.erase("privilege");
      continue;
    }
    offer["privilege"]["id"] = privilege->value("privilegeId", "");
    offer["privilege"]["preferentialPolicy"] = privilege->value("privilegeContent", "");
  }
  return offers;
}

Json demoMallPage(const Json& items, const RecordedRequest& request) {
  long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  long long size = foundation::integerValue(Json(request.queryValue("pageSize").value_or("10")));
  if (size <= 0) size = 10;
  Json content = Json::array();
  for (long long i = (page - 1) * size; page >= 1 && i < page * size && i < static_cast<long long>(items.size()); ++i) {
    content.push_back(items[static_cast<std::size_t>(i)]);
  }
  return content;
}

// Items as shown: each shop with the name, address, phone, place and logo its record has now.
Json demoMallShown(DemoShopFacts& facts, Json items) {
  for (auto& item : items) {
    if (item.is_object() && item.contains("shop") && item["shop"].is_object()) {
      facts.applyTo(item["shop"].value("id", std::string()), item["shop"], "address", "phoneNo", true, "name", true);
    }
  }
  return items;
}

Reply demoMallById(DemoShopFacts& facts, const Json& items, const std::string& id, const RecordedRequest& request) {
  for (const auto& item : items) {
    if (item.is_object() && item.value("id", std::string()) == id) {
      return Reply::envelope(demoMallWithPictures(request, demoMallShown(facts, Json::array({item}))[0]));
    }
  }
  return Reply::envelope(nullptr, 0, "商品不存在");
}

// The shop record an existing item of the same shop carries, so new items show their shop.
Json demoMallShopOf(const Json& items, const std::string& shopId) {
  for (const auto& item : items) {
    if (item.is_object() && item.contains("shop") && item["shop"].is_object() &&
        item["shop"].value("id", std::string()) == shopId) {
      return item["shop"];
    }
  }
  return Json{{"id", shopId}};
}

// The publishing shop as its store detail stands now (the name, phone and address the merchant
// keeps there), in the form an item carries its shop; absent when the service has no detail of it.
// Asked without the mall's lock: the detail answers from the shops' own state.
std::optional<Json> demoMallPublisher(LocalService& service, const std::string& shopId, const RecordedRequest& like) {
  if (shopId.empty()) return std::nullopt;
  const std::string prefix = "/api/shop/detail/";
  auto detail = service.handlerFor("GET", prefix + shopId);
  if (!detail) detail = service.handlerFor("GET", prefix + "*");  // shops registered since the start
  if (!detail) return std::nullopt;
  const auto data = demoAsk(detail, prefix + shopId, {}, like);
  if (!data || !data->is_object()) return std::nullopt;
  const Json store = data->value("shop", Json());
  if (demoMallText(store, "id") != shopId) return std::nullopt;
  Json shop{{"id", shopId}};
  for (const char* key : {"name", "phoneNo", "address", "latitude", "longitude"}) shop[key] = demoMallText(store, key);
  if (store.contains("industry")) shop["industryId"] = demoMallText(store["industry"], "id");
  // The detail addresses the logo on the host that was asked; the item keeps the path, as its pictures.
  std::string logo = demoMallText(store, "logo");
  const std::string host = "http://" + like.header("Host").value_or("127.0.0.1");
  if (logo.rfind(host + "/demo/", 0) == 0) logo = logo.substr(host.size());
  shop["logo"] = logo;
  return shop;
}

// The goods of one shop, in the mall's order.
Json demoMallGoodsOfShop(const Json& goods, const std::string& shopId) {
  Json mine = Json::array();
  for (const auto& item : goods) {
    if (item.is_object() && item.contains("shop") && item["shop"].is_object() &&
        item["shop"].value("id", std::string()) == shopId) {
      mine.push_back(item);
    }
  }
  return mine;
}

// The mall of a service, once installed (given `installed` the first time); null before.
std::shared_ptr<DemoMallState> demoMallStateOf(LocalService& service, std::shared_ptr<DemoMallState> installed = nullptr) {
  return std::static_pointer_cast<DemoMallState>(
      service.sharedState("mall", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

}  // namespace

long long demoShopGoodsOnSale(LocalService& service, const std::string& shopId) {
  auto state = demoMallStateOf(service);
  if (!state) return 0;
  std::lock_guard<std::mutex> lock(state->mutex);
  return static_cast<long long>(demoMallGoodsOfShop(state->goods, shopId).size());
}

void installDemoMall(LocalService& service) {
  auto state = std::make_shared<DemoMallState>();
  demoMallStateOf(service, state);
  state->service = &service;
  state->stock = demoGoodsStock(service);
  state->storeOf = [&service](const std::string& shopId) { return demoShopId(service, shopId); };
  state->counters = demoCounters(service);
  Json document = demoDocument("mall.json");
  if (document.contains("_goods") && document["_goods"].is_array()) state->goods = document["_goods"];
  if (document.contains("_offers") && document["_offers"].is_array()) state->offers = document["_offers"];
  demoMallRestore(*state);

  // The fixed replies of single goods and offers in the call files would win over these routes.
  for (const char* path : {"/v2/api/commodity/online/301", "/v2/api/commodity/online/302", "/v2/api/commodity/o2o/201",
                           "/v2/api/commodity/o2o/202"}) {
    service.removeRoute("GET", path);
  }
  const auto facts = demoShopFacts(service);
  service.route("GET", "/v2/api/commodity/online", [state, facts](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    // A shop's own goods list narrows the mall's by "shopId".
    const auto shopId = request.queryValue("shopId");
    const Json goods = shopId ? demoMallGoodsOfShop(state->goods, *shopId) : state->goods;
    return Reply::envelope({{"content", demoMallWithPictures(request, demoMallShown(*facts, demoMallGoodsNow(*state, demoMallPage(goods, request))))}});
  });
  service.route("GET", "/v2/api/commodity/online/*", [state, facts](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return demoMallById(*facts, demoMallGoodsNow(*state, state->goods),
                        request.path.substr(std::string("/v2/api/commodity/online/").size()), request);
  });
  service.route("POST", "/v2/api/commodity/online/launch", [state, &service](const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object() || !body->contains("images") || !(*body)["images"].is_array() ||
        (*body)["images"].empty()) {
      return Reply::envelope(nullptr, 0, "宝贝信息不完整");
    }
    // The release names its pictures by the keys the upload host gave; the goods show them by address.
    Json pictures = Json::array();
    for (const auto& key : (*body)["images"]) {
      if (!key.is_string() || !demoIsUploadKey(key.get<std::string>())) return Reply::envelope(nullptr, 0, "宝贝图片有误");
      pictures.push_back("/demo/uploads/" + key.get<std::string>());
    }
    const std::string shopId = demoMallText(*body, "shopId");
    if (!demoShopKept("mall", state->storeOf(shopId))) return Reply::envelope(nullptr, 0, "店铺不存在");
    const auto publisher = demoMallPublisher(service, shopId, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    Json goods = *body;
    goods["id"] = std::to_string(state->nextGoods);
    goods["price"] = body->value("advicePrice", Json("0"));
    goods["ovbAmount"] = "0";
    goods["images"] = pictures;
    goods["image"] = pictures[0];
    goods["marketPrice"] = body->value("marketPrice", Json("0"));
    goods["shop"] = publisher ? *publisher : demoMallShopOf(state->goods, shopId);
    if (!demoMallPublish(*state, state->goods, state->releasedGoods, goods, "mall-goods", state->nextGoods)) {
      return demoKeepFailureReply();
    }
    {
      std::lock_guard<std::mutex> stockLock(state->stock->mutex);
      state->stock->published.push_back(goods);
    }
    return Reply::envelope({{"id", goods["id"]}});
  });
  service.route("POST", "/v2/api/commodity/o2o/launch", [state, &service](const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object() || !body->contains("images") || !(*body)["images"].is_array() ||
        (*body)["images"].empty()) {
      return Reply::envelope(nullptr, 0, "活动信息不完整");
    }
    const long long start = demoDayMillis(body->value("startDate", std::string())).value_or(0);
    const long long end = demoDayMillis(body->value("endDate", std::string()), true).value_or(0);
    if (start == 0 || end == 0 || start > end) return Reply::envelope(nullptr, 0, "活动日期有误");
    const std::string shopId = demoMallText(*body, "shopId");
    if (!demoShopKept("mall", state->storeOf(shopId))) return Reply::envelope(nullptr, 0, "店铺不存在");
    const auto publisher = demoMallPublisher(service, shopId, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    Json offer = Json::object();
    offer["id"] = std::to_string(state->nextOffer);
    offer["title"] = body->value("title", Json(""));
    offer["descp"] = body->value("descp", Json(""));
    offer["stock"] = body->value("stock", Json("0"));
    offer["price"] = "0.00";
    offer["promotionStartDate"] = std::to_string(start);
    offer["promotionEndDate"] = std::to_string(end + 999);
    Json pictures = Json::array();
    for (const auto& key : (*body)["images"]) {
      if (key.is_string()) pictures.push_back("/demo/uploads/" + key.get<std::string>());
    }
    offer["images"] = pictures;
    offer["shop"] = publisher ? *publisher : demoMallShopOf(state->offers, shopId);
    // With the shop's privilege the offer shows what the shop gives (demoMallOffersNow).
    const auto privilege = demoShopPrivilege(*state->service, shopId);
    if (body->value("isSelectedPrivilege", false) && privilege && privilege->is_object()) {
      offer["privilege"] = Json{{"id", privilege->value("privilegeId", "")},
                                {"preferentialPolicy", privilege->value("privilegeContent", "")}};
    }
    if (!demoMallPublish(*state, state->offers, state->releasedOffers, offer, "mall-offers", state->nextOffer)) {
      return demoKeepFailureReply();
    }
    return Reply::envelope({{"id", offer["id"]}});
  });
  service.route("GET", "/v2/api/commodity/o2o", [state, facts](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return Reply::envelope(
        {{"content", demoMallWithPictures(request, demoMallShown(*facts, demoMallOffersNow(*state, demoMallPage(state->offers, request))))}});
  });
  service.route("GET", "/v2/api/commodity/o2o/*", [state, facts](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return demoMallById(*facts, demoMallOffersNow(*state, state->offers),
                        request.path.substr(std::string("/v2/api/commodity/o2o/").size()), request);
  });
}

}  // namespace devservice
