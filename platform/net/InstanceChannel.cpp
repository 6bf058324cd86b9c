/*
 * Passes one JSON object between processes over a local socket, where the sender's disconnect
 * marks the end of the message. The listening side probes the name, claims it, then collects each
 * connection's bytes in a separate buffer through Qt signals, parsing them once the connection
 * closes. The sending side needs no event loop, as it blocks in bounded waits.
 */
#include "platform/net/InstanceChannel.h"

#include "platform/foundation/Crypto.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

#include <memory>

namespace net {

namespace {

constexpr qint64 kMaxMessageBytes = 1 << 20;
constexpr int kSendTimeoutMs = 2000;

}  // namespace

class InstanceChannel::Impl {
 public:
  QLocalServer server;
  Handler handler;

  void accept() {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      // Shared by the two handlers, so it goes with the connection whichever way that ends.
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
        buffer->append(socket->readAll());
        // A sender that goes on past the limit is cut off.
        if (buffer->size() > kMaxMessageBytes) socket->abort();
      });
      // The last read can carry the buffer past the limit, so the size is checked again before
      // parsing; exactly 1 << 20 bytes still pass.
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        socket->deleteLater();
        if (buffer->size() > kMaxMessageBytes) return;
        auto message = foundation::parseJson(buffer->toStdString());
        if (message && message->is_object() && handler) handler(*message);
      });
    }
  }
};

InstanceChannel::InstanceChannel() : impl_(std::make_unique<Impl>()) {}

InstanceChannel::~InstanceChannel() = default;

std::string InstanceChannel::nameFor(const std::string& dataDirectory) {
  // Seven characters of prefix and 16 hex digits give 23 in all, however long the path, which
  // keeps the socket name short.
  return "orvalo-" + foundation::Crypto::md5Hex(dataDirectory).substr(0, 16);
}

bool InstanceChannel::listen(const std::string& name, Handler handler) {
  const QString serverName = QString::fromStdString(name);
  // A socket left by a process that ended without closing it answers nobody: take its place.
  QLocalSocket probe;
  probe.connectToServer(serverName);
  if (probe.waitForConnected(200)) return false;
  QLocalServer::removeServer(serverName);
  // Set before listening, so no connection can be served without a handler.
  impl_->handler = std::move(handler);
  impl_->server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!impl_->server.listen(serverName)) return false;
  QObject::connect(&impl_->server, &QLocalServer::newConnection, &impl_->server, [this] { impl_->accept(); });
  return true;
}

bool InstanceChannel::send(const std::string& name, const Json& message) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(name));
  if (!socket.waitForConnected(kSendTimeoutMs)) return false;
  socket.write(QByteArray::fromStdString(foundation::toJsonText(message)));
  // The timeout applies to each wait, so a large message that keeps moving may take longer than
  // 2000 ms in total.
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kSendTimeoutMs)) break;
  }
  // Taken before disconnecting; true means the bytes left this socket's buffer, not that the
  // listener accepted them.
  bool written = socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSendTimeoutMs);
  return written;
}

}  // namespace net
