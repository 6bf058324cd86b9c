// Ads the demo merchant publishes: the release body is checked and kept, and the new ad waits
// for audit in the ad manager's audit list of its shop, newest first, before the bundled ones.
// Kept in the data directory, each shop's in a file of that shop.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoAdReleaseAuditPath = "/api/shop/advertisings/audit_reject";
constexpr const char* kDemoAdReleaseUploadsPath = "/demo/uploads/";

struct DemoAdReleaseState {
  std::mutex mutex;
  std::vector<Json> released;  // newest last
  long long nextId = 9001;
  std::function<std::string(const std::string&)> storeOf;  // a shop's store record id, whose file keeps its ads
  std::shared_ptr<DemoCounters> counters;

  std::string shopOf(const Json& ad) const { return storeOf(ad["shop"].value("id", "")); }
  // Keeps the ads waiting in the shop (called with the mutex held); false when it could not.
  bool save(const std::string& shop) const {
    const auto kept = demoShopKept("ad-release", shop);
    if (!kept) return false;
    Json ads = Json::array();
    for (const auto& ad : released) {
      if (shopOf(ad) == shop) ads.push_back(ad);
    }
    return kept->save(Json{{"released", ads}});
  }
};

// Released ads as kept: every text the lists read, and the shop each waits in.
std::vector<Json> demoAdReleaseKeptAds(const Json& kept) {
  std::vector<Json> released;
  for (const auto& ad : kept.at("released")) {
    for (const auto& [key, value] : ad.items()) {
      if (key != "type" && key != "shop" && !value.is_string()) throw std::invalid_argument(key);
    }
    (void)demoKeptText(ad.at("shop").at("id"));
    released.push_back(ad);
  }
  return released;
}

long long demoAdReleaseNumber(const std::string& id) {
  return !id.empty() && id.size() < 16 && id.find_first_not_of("0123456789") == std::string::npos ? std::stoll(id) : 0;
}

void demoAdReleaseRestore(DemoAdReleaseState& state) {
  const std::set<std::string> own = demoRestoreShops("ad-release", [&state](const std::string& shop, const Json& kept) {
    std::vector<Json> released = demoAdReleaseKeptAds(kept);
    for (const auto& ad : released) {
      if (state.shopOf(ad) != shop) throw std::invalid_argument("another shop's ad");
    }
    state.released.insert(state.released.end(), released.begin(), released.end());
  });
  // The file of before held every shop's ads and the next id.
  long long next = state.nextId;
  DemoKept("ad-release").restore([&](const Json& kept) {
    std::vector<Json> released = demoAdReleaseKeptAds(kept);
    next = std::max(next, demoKeptInteger(kept.at("nextId"), 0));
    for (const auto& ad : released) {
      if (!own.count(state.shopOf(ad))) state.released.push_back(ad);
    }
  });
  // Ids stay unique across shops, whatever file was lost.
  for (const auto& ad : state.released) next = std::max(next, demoAdReleaseNumber(ad.value("id", "")) + 1);
  state.nextId = state.counters->from("ad-release", next);
}

