/*
 * Plays a person in front of the app's window: it finds what shows, acts on it by touch, pointer,
 * wheel or keys, and reads back texts, toasts and alerts. Lookups by tag and text walk
 * visibleViews() backwards, so the later of two matches wins. Taps call the view layer directly,
 * while clicks, mouse drags and keys are sent as Qt events and need the window's native handle.
 * Taps, typing and picker choices first refuse a view that is off screen or behind an alert or
 * action sheet. Where time must pass, a VirtualClock serving as the shared scheduler is advanced
 * by hand.
 */
#include "tests/support/ScreenDriver.h"

#include "platform/foundation/Scheduler.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/HorizontalPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MapAnnotation.h"
#include "platform/ui/MapAnnotationView.h"
#include "platform/ui/MapView.h"
#include "platform/ui/WebView.h"
#include "tests/support/AppTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Tap.h"
#include "tests/support/VirtualClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <sstream>

// Qt's own entry for a key as the windowing system delivers it (shortcuts first), the one Qt's
// test library uses.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace testsupport {

namespace {

// Lists a parent before its children and siblings in their order, so a backward search meets a
// child before its parent. A hidden or nearly clear view takes its whole subtree out with it, and
// so does one outside the window. A view of zero width is still entered, so that its subviews are
// judged by their own frames.
void collect(const std::shared_ptr<ui::View>& view, const ui::Rect& windowRect, ui::Window& window,
             std::vector<std::shared_ptr<ui::View>>& out) {
  if (view->isHidden() || view->alpha() <= 0.01) return;
  ui::Rect inWindow{view->convertPoint(view->bounds().origin, nullptr), view->frame().size};
  if (view.get() != &window && !inWindow.intersects(windowRect) && view->frame().size.width > 0) return;
  out.push_back(view);
  for (auto& sub : view->subviews()) collect(sub, windowRect, window, out);
}

// A view of another kind gives no value, which differs from a field whose text is empty. Button
// titles are not read here, so findByText() checks them itself.
std::optional<std::string> textOf(const ui::View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
  if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->text();
  if (auto* tv = dynamic_cast<const ui::TextView*>(&view)) return tv->text();
  return std::nullopt;
}

}  // namespace

std::vector<std::shared_ptr<ui::View>> ScreenDriver::visibleViews() {
  // The frames are compared with the window below, so a pending layout has to be done first or
  // views would be judged by their old places.
  window_.layoutIfNeeded();
  std::vector<std::shared_ptr<ui::View>> out;
  ui::Rect windowRect = window_.bounds();
  for (auto& sub : window_.subviews()) collect(sub, windowRect, window_, out);
  return out;
}

std::shared_ptr<ui::View> ScreenDriver::findByTag(int tag) {
  auto views = visibleViews();
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if ((*it)->tag() == tag) return *it;
  }
  return nullptr;
}

std::shared_ptr<ui::View> ScreenDriver::findByText(const std::string& text) {
  auto views = visibleViews();
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    // All three ways to match are tried on one view before the next, so a later button wins over
    // an earlier label with the same text. A field answers to its placeholder only while it is
    // empty.
    if (auto t = textOf(**it); t && *t == text) return *it;
    if (auto* field = dynamic_cast<ui::TextField*>(it->get()); field && field->text().empty() &&
                                                              field->placeholder() == text) {
      return *it;
    }
    if (auto* b = dynamic_cast<ui::Button*>(it->get()); b && b->currentTitle() == text) return *it;
  }
  return nullptr;
}

std::shared_ptr<ui::Button> ScreenDriver::button(const std::string& title) {
  auto buttons = all<ui::Button>();
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if ((*it)->currentTitle() == title) return *it;
  }
  return nullptr;
}

std::shared_ptr<ui::TextField> ScreenDriver::textField(const std::string& placeholder) {
  auto fields = all<ui::TextField>();
  // Placeholders are tried on all fields before any typed text, so typed words that equal another
  // field's placeholder do not win over it. Unlike in findByText(), a filled field is still found
  // by its placeholder.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if ((*it)->placeholder() == placeholder) return *it;
  }
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if ((*it)->text() == placeholder) return *it;
  }
  return nullptr;
}

std::vector<std::string> ScreenDriver::visibleTexts() {
  std::vector<std::string> out;
  for (auto& v : visibleViews()) {
    if (auto t = textOf(*v); t && !t->empty()) out.push_back(*t);
  }
  return out;
}

