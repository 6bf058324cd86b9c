// The demo's ads as the ad detail screen sees them, with what each of the demo's users did since:
// answered questions (a right answer earns the ad's sum once per user, into that user's purse),
// liked ads, followed shops and the ads opened (the viewing history), each mark one row of the
// database; the go-to-shop order an ad offers to pay is the user's open order from it. The seeded
// user starts with the seeded marks, a new user with none; the like and follower counts are
// everybody's. The ads are the demo's ad records
// (DemoAds), one per ad, which the ad manager lists too: those of resources/demo/addetail.json; every
// other ad a demo list shows (the home feed, a shop's ads, the viewing history) and every ad a shop
// of the world manages get a detail made from a list record, with a question about its offer.
// The home feed, the lists, the liked ads, the shops and the followed shops answer from the same
// state, so a list and a detail agree; the pictures are served here too.
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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

// The seeded user's marks at first, as the seed documents give them (newest first).
struct DemoAdSeededMarks {
  std::set<std::string> answered, followedShops;
  std::vector<std::string> liked, viewed;
};

// The user a request is from, or nobody (a call that was not signed sees the ads as nobody did
// anything).
using DemoAdAsker = std::optional<std::string>;

struct DemoAdDetailState {
  explicit DemoAdDetailState(std::shared_ptr<DemoAds> world) : model(std::move(world)), ads(model->records) {}
  DemoStore* store = nullptr;               // the service's database, which keeps every user's marks
  std::shared_ptr<DemoAds> model;           // the demo's ads, one record each
  std::map<std::string, Json>& ads;         // id -> the record (the model's)
  std::map<std::string, Json> listRecords;  // id -> the record a list shows
  // The shops the ads name as the seed describes them, until the world makes them records of its
  // own at the start (demoSeedShops); every route reads a shop from the world.
  std::map<std::string, Json> shops;
  LocalService* service = nullptr;  // whose shops every route reads
  // The seeded user's marks at first; the counts in the records are the counts with them.
  std::set<std::string> likedAtFirst, followedAtFirst;
  DemoAdSeededMarks seeded;
  // Why an ad its merchant manages is off line (demoMerchantAdPullOff); empty while it is on line.
  std::function<std::optional<std::string>(const std::string& managedAd)> pullOff;
  std::vector<std::string> feed;  // the ads the home feed may show while they are on line, in the seed's order
};

void demoAdMarksTables(DemoStore& store) {
  store.exec(
      "CREATE TABLE IF NOT EXISTS ad_likes(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, ad_id TEXT NOT NULL,"
      " UNIQUE(phone, ad_id));"
      "CREATE INDEX IF NOT EXISTS ad_likes_phone ON ad_likes(phone, id);"
      "CREATE INDEX IF NOT EXISTS ad_likes_ad ON ad_likes(ad_id);"
      "CREATE TABLE IF NOT EXISTS ad_views(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, ad_id TEXT NOT NULL,"
      " UNIQUE(phone, ad_id));"
      "CREATE INDEX IF NOT EXISTS ad_views_phone ON ad_views(phone, id);"
      "CREATE TABLE IF NOT EXISTS ad_answers(phone TEXT NOT NULL, ad_id TEXT NOT NULL, PRIMARY KEY(phone, ad_id)) WITHOUT ROWID;"
      "CREATE TABLE IF NOT EXISTS shop_follows(phone TEXT NOT NULL, shop_id TEXT NOT NULL, PRIMARY KEY(phone, shop_id))"
      " WITHOUT ROWID;"
      "CREATE INDEX IF NOT EXISTS shop_follows_shop ON shop_follows(shop_id);");
}

// The statements of one kind of a user's marks, each a fixed text: by ad (likes, views, answers)
// or by shop (follows). Likes and views are listed newest first, followed shops by id.
struct DemoMarkTable {
  const char* has;
  const char* list;
  const char* add;
  const char* remove;
  const char* clear;
};
constexpr DemoMarkTable kDemoAdLikes{
    "SELECT 1 FROM ad_likes WHERE phone = :phone AND ad_id = :id",
    "SELECT ad_id FROM ad_likes WHERE phone = :phone ORDER BY id DESC",
    "INSERT OR IGNORE INTO ad_likes(phone, ad_id) VALUES (:phone, :id)",
    "DELETE FROM ad_likes WHERE phone = :phone AND ad_id = :id",
    "DELETE FROM ad_likes WHERE phone = :phone"};
