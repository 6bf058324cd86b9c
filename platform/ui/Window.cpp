#include "platform/ui/Window.h"

#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWindow>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {
Window* key = nullptr;
std::vector<Window*>& windows() {
  static std::vector<Window*> list;
  return list;
}
}  // namespace

// The desktop's going back: a drag from the left edge to the right (the swipe back), or Alt+Left
// (the back arrow).
class Window::Gestures : public QObject {
 public:
  explicit Gestures(Window* window) : window_(window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), window->widget());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { back(); });
    qApp->installEventFilter(this);
  }
  ~Gestures() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->window() != window_->widget()) return false;
    if (event->type() == QEvent::KeyPress) {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (window_->typeAhead_->hold(key)) return true;
      if (key.key() == Qt::Key_Escape && !(key.modifiers() & ~Qt::KeypadModifier) && escape()) return true;
      if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !(key.modifiers() & ~Qt::KeypadModifier) &&
          activate(w)) {
        return true;
      }
      if (typedUnderOverlay(w) || typedOnPad(w, key)) return true;
      if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
          !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !inWebPage(w)) {
        tab(key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier));
        return true;
      }
      return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      endEditingOutside(w);
      QPoint p = w->mapTo(window_->widget(), e->position().toPoint());
      edge_ = p.x() < 16;
      startX_ = p.x();
    } else if (event->type() == QEvent::MouseButtonRelease && edge_) {
      auto* e = static_cast<QMouseEvent*>(event);
      QPoint p = w->mapTo(window_->widget(), e->position().toPoint());
      edge_ = false;
      if (p.x() - startX_ > 80) swipe();
    }
    return false;
  }

  // An alert or sheet above the editing input takes what is typed; the input keeps its text.
  bool typedUnderOverlay(QWidget* target) const {
    View* responder = window_->firstResponderView();
    if (!responder) return false;
    QWidget* editing = qt::widget(*responder);
    return (target == editing || editing->isAncestorOf(target)) && window_->isUnderOverlay(*responder);
  }

  // Escape cancels what lies on top of the window: the front-most shown overlay (an alert, a sheet)
  // as its own cancel does, or else the pad shown for the editing input, which closes as its
  // close key does (the editing ends), or else the front-most panel open on the screen in view (a
  // drop-down, a date picker, an editor) that has an escape action. A screen itself stays
  // (Alt+Left goes back).
  bool escape() const {
    const auto& layers = window_->subviews();
    const auto pad = Keyboard::shownInputView();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      View& layer = **it;
      if (layer.isHidden() || layer.alpha() <= 0.01) continue;
      if (pad && &layer == pad.get()) {
        View* responder = window_->firstResponderView();
        return responder && responder->resignFirstResponder();
      }
      if (isOverlay(layer)) return layer.accessibilityPerformEscape();
      // The screen in view (the root's, or the front-most presented one) answers; those below it
      // are covered.
      if (isScreenLayer(layer)) return escapeWithin(layer, window_->bounds());
    }
    return false;
  }

  // Return answers what lies on top of the window as Escape does: the front-most shown overlay (a
  // one-button alert presses its button), or else the front-most panel open on the screen in view
  // that has a return action (a date picker takes its day). A panel risen in front of the input
  // being edited takes Return before it, so that a field beneath never sends its form past the
  // panel; an input in front of every such panel (on an alert, on the panel itself) keeps its
  // Return, and a web page its own.
  bool activate(QWidget* target) const {
    const auto& layers = window_->subviews();
    const auto pad = Keyboard::shownInputView();
    View* responder = window_->firstResponderView();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      View& layer = **it;
      if (layer.isHidden() || layer.alpha() <= 0.01) continue;
      if (pad && &layer == pad.get()) return false;
      if (isOverlay(layer)) return !(responder && responder->isDescendantOf(&layer)) && layer.accessibilityActivate();
      if (isScreenLayer(layer)) {
        return !inWebPage(target) && activateWithin(layer, window_->bounds(), responder) == Answer::Taken;
      }
    }
    return false;
  }

  enum class Answer { None, Taken, ReachedTheInput };
  // Front-most first; what lies behind the input being edited is the input's to answer.
  static Answer activateWithin(View& view, const Rect& area, const View* responder) {
    if (view.isHidden() || view.alpha() <= 0.01) return Answer::None;
    if (&view == responder) return Answer::ReachedTheInput;
    const auto subviews = view.subviews();  // the action may change the tree
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
      if (const Answer answer = activateWithin(**it, area, responder); answer != Answer::None) return answer;
    }
    return frameInWindow(view).intersects(area) && view.accessibilityActivate() ? Answer::Taken : Answer::None;
  }

  bool isOverlay(const View& layer) const {
    return std::any_of(window_->overlays_.begin(), window_->overlays_.end(),
                       [&layer](const std::weak_ptr<View>& o) { return o.lock().get() == &layer; });
  }

  // The view's frame in the window's coordinates.
  static Rect frameInWindow(const View& view) {
    return view.superview() ? view.superview()->convertRect(view.frame(), nullptr) : view.frame();
  }

  bool isScreenLayer(const View& layer) const {
    for (ViewController* vc = window_->root_.get(); vc; vc = vc->presentedViewController()) {
      if (vc->viewIfLoaded() == &layer) return true;
    }
    return false;
  }

  // The front-most view in `view`'s tree, shown within the window's area, whose escape closes it.
  static bool escapeWithin(View& view, const Rect& area) {
    if (view.isHidden() || view.alpha() <= 0.01) return false;
    const auto subviews = view.subviews();  // an escape may change the tree
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
      if (escapeWithin(**it, area)) return true;
    }
    return frameInWindow(view).intersects(area) && view.accessibilityPerformEscape();
  }

  // Tab and Shift+Tab move the editing to the next (or previous) input of the form in front (an
  // alert's, or else the screen's), in the order the inputs are shown: top to bottom, then left to
  // right, from the input edited last. Only what can be typed into is a stop. The input is asked
  // as a tap asks it, and its text stays as it was (nothing is selected).
  void tab(bool backwards) const {
    std::vector<View*> inputs;
    View* form = frontForm();
    if (!form) return;
    collectInputs(*form, inputs);
    if (inputs.empty()) return;
    auto place = [](const View& v) { return v.convertPoint(v.bounds().origin, nullptr); };
    auto before = [](Point a, Point b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    std::stable_sort(inputs.begin(), inputs.end(),
                     [&](const View* a, const View* b) { return before(place(*a), place(*b)); });
    auto from = window_->lastResponder_.lock();
    if (from && !from->isDescendantOf(form)) from.reset();
    View* next = nullptr;
    if (!from) {
      next = backwards ? inputs.back() : inputs.front();
    } else if (!backwards) {
      const Point at = place(*from);
      auto it = std::find_if(inputs.begin(), inputs.end(), [&](View* v) { return v != from.get() && before(at, place(*v)); });
      next = it != inputs.end() ? *it : inputs.front();
    } else {
      const Point at = place(*from);
      auto it = std::find_if(inputs.rbegin(), inputs.rend(), [&](View* v) { return v != from.get() && before(place(*v), at); });
      next = it != inputs.rend() ? *it : inputs.back();
    }
    if (!next || next->isFirstResponder()) return;
    // An input that answers the ask with a choice of its own (a picker, a sheet) instead of
    // editing is still where Tab has got to: the next Tab goes on past it, not back to it.
    if (!next->becomeFirstResponder()) window_->lastResponder_ = next->weak_from_this();
  }

  // A web page moves among its own fields.
  static bool inWebPage(QWidget* target) {
    for (QWidget* q = target; q; q = q->parentWidget()) {
      if (auto* vw = dynamic_cast<ViewWidget*>(q); vw && dynamic_cast<WebView*>(vw->owner())) return true;
    }
    return false;
  }

  // The front-most shown alert or sheet, or else the screen in view.
  View* frontForm() const {
    const auto& layers = window_->subviews();
    const auto pad = Keyboard::shownInputView();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      View& layer = **it;
      if (layer.isHidden() || layer.alpha() <= 0.01 || (pad && &layer == pad.get())) continue;
      if (isOverlay(layer) || isScreenLayer(layer)) return &layer;
    }
    return nullptr;
  }

  // The inputs in `view`'s tree that a person could type into now: seen in the window, editable,
  // and taking touches.
  void collectInputs(View& view, std::vector<View*>& inputs) const {
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled()) return;
    bool typable = false;
    if (auto* field = dynamic_cast<TextField*>(&view)) typable = field->isEnabled();
    if (auto* text = dynamic_cast<TextView*>(&view)) typable = text->isEditable();
    if (typable) {
      if (seen(view)) inputs.push_back(&view);
      return;
    }
    for (const auto& sub : view.subviews()) collectInputs(*sub, inputs);
  }

  // Whether some of the input shows (each view around it clips what it holds: a list its rows
  // scrolled away under the bar, a row its field moved out), and what shows of it is not under
  // another view (a bar, a panel) where a click would land.
  bool seen(const View& input) const {
    return !Window::shownPart(input).isEmpty() && !window_->isCoveredByAnother(input);
  }

  // While the editing input shows a pad of its own in place of the keyboard, what is typed goes to
  // the pad's keys (as if they were tapped), never into the input itself: the pad decides what
  // the input shows. Return and the cursor keys stay with the input; Tab and Shift+Tab move
  // between the pad's own boxes.
  bool typedOnPad(QWidget* target, const QKeyEvent& key) const {
    View* responder = window_->firstResponderView();
    auto pad = Keyboard::shownInputView();
    if (!responder || !pad || pad->window() != window_) return false;
    QWidget* editing = qt::widget(*responder);
    if (target != editing && !editing->isAncestorOf(target)) return false;
    std::string typed;
    if (key.key() == Qt::Key_Backspace) {
      typed = "\b";
    } else if (!key.text().isEmpty() && key.text().at(0).isPrint() &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      typed = key.text().toStdString();
    } else if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
      // The keyboard focus stays with the pad: its next box, or the input the pad writes for.
      auto keep = pad;
      Keyboard::moveAmongShownPadBoxes(*responder,
                                       key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier));
      return true;
    } else {
      // Pasting, cutting, undoing and deleting would change the input behind the pad's back.
      for (auto edit : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
                        QKeySequence::Delete, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
                        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (key.matches(edit)) return true;
      }
      return false;
    }
    auto keep = pad;
    if (!Keyboard::pressShownPadKey(typed)) {
      if (auto* field = dynamic_cast<TextField*>(responder)) field->refuseInput();
    }
    return true;
  }

  // A press anywhere but in the editing input ends its editing, as a click outside a field does
  // on the desktop; the press then goes on to whatever lies there. A press on another input
  // (which takes the editing over itself) or on the shown key pad leaves it editing.
  void endEditingOutside(QWidget* pressed) {
    View* responder = window_->firstResponderView();
    if (!responder) return;
    QWidget* editing = qt::widget(*responder);
    if (pressed == editing || editing->isAncestorOf(pressed)) return;
    View* target = nullptr;
    for (QWidget* q = pressed; q && !target; q = q->parentWidget()) {
      if (auto* vw = dynamic_cast<ViewWidget*>(q)) target = vw->owner();
    }
    if (!target) return;
    for (View* v = target; v; v = v->superview()) {
      if (v->canBecomeFirstResponder()) return;
    }
    if (auto pad = Keyboard::shownInputView(); pad && target->isDescendantOf(pad.get())) return;
    responder->resignFirstResponder();
  }

  void swipe() {
    if (NavigationController* nav = window_->visibleNavigationController()) nav->swipeBack();
  }

  // Alt+Left does what a click on the back arrow of the screen in view would do: the arrow's own
  // handler runs (one that asks first still asks), also where the screen keeps the swipe back from
  // going. Where a view of the screen's lies over the arrow (a picture shown full screen), the
  // click reaches that view instead (the picture closes) and the screen stays; so it does where
  // the screen hid its bar to show such a view, when that view takes a click at the arrow's
  // place. Where no arrow shows it does nothing: a left item that is no arrow, or a bar hidden
  // over the screen's own content (the guide pages, whose only control enters).
  void back() {
    NavigationController* nav = window_->visibleNavigationController();
    View* stack = nav ? nav->viewIfLoaded() : nullptr;
    // An alert or sheet over the stack answers for its top screen.
    if (!stack || window_->isUnderOverlay(*stack)) return;
    NavigationBar& bar = *nav->navigationBar();
    const bool barShown = !nav->isNavigationBarHidden();
    Control* arrow = barShown ? bar.backArrow() : bar.arrowOfItem();
    if (!arrow) return;
    // The key meets the screen as its views report it: what is still being drawn moving in or
    // out (a picture opening) is where it goes.
    View::finishDrawnAnimations();
    const Rect shown = arrow->convertRect(arrow->bounds(), nullptr);
    const QPoint at(static_cast<int>(shown.midX()), static_cast<int>(shown.midY()));
    QWidget* own = qt::widget(*arrow);
    QWidget* under = window_->widget()->childAt(at);
    if (under && under != own && !own->isAncestorOf(under)) {
      if (barShown || takesClick(under, *stack)) click(at);
      return;
    }
    if (barShown) bar.pressBack();
  }

  // Whether a click on `pressed` acts: it lies on a control or a view with a tap of its own, below
  // `within`.
  static bool takesClick(QWidget* pressed, const View& within) {
    View* target = nullptr;
    for (QWidget* q = pressed; q && !target; q = q->parentWidget()) {
      if (auto* vw = dynamic_cast<ViewWidget*>(q)) target = vw->owner();
    }
    for (View* v = target; v && v != &within; v = v->superview()) {
      if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled()) return true;
      if (v->hasTapGestures()) return true;
    }
    return false;
  }

  // A press and release at a point of the window, reaching whatever lies there as the mouse's do.
  void click(QPoint at) const {
    QWindow* handle = window_->widget()->windowHandle();
    if (!handle) return;
    const QPointF local(at);
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                 std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent event(type, local, local, handle->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(handle, &event);
    }
  }

 private:
  Window* window_;
  bool edge_ = false;
  int startX_ = 0;
};