std::string ScreenDriver::describe() {
  std::ostringstream s;
  s << "screen " << topScreenName() << " shows:";
  for (auto& t : visibleTexts()) s << "\n  " << t;
  return s.str();
}

bool ScreenDriver::blockedByModal(const ui::View& view) {
  // An open alert decides alone; the action sheet is asked for only without one. With neither,
  // nothing is blocked.
  std::shared_ptr<ui::View> modal = alert();
  if (!modal) modal = actionSheet();
  return modal && !view.isDescendantOf(modal.get());
}

bool ScreenDriver::tap(const std::shared_ptr<ui::View>& view) {
  if (!view || !view->isVisibleOnScreen() || blockedByModal(*view)) return false;
  // An answer from deliverTap() ends the tap with that result, even when it is false; only an
  // empty answer falls through to the plain touch below.
  if (auto taken = ui::deliverTap(*view)) return *taken;
  // Nothing takes the tap: the touch reaches the nearest view that accepts touches.
  for (ui::View* v = view.get(); v; v = v->superview()) {
    // A view accepts touches only when it and all its ancestors do. One disabled container thus
    // rules out everything inside it, and the search goes on with the views above it.
    bool interactive = true;
    for (ui::View* a = v; a && interactive; a = a->superview()) interactive = a->isUserInteractionEnabled();
    if (interactive) {
      v->touchesBegan();
      return true;
    }
  }
  return false;
}

bool ScreenDriver::tap(const std::string& text) {
  // A control with that title wins over a plain text that reads the same (a bar title, say).
  if (auto b = button(text)) return tap(b);
  // A text found nowhere gives a null view, which tap() answers with false.
  return tap(findByText(text));
}

bool ScreenDriver::tapTag(int tag) { return tap(findByTag(tag)); }

bool ScreenDriver::tapRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (!table.isVisibleOnScreen() || blockedByModal(table)) return false;
  // Scrolled without animation, so that the row is already in place when the tap on the next line
  // comes.
  table.scrollToRow(indexPath, ui::TableViewScrollPosition::None, false);
  return table.tapRow(indexPath);
}

bool ScreenDriver::tapTab(const std::string& title) {
  for (auto& b : all<ui::TabBarButton>()) {
    if (b->titleLabel()->text() == title) return tap(b);
  }
  return false;
}

bool ScreenDriver::type(ui::TextField& field, const std::string& text) {
  if (!field.isVisibleOnScreen() || blockedByModal(field)) return false;
  if (!field.isFirstResponder() && !field.becomeFirstResponder()) return false;
  QString chars = QString::fromStdString(text);
  for (qsizetype i = 0; i < chars.size(); ++i) {
    // A character outside the 16-bit range takes two UTF-16 units and must go in as one insertion,
    // since half of it has no UTF-8 form. For "a" followed by such a character, i = 0 inserts one
    // unit, then i = 1 inserts two and moves on to 3, the end.
    qsizetype n = chars[i].isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
    field.insertText(chars.mid(i, n).toStdString());
    i += n - 1;
  }
  return true;
}

bool ScreenDriver::type(ui::TextView& view, const std::string& text) {
  if (!view.isVisibleOnScreen() || blockedByModal(view)) return false;
  if (!view.isFirstResponder() && !view.becomeFirstResponder()) return false;
  QString chars = QString::fromStdString(text);
  for (qsizetype i = 0; i < chars.size(); ++i) {
    // Pairs are kept together as in a text field; a high surrogate that ends the text goes in by
    // itself.
    qsizetype n = chars[i].isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
    view.insertText(chars.mid(i, n).toStdString());
    i += n - 1;
  }
  return true;
}

bool ScreenDriver::paste(ui::TextField& field, const std::string& text) {
  if (!field.isVisibleOnScreen() || blockedByModal(field)) return false;
  if (!field.isFirstResponder() && !field.becomeFirstResponder()) return false;
  // The range covers the whole present text, so the paste replaces it in a single edit, where
  // type() makes one insertion for each character.
  return field.replaceText({0, ui::TextRange::length16(field.text())}, text);
}