constexpr DemoMarkTable kDemoAdViews{
    "SELECT 1 FROM ad_views WHERE phone = :phone AND ad_id = :id",
    "SELECT ad_id FROM ad_views WHERE phone = :phone ORDER BY id DESC",
    "INSERT OR IGNORE INTO ad_views(phone, ad_id) VALUES (:phone, :id)",
    "DELETE FROM ad_views WHERE phone = :phone AND ad_id = :id",
    "DELETE FROM ad_views WHERE phone = :phone"};
constexpr DemoMarkTable kDemoAdAnswers{
    "SELECT 1 FROM ad_answers WHERE phone = :phone AND ad_id = :id",
    "SELECT ad_id FROM ad_answers WHERE phone = :phone ORDER BY ad_id",
    "INSERT OR IGNORE INTO ad_answers(phone, ad_id) VALUES (:phone, :id)",
    "DELETE FROM ad_answers WHERE phone = :phone AND ad_id = :id",
    "DELETE FROM ad_answers WHERE phone = :phone"};
constexpr DemoMarkTable kDemoShopFollows{
    "SELECT 1 FROM shop_follows WHERE phone = :phone AND shop_id = :id",
    "SELECT shop_id FROM shop_follows WHERE phone = :phone ORDER BY shop_id",
    "INSERT OR IGNORE INTO shop_follows(phone, shop_id) VALUES (:phone, :id)",
    "DELETE FROM shop_follows WHERE phone = :phone AND shop_id = :id",
    "DELETE FROM shop_follows WHERE phone = :phone"};

// Whether the user has the mark.
bool demoAdMarked(const DemoAdDetailState& state, const DemoMarkTable& table, const DemoAdAsker& phone, const std::string& id) {
  if (!phone) return false;
  return state.store->prepare(table.has).bind(":phone", *phone).bind(":id", id).first();
}

// The ids of the user's marks.
std::vector<std::string> demoAdMarks(const DemoAdDetailState& state, const DemoMarkTable& table, const std::string& phone) {
  auto query = state.store->prepare(table.list);
  query.bind(":phone", phone);
  std::vector<std::string> ids;
  while (query.step()) ids.push_back(query.text(0));
  return ids;
}

// Adds the user's mark; with `newest`, one there already becomes the newest.
void demoAdMark(DemoStore& store, const DemoMarkTable& table, const std::string& phone, const std::string& id, bool newest = false) {
  if (newest) store.prepare(table.remove).bind(":phone", phone).bind(":id", id).run();
  store.prepare(table.add).bind(":phone", phone).bind(":id", id).run();
}

