#include "platform/sdk/SystemActions.h"

#include "platform/sdk/DesktopSystemActions.h"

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
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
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
    const std::string number = url.substr(start);
    if (number.empty()) return false;
    dial(number);
    return true;
  }
  openedURLs_.push_back(url);
  showURL(url);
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
  exitStatus_ = status;
  leave(status);
}

}  // namespace sdk
