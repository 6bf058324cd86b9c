// The demo merchant's ads as the ad manager and the ad analysis see them: shop 201's ads on line
// and off line, six to a page; an ad taken down moves to the offline list, and stays there after a
// restart (kept in the data directory). (The audit list, with
// the ads just published, answers from DemoAdRelease.cpp.)
// The analysis and interested users come page by page: an analysed ad shows the period, title,
// picture and cap of the ad the manager lists, and as many interested consumers as its list of
// them holds. The data comes from resources/demo/admanager.json; the pictures from
// resources/demo/images.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <algorithm>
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

struct DemoAdManagerState {
  std::mutex mutex;
  // By shop: "online", "offline".
  std::map<std::string, Json> shops;
  Json analysis = Json::object();
  Json favoritedUsers = Json::object();
  std::vector<std::string> takenDown;  // ids, oldest first
  DemoKept kept{"ad-manager"};
};

// A "yyyy-MM-dd" day's first or last second as milliseconds text, in the zone the screens show
// it in; empty when the text is no such day.
std::string demoAdManagerDayMillis(const Json& day, bool end) {
  const auto millis = day.is_string() ? demoDayMillis(day.get<std::string>(), end) : std::nullopt;
  return millis ? std::to_string(*millis) : "";
}

// The ad of the manager's lists with this id; null when none holds it.
Json demoAdManagerAd(const DemoAdManagerState& state, const std::string& id) {
  for (const auto& [shop, lists] : state.shops) {
    for (const char* list : {"online", "offline"}) {
      if (!lists.contains(list) || !lists[list].is_array()) continue;
      for (const auto& ad : lists[list]) {
        if (ad.is_object() && ad.value("id", "") == id) return ad;
      }
    }
  }
  return Json();
}

