#pragma once

#include "platform/sdk/Share.h"

#include <memory>
#include <string>

namespace sdk {

// Sharing on a desktop, where none of the platforms' apps exists: an action sheet over the
// calling screen's window (or the key window) names the share and offers the platforms; picking
// one records what would have been shared with it and a toast in the window shows the platform
// and the text, and that nothing was sent. Every sheet is recorded even when no window can show
// it. The log says only that a sheet was shown.
class DesktopShare : public Share {
 public:
  // The name the sheet shows for a platform ("wxsession": "微信好友"); unknown names as given.
  static std::string platformTitle(const std::string& platform);

 protected:
  void present(ui::ViewController* presenter, size_t index) override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
