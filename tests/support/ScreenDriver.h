#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class DatePicker;
class HorizontalPicker;
class Image;
class MapView;
class PickerView;
class WebView;
}  // namespace ui

namespace testsupport {

// Works a window as a user would: finds what is on screen, taps, types, answers alerts, reads
// the toast, and reports which screens are shown. Only views shown on screen count (in the
// window, not hidden, not transparent, inside the window's area); among several matches the
// front-most wins. While an alert or action sheet is up, only its buttons can be tapped.
class ScreenDriver {
 public:
  explicit ScreenDriver(ui::Window& window) : window_(window) {}

  ui::Window& window() { return window_; }

  // ---- finding ----
  // Every view on screen, back to front.
  std::vector<std::shared_ptr<ui::View>> visibleViews();
  template <class T>
  std::vector<std::shared_ptr<T>> all() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : visibleViews()) {
      if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
    }
    return out;
  }
  // The front-most view of a type.
  template <class T>
  std::shared_ptr<T> find() {
    auto list = all<T>();
    return list.empty() ? nullptr : list.back();
  }
  std::shared_ptr<ui::View> findByTag(int tag);
  // A label's text, a button's title, a text field's text or placeholder (front-most match).
  std::shared_ptr<ui::View> findByText(const std::string& text);
  std::shared_ptr<ui::Button> button(const std::string& title);
  // A text field by its placeholder (or, failing that, its text).
  std::shared_ptr<ui::TextField> textField(const std::string& placeholder);
  // The texts on screen (labels, button titles, fields), back to front.
  std::vector<std::string> visibleTexts();
  bool hasText(const std::string& text) { return findByText(text) != nullptr; }
  // One line per visible text, for failure messages.
  std::string describe();

  // ---- acting ----
  // Taps a view as a finger would: the nearest control (which must be enabled), tap gesture or
  // table row up the tree takes it; otherwise it reaches the responder chain's touch start.
  bool tap(const std::shared_ptr<ui::View>& view);
  bool tap(const std::string& text);
  bool tapTag(int tag);
  bool tapRow(ui::TableView& table, const ui::IndexPath& indexPath);
  // Taps the tab of that title in the visible tab bar.
  bool tapTab(const std::string& title);
  // Starts editing (through the should-begin hook), then types character by character, each
  // through the should-change hook and the change notification. False when editing cannot start.
  bool type(ui::TextField& field, const std::string& text);
  bool type(ui::TextView& view, const std::string& text);
  // Pastes `text` over the whole content: one edit through the hook.
  bool paste(ui::TextField& field, const std::string& text);
  bool deleteBackward(ui::TextField& field, int count = 1);
  // Taps outside any control on the visible screen's view (the responder chain's touch start).
  void tapBackground();

  // ---- scrolling ----
  // A finger drag by `distance` points (positive: the finger moves down / right) and release.
  void drag(ui::ScrollView& scrollView, ui::Point distance, ui::Point velocity = {});
  // Pulls a list down past its top by `distance` and lets go (pull-to-refresh).
  void pullDown(ui::ScrollView& scrollView, double distance = 100);
  // Drags until the end of the content is in view.
  void scrollToBottom(ui::ScrollView& scrollView);
  // A paging swipe to the next (+1) or previous (-1) page.
  void swipePage(ui::ScrollView& scrollView, int direction);

  // ---- mouse ----
  // Real pointer input sent to the window at the centre of a shown view, routed to whichever view
  // is there, as a desktop user's mouse would be.
  // A press held for `seconds` on the virtual clock, then released (a long press).
  bool longPress(const std::shared_ptr<ui::View>& view, double seconds = 1.0);
  // A press, a move by `offset` in ten steps, and a release where the pointer ends; the press at
  // `at` in the view's coordinates (its centre when not given).
  bool mouseDrag(const std::shared_ptr<ui::View>& view, ui::Point offset, std::optional<ui::Point> at = std::nullopt);
  // The same drag a step at a time, as the pointer moves between frames: the press (at the view's
  // centre, or `at` in its coordinates), each move taking the pointer `offset` further, and the
  // release where the pointer is. Moves and the release without a press do nothing.
  bool pressPointer(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at = std::nullopt);
  bool movePointerBy(ui::Point offset);
  bool releasePointer();
  // The wheel turned over the view by `delta` points (negative y: the wheel turned down,
  // towards the user, which shows what is below), as a touchpad reports it.
  bool wheel(const std::shared_ptr<ui::View>& view, ui::Point delta);
  // A mouse wheel turned by whole notches (positive: down, towards the user; `sideways`: a tilt
  // to the right), with the pointer at `at` in the view's coordinates (its centre when not given).
  bool wheelNotches(const std::shared_ptr<ui::View>& view, int notches, std::optional<ui::Point> at = std::nullopt,
                    bool sideways = false);
  // A click (press and release in place) at the centre of a shown view, or at `at` in the
  // view's coordinates.
  bool click(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at = std::nullopt);
  // A click on the clear button a text field shows while it holds text; false when none shows.
  bool clickClearButton(const std::shared_ptr<ui::TextField>& field);
  // A click at a point of the window, on whatever lies there.
  bool clickAt(ui::Point inWindow);
  // The same, while fades and slides are still being drawn (a person clicking mid-animation).
  bool clickAtWhileDrawing(ui::Point inWindow);

  // Makes the window the active one, as the desktop does for the window a person works in (it
  // then gives the keyboard focus on a click, and its shortcuts answer keys).
  void activate();

  // ---- keyboard ----
  // Real key presses sent to the window, reaching whatever has the keyboard focus there: each
  // character of `text` as its key.
  void pressKeys(const std::string& text);
  // The same, one key every `secondsApart` on the virtual clock (a person typing at that pace).
  void pressKeys(const std::string& text, double secondsApart);
  // Clicks the field, deletes what it holds with Backspace and types `text` on the keys; false when
  // the click did not start editing the field.
  bool clickAndRetype(const std::shared_ptr<ui::TextField>& field, const std::string& text);
  // AltLeft (the desktop's back) comes as the windowing system delivers a key, so that the
  // window's shortcuts see it; Left moves the caret one character back.
  enum class Key { Return, Backspace, Tab, ShiftTab, Escape, AltLeft, Left };
  void pressKey(Key key);

  // ---- pickers ----
  // The user turns a wheel to the row of that title and lets go (the delegate hears of it).
  bool pickRow(ui::PickerView& picker, const std::string& title, int component = 0);
  // The user turns a date picker's wheels to the day of `seconds`.
  bool pickDate(ui::DatePicker& picker, double seconds);
  // The user taps the item of that title on a horizontal picker.
  bool pickItem(ui::HorizontalPicker& picker, const std::string& title);

  // ---- messages ----
  // The text of the front-most text-only indicator on screen (title and detail text, joined by a
  // line break when both are set).
  std::optional<std::string> toast();
  // Whether a spinner indicator is showing.
  bool isProgressShowing();
  std::shared_ptr<ui::AlertView> alert();
  std::shared_ptr<ui::ActionSheet> actionSheet();
  // Taps the button of that title on the visible alert (or action sheet).
  bool answerAlert(const std::string& buttonTitle);
  bool answerActionSheet(const std::string& buttonTitle);

  // ---- screens ----
  ui::ViewController* root() { return window_.rootViewController().get(); }
  ui::ViewController* topScreen() { return window_.visibleViewController(); }
  std::string topScreenName();
  // Class names of the visible navigation stack, bottom first.
  std::vector<std::string> navigationStack();
  // The swipe-back gesture on the visible navigation stack.
  bool swipeBack();
  // Lets screen transitions finish: advances the virtual clock by one transition.
  void settle();

  bool saveScreenshot(const std::string& path);

  // ---- web pages ----
  // Spins the event loop until the page has loaded (bounded); false when it did not.
  bool waitForPage(ui::WebView& webView);
  // The result of a script run in the page (null when it gave none in time).
  Json evaluate(ui::WebView& webView, const std::string& script);
  // What the page shows as text ("document.body.innerText").
  std::string pageText(ui::WebView& webView);

  // ---- maps ----
  // Taps the pin of the annotation with that title on the front-most map; false when there is none.
  bool tapAnnotation(const std::string& title);
  // The callout the front-most map shows, if any.
  std::shared_ptr<ui::View> callout();

  // ---- leaving the app ----
  // Addresses handed to other apps and numbers dialled, in order (from the installed system
  // actions).
  static std::vector<std::string> openedURLs();
  static std::vector<std::string> dialledNumbers();

  // ---- photo picking ----
  // Every photo picker from now on is answered with `image` (none: the user cancels).
  static void answerPhotoPickers(std::optional<ui::Image> image);

 private:
  bool blockedByModal(const ui::View& view);
  // Where the pointer goes for a view, in window coordinates; nothing for a view not on screen.
  std::optional<ui::Point> pointerTarget(const std::shared_ptr<ui::View>& view,
                                        std::optional<ui::Point> at = std::nullopt);
  bool sendWheel(ui::Point inWindow, ui::Point pixels, ui::Point angle);
  ui::Window& window_;
  // Where a pressed pointer is, in window coordinates.
  std::optional<ui::Point> pressedPointer_;
};

}  // namespace testsupport
