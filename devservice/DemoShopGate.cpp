// A merchant's routes answer only the shop's owner: a call that names a shop (in its path, query
// or body) is refused unless the signed-in user owns that shop. A call of no user is an expired
// login; a call about another user's shop finds no shop. Installed after the merchant's routes,
// which it wraps.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"

#include <string>
#include <vector>

namespace devservice {

namespace {

// Where a route names its shop.
enum class DemoGateWhere { tail, query, body };

struct DemoGateRoute {
  const char* method;
  const char* path;  // as routed ("*" for a prefix)
  DemoGateWhere where;
  const char* key;   // the query or body key; for `tail`, the path's prefix
};

std::string demoGateShopOf(const DemoGateRoute& route, const RecordedRequest& request) {
  switch (route.where) {
    case DemoGateWhere::tail: {
      const std::string prefix = route.key;
      return request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : std::string();
    }
    case DemoGateWhere::query: return request.queryValue(route.key).value_or("");
    case DemoGateWhere::body: {
      const auto body = request.jsonBody();
      if (!body || !body->is_object() || !body->contains(route.key)) return "";
      const Json& value = (*body)[route.key];
      return value.is_string() ? value.get<std::string>() : value.is_number_integer() ? value.dump() : std::string();
    }
  }
  return "";
}

void demoGateWrap(LocalService& service, const DemoGateRoute& route, const std::string& path) {
  auto inner = service.handlerFor(route.method, path);
  if (!inner) return;
  service.route(route.method, path, [&service, inner, route](const RecordedRequest& request) {
    Reply refusal;
    if (!demoShopOwnerOf(service, request, demoGateShopOf(route, request), refusal)) return refusal;
    return inner(request);
  });
}

}  // namespace

void installDemoShopGate(LocalService& service) {
  constexpr const char* kGoodsOrders = "/v2/api/shopProductTradeOrder/";
  static const DemoGateRoute kRoutes[] = {
      {"POST", "/v2/api/commodity/online/launch", DemoGateWhere::body, "shopId"},
      {"POST", "/v2/api/commodity/o2o/launch", DemoGateWhere::body, "shopId"},
      {"GET", "/v2/api/shopProductTradeOrder/*", DemoGateWhere::tail, kGoodsOrders},
  };
  const std::vector<std::string> shops = demoOwnedShops(service);
  for (const auto& route : kRoutes) {
    const std::string path = route.path;
    demoGateWrap(service, route, path);
    // A prefix route's shops that have routes of their own.
    if (path.back() != '*') continue;
    for (const auto& id : shops) demoGateWrap(service, route, path.substr(0, path.size() - 1) + id);
  }
}

}  // namespace devservice
