// Ads the demo merchant publishes: the release body is checked and kept, one row an ad, and the new
// ad waits for audit in the ad manager's audit list of its shop, newest first, before the bundled
// ones. What it may be answered is taken from its shop's answers.
#include "devservice/DemoBody.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoAdReleaseAuditPath = "/api/shop/advertisings/audit_reject";
constexpr const char* kDemoAdReleaseUploadsPath = "/demo/uploads/";

// Released ads as kept by an earlier version: every text the lists read, and the shop each waits in.
bool demoAdReleaseFits(const Json& ad) {
  if (!ad.is_object()) return false;
  for (const auto& [key, value] : ad.items()) {
    if (key != "type" && key != "shop" && !value.is_string()) return false;
  }
  return ad.value("shop", Json()).is_object() && ad["shop"].value("id", Json()).is_string();
}

long long demoAdReleaseNumber(const std::string& id) {
  return !id.empty() && id.size() < 16 && id.find_first_not_of("0123456789") == std::string::npos ? std::stoll(id) : 0;
}

// Adds a released ad of the shop (a store record id) under its own id when it has one; returns
// the id.
long long demoAdReleaseAdd(DemoStore& store, long long shop, long long cap, bool counted, Json ad) {
  const long long given = demoAdReleaseNumber(ad.value("id", ""));
  ad.erase("id");
  store.prepare("INSERT INTO released_ads(id, shop, cap, counted, record) VALUES (:id, :shop, :cap, :counted, :record)")
      .bind(":id", given > 0 ? std::optional<long long>(given) : std::nullopt)
      .bind(":shop", shop)
      .bind(":cap", cap)
      .bind(":counted", counted ? 1LL : 0LL)
      .bindJson(":record", ad)
      .run();
  return store.lastInsertId();
}

// The ads an earlier version kept waiting: each shop's file, then the file of before for the shops
// without one. What they took is in the shop's count already.
void demoAdReleaseImport(LocalService& service, DemoStore& store) {
  std::vector<std::pair<std::string, Json>> released;  // (store record id, ad)
  std::set<std::string> own;
  for (const auto& shop : demoKeptShopsBefore("ad-release")) {
    const Json kept = demoKeptJsonBefore("ad-release-shop-" + shop);
    if (!kept.value("released", Json()).is_array()) continue;
    bool fits = true;
    for (const auto& ad : kept["released"]) fits = fits && demoAdReleaseFits(ad) && demoShopId(service, ad["shop"]["id"]) == shop;
    if (!fits) continue;
    own.insert(shop);
    for (const auto& ad : kept["released"]) released.emplace_back(shop, ad);
  }
  const Json before = demoKeptJsonBefore("ad-release");
  long long next = 0;
  if (before.value("released", Json()).is_array() && before.value("nextId", Json()).is_number_integer()) {
    bool fits = true;
    for (const auto& ad : before["released"]) fits = fits && demoAdReleaseFits(ad);
    if (fits) {
      next = before["nextId"].get<long long>();
      for (const auto& ad : before["released"]) {
        const std::string shop = demoShopId(service, ad["shop"]["id"]);
        if (!own.count(shop)) released.emplace_back(shop, ad);
      }
    }
  }
  for (const auto& [shop, ad] : released) {
    const long long id = demoAdReleaseNumber(ad.value("id", ""));
    if (id <= 0 || !demoShopRecord(service, shop)) continue;
    if (store.prepare("SELECT 1 FROM released_ads WHERE id = :id").bind(":id", id).first()) continue;
    demoAdReleaseAdd(store, std::atoll(shop.c_str()), std::atoll(ad.value("maxInterestNum", "0").c_str()), true, ad);
  }
  // Ids go on past the ones given before.
  const Json counters = demoKeptJsonBefore("counters");
  if (counters.value("ad-release", Json()).is_number_integer()) next = std::max(next, counters["ad-release"].get<long long>());
  store.idsAbove("released_ads", std::clamp(next - 1, 0LL, 1'000'000'000'000LL));
}

// The most answers an ad is released for: nine digits; the least, the parameter screen's.
constexpr long long kDemoCapMost = 999'999'999;
constexpr long long kDemoCapLeast = 100;
// The longest title the editor sends, in UTF-16 units.
constexpr std::size_t kDemoAdReleaseTitleMost = 32;

