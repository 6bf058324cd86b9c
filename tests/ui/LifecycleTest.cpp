#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;
using Log = std::vector<std::string>;

// Records every lifecycle call as "<name> <call>".
class Recorder : public ui::ViewController {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " viewWillAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " viewDidAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " viewWillDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " viewDidDisappear"); }

 private:
  std::string name_;
  Log& log_;
};

class LifecycleTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
  // A visible window whose root is a navigation stack starting with `root`.
  std::shared_ptr<ui::NavigationController> showStack(std::shared_ptr<ui::ViewController> root) {
    auto nav = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    log.clear();
    return nav;
  }

  Log log;
  std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>();
};

struct TransitionCase {
  const char* name;
  bool animated;
};

class PushPopTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PushPopTest, PushThenPopFollowTheToolkitOrder) {
  const bool animated = GetParam();
  auto a = make("A"), b = make("B");
  auto nav = showStack(a);

  nav->pushViewController(b, animated);
  if (animated) {
    // Until the slide ends only the will-calls have run.
    EXPECT_THAT(log, ElementsAreArray(Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"}));
    clock().advance(0.35);
  }
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                                        "A viewDidDisappear", "B viewDidAppear"}));
  log.clear();

  nav->popViewController(animated);
  clock().advance(0.35);
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear",
                                        "A viewDidAppear"}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, PushPopTest, ::testing::Bool());

}  // namespace
