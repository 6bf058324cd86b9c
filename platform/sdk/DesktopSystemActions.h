#pragma once

#include "platform/sdk/SystemActions.h"

namespace sdk {

// System actions on a desktop: URLs open in the desktop's browser (or its handler of the scheme);
// there is no dialler and no settings page, so those are only logged; leaving quits the event
// loop with the status.
class DesktopSystemActions : public SystemActions {
 protected:
  void showURL(const std::string& url) override;
  void showDialler(const std::string& phoneNumber) override;
  void showSettings() override;
  void leave(int status) override;
};

}  // namespace sdk
