/*
 * Runs a set of child controllers of which one, the selected, has its view in the container
 * beneath the tab bar. Taps reach tapTab from the bar, while code calls setSelectedIndex; a switch
 * swaps the views between the begin and end appearance calls and brings the bar's highlight,
 * visibility and layout up to date. refreshItems and updateTabBarVisibility call each other: the
 * bar is refilled when its items differ from those of the tabs.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"

namespace ui {

TabBarController::TabBarController() : bar_(std::make_shared<TabBar>()) {}

TabBarController::~TabBarController() {
  Transition::finishPending();
  // Takes the observers off the items while the tabs that hand them out are still held.
  bar_->setItems({}, nullptr);
  // The container's callback captures `this`, and the view is shared and may outlive this object.
  if (auto* container = dynamic_cast<ContainerView*>(viewIfLoaded())) container->clearLayout();
  for (auto& vc : tabs_) vc->setParent(nullptr);
}

void TabBarController::loadView() {
  auto view = std::make_shared<ContainerView>([this] { layout(); });
  view->setFrame({{}, Window::screenSize()});
  view->setBackgroundColor(Color::whiteColor());
  // Comes before the layout() below, which finds the view through viewIfLoaded.
  setView(view);
  view->addSubview(bar_);
  if (ViewController* sel = selectedViewController()) view->insertSubview(sel->view(), 0);
  layout();
}

std::vector<ViewController*> TabBarController::appearanceChildren() const {
  if (ViewController* sel = selectedViewController()) return {sel};
  return {};
}

ViewController* TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return nullptr;
  return tabs_[static_cast<std::size_t>(selected_)].get();
}

void TabBarController::setViewControllers(Controllers controllers) {
  Transition::finishPending();
  // The loops below dereference each entry, so null ones go first.
  std::erase(controllers, nullptr);
  ViewController* old = selectedViewController();
  // Children get appearance calls only while this controller is itself appearing and has its view.
  bool visible = isAppearing() && isViewLoaded();
  for (auto& t : tabs_) t->setParent(nullptr);
  tabs_ = std::move(controllers);
  for (auto& t : tabs_) {
    // A controller taken over from another parent leaves that one first, so it has one parent at a
    // time.
    if (t->parentViewController() && t->parentViewController() != this) t->removeFromParentViewController();
    t->setParent(this);
  }
  children_ = tabs_;
  // The old selection is not kept: the first tab is selected, or none when the list is empty.
  int index = tabs_.empty() ? -1 : 0;
  ViewController* now = index < 0 ? nullptr : tabs_[0].get();
  if (now) now->view();
  if (visible && old && old != now) old->beginAppearanceTransition(false, false);
  if (visible && now && old != now) now->beginAppearanceTransition(true, false);
  if (View* v = viewIfLoaded()) {
    if (old && old->isViewLoaded() && old->view()->superview() == v) old->view()->removeFromSuperview();
    if (now) v->insertSubview(now->view(), 0);
  }
  selected_ = index;
  refreshItems();
  layout();
  if (visible && old && old != now) old->endAppearanceTransition();
  if (visible && now && old != now) now->endAppearanceTransition();
}

void TabBarController::refreshItems() {
  std::vector<TabBarItem*> items;
  for (auto& t : tabs_) items.push_back(&t->tabBarItem());
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->setItems(items, [weak](int index) {
    if (auto self = std::dynamic_pointer_cast<TabBarController>(weak.lock())) self->tapTab(index);
  });
  bar_->setSelectedIndex(selected_);
  // The bar now holds the same item pointers as the tabs, so the comparison in there finds no
  // difference and the two methods do not loop.
  updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
  Transition::finishPending();
  ViewController* old = selectedViewController();
  ViewController* now = tabs_[static_cast<std::size_t>(index)].get();
  bool visible = isAppearing() && isViewLoaded();
  now->view();
  if (visible && old) old->beginAppearanceTransition(false, false);
  if (visible) now->beginAppearanceTransition(true, false);
  if (View* v = viewIfLoaded()) {
    if (old && old->isViewLoaded() && old->view()->superview() == v) old->view()->removeFromSuperview();
    v->insertSubview(now->view(), 0);
  }
  selected_ = index;
  bar_->setSelectedIndex(index);
  updateTabBarVisibility();
  layout();
  if (visible && old) old->endAppearanceTransition();
  if (visible) now->endAppearanceTransition();
}

void TabBarController::tapTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  // Own reference: the callbacks may replace the tabs while the target is still in use.
  auto target = tabs_[static_cast<std::size_t>(index)];
  if (shouldSelect_ && !shouldSelect_(*target)) return;
  if (index == selected_) {
    if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewController(true);
  } else {
    setSelectedIndex(index);
  }
  if (didSelect_) didSelect_(*target);
}

void TabBarController::updateTabBarVisibility() {
  // A stack whose root screen changed shows another item: keep the bar on live items.
  std::vector<TabBarItem*> items;
  for (auto& t : tabs_) items.push_back(&t->tabBarItem());
  if (items != bar_->items()) {
    refreshItems();
    return;
  }
  bool hide = false;
  if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController())) {
    // One such screen anywhere in the stack is enough, so a plain screen pushed over a hiding one
    // leaves the bar hidden.
    for (auto& vc : nav->viewControllers()) {
      if (vc->hidesBottomBarWhenPushed()) hide = true;
    }
  }
  // Only a change of the pushed state moves the bar, so a bar hidden by hand stays hidden.
  if (hide != hiddenByPush_) {
    hiddenByPush_ = hide;
    bar_->setHidden(hide);
  }
}

void TabBarController::layout() {
  View* v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  // In a container 812 high the bar starts at 763; the selected view still gets all 812 and runs
  // on beneath the bar.
  bar_->setFrame({0, b.height() - TabBar::height, b.width(), TabBar::height});
  if (ViewController* sel = selectedViewController(); sel && sel->isViewLoaded()) {
    sel->view()->setFrame({0, 0, b.width(), b.height()});
  }
  v->bringSubviewToFront(bar_.get());
}

}  // namespace ui
