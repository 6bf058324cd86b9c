/*
 * Keeps page keys and users' walks in two bounded caches that drop the least recently used entry.
 * Each cache is a map of entries, a second map from use stamp to entry, and a running byte total.
 * An entry's `used` must match its row in the second map, and its size must be in the total. The
 * public methods take the mutex; the private helpers rely on their caller holding it, since a
 * second lock of it would deadlock.
 */
#include "devservice/DemoPageKeys.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <memory>

namespace devservice {

namespace {
// A node of a std::map beside its value: colour and three links.
constexpr std::size_t kDemoMapNode = 32;
}  // namespace

// The size grows with the number of pages, so a list's old size has to leave the total before its
// pages change.
std::size_t DemoPageKeys::bytesOf(const Lists::value_type& list) {
  return kDemoMapNode + sizeof(Lists::value_type) + list.first.size() + kDemoMapNode + sizeof(decltype(keysUsed_)::value_type) +
         list.second.pages.size() * (kDemoMapNode + sizeof(decltype(Kept::pages)::value_type));
}

std::size_t DemoPageKeys::bytesOf(const Walks::value_type& walk) {
  return kDemoMapNode + sizeof(Walks::value_type) + walk.first.first.size() + walk.first.second.size() + kDemoMapNode +
         sizeof(decltype(walksUsed_)::value_type);
}

void DemoPageKeys::touch(Lists::iterator list) {
  // The old stamp is the index key, so its row goes before the stamp is overwritten. A new entry
  // has stamp 0, which matches no row because the clock hands out 1 first.
  keysUsed_.erase(list->second.used);
  list->second.used = ++clock_;
  keysUsed_.emplace(list->second.used, list);
}

void DemoPageKeys::touch(Walks::iterator walk) {
  walksUsed_.erase(walk->second.used);
  walk->second.used = ++clock_;
  walksUsed_.emplace(walk->second.used, walk);
}

void DemoPageKeys::forget(Lists::iterator list) {
  // The size and the stamp are read through the iterator, so the entry itself is erased last.
  keyBytes_ -= bytesOf(*list);
  keysUsed_.erase(list->second.used);
  lists_.erase(list);
}

void DemoPageKeys::forget(Walks::iterator walk) {
  walkBytes_ -= bytesOf(*walk);
  walksUsed_.erase(walk->second.used);
  walks_.erase(walk);
}

std::optional<DemoPageKeys::Key> DemoPageKeys::find(const std::string& list, long long version, long long page) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto kept = lists_.find(list);
  // A version mismatch counts as a miss and does not refresh the list's place; its old keys stay
  // until `keep` replaces them.
  if (kept == lists_.end() || kept->second.version != version) return std::nullopt;
  auto key = kept->second.pages.find(page);
  if (key == kept->second.pages.end()) return std::nullopt;
  touch(kept);
  return key->second;
}

void DemoPageKeys::keep(const std::string& list, long long version, long long page, Key key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto kept = lists_.find(list);
  if (kept == lists_.end()) {
    kept = lists_.emplace(list, Kept{version, {}, 0}).first;
  } else {
    keyBytes_ -= bytesOf(*kept);
  }
  // Any other version, lower or higher, empties the list, so keys of two versions never mix.
  if (kept->second.version != version) {
    kept->second.pages.clear();
    kept->second.version = version;
  }
  kept->second.pages.insert_or_assign(page, key);
  keyBytes_ += bytesOf(*kept);
  touch(kept);
  // The least used lists go first; this one, just used, is the last to.
  while (keyBytes_ > kKeysBytes && keysUsed_.begin()->second != kept) forget(keysUsed_.begin()->second);
  // The loop stops at this list, so one too big by itself is dropped here, along with the key just
  // added.
  if (keyBytes_ > kKeysBytes) forget(kept);
}

std::optional<DemoPageKeys::Walk> DemoPageKeys::walkOf(const std::string& viewer, const std::string& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto walk = walks_.find({viewer, list});
  if (walk == walks_.end()) return std::nullopt;
  touch(walk);
  return walk->second.walk;
}

void DemoPageKeys::walked(const std::string& viewer, const std::string& list, Walk walk) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto kept = walks_.find({viewer, list});
  if (kept == walks_.end()) {
    // The viewer's walks lie together, ordered by list: a few, of which the least used goes.
    std::size_t count = 0;
    auto oldest = walks_.end();
    for (auto it = walks_.lower_bound({viewer, std::string()}); it != walks_.end() && it->first.first == viewer; ++it) {
      ++count;
      if (oldest == walks_.end() || it->second.used < oldest->second.used) oldest = it;
    }
    // The count is taken before the insert: with 8 walks kept, a ninth list drops one and leaves 8
    // again.
    if (count >= kWalksOfAUser) forget(oldest);
    kept = walks_.emplace(std::pair(viewer, list), KeptWalk{walk, 0}).first;
    walkBytes_ += bytesOf(*kept);
  } else {
    // A walk's size depends only on its names' lengths, so the byte total stands.
    kept->second.walk = walk;
  }
  touch(kept);
  while (walkBytes_ > kWalksBytes && walksUsed_.begin()->second != kept) forget(walksUsed_.begin()->second);
}

std::size_t DemoPageKeys::keptBytes() {
  // One lock covers both totals, so the sum belongs to a single moment.
  std::lock_guard<std::mutex> lock(mutex_);
  return keyBytes_ + walkBytes_;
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