namespace {
Size& currentScreenSize() {
  static Size size{Window::width, Window::height};
  return size;
}
}  // namespace

Size Window::screenSize() { return currentScreenSize(); }

void Window::setScreenSize(Size size) {
  currentScreenSize() = size;
  for (Window* w : windows()) w->setFrame({0, 0, size.width, size.height});
}

Window::Window() : View(new ViewWidget(this)) {
  const Size size = screenSize();
  View::setFrame({0, 0, size.width, size.height});
  QWidget* w = widget();
  w->setWindowTitle(QStringLiteral("Orvalo"));
  w->setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
  setBackgroundColor(Color::blackColor());
  windows().push_back(this);
  gestures_ = new Gestures(this);
  typeAhead_ = std::make_unique<TypeAhead>(*this);
}

Window::~Window() {
  delete gestures_;
  std::erase(windows(), this);
  if (key == this) key = nullptr;
  root_.reset();
}

Window* Window::keyWindow() { return key; }
const std::vector<Window*>& Window::allWindows() { return windows(); }

void Window::addOverlay(std::shared_ptr<View> view) {
  std::erase_if(overlays_, [](const std::weak_ptr<View>& o) { return o.expired(); });
  overlays_.push_back(view);
  addSubview(std::move(view));
}

bool Window::isUnderOverlay(const View& view) const {
  // The view's own layer of the window: overlays added after it lie above it.
  const View* layer = &view;
  while (layer->superview() && layer->superview() != this) layer = layer->superview();
  if (layer->superview() != this) return false;
  const auto& layers = subviews();
  auto position = [&layers](const View* v) {
    return std::find_if(layers.begin(), layers.end(), [v](const auto& s) { return s.get() == v; }) - layers.begin();
  };
  const auto below = position(layer);
  for (const auto& weak : overlays_) {
    auto overlay = weak.lock();
    if (!overlay || overlay->superview() != this || overlay->isHidden() || overlay.get() == layer) continue;
    if (position(overlay.get()) > below) return true;
  }
  return false;
}

