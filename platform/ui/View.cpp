/*
 * Builds a view tree on Qt widgets: a view holds the model values (frame, alpha, transform,
 * subviews) and pushes them to its ViewWidget through the apply steps. While drawn_ is set, an
 * animation feeds those steps interpolated values, although the model already holds the final
 * ones. Setters of animated values first call willChangeAnimatable(), which records the old state
 * for the animate() call in progress or stops what is drawn. Mouse input enters through
 * ViewWidget, which offers a press to gestures, then to its view, and can hand it on to an
 * ancestor. Animation and press state is shared across views without locking, on Qt's GUI thread.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Scheduler.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewWidget.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>
#include <QEasingCurve>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace ui {

QWidget* qtWidgetOf(const View& view) { return view.widget_; }

namespace qt {
QWidget* widget(const View& view) { return qtWidgetOf(view); }
}  // namespace qt

namespace {

// Layout requested by setNeedsLayout runs on the next turn of the event loop for views in a window;
// tests and the screen driver call layoutIfNeeded themselves.
void scheduleLayoutFlush() {
  // Requests made in one turn share a single timer. The flag clears before the pass, so a
  // setNeedsLayout() made during layout schedules another one.
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, [] {
    pending = false;
    for (Window* w : Window::allWindows()) w->layoutIfNeeded();
  });
}

}  // namespace

View::View() : widget_(new ViewWidget(this)) { init(); }

View::View(const Rect& frame) : widget_(new ViewWidget(this)) {
  init();
  setFrame(frame);
}

View::View(ViewWidget* widget) : widget_(widget) { init(); }

void View::init() {
  // Qt fills no background for this widget, so what paint() leaves uncovered shows whatever lies
  // behind.
  widget_->setAttribute(Qt::WA_NoSystemBackground);
  widget_->hide();
}

View::~View() {
  // These calls take the view's bare pointer out of the file-level sets and disconnect the
  // animation callbacks that captured it. Without them, finishDrawnAnimations() or a late
  // animation step would reach a destroyed view.
  stopDrawnAnimation();
  stopSpinDrawing();
  endless_.clear();  // the animations' other views keep them
  // A subview that lives on (held elsewhere) keeps its own widget: take it out of ours first.
  for (auto& sub : subviews_) {
    sub->superview_ = nullptr;
    if (sub->widget_) {
      sub->widget_->hide();
      sub->widget_->setParent(nullptr);
    }
  }
  if (widget_) {
    widget_->detach();
    widget_->hide();
    widget_->setParent(nullptr);
    // The widget may be inside its own event handler (a tap that closed this screen).
    widget_->deleteLater();
  }
}

QWidget* View::widget() const { return widget_; }

// ---- geometry ----

void View::setFrame(const Rect& frame) {
  // The report has to come before frame_ changes, because the animation context copies the old
  // values from the view.
  if (frame != frame_) willChangeAnimatable();
  bool resized = frame.size != frame_.size;
  frame_ = frame;
  applyGeometry();
  // The mask, the layout and the painted picture depend on the size alone; a plain move only
  // repositions the widget.
  if (resized) {
    applyMask();
    setNeedsLayout();
    widget_->update();
  }
}

// Resizes about the centre. A frame at (10, 10) of 100 x 50 has its centre at (60, 35), so a
// bounds size of 60 x 30 gives a frame at (30, 20).
void View::setBounds(const Rect& bounds) {
  Point c = center();
  setBoundsOrigin(bounds.origin);
  setFrame({c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()});
}

void View::setCenter(Point c) {
  setFrame({c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

void View::setTransform(const Transform& t) {
  if (t != transform_) willChangeAnimatable();
  transform_ = t;
  applyGeometry();
}

// Scrolls the content: the subviews' frames stay as they are and only their widgets move, since
// applyGeometry() subtracts this origin. The change is not reported to willChangeAnimatable(), so
// inside animate() it is not animated.
void View::setBoundsOrigin(Point origin) {
  if (origin == boundsOrigin_) return;
  boundsOrigin_ = origin;
  for (auto& sub : subviews_) sub->applyGeometry();
  widget_->update();
}

void View::applyGeometry() {
  if (drawn_) return;  // the drawn animation places the widget until it ends
  applyGeometry(frame_, transform_);
}

void View::applyGeometry(const Rect& frame, const Transform& transform_) {
  double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
  if (superview_) {
    x -= superview_->boundsOrigin_.x;
    y -= superview_->boundsOrigin_.y;
  }
  if (!transform_.isIdentity()) {
    // Drawn geometry honours scale and translation about the centre (rotation is not drawn).
    double cx = x + w / 2 + transform_.tx, cy = y + h / 2 + transform_.ty;
    // hypot(a, b) is the length of the transformed x unit vector, so a pure rotation gives 1 and
    // leaves the size alone. A scale of 0.5 on a 100-wide frame at x = 20 keeps the centre at 70
    // and gives width 50 and x = 45.
    w *= std::hypot(transform_.a, transform_.b);
    h *= std::hypot(transform_.c, transform_.d);
    x = cx - w / 2;
    y = cy - h / 2;
  }
  // Edges are rounded rather than sizes, so neighbours that share an edge share a pixel boundary.
  // With x = 10.4 and width 10.2 the left edge is 10 and the right 21, and a neighbour starting at
  // 20.6 also begins at 21.
  int left = static_cast<int>(std::lround(x)), top = static_cast<int>(std::lround(y));
  int right = static_cast<int>(std::lround(x + std::max(0.0, w)));
  int bottom = static_cast<int>(std::lround(y + std::max(0.0, h)));
  // Without a superview the position means nothing yet, so only the size is kept current;
  // insertSubview() applies the geometry again once the view is attached.
  if (superview_) {
    widget_->setGeometry(left, top, right - left, bottom - top);
  } else if (!asWindow()) {
    widget_->resize(right - left, bottom - top);
  }
}

// ---- appearance ----

void View::setHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  if (hidden) {
    // The first responder may sit anywhere below this view. It gives up the keyboard focus before
    // the widget is hidden, so keys do not go on to an input nobody can see.
    if (Window* w = window(); w && w->firstResponderView() && w->firstResponderView()->isDescendantOf(this)) {
      w->firstResponderView()->resignFirstResponder();
    }
  }
  applyVisibility();
}

void View::setAlpha(double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  willChangeAnimatable();
  alpha_ = alpha;
  applyEffect();
  applyVisibility();
}

bool View::shownAt(double alpha) const {
  // Nearly transparent views are neither drawn nor touched, as on the phone.
  return superview_ && !hidden_ && alpha > 0.01;
}

void View::applyPointerTransparency() {
  // A view on its way out is gone for the pointer at once, though its fade is still drawn.
  widget_->setAttribute(Qt::WA_TransparentForMouseEvents, !userInteractionEnabled_ || (drawn_ && !shownAt(alpha_)));
}

void View::applyVisibility() {
  applyPointerTransparency();
  // Pointer transparency above follows the model's alpha even during an animation, while the
  // widget's visibility is then left to the alpha being drawn.
  if (!drawn_) applyVisibility(alpha_);
}

void View::applyVisibility(double alpha) {
  if (asWindow()) return;
  widget_->setVisible(shownAt(alpha));
}

namespace {
bool spinDrawn(const std::vector<std::shared_ptr<EndlessAnimation>>& endless);  // below, with the animations
}  // namespace

void View::applyEffect() {
  if (drawn_) return;
  applyEffect(alpha_);
}

// A translucent view without subviews, background or border fades by painting with a lower
// opacity. Otherwise overlapping parts would show through each other, so an opacity effect fades
// the finished picture as a whole. At alpha 0.5 the first kind gets paintOpacity_ 0.5 and no
// effect; the second keeps paintOpacity_ at 1 and gets an effect of 0.5.
void View::applyEffect(double alpha_) {
  // At 0.01 and below shownAt() hides the view anyway, so neither way of fading is set up.
  const bool translucent = alpha_ < 1.0 && alpha_ > 0.01;
  const bool paintsAlone = subviews_.empty() && backgroundColor_.isClear() && borderWidth_ <= 0;
  const double opacity = translucent && paintsAlone ? alpha_ : 1.0;
  if (opacity != paintOpacity_) {
    paintOpacity_ = opacity;
    widget_->update();
  }
  // Mid-animation or turning, what is drawn may not cover the view.
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, !translucent && alpha_ > 0.01 && !drawn_ && !spinDrawn(endless_) &&
                                                    cornerRadius_ <= 0 && transform_.isIdentity() &&
                                                    drawsOpaqueContent());
  if (translucent && !paintsAlone) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget_->graphicsEffect());
    if (!effect) {
      effect = new QGraphicsOpacityEffect(widget_);
      widget_->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha_);
  } else if (widget_->graphicsEffect()) {
    // QWidget deletes the effect it had when another one, or null, is set.
    widget_->setGraphicsEffect(nullptr);
  }
}

// The widget mask also cuts child widgets, which the clip path in paint() cannot do, as that one
// limits only this view's own drawing. The path is built from the current size, hence the call in
// setFrame() after a resize.
void View::applyMask() {
  if (clipsToBounds_ && cornerRadius_ > 0 && !frame_.isEmpty()) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, frame_.width(), frame_.height()), cornerRadius_, cornerRadius_);
    widget_->setMask(QRegion(path.toFillPolygon().toPolygon()));
  } else {
    widget_->clearMask();
  }
}

void View::setBackgroundColor(const Color& color) {
  backgroundColor_ = color;
  applyEffect();
  widget_->update();
}

void View::setCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  applyMask();
  applyEffect();
  widget_->update();
}

void View::setBorderWidth(double width) {
  borderWidth_ = std::max(0.0, width);
  applyEffect();
  widget_->update();
}

// WA_OpaquePaintEvent promises Qt that painting covers the whole widget. When the answer of
// drawsOpaqueContent() changes, the attribute has to be worked out again, or pixels left unpainted
// could keep old content.
void View::opaqueContentChanged() { applyEffect(); }

void View::setBorderColor(const Color& color) {
  borderColor_ = color;
  widget_->update();
}

void View::setClipsToBounds(bool clips) {
  clipsToBounds_ = clips;
  applyMask();
  widget_->update();
}

Color View::tintColor() const {
  // The nearest view up the chain with a tint of its own decides, starting with this one; the
  // system tint is the fallback.
  for (const View* v = this; v; v = v->superview_) {
    if (v->hasTint_) return v->tint_;
  }
  return Color::systemTint();
}

void View::setTintColor(const Color& color) {
  hasTint_ = true;
  tint_ = color;
  // The whole subtree is told, including views that have a tint of their own and so keep their
  // colour.
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    v->tintColorDidChange();
    v->widget_->update();
    for (auto& s : v->subviews_) stack.push_back(s.get());
  }
}

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  applyEffect();
  widget_->update();
}

void View::setUserInteractionEnabled(bool enabled) {
  userInteractionEnabled_ = enabled;
  applyPointerTransparency();
}

void View::paint(QPainter& painter) {
  QRectF r(0, 0, frame_.width(), frame_.height());
  // A spin turns only this view's own painting about its centre: spinTurns_ of 0.25 is 90 degrees.
  // The widget stays in place, and subviews, being widgets themselves, do not turn.
  if (spinTurns_ != 0) {
    painter.translate(r.center());
    painter.rotate(360 * spinTurns_);
    painter.translate(-r.center());
  }
  painter.setRenderHint(QPainter::Antialiasing);
  if (!backgroundColor_.isClear()) {
    if (cornerRadius_ > 0) {
      QPainterPath path;
      path.addRoundedRect(r, cornerRadius_, cornerRadius_);
      painter.fillPath(path, qt::color(backgroundColor_));
    } else {
      painter.fillRect(r, qt::color(backgroundColor_));
    }
  }
  // The saved state keeps the clip, and whatever draw() changes on the painter, away from the
  // border drawn afterwards.
  painter.save();
  if (clipsToBounds_ && cornerRadius_ > 0) {
    QPainterPath path;
    path.addRoundedRect(r, cornerRadius_, cornerRadius_);
    painter.setClipPath(path);
  }
  draw(painter, Rect(0, 0, frame_.width(), frame_.height()));
  painter.restore();
  if (borderWidth_ > 0 && !borderColor_.isClear()) {
    QPen pen(qt::color(borderColor_));
    pen.setWidthF(borderWidth_);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen strokes half its width to either side of the line, so the line moves in by half. With
    // width 4 and radius 10 it runs 2 inside the edge with radius 8, and the outer side of the
    // stroke meets the view's own corner.
    double h = borderWidth_ / 2;
    QRectF inner = r.adjusted(h, h, -h, -h);
    if (cornerRadius_ > 0) {
      painter.drawRoundedRect(inner, std::max(0.0, cornerRadius_ - h), std::max(0.0, cornerRadius_ - h));
    } else {
      painter.drawRect(inner);
    }
  }
}

// ---- hierarchy ----

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  // Refusing the view itself and its ancestors keeps the tree free of cycles; the loops that climb
  // superview_ would otherwise not end.
  if (!view || view.get() == this || isDescendantOf(view.get())) return;
  Window* oldWindow = view->window();
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t at = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts positions before the removal. Moving A to 2 in [A, B, C] leaves [B, C] and
    // makes the index 1, giving [B, A, C]: still in front of C, as asked. This branch only
    // reorders, so no move callbacks run.
    if (index > at) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    restack();
    return;
  }
  if (view->superview_) view->removeFromSuperview();
  view->willMoveToSuperview(this);
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  view->widget_->setParent(widget_);
  if (subviews_.size() == 1) applyEffect();  // no longer fades by painting alone
  restack();
  // Needs superview_ set above, because the widget's position takes the new parent's bounds origin
  // into account.
  view->applyGeometry();
  // QWidget::setParent() leaves the widget hidden, so visibility has to be applied after it.
  view->applyVisibility();
  view->didMoveToSuperview();
  view->moved(oldWindow);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  // An unknown sibling sends the view to the very back. If the view is already a subview here,
  // insertSubview() corrects the index for its removal.
  insertSubview(std::move(view), it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
  // One past the sibling, since later subviews lie on top; an unknown sibling puts the view at the
  // very front.
  insertSubview(std::move(view),
                it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  // The copy keeps the view alive between the erase and the reinsertion, when the list may have
  // held its only owner.
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
  restack();
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
  restack();
}

void View::restack() {
  // Raising them from first to last leaves the last subview on top, so the widgets' stacking
  // matches the list order.
  for (auto& s : subviews_) s->widget_->raise();
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  Window* oldWindow = window();
  // Focus is given up while the superview_ links are still in place, because isDescendantOf()
  // climbs them to find out whether the responder lies in this subtree.
  if (oldWindow) {
    View* responder = oldWindow->firstResponderView();
    if (responder && responder->isDescendantOf(this)) responder->resignFirstResponder();
  }
  willMoveToSuperview(nullptr);
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                         [&](auto& s) { return s.get() == this; });
  std::shared_ptr<View> keep;  // this view may have no other owner
  if (it != parent->subviews_.end()) {
    keep = *it;
    parent->subviews_.erase(it);
    // Without subviews a translucent view may be able to fade by painting alone again.
    if (parent->subviews_.empty()) parent->applyEffect();
  }
  superview_ = nullptr;
  // A widget without a parent is a top-level window in Qt, so a detached one has to stay hidden.
  widget_->hide();
  widget_->setParent(nullptr);
  didMoveToSuperview();
  moved(oldWindow);
}

void View::moved(Window* oldWindow) {
  if (window() == oldWindow) return;
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    v->didMoveToWindow();
    for (auto& s : v->subviews_) stack.push_back(s.get());
  }
  // A layout requested outside a window only sets needsLayout_ and schedules nothing, so arriving
  // in a window asks again.
  if (window()) setNeedsLayout();
}

// A view counts as its own descendant, which the focus checks and the cycle check in
// insertSubview() rely on. A null argument gives false.
bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

// Searches depth first, beginning with this view, so with duplicate tags the outer or earlier one
// wins.
std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return shared_from_this();
  for (auto& s : subviews_) {
    if (auto found = s->viewWithTag(tag)) return found;
  }
  return nullptr;
}

Window* View::window() const {
  for (const View* v = this; v; v = v->superview_) {
    if (Window* w = const_cast<View*>(v)->asWindow()) return w;
  }
  return nullptr;
}

// The chain must end in a window, with no view on it hidden or nearly transparent. The model's
// alpha is read, so a view still fading out already counts as gone.
bool View::isVisibleOnScreen() const {
  const View* v = this;
  for (; v; v = v->superview_) {
    if (v->hidden_ || v->alpha_ <= 0.01) return false;
    if (v->superview_ == nullptr) break;
  }
  return v && const_cast<View*>(v)->asWindow() != nullptr;
}

// ---- layout ----

void View::setNeedsLayout() {
  needsLayout_ = true;
  if (window()) scheduleLayoutFlush();
}

void View::layoutIfNeeded() {
  // Keeps the view alive if its own layout drops the last outside reference to it.
  auto keep = weak_from_this().lock();
  if (needsLayout_) {
    // Cleared before the call, so a request made from inside layoutSubviews() survives for the
    // next pass. Parents go before children, which lets a subview lay itself out in the frame it
    // was just given.
    needsLayout_ = false;
    layoutSubviews();
  }
  auto subs = subviews_;  // layout may change the list
  for (auto& s : subs) s->layoutIfNeeded();
}

void View::setNeedsDisplay() { widget_->update(); }

Size View::sizeThatFits(Size) const { return frame_.size; }

void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size);
  setFrame({frame_.origin, s});
}

// Measures by really laying out: the view keeps the new width and the subviews their new frames.
// The result is the lowest bottom edge among subviews not hidden, so edges at 40 and 72 with a
// hidden one at 90 give 72, and no subviews give 0.
double View::fittingHeight(double width) {
  setFrame({frame_.x(), frame_.y(), width, frame_.height()});
  // setFrame() raises the flag on a new width, but the layout happens right here and needs no
  // second pass.
  needsLayout_ = false;
  layoutSubviews();
  double bottom = 0;
  for (auto& s : subviews_) {
    if (!s->hidden_) bottom = std::max(bottom, s->frame_.maxY());
  }
  return bottom;
}

// Adds up frame origins minus scroll offsets on the way to the root, whose own frame is left out.
// Transforms are not considered.
Point View::originInWindow() const {
  Point p;
  for (const View* v = this; v && v->superview_; v = v->superview_) {
    p.x += v->frame_.x() - v->superview_->boundsOrigin_.x;
    p.y += v->frame_.y() - v->superview_->boundsOrigin_.y;
  }
  return p;
}

// Points are in bounds coordinates, scroll offset included; a null target means the root's. For a
// view at y = 100 scrolled by 30, a point at 50 lies at 50 - 30 + 100 = 120 in the window. In a
// target at 80 scrolled by 5 it becomes 120 - 80 + 5 = 45.
Point View::convertPoint(Point point, const View* to) const {
  Point mine = originInWindow();
  Point theirs = to ? to->originInWindow() : Point{};
  Point out{point.x - boundsOrigin_.x + mine.x - theirs.x, point.y - boundsOrigin_.y + mine.y - theirs.y};
  if (to) out = out + to->boundsOrigin_;
  return out;
}

Rect View::convertRect(const Rect& rect, const View* to) const { return {convertPoint(rect.origin, to), rect.size}; }

// ---- responders ----

bool View::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponderView() == this;
}

// Answers true when there is nothing to end in this subtree; otherwise the responder decides. The
// argument is ignored.
bool View::endEditing(bool) {
  Window* w = window();
  if (!w) return true;
  View* responder = w->firstResponderView();
  if (!responder || !responder->isDescendantOf(this)) return true;
  return responder->resignFirstResponder();
}

// Climbs to the nearest view with a controller and stops there, so controllers further out are not
// told by this call.
void View::touchesBegan() {
  if (controller_) {
    controller_->touchesBegan();
  } else if (superview_) {
    superview_->touchesBegan();
  }
}

int View::addTapGesture(std::function<void()> action) {
  taps_.push_back({++lastTapId_, std::move(action)});
  return lastTapId_;
}

void View::removeTapGesture(int id) {
  std::erase_if(taps_, [&](const Tap& t) { return t.id == id; });
}

bool View::accessibilityPerformEscape() {
  if (!escapeAction_) return false;
  // The action may close the screen and release this view's last owner.
  auto keep = weak_from_this().lock();
  auto action = escapeAction_;  // the action may replace itself
  action();
  return true;
}

bool View::accessibilityActivate() {
  if (!returnAction_) return false;
  auto keep = weak_from_this().lock();
  auto action = returnAction_;  // the action may replace itself
  action();
  return true;
}

bool View::performTapGestures() {
  if (taps_.empty() || !userInteractionEnabled_) return false;
  auto keep = weak_from_this().lock();
  // The actions run from a copy, so they may add or remove gestures; one removed by an earlier
  // action still runs this time.
  auto taps = taps_;
  for (auto& t : taps) {
    if (t.action) t.action();
  }
  return true;
}

void View::addLongPressGesture(std::shared_ptr<LongPressGestureRecognizer> recognizer) {
  if (recognizer) longPresses_.push_back(std::move(recognizer));
}

void View::removeLongPressGesture(const LongPressGestureRecognizer* recognizer) {
  std::erase_if(longPresses_, [&](const auto& r) { return r.get() == recognizer; });
}

std::string View::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The result is allocated with malloc, hence the free() below, which also accepts the null of a
  // failed call. On failure the raw type name is returned.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

// ---- animation ----

void View::animate(double duration, std::function<void()> changes, std::function<void(bool)> completion) {
  animate(duration, 0, 0, std::move(changes), std::move(completion));
}

// The views an animation's changes touch, with their state before the changes.
struct AnimationContext {
  struct Before {
    std::weak_ptr<View> view;
    Rect frame;
    double alpha;
    Transform transform;
  };
  std::vector<Before> before;
  std::set<const View*> seen;
  void record(View* v) {
    // Only the first change counts: a view whose frame is set twice in one block still animates
    // from the state before both.
    if (!seen.insert(v).second) return;
    before.push_back({v->weak_from_this(), v->frame_, v->alpha_, v->transform_});
  }
};

// A repeating animation or a spin: it runs until ended, then its completion runs once with false.
struct EndlessAnimation {
  std::function<void(bool)> completion;
  // The views moved by the same animate() call; ending the animation through one of them ends it
  // for them all.
  std::vector<std::weak_ptr<View>> views;
  bool spin = false;
  QVariantAnimation* spinner = nullptr;  // a spin's drawing, while drawn
  bool ended = false;
};

namespace {

bool spinDrawn(const std::vector<std::shared_ptr<EndlessAnimation>>& endless) {
  return std::any_of(endless.begin(), endless.end(), [](const auto& e) { return e->spinner != nullptr; });
}
// A stack, because changes may call animate() themselves: what an inner call changes is recorded
// for the inner one only. The entries point at locals of animate() and are popped before it goes
// on.
std::vector<AnimationContext*> contexts;
// Views whose drawn_ is set, as bare pointers; stopDrawnAnimation() takes them out, and the
// destructor calls it.
std::set<View*> drawing;
std::set<View*> spinningViews;

double mix(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

// Has to be called before the value changes. Outside animate() a direct change wins: it ends a
// repeating animation and stops the drawn one, so the new value shows at once, while a spin goes
// on.
void View::willChangeAnimatable() {
  if (!contexts.empty()) {
    contexts.back()->record(this);
  } else {
    endEndlessAnimations(false);
    stopDrawnAnimation();
  }
}

// Stops only the drawing; the spin's entry stays in endless_ until endEndlessAnimations() or a new
// spin removes it. The erase doubles as the test, so a second call returns at once.
void View::stopSpinDrawing() {
  if (!spinningViews.erase(this)) return;
  for (auto& e : endless_) {
    if (!e->spinner) continue;
    QObject::disconnect(e->spinner, nullptr, nullptr, nullptr);
    e->spinner->stop();
    e->spinner->deleteLater();
    e->spinner = nullptr;
  }
  spinTurns_ = 0;
  applyEffect();
  widget_->update();
}

void View::endEndlessAnimations(bool spin) {
  // Collected first, because the loop below erases entries from endless_. With spin false only
  // repeating animations are taken.
  std::vector<std::shared_ptr<EndlessAnimation>> ending;
  for (auto& e : endless_) {
    if (spin || !e->spin) ending.push_back(e);
  }
  if (ending.empty()) return;
  auto keep = weak_from_this().lock();
  for (auto& e : ending) {
    if (e->ended) continue;
    e->ended = true;
    for (auto& weak : e->views) {
      auto view = weak.lock();
      if (!view) continue;
      if (e->spin) view->stopSpinDrawing();
      std::erase(view->endless_, e);
      if (!e->spin) view->stopDrawnAnimation();
    }
  }
  // Completions wait until the views involved have settled, so they may start new animations or
  // release views without disturbing the loop above.
  for (auto& e : ending) {
    if (e->completion) e->completion(false);
  }
}

void View::removeAllAnimations() {
  endEndlessAnimations(true);
  stopDrawnAnimation();
}

void View::startSpinning(double secondsPerTurn) {
  // A new spin replaces the running one.
  stopSpinDrawing();
  // Dropped without endEndlessAnimations(), as a spin is created here without a completion to
  // call.
  std::erase_if(endless_, [](const std::shared_ptr<EndlessAnimation>& e) { return e->spin; });
  auto spin = std::make_shared<EndlessAnimation>();
  spin->spin = true;
  spin->views.push_back(weak_from_this());
  auto* anim = new QVariantAnimation(widget_);
  anim->setStartValue(0.0);
  anim->setEndValue(1.0);
  // 1.5 seconds become 1500 ms; the lower bound of 1 ms covers zero and negative times.
  anim->setDuration(std::max(1, static_cast<int>(secondsPerTurn * 1000)));
  anim->setLoopCount(-1);
  spin->spinner = anim;
  QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [this](const QVariant& value) {
    spinTurns_ = value.toDouble();
    widget_->update();
  });
  endless_.push_back(spin);
  spinningViews.insert(this);
  // Runs after the spin is in endless_, because applyEffect() looks there to stop declaring the
  // widget opaque while it turns.
  applyEffect();
  anim->start();
}

void View::stopDrawnAnimation() {
  if (!drawn_) return;
  QVariantAnimation* anim = drawn_;
  // Cleared first, because the apply steps below leave the widget alone while drawn_ is set. They
  // now move it to the model's values, wherever the animation had got to.
  drawn_ = nullptr;
  drawing.erase(this);
  QObject::disconnect(anim, nullptr, nullptr, nullptr);
  anim->stop();
  // Deleted later, since this can be running inside the animation's own finished signal.
  anim->deleteLater();
  applyGeometry();
  applyEffect();
  applyVisibility();
}

void View::finishDrawnAnimations() {
  // Copies, because each stop erases its view from the set being walked. No completion runs from
  // here.
  auto views = drawing;
  for (View* v : views) v->stopDrawnAnimation();
  auto spinners = spinningViews;
  for (View* v : spinners) v->stopSpinDrawing();
}

// Tells whether something drawn will still come to rest by itself. A repeating animation has a
// loop count of -1, and steps flagged AnimationStepOfEndlessLoop are left out too.
bool View::animating() {
  // Endless animations never settle, so they do not count.
  return std::any_of(drawing.begin(), drawing.end(),
                     [](View* v) { return v->drawn_ && !v->drawnLoopStep_ && v->drawn_->loopCount() >= 0; });
}

// Runs the changes at once, so the model holds the final values when this returns; only the
// drawing travels from the recorded state. A duration of zero draws nothing and shows the result
// immediately. An ordinary completion hangs on a timer of its own, so it also comes, with true,
// when nothing changed or the drawing was stopped early.
void View::animate(double duration, double delay, unsigned options, std::function<void()> changes,
                   std::function<void(bool)> completion) {
  AnimationContext context;
  contexts.push_back(&context);
  if (changes) changes();
  contexts.pop_back();
  duration = std::max(0.0, duration);
  delay = std::max(0.0, delay);
  const bool reverses = options & AnimationAutoreverse;
  std::shared_ptr<EndlessAnimation> endless;
  // Repeating with no duration is treated as an ordinary change, whose completion comes after the
  // delay.
  if ((options & AnimationRepeat) && duration > 0) {
    endless = std::make_shared<EndlessAnimation>();
    endless->completion = std::move(completion);
  }
  if (duration > 0) {
    QEasingCurve::Type curve = QEasingCurve::InOutQuad;
    // The curve occupies bits 16 and 17 of the options; a value not listed keeps ease-in-out.
    switch (options & (3u << 16)) {
      case AnimationCurveEaseIn: curve = QEasingCurve::InQuad; break;
      case AnimationCurveEaseOut: curve = QEasingCurve::OutQuad; break;
      case AnimationCurveLinear: curve = QEasingCurve::Linear; break;
      default: break;
    }
    for (const auto& b : context.before) {
      auto view = b.view.lock();
      if (!view) continue;
      // Ended before the target values are read below, because the completion of a repeating
      // animation may change this view again.
      view->endEndlessAnimations(false);
      view->stopDrawnAnimation();
      // The start is the model's old value, not the place drawn when an earlier animation was
      // interrupted: a view stopped halfway from 0 to 100 and sent back to 0 starts at 100.
      Rect fromFrame = b.frame, toFrame = view->frame_;
      double fromAlpha = b.alpha, toAlpha = view->alpha_;
      Transform fromT = b.transform, toT = view->transform_;
      auto* anim = new QVariantAnimation(view->widget_);
      anim->setStartValue(0.0);
      if (reverses) {
        // Out and back form one Qt animation of double length: 0.5 seconds give 1000 ms, with the
        // target reached in the middle. When it finishes, stopDrawnAnimation() puts the view at
        // the model's value, which is the target.
        anim->setKeyValueAt(0.5, 1.0);
        anim->setEndValue(0.0);
      } else {
        anim->setEndValue(1.0);
      }
      anim->setDuration(static_cast<int>(duration * (reverses ? 2000 : 1000)));
      anim->setEasingCurve(curve);
      if (endless) {
        anim->setLoopCount(-1);
        endless->views.push_back(view);
        view->endless_.push_back(endless);
      }
      View* raw = view.get();
      raw->drawn_ = anim;
      raw->drawnLoopStep_ = options & AnimationStepOfEndlessLoop;
      drawing.insert(raw);
      // Reads drawn_, so it has to follow the assignment: a view fading out stops taking the
      // pointer from here on.
      raw->applyPointerTransparency();
      auto show = [raw, fromFrame, toFrame, fromAlpha, toAlpha, fromT, toT](double t) {
        Rect f{mix(fromFrame.x(), toFrame.x(), t), mix(fromFrame.y(), toFrame.y(), t),
               mix(fromFrame.width(), toFrame.width(), t), mix(fromFrame.height(), toFrame.height(), t)};
        Transform tr{mix(fromT.a, toT.a, t), mix(fromT.b, toT.b, t), mix(fromT.c, toT.c, t),
                     mix(fromT.d, toT.d, t), mix(fromT.tx, toT.tx, t), mix(fromT.ty, toT.ty, t)};
        double alpha = mix(fromAlpha, toAlpha, t);
        raw->applyGeometry(f, tr);
        raw->applyEffect(alpha);
        raw->applyVisibility(alpha);
      };
      // The setters have already shown the final state, so the old one is put back now and holds
      // through the delay. For a fade from 1 to 0, setAlpha() has hidden the widget and this makes
      // it visible again.
      show(0);
      QObject::connect(anim, &QVariantAnimation::valueChanged, anim,
                       [show](const QVariant& value) { show(value.toDouble()); });
      QObject::connect(anim, &QAbstractAnimation::finished, anim, [raw, anim] {
        if (raw->drawn_ == anim) raw->stopDrawnAnimation();
      });
      // With anim as the context, Qt drops the delayed start if the animation is deleted first.
      QTimer::singleShot(static_cast<int>(delay * 1000), anim, [anim] { anim->start(); });
    }
  }
  // The completion has moved into the endless record and runs with false when the animation is
  // ended.
  if (endless) return;
  // Covers the whole run: 0.3 seconds with reversal and a delay of 0.1 give 0.7.
  foundation::after(duration * (reverses ? 2 : 1) + delay, [completion = std::move(completion)] {
    if (completion) completion(true);
  });
}

// The two unnamed spring parameters are ignored: the motion uses the curves of animate() and does
// not overshoot.
void View::animateWithSpring(double duration, double delay, double, double, unsigned options,
                             std::function<void()> changes, std::function<void(bool)> completion) {
  animate(duration, delay, options, std::move(changes), std::move(completion));
}

double View::wheelNotch() {
  // Lines of text as the app's lists set them.
  constexpr double kLine = 20;
  // Three scroll lines give 60 points a notch; a setting of 0 still moves one line.
  return std::max(1, QApplication::wheelScrollLines()) * kLine;
}

// ---- widget ----

ViewWidget::ViewWidget(View* owner) : owner_(owner) {}

void ViewWidget::paintEvent(QPaintEvent*) {
  if (!owner_) return;
  QPainter painter(this);
  if (owner_->paintOpacity_ < 1.0) painter.setOpacity(owner_->paintOpacity_);
  owner_->paint(painter);
}

namespace {
Point localPoint(const QPointF& p) { return {p.x(), p.y()}; }
// A press that no view took reaches the first controller's root view on its way up: that is
// where the responder chain's touch start begins.
const QEvent* lastTouchStart = nullptr;
// The widget whose view follows the press in progress: the one that took it, or the ancestor a
// drag went on to. Qt sends the rest of a press to the widget under the pointer at the press, to
// rise from there through its parents; that widget may leave them meanwhile (the row a drag began
// on scrolls out of its list and waits in the pool), so what reaches it is passed on from here.
QPointer<ViewWidget> pressHolder;
}  // namespace

void ViewWidget::mousePressEvent(QMouseEvent* event) {
  tracking_ = tapping_ = pressMoved_ = false;
  if (!owner_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressHolder = nullptr;
  auto keep = owner_->weak_from_this().lock();
  pressAt_ = event->position();
  Point p = localPoint(event->position());
  p = p + owner_->boundsOrigin_;
  // Gestures come before the view's own handling: mousePressed() is not asked now, but on release
  // if the press turns out to be short.
  if ((owner_->hasTapGestures() || !owner_->longPresses_.empty()) && owner_->isUserInteractionEnabled()) {
    tapping_ = true;
    pressHolder = this;
    auto presses = owner_->longPresses_;
    for (auto& r : presses) r->pressDown();
    event->accept();
    return;
  }
  if (owner_->mousePressed(p)) {
    tracking_ = true;
    pressHolder = this;
    event->accept();
    return;
  }
  if (owner_->viewController() && lastTouchStart != event) {
    lastTouchStart = event;
    owner_->touchesBegan();
  }
  event->ignore();
}

// Offers the press to the ancestors from the nearest outwards, in their own coordinates, and
// returns the first that takes it. An ancestor with interaction disabled ends the search with
// null. With followsOn the taker's widget also gets the rest of the press; a press that is already
// over passes false.
View* ViewWidget::handOver(QPointF position, bool followsOn) {
  Point from = localPoint(position) + owner_->boundsOrigin_;
  for (View* a = owner_->superview(); a; a = a->superview()) {
    if (!a->isUserInteractionEnabled()) return nullptr;
    if (a->mousePressed(owner_->convertPoint(from, a))) {
      // mapTo() needs a real ancestor, and mousePressed() may have changed the tree.
      if (followsOn && a->widget_ && a->widget_->isAncestorOf(this)) {
        a->widget_->takeOverPress(mapTo(a->widget_, position));
      }
      return a;
    }
  }
  return nullptr;
}

void ViewWidget::takeOverPress(QPointF at) {
  tracking_ = true;
  tapping_ = pressMoved_ = false;
  pressAt_ = at;
  pressHolder = this;
}

// Sends a move or release to the widget holding the press, when that is another one. The position
// goes through global coordinates, since the two may no longer share a parent. The holder's
// handler calls this again, finds itself as the holder and carries on.
bool ViewWidget::passOnToHolder(QMouseEvent* event) {
  ViewWidget* holder = pressHolder.data();
  if (!holder || holder == this) return false;
  QMouseEvent passed(event->type(), holder->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers());
  if (event->type() == QEvent::MouseButtonRelease) {
    holder->mouseReleaseEvent(&passed);
  } else {
    holder->mouseMoveEvent(&passed);
  }
  event->accept();
  return true;
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (passOnToHolder(event)) return;
  if (!owner_) return;
  auto keep = owner_->weak_from_this().lock();
  Point p = localPoint(event->position()) + owner_->boundsOrigin_;
  if (tapping_) {
    QPointF d = event->position() - pressAt_;
    double distance = std::hypot(d.x(), d.y());
    auto presses = owner_->longPresses_;
    bool held = false;
    for (auto& r : presses) {
      r->pressMoved(distance);
      held = held || r->state() == GestureState::Began;
    }
    // A long press that has begun keeps the press, and movement below the slop may still become a
    // tap.
    if (held || distance < View::kDragSlop) return;
    // Stays set even if the pointer returns, so the release is no tap. While no ancestor takes the
    // drag, further moves beyond the slop offer it again.
    pressMoved_ = true;
    // The ancestor is offered the point where the press began and then gets the present one as a
    // move, so it sees the whole drag.
    if (View* to = handOver(pressAt_, true)) {
      tapping_ = false;
      to->mouseMoved(owner_->convertPoint(p, to));
    }
    return;
  }
  if (tracking_) {
    QPointF d = event->position() - pressAt_;
    if (std::hypot(d.x(), d.y()) >= View::kDragSlop && owner_->passesDragsOn({d.x(), d.y()})) {
      if (View* to = handOver(pressAt_, true)) {
        tracking_ = false;
        owner_->mouseReleased(p, false);  // the control lets go without acting
        to->mouseMoved(owner_->convertPoint(p, to));
        return;
      }
    }
    owner_->mouseMoved(p);
    return;
  }
  // Qt sends the moves to the widget under the press, not to the ancestor that took it.
  event->ignore();
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (passOnToHolder(event)) return;
  // Let go before any action runs, since an action may close this view or start something new.
  if (pressHolder == this) pressHolder = nullptr;
  if (!owner_) return;
  auto keep = owner_->weak_from_this().lock();
  bool inside = rect().contains(event->position().toPoint());
  Point p = localPoint(event->position()) + owner_->boundsOrigin_;
  if (tapping_) {
    tapping_ = false;
    bool pressed = false;
    auto presses = owner_->longPresses_;
    for (auto& r : presses) {
      // Read before pressUp(), which may change the state; a long press that had begun must not
      // also count as a tap.
      bool began = r->state() == GestureState::Began;
      r->pressUp();
      pressed = pressed || began;
    }
    if (pressed || pressMoved_ || !inside) return;
    if (owner_->hasTapGestures()) {
      owner_->performTapGestures();
    } else if (owner_->mousePressed(localPoint(pressAt_) + owner_->boundsOrigin_)) {
      // A control that also knows a long press: the short press is its own tap.
      owner_->mouseReleased(p, inside);
    } else if (View* to = handOver(pressAt_, false)) {
      // Only long presses here: a short press is a tap of whatever lies beneath.
      to->mouseReleased(owner_->convertPoint(p, to), inside);
    }
    return;
  }
  if (tracking_) {
    tracking_ = false;
    owner_->mouseReleased(p, inside);
    return;
  }
  event->ignore();
}

// With three scroll lines, one notch of 120 scrolls 60 points and a finer wheel's step of 30
// scrolls 15. An event the view does not use is ignored, so Qt offers it to the parent widget.
void ViewWidget::wheelEvent(QWheelEvent* event) {
  if (!owner_) {
    event->ignore();
    return;
  }
  auto keep = owner_->weak_from_this().lock();
  // A touchpad gives the distance itself; a mouse wheel gives notches of 120.
  QPointF d = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * View::wheelNotch()
                                           : QPointF(event->pixelDelta());
  Point at = localPoint(event->position()) + owner_->boundsOrigin_;
  if (owner_->wheelScrolled(at, {d.x(), d.y()})) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace ui
