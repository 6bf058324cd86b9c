/*
 * Tracks whether an on-screen keyboard counts as shown and which pad, if any, stands in for it.
 * Text inputs report focus through inputBegan() and inputEnded(), which place or remove the pad,
 * update the shared state and then post the notification. While a pad is shown, pressShownPadKey()
 * and moveAmongShownPadBoxes() search its view tree to turn desktop keys into taps and focus
 * moves; typedOn() is a separate text filter that touches no state.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Tap.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {
bool keyboardShown = false;
// Counts live Handover objects rather than using a flag, so nested ones work: inputEnded() stays
// silent until the last is destroyed.
int handovers = 0;
// Weak, so this state does not keep a pad alive after its owners let go of it.
std::weak_ptr<View> shownPad;

void hideInputView() {
  if (auto pad = shownPad.lock()) pad->removeFromSuperview();
  shownPad.reset();
}
}  // namespace

Keyboard::Handover::Handover() { ++handovers; }
Keyboard::Handover::~Handover() { --handovers; }

bool Keyboard::isShown() { return keyboardShown; }

std::shared_ptr<View> Keyboard::shownInputView() { return shownPad.lock(); }

void Keyboard::inputBegan(View& input, const std::shared_ptr<View>& inputView) {
  Window* window = input.window();
  if (!window) return;
  // Inputs that share one input view (a pad holding fields of its own) keep it in place as focus
  // moves between them: taking it out of the window would end the editing of the field inside it.
  const bool keepShown = inputView && shownPad.lock() == inputView && inputView->window() == window;
  if (!keepShown) hideInputView();
  double height = kHeight;
  Rect area = window->bounds();
  if (inputView) {
    // A pad without a height gets the keyboard's: in a 667-high window it takes 216 and starts at
    // y = 451.
    if (inputView->frame().height() > 0) height = inputView->frame().height();
    inputView->setFrame({0, area.height() - height, area.width(), height});
    if (!keepShown) window->addSubview(inputView);
    shownPad = inputView;
  }
  keyboardShown = true;
  Json info = {
      {FrameEndUserInfoKey, {{"x", 0}, {"y", area.height() - height}, {"width", area.width()}, {"height", height}}},
      {AnimationDurationUserInfoKey, kAnimationDuration}};
  // Posted for each input that begins, even if the keyboard was already up, since the height may
  // differ. It comes last, so observers find isShown() and the pad up to date.
  foundation::NotificationCenter::defaultCenter().postNotification(WillShowNotification, nullptr, info);
}

void Keyboard::inputEnded(View& input) {
  // During a handover the pad and state stay as they are; the next input's inputBegan() keeps or
  // replaces the pad.
  if (handovers > 0 || !keyboardShown) return;
  hideInputView();
  keyboardShown = false;
  Window* window = input.window();
  // An input already out of its window has no bounds to report, so a default Rect stands in.
  // Otherwise the end frame starts at the window's bottom edge and covers none of it.
  Rect area = window ? window->bounds() : Rect{};
  Json info = {
      {FrameEndUserInfoKey, {{"x", 0}, {"y", area.height()}, {"width", area.width()}, {"height", kHeight}}},
      {AnimationDurationUserInfoKey, kAnimationDuration}};
  foundation::NotificationCenter::defaultCenter().postNotification(WillHideNotification, nullptr, info);
}

namespace {

// The shown key of the pad that reads `caption` (a button's title or a key's label), if any.
std::shared_ptr<View> padKeyShowing(const std::shared_ptr<View>& view, const std::string& caption) {
  if (view->isHidden() || view->alpha() <= 0.01) return nullptr;
  // A key's label takes no touch itself: the key around it does.
  if (auto* label = dynamic_cast<Label*>(view.get()); label && label->text() == caption) return view;
  // Must follow the label check, because labels have interaction off by default. From here on, a
  // view that takes no touches rules out its whole subtree.
  if (!view->isUserInteractionEnabled()) return nullptr;
  if (auto* button = dynamic_cast<Button*>(view.get()); button && button->currentTitle() == caption) return view;
  if (dynamic_cast<TextField*>(view.get())) return nullptr;  // a pad's field shows what was typed
  // Depth first; the first match in subview order wins.
  for (const auto& sub : view->subviews()) {
    if (auto key = padKeyShowing(sub, caption)) return key;
  }
  return nullptr;
}

}  // namespace

bool Keyboard::pressShownPadKey(const std::string& typed) {
  auto pad = shownPad.lock();
  if (!pad || !pad->window()) return false;
  pad->layoutIfNeeded();  // the keys as they show
  const std::string caption = typed == "\b" ? std::string(DeleteKeyTitle) : typed;
  auto key = padKeyShowing(pad, caption);
  // Tried second, so a pad with its own "," key gets that one pressed.
  if (!key && typed == ",") key = padKeyShowing(pad, ".");
  // A tap that yields no result counts as not pressed.
  return key && deliverTap(*key).value_or(false);
}

namespace {

// The pad's input boxes that can be clicked, in reading order.
std::vector<std::shared_ptr<TextField>> padBoxesShowing(const View& pad) {
  std::vector<std::shared_ptr<TextField>> boxes;
  std::vector<const View*> stack{&pad};
  while (!stack.empty()) {
    const View* v = stack.back();
    stack.pop_back();
    if (auto* box = dynamic_cast<const TextField*>(v);
        box && box->isEnabled() && box->isUserInteractionEnabled() && box->isVisibleOnScreen()) {
      boxes.push_back(std::static_pointer_cast<TextField>(const_cast<TextField*>(box)->shared_from_this()));
    }
    for (const auto& sub : v->subviews()) stack.push_back(sub.get());
  }
  // Origins are converted out of each box's own coordinates, so boxes nested in different parents
  // can be compared.
  auto place = [](const View& v) { return v.convertPoint(v.bounds().origin, nullptr); };
  std::stable_sort(boxes.begin(), boxes.end(), [&place](const auto& a, const auto& b) {
    const Point pa = place(*a), pb = place(*b);
    // Boxes count as one row only when their y is exactly equal: (120, 50) comes before (10,
    // 50.5).
    return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
  });
  return boxes;
}

}  // namespace

bool Keyboard::moveAmongShownPadBoxes(const View& editing, bool backwards) {
  auto pad = shownPad.lock();
  if (!pad || !pad->window()) return false;
  pad->layoutIfNeeded();
  const auto boxes = padBoxesShowing(*pad);
  const auto count = static_cast<std::ptrdiff_t>(boxes.size());
  if (count < 2) return false;
  const auto at = std::find_if(boxes.begin(), boxes.end(), [&editing](const auto& box) { return box.get() == &editing; });
  // An editing view outside the pad counts as the first box, so Tab goes to the second.
  const std::ptrdiff_t current = at == boxes.end() ? 0 : at - boxes.begin();
  // Adding count - 1 steps back without a negative remainder: with 3 boxes, going back from 0
  // gives (0 + 2) % 3 = 2, and going forward from 2 gives 0.
  const std::ptrdiff_t next = (current + (backwards ? count - 1 : 1)) % count;
  auto box = boxes[static_cast<std::size_t>(next)];
  return box->becomeFirstResponder();
}

std::string Keyboard::typedOn(KeyboardType type, const std::string& text, const std::string& typed) {
  // Tests single bytes, so the bytes of multi-byte UTF-8 characters, full-width digits included,
  // are dropped by the pads.
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  switch (type) {
    case KeyboardType::NumberPad:
      for (char c : typed) {
        if (isDigit(c)) out += c;
      }
      return out;
    case KeyboardType::DecimalPad: {
      // A point already in `text` blocks another. With empty text, "1,2.3" adds "1.23"; with
      // "3.1", typing ",5" adds "5".
      bool point = text.find('.') != std::string::npos;
      for (char c : typed) {
        if (isDigit(c)) {
          out += c;
        } else if ((c == '.' || c == ',') && !point) {
          // The pad's one point key: "," is where some keyboards have it.
          out += '.';
          point = true;
        }
      }
      return out;
    }
    case KeyboardType::PhonePad:
      for (char c : typed) {
        if (isDigit(c) || c == '+' || c == '*' || c == '#') out += c;
      }
      return out;
    default:
      return typed;
  }
}

}  // namespace ui
