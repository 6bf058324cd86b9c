// The demo user's liked ads and each shop's ads, page by page, with pictures the demo service
// serves itself. (The ad detail's routes answer the viewing history: the ads opened.)
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace devservice {

namespace {

// Page `pageNumber` (ten a page) of a list, its picture paths made into addresses of the service
// that was asked.
Json demoCollectPage(const RecordedRequest& request, const Json& list) {
  long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  Json content = Json::array();
  if (!list.is_array() || page < 1) return content;
  const std::size_t from = static_cast<std::size_t>(page - 1) * 10;
  for (std::size_t i = from; i < list.size() && i < from + 10; ++i) {
    Json item = list[i];
    if (item.is_object() && item.contains("image") && item["image"].is_string()) {
      const std::string image = item["image"].get<std::string>();
      if (!image.empty() && image.front() == '/') {
        item["image"] = "http://" + request.header("Host").value_or("127.0.0.1") + image;
      }
    }
    content.push_back(item);
  }
  return content;
}

}  // namespace

void installDemoCollectRoutes(LocalService& service) {
  Json document = demoDocument("collect.json");
  const Json favorited = document.value("_favorited", Json::array());
  const Json shopAds = document.value("_shopAds", Json::object());

  service.route("GET", "/v2/api/advertising/favorited", [favorited](const RecordedRequest& request) {
    return Reply::envelope({{"content", demoCollectPage(request, favorited)},
                            {"total", std::to_string(favorited.size())}});
  });
  service.route("GET", "/v2/api/advertising/selected_shop", [shopAds](const RecordedRequest& request) {
    const std::string shopId = request.queryValue("shopId").value_or("");
    const Json list = shopAds.is_object() && shopAds.contains(shopId) ? shopAds[shopId] : Json::array();
    return Reply::envelope({{"content", demoCollectPage(request, list)}, {"total", std::to_string(list.size())}});
  });
}

}  // namespace devservice
