#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class ViewController;
class NavigationController;
class TypeAhead;

// The phone's screen: a window of the screen's size (a real Qt window, or offscreen). Its root
// controller's view fills it; presented screens and overlays (alerts, sheets, guides) lie above.
class Window : public View {
 public:
  // The screen size of the phone the app is laid out for, unless setScreenSize chose another.
  static constexpr double width = 375;
  static constexpr double height = 667;

  // The size of the phone's screen (375 x 667 until set): windows, full-screen views and the
  // screens' size rules read it.
  static Size screenSize();
  // Lays the app out for another phone (320 x 480, 320 x 568, 375 x 667, 414 x 736): the windows
  // take the size at once, views made afterwards are made at it.
  static void setScreenSize(Size size);

  Window();
  ~Window() override;

  // The window made key last (null when none is).
  static Window* keyWindow();
  static const std::vector<Window*>& allWindows();

  void makeKeyAndVisible();
  bool isKeyWindow() const { return keyWindow() == this; }
  bool isVisible() const { return visible_; }

  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  // Replaces the root wholesale: what the old root presented goes with it. When the window is
  // visible: new viewDidLoad, old viewWillDisappear, old viewDidDisappear, new viewWillAppear,
  // new viewDidAppear.
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // The screen the user sees: from the root through presented screens, selected tabs and the
  // tops of navigation stacks.
  ViewController* visibleViewController() const;
  // The navigation stack of the visible screen, if any.
  NavigationController* visibleNavigationController() const;

  // A view above everything else (it is a plain subview added last).
  void addOverlay(std::shared_ptr<View> view);
  // Whether a shown overlay lies above `view`: what is typed stays with the overlay then.
  bool isUnderOverlay(const View& view) const;
  // What shows of `view`, in the window's coordinates: its bounds cut by those of each view around
  // it (a list clips the rows it scrolled away); empty where none of it shows.
  static Rect shownPart(const View& view);
  // Whether a click in the middle of what shows of `view` would land on another view lying over it
  // (a panel, a cover, an alert) rather than on the view or what it holds. A view of which nothing
  // shows, such as a button scrolled out of its form's sight, has nothing over it.
  bool isCoveredByAnother(const View& view) const;

  View* firstResponderView() const;
  void setFirstResponderView(View* view);

  void setFrame(const Rect& frame) override;
  void layoutSubviews() override;

 protected:
  Window* asWindow() override { return this; }

 private:
  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> firstResponder_;
  std::weak_ptr<View> lastResponder_;  // the input edited last, for Tab
  std::vector<std::weak_ptr<View>> overlays_;
  bool visible_ = false;
  class Gestures;
  Gestures* gestures_ = nullptr;
  std::unique_ptr<TypeAhead> typeAhead_;
};

}  // namespace ui
