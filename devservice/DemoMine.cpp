// The "mine" tab's referred users: two pages of the seeded user's friends, then empty pages (a
// new user has referred no one). Their last logins lie around the real time of the request, so
// that the list shows today's, yesterday's, this year's and older logins.
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <string>

namespace devservice {

namespace {

Json demoMineFriend(int n, long long nowMillis) {
  static const char* const kNames[] = {"小王", "小李", "阿明", "陈晨", "刘洋", "张敏", "赵磊",
                                       "孙悦", "周杰", "吴芳", "郑凯", "王磊", "冯雪", "何静"};
  constexpr long long kHour = 3600LL * 1000;
  // Today, yesterday, some weeks back, then years back; one friend never logged in.
  const long long ago[] = {1, 20, 24 * 30, 24 * 400, 3, 30, 24 * 60, 24 * 800, 2, 26, 24 * 90, 24 * 1200, 5, 0};
  Json user = {{"id", std::to_string(10010 + n)},
               {"name", kNames[n % 14]},
               {"mobileNo", "139000" + std::to_string(10000 + n * 1111 % 90000)},
               {"head", ""}};
  if (ago[n % 14] > 0) user["firstLoginTime"] = std::to_string(nowMillis - ago[n % 14] * kHour);
  return user;
}

}  // namespace

void installDemoMineRoutes(LocalService& service) {
  installDemoStore(service);
  demoRouteForUser(service, "GET", "/api/user/belowUsers1", [](const RecordedRequest& request, const std::string& phone) {
    if (phone != kDemoSeededPhone) return Reply::envelope(Json{{"users", Json::array()}});
    int page = 1;
    try {
      page = std::stoi(request.queryValue("p").value_or("1"));
    } catch (...) {
      page = 1;
    }
    const long long now = demoNowMillis();
    Json users = Json::array();
    const int first = (page - 1) * 10;
    const int count = page == 1 ? 10 : page == 2 ? 4 : 0;
    for (int i = 0; i < count; ++i) users.push_back(demoMineFriend(first + i, now));
    return Reply::envelope(Json{{"users", users}});
  });
}

}  // namespace devservice
