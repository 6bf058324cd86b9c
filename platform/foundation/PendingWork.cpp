#include "platform/foundation/PendingWork.h"

#include <cstdint>
#include <map>

namespace foundation {

namespace {
// By the order the work began in.
std::map<std::uint64_t, std::string>& running() {
  static std::map<std::uint64_t, std::string> works;
  return works;
}
std::uint64_t lastWork = 0;
}  // namespace

std::shared_ptr<void> PendingWork::begin(std::string what) {
  const std::uint64_t id = ++lastWork;
  running().emplace(id, std::move(what));
  return std::shared_ptr<void>(nullptr, [id](void*) { running().erase(id); });
}

int PendingWork::count() { return static_cast<int>(running().size()); }

std::vector<std::string> PendingWork::inFlight() {
  std::vector<std::string> out;
  for (const auto& [id, what] : running()) out.push_back(what.empty() ? "(unnamed)" : what);
  return out;
}

}  // namespace foundation
