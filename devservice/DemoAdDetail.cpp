// The demo's ads as the ad detail screen sees them, with what each of the demo's users did since:
// answered questions (a right answer earns the ad's sum once per user, into that user's purse),
// liked ads, followed shops, go-to-shop orders and the ads opened (the viewing history), kept in a
// file of that user in the data directory. The seeded user starts with the seeded marks, a new
// user with none; the like and follower counts are everybody's. The ads are the demo's ad records
// (DemoAds), one per ad, which the ad manager lists too: those of resources/demo/addetail.json; every
// other ad a demo list shows (the home feed, a shop's ads, the viewing history) and every ad a shop
// of the world manages get a detail made from a list record, with a question about its offer.
// The home feed, the lists, the liked ads, the shops and the followed shops answer from the same
// state, so a list and a detail agree; the pictures are served here too.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

// What one user did with the ads, kept in a file of that user.
struct DemoAdUser {
  explicit DemoAdUser(const std::string& keptName) : kept(keptName) {}
  std::set<std::string> answered;
  std::vector<std::string> liked;   // newest first
  std::vector<std::string> viewed;  // the viewing history: ads opened, newest first
  std::set<std::string> followedShops;
  std::map<std::string, std::string> orders;  // ad id -> the go-to-shop order made from it
  DemoKept kept;
};

struct DemoAdDetailState {
  explicit DemoAdDetailState(std::shared_ptr<DemoAds> world) : model(std::move(world)), ads(model->records) {}
  std::mutex mutex;
  std::shared_ptr<DemoAds> model;           // the demo's ads, one record each
  std::map<std::string, Json>& ads;         // id -> the record (the model's)
  std::map<std::string, Json> listRecords;  // id -> the record a list shows
  // The shops the ads name as the seed describes them, until the world makes them records of its
  // own at the start (demoSeedShops); every route reads a shop from the world.
  std::map<std::string, Json> shops;
  LocalService* service = nullptr;  // whose shops every route reads
  // The seeded user's marks at first; the counts in the records are the counts with them.
  std::set<std::string> likedAtFirst, followedAtFirst;
  DemoAdUser seeded{""};  // the seeded user's doings at first
  std::map<std::string, std::unique_ptr<DemoAdUser>> users;  // by number, read on first use
  long long nextOrder = 9101;  // the next go-to-shop order's id, for every user
  DemoKept orderCount{"ad-orders"};
  // Why an ad its merchant manages is off line (demoMerchantAdPullOff); empty while it is on line.
  std::function<std::optional<std::string>(const std::string& managedAd)> pullOff;
  std::vector<std::string> feed;  // the ads the home feed may show while they are on line, in the seed's order
};

// No user: a call that was not signed sees the ads as nobody did anything.
const DemoAdUser& demoAdNobody() {
  static const DemoAdUser nobody{""};
  return nobody;
}

bool demoAdFlag(const Json& ad, const char* key) {
  return ad.contains(key) && ad[key].is_string() && !ad[key].get<std::string>().empty() &&
         ad[key].get<std::string>() != "0";
}

std::string demoAdText(const Json& record, const char* key, const std::string& fallback = "") {
  return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : fallback;
}

std::string demoAdShopId(const Json& ad) { return ad.contains("shop") ? demoAdText(ad["shop"], "id") : std::string(); }

// The ad's id in its merchant's lists; empty for an ad no shop of the world manages.
std::string demoAdMerchantId(const Json& ad) { return ad.contains("_merchant") ? demoAdText(ad["_merchant"], "id") : std::string(); }

// Whether consumers see the ad: one with a question (an ad only a merchant lists has none).
bool demoAdForConsumers(const Json& ad) { return ad.contains("questionTitle"); }

bool demoAdIsLiked(const DemoAdUser& user, const std::string& id) {
  return std::find(user.liked.begin(), user.liked.end(), id) != user.liked.end();
}

// A count text made with the seeded user's first choice (`atFirst`), counting instead how many
// users choose so now.
std::string demoAdCount(const std::string& count, bool atFirst, long long now) {
  const long long value = std::atoll(count.c_str()) - (atFirst ? 1 : 0) + now;
  return std::to_string(std::max(0LL, value));
}

