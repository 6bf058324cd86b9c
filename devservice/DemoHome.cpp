// The home feed of the demo: pages chosen by the page number asked for, and the pictures of the
// ads and banners, which the demo service serves itself.
#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <fstream>
#include <sstream>
#include <string>

namespace devservice {

namespace {

Json demoHomeDocument() {
  auto path = foundation::Bundle::pathForResource("demo/home.json");
  if (!path) return Json::object();
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto document = foundation::parseJson(buffer.str());
  return document && document->is_object() ? *document : Json::object();
}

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
  Json document = demoHomeDocument();
  Json pages = document.value("_feedPages", Json::array());
  Json banners = document.value("_banners", Json::array());
  if (!pages.is_array() || pages.empty()) return;

  service.route("GET", "/v2/api/advertising/", [pages](const RecordedRequest& request) {
    long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
    Json content = page >= 1 && page <= static_cast<long long>(pages.size())
                       ? pages[static_cast<std::size_t>(page - 1)]
                       : Json::array();
    std::size_t total = 0;
    for (const auto& each : pages) total += each.is_array() ? each.size() : 0;
    return Reply::envelope({{"content", demoHomeWithPictures(request, content, "image")},
                            {"total", std::to_string(total)}});
  });
  service.route("GET", "/v2/api/banner/items/mobile", [banners](const RecordedRequest& request) {
    return Reply::envelope({{"bannerItems", demoHomeWithPictures(request, banners, "picUri")}});
  });
  service.route("GET", "/demo/images/*", [](const RecordedRequest& request) {
    std::string name = request.path.substr(std::string("/demo/images/").size());
    // Only a plain file name of the folder: the bundle refuses anything that leaves it.
    auto data = name.find('/') == std::string::npos ? foundation::Bundle::dataForResource("demo/images/" + name)
                                                    : std::nullopt;
    if (!data) return Reply::text("no such picture", "text/plain", 404);
    return Reply::text(*data, "image/png");
  });
}

}  // namespace devservice
