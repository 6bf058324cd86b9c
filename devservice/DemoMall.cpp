// The shop mall of the demo: goods and in-shop offers page by page and by id, with pictures the
// demo service serves itself; goods a merchant publishes join the goods list.
#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace devservice {

namespace {

struct DemoMallState {
  std::mutex mutex;
  Json goods = Json::array();
  Json offers = Json::array();
};

Json demoMallDocument() {
  auto path = foundation::Bundle::pathForResource("demo/mall.json");
  if (!path) return Json::object();
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto document = foundation::parseJson(buffer.str());
  return document && document->is_object() ? *document : Json::object();
}

// Picture paths of the demo data ("/demo/images/...") as addresses of the service that was asked.
Json demoMallWithPictures(const RecordedRequest& request, Json value) {
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    return text.rfind("/demo/images/", 0) == 0 ? Json(host + text) : value;
  }
  if (value.is_array() || value.is_object()) {
    for (auto& each : value) each = demoMallWithPictures(request, each);
  }
  return value;
}

Json demoMallPage(const Json& items, const RecordedRequest& request) {
  long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  long long size = foundation::integerValue(Json(request.queryValue("pageSize").value_or("10")));
  if (size <= 0) size = 10;
  Json content = Json::array();
  for (long long i = (page - 1) * size; page >= 1 && i < page * size && i < static_cast<long long>(items.size()); ++i) {
    content.push_back(items[static_cast<std::size_t>(i)]);
  }
  return content;
}

Reply demoMallById(const Json& items, const std::string& id, const RecordedRequest& request) {
  for (const auto& item : items) {
    if (item.is_object() && item.value("id", std::string()) == id) {
      return Reply::envelope(demoMallWithPictures(request, item));
    }
  }
  return Reply::envelope(nullptr, 0, "商品不存在");
}

}  // namespace

void installDemoMall(LocalService& service) {
  auto state = std::make_shared<DemoMallState>();
  Json document = demoMallDocument();
  if (document.contains("_goods") && document["_goods"].is_array()) state->goods = document["_goods"];
  if (document.contains("_offers") && document["_offers"].is_array()) state->offers = document["_offers"];

  // The fixed replies of single goods and offers in the call files would win over these routes.
  for (const char* path : {"/v2/api/commodity/online/301", "/v2/api/commodity/online/302", "/v2/api/commodity/o2o/201",
                           "/v2/api/commodity/o2o/202"}) {
    service.removeRoute("GET", path);
  }
  service.route("GET", "/v2/api/commodity/online", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return Reply::envelope({{"content", demoMallWithPictures(request, demoMallPage(state->goods, request))}});
  });
  service.route("GET", "/v2/api/commodity/online/*", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return demoMallById(state->goods, request.path.substr(std::string("/v2/api/commodity/online/").size()), request);
  });
  service.route("POST", "/v2/api/commodity/online/launch", [state](const RecordedRequest& request) {
    auto body = request.jsonBody();
    if (!body || !body->is_object() || !body->contains("images") || !(*body)["images"].is_array() ||
        (*body)["images"].empty()) {
      return Reply::envelope(nullptr, 0, "宝贝信息不完整");
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    Json goods = *body;
    goods["id"] = std::to_string(900 + state->goods.size());
    goods["price"] = body->value("advicePrice", Json("0"));
    goods["ovbAmount"] = "0";
    goods["image"] = "/demo/uploads/" + (*body)["images"][0].get<std::string>();
    state->goods.insert(state->goods.begin(), goods);
    return Reply::envelope({{"id", goods["id"]}});
  });
  service.route("GET", "/v2/api/commodity/o2o", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return Reply::envelope({{"content", demoMallWithPictures(request, demoMallPage(state->offers, request))}});
  });
  service.route("GET", "/v2/api/commodity/o2o/*", [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return demoMallById(state->offers, request.path.substr(std::string("/v2/api/commodity/o2o/").size()), request);
  });
}

}  // namespace devservice
