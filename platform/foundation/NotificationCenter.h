#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace foundation {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the poster's object, compared by identity
  Json userInfo;                 // null when the poster gave none
};

// Named notices delivered synchronously, on the poster's thread, in the order observers were added.
class NotificationCenter {
 public:
  using ObserverToken = std::uint64_t;
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // `owner` identifies the observer for removeObserver(owner); it may be null.
  ObserverToken addObserver(const void* owner, const std::string& name, Handler handler);
  void removeObserver(ObserverToken token);
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);

  void postNotification(const std::string& name, const void* object = nullptr,
                        const Json& userInfo = Json());

 private:
  struct Entry {
    ObserverToken token;
    const void* owner;
    std::string name;
    Handler handler;
  };
  std::vector<Entry> entries_;
  ObserverToken last_ = 0;
};

}  // namespace foundation
