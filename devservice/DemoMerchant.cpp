/*
 * Answers a request for a shop's running ads from records fixed in code: no store is read, so the
 * same shop gets the same answer each time.
 */
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <string>

namespace devservice {

namespace {

// The caller gives only what differs between ads. `used` goes out as text beside the fixed
// maximum, so 30 reads as 30 of 100, while `type` stays a number.
Json demoMerchantOnlineAd(const std::string& id, const std::string& title, int used) {
  return Json{{"id", id},
              {"title", title},
              {"descp", "演示广告内容。"},
              {"image", ""},
              {"startDate", "2026-01-01"},
              {"endDate", "2026-12-31"},
              {"startEndDate", "2026.01.01-2026.12.31"},
              {"maxInterestNum", "100"},
              {"interestedNum", std::to_string(used)},
              {"state", "1"},
              {"auditStatus", "1"},
              {"type", 0},
              {"shop", {{"id", "201"}, {"name", "老街面馆"}}}};
}

}  // namespace

// A shop's online ads by the shop asked for: the approved demo shop has two, the others none.
void installMerchantDemoRoutes(LocalService& service) {
  service.route("GET", "/api/shop/advertisings/pull_on", [](const RecordedRequest& request) {
    Json ads = Json::array();
    // Ids are compared as text, so "0201" is not "201" and gets the empty array, still in a normal
    // envelope.
    if (request.queryValue("shop").value_or("") == "201") {
      ads.push_back(demoMerchantOnlineAd("301", "午市套餐八折", 30));
      ads.push_back(demoMerchantOnlineAd("302", "新品尝鲜", 64));
    }
    return Reply::envelope(Json{{"ads", ads}});
  });
}

}  // namespace devservice