// The (lowest, highest) ages of the parameter screen's bands, "" for open.
const std::pair<std::string, std::string> kDemoAdReleaseAgeBands[] = {
    {"", ""}, {"", "18"}, {"18", "25"}, {"26", "35"}, {"36", "45"}, {"46", "65"}, {"65", ""}};

// Two days of which either may be "": in order unless both are given and the first is not before
// the second (the screens compare them as text; one day is not in order with itself).
bool demoAdReleaseInOrder(const std::string& first, const std::string& last) {
  return first.empty() || last.empty() || first < last;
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

Reply demoAdReleaseTake(LocalService& service, const RecordedRequest& request, const std::string& storeId) {
  // The nineteen keys of the release: the days as "yyyy-MM-dd" (the promotion's "" for none), the
  // targeting as the parameter screen picks it from the basic data, "descp" null on a big-picture
  // ad (type 1; 0 an ad with text) and "preId" null on a new one.
  static const std::vector<DemoField> fields = {
      demoId("shopId"), demoText("image"), demoText("title"), demoNullable(demoText("descp")), demoDay("startDate"),
      demoDay("endDate"), demoDay("promotionStartDate"), demoDay("promotionEndDate"),
      demoOneOf("matchRange", demoBasicDataIds("/v2/api/resources/distance_ranges", "ranges", "distance")),
      demoWithin(demoDigits("maxInterestNum"), 0, kDemoCapMost), demoOneOf("matchSex", {"0", "1"}),
      demoOneOf("matchMinAge", {"18", "26", "36", "46", "65"}), demoOneOf("matchMaxAge", {"18", "25", "35", "45", "65"}),
      demoOneOf("matchSalary", demoBasicDataIds("/v2/api/resources/salary_ranges", "salarys")),
      demoTextsOf("matchInterests", demoBasicDataIds("/v2/api/resources/interests", "interests")), demoNullable(demoId("preId")),
      demoWithin(demoInteger("type"), 0, 1), demoBoolean("isSelectedPrivilege"), demoBoolean("isSelectedOvbPrivilege")};
  const auto body = DemoBody::read(request, DemoBody::Kind::json, fields);
  if (!body) return demoUnreadBodyReply();
  // The ages go as one of the parameter screen's bands.
  if (!std::count(std::begin(kDemoAdReleaseAgeBands), std::end(kDemoAdReleaseAgeBands),
                  std::pair{body->text("matchMinAge"), body->text("matchMaxAge")})) {
    return demoUnreadBodyReply();
  }
  const std::string shopId = body->text("shopId");
  const std::string title = body->text("title");
  const std::string image = body->text("image");
  // What the editor, then the delivery parameters, check before they send, in their order and
  // with their words. An emptied cap is none (0).
  if (title.empty()) return Reply::envelope(nullptr, 0, "广告标题不能为空");
  if (demoUtf16Length(title) > kDemoAdReleaseTitleMost) return Reply::envelope(nullptr, 0, "广告标题不能超过32个字");
  if (body->integer("type", 0) == 0 && body->text("descp").empty()) return Reply::envelope(nullptr, 0, "广告详情不能为空");
  if (image.empty()) return Reply::envelope(nullptr, 0, "广告图片不能为空");
  if (!demoAdReleaseInOrder(body->text("promotionStartDate"), body->text("promotionEndDate"))) {
    return Reply::envelope(nullptr, 0, "活动开始时间不能大于结束时间");
  }
  const long long cap = body->text("maxInterestNum").empty() ? 0 : std::stoll(body->text("maxInterestNum"));
  // Taken from the answers the shop has: never more, whatever count the app holds.
  if (cap > demoShopAnswers(service, storeId).value_or(0)) return Reply::envelope(nullptr, 0, "可用评价次数不足");
  if (cap < kDemoCapLeast) return Reply::envelope(nullptr, 0, "评价次数不能低于100");
  if (!demoAdReleaseInOrder(body->text("startDate"), body->text("endDate"))) {
    return Reply::envelope(nullptr, 0, "开始时间不能大于结束时间");
  }

  // An uploaded picture is served by the profile's upload route, kept as its path (as is one of this
  // service's that a re-publish sends back by its address), so that it answers on any later port;
  // another address stays as sent.
  const std::string picture =
      image.find("://") == std::string::npos ? kDemoAdReleaseUploadsPath + image : demoServedPath(image);
  const std::string startDate = body->text("startDate");
  const std::string endDate = body->text("endDate");
  long long interestBits = 0;
  for (const auto& id : body->texts("matchInterests")) {
    if (demoAdReleaseDigits(id)) interestBits |= std::stoll(id);
  }

  Json ad{{"title", title},
          {"descp", body->text("descp")},
          {"image", picture},
          {"imageForList", picture},
          {"matchRange", body->text("matchRange")},
          {"matchSex", body->text("matchSex")},
          {"matchMinAge", body->text("matchMinAge")},
          {"matchMaxAge", body->text("matchMaxAge")},
          {"matchSalary", body->text("matchSalary")},
          {"matchInterests", std::to_string(interestBits)},
          {"startDate", startDate},
          {"endDate", endDate},
          {"startEndDate", demoAdReleaseDotted(startDate) + "-" + demoAdReleaseDotted(endDate)},
          {"maxInterestNum", std::to_string(cap)},
          {"interestedNum", "0"},
          {"pullOffType", ""},
          {"state", "2"},
          {"auditStatus", "0"},
          {"auditDescp", ""},
          {"promotionStartDate", demoAdReleaseMillis(body->text("promotionStartDate"))},
          {"promotionEndDate", demoAdReleaseMillis(body->text("promotionEndDate"))},
          {"type", body->integer("type", 0)},
          {"preId", body->text("preId")},
          {"shop", {{"id", shopId}}}};
  const std::string id = std::to_string(
      demoAdReleaseAdd(demoStore(service), std::atoll(storeId.c_str()), cap, false, ad));
  return Reply::envelope(Json{{"id", id}});
}

Reply demoAdReleaseAuditList(LocalService& service, const Json& bundled, const RecordedRequest& request,
                             const std::string& storeId) {
  Json reply = bundled.is_object() ? bundled : Json{{"status", 1}, {"data", {{"ads", Json::array()}}}, {"message", ""}, {"code", ""}};
  Json& data = reply["data"];
  if (!data.is_object()) data = Json::object();
  Json bundledAds = data.value("ads", Json::array());
  const std::string shop = request.queryValue("shop").value_or(request.formValue("shop").value_or(""));
  const std::string page = request.queryValue("p").value_or(request.formValue("p").value_or("1"));
  Json ads = Json::array();
  if (page == "1" || page.empty()) {
    // Newest first.
    auto rows = demoStore(service).prepare("SELECT id, record FROM released_ads WHERE shop = :shop ORDER BY id DESC");
    rows.bind(":shop", std::atoll(storeId.c_str()));
    const std::string host = request.header("Host").value_or("127.0.0.1");
    while (rows.step()) {
      if (!rows.json(1).is_object()) continue;
      Json ad = demoRecordAs(DemoKept::releasedAd, rows.json(1));
      ad["id"] = std::to_string(rows.integer(0));
      // On the address the service runs on now, also where an earlier version kept another port's.
      for (const char* key : {"image", "imageForList"}) {
        if (ad.contains(key) && ad[key].is_string()) ad[key] = demoServedAddress(host, ad[key].get<std::string>());
      }
      ads.push_back(ad);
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

// Released ads are numbered from 9001; what an earlier version kept is imported once.
void demoSeedReleasedAds(LocalService& service, DemoStore& store) {
  if (store.seeded("released-ads")) return;
  store.idsAbove("released_ads", 9000);
  demoAdReleaseImport(service, store);
  store.markSeeded("released-ads");
}

long long demoShopAnswersReleased(LocalService& service, const std::string& storeId) {
  auto sum = demoStore(service).prepare(
      "SELECT coalesce(sum(cap), 0) FROM released_ads WHERE shop = :shop AND counted = 0 AND cap BETWEEN 0 AND :most");
  return sum.bind(":shop", std::atoll(storeId.c_str())).bind(":most", kDemoAmountMostFen).first() ? sum.integer(0) : 0;
}

void installDemoAdRelease(LocalService& service) {
  installDemoStore(service);
  const Json bundled = demoBundledBody("GET", kDemoAdReleaseAuditPath);
  demoRouteForOwner(service, "POST", "/v2/api/advertising",
                    {.where = DemoShopNamed::body, .key = "shopId", .audited = true},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& storeId) {
                      return demoAdReleaseTake(service, request, storeId);
                    });
  demoRouteForOwner(service, "GET", kDemoAdReleaseAuditPath, {DemoShopNamed::query, "shop"},
                    [&service, bundled](const RecordedRequest& request, const std::string&, const std::string& storeId) {
                      return demoAdReleaseAuditList(service, bundled, request, storeId);
                    });
}

}  // namespace devservice
