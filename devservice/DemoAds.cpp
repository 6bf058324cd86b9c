// The demo's ads, one row each, made once from the seed documents of the ad manager
// (resources/demo/admanager.json: each shop's ads as its merchant lists them) and of the ad detail
// (addetail.json, and the ads the home feed and the lists show in home.json and collect.json): an
// ad the seed names by a consumers' id and a merchant's (101 and 301) is one row under the
// consumers' id, with its merchant's title, and the other id leads to it. A merchant's ad that
// consumers know by no id gets what consumers read of it, at its shop's place. Nothing of an ad
// changes after the seed: what merchants and users do to one is kept in rows of its own.
#include "devservice/DemoAds.h"
#include "devservice/DemoRecord.h"

#include "devservice/DemoSeed.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/store/DemoStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace devservice {

std::string demoAdShopId(const Json& ad) { return ad.contains("shop") ? demoRecordText(ad["shop"], "id") : std::string(); }

Json demoAdPromotionDays(const DemoAdRow& row) {
  Json days = Json::object();
  for (const char* key : {"promotionStartDate", "promotionEndDate"}) {
    if (const std::string day = demoRecordText(row.record, key); !day.empty()) days[key] = day;
  }
  // An ad its merchant lists ends on its last day of delivery, read in the zone the screens show:
  // a minute before its last second, since the ad page adds a minute before it shows the day.
  if (const auto end = demoDayMillis(demoRecordText(row.record, "_endDay"), true)) {
    days["promotionEndDate"] = std::to_string(*end - 60 * 1000);
  }
  return days;
}

