// The demo's ads as the ad detail screen sees them, with what each of the demo's users did since:
// answered questions (a right answer earns the ad's sum once per user, into that user's purse),
// liked ads, followed shops and the ads opened (the viewing history), each mark one row of the
// database; the go-to-shop order an ad offers to pay is the user's open order from it. The seeded
// user starts with the seeded marks, a new user with none; the like and follower counts are
// everybody's. The ads are the demo's ad rows (DemoAds.cpp), which the ad manager lists too.
// The home feed, the lists, the liked ads, the shops and the followed shops answer from the same
// rows, so a list and a detail agree; the pictures are served here too.
#include "devservice/DemoAds.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace devservice {

namespace {

// The user a request is from, or nobody (a call that was not signed sees the ads as nobody did
// anything).
using DemoAdAsker = std::optional<std::string>;

// The statements of one kind of a user's marks, each a fixed text: by ad (likes, views, answers)
// or by shop (follows). Likes and views are listed newest first, followed shops by id.
struct DemoMarkTable {
  DemoSql has;
  DemoSql list;
  DemoSql add;
  DemoSql remove;
  DemoSql clear;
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
bool demoAdMarked(DemoStore& store, const DemoMarkTable& table, const DemoAdAsker& phone, const std::string& id) {
  if (!phone) return false;
  return store.prepare(table.has).bind(":phone", *phone).bind(":id", id).first();
}

// The ids of the user's marks.
std::vector<std::string> demoAdMarks(DemoStore& store, const DemoMarkTable& table, const std::string& phone) {
  auto query = store.prepare(table.list);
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

// A count text made with the seeded user's first choice (`atFirst`), counting instead how many
// users choose so now.
std::string demoAdCount(const std::string& count, bool atFirst, long long now) {
  const long long value = std::atoll(count.c_str()) - (atFirst ? 1 : 0) + now;
  return std::to_string(std::max(0LL, value));
}

// How many users like the ad, and follow the shop, now: the totals the rows' changes keep.
long long demoAdLikes(DemoStore& store, const std::string& id) {
  auto query = store.prepare("SELECT likes FROM ad_like_counts WHERE ad_id = :id");
  return query.bind(":id", id).first() ? query.integer(0) : 0;
}
long long demoAdFollowers(DemoStore& store, const std::string& shopId) {
  auto query = store.prepare("SELECT followers FROM shop_follower_counts WHERE shop_id = :id");
  return query.bind(":id", shopId).first() ? query.integer(0) : 0;
}

std::string demoAdHostURL(const std::string& host, const std::string& path) {
  return path.rfind('/', 0) == 0 ? "http://" + host + path : path;
}

// Whether the shop's ad list shows the ad: not when its merchant took it down. `record` (a list
// record of it) is marked expired when its delivery ended.
bool demoAdShopLists(LocalService& service, const DemoAdRow& ad, Json* record = nullptr) {
  if (ad.merchantId.empty()) return true;
  const auto why = demoMerchantAdPullOff(service, ad);
  if (why && *why == "0") return false;
  // Off line for its dates or its answers used up: consumers see it marked out of date, so that
  // what they see on line is what its merchant has on line.
  if (record && why) (*record)["expired"] = why->empty() ? "0" : "1";
  return true;
}

// The followers of the shop `shopId` whose record shows `shop`, now.
std::string demoAdShopFollowers(LocalService& service, DemoStore& store, const std::string& shopId, const Json& shop) {
  return demoAdCount(demoRecordText(shop, "favoritedNum", "0"), demoAdShopFollowedAtFirst(service, shopId),
                     demoAdFollowers(store, shopId));
}

// The shop as consumers see it now, its record's as it stands: followed by `user` or not, its
// followers and ads counted from the rows, its logo on `host`; null for a shop they do not see.
Json demoAdShopNow(LocalService& service, const std::string& shopId, const DemoAdAsker& user, const std::string& host) {
  if (!demoShopListed(service, shopId)) return Json();
  DemoStore& store = demoStore(service);
  Json shop = demoShopShown(service, shopId, host);
  // However its id is spelt, a shop is followed under one.
  const std::string followedId = demoShopFollowedId(service, shopId).value_or(shopId);
  const bool followed = demoAdMarked(store, kDemoShopFollows, user, followedId);
  shop["favorited"] = followed ? "1" : "0";
  shop["favoritedNum"] = demoAdShopFollowers(service, store, followedId, shop);
  long long count = 0;
  for (const DemoAdRow& ad : demoAdsOfShop(service, shopId)) count += demoAdShopLists(service, ad) ? 1 : 0;
  shop["advertisingCount"] = std::to_string(count);
  return shop;
}

// A record of a list and the ad it shows, whose row the list read once.
struct DemoAdListing {
  Json record;
  DemoAdRow ad;
};

// What a list record of the ad shows of its row: where it is and what it is called (nothing when
// the record is another ad's).
void demoAdListFields(Json& record, const DemoAdRow& ad) {
  if (demoRecordText(record, "id") != ad.id) return;
  for (const char* key : {"distance", "distanceText", "visitedNum", "title", "shopName"}) {
    if (ad.record.contains(key)) record[key] = ad.record[key];
  }
}

// The name of the shop an ad is under as its record stands now (a merchant may have renamed it);
// empty when the demo has no row of it, or the row names none.
std::string demoAdShopName(LocalService& service, const std::string& shopId) {
  if (shopId.empty()) return "";
  const Json shop = demoShopShown(service, shopId, "");
  return shop.is_object() ? demoRecordText(shop, "name") : std::string();
}

// What a list record of the ad shows of the doings of `user` (answered, liked and the like count)
// and of its shop as it stands (its name); nothing when the record is another ad's.
void demoAdListMarks(LocalService& service, Json& record, const DemoAdRow& ad, const DemoAdAsker& user) {
  DemoStore& store = demoStore(service);
  const std::string& id = ad.id;
  if (demoRecordText(record, "id") != id) return;
  if (const std::string name = demoAdShopName(service, ad.shopId); !name.empty()) record["shopName"] = name;
  record["favoritedNum"] = demoAdCount(demoRecordText(ad.record, "favoritedNum", "0"), ad.likedAtFirst, demoAdLikes(store, id));
  record["interested"] = demoAdMarked(store, kDemoAdAnswers, user, id) ? "1" : "0";
  record["favorited"] = demoAdMarked(store, kDemoAdLikes, user, id) ? "1" : "0";
}

// The ad as the service reports it now; picture paths become addresses on this service.
Json demoAdNow(LocalService& service, const DemoAdRow& row, const std::string& host, const DemoAdAsker& user) {
  DemoStore& store = demoStore(service);
  const std::string& id = row.id;
  Json ad = row.record;
  ad.update(demoAdPromotionDays(row));
  for (auto it = ad.begin(); it != ad.end();) {
    it = it.key().rfind('_', 0) == 0 ? ad.erase(it) : std::next(it);
  }
  for (const char* key : {"image", "thumbnail"}) {
    if (ad.contains(key) && ad[key].is_string()) ad[key] = demoAdHostURL(host, ad[key].get<std::string>());
  }
  const bool liked = demoAdMarked(store, kDemoAdLikes, user, id);
  ad["favorited"] = liked ? "1" : "0";
  ad["favoritedNum"] = demoAdCount(demoRecordText(ad, "favoritedNum", "0"), row.likedAtFirst, demoAdLikes(store, id));
  ad["interested"] = demoAdMarked(store, kDemoAdAnswers, user, id) ? "1" : "0";
  const std::string shopId = demoAdShopId(ad);
  ad["favoritedShop"] = demoAdMarked(store, kDemoShopFollows, user, demoShopFollowedId(service, shopId).value_or(shopId)) ? "1" : "0";
  // The shop as its one record stands, its name too where the ad names it.
  if (Json shop = demoAdShopNow(service, shopId, user, host); shop.is_object()) {
    shop.erase("favorited");
    if (ad.contains("shopName") && !demoRecordText(shop, "name").empty()) ad["shopName"] = shop["name"];
    ad["shop"] = shop;
  }
  // The order the ad offers to pay: the user's from it while it still waits for its bill or payment.
  if (user) {
    if (const auto order = demoOpenOrderFromAd(service, *user, id)) ad["relatedOrderId"] = *order;
  }
  // The 专享 is the privilege the shop gives now, the one its bills apply.
  if (const auto privilege = demoShopPrivilege(service, shopId)) {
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
  if (const auto coin = demoShopPrivilege(service, shopId, true)) {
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

// The seeded user's marks, once, and the marks an earlier version kept in a file of each user
// ("ad-detail" the seeded user's, whose file replaces its seeded marks), imported once: a file
// that is no JSON object or holds a value of the wrong kind is left out whole.
void demoAdImportMarks(DemoStore& store, const std::string& phone, const Json& kept) {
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

void demoAdSeedMarks(LocalService& service, DemoStore& store) {
  const DemoAdFirstMarks seeded = demoAdFirstMarks(service);
  for (const auto& id : seeded.answered) demoAdMark(store, kDemoAdAnswers, kDemoSeededPhone, id);
  for (auto it = seeded.liked.rbegin(); it != seeded.liked.rend(); ++it) demoAdMark(store, kDemoAdLikes, kDemoSeededPhone, *it, true);
  for (auto it = seeded.viewed.rbegin(); it != seeded.viewed.rend(); ++it) demoAdMark(store, kDemoAdViews, kDemoSeededPhone, *it, true);
  for (const auto& id : seeded.followedShops) demoAdMark(store, kDemoShopFollows, kDemoSeededPhone, id);
  std::vector<std::pair<std::string, std::string>> files{{kDemoSeededPhone, "ad-detail"}};
  for (const auto& phone : demoKeptNamesBefore("ad-detail-")) {
    if (demoIsPhone(phone) && phone != kDemoSeededPhone) files.emplace_back(phone, "ad-detail-" + phone);
  }
  for (const auto& [phone, name] : files) {
    // A damaged file costs the marks alone: the account and its other records are other files'.
    const std::string lost = "the likes, followed shops, answered ads and viewing history of " + phone +
                             " it held are left out; the account and its other records are kept";
    const auto kept = demoKeptObjectBefore(name, lost);
    if (!kept) continue;
    try {
      // Checked whole before anything of it is written.
      demoAdImportMarks(store, phone, *kept);
    } catch (const std::exception&) {
      demoKeptDamaged(demoKeptBefore(name), lost);
    }
  }
}

// Page `pageNumber` (ten a page) of `count` records, each made by `made` for the page only, its
// pictures addressed on the asked host.
Json demoAdPage(const RecordedRequest& request, std::size_t count, const std::function<Json(std::size_t)>& made) {
  const long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  Json content = Json::array();
  if (page < 1) return content;
  const std::string host = request.header("Host").value_or("127.0.0.1");
  for (std::size_t i = static_cast<std::size_t>(page - 1) * 10; i < count && content.size() < 10; ++i) {
    Json record = made(i);
    for (const char* key : {"image", "logo"}) {
      if (record.contains(key) && record[key].is_string()) record[key] = demoAdHostURL(host, record[key].get<std::string>());
    }
    content.push_back(std::move(record));
  }
  return content;
}

Json demoAdPage(const RecordedRequest& request, const std::vector<Json>& records) {
  return demoAdPage(request, records.size(), [&records](std::size_t i) { return records[i]; });
}

// A page of ads' list records, each marked with the doings of `user` (only the page's are).
Json demoAdPage(LocalService& service, const RecordedRequest& request, std::vector<DemoAdListing>& listed,
                const DemoAdAsker& user) {
  return demoAdPage(request, listed.size(), [&](std::size_t i) {
    Json record = std::move(listed[i].record);
    demoAdListMarks(service, record, listed[i].ad, user);
    return record;
  });
}

// A change of the asking user's marks: `change` returns the reply, or absent to answer `done`.
template <typename Change>
void demoAdChangeRoute(LocalService& service, const char* method, const std::string& path, Change change, const Json& done = nullptr) {
  demoRouteForUser(service, method, path, [change, done](const RecordedRequest& request, const std::string& phone) {
    // These marks are named by the address alone.
    if (demoBodySent(request)) return demoUnreadBodyReply();
    if (std::optional<Reply> refused = change(request, phone)) return *refused;
    return Reply::envelope(done);
  });
}

// A list record of the ad (the record where it has none), with what its row tells.
DemoAdListing demoAdListed(DemoAdRow ad) {
  Json record = ad.listRecord.is_object() ? ad.listRecord : ad.record;
  demoAdListFields(record, ad);
  return DemoAdListing{std::move(record), std::move(ad)};
}

}  // namespace

// The seeded user's marks, and each user's of an earlier version, once. Follows kept before each
// shop was followed under one id (by another spelling of its id, "0007" or "7.0", or by another
// of its ids) are moved under that one id, once: a user who followed it under two keeps one
// follow, and its follower count counts that one. A follow of a shop the demo has no row of was
// never listed nor counted anywhere a user reads; it goes.
void demoSeedAdMarks(LocalService& service, DemoStore& store) {
  if (!store.seeded("ad-marks")) {
    demoAdSeedMarks(service, store);
    store.markSeeded("ad-marks");
  }
  if (store.seeded("shop-follows-by-number")) return;
  std::vector<std::string> followed;
  auto ids = store.prepare("SELECT DISTINCT shop_id FROM shop_follows");
  while (ids.step()) followed.push_back(ids.text(0));
  for (const std::string& id : followed) {
    const auto known = demoShopFollowedId(service, id);
    if (known && *known == id) continue;
    // (The count triggers move each follow's count with it; one that the user has already under
    // the shop's one id is dropped.)
    if (known) {
      store.prepare("UPDATE OR IGNORE shop_follows SET shop_id = :known WHERE shop_id = :id").bind(":known", *known).bind(":id", id).run();
    }
    store.prepare("DELETE FROM shop_follows WHERE shop_id = :id").bind(":id", id).run();
  }
  store.markSeeded("shop-follows-by-number");
}

DemoUserMarks demoUserMarks(LocalService& service, const std::string& phone) {
  DemoStore& store = demoStore(service);
  DemoUserMarks marks;
  // Counted in the database, as the lists show them. The followed shops' list shows only the
  // shops consumers see (as demoShopListed tells: a store record, a shop outside the demo, or a
  // user's shop once audited), found by another id or by their own.
  auto shops = store.prepare(
      "SELECT count(*) FROM shop_follows f LEFT JOIN shop_ids o ON o.other = f.shop_id"
      " JOIN shops s ON s.id = coalesce(o.shop, CASE WHEN f.shop_id GLOB '[0-9]*' AND f.shop_id NOT GLOB '*[^0-9]*'"
      " AND length(f.shop_id) <= 15 THEN CAST(f.shop_id AS INTEGER) END)"
      " WHERE f.phone = :phone AND (o.store = 1 OR s.owner IS NULL OR s.audit_status = '1')");
  if (shops.bind(":phone", phone).first()) marks.followedShops = shops.integer(0);
  // The liked ads' list shows only the ads the demo has a row of, under the id that row has.
  auto ads = store.prepare(
      "SELECT count(*) FROM ad_likes l JOIN ads a ON a.id = l.ad_id"
      " WHERE l.phone = :phone AND NOT EXISTS (SELECT 1 FROM ad_ids WHERE other = l.ad_id)");
  if (ads.bind(":phone", phone).first()) marks.likedAds = ads.integer(0);
  return marks;
}

std::optional<std::string> demoStoreFollowers(LocalService& service, const std::string& storeId) {
  std::vector<std::string> shown;
  for (const auto& [other, id] : demoShopOtherIds(service)) {
    if (id == storeId) shown.push_back(other);
  }
  // Only the followers: the shop's ads are not read.
  for (const auto& shopId : shown) {
    if (!demoShopListed(service, shopId)) continue;
    const Json shop = demoShopShown(service, shopId, "");
    if (shop.is_object()) return demoAdShopFollowers(service, demoStore(service), shopId, shop);
  }
  return std::nullopt;
}

void installDemoAdDetail(LocalService& service) {
  installDemoStore(service);
  // Each ad consumers see under its id, and under its other id where the seed gave it two.
  const auto detailIds = demoAdDetailIds(service);
  if (detailIds.empty()) return;
  for (const auto& [path, id] : detailIds) {
    demoRouteForAnyone(service, "GET", "/v2/api/advertising/" + path, [id = id, &service](const RecordedRequest& request) {
      // Its opening is kept: a call that brings a body the detail never reads keeps nothing.
      if (demoBodySent(request)) return demoUnreadBodyReply();
      const auto ad = demoAdRow(service, id);
      if (!ad) return demoFailure("广告不存在");
      const DemoAdAsker phone = demoRequestPhone(service, request);
      const std::string host = request.header("Host").value_or("127.0.0.1");
      // Anyone may read an ad; only a user's opening of it is kept in that user's history, which
      // it heads. While another program writes, the ad is shown all the same and the opening is
      // not kept (its first write fails, so nothing of it is).
      if (phone) {
        DemoStore& store = demoStore(service);
        const auto viewed = demoAdMarks(store, kDemoAdViews, *phone);
        try {
          if (viewed.empty() || viewed.front() != id) demoAdMark(store, kDemoAdViews, *phone, id, true);
        } catch (const DemoStoreBusy& busy) {
          std::fprintf(stderr, "demo service: the opening of an ad is not kept: %s\n", busy.what());
        }
      }
      return Reply::envelope(demoAdNow(service, *ad, host, phone));
    });
  }
  // The store detail of any shop consumers see (the shops the ads name have routes of their own,
  // over the bundled replies).
  auto storeDetail = [&service](const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    Json shop = demoAdShopNow(service, id, demoRequestPhone(service, request), request.header("Host").value_or("127.0.0.1"));
    if (!shop.is_object()) return demoFailure("店铺不存在");
    return Reply::envelope(shop);
  };
  for (const auto& id : demoAdShops(service)) demoRouteForAnyone(service, "GET", "/v2/api/shops/" + id, storeDetail);
  demoRouteForAnyone(service, "GET", "/v2/api/shops/*", storeDetail);

  // The home feed: the ads it shows while they are on line, nearest first (of one industry, its
  // own or its parent's, when one is asked), ten a page, each as the asking user sees it.
  demoRouteForAnyone(service, "GET", "/v2/api/advertising/", [&service](const RecordedRequest& request) {
    const std::string industry = request.queryValue("industry").value_or("");
    const DemoAdAsker phone = demoRequestPhone(service, request);
    // Each ad's row is read once, with what a list shows of it; only the page's are marked.
    std::vector<std::pair<double, DemoAdListing>> shown;
    std::map<std::string, std::optional<long long>> lastMoments;
    for (DemoAdRow& ad : demoAdFeed(service)) {
      if (!ad.listRecord.is_object()) continue;
      if (!ad.merchantId.empty()) {
        if (const auto why = demoMerchantAdPullOff(service, ad, &lastMoments); !why || !why->empty()) continue;
      }
      if (!industry.empty() && ad.listRecord.value("industryId", Json()) != Json(industry) &&
          ad.listRecord.value("parentIndustryId", Json()) != Json(industry)) {
        continue;
      }
      DemoAdListing listing = demoAdListed(std::move(ad));
      const double distance = std::atof(demoRecordText(listing.record, "distance", "0").c_str());
      shown.emplace_back(distance, std::move(listing));
    }
    // Ads as near keep the seed's order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DemoAdListing> listed;
    for (auto& [distance, listing] : shown) listed.push_back(std::move(listing));
    return Reply::envelope({{"content", demoAdPage(service, request, listed, phone)}, {"total", std::to_string(listed.size())}});
  });

  // The viewing history (the ads opened, newest first) and the liked ads.
  for (const auto& [path, table] : {std::pair<const char*, const DemoMarkTable*>{"/v2/api/advertising/viewed", &kDemoAdViews},
                                    std::pair<const char*, const DemoMarkTable*>{"/v2/api/advertising/favorited", &kDemoAdLikes}}) {
    demoRouteForUser(service, "GET", path, [&service, table = table](const RecordedRequest& request, const std::string& phone) {
      std::vector<DemoAdListing> listed;
      for (const auto& id : demoAdMarks(demoStore(service), *table, phone)) {
        auto ad = demoAdRow(service, id);
        if (!ad || ad->id != id) continue;
        listed.push_back(demoAdListed(std::move(*ad)));
      }
      return Reply::envelope({{"content", demoAdPage(service, request, listed, phone)}, {"total", std::to_string(listed.size())}});
    });
  }
  // A clear empties the history.
  demoAdChangeRoute(service, "DELETE", "/v2/api/advertising/viewed", [&service](const RecordedRequest&, const std::string& phone) -> std::optional<Reply> {
    demoStore(service).prepare("DELETE FROM ad_views WHERE phone = :phone").bind(":phone", phone).run();
    return std::nullopt;
  });

  demoRouteForAnyone(service, "GET", "/v2/api/advertising/selected_shop", [&service](const RecordedRequest& request) {
    const std::string shopId = request.queryValue("shopId").value_or("");
    const DemoAdAsker phone = demoRequestPhone(service, request);
    std::vector<DemoAdListing> listed;
    if (!shopId.empty()) {
      for (DemoAdRow& ad : demoAdsOfShop(service, shopId)) {
        DemoAdListing listing = demoAdListed(std::move(ad));
        if (demoAdShopLists(service, listing.ad, &listing.record)) listed.push_back(std::move(listing));
      }
    }
    return Reply::envelope({{"content", demoAdPage(service, request, listed, phone)}, {"total", std::to_string(listed.size())}});
  });
  demoRouteForUser(service, "GET", "/v2/api/shops/favorited", [&service](const RecordedRequest& request, const std::string& phone) {
    std::vector<Json> records;
    for (const auto& id : demoAdMarks(demoStore(service), kDemoShopFollows, phone)) {
      if (Json shop = demoAdShopNow(service, id, phone, ""); shop.is_object()) records.push_back(shop);
    }
    return Reply::envelope({{"content", demoAdPage(request, records)}});
  });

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
                   [&service](const RecordedRequest& request, const std::string& phone) {
    if (demoBodySent(request)) return demoUnreadBodyReply();
    const auto ad = demoAdRow(service, request.queryValue("advertisingId").value_or(""));
    if (!ad) return demoFailure("广告不存在");
    // An ad its merchant has off line (taken down, delivery ended, answers used up) collects no
    // more answers, though consumers still open it from their lists.
    if (!ad->merchantId.empty()) {
      if (const auto why = demoMerchantAdPullOff(service, *ad); !why || !why->empty()) return demoFailure("广告已下线");
    }
    const std::string& id = ad->id;
    const Json& record = ad->record;
    DemoStore& store = demoStore(service);
    if (demoRecordText(record, "questionTitle") == "此广告为公益广告") return demoFailure("公益广告不能作答");
    if (demoAdMarked(store, kDemoAdAnswers, phone, id)) return demoFailure("您已经回答过这个问题了");
    const std::string interest = request.queryValue("interest").value_or("");
    if (!record.contains("questionAnswer") || interest != record["questionAnswer"].dump()) {
      return demoFailure("答案错误");
    }
    // The answer and what it earned count only together (the request's transaction).
    demoAdMark(store, kDemoAdAnswers, phone, id);
    // (A sum the record does not hold as one pays nothing.)
    const long long income = demoRecordInteger(record, "_answerIncome", 0, kDemoAmountMostFen).value_or(0);
    // (Rolled back with the request when the answer could not be kept.)
    if (income > 0) {
      demoPurseMove(service, phone, DemoPurseChange{income, 0, income}, {DemoMovement{"1", "答题奖励", "+" + demoYuan(income)}});
    }
    // A paid answer uses one of the merchant's ad's answers: the user is among its interested.
    if (income > 0 && !ad->merchantId.empty()) demoAdInterestAdd(service, ad->merchantId, phone, demoNowMillis());
    return Reply::envelope(Json{{"income", income}});
  });

  demoAdChangeRoute(service, "POST", "/v2/api/advertising/favorited",
                    [&service](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
    const auto ad = demoAdRow(service, request.queryValue("advertisingId").value_or(""));
    if (!ad || !ad->forConsumers) return demoFailure("广告不存在");
    demoAdMark(demoStore(service), kDemoAdLikes, phone, ad->id);
    return std::nullopt;
  });

  demoAdChangeRoute(service, "DELETE", "/v2/api/advertising/favorited",
                    [&service](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
    std::stringstream ids(request.queryValue("advertisingId").value_or(""));
    for (std::string given; std::getline(ids, given, ',');) {
      demoAdUnmark(demoStore(service), kDemoAdLikes, phone, demoAdIdOf(service, given));
    }
    return std::nullopt;
  });

  for (const char* method : {"PUT", "DELETE"}) {
    const bool follow = std::string(method) == "PUT";
    demoAdChangeRoute(service, method, "/v2/api/shops/favorited/*",
                      [&service, follow](const RecordedRequest& request, const std::string& phone) -> std::optional<Reply> {
      // A shop is followed by its id's number, under the one id it is followed by, and only a shop
      // the demo has: "/0007" after "/7" is the same follow, and "/424242" none.
      const auto shopId = demoShopFollowedId(service, request.path.substr(request.path.rfind('/') + 1));
      if (!shopId) return demoFailure("店铺不存在");
      if (follow) {
        demoAdMark(demoStore(service), kDemoShopFollows, phone, *shopId);
      } else {
        demoAdUnmark(demoStore(service), kDemoShopFollows, phone, *shopId);
      }
      return std::nullopt;
    });
  }
}

}  // namespace devservice
