#include "devservice/DemoPageKeys.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <memory>

namespace devservice {

namespace {
// Past this many keys the service forgets them all and learns them again; past this many walks,
// it forgets them (a walk then goes on by position).
constexpr std::size_t kDemoPageKeysKept = 100000;
constexpr std::size_t kDemoPageWalksKept = 100000;
}  // namespace

std::optional<DemoPageKeys::Key> DemoPageKeys::find(const std::string& list, long long version, long long page) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto kept = lists_.find(list);
  if (kept == lists_.end() || kept->second.version != version) return std::nullopt;
  auto key = kept->second.pages.find(page);
  if (key == kept->second.pages.end()) return std::nullopt;
  return key->second;
}

void DemoPageKeys::keep(const std::string& list, long long version, long long page, Key key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ >= kDemoPageKeysKept) {
    lists_.clear();
    count_ = 0;
  }
  Kept& kept = lists_[list];
  if (kept.version != version) {
    count_ -= kept.pages.size();
    kept.pages.clear();
    kept.version = version;
  }
  if (kept.pages.insert_or_assign(page, key).second) ++count_;
}

std::optional<DemoPageKeys::Walk> DemoPageKeys::walkOf(const std::string& viewer, const std::string& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto walk = walks_.find({viewer, list});
  if (walk == walks_.end()) return std::nullopt;
  return walk->second;
}

void DemoPageKeys::walked(const std::string& viewer, const std::string& list, Walk walk) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (walks_.size() >= kDemoPageWalksKept && !walks_.count({viewer, list})) walks_.clear();
  walks_.insert_or_assign({viewer, list}, walk);
}

DemoPageKeys& demoPageKeys(LocalService& service) {
  auto keys = std::static_pointer_cast<DemoPageKeys>(
      service.sharedState("page-keys", [] { return std::static_pointer_cast<void>(std::make_shared<DemoPageKeys>()); }));
  // The service keeps it for its whole life.
  return *keys;
}

long long demoListVersion(DemoStore& store, const char* kind, const std::string& id) {
  auto query = store.prepare("SELECT version FROM list_versions WHERE list = :kind || ' ' || :id");
  return query.bind(":kind", kind).bind(":id", id).first() ? query.integer(0) : 0;
}

}  // namespace devservice
