#include "platform/net/BoundedReply.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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

}  // namespace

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
  return reply;
}

}  // namespace net
