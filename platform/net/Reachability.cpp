#include "platform/net/Reachability.h"

#include "platform/foundation/Scheduler.h"

#include <QNetworkInformation>
#include <QObject>

namespace net {

// Follows Qt's network information, when a backend could be loaded.
class Reachability::Watcher {
 public:
  explicit Watcher(Reachability& owner) {
    // Loading talks to the system's network service once; it fails quickly where there is none.
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    info_ = QNetworkInformation::instance();
    if (!info_) return;
    QObject::connect(info_, &QNetworkInformation::reachabilityChanged, &context_,
                     [&owner] { owner.report(); });
    QObject::connect(info_, &QNetworkInformation::transportMediumChanged, &context_,
                     [&owner] { owner.report(); });
  }

  Status status() const {
    if (!info_) return Status::reachableViaWiFi;
    switch (info_->reachability()) {
      case QNetworkInformation::Reachability::Disconnected:
        return Status::notReachable;
      case QNetworkInformation::Reachability::Unknown:
        // The backend could not tell (no network service running): assume the usual desktop case.
        return Status::reachableViaWiFi;
      default:
        return info_->transportMedium() == QNetworkInformation::TransportMedium::Cellular
                   ? Status::reachableViaWWAN
                   : Status::reachableViaWiFi;
    }
  }

 private:
  QNetworkInformation* info_ = nullptr;
  QObject context_;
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