void demoAdUnmark(DemoStore& store, const DemoMarkTable& table, const std::string& phone, const std::string& id) {
  store.prepare(table.remove).bind(":phone", phone).bind(":id", id).run();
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

bool demoAdIsLiked(const DemoAdDetailState& state, const DemoAdAsker& phone, const std::string& id) {
  return demoAdMarked(state, kDemoAdLikes, phone, id);
}

// A count text made with the seeded user's first choice (`atFirst`), counting instead how many
// users choose so now.
std::string demoAdCount(const std::string& count, bool atFirst, long long now) {
  const long long value = std::atoll(count.c_str()) - (atFirst ? 1 : 0) + now;
  return std::to_string(std::max(0LL, value));
}

// How many users like the ad, and follow the shop, now.
long long demoAdLikes(const DemoAdDetailState& state, const std::string& id) {
  auto query = state.store->prepare("SELECT count(*) FROM ad_likes WHERE ad_id = :id");
  return query.bind(":id", id).first() ? query.integer(0) : 0;
}
long long demoAdFollowers(const DemoAdDetailState& state, const std::string& shopId) {
  auto query = state.store->prepare("SELECT count(*) FROM shop_follows WHERE shop_id = :id");
  return query.bind(":id", shopId).first() ? query.integer(0) : 0;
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
Json demoAdShopNow(const DemoAdDetailState& state, const std::string& shopId, const DemoAdAsker& user,
                   const std::string& host) {
  if (!demoShopListed(*state.service, shopId)) return Json();
  Json shop = demoShopShown(*state.service, shopId, host);
  const bool followed = demoAdMarked(state, kDemoShopFollows, user, shopId);
  shop["favorited"] = followed ? "1" : "0";
  shop["favoritedNum"] =
      demoAdCount(demoAdText(shop, "favoritedNum", "0"), state.followedAtFirst.count(shopId) > 0, demoAdFollowers(state, shopId));
  long long count = 0;
  for (const auto& [id, ad] : state.ads) count += demoAdShopId(ad) == shopId && demoAdShopLists(state, ad) ? 1 : 0;
  shop["advertisingCount"] = std::to_string(count);
  return shop;
}

// What a list record of the ad shows of the doings of `user`: answered, liked and the like count.
void demoAdOverlay(const DemoAdDetailState& state, Json& record, const DemoAdAsker& user) {
  const std::string id = demoAdText(record, "id");
  auto ad = state.ads.find(id);
  if (ad == state.ads.end()) return;
  const bool liked = demoAdIsLiked(state, user, id);
  record["favoritedNum"] = demoAdCount(demoAdText(ad->second, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, demoAdLikes(state, id));
  record["interested"] = demoAdMarked(state, kDemoAdAnswers, user, id) ? "1" : "0";
  record["favorited"] = liked ? "1" : "0";
  for (const char* key : {"distance", "distanceText", "visitedNum", "title", "shopName"}) {
    if (ad->second.contains(key)) record[key] = ad->second[key];
  }
}

// The ad as the service reports it now; picture paths become addresses on this service.
Json demoAdNow(DemoAdDetailState& state, const std::string& id, const std::string& host, const DemoAdAsker& user) {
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
  const bool liked = demoAdIsLiked(state, user, id);
  ad["favorited"] = liked ? "1" : "0";
  ad["favoritedNum"] = demoAdCount(demoAdText(ad, "favoritedNum", "0"), state.likedAtFirst.count(id) > 0, demoAdLikes(state, id));
  ad["interested"] = demoAdMarked(state, kDemoAdAnswers, user, id) ? "1" : "0";
  const std::string shopId = demoAdShopId(ad);
  ad["favoritedShop"] = demoAdMarked(state, kDemoShopFollows, user, shopId) ? "1" : "0";
  // The shop as its one record stands.
  if (Json shop = demoAdShopNow(state, shopId, user, host); shop.is_object()) {
    shop.erase("favorited");
    ad["shop"] = shop;
  }
  // The order the ad offers to pay: the user's from it while it still waits for its bill or payment.
  if (user) {
    if (const auto order = demoOpenOrderFromAd(*state.service, *user, id)) ad["relatedOrderId"] = *order;
  }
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
  DemoAdSeededMarks& seeded = state.seeded;
  auto isLiked = [&seeded](const std::string& id) { return std::find(seeded.liked.begin(), seeded.liked.end(), id) != seeded.liked.end(); };
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "interested")) seeded.answered.insert(id);
    if (demoAdFlag(ad, "favoritedShop")) state.followedAtFirst.insert(demoAdShopId(ad));
  }
  // The liked list at first: the history's liked ads and the ads marked liked.
  for (const auto& record : collect.value("_favorited", Json::array())) {
    const std::string id = demoAdText(record, "id");
    if (state.ads.count(id) && !isLiked(id)) seeded.liked.push_back(id);
  }
  for (const auto& [id, ad] : state.ads) {
    if (demoAdFlag(ad, "favorited") && !isLiked(id)) seeded.liked.push_back(id);
  }
  // Counts in the records are the counts with the seeded user's first choices.
  state.likedAtFirst = {seeded.liked.begin(), seeded.liked.end()};
  seeded.followedShops = state.followedAtFirst;
  seeded.followedShops.erase("");
}