// How many users like the ad, and follow the shop, now.
long long demoAdLikes(const DemoAdDetailState& state, const std::string& id) {
  long long count = 0;
  for (const auto& [phone, user] : state.users) count += demoAdIsLiked(*user, id) ? 1 : 0;
  return count;
}
long long demoAdFollowers(const DemoAdDetailState& state, const std::string& shopId) {
  long long count = 0;
  for (const auto& [phone, user] : state.users) count += user->followedShops.count(shopId);
  return count;
}

std::string demoAdHostURL(const std::string& host, const std::string& path) {
  return path.rfind('/', 0) == 0 ? "http://" + host + path : path;
}

// Whether the shop's ad list shows the ad: not when its merchant took it down. `record` (a list
// record of it) is marked expired when its delivery ended.
bool demoAdShopLists(const DemoAdDetailState& state, const Json& ad, Json* record = nullptr) {
  const std::string managedAd = demoAdMerchantId(ad);
  if (managedAd.empty() || !state.pullOff) return true;
  const auto why = state.pullOff(managedAd);
  if (why && *why == "0") return false;
  if (record && why) (*record)["expired"] = *why == "2" ? "1" : "0";
  return true;
}

// The shop as consumers see it now, its record's as it stands: followed by `user` or not, its
// followers and ads counted from the state, its logo on `host`; null for a shop they do not see.
Json demoAdShopNow(const DemoAdDetailState& state, const std::string& shopId, const DemoAdUser& user,
                   const std::string& host) {
  if (!demoShopListed(*state.service, shopId)) return Json();
  Json shop = demoShopShown(*state.service, shopId, host);
  const bool followed = user.followedShops.count(shopId) > 0;
  shop["favorited"] = followed ? "1" : "0";
  shop["favoritedNum"] =
      demoAdCount(demoAdText(shop, "favoritedNum", "0"), state.followedAtFirst.count(shopId) > 0, demoAdFollowers(state, shopId));
  long long count = 0;
  for (const auto& [id, ad] : state.ads) count += demoAdShopId(ad) == shopId && demoAdShopLists(state, ad) ? 1 : 0;
  shop["advertisingCount"] = std::to_string(count);
  return shop;
}

