// The home screen's banners and launch page of the demo, and the pictures of the ads, banners and
// launch page, which the demo service serves itself. (The ad detail's routes answer the feed.)
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <string>

namespace devservice {

namespace {

// A picture path of the demo data made into an address of the service that was asked.
std::string demoHomePictureURL(const RecordedRequest& request, const std::string& path) {
  if (path.empty() || path.front() != '/') return path;
  return "http://" + request.header("Host").value_or("127.0.0.1") + path;
}

Json demoHomeWithPictures(const RecordedRequest& request, Json items, const char* key) {
  if (!items.is_array()) return Json::array();
  for (auto& item : items) {
    if (item.is_object() && item.contains(key) && item[key].is_string()) {
      item[key] = demoHomePictureURL(request, item[key].get<std::string>());
    }
  }
  return items;
}

}  // namespace

void installDemoHomeRoutes(LocalService& service) {
  Json document = demoDocument("home.json");
  Json banners = document.value("_banners", Json::array());

  // The launch page, its picture on this service.
  Json openPage = document.value("_openPage", Json::object());
  demoRouteForAnyone(service, "GET", "/v2/api/openpage/*", [openPage](const RecordedRequest& request) {
    Json page = openPage;
    if (page.is_object() && page.contains("img") && page["img"].is_string()) {
      page["img"] = demoHomePictureURL(request, page["img"].get<std::string>());
    }
    return Reply::envelope(page);
  });
  demoRouteForAnyone(service, "GET", "/v2/api/banner/items/mobile", [banners](const RecordedRequest& request) {
    // A banner's page on this service is linked by the address the client reached it by.
    return Reply::envelope(
        {{"bannerItems", demoHomeWithPictures(request, demoHomeWithPictures(request, banners, "picUri"), "url")}});
  });
  demoRouteForAnyone(service, "GET", "/demo/images/*", [](const RecordedRequest& request) {
    std::string name = request.path.substr(std::string("/demo/images/").size());
    // Only a plain file name of the folder: the bundle refuses anything that leaves it.
    auto data = name.find('/') == std::string::npos ? foundation::Bundle::dataForResource("demo/images/" + name)
                                                    : std::nullopt;
    if (!data) return Reply::text("no such picture", "text/plain", 404);
    return Reply::text(*data, "image/png");
  });
}

}  // namespace devservice
