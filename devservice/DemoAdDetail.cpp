// The demo's ads as the ad detail screen sees them, with what the demo user did since: answered
// questions (a right answer earns the ad's sum once), liked ads, followed shops and go-to-shop
// orders. The ads come from resources/demo/addetail.json; their pictures are served here too.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace devservice {

namespace {

struct DemoAdDetailState {
  std::mutex mutex;
  std::map<std::string, Json> ads;
  std::set<std::string> answered;
  std::set<std::string> liked;
  std::set<std::string> followedShops;
  std::map<std::string, std::string> orders;
  long long nextOrder = 9101;
  long long earned = 0;
};

bool demoAdFlag(const Json& ad, const char* key) {
  return ad.contains(key) && ad[key].is_string() && !ad[key].get<std::string>().empty() &&
         ad[key].get<std::string>() != "0";
}

std::string demoAdShopId(const Json& ad) {
  return ad.contains("shop") && ad["shop"].contains("id") && ad["shop"]["id"].is_string()
             ? ad["shop"]["id"].get<std::string>()
             : std::string();
}

// The ad as the service reports it now; picture paths become addresses on this service.
Json demoAdNow(DemoAdDetailState& state, const std::string& id, const std::string& host) {
  Json ad = state.ads[id];
  for (auto it = ad.begin(); it != ad.end();) {
    it = it.key().rfind('_', 0) == 0 ? ad.erase(it) : std::next(it);
  }
  for (const char* key : {"image", "thumbnail"}) {
    if (ad.contains(key) && ad[key].is_string() && ad[key].get<std::string>().rfind("/", 0) == 0) {
      ad[key] = "http://" + host + ad[key].get<std::string>();
    }
  }
  const bool likedAtFirst = demoAdFlag(state.ads[id], "favorited");
  const bool liked = state.liked.count(id) > 0;
  ad["favorited"] = liked ? "1" : "0";
  if (liked != likedAtFirst && ad.contains("favoritedNum") && ad["favoritedNum"].is_string()) {
    const long long count = std::stoll(ad["favoritedNum"].get<std::string>()) + (liked ? 1 : -1);
    ad["favoritedNum"] = std::to_string(count < 0 ? 0 : count);
  }
  ad["interested"] = state.answered.count(id) ? "1" : "0";
  ad["favoritedShop"] = state.followedShops.count(demoAdShopId(ad)) ? "1" : "0";
  if (auto order = state.orders.find(id); order != state.orders.end()) ad["relatedOrderId"] = order->second;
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

}  // namespace

void installDemoAdDetail(LocalService& service) {
  auto state = std::make_shared<DemoAdDetailState>();
  std::ifstream in(foundation::Bundle::resourceDirectory() / "demo" / "addetail.json");
  std::stringstream text;
  text << in.rdbuf();
  auto document = foundation::parseJson(text.str());
  if (!document || !document->contains("_ads") || !(*document)["_ads"].is_object()) return;
  for (auto it = (*document)["_ads"].begin(); it != (*document)["_ads"].end(); ++it) {
    state->ads[it.key()] = it.value();
    if (demoAdFlag(it.value(), "interested")) state->answered.insert(it.key());
    if (demoAdFlag(it.value(), "favorited")) state->liked.insert(it.key());
    if (demoAdFlag(it.value(), "favoritedShop")) state->followedShops.insert(demoAdShopId(it.value()));
  }

  for (const auto& [id, ad] : state->ads) {
    service.route("GET", "/v2/api/advertising/" + id, [state, id = id](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      return Reply::envelope(demoAdNow(*state, id, request.header("Host").value_or("127.0.0.1")));
    });
  }

  service.route("GET", "/demo/addetail/*", [](const RecordedRequest& request) {
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    if (!isDemoPictureName(name)) return Reply::text("not found", "text/plain", 404);
    std::ifstream picture(foundation::Bundle::resourceDirectory() / "demo" / "images" / name, std::ios::binary);
    if (!picture) return Reply::text("not found", "text/plain", 404);
    std::stringstream bytes;
    bytes << picture.rdbuf();
    return Reply::text(bytes.str(), "image/png");
  });

  service.route("POST", "/v2/api/advertising/interested", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string id = request.queryValue("advertisingId").value_or("");
    auto ad = state->ads.find(id);
    if (ad == state->ads.end()) return demoFailure("广告不存在");
    if (ad->second.value("questionTitle", "") == "此广告为公益广告") return demoFailure("公益广告不能作答");
    if (state->answered.count(id)) return demoFailure("您已经回答过这个问题了");
    const std::string interest = request.queryValue("interest").value_or("");
    if (!ad->second.contains("questionAnswer") || interest != ad->second["questionAnswer"].dump()) {
      return demoFailure("答案错误");
    }
    state->answered.insert(id);
    const long long income = ad->second.value("_answerIncome", 0LL);
    state->earned += income;
    return Reply::envelope(Json{{"income", income}});
  });

  service.route("POST", "/v2/api/advertising/favorited", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string id = request.queryValue("advertisingId").value_or("");
    if (!state->ads.count(id)) return demoFailure("广告不存在");
    state->liked.insert(id);
    return Reply::envelope(nullptr);
  });

  service.route("DELETE", "/v2/api/advertising/favorited", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    std::stringstream ids(request.queryValue("advertisingId").value_or(""));
    for (std::string id; std::getline(ids, id, ',');) state->liked.erase(id);
    return Reply::envelope(nullptr);
  });

  for (const char* method : {"PUT", "DELETE"}) {
    const bool follow = std::string(method) == "PUT";
    service.route(method, "/v2/api/shops/favorited/*", [state, follow](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      const std::string shopId = request.path.substr(request.path.rfind('/') + 1);
      if (shopId.empty()) return demoFailure("商家不存在");
      if (follow) {
        state->followedShops.insert(shopId);
      } else {
        state->followedShops.erase(shopId);
      }
      return Reply::envelope(nullptr);
    });
  }

  service.route("POST", "/v2/api/usertrade/order", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    const auto body = request.jsonBody();
    const std::string adId = body && body->is_object() ? body->value("advertisingID", "") : "";
    const std::string orderId = std::to_string(state->nextOrder++);
    if (state->ads.count(adId)) state->orders[adId] = orderId;
    return Reply::envelope(Json{{"id", orderId}});
  });
}

}  // namespace devservice
