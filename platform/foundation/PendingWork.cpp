/*
 * Keeps a table of work in progress, in which each entry lives as long as the token handed out for
 * it. Ids only rise, so the map's order is the order of beginning.
 */
#include "platform/foundation/PendingWork.h"

#include <cstdint>
#include <map>

namespace foundation {

namespace {
struct Work {
  std::string what;
  std::function<void()> abandon;
};
// By the order the work began in.
std::map<std::uint64_t, Work>& running() {
  static std::map<std::uint64_t, Work> works;
  return works;
}
std::uint64_t lastWork = 0;
}  // namespace

std::shared_ptr<void> PendingWork::begin(std::string what, std::function<void()> abandon) {
  const std::uint64_t id = ++lastWork;
  running().emplace(id, Work{std::move(what), std::move(abandon)});
  // A shared_ptr runs its deleter even for a null pointer, so the last copy to go erases the
  // entry. Erasing an id already cleared does nothing.
  return std::shared_ptr<void>(nullptr, [id](void*) { running().erase(id); });
}

int PendingWork::count() { return static_cast<int>(running().size()); }

std::vector<std::string> PendingWork::inFlight() {
  std::vector<std::string> out;
  for (const auto& [id, work] : running()) out.push_back(work.what.empty() ? "(unnamed)" : work.what);
  return out;
}

void PendingWork::abandonAll() {
  // Copied out first, because an `abandon` may release its token and so erase from the map being
  // walked.
  std::vector<std::function<void()>> abandons;
  for (const auto& [id, work] : running()) {
    if (work.abandon) abandons.push_back(work.abandon);
  }
  for (const auto& abandon : abandons) abandon();
  running().clear();
}

}  // namespace foundation
