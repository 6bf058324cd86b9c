#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

// Starts a Qt Network request whose reply Qt's HTTP thread reads at most a bounded amount ahead of
// the app, from the reply's first byte on. Qt applies a reply's read bound only once the request
// has started on its HTTP thread, and the app cannot set it in between: a request that starts
// unbounded reads a fast endless stream as fast as it comes, into memory, past the app's size
// limits and even past an abort. Here the request starts on Qt's HTTP thread together with its
// bound, in one step there, whenever the app's own thread runs.
//
// Until its answer's head comes, an http(s) reply is also watched in real time: Qt can lose a
// request whose connection is reset while it connects (a service that closes its listener with
// connections queued), and a service that goes away may leave a connection open that never
// answers. Every second the watch tries a connection of its own to the request's host and port;
// when the port refuses it (or the host cannot be reached), the reply is aborted and marked as
// ended by a gone service. Main thread only.
class BoundedReply {
 public:
  // `create` hands the request to `network` and returns the reply (a request with a body must have
  // been started within it); the reply is bounded to `readBufferBytes` before it can read.
  static QNetworkReply* start(QNetworkAccessManager& network, const std::function<QNetworkReply*()>& create,
                              std::int64_t readBufferBytes);

  // Whether the reply was ended because its service no longer answers, and why, in a line.
  static bool endedAsServiceGone(const QNetworkReply& reply);
  static std::string serviceGoneReason(const QNetworkReply& reply);

  // Aborts a reply for the app, marked so that its OperationCanceledError is told from that of Qt's
  // own transfer time-out.
  static void abortForApp(QNetworkReply& reply);
  static bool abortedForApp(const QNetworkReply& reply);

  // How many connections the watches have tried so far, in this process.
  static int probesTried();

  // Tests only (null otherwise): runs after Qt has been handed a request and before the request is
  // bounded, where a preempted main thread may pause.
  static inline void (*pauseForTests)() = nullptr;
};

}  // namespace net
