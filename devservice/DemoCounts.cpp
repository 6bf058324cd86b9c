// The counts the demo's screens show beside a list are that list's length, asked of the list's own
// route as the client would ask it: a managed shop's goods on sale, consumed orders and want-to-go
// orders, and the demo user's go-to-shop orders; a managed shop's followers are those its ads'
// shop detail counts. Installed last, over the routes that answer them.
#include "devservice/DemoRoutes.h"

#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoCountsGoodsPath = "/v2/api/commodity/online";
constexpr const char* kDemoCountsTradesPath = "/v2/api/userTradeOrderForShop/selectShopTradeDetails";
constexpr const char* kDemoCountsUserOrdersPath = "/v2/api/usertrade/order";
constexpr const char* kDemoCountsDetailPath = "/api/shop/detail/";

// How many records a paged list route holds: its pages of ten, asked until one comes back short.
long long demoCountsLength(const LocalService::Handler& handler, const std::string& path,
                           const RecordedRequest::Pairs& query, const RecordedRequest& like) {
  constexpr std::size_t kPage = 10;
  long long total = 0;
  for (int page = 1; page <= 1000; ++page) {
    RecordedRequest::Pairs pageQuery = query;
    pageQuery.emplace_back("pageNumber", std::to_string(page));
    pageQuery.emplace_back("pageSize", std::to_string(kPage));
    const auto data = demoAsk(handler, path, pageQuery, like);
    const Json content = data && data->is_object() ? data->value("content", Json::array()) : Json::array();
    if (!content.is_array()) break;
    total += static_cast<long long>(content.size());
    if (content.size() < kPage) break;
  }
  return total;
}

struct DemoCountsLists {
  LocalService::Handler goods, trades, userOrders;
  // A managed shop as consumers see it, by the id its ads give it (path and route): its followers.
  std::map<std::string, std::pair<std::string, LocalService::Handler>> seen;
};

// A managed shop's counters as its lists have them: the goods on sale, the consumed orders (the
// consumption list) and every order of the want-to-go list.
void demoCountsShop(Json& shop, const DemoCountsLists& lists, const RecordedRequest& like) {
  if (!shop.is_object() || !shop.contains("id") || !shop["id"].is_string()) return;
  const std::string id = shop["id"].get<std::string>();
  shop["goodsOnlineCount"] = std::to_string(demoCountsLength(lists.goods, kDemoCountsGoodsPath, {{"shopId", id}}, like));
  shop["orderCount"] =
      std::to_string(demoCountsLength(lists.trades, kDemoCountsTradesPath, {{"id", id}, {"status", "1"}}, like));
  shop["likeToShopNum"] =
      std::to_string(demoCountsLength(lists.trades, kDemoCountsTradesPath, {{"id", id}, {"status", ""}}, like));
  if (auto seen = lists.seen.find(id); seen != lists.seen.end()) {
    const auto shown = demoAsk(seen->second.second, seen->second.first, {}, like);
    if (shown && shown->is_object() && shown->contains("favoritedNum")) shop["favoritedNum"] = (*shown)["favoritedNum"];
  }
}

// Counts the shops a route's "data" holds at `field`: an array ("shops") or one ("shop").
void demoCountsWrapShops(LocalService& service, const std::string& path, const std::shared_ptr<DemoCountsLists>& lists,
                         const char* field) {
  demoEditReplies(service, "GET", path, [lists, field = std::string(field)](Json& data, const RecordedRequest& request) {
    Json& shops = data[field];
    if (shops.is_array()) {
      for (auto& shop : shops) demoCountsShop(shop, *lists, request);
    } else {
      demoCountsShop(shops, *lists, request);
    }
  });
}

}  // namespace

void installDemoCounts(LocalService& service) {
  auto lists = std::make_shared<DemoCountsLists>();
  lists->goods = service.handlerFor("GET", kDemoCountsGoodsPath);
  lists->trades = service.handlerFor("GET", kDemoCountsTradesPath);
  lists->userOrders = service.handlerFor("GET", kDemoCountsUserOrdersPath);
  std::map<std::string, std::string> sameShop;
  {
    auto world = demoWorld(service);
    std::lock_guard<std::mutex> lock(world->mutex);
    sameShop = world->sameShop;
  }
  for (const auto& [shown, managed] : sameShop) {
    const std::string path = "/v2/api/shops/" + shown;
    if (auto route = service.handlerFor("GET", path)) lists->seen[managed] = {path, route};
  }

  // Each managed shop's detail (the shops the list names have routes of their own), any other
  // shop's detail, and the managed shops.
  std::vector<std::string> shops;
  {
    auto world = demoWorld(service);
    std::lock_guard<std::mutex> lock(world->mutex);
    for (const auto& [id, owner] : world->owners) shops.push_back(id);
  }
  for (const auto& id : shops) demoCountsWrapShops(service, kDemoCountsDetailPath + id, lists, "shop");
  demoCountsWrapShops(service, std::string(kDemoCountsDetailPath) + "*", lists, "shop");
  demoCountsWrapShops(service, "/api/shop/managed", lists, "shops");

  // The mine tab's go-to-shop count opens the demo user's go-to-shop orders.
  demoEditReplies(service, "POST", "/v2/api/user/myself", [lists](Json& data, const RecordedRequest& request) {
    data["consumeToShopNum"] = std::to_string(demoCountsLength(lists->userOrders, kDemoCountsUserOrdersPath, {}, request));
  });
}

}  // namespace devservice