bool ScreenDriver::deleteBackward(ui::TextField& field, int count) {
  // Focus is the only condition here: neither the field's place on screen nor an open alert is
  // looked at.
  if (!field.isFirstResponder() && !field.becomeFirstResponder()) return false;
  for (int i = 0; i < count; ++i) field.deleteBackward();
  return true;
}

void ScreenDriver::tapBackground() {
  // The touch goes to the top screen's controller itself, not to a view at some point, and an open
  // alert does not hold it back.
  if (ui::ViewController* top = topScreen()) top->touchesBegan();
}

void ScreenDriver::drag(ui::ScrollView& scrollView, ui::Point distance, ui::Point velocity) {
  scrollView.beginDragging();
  const int steps = 10;
  // `distance` is the finger's way, split into ten equal steps: {0, -100} becomes ten drags of
  // -10, which bring up content further down. The velocity counts only at the release.
  for (int i = 0; i < steps; ++i) scrollView.dragBy({distance.x / steps, distance.y / steps});
  scrollView.endDragging(velocity);
}

void ScreenDriver::pullDown(ui::ScrollView& scrollView, double distance) {
  // Past the top the content follows the finger at half speed, so the finger travels twice as far.
  scrollView.beginDragging();
  // `distance` is how far the content goes past the top, not the finger. From the top, a distance
  // of 60 takes 12 steps of 10, each moving the content by 5.
  double top = scrollView.minimumContentOffset().y;
  while (scrollView.contentOffset().y > top - distance) {
    double before = scrollView.contentOffset().y;
    scrollView.dragBy({0, 10});
    // A view that does not give way past its top keeps its offset, and the loop would never end
    // without this check.
    if (scrollView.contentOffset().y == before) break;
  }
  scrollView.endDragging({});
}

void ScreenDriver::scrollToBottom(ui::ScrollView& scrollView) {
  // Read once before the drag, so content added while dragging does not move the goal.
  double target = scrollView.maximumContentOffset().y;
  scrollView.beginDragging();
  while (scrollView.contentOffset().y < target) {
    double before = scrollView.contentOffset().y;
    // The last step is cut to what is left, so the drag stops at the bottom and not past it: 100
    // to go are dragged as 40, 40 and 20.
    scrollView.dragBy({0, -std::min(40.0, target - before)});
    if (scrollView.contentOffset().y == before) break;
  }
  scrollView.endDragging({});
}

void ScreenDriver::swipePage(ui::ScrollView& scrollView, int direction) {
  double width = scrollView.bounds().width();
  // Direction 1 moves the finger to the left, towards the next page, and -1 to the right. On a
  // width of 320 the finger covers 128, less than half a page, and lets go with a velocity of 500
  // the same way.
  drag(scrollView, {-direction * width * 0.4, 0}, {-direction * 500.0, 0});
}

namespace {

// Sends a pointer event to the window itself, so that Qt picks the widget under the pointer and
// keeps sending the moves and the release to the one that took the press.
void sendMouseToWindow(ui::Window& window, QEvent::Type type, ui::Point at, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
  QWindow* handle = ui::qt::widget(window)->windowHandle();
  // Without a native handle the event is dropped and the caller is not told, so pointerTarget()
  // and clickAtWhileDrawing() look for the handle before anything is reported as sent.
  if (!handle) return;
  QPointF local(at.x, at.y);
  QMouseEvent event(type, local, local, handle->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &event);
}

}  // namespace

// Checks that a person could point at the view, brings the screen to rest, and gives the point in
// window coordinates. `at` counts in the view's own coordinates; without it the middle of the
// bounds is taken, with their origin added because bounds need not start at zero.
std::optional<ui::Point> ScreenDriver::pointerTarget(const std::shared_ptr<ui::View>& view,
                                                    std::optional<ui::Point> at) {
  if (!view || !view->isVisibleOnScreen() || blockedByModal(*view)) return std::nullopt;
  // A person points at the screen once what moves has come to rest. Animations are drawn on the
  // real clock while the test's runs virtually, so the drawing is brought to its end first.
  ui::View::finishDrawnAnimations();
  window_.layoutIfNeeded();
  if (!ui::qt::widget(window_)->windowHandle()) return std::nullopt;
  ui::Rect b = view->bounds();
  return view->convertPoint(at.value_or(ui::Point{b.x() + b.width() / 2, b.y() + b.height() / 2}), nullptr);
}

