#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

// A stack of screens under one shared bar. Only the top screen's view is in the window.
class NavigationController : public ViewController {
 public:
  using Controllers = std::vector<std::shared_ptr<ViewController>>;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  TabBarItem& tabBarItem() override;
  const Controllers& viewControllers() const { return stack_; }
  void setViewControllers(Controllers controllers, bool animated = false);
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The top screen, or what it presented.
  ViewController* visibleViewController() const;

  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // Pops the top screen; nothing (null) when only the root is left.
  std::shared_ptr<ViewController> popViewController(bool animated);
  // Pops down to `controller` (which stays); returns the popped screens, top last. Nothing when
  // the controller is not on the stack.
  Controllers popToViewController(const ViewController* controller, bool animated);
  Controllers popToRootViewController(bool animated);
  Controllers popToIndex(std::size_t index, bool animated);

  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // The swipe-back gesture. Its delegate is asked before it starts; without a delegate it starts
  // whenever more than one screen is on the stack.
  GestureRecognizer& interactivePopGestureRecognizer() { return popGesture_; }
  // The gesture as a user makes it (an edge drag, or Alt+Left on the desktop): pops the top
  // screen, animated, when the gesture may begin, something is below it and no alert or sheet
  // lies over it. Returns whether it popped.
  bool swipeBack();

  // Frame a child's view gets inside this controller's view.
  Rect contentFrameFor(const ViewController& child) const;

 protected:
  void loadView() override;
  std::vector<ViewController*> appearanceChildren() const override;

 private:
  void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                  bool animated, Controllers removed);
  // Leaves the view of the stack's top, and no other screen's, in the container.
  void showTopView(const ViewController* from, const ViewController* to, const Controllers& removed);
  void layout();
  void updateBar();

  Controllers stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  GestureRecognizer popGesture_;
};

}  // namespace ui