// The seeded user's marks, once, and the marks an earlier version kept in a file of each user
// ("ad-detail" the seeded user's, whose file replaces its seeded marks), imported once: a file
// that is no JSON object or holds a value of the wrong kind is left out whole.
void demoAdImportMarks(DemoAdDetailState& state, const std::string& phone, const Json& kept) {
  auto ids = [](const Json& list) {
    std::vector<std::string> out;
    for (const auto& id : list) out.push_back(demoKeptText(id));
    return out;
  };
  const auto answered = ids(kept.at("answered"));
  const auto liked = ids(kept.at("liked"));
  const auto followed = ids(kept.at("followedShops"));
  for (const auto& [ad, order] : kept.at("orders").items()) demoKeptText(order);
  // Kept since the history follows what was opened; an older file keeps the history it starts with.
  const std::optional<std::vector<std::string>> viewed =
      kept.contains("viewed") ? std::optional<std::vector<std::string>>(ids(kept.at("viewed"))) : std::nullopt;
  DemoStore& store = *state.store;
  for (const DemoMarkTable* table : {&kDemoAdAnswers, &kDemoAdLikes, &kDemoShopFollows}) {
    store.prepare(table->clear).bind(":phone", phone).run();
  }
  if (viewed) store.prepare(kDemoAdViews.clear).bind(":phone", phone).run();
  for (const auto& id : answered) demoAdMark(store, kDemoAdAnswers, phone, id);
  for (auto it = liked.rbegin(); it != liked.rend(); ++it) demoAdMark(store, kDemoAdLikes, phone, *it, true);
  for (const auto& id : followed) demoAdMark(store, kDemoShopFollows, phone, id);
  if (viewed) {
    for (auto it = viewed->rbegin(); it != viewed->rend(); ++it) demoAdMark(store, kDemoAdViews, phone, *it, true);
  }
}

void demoAdSeedMarks(DemoAdDetailState& state) {
  DemoStore& store = *state.store;
  const DemoAdSeededMarks& seeded = state.seeded;
  for (const auto& id : seeded.answered) demoAdMark(store, kDemoAdAnswers, kDemoSeededPhone, id);
  for (auto it = seeded.liked.rbegin(); it != seeded.liked.rend(); ++it) demoAdMark(store, kDemoAdLikes, kDemoSeededPhone, *it, true);
  for (auto it = seeded.viewed.rbegin(); it != seeded.viewed.rend(); ++it) demoAdMark(store, kDemoAdViews, kDemoSeededPhone, *it, true);
  for (const auto& id : seeded.followedShops) demoAdMark(store, kDemoShopFollows, kDemoSeededPhone, id);
  std::vector<std::pair<std::string, std::string>> files{{kDemoSeededPhone, "ad-detail"}};
  const auto folder = demoKeptBefore("ad-detail").parent_path();
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    const std::string prefix = "ad-detail-";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() <= prefix.size() + 5 || name.rfind(prefix, 0) != 0 || name.substr(name.size() - 5) != ".json") continue;
      const std::string phone = name.substr(prefix.size(), name.size() - prefix.size() - 5);
      if (demoIsPhone(phone) && phone != kDemoSeededPhone) files.emplace_back(phone, name.substr(0, name.size() - 5));
    }
  }
  for (const auto& [phone, name] : files) {
    bool readable = false;
    const std::string text = demoReadFile(demoKeptBefore(name), &readable);
    const auto kept = readable ? foundation::parseJson(text) : std::nullopt;
    if (!kept || !kept->is_object()) continue;
    try {
      // Checked whole before anything of it is written.
      demoAdImportMarks(state, phone, *kept);
    } catch (const std::exception&) {
      continue;
    }
  }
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

// A change of the asking user's marks: `change` returns the reply, or absent to answer `done`.
template <typename Change>
void demoAdChangeRoute(LocalService& service, const char* method, const std::string& path, Change change, const Json& done = nullptr) {
  demoRouteForUser(service, method, path, [change, done](const RecordedRequest& request, const std::string& phone) {
    if (std::optional<Reply> refused = change(request, phone)) return *refused;
    return Reply::envelope(done);
  });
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
  DemoUserMarks marks;
  // The followed shops' list shows only the shops the demo has a record of.
  for (const auto& id : demoAdMarks(*state, kDemoShopFollows, phone)) {
    marks.followedShops += demoAdShopNow(*state, id, phone, "").is_object() ? 1 : 0;
  }
  auto liked = state->store->prepare("SELECT count(*) FROM ad_likes WHERE phone = :phone");
  marks.likedAds = liked.bind(":phone", phone).first() ? liked.integer(0) : 0;
  return marks;
}

std::optional<std::string> demoStoreFollowers(LocalService& service, const std::string& storeId) {
  auto state = demoAdStateOf(service);
  if (!state) return std::nullopt;
  std::vector<std::string> shown;
  for (const auto& [other, id] : demoShopOtherIds(service)) {
    if (id == storeId) shown.push_back(other);
  }
  for (const auto& shopId : shown) {
    const Json shop = demoAdShopNow(*state, shopId, std::nullopt, "");
    if (shop.is_object() && shop["favoritedNum"].is_string()) return shop["favoritedNum"].get<std::string>();
  }
  return std::nullopt;
}

