// The demo's ads as the ad detail screen sees them, with what the demo's users did since: each
// user's answered questions (a right answer earns the ad's sum once per user, into that user's
// purse), and, shared by the users, liked ads, followed shops, go-to-shop orders and the ads
// opened (the viewing history), kept in the data directory. The ads come from resources/demo/addetail.json; every other ad a demo list shows (the
// home feed, a shop's ads, the viewing history) gets a detail made from its list record, with a
// question about its offer.
// The lists, the liked ads, the shops and the followed shops answer from the same state, so a
// list and a detail agree; the pictures are served here too.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace devservice {

namespace {

// Where the demo phone stands (resources/config.demo.json): shops made for list ads lie their
// list distance away from it.
constexpr double kDemoAdPhoneLatitude = 31.2324;
constexpr double kDemoAdPhoneLongitude = 121.4747;

struct DemoAdDetailState {
  std::mutex mutex;
  std::map<std::string, Json> ads;          // id -> the detail record
  std::map<std::string, Json> listRecords;  // id -> the record a list shows
  std::map<std::string, Json> shops;        // id -> the shop record of the shop detail
  std::map<std::string, std::string> managedShops;  // shop id -> the id of its store record
  std::map<std::string, Json> stores;               // managed id -> the store record's facts
  std::shared_ptr<DemoShopFacts> facts;             // the store records' facts as they now stand
  std::set<std::string> likedAtFirst, followedAtFirst;
  std::set<std::string> answered;  // the seeded user's
  std::map<std::string, std::set<std::string>> answeredBy;  // every other user's, by number
  std::vector<std::string> liked;  // newest first
  std::vector<std::string> viewed;  // the viewing history: ads opened, newest first
  std::set<std::string> followedShops;
  std::map<std::string, std::string> orders;
  long long nextOrder = 9101;
  DemoKept kept{"ad-detail"};
  std::shared_ptr<DemoShopPrivileges> privileges;  // the 专享 of each shop the demo keeps one of
};

bool demoAdFlag(const Json& ad, const char* key) {
  return ad.contains(key) && ad[key].is_string() && !ad[key].get<std::string>().empty() &&
         ad[key].get<std::string>() != "0";
}

std::string demoAdText(const Json& record, const char* key, const std::string& fallback = "") {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : fallback;
}

std::string demoAdShopId(const Json& ad) { return ad.contains("shop") ? demoAdText(ad["shop"], "id") : std::string(); }

bool demoAdIsLiked(const DemoAdDetailState& state, const std::string& id) {
  return std::find(state.liked.begin(), state.liked.end(), id) != state.liked.end();
}

// A count text moved by one when the user's choice differs from the one the count was made with.
std::string demoAdCount(const std::string& count, bool atFirst, bool now) {
  long long value = std::atoll(count.c_str());
  if (atFirst != now) value += now ? 1 : -1;
  return std::to_string(std::max(0LL, value));
}

std::string demoAdHostURL(const std::string& host, const std::string& path) {
  return path.rfind('/', 0) == 0 ? "http://" + host + path : path;
}

// The shop as it stands: followed or not, its followers and ads counted from the state.
Json demoAdShopNow(const DemoAdDetailState& state, const std::string& shopId) {
  auto found = state.shops.find(shopId);
  if (found == state.shops.end()) return Json();
  Json shop = found->second;
  const bool followed = state.followedShops.count(shopId) > 0;
  shop["favorited"] = followed ? "1" : "0";
  shop["favoritedNum"] = demoAdCount(demoAdText(shop, "favoritedNum", "0"), state.followedAtFirst.count(shopId) > 0, followed);
  long long count = 0;
  for (const auto& [id, ad] : state.ads) count += demoAdShopId(ad) == shopId ? 1 : 0;
  shop["advertisingCount"] = std::to_string(count);
  if (auto managed = state.managedShops.find(shopId); managed != state.managedShops.end() && state.facts) {
    state.facts->applyTo(managed->second, shop);
  }
  return shop;
}

// The ads the user of `phone` answered (none for an empty number: no registered user).
const std::set<std::string>& demoAdAnswered(const DemoAdDetailState& state, const std::string& phone) {
  static const std::set<std::string> none;
  if (phone == kDemoSeededPhone) return state.answered;
  auto found = state.answeredBy.find(phone);
  return found == state.answeredBy.end() ? none : found->second;
}

// What a list record of the ad shows of the doings of the user of `phone`: answered, liked and the
// like count.
void demoAdOverlay(const DemoAdDetailState& state, Json& record, const std::string& phone) {
  const std::string id = demoAdText(record, "id");
  auto ad = state.ads.find(id);
  if (ad == state.ads.end()) return;
  const bool liked = demoAdIsLiked(state, id);
  record["favoritedNum"] = demoAdCount(demoAdText(ad->second, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, liked);
  record["interested"] = demoAdAnswered(state, phone).count(id) ? "1" : "0";
  record["favorited"] = liked ? "1" : "0";
  for (const char* key : {"distance", "distanceText", "visitedNum", "title"}) {
    if (ad->second.contains(key)) record[key] = ad->second[key];
  }
}

// The ad as the service reports it now; picture paths become addresses on this service.
Json demoAdNow(DemoAdDetailState& state, const std::string& id, const std::string& host, const std::string& phone) {
  Json ad = state.ads[id];
  // An ad the merchant lists ends on its last day of delivery, read in the zone the screens show.
  if (const auto end = demoDayMillis(demoAdText(ad, "_endDay"), true)) ad["promotionEndDate"] = std::to_string(*end);
  for (auto it = ad.begin(); it != ad.end();) {
    it = it.key().rfind('_', 0) == 0 ? ad.erase(it) : std::next(it);
  }
  for (const char* key : {"image", "thumbnail"}) {
    if (ad.contains(key) && ad[key].is_string()) ad[key] = demoAdHostURL(host, ad[key].get<std::string>());
  }
  const bool liked = demoAdIsLiked(state, id);
  ad["favorited"] = liked ? "1" : "0";
  ad["favoritedNum"] = demoAdCount(demoAdText(ad, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, liked);
  ad["interested"] = demoAdAnswered(state, phone).count(id) ? "1" : "0";
  const std::string shopId = demoAdShopId(ad);
  ad["favoritedShop"] = state.followedShops.count(shopId) ? "1" : "0";
  if (Json shop = demoAdShopNow(state, shopId); shop.is_object()) {
    for (const char* key : {"favoritedNum", "advertisingCount", "address", "phoneNo", "latitude", "longitude"}) {
      ad["shop"][key] = shop[key];
    }
  }
  if (auto order = state.orders.find(id); order != state.orders.end()) ad["relatedOrderId"] = order->second;
  // The 专享 is the privilege the shop gives now, the one its bills apply.
  if (const auto privilege = state.privileges ? demoShopPrivilege(*state.privileges, shopId) : std::nullopt) {
    if (!privilege->is_object()) {
      ad.erase("privilege");
    } else {
      const std::string script = privilege->value("privilegeScript", "");
      Json shown = ad.value("privilege", Json::object());
      if (!shown.is_object()) shown = Json::object();
      shown["id"] = privilege->value("privilegeId", "");
      shown["privilegeName"] = "专享";
      shown["preferentialPolicy"] = privilege->value("privilegeContent", "") + (script.empty() ? "" : "，" + script);
      ad["privilege"] = shown;
    }
  }
  return ad;
}

// Whether the go-to-shop order still waits for its bill or its payment, as the order routes tell
// it. A paid, cancelled or closed order, or one they do not know, is no longer the ad's to pay:
// the ad then offers a new one.
bool demoAdOrderOpen(LocalService& service, const std::string& orderId, const RecordedRequest& like) {
  const std::string path = "/v2/api/userpay/order/status";
  auto status = service.handlerFor("GET", path);
  if (!status) return true;
  const auto data = demoAsk(status, path, {{"orderId", orderId}}, like);
  if (!data || !data->is_object()) return false;
  const Json result = data->value("orderPaymentResult", Json());
  const std::string state = demoAdText(result, "orderStatus");
  return state == "0" || state == "1";
}

bool isDemoPictureName(const std::string& name) {
  if (name.size() < 5 || name.substr(name.size() - 4) != ".png") return false;
  for (char c : name.substr(0, name.size() - 4)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

Reply demoFailure(const std::string& message) { return Reply::envelope(nullptr, 0, message); }

// A shop for list ads whose shop the demo does not describe: named after the ad, its list
// distance away from the phone.
Json demoAdMadeShop(const std::string& shopId, const Json& record) {
  const long long n = std::atoll(shopId.c_str());
  const double metres = std::max(50.0, std::atof(demoAdText(record, "distance", "500").c_str()));
  const double angle = static_cast<double>((n * 47) % 360) * M_PI / 180.0;
  const double latitude = kDemoAdPhoneLatitude + metres * std::cos(angle) / 111320.0;
  const double longitude =
      kDemoAdPhoneLongitude + metres * std::sin(angle) / (111320.0 * std::cos(kDemoAdPhoneLatitude * M_PI / 180.0));
  static const char* const kStreets[] = {"南京东路", "九江路", "汉口路", "福州路", "广东路", "河南中路", "四川中路"};
  char position[32];
  Json shop{{"id", shopId},
            {"name", demoAdText(record, "shopName")},
            {"logo", ""},
            {"phoneNo", "021-6" + std::to_string(3200000 + n % 1000000)},
            {"address", std::string("黄浦区") + kStreets[n % 7] + std::to_string(10 + n % 190) + "号"},
            {"industryId", demoAdText(record, "parentIndustryId")},
            {"lastAuditAdTime", "1718000000000"},
            {"favoritedNum", std::to_string(2 + n % 20)}};
  std::snprintf(position, sizeof position, "%.4f", latitude);
  shop["latitude"] = position;
  std::snprintf(position, sizeof position, "%.4f", longitude);
  shop["longitude"] = position;
  return shop;
}

// The detail of a list ad: its record, a question about its offer (the title's words after the
// shop's name) and the privilege that offer is.
Json demoAdMadeDetail(const std::string& id, const Json& record, const Json& shop) {
  const std::string title = demoAdText(record, "title");
  const std::string shopName = demoAdText(record, "shopName", demoAdText(shop, "name"));
  const auto space = title.find(' ');
  const std::string offer = space == std::string::npos ? title : title.substr(space + 1);
  std::vector<std::string> options = {"全场一折", "买一送三", "免费试吃一周"};
  const long long answer = std::atoll(id.c_str()) % 4;
  options.insert(options.begin() + answer, offer);
  Json ad = record;
  ad["type"] = demoAdText(record, "type", "0");
  ad["thumbnail"] = demoAdText(record, "image");
  ad["questionTitle"] = shopName + "这次的优惠是什么？";
  for (int i = 0; i < 4; ++i) ad["questionOption" + std::to_string(i + 1)] = options[static_cast<std::size_t>(i)];
  ad["questionAnswer"] = answer + 1;
  ad["_answerIncome"] = 5 + std::atoll(id.c_str()) % 3 * 5;
  ad["promotionStartDate"] = "1717171200000";
  // The last second of the privilege's last day in China: the same day as "2027-12-31前有效" in
  // China and west of it.
  ad["promotionEndDate"] = demoAdText(record, "expired") == "1" ? "1767196799000" : "1830268799000";
  ad["favorited"] = "0";
  ad["favoritedShop"] = "0";
  ad["interested"] = "0";
  ad["shareUrl"] = "http://www.orvalo.cn/share/ad/" + id;
  ad["canPlaceOrder"] = "1";
  ad["shop"] = shop;
  ad["privilege"] = Json{{"id", "7" + id}, {"privilegeName", "专享"}, {"preferentialPolicy", offer},
                         {"expirationDescp", "2027-12-31前有效"}};
  return ad;
}

bool demoAdSave(const DemoAdDetailState& state) {
  Json orders = Json::object();
  for (const auto& [ad, order] : state.orders) orders[ad] = order;
  Json answeredBy = Json::object();
  for (const auto& [phone, ids] : state.answeredBy) answeredBy[phone] = ids;
  return state.kept.save(Json{{"answered", state.answered}, {"answeredBy", answeredBy}, {"liked", state.liked},
                              {"followedShops", state.followedShops}, {"orders", orders},
                              {"nextOrder", state.nextOrder}, {"viewed", state.viewed}});
}

// What the demo user did, as kept: a change that could not be kept is put back to it.
struct DemoAdDoings {
  std::set<std::string> answered, followedShops;
  std::map<std::string, std::set<std::string>> answeredBy;
  std::vector<std::string> liked, viewed;
  std::map<std::string, std::string> orders;
  long long nextOrder = 0;
};

DemoAdDoings demoAdDoings(const DemoAdDetailState& state) {
  return DemoAdDoings{state.answered, state.followedShops, state.answeredBy, state.liked, state.viewed, state.orders, state.nextOrder};
}

// Keeps the state after a change; false, with the state as it was `before`, when it could not.
bool demoAdKeep(DemoAdDetailState& state, DemoAdDoings before) {
  if (demoAdSave(state)) return true;
  state.answered = std::move(before.answered);
  state.followedShops = std::move(before.followedShops);
  state.answeredBy = std::move(before.answeredBy);
  state.liked = std::move(before.liked);
  state.viewed = std::move(before.viewed);
  state.orders = std::move(before.orders);
  state.nextOrder = before.nextOrder;
  return false;
}

void demoAdRestore(DemoAdDetailState& state) {
  state.kept.restore([&state](const Json& kept) {
    auto ids = [](const Json& list) {
      std::vector<std::string> out;
      for (const auto& id : list) out.push_back(demoKeptText(id));
      return out;
    };
    const auto answered = ids(kept.at("answered"));
    std::map<std::string, std::set<std::string>> answeredBy;
    const Json byUser = kept.value("answeredBy", Json::object());
    for (const auto& [phone, list] : byUser.items()) {
      const auto byPhone = ids(list);
      answeredBy[phone] = {byPhone.begin(), byPhone.end()};
    }
    const auto liked = ids(kept.at("liked"));
    const auto followed = ids(kept.at("followedShops"));
    std::map<std::string, std::string> orders;
    for (const auto& [ad, order] : kept.at("orders").items()) orders[ad] = demoKeptText(order);
    const long long next = demoKeptInteger(kept.at("nextOrder"), 0);
    // Kept since the history follows what was opened; an older file keeps the seeded history.
    const auto viewed = kept.contains("viewed") ? ids(kept.at("viewed")) : state.viewed;
    state.answered = {answered.begin(), answered.end()};
    state.answeredBy = std::move(answeredBy);
    state.liked = liked;
    state.followedShops = {followed.begin(), followed.end()};
    state.orders = std::move(orders);
    state.nextOrder = next;
    state.viewed = viewed;
  });
}

// The shops and ads the demo user manages as a merchant, as its ads name them: a shop shows the
// address, phone and place of its store record, and an ad ends on the last day the ad manager
// lists for it.
void demoAdManaged(DemoAdDetailState& state) {
  const Json managed = demoBundledBody("GET", "/api/shop/managed");
  const Json listed = managed.is_object() ? managed.value("data", Json::object()).value("shops", Json::array()) : Json();
  for (const auto& shop : listed.is_array() ? listed : Json::array()) {
    const std::string id = demoAdText(shop, "id");
    const Json store = id.empty() ? Json() : demoBundledBody("GET", "/api/shop/detail/" + id);
    const Json record = store.is_object() ? store.value("data", Json::object()).value("shop", Json()) : Json();
    if (!record.is_object()) continue;
    Json facts{{"id", id}, {"name", demoAdText(record, "name")}};
    for (const char* key : {"address", "phoneNo", "latitude", "longitude"}) facts[key] = demoAdText(record, key);
    state.stores[id] = facts;
  }
  const Json links = demoDocument("addetail.json").value("_managedShops", Json::object());
  for (const auto& [shopId, managedId] : links.items()) {
    auto store = managedId.is_string() ? state.stores.find(managedId.get<std::string>()) : state.stores.end();
    if (store == state.stores.end()) continue;
    state.managedShops[shopId] = store->first;
    if (auto shop = state.shops.find(shopId); shop != state.shops.end()) {
      for (const char* key : {"address", "phoneNo", "latitude", "longitude"}) shop->second[key] = store->second[key];
    }
  }
  const Json managedAds = demoDocument("admanager.json").value("_shops", Json::object());
  for (auto& [id, ad] : state.ads) {
    const std::string managedAd = demoAdText(ad, "_managedAd");
    if (managedAd.empty()) continue;
    for (const auto& [shop, lists] : managedAds.items()) {
      for (const char* list : {"online", "offline"}) {
        for (const auto& listed : lists.value(list, Json::array())) {
          if (demoAdText(listed, "id") == managedAd) ad["_endDay"] = demoAdText(listed, "endDate");
        }
      }
    }
  }
}

// Builds the ads, their shops and what the demo user did at first, then what was kept.
void demoAdLoad(DemoAdDetailState& state) {
  const Json details = demoDocument("addetail.json").value("_ads", Json::object());
  for (auto it = details.begin(); it != details.end(); ++it) {
    if (it.value().is_object()) state.ads[it.key()] = it.value();
  }
  // The shop records of the shop detail, where the demo has them, made to agree with the ads.
  const Json calls = demoDocument("calls7.json");
  for (const auto& [id, ad] : state.ads) {
    const Json shop = ad.value("shop", Json::object());
    const std::string shopId = demoAdText(shop, "id");
    if (shopId.empty()) continue;
    Json record = Json::object();
    if (Json reply = calls.value("GET /v2/api/shops/" + shopId, Json::object()); reply.is_object()) {
      const Json data = reply.value("body", Json::object()).value("data", Json::object());
      if (data.is_object()) record = data;
      if (demoAdFlag(record, "favorited")) state.followedAtFirst.insert(shopId);
    }
    // The shop detail keeps its own name (an ad may name a branch); the rest is the ad's.
    for (const char* key : {"id", "logo", "phoneNo", "address", "latitude", "longitude", "industryId",
                            "lastAuditAdTime", "favoritedNum"}) {
      if (shop.contains(key)) record[key] = shop[key];
    }
    if (!record.contains("name")) record["name"] = shop.value("name", Json(""));
    state.shops[shopId] = record;
  }
  demoAdManaged(state);
  const Json followedList =
      calls.value("GET /v2/api/shops/favorited", Json::object()).value("body", Json::object()).value("data", Json::object());
  for (const auto& shop : followedList.value("content", Json::array())) state.followedAtFirst.insert(demoAdText(shop, "id"));

  // Every ad a list shows: the liked ones, each shop's, the viewing history's and the feed's (a
  // list record of the liked ads or a shop's ads is the one those lists show).
  const Json home = demoDocument("home.json");
  const Json collect = demoDocument("collect.json");
  std::vector<std::pair<std::string, Json>> listed;  // (shop id when the list says it, record)
  for (const auto& record : collect.value("_favorited", Json::array())) listed.emplace_back("", record);
  const Json shopAds = collect.value("_shopAds", Json::object());
  for (const auto& [shopId, records] : shopAds.items()) {
    for (const auto& record : records) listed.emplace_back(shopId, record);
  }
  for (const auto& record : collect.value("_viewed", Json::array())) {
    listed.emplace_back("", record);
    state.viewed.push_back(demoAdText(record, "id"));
  }
  for (const auto& page : home.value("_feedPages", Json::array())) {
    for (const auto& record : page) listed.emplace_back("", record);
  }
  for (const auto& [listShop, record] : listed) {
    const std::string id = demoAdText(record, "id");
    if (id.empty() || !record.is_object()) continue;
    state.listRecords.emplace(id, record);
    if (state.ads.count(id)) continue;
    std::string shopId = listShop;
    const std::string shopName = demoAdText(record, "shopName");
    for (const auto& [known, shop] : state.shops) {
      if (shopId.empty() && !shopName.empty() && demoAdText(shop, "name").rfind(shopName, 0) == 0) shopId = known;
    }
    if (shopId.empty()) shopId = "6" + id;
    if (!state.shops.count(shopId)) state.shops[shopId] = demoAdMadeShop(shopId, record);
    state.ads[id] = demoAdMadeDetail(id, record, state.shops[shopId]);
  }
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "interested")) state.answered.insert(id);
    if (demoAdFlag(ad, "favoritedShop")) state.followedAtFirst.insert(demoAdShopId(ad));
  }
  // The liked list at first: the history's liked ads and the ads marked liked.
  for (const auto& record : collect.value("_favorited", Json::array())) {
    const std::string id = demoAdText(record, "id");
    if (state.ads.count(id) && !demoAdIsLiked(state, id)) state.liked.push_back(id);
  }
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "favorited") && !demoAdIsLiked(state, id)) state.liked.push_back(id);
  }
  // Counts in the records are the counts with the first choices.
  state.likedAtFirst = {state.liked.begin(), state.liked.end()};
  state.followedShops = state.followedAtFirst;
  state.followedShops.erase("");
  demoAdRestore(state);
}

