// The demo merchant's ads as the ad manager and the ad analysis see them: one set of ads per shop,
// each listed on line or off line by its state, six to a page: off line when the merchant took it
// down (kept in a file of its shop, so it stays down after a restart), when its answers are used
// up or when its last day of delivery has passed; on line otherwise. (The audit list, with the ads
// just published, answers from DemoAdRelease.cpp.)
// The analysis lists the same ads page by page, each with the period, title, picture and cap the
// manager lists, and as many interested consumers as its list of them holds. The data comes from
// resources/demo/admanager.json and becomes the demo's ad records (DemoAds), the ones consumers see
// too; the pictures from resources/demo/images.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace devservice {

namespace {

struct DemoAdManagerState {
  std::mutex mutex;
  // By shop: the ids of its ads in the seed's order; the ads themselves are the world's records.
  std::map<std::string, std::vector<std::string>> shops;
  std::shared_ptr<const DemoAds> ads;
  std::map<std::string, Json> analysis;  // ad id -> what the analysis adds (its privilege)
  Json favoritedUsers = Json::object();
  std::vector<std::string> takenDown;  // ids, oldest first
};

// A "yyyy-MM-dd" day's first or last second as milliseconds text, in the zone the screens show
// it in; empty when the text is no such day.
std::string demoAdManagerDayMillis(const Json& day, bool end) {
  const auto millis = day.is_string() ? demoDayMillis(day.get<std::string>(), end) : std::nullopt;
  return millis ? std::to_string(*millis) : "";
}

// The ad known by this id as the manager lists it (under its own id there, with the ad's one
// title); null when no shop has it.
Json demoAdManagerAd(const DemoAdManagerState& state, const std::string& id) {
  const Json* record = state.ads ? state.ads->find(id) : nullptr;
  if (!record || !record->contains("_merchant")) return Json();
  Json ad = (*record)["_merchant"];
  ad["title"] = record->value("title", Json(""));
  return ad;
}

// The shop that has the ad; empty when none does.
std::string demoAdManagerShopOf(const DemoAdManagerState& state, const std::string& id) {
  const Json* record = state.ads ? state.ads->find(id) : nullptr;
  return record && record->contains("_merchant") ? record->value("_shop", "") : "";
}

// Keeps the ads the merchant took down in the shop (called with the mutex held); false when they
// could not be kept.
bool demoAdManagerSave(const DemoAdManagerState& state, const std::string& shop) {
  const auto kept = demoShopKept("ad-manager", shop);
  if (!kept) return false;
  Json ids = Json::array();
  for (const auto& id : state.takenDown) {
    if (demoAdManagerShopOf(state, id) == shop) ids.push_back(id);
  }
  return kept->save(Json{{"takenDown", ids}});
}

// Takes down the kept ids that the shop (`shop`; any, when empty) has, in their order; an id no
// shop has any more is dropped.
void demoAdManagerTakeKept(DemoAdManagerState& state, const Json& kept, const std::function<bool(const std::string&)>& ofShop) {
  std::vector<std::string> ids;
  for (const auto& id : kept.at("takenDown")) ids.push_back(demoKeptText(id));
  for (const auto& id : ids) {
    const Json ad = demoAdManagerAd(state, id);
    const std::string own = ad.is_object() ? ad.value("id", "") : "";
    if (own.empty() || !ofShop(demoAdManagerShopOf(state, own))) continue;
    if (std::find(state.takenDown.begin(), state.takenDown.end(), own) == state.takenDown.end()) state.takenDown.push_back(own);
  }
}

long long demoAdManagerCount(const Json& ad, const char* key) {
  const Json value = ad.value(key, Json("0"));
  return value.is_string() ? std::atoll(value.get<std::string>().c_str()) : 0;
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
  if (record.contains("_minutesAgo")) {
    record["favoriteTime"] = std::to_string(kDemoSeedEndMs - record["_minutesAgo"].get<long long>() * 60000LL);
  }
  // The promotion of a listed ad ends with its delivery.
  if (const std::string end = demoAdManagerDayMillis(record.value("endDate", Json()), true); !end.empty()) {
    record["promotionEndDate"] = end;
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

// How many paid answers used the ad's answers since the start.
long long demoAdManagerAnswered(DemoAdInterest& interest, const std::string& id) {
  std::lock_guard<std::mutex> lock(interest.mutex);
  auto found = interest.byAd.find(id);
  return found == interest.byAd.end() ? 0 : static_cast<long long>(found->second.size());
}

// Why an ad is off line ("0" taken down by the merchant, "1" its answers used up, "2" its
// delivery ended); empty while it is on line.
std::string demoAdManagerPullOff(const DemoAdManagerState& state, DemoAdInterest& interest, const Json& ad) {
  const std::string id = ad.value("id", "");
  if (ad.value("pullOffType", Json("")) == "0" ||
      std::find(state.takenDown.begin(), state.takenDown.end(), id) != state.takenDown.end()) {
    return "0";
  }
  const long long used = demoAdManagerCount(ad, "interestedNum") + demoAdManagerAnswered(interest, id);
  if (used >= demoAdManagerCount(ad, "maxInterestNum")) return "1";
  const auto end = ad.value("endDate", Json()).is_string() ? demoDayMillis(ad["endDate"].get<std::string>(), true)
                                                          : std::nullopt;
  if (end && *end < demoNowMillis()) return "2";
  return "";
}

// The shop's ads on line or off line, as the lists show them: on line in the seed's order; off line
// the ones the merchant took down since, newest first, then the others in the seed's order.
std::vector<Json> demoAdManagerListed(const DemoAdManagerState& state, DemoAdInterest& interest,
                                      const std::string& shop, bool online) {
  std::vector<Json> listed;
  auto found = state.shops.find(shop);
  if (found == state.shops.end()) return listed;
  std::vector<Json> takenSince;
  for (const auto& id : found->second) {
    Json ad = demoAdManagerAd(state, id);
    if (!ad.is_object()) continue;
    const std::string pullOff = demoAdManagerPullOff(state, interest, ad);
    if (pullOff.empty() != online) continue;
    ad["state"] = online ? "1" : "2";
    if (online) {
      ad.erase("pullOffType");
    } else {
      ad["pullOffType"] = pullOff;
    }
    // Each paid answer used one of the ad's answers.
    if (const long long answered = demoAdManagerAnswered(interest, ad.value("id", "")); answered > 0) {
      ad["interestedNum"] = std::to_string(demoAdManagerCount(ad, "interestedNum") + answered);
    }
    const auto since = std::find(state.takenDown.begin(), state.takenDown.end(), ad.value("id", ""));
    if (!online && since != state.takenDown.end()) {
      takenSince.push_back(ad);
    } else {
      listed.push_back(ad);
    }
  }
  std::sort(takenSince.begin(), takenSince.end(), [&state](const Json& a, const Json& b) {
    const auto at = [&state](const Json& ad) {
      return std::find(state.takenDown.begin(), state.takenDown.end(), ad.value("id", "")) - state.takenDown.begin();
    };
    return at(a) > at(b);
  });
  listed.insert(listed.begin(), takenSince.begin(), takenSince.end());
  return listed;
}

Json demoAdManagerArray(const std::vector<Json>& ads) {
  Json out = Json::array();
  for (const auto& ad : ads) out.push_back(ad);
  return out;
}

// The ad's interested users: those whose paid answers used its answers, newest first, then the
// seeded ones.
Json demoAdManagerInterested(LocalService& service, DemoAdInterest& interest, const DemoAdManagerState& state,
                             const std::string& id) {
  Json users = Json::array();
  std::vector<std::pair<std::string, long long>> answered;
  {
    std::lock_guard<std::mutex> lock(interest.mutex);
    if (auto found = interest.byAd.find(id); found != interest.byAd.end()) answered = found->second;
  }
  for (auto it = answered.rbegin(); it != answered.rend(); ++it) {
    const Json user = demoUserRecord(service, it->first);
    std::string name = user.value("name", Json("")).is_string() ? user.value("name", "") : "";
    if (name.empty()) name = it->first.size() == 11 ? it->first.substr(0, 3) + "****" + it->first.substr(7) : it->first;
    users.push_back(Json{{"id", user.value("id", Json("")).is_string() ? user.value("id", "") : ""},
                         {"name", name},
                         {"head", ""},
                         {"mobileNo", it->first},
                         {"favoriteTime", std::to_string(it->second)}});
  }
  for (const auto& seeded : state.favoritedUsers.value(id, Json::array())) users.push_back(seeded);
  return users;
}

}  // namespace

std::optional<std::string> demoMerchantAdPullOff(LocalService& service, const std::string& adId) {
  auto state = std::static_pointer_cast<DemoAdManagerState>(service.sharedState("ad-manager", [] { return nullptr; }));
  if (!state) return std::nullopt;
  auto interest = demoAdInterest(service);
  std::lock_guard<std::mutex> lock(state->mutex);
  const Json ad = demoAdManagerAd(*state, adId);
  if (!ad.is_object()) return std::nullopt;
  return demoAdManagerPullOff(*state, *interest, ad);
}

void installDemoAdManager(LocalService& service) {
  auto state = std::make_shared<DemoAdManagerState>();
  auto ads = demoAds(service);
  state->ads = ads;
  std::ifstream in(foundation::Bundle::resourceDirectory() / "demo" / "admanager.json");
  std::stringstream text;
  text << in.rdbuf();
  auto document = foundation::parseJson(text.str());
  if (!document || !document->is_object()) return;
  const Json seededShops = document->value("_shops", Json::object());
  for (auto it = seededShops.begin(); it != seededShops.end(); ++it) {
    std::vector<std::string>& listed = state->shops[it.key()];
    for (const char* group : {"online", "offline"}) {
      for (const auto& ad : it.value().is_object() ? it.value().value(group, Json::array()) : Json::array()) {
        if (!ad.is_object() || !ad.value("id", Json("")).is_string() || ad.value("id", "").empty()) continue;
        const std::string id = ad.value("id", "");
        Json merchant = ad;
        merchant.erase("title");
        ads->records[id] = Json{{"id", id}, {"title", ad.value("title", Json(""))}, {"_merchant", merchant}, {"_shop", it.key()}};
        listed.push_back(id);
      }
    }
  }
  const Json seededAnalysis = document->value("_analysis", Json::object());
  for (const auto& [shop, list] : seededAnalysis.items()) {
    for (const auto& record : list.is_array() ? list : Json::array()) {
      if (record.is_object()) state->analysis[record.value("id", "")] = record;
    }
  }
  if (document->contains("_favoritedUsers")) state->favoritedUsers = (*document)["_favoritedUsers"];
  const std::set<std::string> own = demoRestoreShops("ad-manager", [&state](const std::string& shop, const Json& kept) {
    // Another shop's ad is no part of this shop's file.
    demoAdManagerTakeKept(*state, kept, [&shop](const std::string& of) { return of == shop; });
  });
  // The file of before held every shop's.
  DemoKept("ad-manager").restore([&](const Json& kept) {
    demoAdManagerTakeKept(*state, kept, [&own](const std::string& of) { return !own.count(of); });
  });

  const std::pair<const char*, const char*> lists[] = {
      {"/api/shop/advertisings/pull_on", "online"},
      {"/api/shop/advertisings/pull_off", "offline"},
  };
  service.sharedState("ad-manager", [state] { return std::static_pointer_cast<void>(state); });
  auto interest = demoAdInterest(service);
  for (const auto& [path, list] : lists) {
    service.route("GET", path, [state, interest, list = std::string(list)](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const int page = demoAdManagerNumber(request.queryValue("p"), 1);
      const int size = demoAdManagerNumber(request.queryValue("ps"), 6);
      const auto listed = demoAdManagerListed(*state, *interest, request.queryValue("shop").value_or(""), list == "online");
      return Reply::envelope(Json{{"ads", demoAdManagerPage(demoAdManagerArray(listed), page, size, demoAdManagerHost(request))}});
    });
  }

  // Taking an ad down moves it to the top of its shop's offline list, taken down by the merchant.
  // Only the owner of the ad's shop takes it down.
  service.route("DELETE", "/api/shop/advertising/*", [&service, state, interest](const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    Reply refusal;
    std::unique_lock<std::mutex> shopLock(state->mutex);
    const std::string shopId = demoAdManagerShopOf(*state, id);
    shopLock.unlock();
    if (!demoShopOwnerOf(service, request, shopId, refusal)) {
      return refusal.status == 401 ? refusal : Reply::envelope(nullptr, 0, "广告不存在或已下线");
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    const Json ad = demoAdManagerAd(*state, id);
    if (!ad.is_object() || !demoAdManagerPullOff(*state, *interest, ad).empty()) {
      return Reply::envelope(nullptr, 0, "广告不存在或已下线");
    }
    state->takenDown.push_back(ad.value("id", id));
    if (!demoAdManagerSave(*state, demoAdManagerShopOf(*state, ad.value("id", id)))) {
      state->takenDown.pop_back();
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr);
  });

  service.route("GET", "/v2/api/advertising/analysis", [state, interest](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string shop = request.queryValue("shopId").value_or("");
    // The ads the manager lists on line, then those off line.
    std::vector<Json> ads = demoAdManagerListed(*state, *interest, shop, true);
    for (const auto& ad : demoAdManagerListed(*state, *interest, shop, false)) ads.push_back(ad);
    Json list = Json::array();
    for (const auto& ad : ads) {
      const std::string id = ad.value("id", "");
      auto extra = state->analysis.find(id);
      Json record = extra != state->analysis.end() ? extra->second : Json{{"id", id}};
      record["type"] = ad.value("type", Json(0)).is_number() ? std::to_string(ad["type"].get<long long>()) : "0";
      for (const char* key : {"title", "image", "maxInterestNum"}) record[key] = ad.value(key, Json(""));
      record["startDate"] = demoAdManagerDayMillis(ad.value("startDate", Json()), false);
      record["endDate"] = demoAdManagerDayMillis(ad.value("endDate", Json()), true);
      const Json users = state->favoritedUsers.value(id, Json::array());
      record["favoritedNum"] = std::to_string((users.is_array() ? users.size() : 0) + demoAdManagerAnswered(*interest, id));
      list.push_back(record);
    }
    const int page = demoAdManagerNumber(request.queryValue("pageNumber"), 1);
    const int size = demoAdManagerNumber(request.queryValue("pageSize"), 10);
    return Reply::envelope(Json{{"content", demoAdManagerPage(list, page, size, demoAdManagerHost(request))}});
  });

  // Every analysed ad answers its interested consumers, an empty list when it has none.
  std::set<std::string> analysed;
  for (auto it = state->favoritedUsers.begin(); it != state->favoritedUsers.end(); ++it) analysed.insert(it.key());
  for (const auto& [shop, listed] : state->shops) analysed.insert(listed.begin(), listed.end());
  analysed.erase("");
  for (const std::string& id : analysed) {
    service.route("GET", "/v2/api/advertising/" + id + "/favoritedUsers", [&service, state, interest, id](const RecordedRequest& request) {
      std::unique_lock<std::mutex> shopLock(state->mutex);
      const std::string shopId = demoAdManagerShopOf(*state, id);
      shopLock.unlock();
      Reply refusal;
      if (!demoShopOwnerOf(service, request, shopId, refusal)) return refusal;
      std::lock_guard<std::mutex> lock(state->mutex);
      const int page = demoAdManagerNumber(request.queryValue("pageNumber"), 1);
      const int size = demoAdManagerNumber(request.queryValue("pageSize"), 10);
      return Reply::envelope(
          Json{{"content", demoAdManagerPage(demoAdManagerInterested(service, *interest, *state, id), page, size,
                                             demoAdManagerHost(request))}});
    });
  }

  service.route("GET", "/demo/admanager/*", [](const RecordedRequest& request) {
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
