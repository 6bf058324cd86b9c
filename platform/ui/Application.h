#pragma once

namespace ui {

class Window;

enum class StatusBarStyle { Default, LightContent };
enum class StatusBarAnimation { None, Fade, Slide };

// App-wide state the phone keeps outside any screen: the status bar and the icon badge.
class Application {
 public:
  static Application& shared();
  // For programs that build views without the app around them (benchmarks): the application
  // object, made once on the first call and kept for the life of the process; offscreen unless
  // a platform was chosen.
  static void startHeadless(int* argc, char*** argv);

  Window* keyWindow() const;

  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false);
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long badge) { badge_ = badge < 0 ? 0 : badge; }

 private:
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  long badge_ = 0;
};

}  // namespace ui
