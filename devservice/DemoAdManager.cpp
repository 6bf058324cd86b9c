// The demo merchant's ads as the ad manager and the ad analysis see them: one set of ads per shop,
// each listed on line or off line by its state, six to a page: off line when the merchant took it
// down (a row of its own, so it stays down after a restart), when its answers are used up or when
// its last day of delivery has passed; on line otherwise. (The audit list, with the ads
// just published, answers from DemoAdRelease.cpp.)
// The analysis lists the same ads page by page, each with the period, title, picture and cap the
// manager lists, and as many interested consumers as its list of them holds, which is the number
// of answers the manager says it collected: one set of users. The ads are the demo's
// ad rows (DemoAds.cpp), the ones consumers see too; the pictures come from resources/demo/images.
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
#include "platform/foundation/Json.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace devservice {

namespace {

// A "yyyy-MM-dd" day's first or last second as milliseconds text, in the zone the screens show
// it in; empty when the text is no such day.
std::string demoAdManagerDayMillis(const Json& day, bool end) {
  const auto millis = day.is_string() ? demoDayMillis(day.get<std::string>(), end) : std::nullopt;
  return millis ? std::to_string(*millis) : "";
}

// How many paid answers used the ad's answers since the start.
long long demoAdManagerAnswered(LocalService& service, const std::string& id) { return demoAdInterestCount(service, id); }

// The ad as the manager lists it (under its own id there, with the ad's one title); null when no
// shop has it. The answers it collected are its interested users: the seeded ones and those whose
// paid answers came since, the set its list of interested users holds.
Json demoAdManagerAd(LocalService& service, const DemoAdRow& row) {
  if (row.merchantId.empty() || !row.merchant.is_object()) return Json();
  Json ad = row.merchant;
  // Its id there is its row's, whatever the record kept.
  ad["id"] = row.merchantId;
  ad["title"] = row.record.value("title", Json(""));
  ad["interestedNum"] = std::to_string(row.seededInterested + demoAdManagerAnswered(service, row.merchantId));
  // One ad has one set of days: the promotion its consumers read, which a re-publish copies.
  ad.update(demoAdPromotionDays(row));
  return ad;
}

// The ad known by this id (either of an ad known by two) as the manager lists it; null when no
// shop has it.
Json demoAdManagerAd(LocalService& service, const std::string& id) {
  const auto row = demoAdRow(service, id);
  return row ? demoAdManagerAd(service, *row) : Json();
}

// The shop that has the ad; empty when none does.
std::string demoAdManagerShopOf(LocalService& service, const std::string& id) {
  const auto row = demoAdRow(service, id);
  return row && !row->merchantId.empty() ? row->merchantShop : "";
}

// When the merchant took the ad down: the order of take-downs; absent while it was not.
std::optional<long long> demoAdManagerTakenDown(DemoStore& store, const std::string& id) {
  auto query = store.prepare("SELECT n FROM ad_takedowns WHERE ad = :ad");
  if (!query.bind(":ad", id).first()) return std::nullopt;
  return query.integer(0);
}

long long demoAdManagerCount(const Json& ad, const char* key) {
  const Json value = ad.value(key, Json("0"));
  return value.is_string() ? std::atoll(value.get<std::string>().c_str()) : 0;
}

// The answers an ad has not used, which its take-down gives back to its shop: its cap less those
// it collected.
long long demoAdManagerUnused(const Json& ad) {
  return std::max(0LL, demoAdManagerCount(ad, "maxInterestNum") - demoAdManagerCount(ad, "interestedNum"));
}

// Gives the shop `shop` the `answers` the take-down of the ad `id` gave back.
void demoAdManagerGiveBack(DemoStore& store, const std::string& id, const std::string& shop, long long answers) {
  store.prepare("INSERT OR IGNORE INTO ad_takedown_answers(ad, shop, answers) VALUES (:ad, :shop, :answers)")
      .bind(":ad", id)
      .bind(":shop", shop)
      .bind(":answers", answers)
      .run();
}

int demoAdManagerNumber(const std::optional<std::string>& text, int fallback) {
  if (!text || text->empty() || text->size() > 6) return fallback;
  for (char c : *text) {
    if (c < '0' || c > '9') return fallback;
  }
  return std::max(1, std::stoi(*text));
}

// Picture paths become addresses on this service; "_..." fields are the file's own.
Json demoAdManagerReady(Json record, const std::string& host) {
  // (A time that does not read is none.)
  if (const auto minutes = demoRecordInteger(record, "_minutesAgo", 0, kDemoSeedEndMs / 60000)) {
    record["favoriteTime"] = std::to_string(kDemoSeedEndMs - *minutes * 60000LL);
  }
  for (auto it = record.begin(); it != record.end();) {
    it = it.key().rfind('_', 0) == 0 ? record.erase(it) : std::next(it);
  }
  for (const char* key : {"image", "imageForList", "head"}) {
    if (record.contains(key) && record[key].is_string() && record[key].get<std::string>().rfind("/", 0) == 0) {
      record[key] = "http://" + host + record[key].get<std::string>();
    }
  }
  return record;
}

Json demoAdManagerPage(const Json& list, int page, int size, const std::string& host) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  const std::size_t from = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
  for (std::size_t i = from; i < list.size() && i < from + static_cast<std::size_t>(size); ++i) {
    out.push_back(demoAdManagerReady(list[i], host));
  }
  return out;
}

