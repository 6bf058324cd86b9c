#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class DemoStore;
class LocalService;

// Where the pages of a long list begin, for the lists read ten rows at a time, newest first, by
// a time and an id (a shop's go-to-shop orders and its goods orders).
//
// Each user's walk: the page of a list a user was shown last, with the keys of the row before it
// and of its last row, so that the page after it begins after the last row that user saw (rows
// that came at the top meanwhile push nothing onto it; they show when the list is read from its
// first page again) and the same page asked again begins where it began.
//
// Every user's pages: once a page is read by its position, the key of its last row is kept for
// the page after it and the key of the row before it for itself, so that a page asked out of a
// walk (a jump, the first page after a restart) is read from its key in the list's index instead
// of past every row before it. Those keys hold while the list's version stands (its row in
// list_versions, which its rows' changes count).
//
// What is kept has a bound in bytes, the keys' and the walks' each, and past it the least used go
// first, a list's keys or a user's walk at a time. A user keeps a few walks, the oldest dropped
// first, so that one user's many lists never push out another's walk in progress.
class DemoPageKeys {
 public:
  // The bytes the keys of all lists may take, those the walks of all users may, and the walks a
  // user keeps.
  static constexpr std::size_t kKeysBytes = 16u << 20;
  static constexpr std::size_t kWalksBytes = 8u << 20;
  static constexpr std::size_t kWalksOfAUser = 8;
  struct Key {
    long long at = 0;
    long long id = 0;
  };
  struct Walk {
    long long page = 0;
    std::optional<Key> before;  // none for the first page
    std::optional<Key> last;    // none for a page without rows
    long long version = 0;      // the list's when the page was read
    bool inPlace = false;       // the page was where its number puts it in the list at `version`
  };
  // The key of the last row before page `page` of `list` at `version`; absent when none is kept.
  std::optional<Key> find(const std::string& list, long long version, long long page);
  void keep(const std::string& list, long long version, long long page, Key key);
  // Where the walk of `viewer` (a user's number) through `list` stands; absent before its first page.
  std::optional<Walk> walkOf(const std::string& viewer, const std::string& list);
  void walked(const std::string& viewer, const std::string& list, Walk walk);
  // What the kept keys and walks take, in bytes: their names, their entries and the nodes that hold them.
  std::size_t keptBytes();

 private:
  struct Kept {
    long long version = 0;
    std::map<long long, Key> pages;
    std::uint64_t used = 0;  // its place in keysUsed_
  };
  struct KeptWalk {
    Walk walk;
    std::uint64_t used = 0;  // its place in walksUsed_
  };
  using Lists = std::map<std::string, Kept>;
  using Walks = std::map<std::pair<std::string, std::string>, KeptWalk>;  // by viewer, then list
  static std::size_t bytesOf(const Lists::value_type& list);
  static std::size_t bytesOf(const Walks::value_type& walk);
  void touch(Lists::iterator list);
  void touch(Walks::iterator walk);
  void forget(Lists::iterator list);
  void forget(Walks::iterator walk);

  std::mutex mutex_;
  std::uint64_t clock_ = 0;  // counts uses: the lower, the longer unused
  Lists lists_;
  std::map<std::uint64_t, Lists::iterator> keysUsed_;
  std::size_t keyBytes_ = 0;
  Walks walks_;
  std::map<std::uint64_t, Walks::iterator> walksUsed_;
  std::size_t walkBytes_ = 0;
};

// The service's keys.
DemoPageKeys& demoPageKeys(LocalService& service);
// The version of `list` now ("<kind> <id>", as list_versions names it); 0 before its first change.
long long demoListVersion(DemoStore& store, const char* kind, const std::string& id);

// Page `page` (from 1) of ten rows of the list `list` at `version`, as `viewer` walks it: read by
// `afterKey` (the page's rows after a key) where the viewer's walk or the list's kept keys say where
// it begins, else by `fromRow` (`count` rows from the `skip`th on), each giving the rows with their
// keys. With `keep`, the keys of a page read where its number puts it are kept for every user.
template <typename Row>
std::vector<Row> demoListPage(LocalService& service, const std::string& viewer, const std::string& list, long long version,
                              long long page, bool keep,
                              const std::function<std::vector<std::pair<DemoPageKeys::Key, Row>>(DemoPageKeys::Key)>& afterKey,
                              const std::function<std::vector<std::pair<DemoPageKeys::Key, Row>>(long long count, long long skip)>& fromRow) {
  constexpr long long kSize = 10;
  DemoPageKeys& keys = demoPageKeys(service);
  const std::optional<DemoPageKeys::Walk> walk = page > 1 ? keys.walkOf(viewer, list) : std::nullopt;
  std::optional<DemoPageKeys::Key> before;
  std::vector<std::pair<DemoPageKeys::Key, Row>> rows;
  // A page of the walk is where its number puts it while the list has not changed since.
  bool inPlace = true;
  if (walk && walk->page + 1 == page && walk->last) {
    // The next page of the viewer's walk: after the last row it was shown.
    before = walk->last;
    rows = afterKey(*before);
    inPlace = walk->inPlace && walk->version == version;
  } else if (walk && walk->page == page && walk->before) {
    // The same page again: from where it began.
    before = walk->before;
    rows = afterKey(*before);
    inPlace = walk->inPlace && walk->version == version;
  } else {
    before = page > 1 ? keys.find(list, version, page) : std::nullopt;
    if (before) {
      rows = afterKey(*before);
    } else if (page > 1) {
      // From the row before the page: its key is the page's.
      rows = fromRow(kSize + 1, (page - 1) * kSize - 1);
      if (!rows.empty()) {
        before = rows.front().first;
        rows.erase(rows.begin());
      }
    } else {
      rows = fromRow(kSize, 0);
    }
  }
  // (Without `keep` the version may yet roll back with the request: nothing is learnt of it.)
  inPlace = inPlace && keep;
  if (inPlace && before) keys.keep(list, version, page, *before);
  if (inPlace && static_cast<long long>(rows.size()) == kSize) keys.keep(list, version, page + 1, rows.back().first);
  keys.walked(viewer, list,
              DemoPageKeys::Walk{page, before, rows.empty() ? before : std::optional(rows.back().first), version, inPlace});
  std::vector<Row> out;
  out.reserve(rows.size());
  for (auto& [key, row] : rows) out.push_back(std::move(row));
  return out;
}

}  // namespace devservice
