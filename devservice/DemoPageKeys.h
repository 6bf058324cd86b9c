#pragma once

#include <cstddef>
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
// a time and an id (a shop's go-to-shop orders and its goods orders): once a page is read, the key
// of its last row is kept for the page after it and the key of the row before it for itself, so
// that the next page, or the same page asked again, is read from its key in the list's index
// instead of past every row before it. A list's keys hold while its version stands (its row in
// list_versions, which its rows' changes count). A service keeps a bounded number of keys.
class DemoPageKeys {
 public:
  struct Key {
    long long at = 0;
    long long id = 0;
  };
  // The key of the last row before page `page` of `list` at `version`; absent when none is kept.
  std::optional<Key> find(const std::string& list, long long version, long long page);
  void keep(const std::string& list, long long version, long long page, Key key);

 private:
  struct Kept {
    long long version = 0;
    std::map<long long, Key> pages;
  };
  std::mutex mutex_;
  std::map<std::string, Kept> lists_;
  std::size_t count_ = 0;
};

// The service's keys.
DemoPageKeys& demoPageKeys(LocalService& service);
// The version of `list` now ("<kind> <id>", as list_versions names it); 0 before its first change.
long long demoListVersion(DemoStore& store, const char* kind, const std::string& id);

// Page `page` (from 1) of ten rows of the list `list` at `version`: read by `afterKey` (the page's
// rows after a key) where the key before the page is kept, else by `fromRow` (`count` rows from
// the `skip`th on), each giving the rows with their keys. With `keep`, the keys it learns are kept.
template <typename Row>
std::vector<Row> demoListPage(LocalService& service, const std::string& list, long long version, long long page, bool keep,
                              const std::function<std::vector<std::pair<DemoPageKeys::Key, Row>>(DemoPageKeys::Key)>& afterKey,
                              const std::function<std::vector<std::pair<DemoPageKeys::Key, Row>>(long long count, long long skip)>& fromRow) {
  constexpr long long kSize = 10;
  DemoPageKeys& keys = demoPageKeys(service);
  std::optional<DemoPageKeys::Key> before = page > 1 ? keys.find(list, version, page) : std::nullopt;
  std::vector<std::pair<DemoPageKeys::Key, Row>> rows;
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
  if (keep && before) keys.keep(list, version, page, *before);
  if (keep && static_cast<long long>(rows.size()) == kSize) keys.keep(list, version, page + 1, rows.back().first);
  std::vector<Row> out;
  out.reserve(rows.size());
  for (auto& [key, row] : rows) out.push_back(std::move(row));
  return out;
}

}  // namespace devservice
