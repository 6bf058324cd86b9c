#include "platform/net/Reachability.h"

#include "platform/foundation/Scheduler.h"
#include "platform/net/InterfaceReachability.h"

#include <QSocketNotifier>

#include <cerrno>
#include <optional>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

// Reads the status from the system's interfaces and re-reads it whenever the kernel announces a
// change of a link or an address (rtnetlink). Without either, the network is taken to be
// reachable by Wi-Fi.
class Reachability::Watcher {
 public:
  explicit Watcher(Reachability& owner) : owner_(owner) {
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd_ < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      closeSocket();
      return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { onReadable(); });
    // Read after subscribing, so that no change falls between the reading and the subscription.
    refresh();
  }

  ~Watcher() { closeSocket(); }

  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  Status status() const { return status_; }

 private:
  void onReadable() {
    // The messages only say that something changed; the interfaces are read again as a whole.
    char buffer[8192];
    for (int reads = 0; reads < 64; ++reads) {  // a busy kernel must not hold the main queue
      ssize_t length = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (length > 0) continue;
      if (length < 0 && errno == EINTR) continue;
      // The kernel dropped messages it had no room for: the re-reading below covers them.
      if (length < 0 && errno == ENOBUFS) continue;
      if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // The socket broke: no more changes can be followed, so fall back as where there is none.
      // The notifier is inside its own signal here, so it goes on the next turn.
      notifier_->setEnabled(false);
      notifier_.release()->deleteLater();
      closeSocket();
      break;
    }
    refresh();
    owner_.report();
  }

  void refresh() {
    if (fd_ < 0) {
      status_ = Status::reachableViaWiFi;
      return;
    }
    std::optional<std::vector<InterfaceAddress>> interfaces = readInterfaces();
    status_ = interfaces ? reachabilityFromInterfaces(*interfaces) : Status::reachableViaWiFi;
  }

  static std::optional<std::vector<InterfaceAddress>> readInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
      InterfaceAddress item;
      item.name = entry->ifa_name ? entry->ifa_name : "";
      item.up = (entry->ifa_flags & IFF_UP) != 0;
      item.running = (entry->ifa_flags & IFF_RUNNING) != 0;
      item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
      const sockaddr* address = entry->ifa_addr;
      if (address && address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ipv4->sin_addr);
        item.family = InterfaceAddress::Family::ipv4;
        item.bytes.assign(bytes, bytes + 4);
      } else if (address && address->sa_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ipv6->sin6_addr);
        item.family = InterfaceAddress::Family::ipv6;
        item.bytes.assign(bytes, bytes + 16);
      }
      interfaces.push_back(std::move(item));
    }
    ::freeifaddrs(list);
    return interfaces;
  }

  void closeSocket() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  Reachability& owner_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  Status status_ = Status::reachableViaWiFi;
};

Reachability& Reachability::sharedManager() {
  static Reachability* manager = new Reachability();  // lives as long as the process
  return *manager;
}

Reachability::Reachability() = default;
Reachability::~Reachability() = default;

void Reachability::startMonitoring() {
  if (monitoring_) return;
  monitoring_ = true;
  lastReported_.reset();
  if (!watcher_ && !forced_) watcher_ = std::make_unique<Watcher>(*this);
  unsigned long long generation = ++generation_;
  foundation::async([this, generation] {
    if (generation == generation_) report();
  });
}

void Reachability::stopMonitoring() {
  monitoring_ = false;
  ++generation_;
}

Reachability::Status Reachability::systemStatus() const {
  return watcher_ ? watcher_->status() : Status::reachableViaWiFi;
}

Reachability::Status Reachability::status() const {
  if (forced_) return *forced_;
  return monitoring_ ? systemStatus() : Status::unknown;
}

bool Reachability::isReachable() const {
  Status s = status();
  return s == Status::reachableViaWiFi || s == Status::reachableViaWWAN;
}

void Reachability::forceStatus(Status status) {
  forced_ = status;
  if (monitoring_) report();
}

void Reachability::clearForcedStatus() {
  forced_.reset();
  if (monitoring_) {
    if (!watcher_) watcher_ = std::make_unique<Watcher>(*this);
    report();
  }
}

void Reachability::report() {
  if (!monitoring_) return;
  Status current = status();
  if (lastReported_ == current) return;
  lastReported_ = current;
  if (handler_) {
    StatusHandler handler = handler_;  // the handler may replace itself
    handler(current);
  }
}

const char* Reachability::statusName(Status status) {
  switch (status) {
    case Status::unknown: return "unknown";
    case Status::notReachable: return "notReachable";
    case Status::reachableViaWWAN: return "reachableViaWWAN";
    case Status::reachableViaWiFi: return "reachableViaWiFi";
  }
  return "unknown";
}

}  // namespace net
