#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace net {

// Whether the network can be reached, and by what. Where the system offers no network
// information the network is taken to be reachable by Wi-Fi, as a desktop usually is.
class Reachability {
 public:
  // The numbers are the ones the service layer stores and compares.
  enum class Status { unknown = -1, notReachable = 0, reachableViaWWAN = 1, reachableViaWiFi = 2 };
  using StatusHandler = std::function<void(Status)>;

  static Reachability& sharedManager();

  // While monitoring, the handler gets the current status on the next turn of the main queue and
  // then every change. Stopping keeps the handler but reports nothing more.
  void startMonitoring();
  void stopMonitoring();
  bool isMonitoring() const { return monitoring_; }

  Status status() const;
  bool isReachable() const;
  void setStatusChangeHandler(StatusHandler handler) { handler_ = std::move(handler); }

  // For tests and the local stand-in: the status reported from now on, whatever the system says
  // (a change is reported at once while monitoring). clearForcedStatus goes back to the system.
  void forceStatus(Status status);
  void clearForcedStatus();

  static const char* statusName(Status status);

  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

 private:
  Reachability();
  ~Reachability();
  Status systemStatus() const;
  void report();

  class Watcher;
  std::unique_ptr<Watcher> watcher_;
  bool monitoring_ = false;
  std::optional<Status> forced_;
  std::optional<Status> lastReported_;
  StatusHandler handler_;
  unsigned long long generation_ = 0;
};

}  // namespace net