bool ScreenDriver::click(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at) {
  auto point = pointerTarget(view, at);
  // pointerTarget() has already finished the drawn animations, so the click goes straight to the
  // variant that leaves them alone.
  return point && clickAtWhileDrawing(*point);
}

bool ScreenDriver::clickClearButton(const std::shared_ptr<ui::TextField>& field) {
  // Called for its checks and for bringing animations and layout to rest. Its point is not used,
  // because the button's own centre is worked out below.
  if (!pointerTarget(field)) return false;
  // The field's editor draws the button as a child of its own, at its trailing end.
  QWidget* top = ui::qt::widget(window_);
  for (QToolButton* button : ui::qt::widget(*field)->findChildren<QToolButton*>()) {
    // Passes over buttons hidden within the window; isVisibleTo() does not ask whether the window
    // itself is shown.
    if (!button->isVisibleTo(top)) continue;
    const QPoint at = button->mapTo(top, button->rect().center());
    return clickAtWhileDrawing({static_cast<double>(at.x()), static_cast<double>(at.y())});
  }
  return false;
}

bool ScreenDriver::clickAt(ui::Point inWindow) {
  // The pointer meets the screen as the clock has left it: fades that ended are gone from it.
  ui::View::finishDrawnAnimations();
  return clickAtWhileDrawing(inWindow);
}

// Presses and releases at one spot without finishing the drawn animations, so a click can land in
// the middle of a fade. True means that the point lies in the window and the events were sent, not
// that a control took them.
bool ScreenDriver::clickAtWhileDrawing(ui::Point inWindow) {
  if (!ui::qt::widget(window_)->windowHandle() || !window_.bounds().contains(inWindow)) return false;
  sendMouseToWindow(window_, QEvent::MouseButtonPress, inWindow, Qt::LeftButton, Qt::LeftButton);
  sendMouseToWindow(window_, QEvent::MouseButtonRelease, inWindow, Qt::LeftButton, Qt::NoButton);
  return true;
}

namespace {

// Qt passes a key sent to the native window on to the widget with the focus, so the receiver must
// have the focus beforehand. Without a native handle the key is silently dropped.
void sendKeyToWindow(ui::Window& window, int key, const QString& text,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* handle = ui::qt::widget(window)->windowHandle();
  if (!handle) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(handle, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(handle, &release);
}

}  // namespace

void ScreenDriver::pressKeys(const std::string& text) {
  const QString chars = QString::fromStdString(text);
  for (QChar c : chars) {
    // Latin keys carry the code of their upper-case character; others are told by their text.
    const int key = c.unicode() < 0x80 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
    // The text keeps the case that the key code loses: "a" goes out with the code 0x41 and the
    // text "a".
    sendKeyToWindow(window_, key, QString(c));
  }
}

void ScreenDriver::pressKeys(const std::string& text, double secondsApart) {
  auto* clock = dynamic_cast<VirtualClock*>(&foundation::Scheduler::shared());
  for (QChar c : QString::fromStdString(text)) {
    pressKeys(QString(c).toStdString());
    // Lets timers that wait for a pause in typing come due between keys. The clock also moves on
    // after the last key; under another scheduler the keys follow each other without a wait.
    if (clock) clock->advance(secondsApart);
  }
}

bool ScreenDriver::clickAndRetype(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  // The focus is checked after the click, because the Backspaces below would otherwise erase the
  // text of whichever field holds it.
  if (!click(field) || !field->isFirstResponder()) return false;
  sendKeyToWindow(window_, Qt::Key_End, QString());  // the click left the cursor where it landed
  // For "é", stored as 0xC3 0xA9, the first byte gives a Backspace and the second none, as 0xA9 &
  // 0xC0 is 0x80.
  for (const char byte : field->text()) {
    // One Backspace a character: every byte that does not continue a UTF-8 sequence.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) pressKey(Key::Backspace);
  }
  pressKeys(text);
  return true;
}

void ScreenDriver::pressKey(Key key) {
  switch (key) {
    case Key::Return: sendKeyToWindow(window_, Qt::Key_Return, QStringLiteral("\r")); break;
    case Key::Backspace: sendKeyToWindow(window_, Qt::Key_Backspace, QStringLiteral("\b")); break;
    case Key::Tab: sendKeyToWindow(window_, Qt::Key_Tab, QStringLiteral("\t")); break;
    // As the windowing system reports Shift+Tab.
    case Key::ShiftTab: sendKeyToWindow(window_, Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier); break;
    case Key::Escape: sendKeyToWindow(window_, Qt::Key_Escape, QString(QChar(27))); break;
    case Key::Left: sendKeyToWindow(window_, Qt::Key_Left, QString()); break;
    case Key::AltLeft:
      if (QWindow* handle = ui::qt::widget(window_)->windowHandle()) {
        activate();  // a person's keys go to the window the desktop made active
        // This entry tries shortcuts before the focused widget. The sendEvent() used for the other
        // keys goes to the window directly and leaves that step out.
        qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Left, Qt::AltModifier);
      }
      break;
  }
}

