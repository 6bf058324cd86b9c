#include "platform/ui/Application.h"

#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared() {
  static Application app;
  return app;
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) { statusBarHidden_ = hidden; }

}  // namespace ui
