/*
 * Keeps one list of observers and calls those whose name matches a posted notice. Tokens come from
 * a counter that only rises, so a token names one registration and is never given again; posting
 * relies on this to find entries anew while handlers change the list. Nothing here locks the list.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const void* owner,
                                                                  const std::string& name,
                                                                  Handler handler) {
  // Tokens start at 1. Registering the same owner and name twice makes two entries, and both get
  // called.
  entries_.push_back({++last_, owner, name, std::move(handler)});
  return last_;
}

void NotificationCenter::removeObserver(ObserverToken token) {
  std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

// A null owner removes every entry that was added with a null owner.
void NotificationCenter::removeObserver(const void* owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::postNotification(const std::string& name, const void* object,
                                          const Json& userInfo) {
  Notification notification{name, object, userInfo};
  // Observers may add or remove observers while handling: deliver to those present at posting
  // that are still registered when their turn comes.
  std::vector<ObserverToken> targets;
  // Tokens are gathered rather than iterators or pointers, which a handler that adds or removes
  // observers would invalidate.
  for (const Entry& e : entries_) {
    if (e.name == name) targets.push_back(e.token);
  }
  for (ObserverToken token : targets) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) continue;
    Handler handler = it->handler;  // the entry may go away while it runs
    handler(notification);
  }
}

}  // namespace foundation
