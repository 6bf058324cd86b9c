#pragma once

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace collecttest {

// A screen of the "RKBrowse" storyboard pushed on the selected tab's stack through the screen
// factory, as the screens that open it do, against the demo service.
class CollectScreenTest : public testsupport::ScreenTest {
 protected:
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  ui::NavigationController* stack() {
    return dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
  }

  template <class T>
  std::shared_ptr<T> open(const std::string& identifier, const Json& arguments = Json::object()) {
    auto screen = std::dynamic_pointer_cast<T>(ui::ScreenFactory::instantiate("RKBrowse", identifier, arguments));
    EXPECT_NE(screen, nullptr) << identifier;
    if (!screen) return nullptr;
    stack()->pushViewController(screen, true);
    driver->settle();
    return screen;
  }

  // The query value of the last request on a path.
  std::string lastQuery(const std::string& method, const std::string& path, const std::string& key) {
    auto requests = service().requests(method, path);
    return requests.empty() ? "" : requests.back().queryValue(key).value_or("");
  }

  // `count` ads of a list page, ids from `first`.
  static Json ads(int first, int count, const Json& changes = Json::object()) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
      Json ad{{"id", std::to_string(first + i)}, {"title", "广告" + std::to_string(first + i)},
              {"shopName", "小店"},             {"distance", "100"},
              {"distanceText", "100m"},         {"visitedNum", "1"},
              {"favoritedNum", "2"},            {"industryId", "1"},
              {"expired", "0"}};
      for (auto it = changes.begin(); it != changes.end(); ++it) ad[it.key()] = it.value();
      list.push_back(ad);
    }
    return list;
  }
};

}  // namespace collecttest