std::string demoAdReleaseText(const Json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool demoAdReleaseDigits(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "yyyy-MM-dd" as the ad lists show a period: "yyyy.MM.dd".
std::string demoAdReleaseDotted(std::string day) {
  std::replace(day.begin(), day.end(), '-', '.');
  return day;
}

// Milliseconds since 1970 (UTC midnight) of a "yyyy-MM-dd" day, as ad records carry days; empty
// when it does not read.
std::string demoAdReleaseMillis(const std::string& day) {
  std::tm tm{};
  if (day.size() != 10 || std::sscanf(day.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return "";
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return std::to_string(static_cast<long long>(timegm(&tm)) * 1000);
}

Reply demoAdReleaseTake(DemoAdReleaseState& state, const RecordedRequest& request) {
  auto body = request.jsonBody();
  if (!body || !body->is_object()) return Reply::envelope(nullptr, 0, "请求格式错误");
  const std::string shopId = demoAdReleaseText(*body, "shopId");
  const std::string title = demoAdReleaseText(*body, "title");
  const std::string image = demoAdReleaseText(*body, "image");
  const std::string cap = demoAdReleaseText(*body, "maxInterestNum");
  if (!demoShopKept("ad-release", state.storeOf(shopId))) return Reply::envelope(nullptr, 0, "店铺不存在");
  if (title.empty()) return Reply::envelope(nullptr, 0, "广告标题不能为空");
  if (image.empty()) return Reply::envelope(nullptr, 0, "广告图片不能为空");
  if (!demoAdReleaseDigits(cap)) return Reply::envelope(nullptr, 0, "评价上限不正确");

  // An uploaded picture is served by the profile's upload route; an address stays as sent.
  std::string picture = image;
  if (image.find("://") == std::string::npos) {
    picture = "http://" + request.header("Host").value_or("127.0.0.1") + kDemoAdReleaseUploadsPath + image;
  }
  const std::string startDate = demoAdReleaseText(*body, "startDate");
  const std::string endDate = demoAdReleaseText(*body, "endDate");
  Json interests = Json::array();
  if (auto it = body->find("matchInterests"); it != body->end() && it->is_array()) interests = *it;
  long long interestBits = 0;
  for (const auto& id : interests) {
    if (id.is_string() && demoAdReleaseDigits(id.get<std::string>())) interestBits |= std::stoll(id.get<std::string>());
  }

  std::lock_guard<std::mutex> lock(state.mutex);
  const std::string id = std::to_string(state.nextId++);
  Json ad{{"id", id},
          {"title", title},
          {"descp", demoAdReleaseText(*body, "descp")},
          {"image", picture},
          {"imageForList", picture},
          {"matchRange", demoAdReleaseText(*body, "matchRange")},
          {"matchSex", demoAdReleaseText(*body, "matchSex")},
          {"matchMinAge", demoAdReleaseText(*body, "matchMinAge")},
          {"matchMaxAge", demoAdReleaseText(*body, "matchMaxAge")},
          {"matchSalary", demoAdReleaseText(*body, "matchSalary")},
          {"matchInterests", std::to_string(interestBits)},
          {"startDate", startDate},
          {"endDate", endDate},
          {"startEndDate", demoAdReleaseDotted(startDate) + "-" + demoAdReleaseDotted(endDate)},
          {"maxInterestNum", cap},
          {"interestedNum", "0"},
          {"pullOffType", ""},
          {"state", "2"},
          {"auditStatus", "0"},
          {"auditDescp", ""},
          {"promotionStartDate", demoAdReleaseMillis(demoAdReleaseText(*body, "promotionStartDate"))},
          {"promotionEndDate", demoAdReleaseMillis(demoAdReleaseText(*body, "promotionEndDate"))},
          {"type", body->value("type", Json(0)).is_number() ? body->value("type", Json(0)) : Json(0)},
          {"preId", demoAdReleaseText(*body, "preId")},
          {"shop", {{"id", shopId}}}};
  state.released.push_back(ad);
  if (!state.counters->keep("ad-release", state.nextId) || !state.save(state.shopOf(ad))) {
    // Not released after all: the audit list and the next id are as before.
    state.released.pop_back();
    --state.nextId;
    return demoKeepFailureReply();
  }
  return Reply::envelope(Json{{"id", id}});
}

Reply demoAdReleaseAuditList(DemoAdReleaseState& state, const Json& bundled, const RecordedRequest& request) {
  Json reply = bundled.is_object() ? bundled : Json{{"status", 1}, {"data", {{"ads", Json::array()}}}, {"message", ""}, {"code", ""}};
  Json& data = reply["data"];
  if (!data.is_object()) data = Json::object();
  Json bundledAds = data.value("ads", Json::array());
  const std::string shop = request.queryValue("shop").value_or(request.formValue("shop").value_or(""));
  const std::string page = request.queryValue("p").value_or(request.formValue("p").value_or("1"));
  Json ads = Json::array();
  if (page == "1" || page.empty()) {
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.released.rbegin(); it != state.released.rend(); ++it) {
      if ((*it)["shop"].value("id", "") == shop) ads.push_back(*it);
    }
  }
  // A seeded ad waits in the list of its own shop only, on its one page.
  if (bundledAds.is_array() && (page == "1" || page.empty())) {
    for (const auto& ad : bundledAds) {
      if (ad.is_object() && ad.value("shop", Json::object()).value("id", Json("")) == shop) ads.push_back(ad);
    }
  }
  data["ads"] = ads;
  return Reply::json(reply);
}

}  // namespace

void installDemoAdRelease(LocalService& service) {
  auto state = std::make_shared<DemoAdReleaseState>();
  state->storeOf = [&service](const std::string& shopId) { return demoShopId(service, shopId); };
  state->counters = demoCounters(service);
  demoAdReleaseRestore(*state);
  const Json bundled = demoBundledBody("GET", kDemoAdReleaseAuditPath);
  service.route("POST", "/v2/api/advertising",
                [state](const RecordedRequest& request) { return demoAdReleaseTake(*state, request); });
  service.route("GET", kDemoAdReleaseAuditPath, [state, bundled](const RecordedRequest& request) {
    return demoAdReleaseAuditList(*state, bundled, request);
  });
}

}  // namespace devservice
