// The home feed of the demo: pages chosen by the page number (and industry) asked for, the
// launch page, and the pictures of the ads, banners and launch page, which the demo service
// serves itself.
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

// The ads of one industry (their own or their parent's), ten a page as the whole feed.
Json demoHomeIndustryPages(const Json& pages, const std::string& industry) {
  constexpr std::size_t kPageSize = 10;
  Json result = Json::array();
  Json page = Json::array();
  for (const auto& each : pages) {
    if (!each.is_array()) continue;
    for (const auto& ad : each) {
      if (!ad.is_object()) continue;
      if (ad.value("industryId", Json()) != Json(industry) && ad.value("parentIndustryId", Json()) != Json(industry)) {
        continue;
      }
      page.push_back(ad);
      if (page.size() == kPageSize) {
        result.push_back(page);
        page = Json::array();
      }
    }
  }
  if (!page.empty()) result.push_back(page);
  return result;
}

}  // namespace

void installDemoHomeRoutes(LocalService& service) {
  Json document = demoDocument("home.json");
  Json pages = document.value("_feedPages", Json::array());
  Json banners = document.value("_banners", Json::array());
  if (!pages.is_array() || pages.empty()) return;

  service.route("GET", "/v2/api/advertising/", [pages](const RecordedRequest& request) {
    long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
    std::string industry = request.queryValue("industry").value_or("");
    Json chosen = industry.empty() ? pages : demoHomeIndustryPages(pages, industry);
    Json content = page >= 1 && page <= static_cast<long long>(chosen.size())
                       ? chosen[static_cast<std::size_t>(page - 1)]
                       : Json::array();
    std::size_t total = 0;
    for (const auto& each : chosen) total += each.is_array() ? each.size() : 0;
    return Reply::envelope({{"content", demoHomeWithPictures(request, content, "image")},
                            {"total", std::to_string(total)}});
  });
  // The launch page, its picture on this service.
  Json openPage = document.value("_openPage", Json::object());
  service.route("GET", "/v2/api/openpage/*", [openPage](const RecordedRequest& request) {
    Json page = openPage;
    if (page.is_object() && page.contains("img") && page["img"].is_string()) {
      page["img"] = demoHomePictureURL(request, page["img"].get<std::string>());
    }
    return Reply::envelope(page);
  });
  service.route("GET", "/v2/api/banner/items/mobile", [banners](const RecordedRequest& request) {
    // A banner's page on this service is linked by the address the client reached it by.
    return Reply::envelope(
        {{"bannerItems", demoHomeWithPictures(request, demoHomeWithPictures(request, banners, "picUri"), "url")}});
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