std::string demoAdManagerHost(const RecordedRequest& request) { return request.header("Host").value_or("127.0.0.1"); }

// Why an ad is off line ("0" taken down by the merchant, "1" its answers used up, "2" its
// delivery ended); empty while it is on line. `lastMoments` keeps the days read for the next ad.
std::string demoAdManagerPullOff(LocalService& service, const Json& ad,
                                 std::map<std::string, std::optional<long long>>* lastMoments = nullptr) {
  const std::string id = ad.value("id", "");
  if (ad.value("pullOffType", Json("")) == "0" || demoAdManagerTakenDown(demoStore(service), id)) return "0";
  if (demoAdManagerCount(ad, "interestedNum") >= demoAdManagerCount(ad, "maxInterestNum")) return "1";
  std::optional<long long> end;
  if (ad.value("endDate", Json()).is_string()) {
    const std::string day = ad["endDate"].get<std::string>();
    if (!lastMoments) {
      end = demoDayMillis(day, true);
    } else {
      auto [kept, fresh] = lastMoments->try_emplace(day);
      if (fresh) kept->second = demoDayMillis(day, true);
      end = kept->second;
    }
  }
  if (end && *end < demoNowMillis()) return "2";
  return "";
}

// The shop's ads on line or off line, as the lists show them: on line in the seed's order; off line
// the ones the merchant took down since, newest first, then the others in the seed's order.
std::vector<Json> demoAdManagerListed(LocalService& service, const std::string& shop, bool online) {
  std::vector<Json> listed;
  std::vector<std::pair<long long, Json>> takenSince;
  for (const DemoAdRow& row : demoAdsManagedBy(service, shop)) {
    Json ad = demoAdManagerAd(service, row);
    if (!ad.is_object()) continue;
    const std::string pullOff = demoAdManagerPullOff(service, ad);
    if (pullOff.empty() != online) continue;
    ad["state"] = online ? "1" : "2";
    if (online) {
      ad.erase("pullOffType");
    } else {
      ad["pullOffType"] = pullOff;
    }
    const auto since = online ? std::nullopt : demoAdManagerTakenDown(demoStore(service), ad.value("id", ""));
    if (since) {
      takenSince.emplace_back(*since, ad);
    } else {
      listed.push_back(ad);
    }
  }
  std::sort(takenSince.begin(), takenSince.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Json> newest;
  for (auto& [at, ad] : takenSince) newest.push_back(std::move(ad));
  listed.insert(listed.begin(), newest.begin(), newest.end());
  return listed;
}

Json demoAdManagerArray(const std::vector<Json>& ads) {
  Json out = Json::array();
  for (const auto& ad : ads) out.push_back(ad);
  return out;
}

// Page `page` (of `size`) of the ad's interested users: those whose paid answers used its answers,
// newest first, then the seeded ones; only the page's users are read.
Json demoAdManagerInterestedPage(LocalService& service, const DemoAdRow& row, int page, int size, const std::string& host) {
  const std::string& id = row.merchantId;
  const long long from = static_cast<long long>(page - 1) * size;
  const long long to = from + size;
  Json users = Json::array();
  const std::vector<std::pair<std::string, long long>> answered = demoAdInterested(service, id);
  const auto paid = static_cast<long long>(answered.size());
  for (long long i = from; i < to && i < paid; ++i) {
    const auto& [phone, at] = answered[static_cast<std::size_t>(paid - 1 - i)];
    const Json user = demoUserRecord(service, phone);
    std::string name = user.value("name", Json("")).is_string() ? user.value("name", "") : "";
    if (name.empty()) name = demoMaskedPhone(phone);
    users.push_back(Json{{"id", user.value("id", Json("")).is_string() ? user.value("id", "") : ""},
                         {"name", name},
                         {"head", ""},
                         {"mobileNo", phone},
                         {"favoriteTime", std::to_string(at)}});
  }
  const long long seededFrom = std::max(0LL, from - paid);
  const long long seededCount = to - std::max(from, paid);
  if (seededCount > 0) {
    for (const auto& seeded : demoAdSeededInterested(service, id, seededFrom, seededCount)) users.push_back(seeded);
  }
  return demoAdManagerPage(users, 1, size, host);
}

// Takes down the ids an earlier version kept (`kept`, "takenDown") that the shop `ofShop` tells
// has, in their order; false when the file does not fit.
bool demoAdManagerImportTaken(LocalService& service, DemoStore& store, const Json& kept,
                              const std::function<bool(const std::string&)>& ofShop) {
  if (!kept.value("takenDown", Json()).is_array()) return false;
  for (const auto& id : kept["takenDown"]) {
    if (!id.is_string()) return false;
  }
  for (const auto& id : kept["takenDown"]) {
    const Json ad = demoAdManagerAd(service, id);
    const std::string own = ad.is_object() ? ad.value("id", "") : "";
    if (own.empty() || !ofShop(demoAdManagerShopOf(service, own))) continue;
    store.prepare("INSERT OR IGNORE INTO ad_takedowns(ad, shop) VALUES (:ad, :shop)")
        .bind(":ad", own)
        .bind(":shop", demoAdManagerShopOf(service, own))
        .run();
  }
  return true;
}

// The users an earlier version kept by ad (`kept`, "byAd") of the ads the shop `ofShop` tells has;
// false when the file does not fit.
bool demoAdManagerImportInterest(LocalService& service, DemoStore& store, const Json& kept,
                                 const std::function<bool(const std::string&)>& ofShop) {
  if (!kept.value("byAd", Json()).is_object()) return false;
  for (const auto& [ad, users] : kept["byAd"].items()) {
    if (!users.is_array()) return false;
    for (const auto& user : users) {
      if (!user.is_object() || !user.value("phone", Json()).is_string() || !user.value("at", Json()).is_number_integer()) return false;
    }
  }
  for (const auto& [ad, users] : kept["byAd"].items()) {
    if (!ofShop(demoAdManagerShopOf(service, ad))) continue;
    if (store.prepare("SELECT 1 FROM ad_interest WHERE ad = :ad").bind(":ad", ad).first()) continue;
    for (const auto& user : users) {
      store.prepare("INSERT INTO ad_interest(ad, phone, at_ms) VALUES (:ad, :phone, :at)")
          .bind(":ad", ad)
          .bind(":phone", user["phone"].get<std::string>())
          .bind(":at", user["at"].get<long long>())
          .run();
    }
  }
  return true;
}

}  // namespace