// What a list record of the ad shows of the doings of `user`: answered, liked and the like count.
void demoAdOverlay(const DemoAdDetailState& state, Json& record, const DemoAdUser& user) {
  const std::string id = demoAdText(record, "id");
  auto ad = state.ads.find(id);
  if (ad == state.ads.end()) return;
  const bool liked = demoAdIsLiked(user, id);
  record["favoritedNum"] = demoAdCount(demoAdText(ad->second, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, demoAdLikes(state, id));
  record["interested"] = user.answered.count(id) ? "1" : "0";
  record["favorited"] = liked ? "1" : "0";
  for (const char* key : {"distance", "distanceText", "visitedNum", "title", "shopName"}) {
    if (ad->second.contains(key)) record[key] = ad->second[key];
  }
}

// The ad as the service reports it now; picture paths become addresses on this service.
Json demoAdNow(DemoAdDetailState& state, const std::string& id, const std::string& host, const DemoAdUser& user) {
  // (Found, never added: the records are every route's and read without this state's lock.)
  Json ad = state.ads.at(id);
  // An ad the merchant lists ends on its last day of delivery, read in the zone the screens show.
  if (const auto end = demoDayMillis(demoAdText(ad, "_endDay"), true)) ad["promotionEndDate"] = std::to_string(*end);
  for (auto it = ad.begin(); it != ad.end();) {
    it = it.key().rfind('_', 0) == 0 ? ad.erase(it) : std::next(it);
  }
  for (const char* key : {"image", "thumbnail"}) {
    if (ad.contains(key) && ad[key].is_string()) ad[key] = demoAdHostURL(host, ad[key].get<std::string>());
  }
  const bool liked = demoAdIsLiked(user, id);
  ad["favorited"] = liked ? "1" : "0";
  ad["favoritedNum"] = demoAdCount(demoAdText(ad, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, demoAdLikes(state, id));
  ad["interested"] = user.answered.count(id) ? "1" : "0";
  const std::string shopId = demoAdShopId(ad);
  ad["favoritedShop"] = user.followedShops.count(shopId) ? "1" : "0";
  // The shop as its one record stands.
  if (Json shop = demoAdShopNow(state, shopId, user, host); shop.is_object()) {
    shop.erase("favorited");
    ad["shop"] = shop;
  }
  if (auto order = user.orders.find(id); order != user.orders.end()) ad["relatedOrderId"] = order->second;
  // The 专享 is the privilege the shop gives now, the one its bills apply.
  if (const auto privilege = demoShopPrivilege(*state.service, shopId)) {
    if (!privilege->is_object()) {
      ad.erase("privilege");
    } else {
      const std::string script = privilege->value("privilegeScript", "");
      Json shown = ad.value("privilege", Json::object());
      if (!shown.is_object()) shown = Json::object();
      shown["id"] = privilege->value("privilegeId", "");
      shown["privilegeName"] = "专享";
      shown["preferentialPolicy"] = privilege->value("privilegeContent", "") + (script.empty() ? "" : "，" + script);
      // Valid until the privilege's own end, the day it reads in the zone the screens show.
      const long long end = std::atoll(privilege->value("privilegeEndTime", Json("")).is_string()
                                           ? privilege->value("privilegeEndTime", "").c_str()
                                           : "");
      if (end > 0) shown["expirationDescp"] = foundation::DateFormat::format(static_cast<double>(end) / 1000, "yyyy-MM-dd") + "前有效";
      ad["privilege"] = shown;
    }
  }
  // The O币 line is the coin privilege the shop gives now, the one its bills apply.
  if (const auto coin = demoShopPrivilege(*state.service, shopId, true)) {
    if (!coin->is_object()) {
      ad.erase("ovbPrivilege");
    } else {
      Json shown = ad.value("ovbPrivilege", Json::object());
      if (!shown.is_object()) shown = Json::object();
      shown["id"] = coin->value("privilegeId", "");
      shown["privilegeName"] = "O币";
      shown["preferentialPolicy"] = coin->value("privilegeContent", "");
      if (!shown.contains("expirationDescp")) shown["expirationDescp"] = "";
      ad["ovbPrivilege"] = shown;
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

bool demoAdSave(const DemoAdUser& user) {
  Json orders = Json::object();
  for (const auto& [ad, order] : user.orders) orders[ad] = order;
  return user.kept.save(Json{{"answered", user.answered}, {"liked", user.liked}, {"followedShops", user.followedShops},
                             {"orders", orders}, {"viewed", user.viewed}});
}

// What a user did, as kept: a change that could not be kept is put back to it.
struct DemoAdDoings {
  std::set<std::string> answered, followedShops;
  std::vector<std::string> liked, viewed;
  std::map<std::string, std::string> orders;
};

DemoAdDoings demoAdDoings(const DemoAdUser& user) {
  return DemoAdDoings{user.answered, user.followedShops, user.liked, user.viewed, user.orders};
}

// Keeps the user's doings after a change; false, with them as they were `before`, when it could not.
bool demoAdKeep(DemoAdUser& user, DemoAdDoings before) {
  if (demoAdSave(user)) return true;
  user.answered = std::move(before.answered);
  user.followedShops = std::move(before.followedShops);
  user.liked = std::move(before.liked);
  user.viewed = std::move(before.viewed);
  user.orders = std::move(before.orders);
  return false;
}

void demoAdRestore(DemoAdUser& user) {
  user.kept.restore([&user](const Json& kept) {
    auto ids = [](const Json& list) {
      std::vector<std::string> out;
      for (const auto& id : list) out.push_back(demoKeptText(id));
      return out;
    };
    const auto answered = ids(kept.at("answered"));
    const auto liked = ids(kept.at("liked"));
    const auto followed = ids(kept.at("followedShops"));
    std::map<std::string, std::string> orders;
    for (const auto& [ad, order] : kept.at("orders").items()) orders[ad] = demoKeptText(order);
    // Kept since the history follows what was opened; an older file keeps the history it starts with.
    const auto viewed = kept.contains("viewed") ? ids(kept.at("viewed")) : user.viewed;
    user.answered = {answered.begin(), answered.end()};
    user.liked = liked;
    user.followedShops = {followed.begin(), followed.end()};
    user.orders = std::move(orders);
    user.viewed = viewed;
  });
}

// The doings of the user of `phone`, read on first use (called with the mutex held): the seeded
// user starts with the seeded marks and keeps the file of the demo's one-user days; a new user
// starts with none.
DemoAdUser& demoAdUserOf(DemoAdDetailState& state, const std::string& phone) {
  auto& slot = state.users[phone];
  if (slot) return *slot;
  const bool seeded = phone == kDemoSeededPhone;
  slot = std::make_unique<DemoAdUser>(seeded ? "ad-detail" : "ad-detail-" + phone);
  if (seeded) {
    slot->answered = state.seeded.answered;
    slot->liked = state.seeded.liked;
    slot->viewed = state.seeded.viewed;
    slot->followedShops = state.seeded.followedShops;
  }
  demoAdRestore(*slot);
  return *slot;
}

// The next go-to-shop order's id, kept so that no id is given twice; 0 when it could not be kept.
long long demoAdNextOrder(DemoAdDetailState& state) {
  const long long id = state.nextOrder;
  if (!state.orderCount.save(Json{{"nextOrder", id + 1}})) return 0;
  ++state.nextOrder;
  return id;
}

// The ads the merchants list, joined to the ads consumers see: an ad the seed names by a
// consumer's id too becomes that one record, under the consumer's id, with its merchant's title;
// the others are given what consumers read of them, at their shop's place. Each ends on the last
// day of delivery its merchant set.
void demoAdJoin(DemoAdDetailState& state) {
  for (auto& [id, ad] : state.ads) {
    const std::string managed = demoAdText(ad, "_managedAd");
    auto merchant = managed.empty() || managed == id ? state.ads.end() : state.ads.find(managed);
    if (merchant == state.ads.end() || !merchant->second.contains("_merchant")) continue;
    for (const char* key : {"title", "_merchant", "_shop"}) ad[key] = merchant->second[key];
    ad.erase("_managedAd");
    state.model->sameAd[managed] = id;
  }
  for (const auto& [other, id] : state.model->sameAd) state.ads.erase(other);
  // The shop consumers know a store by, and where a listed ad of it stands.
  std::map<std::string, std::string> shopOfStore;
  for (const auto& [shopId, store] : demoShopOtherIds(*state.service)) shopOfStore.emplace(store, shopId);
  for (auto& [id, ad] : state.ads) {
    if (!ad.contains("_merchant")) continue;
    const Json merchant = ad["_merchant"];
    ad["_endDay"] = demoAdText(merchant, "endDate");
    if (demoAdForConsumers(ad)) continue;
    auto shopId = shopOfStore.find(demoAdText(ad, "_shop"));
    if (shopId == shopOfStore.end() || !state.shops.count(shopId->second)) continue;
    Json placed;
    for (const auto& [listedId, record] : state.listRecords) {
      auto listedAd = state.ads.find(listedId);
      if (listedAd != state.ads.end() && demoAdShopId(listedAd->second) == shopId->second) placed = record;
    }
    if (!placed.is_object()) continue;
    const Json& shop = state.shops[shopId->second];
    const Json type = merchant.value("type", Json(0));
    Json record{{"id", id},
                {"title", demoAdText(ad, "title")},
                {"descp", demoAdText(merchant, "descp")},
                {"type", type.is_number_integer() ? std::to_string(type.get<long long>()) : demoAdText(merchant, "type", "0")},
                {"image", demoAdText(merchant, "image")},
                {"shopName", demoAdText(placed, "shopName", demoAdText(shop, "name"))},
                {"visitedNum", demoAdText(merchant, "interestedNum", "0")},
                {"favoritedNum", "0"},
                {"interested", "0"},
                {"expired", "0"}};
    for (const char* key : {"distance", "distanceText", "industryId", "parentIndustryId"}) record[key] = placed.value(key, Json(""));
    Json made = demoAdMadeDetail(id, record, shop);
    record["questionTitle"] = made["questionTitle"];
    state.listRecords[id] = record;
    for (const char* key : {"_merchant", "_shop", "_endDay"}) made[key] = ad[key];
    ad = made;
    state.feed.push_back(id);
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
    state.seeded.viewed.push_back(demoAdText(record, "id"));
  }
  for (const auto& page : home.value("_feedPages", Json::array())) {
    for (const auto& record : page) {
      listed.emplace_back("", record);
      state.feed.push_back(demoAdText(record, "id"));
    }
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
  // The ads made from their list records that the merchant lists too.
  const Json listedManaged = demoDocument("addetail.json").value("_listedManagedAds", Json::object());
  for (const auto& [id, managed] : listedManaged.items()) {
    if (state.ads.count(id) && managed.is_string()) state.ads[id]["_managedAd"] = managed;
  }
  demoAdJoin(state);
  DemoAdUser& seeded = state.seeded;
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "interested")) seeded.answered.insert(id);
    if (demoAdFlag(ad, "favoritedShop")) state.followedAtFirst.insert(demoAdShopId(ad));
  }
  // The liked list at first: the history's liked ads and the ads marked liked.
  for (const auto& record : collect.value("_favorited", Json::array())) {
    const std::string id = demoAdText(record, "id");
    if (state.ads.count(id) && !demoAdIsLiked(seeded, id)) seeded.liked.push_back(id);
  }
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "favorited") && !demoAdIsLiked(seeded, id)) seeded.liked.push_back(id);
  }
  // Counts in the records are the counts with the seeded user's first choices.
  state.likedAtFirst = {seeded.liked.begin(), seeded.liked.end()};
  seeded.followedShops = state.followedAtFirst;
  seeded.followedShops.erase("");
  // The order ids go on from the last one given (kept with the seeded user's doings before the
  // demo had users).
  long long next = state.nextOrder;
  if (const Json before = DemoKept("ad-detail").load(); before.contains("nextOrder") && before["nextOrder"].is_number_integer()) {
    next = std::max(next, std::clamp(before["nextOrder"].get<long long>(), 0LL, 1'000'000'000LL));
  }
  state.orderCount.restore([&next](const Json& kept) {
    next = std::max(next, demoKeptInteger(kept.at("nextOrder"), 0, 1'000'000'000));
  });
  state.nextOrder = next;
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

// The user a request is from: the number and that user's doings (read on first use); absent for
// a request of no user (called without the mutex held: the users answer from their own state).
std::optional<std::string> demoAdAsker(LocalService& service, const RecordedRequest& request) {
  return demoRequestPhone(service, request);
}

// The doings a request sees (called with the mutex held): its user's, or nobody's.
const DemoAdUser& demoAdSeen(DemoAdDetailState& state, const std::optional<std::string>& phone) {
  return phone ? demoAdUserOf(state, *phone) : demoAdNobody();
}

// A change of the asking user's doings, kept: `change` returns the reply, or absent to keep the
// change and answer `done`. A request of no user is an expired login.
template <typename Change>
Reply demoAdChange(LocalService& service, DemoAdDetailState& state, const RecordedRequest& request, Change&& change,
                   const Json& done = nullptr) {
  const auto phone = demoAdAsker(service, request);
  if (!phone) return demoNoUserReply();
  std::lock_guard<std::mutex> lock(state.mutex);
  DemoAdUser& user = demoAdUserOf(state, *phone);
  const DemoAdDoings before = demoAdDoings(user);
  if (std::optional<Reply> refused = change(user)) return *refused;
  if (!demoAdKeep(user, before)) return demoKeepFailureReply();
  return Reply::envelope(done);
}

// The ad detail's state of a service, once installed (given `installed` the first time); null before.
std::shared_ptr<DemoAdDetailState> demoAdStateOf(LocalService& service, std::shared_ptr<DemoAdDetailState> installed = nullptr) {
  return std::static_pointer_cast<DemoAdDetailState>(
      service.sharedState("ad-detail", [&installed] { return std::static_pointer_cast<void>(installed); }));
}

}  // namespace

DemoUserMarks demoUserMarks(LocalService& service, const std::string& phone) {
  auto state = demoAdStateOf(service);
  if (!state) return {};
  std::lock_guard<std::mutex> lock(state->mutex);
  const DemoAdUser& user = demoAdUserOf(*state, phone);
  DemoUserMarks marks;
  // The followed shops' list shows only the shops the demo has a record of.
  for (const auto& id : user.followedShops) marks.followedShops += demoAdShopNow(*state, id, user, "").is_object() ? 1 : 0;
  marks.likedAds = static_cast<long long>(user.liked.size());
  return marks;
}

std::optional<std::string> demoStoreFollowers(LocalService& service, const std::string& storeId) {
  auto state = demoAdStateOf(service);
  if (!state) return std::nullopt;
  // The ids the ads give the shop, read first: the world's lock is taken under the ad detail's,
  // never the other way round.
  std::vector<std::string> shown;
  for (const auto& [other, id] : demoShopOtherIds(service)) {
    if (id == storeId) shown.push_back(other);
  }
  std::lock_guard<std::mutex> lock(state->mutex);
  for (const auto& shopId : shown) {
    const Json shop = demoAdShopNow(*state, shopId, demoAdNobody(), "");
    if (shop.is_object() && shop["favoritedNum"].is_string()) return shop["favoritedNum"].get<std::string>();
  }
  return std::nullopt;
}

void installDemoAdDetail(LocalService& service) {
  auto state = std::make_shared<DemoAdDetailState>(demoAds(service));
  state->service = &service;
  state->pullOff = [&service](const std::string& managedAd) { return demoMerchantAdPullOff(service, managedAd); };
  demoAdLoad(*state);
  if (std::none_of(state->ads.begin(), state->ads.end(), [](const auto& ad) { return demoAdForConsumers(ad.second); })) return;
  {
    // Every registered user's doings at the start, so that the counts are everybody's.
    std::lock_guard<std::mutex> lock(state->mutex);
    for (const auto& phone : demoUserPhones(service)) demoAdUserOf(*state, phone);
  }
  // The shops the ads name become the world's records; from now on only the world has them.
  demoSeedShops(service, state->shops);
  std::vector<std::string> namedShops;
  for (const auto& [id, shop] : state->shops) namedShops.push_back(id);
  state->shops.clear();

  // Each ad under its id, and under its other id where the seed gave it two.
  std::map<std::string, std::string> detailPaths;
  for (const auto& [id, ad] : state->ads) {
    if (demoAdForConsumers(ad)) detailPaths[id] = id;
  }
  for (const auto& [other, id] : state->model->sameAd) {
    if (detailPaths.count(id)) detailPaths[other] = id;
  }
  for (const auto& [path, id] : detailPaths) {
    service.route("GET", "/v2/api/advertising/" + path, [state, id = id, &service](const RecordedRequest& request) {
      const auto phone = demoAdAsker(service, request);
      const std::string host = request.header("Host").value_or("127.0.0.1");
      // Anyone may read an ad; only a user's opening of it is kept in that user's history.
      if (!phone) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return Reply::envelope(demoAdNow(*state, id, host, demoAdNobody()));
      }
      std::string orderId;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        const DemoAdUser& user = demoAdUserOf(*state, *phone);
        if (auto order = user.orders.find(id); order != user.orders.end()) orderId = order->second;
      }
      // Asked without the lock: the order routes answer from their own state.
      const bool open = orderId.empty() || demoAdOrderOpen(service, orderId, request);
      std::lock_guard<std::mutex> lock(state->mutex);
      DemoAdUser& user = demoAdUserOf(*state, *phone);
      const DemoAdDoings before = demoAdDoings(user);
      bool changed = false;
      // An opened ad heads the viewing history.
      if (user.viewed.empty() || user.viewed.front() != id) {
        user.viewed.erase(std::remove(user.viewed.begin(), user.viewed.end(), id), user.viewed.end());
        user.viewed.insert(user.viewed.begin(), id);
        changed = true;
      }
      if (auto order = user.orders.find(id); !open && order != user.orders.end() && order->second == orderId) {
        user.orders.erase(order);
        changed = true;
      }
      if (changed && !demoAdKeep(user, before)) return demoKeepFailureReply();
      return Reply::envelope(demoAdNow(*state, id, host, user));
    });
  }
  // The store detail of any shop consumers see (the shops the ads name have routes of their own,
  // over the bundled replies).
  auto storeDetail = [&service, state](const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    const auto phone = demoAdAsker(service, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    Json shop = demoAdShopNow(*state, id, demoAdSeen(*state, phone), request.header("Host").value_or("127.0.0.1"));
    if (!shop.is_object()) return demoFailure("店铺不存在");
    return Reply::envelope(shop);
  };
  for (const auto& id : namedShops) service.route("GET", "/v2/api/shops/" + id, storeDetail);
  service.route("GET", "/v2/api/shops/*", storeDetail);

  // The home feed: the ads it shows while they are on line, nearest first (of one industry, its
  // own or its parent's, when one is asked), ten a page, each as the asking user sees it.
  service.route("GET", "/v2/api/advertising/", [&service, state](const RecordedRequest& request) {
    const std::string industry = request.queryValue("industry").value_or("");
    const auto phone = demoAdAsker(service, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdUser& user = demoAdSeen(*state, phone);
    std::vector<std::pair<double, Json>> shown;
    for (const auto& id : state->feed) {
      auto ad = state->ads.find(id);
      auto listed = state->listRecords.find(id);
      if (ad == state->ads.end() || listed == state->listRecords.end()) continue;
      if (const std::string managed = demoAdMerchantId(ad->second); !managed.empty() && state->pullOff) {
        if (const auto why = state->pullOff(managed); !why || !why->empty()) continue;
      }
      Json record = listed->second;
      if (!industry.empty() && record.value("industryId", Json()) != Json(industry) &&
          record.value("parentIndustryId", Json()) != Json(industry)) {
        continue;
      }
      demoAdOverlay(*state, record, user);
      shown.emplace_back(std::atof(demoAdText(record, "distance", "0").c_str()), std::move(record));
    }
    // Ads as near keep the seed's order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Json> records;
    for (auto& [distance, record] : shown) records.push_back(std::move(record));
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });

  // The viewing history: the ads opened, newest first; a clear empties it.
  service.route("GET", "/v2/api/advertising/viewed", [&service, state](const RecordedRequest& request) {
    const auto phone = demoAdAsker(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdUser& user = demoAdUserOf(*state, *phone);
    std::vector<Json> records;
    for (const auto& id : user.viewed) {
      if (!state->ads.count(id)) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : state->ads.at(id);
      demoAdOverlay(*state, record, user);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("DELETE", "/v2/api/advertising/viewed", [&service, state](const RecordedRequest& request) {
    return demoAdChange(service, *state, request, [](DemoAdUser& user) -> std::optional<Reply> {
      user.viewed.clear();
      return std::nullopt;
    });
  });

  service.route("GET", "/v2/api/advertising/favorited", [&service, state](const RecordedRequest& request) {
    const auto phone = demoAdAsker(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdUser& user = demoAdUserOf(*state, *phone);
    std::vector<Json> records;
    for (const auto& id : user.liked) {
      if (!state->ads.count(id)) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : state->ads.at(id);
      demoAdOverlay(*state, record, user);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("GET", "/v2/api/advertising/selected_shop", [&service, state](const RecordedRequest& request) {
    const std::string shopId = request.queryValue("shopId").value_or("");
    const auto phone = demoAdAsker(service, request);
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdUser& user = demoAdSeen(*state, phone);
    std::vector<Json> records;
    for (const auto& [id, ad] : state->ads) {
      if (shopId.empty() || demoAdShopId(ad) != shopId) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : ad;
      if (!demoAdShopLists(*state, ad, &record)) continue;
      demoAdOverlay(*state, record, user);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  service.route("GET", "/v2/api/shops/favorited", [&service, state](const RecordedRequest& request) {
    const auto phone = demoAdAsker(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    const DemoAdUser& user = demoAdUserOf(*state, *phone);
    std::vector<Json> records;
    for (const auto& id : user.followedShops) {
      if (Json shop = demoAdShopNow(*state, id, user, ""); shop.is_object()) records.push_back(shop);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}});
  });

  // The mine tab and the store home count the lists above (demoUserMarks, demoStoreFollowers).
  demoAdStateOf(service, state);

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
    const std::string id = state->model->idOf(request.queryValue("advertisingId").value_or(""));
    auto ad = state->ads.find(id);
    if (ad == state->ads.end()) return demoFailure("广告不存在");
    if (ad->second.value("questionTitle", "") == "此广告为公益广告") return demoFailure("公益广告不能作答");
    DemoAdUser& user = demoAdUserOf(*state, *phone);
    if (user.answered.count(id)) return demoFailure("您已经回答过这个问题了");
    const std::string interest = request.queryValue("interest").value_or("");
    if (!ad->second.contains("questionAnswer") || interest != ad->second["questionAnswer"].dump()) {
      return demoFailure("答案错误");
    }
    // The answer and what it earned count only once both are kept.
    user.answered.insert(id);
    const long long income = ad->second.value("_answerIncome", 0LL);
    bool kept = demoAdSave(user);
    // (Rolled back with the request when the answer could not be kept.)
    if (kept && income > 0) {
      demoPurseMove(service, *phone, DemoPurseChange{income, 0, income}, {DemoMovement{"1", "答题奖励", "+" + demoYuan(income)}});
    }
    // A paid answer uses one of the merchant's ad's answers: the user is among its interested.
    const std::string managedAd = demoAdMerchantId(ad->second);
    if (kept && income > 0 && !managedAd.empty()) demoAdInterestAdd(service, managedAd, *phone, demoNowMillis());
    if (!kept) {
      user.answered.erase(id);
      demoAdSave(user);
      return demoKeepFailureReply();
    }
    return Reply::envelope(Json{{"income", income}});
  });

  service.route("POST", "/v2/api/advertising/favorited", [&service, state](const RecordedRequest& request) {
    const std::string id = state->model->idOf(request.queryValue("advertisingId").value_or(""));
    return demoAdChange(service, *state, request, [&](DemoAdUser& user) -> std::optional<Reply> {
      if (!state->ads.count(id) || !demoAdForConsumers(state->ads.at(id))) return demoFailure("广告不存在");
      if (!demoAdIsLiked(user, id)) user.liked.insert(user.liked.begin(), id);
      return std::nullopt;
    });
  });

  service.route("DELETE", "/v2/api/advertising/favorited", [&service, state](const RecordedRequest& request) {
    return demoAdChange(service, *state, request, [&](DemoAdUser& user) -> std::optional<Reply> {
      std::stringstream ids(request.queryValue("advertisingId").value_or(""));
      for (std::string given; std::getline(ids, given, ',');) {
        const std::string id = state->model->idOf(given);
        user.liked.erase(std::remove(user.liked.begin(), user.liked.end(), id), user.liked.end());
      }
      return std::nullopt;
    });
  });

  for (const char* method : {"PUT", "DELETE"}) {
    const bool follow = std::string(method) == "PUT";
    service.route(method, "/v2/api/shops/favorited/*", [&service, state, follow](const RecordedRequest& request) {
      const std::string shopId = request.path.substr(request.path.rfind('/') + 1);
      return demoAdChange(service, *state, request, [&](DemoAdUser& user) -> std::optional<Reply> {
        if (shopId.empty()) return demoFailure("商家不存在");
        if (follow) {
          user.followedShops.insert(shopId);
        } else {
          user.followedShops.erase(shopId);
        }
        return std::nullopt;
      });
    });
  }

  service.route("POST", "/v2/api/usertrade/order", [&service, state](const RecordedRequest& request) {
    const auto body = request.jsonBody();
    const std::string adId = state->model->idOf(body ? demoAdText(*body, "advertisingID") : std::string());
    const auto phone = demoAdAsker(service, request);
    if (!phone) return demoNoUserReply();
    std::lock_guard<std::mutex> lock(state->mutex);
    DemoAdUser& user = demoAdUserOf(*state, *phone);
    const DemoAdDoings before = demoAdDoings(user);
    const long long id = demoAdNextOrder(*state);
    if (id == 0) return demoKeepFailureReply();
    const std::string orderId = std::to_string(id);
    if (state->ads.count(adId)) user.orders[adId] = orderId;
    if (!demoAdKeep(user, before)) return demoKeepFailureReply();
    return Reply::envelope(Json{{"id", orderId}});
  });
}

}  // namespace devservice
