#pragma once

#include "platform/sdk/Share.h"

namespace sdk {

// Sharing on a desktop, where none of the platforms' apps exists: the sheet shows the content
// and the platforms; picking one records what would have been shared with it (and logs it).
class DesktopShare : public Share {
 protected:
  void present(void* presenter, size_t index) override;
};

}  // namespace sdk