// What an earlier version kept of take-downs and interested users, once: each shop's files, then
// the files of before for the shops without one. The files name the ads by the ids the ads' rows
// know (seeded before this).
void demoSeedAdManager(LocalService& service, DemoStore& store) {
  if (store.seeded("ad-manager")) return;
  for (const char* area : {"ad-manager", "ad-interest"}) {
    const bool taken = std::string(area) == "ad-manager";
    std::set<std::string> own;
    for (const auto& shop : demoKeptShopsBefore(area)) {
      const Json kept = demoKeptJsonBefore(std::string(area) + "-shop-" + shop);
      auto ofShop = [&shop](const std::string& of) { return of == shop; };
      // A file holding another shop's ad is no file of this shop.
      bool fits = true;
      if (taken && kept.value("takenDown", Json()).is_array()) {
        for (const auto& id : kept["takenDown"]) fits = fits && id.is_string() && demoAdManagerShopOf(service, id) == shop;
      }
      if (!fits) continue;
      if (taken ? demoAdManagerImportTaken(service, store, kept, ofShop) : demoAdManagerImportInterest(service, store, kept, ofShop)) {
        own.insert(shop);
      }
    }
    const Json before = demoKeptJsonBefore(area);
    auto others = [&own](const std::string& of) { return !own.count(of); };
    if (taken) {
      demoAdManagerImportTaken(service, store, before, others);
    } else {
      demoAdManagerImportInterest(service, store, before, others);
    }
  }
  store.markSeeded("ad-manager");
}