Rect Window::shownPart(const View& view) {
  Rect shown = view.convertRect(view.bounds(), nullptr);
  for (const View* around = &view; around; around = around->superview()) {
    const Rect clip = around->convertRect(around->bounds(), nullptr);
    const double left = std::max(shown.minX(), clip.minX()), top = std::max(shown.minY(), clip.minY());
    const double right = std::min(shown.maxX(), clip.maxX()), bottom = std::min(shown.maxY(), clip.maxY());
    if (right <= left || bottom <= top) return {};
    shown = Rect(left, top, right - left, bottom - top);
  }
  return shown;
}

bool Window::isCoveredByAnother(const View& view) const {
  const Rect shown = shownPart(view);
  if (shown.isEmpty()) return false;
  QWidget* own = qt::widget(view);
  QWidget* under = widget()->childAt(QPoint(static_cast<int>(shown.midX()), static_cast<int>(shown.midY())));
  return !under || (under != own && !own->isAncestorOf(under));
}

void Window::setFrame(const Rect& frame) {
  View::setFrame(frame);
  widget()->setFixedSize(static_cast<int>(frame.width()), static_cast<int>(frame.height()));
}

void Window::makeKeyAndVisible() {
  key = this;
  if (visible_) return;
  visible_ = true;
  widget()->show();
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
  layoutIfNeeded();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  Transition::finishPending();
  if (controller == root_) return;
  std::shared_ptr<ViewController> old = root_;
  if (controller) controller->view();  // the new root loads first
  if (old) {
    // The old tree leaves the window: the screen on top of it disappears.
    ViewController* top = old.get();
    while (top->presented_) top = top->presented_.get();
    if (visible_) {
      top->beginAppearanceTransition(false, false);
      top->endAppearanceTransition();
    }
    for (ViewController* vc = old.get(); vc; vc = vc->presented_.get()) {
      if (vc->viewIfLoaded() && vc->viewIfLoaded()->superview() == this) vc->viewIfLoaded()->removeFromSuperview();
    }
  }
  root_ = std::move(controller);
  if (root_) {
    auto v = root_->view();
    v->setFrame(bounds());
    insertSubview(v, 0);
    if (visible_) {
      root_->beginAppearanceTransition(true, false);
      root_->endAppearanceTransition();
    }
  }
  // `old` and everything it held go here, unless someone else keeps them.
}

ViewController* Window::visibleViewController() const {
  ViewController* vc = root_.get();
  while (vc) {
    if (!vc->parentViewController() && vc->presented_) {
      vc = vc->presented_.get();
      continue;
    }
    if (auto* tabs = dynamic_cast<TabBarController*>(vc)) {
      if (!tabs->selectedViewController()) return vc;
      vc = tabs->selectedViewController();
      continue;
    }
    if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
      if (!nav->topViewController()) return vc;
      vc = nav->topViewController();
      continue;
    }
    return vc;
  }
  return nullptr;
}

NavigationController* Window::visibleNavigationController() const {
  ViewController* vc = visibleViewController();
  return vc ? vc->navigationController() : nullptr;
}

View* Window::firstResponderView() const { return firstResponder_.lock().get(); }

void Window::setFirstResponderView(View* view) {
  firstResponder_ = view ? view->weak_from_this() : std::weak_ptr<View>();
  if (view) lastResponder_ = firstResponder_;
}

void Window::layoutSubviews() {
  for (ViewController* vc = root_.get(); vc; vc = vc->presented_.get()) {
    if (View* v = vc->viewIfLoaded(); v && v->superview() == this) v->setFrame(bounds());
  }
}

}  // namespace ui
