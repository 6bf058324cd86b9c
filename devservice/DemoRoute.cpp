#include "devservice/DemoRoute.h"

#include "devservice/DemoSupport.h"

#include <utility>

namespace devservice {

std::string demoShopNamedIn(const DemoShopNamed& named, const RecordedRequest& request) {
  switch (named.where) {
    case DemoShopNamed::tail: {
      const std::string prefix = named.key;
      return request.path.size() > prefix.size() && request.path.compare(0, prefix.size(), prefix) == 0
                 ? request.path.substr(prefix.size())
                 : std::string();
    }
    case DemoShopNamed::query: return request.queryValue(named.key).value_or("");
    case DemoShopNamed::body: {
      const auto body = request.jsonBody();
      if (!body || !body->is_object() || !body->contains(named.key)) return "";
      const Json& value = (*body)[named.key];
      return value.is_string() ? value.get<std::string>() : value.is_number_integer() ? value.dump() : std::string();
    }
  }
  return "";
}

void demoRouteForAnyone(LocalService& service, const std::string& method, const std::string& path,
                        std::function<Reply(const RecordedRequest& request)> handler) {
  service.route(method, path, std::move(handler));
}

void demoRouteForUser(LocalService& service, const std::string& method, const std::string& path,
                      std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler) {
  service.route(method, path, [&service, handler = std::move(handler)](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request);
    if (!phone) return demoNoUserReply();
    return handler(request, *phone);
  });
}

void demoRouteForPageUser(LocalService& service, const std::string& method, const std::string& path,
                          const std::string& pageSource,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler) {
  service.route(method, path, [&service, pageSource, handler = std::move(handler)](const RecordedRequest& request) {
    const auto phone = demoRequestPhone(service, request, pageSource);
    if (!phone) return demoNoUserReply();
    return handler(request, *phone);
  });
}

void demoRouteForOwner(
    LocalService& service, const std::string& method, const std::string& path, DemoShopNamed named,
    std::function<Reply(const RecordedRequest& request, const std::string& phone, const std::string& shopId)> handler) {
  service.route(method, path, [&service, named, handler = std::move(handler)](const RecordedRequest& request) {
    Reply refusal;
    const std::string shopId = demoShopNamedIn(named, request);
    const auto phone = demoShopOwnerOf(service, request, shopId, refusal);
    if (!phone) return refusal;
    return handler(request, *phone, demoShopId(service, shopId));
  });
}

}  // namespace devservice