namespace {

// Where the demo phone stands (resources/config.demo.json): shops made for list ads lie their
// list distance away from it.
constexpr double kDemoAdsPhoneLatitude = 31.2324;
constexpr double kDemoAdsPhoneLongitude = 121.4747;

// When the seeded ads' promotions end: 2025-12-31 (an expired one) or 2027-12-31, 23:58:59 in
// China; and the last second of those days, at which a database seeded before ended them.
constexpr const char* kDemoAdsExpiredEnd = "1767196739000";
constexpr const char* kDemoAdsEnd = "1830268739000";
constexpr const char* kDemoAdsExpiredEndOnce = "1767196799000";
constexpr const char* kDemoAdsEndOnce = "1830268799000";

// What a right answer to a paid ad earns, in fen, the same for every ad: the app's tip shows this
// sum as "+ 0.05元" and any other in a form of its own.
constexpr long long kDemoAdsAnswerFen = 5;

// What the seed documents make of the ads before they become rows.
struct DemoAdsSeed {
  std::map<std::string, Json> ads;          // id -> the record; "_merchant" and "_shop" for an ad a shop manages
  std::map<std::string, long long> places;  // merchant id -> its place in its shop's lists
  std::map<std::string, Json> listRecords;  // id -> the record a list shows
  // The shops the ads name as the seed describes them, which become the world's rows.
  std::map<std::string, Json> shops;
  std::map<std::string, std::string> sameAd;  // another id of an ad -> its record's id
  std::vector<std::string> feed;
  std::map<std::string, Json> analysis;  // merchant id -> what the analysis adds
  Json interested = Json::object();      // merchant id -> the seeded interested users
  std::set<std::string> followedAtFirst, answered;
  std::vector<std::string> liked, viewed;
};

bool demoAdsFlag(const Json& ad, const char* key) {
  return ad.contains(key) && ad[key].is_string() && !ad[key].get<std::string>().empty() && ad[key].get<std::string>() != "0";
}

bool demoAdsForConsumers(const Json& ad) { return ad.contains("questionTitle"); }

// Each shop's ads as its merchant lists them, on line then off line.
void demoAdsSeedManaged(DemoAdsSeed& seed) {
  const Json& document = demoDocument("admanager.json");
  const Json seededShops = document.value("_shops", Json::object());
  for (auto it = seededShops.begin(); it != seededShops.end(); ++it) {
    long long place = 0;
    for (const char* group : {"online", "offline"}) {
      for (const auto& ad : it.value().is_object() ? it.value().value(group, Json::array()) : Json::array()) {
        if (!ad.is_object() || !ad.value("id", Json("")).is_string() || ad.value("id", "").empty()) continue;
        const std::string id = ad.value("id", "");
        Json merchant = ad;
        merchant.erase("title");
        seed.ads[id] = Json{{"id", id}, {"title", ad.value("title", Json(""))}, {"_merchant", merchant}, {"_shop", it.key()}};
        seed.places[id] = place++;
      }
    }
  }
  const Json analysis = document.value("_analysis", Json::object());
  for (const auto& [shop, list] : analysis.items()) {
    for (const auto& record : list.is_array() ? list : Json::array()) {
      if (record.is_object()) seed.analysis[demoRecordText(record, "id")] = record;
    }
  }
  if (document.value("_favoritedUsers", Json()).is_object()) seed.interested = document["_favoritedUsers"];
}

// A shop for list ads whose shop the demo does not describe: named after the ad, its list
// distance away from the phone.
Json demoAdsMadeShop(const std::string& shopId, const Json& record) {
  const long long n = std::atoll(shopId.c_str());
  const double metres = std::max(50.0, std::atof(demoRecordText(record, "distance", "500").c_str()));
  const double angle = static_cast<double>((n * 47) % 360) * M_PI / 180.0;
  const double latitude = kDemoAdsPhoneLatitude + metres * std::cos(angle) / 111320.0;
  const double longitude =
      kDemoAdsPhoneLongitude + metres * std::sin(angle) / (111320.0 * std::cos(kDemoAdsPhoneLatitude * M_PI / 180.0));
  static const char* const kStreets[] = {"南京东路", "九江路", "汉口路", "福州路", "广东路", "河南中路", "四川中路"};
  char position[32];
  Json shop{{"id", shopId},
            {"name", demoRecordText(record, "shopName")},
            {"logo", ""},
            {"phoneNo", "021-6" + std::to_string(3200000 + n % 1000000)},
            {"address", std::string("黄浦区") + kStreets[n % 7] + std::to_string(10 + n % 190) + "号"},
            {"industryId", demoRecordText(record, "parentIndustryId")},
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
Json demoAdsMadeDetail(const std::string& id, const Json& record, const Json& shop) {
  const std::string title = demoRecordText(record, "title");
  const std::string shopName = demoRecordText(record, "shopName", demoRecordText(shop, "name"));
  const auto space = title.find(' ');
  const std::string offer = space == std::string::npos ? title : title.substr(space + 1);
  std::vector<std::string> options = {"全场一折", "买一送三", "免费试吃一周"};
  const long long answer = std::atoll(id.c_str()) % 4;
  options.insert(options.begin() + answer, offer);
  Json ad = record;
  ad["type"] = demoRecordText(record, "type", "0");
  ad["thumbnail"] = demoRecordText(record, "image");
  ad["questionTitle"] = shopName + "这次的优惠是什么？";
  for (int i = 0; i < 4; ++i) ad["questionOption" + std::to_string(i + 1)] = options[static_cast<std::size_t>(i)];
  ad["questionAnswer"] = answer + 1;
  ad["_answerIncome"] = kDemoAdsAnswerFen;
  ad["promotionStartDate"] = "1717171200000";
  // A minute before the last second of the privilege's last day in China (the ad page adds a minute
  // before it shows the day): the same day as "2027-12-31前有效" in China and west of it.
  ad["promotionEndDate"] = demoRecordText(record, "expired") == "1" ? kDemoAdsExpiredEnd : kDemoAdsEnd;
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
void demoAdsJoin(LocalService& service, DemoAdsSeed& seed) {
  for (auto& [id, ad] : seed.ads) {
    const std::string managed = demoRecordText(ad, "_managedAd");
    auto merchant = managed.empty() || managed == id ? seed.ads.end() : seed.ads.find(managed);
    if (merchant == seed.ads.end() || !merchant->second.contains("_merchant")) continue;
    for (const char* key : {"title", "_merchant", "_shop"}) ad[key] = merchant->second[key];
    ad.erase("_managedAd");
    seed.sameAd[managed] = id;
  }
  for (const auto& [other, id] : seed.sameAd) seed.ads.erase(other);
  // The shop consumers know a store by, and where a listed ad of it stands.
  std::map<std::string, std::string> shopOfStore;
  for (const auto& [shopId, store] : demoShopOtherIds(service)) shopOfStore.emplace(store, shopId);
  for (auto& [id, ad] : seed.ads) {
    if (!ad.contains("_merchant")) continue;
    const Json merchant = ad["_merchant"];
    ad["_endDay"] = demoRecordText(merchant, "endDate");
    if (demoAdsForConsumers(ad)) continue;
    auto shopId = shopOfStore.find(demoRecordText(ad, "_shop"));
    if (shopId == shopOfStore.end() || !seed.shops.count(shopId->second)) continue;
    Json placed;
    for (const auto& [listedId, record] : seed.listRecords) {
      auto listedAd = seed.ads.find(listedId);
      if (listedAd != seed.ads.end() && demoAdShopId(listedAd->second) == shopId->second) placed = record;
    }
    if (!placed.is_object()) continue;
    const Json& shop = seed.shops[shopId->second];
    const Json type = merchant.value("type", Json(0));
    Json record{{"id", id},
                {"title", demoRecordText(ad, "title")},
                {"descp", demoRecordText(merchant, "descp")},
                {"type", type.is_number_integer() ? std::to_string(type.get<long long>()) : demoRecordText(merchant, "type", "0")},
                {"image", demoRecordText(merchant, "image")},
                {"shopName", demoRecordText(placed, "shopName", demoRecordText(shop, "name"))},
                {"visitedNum", demoRecordText(merchant, "interestedNum", "0")},
                {"favoritedNum", "0"},
                {"interested", "0"},
                {"expired", "0"}};
    for (const char* key : {"distance", "distanceText", "industryId", "parentIndustryId"}) record[key] = placed.value(key, Json(""));
    Json made = demoAdsMadeDetail(id, record, shop);
    record["questionTitle"] = made["questionTitle"];
    seed.listRecords[id] = record;
    for (const char* key : {"_merchant", "_shop", "_endDay"}) made[key] = ad[key];
    ad = made;
    seed.feed.push_back(id);
  }
}

// The ads consumers see, their shops and what the demo user did at first.
void demoAdsSeedShown(LocalService& service, DemoAdsSeed& seed) {
  const Json details = demoDocument("addetail.json").value("_ads", Json::object());
  for (auto it = details.begin(); it != details.end(); ++it) {
    if (it.value().is_object()) seed.ads[it.key()] = it.value();
  }
  // The shop records of the shop detail, where the demo has them, made to agree with the ads.
  const Json& calls = demoDocument("calls7.json");
  for (const auto& [id, ad] : seed.ads) {
    const Json shop = ad.value("shop", Json::object());
    const std::string shopId = demoRecordText(shop, "id");
    if (shopId.empty()) continue;
    Json record = Json::object();
    if (Json reply = calls.value("GET /v2/api/shops/" + shopId, Json::object()); reply.is_object()) {
      const Json data = reply.value("body", Json::object()).value("data", Json::object());
      if (data.is_object()) record = data;
      if (demoAdsFlag(record, "favorited")) seed.followedAtFirst.insert(shopId);
    }
    // The shop detail keeps its own name (an ad may name a branch); the rest is the ad's.
    for (const char* key : {"id", "logo", "phoneNo", "address", "latitude", "longitude", "industryId",
                            "lastAuditAdTime", "favoritedNum"}) {
      if (shop.contains(key)) record[key] = shop[key];
    }
    if (!record.contains("name")) record["name"] = shop.value("name", Json(""));
    seed.shops[shopId] = record;
  }
  const Json followedList =
      calls.value("GET /v2/api/shops/favorited", Json::object()).value("body", Json::object()).value("data", Json::object());
  for (const auto& shop : followedList.value("content", Json::array())) seed.followedAtFirst.insert(demoRecordText(shop, "id"));

  // Every ad a list shows: the liked ones, each shop's, the viewing history's and the feed's (a
  // list record of the liked ads or a shop's ads is the one those lists show).
  const Json& home = demoDocument("home.json");
  const Json& collect = demoDocument("collect.json");
  std::vector<std::pair<std::string, Json>> listed;  // (shop id when the list says it, record)
  for (const auto& record : collect.value("_favorited", Json::array())) listed.emplace_back("", record);
  const Json shopAds = collect.value("_shopAds", Json::object());
  for (const auto& [shopId, records] : shopAds.items()) {
    for (const auto& record : records) listed.emplace_back(shopId, record);
  }
  for (const auto& record : collect.value("_viewed", Json::array())) {
    listed.emplace_back("", record);
    seed.viewed.push_back(demoRecordText(record, "id"));
  }
  for (const auto& page : home.value("_feedPages", Json::array())) {
    for (const auto& record : page) {
      listed.emplace_back("", record);
      seed.feed.push_back(demoRecordText(record, "id"));
    }
  }
  for (const auto& [listShop, record] : listed) {
    const std::string id = demoRecordText(record, "id");
    if (id.empty() || !record.is_object()) continue;
    seed.listRecords.emplace(id, record);
    if (seed.ads.count(id)) continue;
    std::string shopId = listShop;
    const std::string shopName = demoRecordText(record, "shopName");
    for (const auto& [known, shop] : seed.shops) {
      if (shopId.empty() && !shopName.empty() && demoRecordText(shop, "name").rfind(shopName, 0) == 0) shopId = known;
    }
    if (shopId.empty()) shopId = "6" + id;
    if (!seed.shops.count(shopId)) seed.shops[shopId] = demoAdsMadeShop(shopId, record);
    seed.ads[id] = demoAdsMadeDetail(id, record, seed.shops[shopId]);
  }
  // The ads made from their list records that the merchant lists too.
  const Json listedManaged = demoDocument("addetail.json").value("_listedManagedAds", Json::object());
  for (const auto& [id, managed] : listedManaged.items()) {
    if (seed.ads.count(id) && managed.is_string()) seed.ads[id]["_managedAd"] = managed;
  }
  demoAdsJoin(service, seed);
  auto isLiked = [&seed](const std::string& id) { return std::find(seed.liked.begin(), seed.liked.end(), id) != seed.liked.end(); };
  for (const auto& [id, ad] : seed.ads) {
    if (demoAdsFlag(ad, "interested")) seed.answered.insert(id);
    if (demoAdsFlag(ad, "favoritedShop")) seed.followedAtFirst.insert(demoAdShopId(ad));
  }
  // The liked list at first: the history's liked ads and the ads marked liked.
  for (const auto& record : collect.value("_favorited", Json::array())) {
    const std::string id = demoRecordText(record, "id");
    if (seed.ads.count(id) && !isLiked(id)) seed.liked.push_back(id);
  }
  for (const auto& [id, ad] : seed.ads) {
    if (demoAdsFlag(ad, "favorited") && !isLiked(id)) seed.liked.push_back(id);
  }
  seed.followedAtFirst.erase("");
}

void demoAdsFirstMark(DemoStore& store, const char* kind, long long place, const std::string& id) {
  store.prepare("INSERT OR IGNORE INTO ad_first_marks(kind, place, id) VALUES (:kind, :place, :id)")
      .bind(":kind", kind)
      .bind(":place", place)
      .bind(":id", id)
      .run();
}

// A consumer the seed makes up among an ad's interested users, the `place`th after its named ones
// (who end `after` minutes before the seed's end): a plain name, a number of a range no demo user
// has and a time farther back than the one before. The same place is the same consumer for every
// ad.
Json demoAdsMadeUpConsumer(std::size_t place, long long after) {
  static const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
  static const char* const kGivenNames[] = {"芳", "强", "敏", "军", "洁", "光", "静", "勇", "婷", "昊", "琳", "峰", "鹏"};
  static const char* const kRanges[] = {"132", "158", "186"};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08llu",
                static_cast<unsigned long long>((place * 48271ULL + 3141592ULL) % 100000000ULL));
  return Json{{"id", std::to_string(80001 + place)},
              {"name", std::string(kSurnames[place % 12]) + kGivenNames[place % 13] +
                           (place < 156 ? "" : kGivenNames[place / 156 % 13])},
              {"head", ""},
              {"mobileNo", std::string(kRanges[place % 3]) + digits},
              {"_minutesAgo", after + 120 + static_cast<long long>(place) * 97}};
}

// Every ad a shop manages has as many interested users as answers its merchant's record says it
// collected, rows of their own: the ones the seed named first, then made-up consumers. Done once,
// also for a database seeded when the named ones were all it had, in its ads' column.
void demoAdsFillInterested(DemoStore& store) {
  std::vector<std::pair<std::string, Json>> filled;
  {
    auto rows = store.prepare("SELECT merchant_id, merchant, interested FROM ads WHERE merchant_id > '' ORDER BY merchant_id");
    while (rows.step()) {
      Json users = rows.json(2);
      if (!users.is_array()) users = Json::array();
      const long long collected = std::atoll(demoRecordText(rows.json(1), "interestedNum", "0").c_str());
      long long after = 0;
      std::set<std::string> names;
      for (const auto& user : users) {
        if (!user.is_object()) continue;
        if (user.value("_minutesAgo", Json()).is_number_integer()) after = std::max(after, user["_minutesAgo"].get<long long>());
        names.insert(demoRecordText(user, "name"));
      }
      // No two of an ad's interested users share a name.
      for (std::size_t place = 0; static_cast<long long>(users.size()) < collected && place < 100000; ++place) {
        Json user = demoAdsMadeUpConsumer(place, after);
        if (names.insert(demoRecordText(user, "name")).second) users.push_back(std::move(user));
      }
      filled.emplace_back(rows.text(0), std::move(users));
    }
  }
  for (const auto& [id, users] : filled) {
    store.prepare("DELETE FROM ad_seeded_interest WHERE ad = :ad").bind(":ad", id).run();
    long long place = 0;
    for (const auto& user : users) {
      store.prepare("INSERT INTO ad_seeded_interest(ad, place, record) VALUES (:ad, :place, :record)")
          .bind(":ad", id)
          .bind(":place", place++)
          .bindJson(":record", user)
          .run();
    }
    store.prepare("UPDATE ads SET interested = NULL WHERE merchant_id = :id").bind(":id", id).run();
  }
}

void demoAdsSeedRows(LocalService& service, DemoStore& store);

// What a database seeded before kept of the ads where the seed disagreed with itself, as the seed
// is now, once: 川味坊's lists showed another ad's picture, the ad pages ended a day late, and the
// nameless user among 午市套餐八折's interested users had a number too short to mask. What has no
// longer the seed's old value is left as it is.
void demoAdsSeedAgrees(DemoStore& store) {
  store.prepare("UPDATE ads SET list_record = json_set(list_record, '$.image', :image)"
                " WHERE id = '102' AND json_extract(list_record, '$.image') = :was")
      .bind(":image", "/demo/images/ad-102-head.png")
      .bind(":was", "/demo/images/ad02.png")
      .run();
  for (const auto& [was, end] : {std::pair{kDemoAdsEndOnce, kDemoAdsEnd}, std::pair{kDemoAdsExpiredEndOnce, kDemoAdsExpiredEnd}}) {
    store.prepare("UPDATE ads SET record = json_set(record, '$.promotionEndDate', :end)"
                  " WHERE json_extract(record, '$.promotionEndDate') = :was")
        .bind(":end", end)
        .bind(":was", was)
        .run();
  }
  store.prepare("UPDATE ad_seeded_interest SET record = json_set(record, '$.mobileNo', :number)"
                " WHERE ad = '301' AND json_extract(record, '$.id') = '5099' AND json_extract(record, '$.mobileNo') = '12345'")
      .bind(":number", "13761205099")
      .run();
}

// The ads' rows as the seed documents give them.
void demoAdsSeedRows(LocalService& service, DemoStore& store) {
  DemoAdsSeed seed;
  demoAdsSeedManaged(seed);
  demoAdsSeedShown(service, seed);
  std::map<std::string, long long> feedPlace;
  for (std::size_t i = 0; i < seed.feed.size(); ++i) feedPlace.emplace(seed.feed[i], static_cast<long long>(i));
  for (auto& [id, ad] : seed.ads) {
    const Json merchant = ad.value("_merchant", Json());
    const std::string merchantId = demoRecordText(merchant, "id");
    const std::string merchantShop = demoRecordText(ad, "_shop");
    Json record = ad;
    record.erase("_merchant");
    record.erase("_shop");
    auto list = seed.listRecords.find(id);
    auto feed = feedPlace.find(id);
    auto place = seed.places.find(merchantId);
    auto analysis = seed.analysis.find(merchantId);
    const Json interested = merchantId.empty() ? Json() : seed.interested.value(merchantId, Json());
    store
        .prepare(
            "INSERT INTO ads(id, record, consumers, shop, list_record, feed, merchant_id, merchant, merchant_shop,"
            " merchant_place, analysis, interested) VALUES (:id, :record, :consumers, :shop, :list, :feed, :merchant_id,"
            " :merchant, :merchant_shop, :place, :analysis, :interested)")
        .bind(":id", id)
        .bindJson(":record", record)
        .bind(":consumers", demoAdsForConsumers(ad) ? 1 : 0)
        .bind(":shop", demoAdShopId(ad))
        .bindJson(":list", list != seed.listRecords.end() ? list->second : Json())
        .bind(":feed", feed != feedPlace.end() ? std::optional<long long>(feed->second) : std::nullopt)
        .bind(":merchant_id", merchantId.empty() ? std::nullopt : std::optional<std::string>(merchantId))
        .bindJson(":merchant", merchantId.empty() ? Json() : merchant)
        .bind(":merchant_shop", merchantId.empty() ? std::nullopt : std::optional<std::string>(merchantShop))
        .bind(":place", place != seed.places.end() ? std::optional<long long>(place->second) : std::nullopt)
        .bindJson(":analysis", analysis != seed.analysis.end() ? analysis->second : Json())
        .bindJson(":interested", interested.is_array() ? interested : Json())
        .run();
  }
  for (const auto& [other, id] : seed.sameAd) {
    store.prepare("INSERT OR REPLACE INTO ad_ids(other, ad) VALUES (:other, :ad)").bind(":other", other).bind(":ad", id).run();
  }
  long long place = 0;
  for (const auto& id : seed.answered) demoAdsFirstMark(store, "answered", place++, id);
  for (const auto& id : seed.liked) demoAdsFirstMark(store, "liked", place++, id);
  for (const auto& id : seed.viewed) demoAdsFirstMark(store, "viewed", place++, id);
  for (const auto& id : seed.followedAtFirst) demoAdsFirstMark(store, "followed", place++, id);
  // The shops the ads name become the world's rows.
  demoSeedShops(service, seed.shops);
  store.markSeeded("ads");
}

// A row read by one of the statements below, whose columns are these, in this order.
DemoAdRow demoAdsRowOf(DemoStatement& row) {
  DemoAdRow ad;
  ad.id = row.text(0);
  // Each part in the shape the app reads it; a part that is no object stays none.
  auto shaped = [](DemoKept kind, Json part) { return part.is_object() ? demoRecordAs(kind, std::move(part)) : part; };
  ad.record = demoRecordAs(DemoKept::ad, row.json(1));
  ad.forConsumers = row.integer(2) != 0;
  ad.shopId = row.text(3);
  ad.listRecord = shaped(DemoKept::adListed, row.json(4));
  if (!row.isNull(5)) ad.merchantId = row.text(5);
  ad.merchant = shaped(DemoKept::adManaged, row.json(6));
  if (!row.isNull(7)) ad.merchantShop = row.text(7);
  ad.analysis = shaped(DemoKept::adAnalysis, row.json(8));
  ad.seededInterested = row.integer(9);
  ad.likedAtFirst = row.integer(10) != 0;
  return ad;
}

std::vector<DemoAdRow> demoAdsRowsOf(DemoStatement& rows) {
  std::vector<DemoAdRow> ads;
  while (rows.step()) ads.push_back(demoAdsRowOf(rows));
  return ads;
}

}  // namespace

// The ads' rows, from the seed documents of both the ad manager and the ad detail (the shops the
// ads name become rows then too), once; a database that kept the seeded interested users in their
// ads' column moves them into rows of their own, once.
void demoSeedAds(LocalService& service, DemoStore& store) {
  if (!store.seeded("ads")) demoAdsSeedRows(service, store);
  if (!store.seeded("ads-interested")) {
    demoAdsFillInterested(store);
    store.markSeeded("ads-interested");
  }
  if (!store.seeded("ads-seed-agrees")) {
    demoAdsSeedAgrees(store);
    store.markSeeded("ads-seed-agrees");
  }
}

std::optional<DemoAdRow> demoAdRow(LocalService& service, const std::string& id) {
  auto row = demoStore(service).prepare(
      "SELECT id, record, consumers, shop, list_record, merchant_id, merchant, merchant_shop, analysis,"
      " (SELECT count(*) FROM ad_seeded_interest WHERE ad = ads.merchant_id),"
      " EXISTS(SELECT 1 FROM ad_first_marks WHERE kind = 'liked' AND ad_first_marks.id = ads.id)"
      " FROM ads WHERE id = coalesce((SELECT ad FROM ad_ids WHERE other = :id), :id)");
  if (!row.bind(":id", id).first()) return std::nullopt;
  return demoAdsRowOf(row);
}

std::vector<DemoAdRow> demoAdsOfShop(LocalService& service, const std::string& shopId) {
  auto rows = demoStore(service).prepare(
      "SELECT id, record, consumers, shop, list_record, merchant_id, merchant, merchant_shop, analysis,"
      " (SELECT count(*) FROM ad_seeded_interest WHERE ad = ads.merchant_id),"
      " EXISTS(SELECT 1 FROM ad_first_marks WHERE kind = 'liked' AND ad_first_marks.id = ads.id)"
      " FROM ads WHERE shop = :shop ORDER BY id");
  rows.bind(":shop", shopId);
  return demoAdsRowsOf(rows);
}

std::vector<DemoAdRow> demoAdFeed(LocalService& service) {
  // What a list shows of each record, and what tells whether it is on line, as their rows keep them,
  // in the columns of the whole rows (no analysis).
  auto rows = demoStore(service).prepare(
      "SELECT ads.id, ad_listings.shown, consumers, shop, list_record, merchant_id,"
      " CASE WHEN merchant_id IS NOT NULL THEN ad_listings.merchant_state END, merchant_shop, NULL,"
      " (SELECT count(*) FROM ad_seeded_interest WHERE ad = ads.merchant_id),"
      " EXISTS(SELECT 1 FROM ad_first_marks WHERE kind = 'liked' AND ad_first_marks.id = ads.id)"
      " FROM ads LEFT JOIN ad_listings ON ad_listings.id = ads.id WHERE feed IS NOT NULL ORDER BY feed");
  return demoAdsRowsOf(rows);
}

std::vector<DemoAdRow> demoAdsManagedBy(LocalService& service, const std::string& storeId) {
  auto rows = demoStore(service).prepare(
      "SELECT id, record, consumers, shop, list_record, merchant_id, merchant, merchant_shop, analysis,"
      " (SELECT count(*) FROM ad_seeded_interest WHERE ad = ads.merchant_id),"
      " EXISTS(SELECT 1 FROM ad_first_marks WHERE kind = 'liked' AND ad_first_marks.id = ads.id)"
      " FROM ads WHERE merchant_shop = :shop ORDER BY merchant_place");
  rows.bind(":shop", storeId);
  return demoAdsRowsOf(rows);
}

std::vector<std::pair<std::string, std::string>> demoAdDetailIds(LocalService& service) {
  DemoStore& store = demoStore(service);
  std::vector<std::pair<std::string, std::string>> ids;
  auto own = store.prepare("SELECT id FROM ads WHERE consumers = 1 ORDER BY id");
  while (own.step()) ids.emplace_back(own.text(0), own.text(0));
  auto other = store.prepare(
      "SELECT ad_ids.other, ad_ids.ad FROM ads JOIN ad_ids ON ad_ids.ad = ads.id WHERE ads.consumers = 1 ORDER BY ads.id");
  while (other.step()) ids.emplace_back(other.text(0), other.text(1));
  return ids;
}

std::vector<std::string> demoAdManagedIds(LocalService& service) {
  auto rows = demoStore(service).prepare("SELECT merchant_id FROM ads WHERE merchant_id > '' ORDER BY merchant_id");
  std::vector<std::string> ids;
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

std::vector<std::string> demoAdShops(LocalService& service) {
  auto rows = demoStore(service).prepare("SELECT DISTINCT shop FROM ads WHERE shop > '' ORDER BY shop");
  std::vector<std::string> ids;
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

DemoAdFirstMarks demoAdFirstMarks(LocalService& service) {
  DemoStore& store = demoStore(service);
  DemoAdFirstMarks marks;
  const std::pair<const char*, std::vector<std::string>*> kinds[] = {
      {"answered", &marks.answered}, {"liked", &marks.liked}, {"viewed", &marks.viewed}, {"followed", &marks.followedShops}};
  for (const auto& [kind, ids] : kinds) {
    auto rows = store.prepare("SELECT id FROM ad_first_marks WHERE kind = :kind ORDER BY place");
    rows.bind(":kind", kind);
    while (rows.step()) ids->push_back(rows.text(0));
  }
  return marks;
}

bool demoAdShopFollowedAtFirst(LocalService& service, const std::string& shopId) {
  return demoStore(service)
      .prepare("SELECT 1 FROM ad_first_marks WHERE kind = :kind AND id = :id")
      .bind(":kind", "followed")
      .bind(":id", shopId)
      .first();
}

std::string demoAdIdOf(LocalService& service, const std::string& id) {
  auto row = demoStore(service).prepare("SELECT ad FROM ad_ids WHERE other = :id");
  return row.bind(":id", id).first() ? row.text(0) : id;
}

Json demoAdSeededInterested(LocalService& service, const std::string& merchantAdId, long long from, long long count) {
  auto rows = demoStore(service).prepare(
      "SELECT record FROM ad_seeded_interest WHERE ad = :ad AND place >= :from ORDER BY place LIMIT :count");
  rows.bind(":ad", merchantAdId).bind(":from", from).bind(":count", count);
  Json users = Json::array();
  while (rows.step()) {
    if (Json user = rows.json(0); user.is_object()) users.push_back(demoRecordAs(DemoKept::interestedUser, std::move(user)));
  }
  return users;
}

Json demoAdRecord(LocalService& service, const std::string& id) {
  auto row = demoStore(service).prepare(
      "SELECT record FROM ads WHERE id = coalesce((SELECT ad FROM ad_ids WHERE other = :id), :id)");
  if (!row.bind(":id", id).first()) return Json();
  return demoRecordAs(DemoKept::ad, row.json(0));
}

}  // namespace devservice