void demoSeedAdManagerGivenBack(LocalService& service, DemoStore& store) {
  if (store.seeded("ad-takedowns-given-back")) return;
  std::vector<std::pair<std::string, std::string>> taken;  // (ad, shop)
  {
    auto rows = store.prepare(
        "SELECT ad, shop FROM ad_takedowns WHERE NOT EXISTS (SELECT 1 FROM ad_takedown_answers WHERE ad_takedown_answers.ad = "
        "ad_takedowns.ad) ORDER BY n");
    while (rows.step()) taken.emplace_back(rows.text(0), rows.text(1));
  }
  for (const auto& [id, shop] : taken) {
    const Json ad = demoAdManagerAd(service, id);
    if (ad.is_object()) demoAdManagerGiveBack(store, id, shop, demoAdManagerUnused(ad));
  }
  store.markSeeded("ad-takedowns-given-back");
}

long long demoShopAnswersGivenBack(LocalService& service, const std::string& storeId) {
  auto sum = demoStore(service).prepare("SELECT coalesce(sum(answers), 0) FROM ad_takedown_answers WHERE shop = :shop");
  return sum.bind(":shop", std::to_string(std::atoll(storeId.c_str()))).first() ? sum.integer(0) : 0;
}

void demoAdInterestAdd(LocalService& service, const std::string& merchantAdId, const std::string& phone, long long atMs) {
  demoStore(service)
      .prepare("INSERT INTO ad_interest(ad, phone, at_ms) VALUES (:ad, :phone, :at)")
      .bind(":ad", merchantAdId)
      .bind(":phone", phone)
      .bind(":at", atMs)
      .run();
}

std::vector<std::pair<std::string, long long>> demoAdInterested(LocalService& service, const std::string& merchantAdId) {
  std::vector<std::pair<std::string, long long>> users;
  auto rows = demoStore(service).prepare("SELECT phone, at_ms FROM ad_interest WHERE ad = :ad ORDER BY n");
  rows.bind(":ad", merchantAdId);
  while (rows.step()) users.emplace_back(rows.text(0), rows.integer(1));
  return users;
}

long long demoAdInterestCount(LocalService& service, const std::string& merchantAdId) {
  auto count = demoStore(service).prepare("SELECT count(*) FROM ad_interest WHERE ad = :ad");
  return count.bind(":ad", merchantAdId).first() ? count.integer(0) : 0;
}

std::optional<std::string> demoMerchantAdPullOff(LocalService& service, const std::string& adId) {
  const Json ad = demoAdManagerAd(service, adId);
  if (!ad.is_object()) return std::nullopt;
  return demoAdManagerPullOff(service, ad);
}

std::optional<std::string> demoMerchantAdPullOff(LocalService& service, const DemoAdRow& row,
                                                 std::map<std::string, std::optional<long long>>* lastMoments) {
  const Json ad = demoAdManagerAd(service, row);
  if (!ad.is_object()) return std::nullopt;
  return demoAdManagerPullOff(service, ad, lastMoments);
}

