#include "platform/sdk/DesktopAnalytics.h"

#include "platform/foundation/UserDefaults.h"

#include <QDebug>

#include <fstream>

namespace sdk {

std::filesystem::path DesktopAnalytics::file() {
  return foundation::UserDefaults::dataDirectory() / "analytics.jsonl";
}

void DesktopAnalytics::write(const Json& record) {
  std::filesystem::path path = file();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << foundation::toJsonText(record) << '\n';
  out.flush();
  if (!out && !warned_) {
    // Analytics must never disturb the app: say it once and go on.
    warned_ = true;
    qWarning("analytics: cannot append to %s", path.string().c_str());
  }
}

}  // namespace sdk