// The shop whose lists or analysis hold the ad; empty when none does.
std::string demoAdManagerShopOf(const DemoAdManagerState& state, const std::string& id) {
  for (const auto& [shop, lists] : state.shops) {
    for (const char* list : {"online", "offline"}) {
      for (const auto& ad : lists.is_object() ? lists.value(list, Json::array()) : Json::array()) {
        if (ad.is_object() && ad.value("id", "") == id) return shop;
      }
    }
  }
  for (const auto& [shop, list] : state.analysis.items()) {
    for (const auto& record : list.is_array() ? list : Json::array()) {
      if (record.is_object() && record.value("id", "") == id) return shop;
    }
  }
  return "";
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

// Moves an online ad to the top of its shop's offline list, taken down by the merchant; false
// when no shop has it on line.
bool demoAdManagerTakeDown(DemoAdManagerState& state, const std::string& id) {
  for (auto& [shopId, lists] : state.shops) {
    if (!lists.is_object() || !lists["online"].is_array()) continue;
    Json& online = lists["online"];
    for (auto it = online.begin(); it != online.end(); ++it) {
      if (!it->is_object() || !it->contains("id") || (*it)["id"] != id) continue;
      Json ad = *it;
      online.erase(it);
      ad["state"] = "2";
      ad["pullOffType"] = "0";
      if (!lists["offline"].is_array()) lists["offline"] = Json::array();
      lists["offline"].insert(lists["offline"].begin(), ad);
      return true;
    }
  }
  return false;
}

// How many paid answers used the ad's answers since the start.
long long demoAdManagerAnswered(DemoAdInterest& interest, const std::string& id) {
  std::lock_guard<std::mutex> lock(interest.mutex);
  auto found = interest.byAd.find(id);
  return found == interest.byAd.end() ? 0 : static_cast<long long>(found->second.size());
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

void installDemoAdManager(LocalService& service) {
  auto state = std::make_shared<DemoAdManagerState>();
  std::ifstream in(foundation::Bundle::resourceDirectory() / "demo" / "admanager.json");
  std::stringstream text;
  text << in.rdbuf();
  auto document = foundation::parseJson(text.str());
  if (!document || !document->is_object()) return;
  if (document->contains("_shops") && (*document)["_shops"].is_object()) {
    for (auto it = (*document)["_shops"].begin(); it != (*document)["_shops"].end(); ++it) state->shops[it.key()] = it.value();
  }
  if (document->contains("_analysis")) state->analysis = (*document)["_analysis"];
  if (document->contains("_favoritedUsers")) state->favoritedUsers = (*document)["_favoritedUsers"];
  state->kept.restore([&state](const Json& kept) {
    std::vector<std::string> ids;
    for (const auto& id : kept.at("takenDown")) ids.push_back(demoKeptText(id));
    // An id no shop has on line any more is dropped.
    for (const auto& id : ids) {
      if (demoAdManagerTakeDown(*state, id)) state->takenDown.push_back(id);
    }
  });

  const std::pair<const char*, const char*> lists[] = {
      {"/api/shop/advertisings/pull_on", "online"},
      {"/api/shop/advertisings/pull_off", "offline"},
  };
  auto interest = demoAdInterest(service);
  for (const auto& [path, list] : lists) {
    service.route("GET", path, [state, interest, list = std::string(list)](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const int page = demoAdManagerNumber(request.queryValue("p"), 1);
      const int size = demoAdManagerNumber(request.queryValue("ps"), 6);
      auto shop = state->shops.find(request.queryValue("shop").value_or(""));
      Json ads = shop == state->shops.end() ? Json::array()
                                            : demoAdManagerPage(shop->second[list], page, size, demoAdManagerHost(request));
      // Each paid answer used one of the ad's answers.
      for (auto& ad : ads) {
        const long long answered = demoAdManagerAnswered(*interest, ad.value("id", ""));
        if (answered > 0) ad["interestedNum"] = std::to_string(std::atoll(ad.value("interestedNum", "0").c_str()) + answered);
      }
      return Reply::envelope(Json{{"ads", ads}});
    });
  }

  // Taking an ad down moves it to the top of its shop's offline list, taken down by the merchant.
  // Only the owner of the ad's shop takes it down.
  service.route("DELETE", "/api/shop/advertising/*", [&service, state](const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    Reply refusal;
    std::unique_lock<std::mutex> shopLock(state->mutex);
    const std::string shopId = demoAdManagerShopOf(*state, id);
    shopLock.unlock();
    if (!demoShopOwnerOf(service, request, shopId, refusal)) {
      return refusal.status == 401 ? refusal : Reply::envelope(nullptr, 0, "广告不存在或已下线");
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    const auto before = state->shops;
    if (!demoAdManagerTakeDown(*state, id)) return Reply::envelope(nullptr, 0, "广告不存在或已下线");
    state->takenDown.push_back(id);
    if (!state->kept.save(Json{{"takenDown", state->takenDown}})) {
      state->takenDown.pop_back();
      state->shops = before;
      return demoKeepFailureReply();
    }
    return Reply::envelope(nullptr);
  });

  service.route("GET", "/v2/api/advertising/analysis", [state, interest](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string shop = request.queryValue("shopId").value_or("");
    Json list = state->analysis.contains(shop) ? state->analysis[shop] : Json::array();
    for (auto& record : list) {
      const std::string id = record.value("id", "");
      if (const Json ad = demoAdManagerAd(*state, id); ad.is_object()) {
        for (const char* key : {"title", "image", "maxInterestNum"}) record[key] = ad.value(key, Json(""));
        record["startDate"] = demoAdManagerDayMillis(ad.value("startDate", Json()), false);
        record["endDate"] = demoAdManagerDayMillis(ad.value("endDate", Json()), true);
      }
      const Json users = state->favoritedUsers.value(id, Json::array());
      record["favoritedNum"] = std::to_string((users.is_array() ? users.size() : 0) + demoAdManagerAnswered(*interest, id));
    }
    const int page = demoAdManagerNumber(request.queryValue("pageNumber"), 1);
    const int size = demoAdManagerNumber(request.queryValue("pageSize"), 10);
    return Reply::envelope(Json{{"content", demoAdManagerPage(list, page, size, demoAdManagerHost(request))}});
  });

  // Every analysed ad answers its interested consumers, an empty list when it has none.
  std::set<std::string> analysed;
  for (auto it = state->favoritedUsers.begin(); it != state->favoritedUsers.end(); ++it) analysed.insert(it.key());
  for (const auto& [shop, list] : state->analysis.items()) {
    for (const auto& record : list) {
      if (record.is_object()) analysed.insert(record.value("id", ""));
    }
  }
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
