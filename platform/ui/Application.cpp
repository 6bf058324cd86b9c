/*
 * Holds the one app-wide state object and can create an offscreen Qt application for programs
 * without one.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Window.h"

#include <QApplication>

#include <cstdlib>

namespace ui {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::startHeadless(int* argc, char*** argv) {
  if (QApplication::instance()) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt keeps referring to argc and argv, so the caller's must outlive this object.
  static QApplication application(*argc, *argv);
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) { statusBarHidden_ = hidden; }

}  // namespace ui
