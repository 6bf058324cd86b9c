#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace ui {

class LongPressGestureRecognizer;
class ViewController;
class ViewWidget;
class Window;
struct EndlessAnimation;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// Animation options, combinable; the timing curve only shapes what is drawn in between.
enum AnimationOption : unsigned {
  AnimationCurveEaseInOut = 0,
  AnimationAllowUserInteraction = 1u << 1,
  AnimationBeginFromCurrentState = 1u << 2,
  AnimationRepeat = 1u << 3,
  AnimationAutoreverse = 1u << 4,
  AnimationCurveEaseIn = 1u << 16,
  AnimationCurveEaseOut = 2u << 16,
  AnimationCurveLinear = 3u << 16,
  // Marks the animation as one step of motion that goes on until it is stopped (a scrolling
  // notice, a carousel's turns), each step starting the next: a screen counts as settled while
  // only such steps run, as it does with AnimationRepeat.
  AnimationStepOfEndlessLoop = 1u << 24,
};

// A rectangle on screen and the root of everything drawn. A view owns its subviews (shared
// pointers, in drawing order: the last is on top) and is shown by a Qt widget of its own.
// Create views with std::make_shared; a view without a superview is not shown.
//
// Geometry follows the phone toolkit: `frame` is in the superview's coordinates, `bounds` has
// the view's own size and an origin that scroll views move (the content offset).
class View : public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(const Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(const Rect& bounds);  // keeps the centre
  Point center() const { return frame_.center(); }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& transform);

  // Appearance.
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  Color backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(const Color& color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  Color tintColor() const;  // the nearest set tint up the tree, else the system tint
  void setTintColor(const Color& color);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled);

  // Hierarchy.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void removeFromSuperview();
  bool isDescendantOf(const View* view) const;  // true for the view itself
  // Depth-first search of this view and its subviews; null when none has the tag.
  std::shared_ptr<View> viewWithTag(int tag);
  Window* window() const;
  // The controller whose root view this is.
  ViewController* viewController() const { return controller_; }
  // Shown on screen: in a window, not hidden, not transparent, and so are all its ancestors.
  bool isVisibleOnScreen() const;

  // Layout: layoutSubviews runs on layoutIfNeeded after setNeedsLayout (a size change marks it).
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  void layoutIfNeeded();
  void setNeedsDisplay();
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // Height the view needs at `width`: lays it out at that width and takes the lowest bottom of
  // its shown subviews. Cells measure themselves with it.
  virtual double fittingHeight(double width);
  // The size the content needs by itself at the view's width, which fitted cell heights take
  // over a smaller frame; negative where the view has no such measure (a plain view).
  virtual Size intrinsicContentSize() const { return {-1, -1}; }

  Point convertPoint(Point point, const View* to) const;  // `to` null: the window
  Rect convertRect(const Rect& rect, const View* to) const;

  // Editing: ends editing of the first responder among this view and its subviews.
  bool endEditing(bool force);
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return false; }
  virtual bool resignFirstResponder() { return true; }
  bool isFirstResponder() const;

  // Tap gestures: each runs when the view is tapped (the view must accept user interaction).
  int addTapGesture(std::function<void()> action);
  void removeTapGesture(int id);
  bool hasTapGestures() const { return !taps_.empty(); }
  // Runs the tap gestures as a tap would; false when there are none or interaction is off.
  bool performTapGestures();
  // Long presses: a press on the view starts them; a tap gesture runs only when none began.
  void addLongPressGesture(std::shared_ptr<LongPressGestureRecognizer> recognizer);
  void removeLongPressGesture(const LongPressGestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<LongPressGestureRecognizer>>& longPressGestures() const { return longPresses_; }

  // The responder chain's touch start: the view's controller, else the superview.
  virtual void touchesBegan();
  // Dismisses the view as its own cancel does (the desktop's Escape, on whatever lies on top of
  // the window); false when it has no such cancel and stays. By default it runs the escape action.
  virtual bool accessibilityPerformEscape();
  // What closes the panel this view belongs to, as the panel's own cancel does: Escape runs it
  // while the view shows in the window, front-most first.
  void setEscapeAction(std::function<void()> action) { escapeAction_ = std::move(action); }
  // Answers the desktop's Return (Enter) on whatever lies on top of the window, while nothing is
  // being edited: false when Return means nothing to it. By default it runs the return action.
  virtual bool accessibilityActivate();
  // What Return does to the panel this view belongs to (a picker closed as a tap beside it does):
  // run while the view shows in the window, front-most first.
  void setReturnAction(std::function<void()> action) { returnAction_ = std::move(action); }

  // Hooks.
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}

  // How far one notch of the mouse wheel scrolls: as many lines as the desktop says (three unless
  // set otherwise), as a desktop browser scrolls.
  static double wheelNotch();

  // Runtime class name ("ui::Label", "RKPaoMaView").
  std::string className() const;

  // Animations run on the main-queue scheduler: `changes` sets the end state at once (it is what
  // the view reports from then on) and `completion` runs, with true, after delay + duration.
  static void animate(double duration, std::function<void()> changes,
                      std::function<void(bool)> completion = {});
  static void animate(double duration, double delay, unsigned options, std::function<void()> changes,
                      std::function<void(bool)> completion = {});
  static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                unsigned options, std::function<void()> changes,
                                std::function<void(bool)> completion = {});
  // In a real window the change is also drawn in between (frame, alpha, transform), on Qt's own
  // timer; that never changes what views report. This jumps every drawn animation to its end.
  static void finishDrawnAnimations();
  // Whether any drawn animation that ends by itself is running or waiting for its delay; repeating
  // ones and steps of an endless loop do not count.
  static bool animating();
  // AnimationRepeat draws the change over and over (there and back with AnimationAutoreverse);
  // such an animation ends only through removeAllAnimations() on one of its views or a change of
  // one of them outside an animation, and its completion then runs with false.
  //
  // Turns the view's drawing a full turn every `secondsPerTurn` until removeAllAnimations(); the
  // transform it reports stays as set, and changes of the view do not stop it.
  void startSpinning(double secondsPerTurn);
  // Ends the view's animations, repeating ones and a spin included; completions run with false.
  void removeAllAnimations();
  // Whether a repeating animation or a spin runs on the view.
  bool hasEndlessAnimation() const { return !endless_.empty(); }

 protected:
  // For platform views that show a Qt widget of their own kind (a ViewWidget subclass).
  explicit View(ViewWidget* widget);

  // Draws the content above the background and border, in the view's own coordinates.
  virtual void draw(QPainter& painter, const Rect& rect) {}
  // Whether draw() covers every pixel of the view with opaque paint. While the view is also
  // fully visible, nothing below it is drawn (a covered picture is then never even decoded).
  virtual bool drawsOpaqueContent() const { return false; }
  // To call when what drawsOpaqueContent() depends on changes.
  void opaqueContentChanged();
  // How far a press moves, in points, before it is a drag rather than a tap (a hand's jitter
  // on a click stays a click), and the drag's direction is decided.
  static constexpr double kDragSlop = 6;
  // Pointer input from the real window, in the view's coordinates. Return true to take the press
  // (and receive the moves and the release); the default hands it on to the superview.
  virtual bool mousePressed(Point point) { return false; }
  virtual void mouseMoved(Point point) {}
  virtual void mouseReleased(Point point, bool inside) {}
  // The wheel turned with the pointer at `point` by `delta` points (positive y: the wheel turned
  // up, away from the user); one notch of a mouse wheel is wheelNotch() points.
  virtual bool wheelScrolled(Point point, Point delta) { return false; }
  // Whether a press this view took goes on to a scroll view beneath once it has moved by
  // `movement` past the slop (buttons in a list; a list dragged the way only the view around it
  // scrolls); views that follow drags themselves keep them.
  virtual bool passesDragsOn(Point /*movement*/) const { return false; }
  // A change of the bounds origin (scroll views): subviews are placed again.
  void setBoundsOrigin(Point origin);
  virtual void tintColorDidChange() {}
  virtual Window* asWindow() { return nullptr; }

  QWidget* widget() const;

 private:
  friend class ViewWidget;
  friend class ViewController;
  friend class Window;
  friend QWidget* qtWidgetOf(const View& view);

  friend struct AnimationContext;
  void init();
  void applyGeometry();
  void applyGeometry(const Rect& frame, const Transform& transform);
  void applyVisibility();
  void applyVisibility(double alpha);
  bool shownAt(double alpha) const;
  void applyPointerTransparency();
  void applyEffect();
  void applyEffect(double alpha);
  // Records the state before a change inside an animation, or stops a drawn animation otherwise.
  void willChangeAnimatable();
  void stopDrawnAnimation();
  // Ends the view's repeating animations (and its spin too when `spin`).
  void endEndlessAnimations(bool spin);
  void stopSpinDrawing();
  void applyMask();
  void restack();
  void moved(Window* oldWindow);
  void paint(QPainter& painter);
  Point originInWindow() const;

  ViewWidget* widget_ = nullptr;
  QVariantAnimation* drawn_ = nullptr;
  bool drawnLoopStep_ = false;  // drawn_ is a step of an endless loop
  std::vector<std::shared_ptr<EndlessAnimation>> endless_;
  double spinTurns_ = 0;  // drawn only
  // A view without subviews, background or border fades by painting its content translucently
  // rather than through an effect, which would keep a bitmap of the view besides.
  double paintOpacity_ = 1.0;
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  Rect frame_;
  Point boundsOrigin_;
  Transform transform_;
  bool hidden_ = false;
  double alpha_ = 1.0;
  Color backgroundColor_ = Color::clearColor();
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  bool clipsToBounds_ = false;
  bool hasTint_ = false;
  Color tint_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  struct Tap {
    int id;
    std::function<void()> action;
  };
  std::vector<Tap> taps_;
  std::function<void()> escapeAction_;
  std::function<void()> returnAction_;
  int lastTapId_ = 0;
  std::vector<std::shared_ptr<LongPressGestureRecognizer>> longPresses_;
};

}  // namespace ui