// Page `pageNumber` (ten a page) of records, pictures addressed on the asked host.
Json demoAdPage(const RecordedRequest& request, const std::vector<Json>& records) {
  const long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  Json content = Json::array();
  if (page < 1) return content;
  const std::string host = request.header("Host").value_or("127.0.0.1");
  for (std::size_t i = static_cast<std::size_t>(page - 1) * 10; i < records.size() && content.size() < 10; ++i) {
    Json record = records[i];
    for (const char* key : {"image", "logo"}) {
      if (record.contains(key) && record[key].is_string()) record[key] = demoAdHostURL(host, record[key].get<std::string>());
    }
    content.push_back(record);
  }
  return content;
}

// Wraps a list route so that its records show the asking user's doings.
void demoAdOverlayRoute(LocalService& service, const std::shared_ptr<DemoAdDetailState>& state, const std::string& path) {
  demoEditReplies(service, "GET", path, [&service, state](Json& data, const RecordedRequest& request) {
    if (!data["content"].is_array()) return;
    const std::string phone = demoRequestPhone(service, request).value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    for (auto& record : data["content"]) demoAdOverlay(*state, record, phone);
  });
}

}  // namespace

void installDemoAdDetail(LocalService& service) {
  auto state = std::make_shared<DemoAdDetailState>();
  state->privileges = demoShopPrivileges(service);
  state->facts = demoShopFacts(service);
  demoAdLoad(*state);
  if (state->ads.empty()) return;
  {
    auto catalog = demoCatalog(service);
    for (const auto& [id, shop] : state->shops) catalog->shops[id] = shop;
    for (const auto& [id, ad] : state->ads) {
      catalog->adImages[id] = demoAdText(ad, "image");
      catalog->adTitles[id] = demoAdText(ad, "title");
    }
    for (const auto& [id, store] : state->stores) catalog->shops[id] = store;
    catalog->managedShops = state->managedShops;
  }
  {
    std::lock_guard<std::mutex> lock(state->privileges->mutex);
    for (const auto& [shopId, managedId] : state->managedShops) state->privileges->sameAs[shopId] = managedId;
  }

  for (const auto& [id, ad] : state->ads) {
    service.route("GET", "/v2/api/advertising/" + id, [state, id = id, &service](const RecordedRequest& request) {
      std::string orderId;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (auto order = state->orders.find(id); order != state->orders.end()) orderId = order->second;
      }
      // Asked without the lock: the order routes and the users answer from their own state.
      const bool open = orderId.empty() || demoAdOrderOpen(service, orderId, request);
      const std::string phone = demoRequestPhone(service, request).value_or("");
      std::lock_guard<std::mutex> lock(state->mutex);
      const DemoAdDoings before = demoAdDoings(*state);
      bool changed = false;
      // An opened ad heads the viewing history.
      if (state->viewed.empty() || state->viewed.front() != id) {
        state->viewed.erase(std::remove(state->viewed.begin(), state->viewed.end(), id), state->viewed.end());
        state->viewed.insert(state->viewed.begin(), id);
        changed = true;
      }
      if (auto order = state->orders.find(id); !open && order != state->orders.end() && order->second == orderId) {
        state->orders.erase(order);
        changed = true;
      }
      if (changed && !demoAdKeep(*state, before)) return demoKeepFailureReply();
      return Reply::envelope(demoAdNow(*state, id, request.header("Host").value_or("127.0.0.1"), phone));
    });
  }
  for (const auto& [id, shop] : state->shops) {
    service.route("GET", "/v2/api/shops/" + id, [state, id = id](const RecordedRequest&) {
      std::lock_guard<std::mutex> lock(state->mutex);
      return Reply::envelope(demoAdShopNow(*state, id));
    });
  }

  // The feed, as its own route answers it, shows the user's doings.
  demoAdOverlayRoute(service, state, "/v2/api/advertising/");

  // The viewing history: the ads opened, newest first; a clear empties it.
  service.route("GET", "/v2/api/advertising/viewed", [&service, state](const RecordedRequest& request) {
    const std::string phone = demoRequestPhone(service, request).value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<Json> records;
    for (const auto& id : state->viewed) {
      if (!state->ads.count(id)) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : state->ads[id];
      demoAdOverlay(*state, record, phone);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("DELETE", "/v2/api/advertising/viewed", [state](const RecordedRequest&) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdDoings before = demoAdDoings(*state);
    state->viewed.clear();
    if (!demoAdKeep(*state, before)) return demoKeepFailureReply();
    return Reply::envelope(nullptr);
  });

  service.route("GET", "/v2/api/advertising/favorited", [&service, state](const RecordedRequest& request) {
    const std::string phone = demoRequestPhone(service, request).value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<Json> records;
    for (const auto& id : state->liked) {
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : state->ads[id];
      demoAdOverlay(*state, record, phone);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("GET", "/v2/api/advertising/selected_shop", [&service, state](const RecordedRequest& request) {
    const std::string shopId = request.queryValue("shopId").value_or("");
    const std::string phone = demoRequestPhone(service, request).value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<Json> records;
    for (const auto& [id, ad] : state->ads) {
      if (shopId.empty() || demoAdShopId(ad) != shopId) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : ad;
      demoAdOverlay(*state, record, phone);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("GET", "/v2/api/shops/favorited", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    std::vector<Json> records;
    for (const auto& id : state->followedShops) {
      if (Json shop = demoAdShopNow(*state, id); shop.is_object()) records.push_back(shop);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}});
  });

  // The mine tab's counters of followed shops and liked ads are those lists' own lengths.
  demoEditReplies(service, "POST", "/v2/api/user/myself", [state](Json& data, const RecordedRequest&) {
    std::lock_guard<std::mutex> lock(state->mutex);
    data["focusShopNum"] = std::to_string(state->followedShops.size());
    data["interestAdNum"] = std::to_string(state->liked.size());
  });

  service.route("GET", "/demo/addetail/*", [](const RecordedRequest& request) {
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    if (!isDemoPictureName(name)) return Reply::text("not found", "text/plain", 404);
    std::ifstream picture(foundation::Bundle::resourceDirectory() / "demo" / "images" / name, std::ios::binary);
    if (!picture) return Reply::text("not found", "text/plain", 404);
    std::stringstream bytes;
    bytes << picture.rdbuf();
    return Reply::text(bytes.str(), "image/png");
  });

  service.route("POST", "/v2/api/advertising/interested", [&service, state](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string id = request.queryValue("advertisingId").value_or("");
    auto ad = state->ads.find(id);
    if (ad == state->ads.end()) return demoFailure("广告不存在");
    if (ad->second.value("questionTitle", "") == "此广告为公益广告") return demoFailure("公益广告不能作答");
    if (demoAdAnswered(*state, *phone).count(id)) return demoFailure("您已经回答过这个问题了");
    const std::string interest = request.queryValue("interest").value_or("");
    if (!ad->second.contains("questionAnswer") || interest != ad->second["questionAnswer"].dump()) {
      return demoFailure("答案错误");
    }
    // The answer and what it earned count only once both are kept.
    std::set<std::string>& answered = *phone == kDemoSeededPhone ? state->answered : state->answeredBy[*phone];
    answered.insert(id);
    const long long income = ad->second.value("_answerIncome", 0LL);
    auto purse = demoPurse(service, *phone);
    std::lock_guard<std::mutex> purseLock(purse->mutex);
    const DemoPurse::Mark purseBefore = purse->mark();
    bool kept = demoAdSave(*state);
    if (kept && income > 0) {
      purse->balanceFen += income;
      purse->incomeFen += income;
      kept = purse->record("1", "答题奖励", "+" + demoYuan(income));
    }
    if (!kept) {
      answered.erase(id);
      purse->rollBack(purseBefore);
      demoAdSave(*state);
      return demoKeepFailureReply();
    }
    return Reply::envelope(Json{{"income", income}});
  });

  service.route("POST", "/v2/api/advertising/favorited", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string id = request.queryValue("advertisingId").value_or("");
    if (!state->ads.count(id)) return demoFailure("广告不存在");
    const DemoAdDoings before = demoAdDoings(*state);
    if (!demoAdIsLiked(*state, id)) state->liked.insert(state->liked.begin(), id);
    if (!demoAdKeep(*state, before)) return demoKeepFailureReply();
    return Reply::envelope(nullptr);
  });

  service.route("DELETE", "/v2/api/advertising/favorited", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdDoings before = demoAdDoings(*state);
    std::stringstream ids(request.queryValue("advertisingId").value_or(""));
    for (std::string id; std::getline(ids, id, ',');) {
      state->liked.erase(std::remove(state->liked.begin(), state->liked.end(), id), state->liked.end());
    }
    if (!demoAdKeep(*state, before)) return demoKeepFailureReply();
    return Reply::envelope(nullptr);
  });

  for (const char* method : {"PUT", "DELETE"}) {
    const bool follow = std::string(method) == "PUT";
    service.route(method, "/v2/api/shops/favorited/*", [state, follow](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const std::string shopId = request.path.substr(request.path.rfind('/') + 1);
      if (shopId.empty()) return demoFailure("商家不存在");
      const DemoAdDoings before = demoAdDoings(*state);
      if (follow) {
        state->followedShops.insert(shopId);
      } else {
        state->followedShops.erase(shopId);
      }
      if (!demoAdKeep(*state, before)) return demoKeepFailureReply();
      return Reply::envelope(nullptr);
    });
  }

  service.route("POST", "/v2/api/usertrade/order", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const auto body = request.jsonBody();
    const std::string adId = body ? demoAdText(*body, "advertisingID") : std::string();
    const DemoAdDoings before = demoAdDoings(*state);
    const std::string orderId = std::to_string(state->nextOrder++);
    if (state->ads.count(adId)) state->orders[adId] = orderId;
    if (!demoAdKeep(*state, before)) return demoKeepFailureReply();
    return Reply::envelope(Json{{"id", orderId}});
  });
}

}  // namespace devservice
