/*
 * Checks each request to the system, records it, then passes it to the implementation's hook. URLs
 * are accepted by scheme, and a "tel" URL becomes a call() instead of an opened URL. call() only
 * asks the user; dial() runs from the alert's answer, so true from call() means the question was
 * shown, not that a number was dialled.
 */
#include "platform/sdk/SystemActions.h"

#include "platform/sdk/DesktopSystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

#include <cctype>

namespace sdk {

namespace {

std::shared_ptr<SystemActions>& installedSystemActions() {
  static std::shared_ptr<SystemActions> actions = std::make_shared<DesktopSystemActions>();
  return actions;
}

// The scheme of a URL in lower case; empty when it has none.
std::string urlScheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    // A character not allowed in a scheme means the colon belongs to something else, as in
    // "a/b:c", so there is no scheme.
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  // The colon is not at 0, so scheme[0] exists here. A scheme must start with a letter: "1a:x" has
  // none.
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

}  // namespace

SystemActions& SystemActions::shared() { return *installedSystemActions(); }

void SystemActions::install(std::shared_ptr<SystemActions> actions) {
  installedSystemActions() = actions ? std::move(actions) : std::make_shared<DesktopSystemActions>();
}

bool SystemActions::canOpenURL(const std::string& url) const {
  const std::string scheme = urlScheme(url);
  return !scheme.empty() && openableSchemes_.count(scheme) > 0;
}

bool SystemActions::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  if (urlScheme(url) == "tel") {
    // "tel:123" and "tel://123" both name the number after the slashes.
    size_t start = url.find(':') + 1;
    while (start < url.size() && url[start] == '/') ++start;
    return call(url.substr(start));
  }
  openedURLs_.push_back(url);
  showURL(url);
  return true;
}

bool SystemActions::isPhoneNumber(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != ' ' && c != '(' && c != ')') {
      return false;
    }
  }
  // Separators alone, such as "+-", and empty text are refused.
  return digit;
}

bool SystemActions::call(const std::string& phoneNumber) {
  if (!isPhoneNumber(phoneNumber) || !ui::Window::keyWindow()) return false;
  // The system's own prompt: the number alone, and the call only on the user's word.
  std::weak_ptr<bool> alive = alive_;
  auto prompt = std::make_shared<ui::AlertView>(phoneNumber, "", ui::AlertView::PlainCancel{"取消"}, std::vector<std::string>{"呼叫"},
                                                [this, alive, phoneNumber](ui::AlertView&, int index) {
                                                  // Index 1 is "呼叫". The alert can outlive this
                                                  // object, so alive is tested before this is used.
                                                  if (!alive.expired() && index == 1) dial(phoneNumber);
                                                });
  prompt->show();
  return true;
}

void SystemActions::dial(const std::string& phoneNumber) {
  dialledNumbers_.push_back(phoneNumber);
  showDialler(phoneNumber);
}

void SystemActions::openSettings() {
  ++settingsOpened_;
  showSettings();
}

void SystemActions::exit(int status) {
  if (exitStatus_) return;
  // Set before leave(), so a further exit() made from inside it returns at once.
  exitStatus_ = status;
  leave(status);
}

}  // namespace sdk
