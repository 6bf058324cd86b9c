#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Control;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

// A screen. Its view is built once, on first need (loadView, then viewDidLoad); the appearance
// calls follow the phone toolkit's order on push, pop, tab switch, modal presentation and window
// root replacement:
//   push:      new viewDidLoad, old viewWillDisappear, new viewWillAppear, old viewDidDisappear,
//              new viewDidAppear
//   pop:       top viewWillDisappear, below viewWillAppear, top viewDidDisappear, below viewDidAppear
//   present:   presented viewDidLoad, presenter viewWillDisappear, presented viewWillAppear,
//              presented viewDidAppear, presenter viewDidDisappear (dismiss mirrors it)
// Containers (navigation, tab bar) pass the calls on to the child they show, after their own.
// Create controllers with std::make_shared.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The root view, loaded on first call.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  View* viewIfLoaded() const { return view_.get(); }
  void setView(std::shared_ptr<View> view);

  virtual void loadView();  // default: a white view of the window's size
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  virtual void didReceiveMemoryWarning() {}
  // A touch that no control took ended up here (the responder chain).
  virtual void touchesBegan();

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title);  // also the navigation item's title
  NavigationItem& navigationItem();
  // A navigation stack answers with its root screen's item.
  virtual TabBarItem& tabBarItem();

  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  ViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  // Runs once the controller has joined `parent`: pushed, set into a navigation stack or added as
  // a child, before its view loads when it has not yet. What depends on the screen's place (a
  // back button) is decided here.
  virtual void didMoveToParentViewController(ViewController* parent) {}

  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }
  // Whether the view reaches under an opaque navigation bar (it always reaches under a translucent one).
  bool extendedLayoutIncludesOpaqueBars() const { return extendUnderOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool extend) { extendUnderOpaqueBars_ = extend; }
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsInsets_ = adjusts; }

  // Modal presentation over the whole window.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presented, or this controller when it was presented.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const;
  ViewController* presentingViewController() const;

  // The button Return presses from a field of this screen's form, as a desktop form's default
  // button does: once the field's editing has ended, and only as a click would press it (not
  // while it is disabled or hidden, nor where a panel or cover lies over it; scrolled out of the
  // form's sight, it is still pressed). A field whose Return the screen takes itself (a delegate
  // that declines it, an action that moves the editing on, a Next key with a field after it)
  // presses nothing. Held weakly.
  void setDefaultButton(const std::shared_ptr<Control>& button) { defaultButton_ = button; }
  std::shared_ptr<Control> defaultButton() const { return defaultButton_.lock(); }

  // Lays `view` over the whole navigation stack the screen is on, its bar included (a picture
  // shown full screen). The view is the screen's own: it goes as soon as the screen starts to go
  // (popped, covered by a screen pushed or presented over it, its tab left, the window's root
  // replaced) or ends, whichever way that happens. Nothing happens outside a navigation stack.
  void layOverNavigation(std::shared_ptr<View> view);

  // Runtime class name, for analytics ("RKHomeViewController").
  std::string className() const;

  // A shared pointer to this controller as one of the interfaces it implements (a delegate).
  template <class Interface>
  std::shared_ptr<Interface> selfAs() {
    auto* i = dynamic_cast<Interface*>(this);
    return i ? std::shared_ptr<Interface>(shared_from_this(), i) : nullptr;
  }

  // Appearance transitions, as containers drive them for their children.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  bool isAppearing() const { return state_ == State::WillAppear || state_ == State::Appeared; }

 protected:
  // The children that receive this controller's appearance calls: by default those whose views
  // lie in this controller's view (containers: the shown child).
  virtual std::vector<ViewController*> appearanceChildren() const;
  // Where a child's view goes: containers place it under or beside their bars.
  void setParent(ViewController* parent) { parent_ = parent; }

 private:
  friend class NavigationController;
  friend class TabBarController;
  friend class Window;

  enum class State { Disappeared, WillAppear, Appeared, WillDisappear };
  void removeViewsOverNavigation();

  std::shared_ptr<View> view_;
  std::string title_;
  std::unique_ptr<NavigationItem> navigationItem_;
  std::unique_ptr<TabBarItem> tabBarItem_;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  bool hidesBottomBar_ = false;
  bool extendUnderOpaqueBars_ = false;
  bool adjustsInsets_ = true;
  State state_ = State::Disappeared;
  bool lastAnimated_ = false;
  ViewController* presenting_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<Control> defaultButton_;
  std::vector<std::weak_ptr<View>> overNavigation_;
};

}  // namespace ui
