#pragma once

#include "platform/sdk/SystemActions.h"

namespace sdk {

// System actions on a desktop: URLs open in the desktop's browser (or its handler of the scheme)
// and a toast in the app's window says which address opened, or that none could; there is no
// dialler, so a confirmed call shows its number in a toast to dial on a phone; there is no
// settings page, which is only logged; leaving quits the event loop with the status. The log
// never carries an address or a number.
class DesktopSystemActions : public SystemActions {
 protected:
  void showURL(const std::string& url) override;
  void showDialler(const std::string& phoneNumber) override;
  void showSettings() override;
  void leave(int status) override;
};

}  // namespace sdk
