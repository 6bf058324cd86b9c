#include "platform/net/BoundedReply.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace net {

namespace {

// Finds the object that carries a request to Qt's HTTP thread as Qt moves it there, before Qt
// tells it to start, and takes its start away from Qt. Qt's own signal would start the request
// there at once, while the bound could only follow as a second message: whatever the HTTP thread
// read in between, unbounded, could not be stopped.
class HTTPDelegateCatcher : public QObject {
 public:
  explicit HTTPDelegateCatcher(QNetworkAccessManager& network) : network_(network) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~HTTPDelegateCatcher() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  HTTPDelegateCatcher(const HTTPDelegateCatcher&) = delete;
  HTTPDelegateCatcher& operator=(const HTTPDelegateCatcher&) = delete;

  // The caught delegate, whose start is now the caller's; null when none was caught.
  QObject* delegate() const { return delegate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ThreadChange || delegate_) return false;
    const QMetaObject* meta = watched->metaObject();
    if (meta->indexOfSlot("startRequest()") < 0 || meta->indexOfSlot("readBufferSizeChanged(qint64)") < 0) {
      return false;
    }
    // Only the new reply's own delegate: the one its start signal reaches.
    const auto replies = network_.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies) {
      if (reply->metaObject()->indexOfSignal("startHttpRequest()") >= 0 &&
          QObject::disconnect(reply, SIGNAL(startHttpRequest()), watched, SLOT(startRequest()))) {
        delegate_ = watched;
        break;
      }
    }
    return false;
  }

 private:
  QNetworkAccessManager& network_;
  QObject* delegate_ = nullptr;
};

const char* const kServiceGoneProperty = "orvalo.serviceGone";
const char* const kAbortedForAppProperty = "orvalo.abortedForApp";

// Real time between two tries at the service of a reply that has no answer yet.
constexpr int kProbeIntervalMs = 1000;

int probeCount = 0;

// Watches a reply until its answer's head arrives, on real time (the app's clock may stand
// still): a reply whose service refuses a fresh connection is ended as a connection failure,
// whatever state Qt's own connection is in.
class ServiceWatch : public QObject {
 public:
  explicit ServiceWatch(QNetworkReply* reply) : QObject(reply), reply_(reply) {
    const QUrl url = reply->url();
    host_ = url.host();
    port_ = static_cast<quint16>(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
    // Any sign of an answer, or the reply's end, ends the watch.
    connect(reply, &QNetworkReply::metaDataChanged, this, &ServiceWatch::stop);
    connect(reply, &QNetworkReply::readyRead, this, &ServiceWatch::stop);
    connect(reply, &QNetworkReply::finished, this, &ServiceWatch::stop);
    connect(reply, &QNetworkReply::errorOccurred, this, &ServiceWatch::stop);
    timer_.setInterval(kProbeIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ServiceWatch::probe);
    timer_.start();
  }

 private:
  void stop() {
    timer_.stop();
    dropProbe();
  }

  void dropProbe() {
    if (!probe_) return;
    QTcpSocket* probe = probe_;
    probe_ = nullptr;
    probe->disconnect(this);
    probe->abort();
    probe->deleteLater();
  }

  void probe() {
    if (probe_) return;  // one at a time: a slow one is left to finish
    if (!reply_->isRunning()) {
      stop();
      return;
    }
    ++probeCount;
    probe_ = new QTcpSocket(this);
    probe_->setProxy(QNetworkProxy::NoProxy);
    connect(probe_, &QTcpSocket::connected, this, &ServiceWatch::dropProbe);  // it listens
    connect(probe_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
      dropProbe();
      if (error == QAbstractSocket::ConnectionRefusedError) gone("connection refused");
      else if (error == QAbstractSocket::NetworkError) gone("host unreachable");
      // Anything else (a name not found, a slow network) says nothing sure of the service.
    });
    probe_->connectToHost(host_, port_);
  }

  void gone(const char* why) {
    stop();
    if (!reply_->isRunning()) return;
    reply_->setProperty(kServiceGoneProperty,
                        QString::fromLatin1("the service no longer answers (%1)").arg(QLatin1String(why)));
    reply_->abort();  // finishes it, with OperationCanceledError
  }

  QNetworkReply* reply_;
  QString host_;
  quint16 port_ = 0;
  QTimer timer_;
  QTcpSocket* probe_ = nullptr;
};

}  // namespace

bool BoundedReply::endedAsServiceGone(const QNetworkReply& reply) {
  return reply.property(kServiceGoneProperty).isValid();
}

std::string BoundedReply::serviceGoneReason(const QNetworkReply& reply) {
  return reply.property(kServiceGoneProperty).toString().toStdString();
}

void BoundedReply::abortForApp(QNetworkReply& reply) {
  reply.setProperty(kAbortedForAppProperty, true);
  reply.abort();
}

bool BoundedReply::abortedForApp(const QNetworkReply& reply) { return reply.property(kAbortedForAppProperty).toBool(); }

int BoundedReply::probesTried() { return probeCount; }

QNetworkReply* BoundedReply::start(QNetworkAccessManager& network, const std::function<QNetworkReply*()>& create,
                                   std::int64_t readBufferBytes) {
  QObject* delegate = nullptr;
  QNetworkReply* reply = nullptr;
  {
    HTTPDelegateCatcher catcher(network);
    reply = create();
    delegate = catcher.delegate();
  }
  if (pauseForTests) pauseForTests();
  // The reply's own side of the bound: it tells the HTTP thread as it takes data over.
  reply->setReadBufferSize(readBufferBytes);
  if (delegate) {
    // Both in one call on the HTTP thread, nothing read in between; the delegate goes away only
    // after it has started, or with its thread (and the queued call with it).
    QMetaObject::invokeMethod(
        delegate,
        [delegate, readBufferBytes] {
          QMetaObject::invokeMethod(delegate, "startRequest", Qt::DirectConnection);
          QMetaObject::invokeMethod(delegate, "readBufferSizeChanged", Qt::DirectConnection,
                                    Q_ARG(qint64, readBufferBytes));
        },
        Qt::QueuedConnection);
  } else if (reply->isRunning() && reply->url().scheme().startsWith(QLatin1String("http"))) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      qWarning("http: Qt started a request in a way unknown here; its reply is bounded only once it runs");
    }
  }
  const QString scheme = reply->url().scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !reply->url().host().isEmpty() &&
      reply->isRunning()) {
    new ServiceWatch(reply);
  }
  return reply;
}

}  // namespace net
