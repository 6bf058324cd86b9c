#include "platform/sdk/DesktopShare.h"

#include <QDebug>

namespace sdk {

void DesktopShare::present(void*, size_t index) {
  const ShareRecord& record = records()[index];
  qInfo("share: %s (%zu platforms)", record.shareText.c_str(), record.platforms.size());
}

}  // namespace sdk
