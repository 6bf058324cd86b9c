#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace net {

// Hands a message from a second start of the app to the one already running (a local socket
// only the same user can reach). The running app listens; a second start sends and ends. One
// message per connection: a JSON object of at most 1 MiB; anything else is dropped. Main thread
// only.
class InstanceChannel {
 public:
  using Handler = std::function<void(const Json& message)>;

  // The channel of one data directory, so that runs against different data stay apart.
  static std::string nameFor(const std::string& dataDirectory);

  InstanceChannel();
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // Starts listening under `name`; false when another process listens there already. Messages
  // arrive on the main thread.
  bool listen(const std::string& name, Handler handler);

  // Delivers `message` to the process listening under `name`; false when none listens or the
  // message could not be written in time.
  static bool send(const std::string& name, const Json& message);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
