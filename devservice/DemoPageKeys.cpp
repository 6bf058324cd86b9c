#include "devservice/DemoPageKeys.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <memory>

namespace devservice {

namespace {
// Past this many keys the service forgets them all and learns them again.
constexpr std::size_t kDemoPageKeysKept = 100000;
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