void installDemoAdManager(LocalService& service) {
  installDemoStore(service);

  const std::pair<const char*, const char*> lists[] = {
      {"/api/shop/advertisings/pull_on", "online"},
      {"/api/shop/advertisings/pull_off", "offline"},
  };
  for (const auto& [path, list] : lists) {
    demoRouteForOwner(service, "GET", path, {DemoShopNamed::query, "shop"},
                      [&service, list = std::string(list)](const RecordedRequest& request, const std::string&,
                                                                 const std::string& shopId) {
                        const int page = demoAdManagerNumber(request.queryValue("p"), 1);
                        const int size = demoAdManagerNumber(request.queryValue("ps"), 6);
                        const auto listed = demoAdManagerListed(service, shopId, list == "online");
                        return Reply::envelope(
                            Json{{"ads", demoAdManagerPage(demoAdManagerArray(listed), page, size, demoAdManagerHost(request))}});
                      });
  }

  // Taking an ad down moves it to the top of its shop's offline list, taken down by the merchant.
  // Only the owner of the ad's shop takes it down.
  const DemoShopNamed adShop{DemoShopNamed::found, nullptr,
                             [&service](const RecordedRequest& request) {
                               return demoAdManagerShopOf(service, request.path.substr(request.path.rfind('/') + 1));
                             },
                             "广告不存在或已下线"};
  demoRouteForOwner(service, "DELETE", "/api/shop/advertising/*", adShop,
                    [&service](const RecordedRequest& request, const std::string&, const std::string&) {
    if (demoBodySent(request)) return demoUnreadBodyReply();
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    const std::string shopId = demoAdManagerShopOf(service, id);
    const Json ad = demoAdManagerAd(service, id);
    if (!ad.is_object() || !demoAdManagerPullOff(service, ad).empty()) {
      return Reply::envelope(nullptr, 0, "广告不存在或已下线");
    }
    const std::string own = ad.value("id", id);
    DemoStore& store = demoStore(service);
    store.prepare("INSERT INTO ad_takedowns(ad, shop) VALUES (:ad, :shop)").bind(":ad", own).bind(":shop", shopId).run();
    demoAdManagerGiveBack(store, own, shopId, demoAdManagerUnused(ad));
    return Reply::envelope(nullptr);
  });

  demoRouteForOwner(service, "GET", "/v2/api/advertising/analysis", {DemoShopNamed::query, "shopId"},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& shop) {
    // The ads the manager lists on line, then those off line.
    std::vector<Json> ads = demoAdManagerListed(service, shop, true);
    for (const auto& ad : demoAdManagerListed(service, shop, false)) ads.push_back(ad);
    Json list = Json::array();
    for (const auto& ad : ads) {
      const std::string id = ad.value("id", "");
      const auto row = demoAdRow(service, id);
      Json record = row && row->analysis.is_object() ? row->analysis : Json::object();
      // Under the id its users are asked by, whatever its analysis kept.
      record["id"] = id;
      record["type"] = std::to_string(demoRecordInteger(ad, "type", -kDemoKeptLargest, kDemoKeptLargest).value_or(0));
      for (const char* key : {"title", "image", "maxInterestNum"}) record[key] = ad.value(key, Json(""));
      record["startDate"] = demoAdManagerDayMillis(ad.value("startDate", Json()), false);
      record["endDate"] = demoAdManagerDayMillis(ad.value("endDate", Json()), true);
      // The ad's interested users are the answers it collected.
      record["favoritedNum"] = ad.value("interestedNum", Json("0"));
      list.push_back(record);
    }
    const int page = demoAdManagerNumber(request.queryValue("pageNumber"), 1);
    const int size = demoAdManagerNumber(request.queryValue("pageSize"), 10);
    return Reply::envelope(Json{{"content", demoAdManagerPage(list, page, size, demoAdManagerHost(request))}});
  });

  // Every analysed ad answers its interested consumers to its shop's owner, an empty list when it
  // has none; an id of no such ad has no route, as no ad of that id has a detail.
  for (const std::string& id : demoAdManagedIds(service)) {
    demoRouteForUser(service, "GET", "/v2/api/advertising/" + id + "/favoritedUsers",
                     [&service, id](const RecordedRequest& request, const std::string& phone) {
      const auto row = demoAdRow(service, id);
      if (!row || !demoOwnsShop(service, phone, row->merchantShop)) return Reply::envelope(nullptr, 0, "店铺不存在");
      const int page = demoAdManagerNumber(request.queryValue("pageNumber"), 1);
      const int size = demoAdManagerNumber(request.queryValue("pageSize"), 10);
      return Reply::envelope(Json{{"content", demoAdManagerInterestedPage(service, *row, page, size, demoAdManagerHost(request))}});
    });
  }

  demoRouteForAnyone(service, "GET", "/demo/admanager/*", [](const RecordedRequest& request) {
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    const bool plain = name.size() > 4 && name.substr(name.size() - 4) == ".png" &&
                       std::all_of(name.begin(), name.end() - 4, [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       });
    if (!plain) return Reply::text("not found", "text/plain", 404);
    std::ifstream picture(foundation::Bundle::resourceDirectory() / "demo" / "images" / name, std::ios::binary);
    if (!picture) return Reply::text("not found", "text/plain", 404);
    std::stringstream bytes;
    bytes << picture.rdbuf();
    return Reply::text(bytes.str(), "image/png");
  });
}

}  // namespace devservice