void ScreenDriver::activate() {
  QWindow* handle = ui::qt::widget(window_)->windowHandle();
  if (!handle || handle->isActive()) return;
  handle->requestActivate();
  // Activation is only a request to the windowing system, and its result arrives through the event
  // loop; one round lets it come in before the caller's next key.
  QCoreApplication::processEvents();
}

bool ScreenDriver::longPress(const std::shared_ptr<ui::View>& view, double seconds) {
  auto at = pointerTarget(view);
  if (!at) return false;
  sendMouseToWindow(window_, QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
  // The hold takes no real time: the clock moves on while the button is still down, so whatever
  // waits for a long press comes due before the release. Under another scheduler the release
  // follows at once.
  if (auto* clock = dynamic_cast<VirtualClock*>(&foundation::Scheduler::shared())) clock->advance(seconds);
  sendMouseToWindow(window_, QEvent::MouseButtonRelease, *at, Qt::LeftButton, Qt::NoButton);
  return true;
}

bool ScreenDriver::mouseDrag(const std::shared_ptr<ui::View>& view, ui::Point offset, std::optional<ui::Point> from) {
  auto at = pointerTarget(view, from);
  if (!at) return false;
  sendMouseToWindow(window_, QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
  const int steps = 10;
  // Counting from 1 puts the last move exactly where the release happens: an offset of 100 moves
  // to 10, 20 and so on up to 100.
  for (int i = 1; i <= steps; ++i) {
    ui::Point p{at->x + offset.x * i / steps, at->y + offset.y * i / steps};
    // A move is caused by no button but reports the left one as held, which is how Qt tells a drag
    // from a bare hover.
    sendMouseToWindow(window_, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  }
  sendMouseToWindow(window_, QEvent::MouseButtonRelease, *at + offset, Qt::LeftButton, Qt::NoButton);
  return true;
}

bool ScreenDriver::pressPointer(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at) {
  auto point = pointerTarget(view, at);
  if (!point) return false;
  // Kept in window coordinates, so later moves and the release go on from this point even when the
  // view itself moves under the pointer.
  pressedPointer_ = *point;
  sendMouseToWindow(window_, QEvent::MouseButtonPress, *point, Qt::LeftButton, Qt::LeftButton);
  return true;
}

bool ScreenDriver::movePointerBy(ui::Point offset) {
  // Without an earlier pressPointer() there is nothing to move. Offsets add up: two moves by {10,
  // 0} end 20 to the right of the press.
  if (!pressedPointer_) return false;
  *pressedPointer_ = *pressedPointer_ + offset;
  sendMouseToWindow(window_, QEvent::MouseMove, *pressedPointer_, Qt::NoButton, Qt::LeftButton);
  return true;
}

bool ScreenDriver::releasePointer() {
  if (!pressedPointer_) return false;
  const ui::Point at = *pressedPointer_;
  // Cleared before the event is sent, so that anything the release sets off finds no pointer
  // pressed, and a second release gives false.
  pressedPointer_.reset();
  sendMouseToWindow(window_, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  return true;
}

bool ScreenDriver::sendWheel(ui::Point inWindowPoint, ui::Point pixels, ui::Point angle) {
  // The widget under the pointer first, then its parents while they ignore it, as Qt passes on
  // the desktop's own wheel events (an event sent by a program would stop at the first widget).
  QWidget* top = ui::qt::widget(window_);
  QPointF inWindow(inWindowPoint.x, inWindowPoint.y);
  QWidget* target = top->childAt(inWindow.toPoint());
  // Starts with the window's own widget when no child lies under the point, and ends once that
  // widget has had its turn.
  for (QWidget* w = target ? target : top; w; w = w == top ? nullptr : w->parentWidget()) {
    // Each widget gets a new event, since the position is local to it and an earlier widget's
    // answer must not carry over.
    QPointF local = w->mapFrom(top, inWindow);
    QWheelEvent event(local, w->mapToGlobal(local), QPoint(static_cast<int>(pixels.x), static_cast<int>(pixels.y)),
                      QPoint(static_cast<int>(angle.x), static_cast<int>(angle.y)), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
    if (event.isAccepted()) break;
  }
  // True says that the event was offered, not that a widget accepted it.
  return true;
}

bool ScreenDriver::wheel(const std::shared_ptr<ui::View>& view, ui::Point delta) {
  auto at = pointerTarget(view);
  if (!at) return false;
  // `delta` is a distance in pixels, and the angle sent with it is four times as large: 30 pixels
  // go with 120, the angle of one wheel notch.
  return sendWheel(*at, delta, {delta.x * 4, delta.y * 4});
}

bool ScreenDriver::wheelNotches(const std::shared_ptr<ui::View>& view, int notches, std::optional<ui::Point> at,
                                bool sideways) {
  auto point = pointerTarget(view, at);
  if (!point) return false;
  // A mouse wheel reports 120 per notch and no distance; turned down it reports negative values.
  const double angle = -120.0 * notches;
  // Two notches down give -240 on the y axis, or on the x axis when sideways. The pixel distance
  // stays zero, so the receiver has only the angle to go by.
  return sendWheel(*point, {}, sideways ? ui::Point{angle, 0} : ui::Point{0, angle});
}

bool ScreenDriver::pickRow(ui::PickerView& picker, const std::string& title, int component) {
  if (!picker.isVisibleOnScreen() || blockedByModal(picker)) return false;
  for (int row = 0; row < picker.numberOfRowsInComponent(component); ++row) {
    // The first row with exactly this title is taken, and the result is that of the spin. An
    // unknown title leaves the picker where it was.
    if (picker.titleForRow(row, component) == title) return picker.spinToRow(row, component);
  }
  return false;
}

bool ScreenDriver::pickDate(ui::DatePicker& picker, double seconds) {
  // A disabled picker is refused too, so a test cannot set a date that a person could not.
  if (!picker.isVisibleOnScreen() || blockedByModal(picker) || !picker.isEnabled()) return false;
  picker.pickDate(seconds);
  return true;
}

bool ScreenDriver::pickItem(ui::HorizontalPicker& picker, const std::string& title) {
  if (!picker.isVisibleOnScreen() || blockedByModal(picker)) return false;
  for (int item = 0; item < picker.numberOfItems(); ++item) {
    if (picker.titleForItem(item) == title) return picker.tapItem(item);
  }
  return false;
}

std::optional<std::string> ScreenDriver::toast() {
  auto huds = all<ui::ProgressHUD>();
  for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
    auto& hud = *it;
    // Spinners and huds no longer showing are passed over, so the text is that of the last listed
    // hud that still shows one.
    if (!hud->isShowing() || hud->mode() != ui::ProgressHUDMode::Text) continue;
    std::string text = hud->labelText();
    // The line break is put in only between two texts: "Saved" with the details "2 files" reads as
    // two lines, while details alone start without a break.
    if (!hud->detailsLabelText().empty()) text += (text.empty() ? "" : "\n") + hud->detailsLabelText();
    return text;
  }
  return std::nullopt;
}

bool ScreenDriver::isProgressShowing() {
  for (auto& hud : all<ui::ProgressHUD>()) {
    if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Indeterminate) return true;
  }
  return false;
}

std::shared_ptr<ui::AlertView> ScreenDriver::alert() { return find<ui::AlertView>(); }
std::shared_ptr<ui::ActionSheet> ScreenDriver::actionSheet() { return find<ui::ActionSheet>(); }

bool ScreenDriver::answerAlert(const std::string& buttonTitle) {
  auto a = alert();
  // Without an alert the title is looked for on the action sheet. While an alert is open the sheet
  // is not tried, even when the alert has no such button.
  if (!a) return answerActionSheet(buttonTitle);
  for (int i = 0; i < a->numberOfButtons(); ++i) {
    // The index must mean the same button in the titles and in buttons(). The press goes through
    // tap(), with its checks for visibility and modals.
    if (a->buttonTitleAtIndex(i) == buttonTitle) return tap(a->buttons()[static_cast<std::size_t>(i)]);
  }
  return false;
}

bool ScreenDriver::answerActionSheet(const std::string& buttonTitle) {
  auto s = actionSheet();
  if (!s) return false;
  for (int i = 0; i < s->numberOfButtons(); ++i) {
    if (s->buttonTitleAtIndex(i) == buttonTitle) return tap(s->buttons()[static_cast<std::size_t>(i)]);
  }
  return false;
}

std::string ScreenDriver::topScreenName() {
  ui::ViewController* top = topScreen();
  return top ? top->className() : std::string();
}

std::vector<std::string> ScreenDriver::navigationStack() {
  std::vector<std::string> out;
  // Without a visible navigation controller the list stays empty, which is no failure.
  if (ui::NavigationController* nav = window_.visibleNavigationController()) {
    for (auto& vc : nav->viewControllers()) out.push_back(vc->className());
  }
  return out;
}

bool ScreenDriver::swipeBack() {
  ui::NavigationController* nav = window_.visibleNavigationController();
  return nav && nav->swipeBack();
}

void ScreenDriver::settle() {
  // The clock goes first, so that the layout after it takes in what timers and animations changed
  // in those 0.35 seconds. Under another scheduler only the layout is done.
  if (auto* clock = dynamic_cast<VirtualClock*>(&foundation::Scheduler::shared())) clock->advance(0.35);
  window_.layoutIfNeeded();
}

bool ScreenDriver::saveScreenshot(const std::string& path) { return ui::Snapshot::save(window_, path); }

// ---- web pages ----

bool ScreenDriver::waitForPage(ui::WebView& webView) {
  // A web view that has not begun to load is not loading either; asking for an address as well
  // keeps it from passing as done.
  return waitUntil([&] { return !webView.isLoading() && !webView.currentURL().empty(); });
}

Json ScreenDriver::evaluate(ui::WebView& webView, const std::string& script) {
  // The answer arrives through a callback that may run after the wait has given up, so the
  // callback shares ownership of the place it writes to. The optional tells a script that answered
  // null from one that has not answered yet; after a time-out the caller gets null as well.
  auto answer = std::make_shared<std::optional<Json>>();
  webView.evaluateJavaScript(script, [answer](const Json& result) { *answer = result; });
  if (!waitUntil([&] { return answer->has_value(); })) return Json();
  return **answer;
}

std::string ScreenDriver::pageText(ui::WebView& webView) {
  Json text = evaluate(webView, "document.body ? document.body.innerText : ''");
  // An evaluation that timed out gives null, which is no string and so reads as an empty page.
  return text.is_string() ? text.get<std::string>() : std::string();
}

// ---- maps ----

bool ScreenDriver::tapAnnotation(const std::string& title) {
  auto map = find<ui::MapView>();
  if (!map) return false;
  for (const auto& annotation : map->annotations()) {
    if (annotation->title() != title) continue;
    // A pin takes a tap where it is shown; a map that draws no view for it selects it as a tap
    // on its point would.
    auto pin = map->viewForAnnotation(annotation.get());
    if (pin) tap(pin);
    // Covers both a pin whose tap did not select the annotation and a map without a view for it.
    // An annotation the tap has already selected is not selected again.
    if (map->selectedAnnotation() != annotation) map->selectAnnotation(annotation, false);
    settle();
    return true;
  }
  return false;
}

std::shared_ptr<ui::View> ScreenDriver::callout() {
  auto map = find<ui::MapView>();
  return map ? map->openCallout() : nullptr;
}

// ---- leaving the app ----

std::vector<std::string> ScreenDriver::openedURLs() { return sdk::SystemActions::shared().openedURLs(); }

std::vector<std::string> ScreenDriver::dialledNumbers() { return sdk::SystemActions::shared().dialledNumbers(); }

// ---- photo picking ----

void ScreenDriver::answerPhotoPickers(std::optional<ui::Image> image) {
  // The chooser is set for the picker class, not for one picker, so it answers those opened later
  // until another is set. The picture is captured by value because this call returns before a
  // picker asks; an empty one is passed on as it is.
  ui::ImagePickerController::setChooser(
      [image](ui::ImagePickerSourceType, ui::ImagePickerController::Answer answer) { answer(image); });
}

}  // namespace testsupport
