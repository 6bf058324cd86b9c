/*
 * Keeps a stack of screens and shows the top one's view beneath a shared bar. Pushing, popping and
 * replacing the stack follow one path: finish the pending transition, change the stack and the
 * parent links, then call transition(), which sends the appearance calls, swaps the views and
 * refreshes the bar. Popped screens keep their parent until the transition's completion runs.
 * children_ is a copy of stack_ and must be renewed whenever the stack changes.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"

#include <QDebug>

#include <algorithm>

namespace ui {

NavigationController::NavigationController()
    : bar_(std::make_shared<NavigationBar>()), popGesture_([this] { return stack_.size() > 1; }) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
  if (root) setViewControllers({std::move(root)});
}

NavigationController::~NavigationController() {
  Transition::finishPending();  // popped screens must not keep pointing here
  // Unhooks the bar from the top screen's item while stack_ still keeps that screen alive.
  bar_->display(nullptr, false, "", nullptr);
  // The container's layout callback captures `this`, and the view may be held elsewhere for longer
  // than the controller lives.
  if (auto* container = dynamic_cast<ContainerView*>(viewIfLoaded())) container->clearLayout();
  for (auto& vc : stack_) vc->setParent(nullptr);
}

// A tab shows the root screen's item, whatever has been pushed above it.
TabBarItem& NavigationController::tabBarItem() {
  return stack_.empty() ? ViewController::tabBarItem() : stack_.front()->tabBarItem();
}

void NavigationController::loadView() {
  auto view = std::make_shared<ContainerView>([this] { layout(); });
  view->setFrame({{}, Window::screenSize()});
  view->setBackgroundColor(Color::whiteColor());
  // Set before updateBar() and layout(), since layout() does nothing until viewIfLoaded() returns
  // the container.
  setView(view);
  view->addSubview(bar_);
  if (ViewController* top = topViewController()) view->insertSubview(top->view(), 0);
  updateBar();
  layout();
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
  if (ViewController* top = topViewController()) return {top};
  return {};
}

ViewController* NavigationController::visibleViewController() const {
  // A presented screen counts only if this controller presented it itself; otherwise the top of
  // the stack is the answer.
  if (ViewController* p = presentedViewController(); p && p->presentingViewController() == this) return p;
  return topViewController();
}

Rect NavigationController::contentFrameFor(const ViewController& child) const {
  Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : Rect({}, Window::screenSize());
  b.origin = {0, 0};
  // Only a visible, opaque bar takes room from the child, and only if the child does not ask to
  // extend under it. In a 375 by 667 view such a child gets {0, 64, 375, 603}; the others get the
  // full bounds and lie partly under the bar.
  if (!barHidden_ && !bar_->isTranslucent() && !child.extendedLayoutIncludesOpaqueBars()) {
    return {0, NavigationBar::height, b.width(), std::max(0.0, b.height() - NavigationBar::height)};
  }
  return b;
}

void NavigationController::layout() {
  View* v = viewIfLoaded();
  if (!v) return;
  bar_->setFrame({0, 0, v->bounds().width(), NavigationBar::height});
  bar_->setHidden(barHidden_);
  if (ViewController* top = topViewController(); top && top->isViewLoaded()) {
    top->view()->setFrame(contentFrameFor(*top));
  }
  v->bringSubviewToFront(bar_.get());
}

void NavigationController::updateBar() {
  ViewController* top = topViewController();
  std::string backTitle;
  if (stack_.size() > 1) {
    ViewController* below = stack_[stack_.size() - 2].get();
    backTitle = below->navigationItem().backButtonTitle();
    if (backTitle.empty()) backTitle = below->navigationItem().title();
    // size() counts bytes, not characters: a title of four Chinese characters at three UTF-8 bytes
    // each still fits, a fifth makes it too long.
    if (backTitle.size() > 12) backTitle.clear();  // long titles give the plain back text
  }
  // The button keeps this handler, and the bar can be held by others, so the handler must neither
  // own the controller nor rely on its being alive.
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->display(top ? &top->navigationItem() : nullptr, stack_.size() > 1, backTitle, [weak] {
    if (auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock())) self->popViewController(true);
  });
  if (TabBarController* tabs = tabBarController()) tabs->updateTabBarVisibility();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  layout();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      Controllers removed) {
  View* container = viewIfLoaded();
  // Fixed once at the start, so that the completion sends the end calls under the same condition
  // as the begin calls here.
  bool visible = isAppearing() && container;
  if (to && container) to->view();  // the new top loads before anything disappears
  if (visible && from && from != to) from->beginAppearanceTransition(false, animated);
  if (visible && to && from != to) to->beginAppearanceTransition(true, animated);
  // The appearance calls above may have pushed or popped again (a screen that pushes from its
  // will-appear): the view shown is that of the stack's top as it is now, whatever `to` was.
  if (container) showTopView(from.get(), to.get(), removed);
  updateBar();
  layout();
  // The two screens are held weakly, but `removed` holds the popped ones strongly, so they live at
  // least until the completion has cleared their parent.
  std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
  Transition::run(animated && visible, [this, weakSelf = weak_from_this(), weakFrom, weakTo, visible,
                                        removed = std::move(removed)] {
    // Popped screens leave the stack for good before their did-disappear, as on the phone.
    auto self = weakSelf.lock();
    for (auto& r : removed) {
      // When the destructor finishes a pending transition, the weak pointer has already expired
      // though `this` is still usable. The popped screens are then released without asking the
      // stack.
      if (!self) {
        if (r->parentViewController() == this) r->setParent(nullptr);
      } else if (r->parentViewController() == this && std::find(stack_.begin(), stack_.end(), r) == stack_.end()) {
        r->setParent(nullptr);
      }
    }
    auto f = weakFrom.lock();
    auto t = weakTo.lock();
    if (visible && f && f != t) f->endAppearanceTransition();
    if (visible && t && f != t) t->endAppearanceTransition();
  });
}

void NavigationController::showTopView(const ViewController* from, const ViewController* to,
                                       const Controllers& removed) {
  View* container = viewIfLoaded();
  ViewController* top = topViewController();
  // Skips the current top, and any view that already sits in some other container.
  auto takeOut = [container, top](const ViewController* vc) {
    if (vc && vc != top && vc->isViewLoaded() && vc->viewIfLoaded()->superview() == container) {
      vc->viewIfLoaded()->removeFromSuperview();
    }
  };
  takeOut(from);
  takeOut(to);
  for (const auto& vc : removed) takeOut(vc.get());
  // Appearance calls may have pushed screens that are neither `from` nor `to`, so the whole stack
  // is swept as well.
  for (const auto& vc : stack_) takeOut(vc.get());
  if (top && top->view()->superview() != container) {
    top->view()->setFrame(contentFrameFor(*top));
    // Index 0 puts the screen beneath the bar.
    container->insertSubview(top->view(), 0);
  }
}

void NavigationController::setViewControllers(Controllers controllers, bool animated) {
  // Ends the previous transition first, so that its completion does not run against the new stack
  // halfway through the change.
  Transition::finishPending();
  std::erase(controllers, nullptr);
  std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
  Controllers removed;
  for (auto& old : stack_) {
    if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) removed.push_back(old);
  }
  for (auto& vc : controllers) {
    // A screen has one parent, so it leaves its old one before this controller claims it.
    if (vc->parentViewController() && vc->parentViewController() != this) vc->removeFromParentViewController();
    vc->setParent(this);
  }
  Controllers before = std::move(stack_);
  stack_ = controllers;
  children_ = stack_;
  // Only newcomers are told of the move; screens that were on the stack before already have this
  // parent.
  for (auto& vc : controllers) {
    if (std::find(before.begin(), before.end(), vc) == before.end()) vc->didMoveToParentViewController(this);
  }
  transition(from, stack_.empty() ? nullptr : stack_.back(), animated, std::move(removed));
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  Transition::finishPending();
  // Null is refused here too, with the same warning. A second entry for one screen would also
  // break the lookups, which stop at the first match.
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    qWarning() << "ui: a controller already on the stack cannot be pushed again";
    return;
  }
  if (controller->parentViewController()) controller->removeFromParentViewController();
  std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
  // The parent link and the stack are in place before the screen is told or its view loads, so its
  // callbacks can already find this controller.
  controller->setParent(this);
  stack_.push_back(controller);
  children_ = stack_;
  controller->didMoveToParentViewController(this);
  transition(from, controller, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  Transition::finishPending();
  if (stack_.size() < 2) return nullptr;
  auto popped = popToIndex(stack_.size() - 2, animated);
  // Just one screen was removed, so back() is that screen.
  return popped.empty() ? nullptr : popped.back();
}

NavigationController::Controllers NavigationController::popToViewController(const ViewController* controller,
                                                                            bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& vc) { return vc.get() == controller; });
  if (it == stack_.end()) return {};
  return popToIndex(static_cast<std::size_t>(it - stack_.begin()), animated);
}

NavigationController::Controllers NavigationController::popToRootViewController(bool animated) {
  return popToIndex(0, animated);
}

NavigationController::Controllers NavigationController::popToIndex(std::size_t index, bool animated) {
  Transition::finishPending();
  // Covers an empty stack and an index at or past the top. With screens A, B, C, D and index 1, C
  // and D are removed and returned in that order, and B becomes the top.
  if (index + 1 >= stack_.size()) return {};
  std::shared_ptr<ViewController> from = stack_.back();
  Controllers removed(stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1, stack_.end());
  stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1, stack_.end());
  children_ = stack_;
  transition(from, stack_.back(), animated, removed);
  return removed;
}

bool NavigationController::swipeBack() {
  // An alert or sheet over the stack answers for its top screen: nothing goes back beneath it.
  if (View* v = viewIfLoaded(); v && v->window() && v->window()->isUnderOverlay(*v)) return false;
  // The root screen stays whatever the gesture's delegate would say, as the stack size is tested
  // first.
  if (stack_.size() < 2 || !popGesture_.shouldBegin()) return false;
  return popViewController(true) != nullptr;
}

}  // namespace ui
