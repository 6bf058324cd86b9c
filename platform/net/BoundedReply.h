#pragma once

#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

// Starts a Qt Network request whose reply Qt's HTTP thread reads at most a bounded amount ahead of
// the app, from the reply's first byte on. Qt applies a reply's read bound only once the request
// has started on its HTTP thread, and the app cannot set it in between: a request that starts
// unbounded reads a fast endless stream as fast as it comes, into memory, past the app's size
// limits and even past an abort. Here the request starts on Qt's HTTP thread together with its
// bound, in one step there, whenever the app's own thread runs. Main thread only.
class BoundedReply {
 public:
  // `create` hands the request to `network` and returns the reply (a request with a body must have
  // been started within it); the reply is bounded to `readBufferBytes` before it can read.
  static QNetworkReply* start(QNetworkAccessManager& network, const std::function<QNetworkReply*()>& create,
                              std::int64_t readBufferBytes);

  // Tests only (null otherwise): runs after Qt has been handed a request and before the request is
  // bounded, where a preempted main thread may pause.
  static inline void (*pauseForTests)() = nullptr;
};

}  // namespace net
