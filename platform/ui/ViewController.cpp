/*
 * Keeps a screen's view, its place in the controller tree and its appearance state in step. The
 * view loads lazily through view(), and begin/endAppearanceTransition move one state value, so
 * each viewWill callback is later matched by its viewDid before the calls go on to children with
 * views inside this one. Presenting and dismissing first climb to the outermost parent, because
 * the links between presenter and presented are kept there. Both change the view tree, begin the
 * appearance calls, and leave the ending calls to the block handed to Transition::run.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"

#include <QDebug>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace ui {

ViewController::ViewController() = default;

// The view, the children and the presented controller point back here with raw pointers and may
// have other owners, so those pointers are cleared before this object goes.
ViewController::~ViewController() {
  removeViewsOverNavigation();
  if (view_) view_->controller_ = nullptr;
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

// A loadView override must hand its view over with setView: calling view() while view_ is still
// null would enter loadView again. By the time viewDidLoad runs view_ is set, so view() is fine
// there. A view set beforehand skips both loadView and viewDidLoad.
std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) setView(std::make_shared<View>(Rect({}, Window::screenSize())));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
  auto v = std::make_shared<View>(Rect({}, Window::screenSize()));
  v->setBackgroundColor(Color::whiteColor());
  setView(v);
}

void ViewController::touchesBegan() {
  if (view_ && view_->superview()) view_->superview()->touchesBegan();
}

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  navigationItem().setTitle(title);
  // Only an empty tab title is filled: after setTitle("A") and then setTitle("B") on a fresh
  // controller, the navigation item reads B and the tab still A.
  if (tabBarItem().title().empty()) tabBarItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_unique<NavigationItem>();
  return *navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_unique<TabBarItem>();
  return *tabBarItem_;
}

// The search starts at the parent, so a navigation controller does not find itself, and the
// nearest enclosing one wins.
NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
  }
  return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  // Leaving the old parent first keeps a controller in one children list at a time; the by-value
  // `child` keeps it alive in between.
  child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(child);
  child->didMoveToParentViewController(this);
}

std::vector<ViewController*> ViewController::appearanceChildren() const {
  std::vector<ViewController*> shown;
  if (!view_) return shown;
  for (const auto& c : children_) {
    // Reads view_ directly so that asking does not load a child's view. The inequality test is
    // needed because isDescendantOf is true for the view itself.
    if (c->view_ && c->view_ != view_ && c->view_->isDescendantOf(view_.get())) shown.push_back(c.get());
  }
  return shown;
}

void ViewController::removeFromParentViewController() {
  ViewController* p = parent_;
  if (!p) return;
  // The parent's list may hold the last reference; without this one, erasing the entry would
  // destroy the object before parent_ is cleared.
  auto keep = shared_from_this();
  std::erase_if(p->children_, [&](auto& c) { return c.get() == this; });
  parent_ = nullptr;
}

std::string ViewController::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle returns malloc'ed memory, or null on failure, which free accepts.
  std::free(demangled);
  return name;
}

// ---- appearance ----

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  lastAnimated_ = animated;
  if (appearing) {
    // A repeated begin in the same direction stops here, but the opposite direction is accepted
    // midway: WillDisappear can turn back to WillAppear without viewDidDisappear.
    if (state_ == State::WillAppear || state_ == State::Appeared) return;
    view();
    state_ = State::WillAppear;
    viewWillAppear(animated);
  } else {
    if (state_ == State::WillDisappear || state_ == State::Disappeared) return;
    state_ = State::WillDisappear;
    removeViewsOverNavigation();
    viewWillDisappear(animated);
  }
  // The children are collected after the callback, so a child whose view was added in
  // viewWillAppear is included.
  for (ViewController* c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (state_ == State::WillAppear) {
    state_ = State::Appeared;
    viewDidAppear(lastAnimated_);
  } else if (state_ == State::WillDisappear) {
    state_ = State::Disappeared;
    viewDidDisappear(lastAnimated_);
  } else {
    return;
  }
  for (ViewController* c : appearanceChildren()) c->endAppearanceTransition();
}

void ViewController::layOverNavigation(std::shared_ptr<View> view) {
  NavigationController* nav = navigationController();
  if (!view || !nav) return;
  std::erase_if(overNavigation_, [](const std::weak_ptr<View>& v) { return v.expired(); });
  overNavigation_.push_back(view);
  nav->view()->addSubview(std::move(view));
}

void ViewController::removeViewsOverNavigation() {
  // The list is emptied before any view is removed, so a nested call during removal finds nothing
  // left to do.
  for (auto& weak : std::exchange(overNavigation_, {})) {
    if (auto view = weak.lock()) view->removeFromSuperview();
  }
}

// ---- modal presentation ----

namespace {
ViewController* rootMost(ViewController* vc) {
  while (vc->parentViewController()) vc = vc->parentViewController();
  return vc;
}
}  // namespace

ViewController* ViewController::presentedViewController() const {
  ViewController* root = rootMost(const_cast<ViewController*>(this));
  return root->presented_.get();
}

ViewController* ViewController::presentingViewController() const {
  ViewController* root = rootMost(const_cast<ViewController*>(this));
  return root->presenting_;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  // The block passed to Transition::run changes the presentation links, so this comes before any
  // of them is read.
  Transition::finishPending();
  // On this refusal, and without a window, completion is not run.
  if (!controller || controller->parent_ || controller->presenting_ || controller.get() == this) {
    qWarning() << "ui: a controller that is already shown cannot be presented";
    return;
  }
  // New presentations stack on the front-most one: if A shows B and A presents C, the context
  // becomes B and C's presenter is B.
  ViewController* context = rootMost(this);
  while (context->presented_) context = context->presented_.get();
  Window* window = context->view_ ? context->view_->window() : nullptr;
  if (!window) window = Window::keyWindow();
  if (!window) {
    qWarning() << "ui: present without a window";
    return;
  }
  bool visible = context->isAppearing() && window->isVisible();
  // Both links are set before the view loads, so viewDidLoad can already ask for its presenter.
  context->presented_ = controller;
  controller->presenting_ = context;
  auto view = controller->view();  // loads first
  view->setFrame(window->bounds());
  if (visible) context->beginAppearanceTransition(false, animated);
  if (context->view_ && context->view_->superview() == window) {
    window->insertSubviewAbove(view, context->view_.get());
  } else {
    window->addSubview(view);
  }
  if (visible) controller->beginAppearanceTransition(true, animated);
  std::weak_ptr<ViewController> weakContext = context->weak_from_this();
  std::weak_ptr<ViewController> weakPresented = controller;
  Transition::run(animated && visible, [weakContext, weakPresented, visible, completion = std::move(completion)] {
    auto ctx = weakContext.lock();
    auto presented = weakPresented.lock();
    // A full-screen presentation takes the covered screen out of the window.
    if (ctx && presented && ctx->presented_ == presented && ctx->view_) ctx->view_->removeFromSuperview();
    if (visible && presented) presented->endAppearanceTransition();
    if (visible && ctx) ctx->endAppearanceTransition();
    if (completion) completion();
  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  Transition::finishPending();
  ViewController* ctx = rootMost(this);
  // With A showing B showing C, a dismiss on A removes B and C, while one on B or on C removes
  // only C.
  ViewController* presenter = ctx->presented_ ? ctx : ctx->presenting_;
  if (!presenter || !presenter->presented_) {
    if (completion) completion();
    return;
  }
  // This reference, also captured by the block below, keeps the dismissed chain alive after the
  // presenter lets go of it.
  std::shared_ptr<ViewController> gone = presenter->presented_;
  // Only the front-most controller gets the disappearance calls; those between were covered when
  // the next was presented.
  ViewController* top = gone.get();
  while (top->presented_) top = top->presented_.get();
  View* topView = top->viewIfLoaded();
  Window* window = topView ? topView->window() : Window::keyWindow();
  bool visible = top->isAppearing() && window && window->isVisible();
  if (visible) top->beginAppearanceTransition(false, animated);
  // Presenting took this view out of the window, so it goes back with the window's current bounds,
  // beneath the leaving view where that is still in place.
  if (window && presenter->view_ && !presenter->view_->superview()) {
    presenter->view_->setFrame(window->bounds());
    if (View* goneView = gone->viewIfLoaded(); goneView && goneView->superview() == window) {
      window->insertSubviewBelow(presenter->view_, goneView);
    } else {
      window->addSubview(presenter->view_);
    }
  }
  if (visible) presenter->beginAppearanceTransition(true, animated);
  std::weak_ptr<ViewController> weakPresenter = presenter->weak_from_this();
  std::weak_ptr<ViewController> weakTop = top->weak_from_this();
  Transition::run(animated && visible, [weakPresenter, weakTop, gone, visible, completion = std::move(completion)] {
    for (ViewController* vc = gone.get(); vc; vc = vc->presented_.get()) {
      if (vc->view_) vc->view_->removeFromSuperview();
    }
    auto presenterNow = weakPresenter.lock();
    // Cleared only if it still names the dismissed controller, so a newer presentation keeps its
    // link.
    if (presenterNow && presenterNow->presented_ == gone) presenterNow->presented_ = nullptr;
    gone->presenting_ = nullptr;
    if (visible && presenterNow) presenterNow->endAppearanceTransition();
    if (auto t = weakTop.lock(); visible && t) t->endAppearanceTransition();
    if (completion) completion();
  });
}

}  // namespace ui