void installDemoAdDetail(LocalService& service) {
  installDemoStore(service);
  auto state = std::make_shared<DemoAdDetailState>(demoAds(service));
  state->service = &service;
  state->store = &demoStore(service);
  state->pullOff = [&service](const std::string& managedAd) { return demoMerchantAdPullOff(service, managedAd); };
  demoAdLoad(*state);
  if (std::none_of(state->ads.begin(), state->ads.end(), [](const auto& ad) { return demoAdForConsumers(ad.second); })) return;
  {
    DemoStore& store = *state->store;
    std::lock_guard<std::recursive_mutex> lock(store.mutex());
    DemoTransaction transaction(store);
    demoAdMarksTables(store);
    if (!store.seeded("ad-marks")) {
      demoAdSeedMarks(*state);
      store.markSeeded("ad-marks");
    }
    transaction.commit();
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
    demoRouteForAnyone(service, "GET", "/v2/api/advertising/" + path, [state, id = id, &service](const RecordedRequest& request) {
      const DemoAdAsker phone = demoRequestPhone(service, request);
      const std::string host = request.header("Host").value_or("127.0.0.1");
      // Anyone may read an ad; only a user's opening of it is kept in that user's history, which
      // it heads.
      if (phone) {
        const auto viewed = demoAdMarks(*state, kDemoAdViews, *phone);
        if (viewed.empty() || viewed.front() != id) demoAdMark(*state->store, kDemoAdViews, *phone, id, true);
      }
      return Reply::envelope(demoAdNow(*state, id, host, phone));
    });
  }
  // The store detail of any shop consumers see (the shops the ads name have routes of their own,
  // over the bundled replies).
  auto storeDetail = [&service, state](const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    Json shop = demoAdShopNow(*state, id, demoRequestPhone(service, request), request.header("Host").value_or("127.0.0.1"));
    if (!shop.is_object()) return demoFailure("店铺不存在");
    return Reply::envelope(shop);
  };
  for (const auto& id : namedShops) demoRouteForAnyone(service, "GET", "/v2/api/shops/" + id, storeDetail);
  demoRouteForAnyone(service, "GET", "/v2/api/shops/*", storeDetail);

  // The home feed: the ads it shows while they are on line, nearest first (of one industry, its
  // own or its parent's, when one is asked), ten a page, each as the asking user sees it.
  demoRouteForAnyone(service, "GET", "/v2/api/advertising/", [&service, state](const RecordedRequest& request) {
    const std::string industry = request.queryValue("industry").value_or("");
    const DemoAdAsker phone = demoRequestPhone(service, request);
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
      demoAdOverlay(*state, record, phone);
      shown.emplace_back(std::atof(demoAdText(record, "distance", "0").c_str()), std::move(record));
    }
    // Ads as near keep the seed's order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Json> records;
    for (auto& [distance, record] : shown) records.push_back(std::move(record));
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });

  // The viewing history (the ads opened, newest first) and the liked ads.
  for (const auto& [path, table] : {std::pair<const char*, const DemoMarkTable*>{"/v2/api/advertising/viewed", &kDemoAdViews},
                                    std::pair<const char*, const DemoMarkTable*>{"/v2/api/advertising/favorited", &kDemoAdLikes}}) {
    demoRouteForUser(service, "GET", path, [state, table = table](const RecordedRequest& request, const std::string& phone) {
      std::vector<Json> records;
      for (const auto& id : demoAdMarks(*state, *table, phone)) {
        if (!state->ads.count(id)) continue;
        auto found = state->listRecords.find(id);
        Json record = found != state->listRecords.end() ? found->second : state->ads.at(id);
        demoAdOverlay(*state, record, phone);
        records.push_back(record);
      }
      return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
    });
  }
  // A clear empties the history.
  demoAdChangeRoute(service, "DELETE", "/v2/api/advertising/viewed", [state](const RecordedRequest&, const std::string& phone) -> std::optional<Reply> {
    state->store->prepare("DELETE FROM ad_views WHERE phone = :phone").bind(":phone", phone).run();
    return std::nullopt;
  });

  demoRouteForAnyone(service, "GET", "/v2/api/advertising/selected_shop", [&service, state](const RecordedRequest& request) {
    const std::string shopId = request.queryValue("shopId").value_or("");
    const DemoAdAsker phone = demoRequestPhone(service, request);
    std::vector<Json> records;
    for (const auto& [id, ad] : state->ads) {
      if (shopId.empty() || demoAdShopId(ad) != shopId) continue;
      auto found = state->listRecords.find(id);
      Json record = found != state->listRecords.end() ? found->second : ad;
      if (!demoAdShopLists(*state, ad, &record)) continue;
      demoAdOverlay(*state, record, phone);
      records.push_back(record);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}, {"total", std::to_string(records.size())}});
  });
  demoRouteForUser(service, "GET", "/v2/api/shops/favorited", [state](const RecordedRequest& request, const std::string& phone) {
    std::vector<Json> records;
    for (const auto& id : demoAdMarks(*state, kDemoShopFollows, phone)) {
      if (Json shop = demoAdShopNow(*state, id, phone, ""); shop.is_object()) records.push_back(shop);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}});
  });

  // The mine tab and the store home count the lists above (demoUserMarks, demoStoreFollowers).
  demoAdStateOf(service, state);

  demoRouteForAnyone(service, "GET", "/demo/addetail/*", [](const RecordedRequest& request) {
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    if (!isDemoPictureName(name)) return Reply::text("not found", "text/plain", 404);
    std::ifstream picture(foundation::Bundle::resourceDirectory() / "demo" / "images" / name, std::ios::binary);
    if (!picture) return Reply::text("not found", "text/plain", 404);
    std::stringstream bytes;
    bytes << picture.rdbuf();
    return Reply::text(bytes.str(), "image/png");
  });

  demoRouteForUser(service, "POST", "/v2/api/advertising/interested",
                   [&service, state](const RecordedRequest& request, const std::string& phone) {
    const std::string id = state->model->idOf(request.queryValue("advertisingId").value_or(""));
    auto ad = state->ads.find(id);
    if (ad == state->ads.end()) return demoFailure("广告不存在");
    if (ad->second.value("questionTitle", "") == "此广告为公益广告") return demoFailure("公益广告不能作答");
    if (demoAdMarked(*state, kDemoAdAnswers, phone, id)) return demoFailure("您已经回答过这个问题了");
    const std::string interest = request.queryValue("interest").value_or("");
    if (!ad->second.contains("questionAnswer") || interest != ad->second["questionAnswer"].dump()) {
      return demoFailure("答案错误");
    }
    // The answer and what it earned count only together (the request's transaction).
    demoAdMark(*state->store, kDemoAdAnswers, phone, id);
    const long long income = ad->second.value("_answerIncome", 0LL);
    // (Rolled back with the request when the answer could not be kept.)
    if (income > 0) {
      demoPurseMove(service, phone, DemoPurseChange{income, 0, income}, {DemoMovement{"1", "答题奖励", "+" + demoYuan(income)}});
    }
    // A paid answer uses one of the merchant's ad's answers: the user is among its interested.
    const std::string managedAd = demoAdMerchantId(ad->second);
    if (income > 0 && !managedAd.empty()) demoAdInterestAdd(service, managedAd, phone, demoNowMillis());
    return Reply::envelope(Json{{"income", income}});
  });

  demoAdChangeRoute(service, "POST", "/v2/api/advertising/favorited",
                    [state](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
    const std::string id = state->model->idOf(request.queryValue("advertisingId").value_or(""));
    if (!state->ads.count(id) || !demoAdForConsumers(state->ads.at(id))) return demoFailure("广告不存在");
    demoAdMark(*state->store, kDemoAdLikes, phone, id);
    return std::nullopt;
  });

  demoAdChangeRoute(service, "DELETE", "/v2/api/advertising/favorited",
                    [state](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
    std::stringstream ids(request.queryValue("advertisingId").value_or(""));
    for (std::string given; std::getline(ids, given, ',');) demoAdUnmark(*state->store, kDemoAdLikes, phone, state->model->idOf(given));
    return std::nullopt;
  });

  for (const char* method : {"PUT", "DELETE"}) {
    const bool follow = std::string(method) == "PUT";
    demoAdChangeRoute(service, method, "/v2/api/shops/favorited/*",
                      [state, follow](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
      const std::string shopId = request.path.substr(request.path.rfind('/') + 1);
      if (shopId.empty()) return demoFailure("商家不存在");
      if (follow) {
        demoAdMark(*state->store, kDemoShopFollows, phone, shopId);
      } else {
        demoAdUnmark(*state->store, kDemoShopFollows, phone, shopId);
      }
      return std::nullopt;
    });
  }
}

}  // namespace devservice
