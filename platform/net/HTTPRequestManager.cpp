#include "platform/net/HTTPRequestManager.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/PendingWork.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/BoundedReply.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <random>

namespace net {

const char* errorKindName(HTTPErrorKind kind) {
  switch (kind) {
    case HTTPErrorKind::http: return "http";
    case HTTPErrorKind::contentType: return "contentType";
    case HTTPErrorKind::decode: return "decode";
    case HTTPErrorKind::timeout: return "timeout";
    case HTTPErrorKind::connection: return "connection";
    case HTTPErrorKind::cancelled: return "cancelled";
    case HTTPErrorKind::tooLarge: return "tooLarge";
  }
  return "unknown";
}

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::string HTTPRequestManager::percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

namespace {

void appendPairs(const std::string& key, const Json& value, std::vector<std::string>& out) {
  if (value.is_object()) {
    // nlohmann keeps object keys in byte order: ascending character codes.
    for (auto it = value.begin(); it != value.end(); ++it) {
      appendPairs(key.empty() ? it.key() : key + "[" + it.key() + "]", it.value(), out);
    }
  } else if (value.is_array()) {
    for (const Json& item : value) appendPairs(key + "[]", item, out);
  } else if (value.is_null()) {
    out.push_back(HTTPRequestManager::percentEncoded(key));
  } else if (value.is_string()) {
    out.push_back(HTTPRequestManager::percentEncoded(key) + "=" +
                  HTTPRequestManager::percentEncoded(value.get<std::string>()));
  } else {
    out.push_back(HTTPRequestManager::percentEncoded(key) + "=" +
                  HTTPRequestManager::percentEncoded(foundation::numberText(value)));
  }
}

std::string makeBoundary() {
  static std::mt19937_64 random{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string boundary = "OrvaloBoundary";
  std::uint64_t bits = random();
  for (int i = 0; i < 16; ++i) boundary += hex[(bits >> (i * 4)) & 0xF];
  return boundary;
}

// A name or file name inside a quoted Content-Disposition parameter.
std::string quotedParameter(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"') out += "%22";
    else if (c == '\r' || c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

std::string multipartBody(const Multipart& multipart, const std::string& boundary) {
  std::string body;
  for (const auto& [name, value] : multipart.fields) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quotedParameter(name) + "\"\r\n\r\n";
    body += value + "\r\n";
  }
  if (multipart.file) {
    const MultipartFile& file = *multipart.file;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quotedParameter(file.name) + "\"";
    if (!file.filename.empty()) body += "; filename=\"" + quotedParameter(file.filename) + "\"";
    body += "\r\nContent-Type: " +
            (file.contentType.empty() ? std::string("application/octet-stream") : file.contentType) +
            "\r\n\r\n";
    body += file.data + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

std::atomic<RequestId> lastRequestId{0};

// How much of a reply Qt holds before it waits for the body to be taken over.
constexpr qint64 kReadBufferBytes = 256 * 1024;

struct Outcome {
  bool success = false;
  HTTPResponse response;
  Json body;
  HTTPError error;
};

}  // namespace

std::string HTTPRequestManager::encodeParameters(const Json& parameters) {
  std::vector<std::string> pairs;
  if (parameters.is_object()) appendPairs("", parameters, pairs);
  std::string out;
  for (const std::string& pair : pairs) {
    if (!out.empty()) out += '&';
    out += pair;
  }
  return out;
}

bool HTTPRequestManager::isJSONContentType(const std::string& contentType) {
  std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
  return type == "application/json" || type == "text/json" || type == "text/javascript";
}

class HTTPRequestManager::Impl : public std::enable_shared_from_this<HTTPRequestManager::Impl> {
 public:
  Impl() : network_(new QNetworkAccessManager()) {}

  ~Impl() {
    shutdown();
    // The manager may go away inside one of its replies' signals: let Qt delete it afterwards.
    network_->deleteLater();
  }

  struct Pending {
    QNetworkReply* reply = nullptr;
    QMetaObject::Connection finished;
    QMetaObject::Connection progress;
    QMetaObject::Connection readyRead;
    QMetaObject::Connection errored;
    std::int64_t maxReplyBytes = 0;
    std::string body;  // what arrived so far
    foundation::TimerId timer = 0;
    // Timer ids belong to one scheduler; tests replace it between cases.
    const foundation::Scheduler* scheduler = nullptr;
    SuccessFn success;
    FailureFn failure;
  };

  RequestId send(const HTTPRequest& request, double timeout, std::int64_t maxReplyBytes, SuccessFn success,
                 FailureFn failure) {
    RequestId id = ++lastRequestId;
    Pending pending;
    pending.success = std::move(success);
    pending.failure = std::move(failure);

    std::string problem;
    QNetworkRequest built;
    QByteArray data;
    bool hasBody = false;
    std::string method = request.method;
    if (!build(request, built, data, hasBody, problem)) {
      std::weak_ptr<Impl> weak = weak_from_this();
      pending.scheduler = &foundation::Scheduler::shared();
      pending.timer = foundation::after(0, [weak, id, problem] {
        if (auto self = weak.lock()) {
          Outcome outcome;
          outcome.error.kind = HTTPErrorKind::connection;
          outcome.error.description = "invalid request: " + problem;
          self->complete(id, std::move(outcome));
        }
      });
      pending_.emplace(id, std::move(pending));
      return id;
    }

    // Qt's own time-out runs on real time: a request ends with its error however the app's clock
    // goes (the tests' clock stands still between their steps), if Qt never hears the connection
    // end.
    if (timeout > 0) built.setTransferTimeout(static_cast<int>(std::min(std::ceil(timeout * 1000), 2.0e9)));
    QByteArray verb = QByteArray::fromStdString(method);
    // An endless or huge reply would otherwise fill memory until the time-out: unless its read is
    // bounded, Qt's HTTP thread reads a fast endless stream without pause, even past an abort.
    QNetworkReply* reply = BoundedReply::start(
        *network_,
        [&]() -> QNetworkReply* {
          if (method == "GET" && !hasBody) return network_->get(built);
          if (method == "DELETE" && !hasBody) return network_->deleteResource(built);
          QNetworkReply* started = method == "POST" ? network_->post(built, data)
                                   : method == "PUT" ? network_->put(built, data)
                                                     : network_->sendCustomRequest(built, verb, data);
          // Qt hands a request that carries data (even none) to its HTTP thread only on a later
          // turn of the event loop; that turn is taken now, for the request to be bounded as it
          // is handed over (nothing else can be queued for it yet).
          QCoreApplication::sendPostedEvents(started, QEvent::MetaCall);
          return started;
        },
        kReadBufferBytes);
    QObject::connect(reply, &QObject::destroyed, reply,
                     [work = foundation::PendingWork::begin(method + " " + built.url().toString().toStdString(),
                                                            [reply = QPointer<QNetworkReply>(reply)] {
                                                              if (reply && reply->isRunning()) {
                                                                BoundedReply::abortForApp(*reply);
                                                              }
                                                            })] {});

    pending.reply = reply;
    pending.maxReplyBytes = maxReplyBytes;
    std::weak_ptr<Impl> weak = weak_from_this();
    pending.finished = QObject::connect(reply, &QNetworkReply::finished, reply, [weak, id] {
      if (auto self = weak.lock()) self->finished(id);
    });
    // The body is taken over as it comes and counted here.
    pending.readyRead = QObject::connect(reply, &QNetworkReply::readyRead, reply, [weak, id] {
      if (auto self = weak.lock()) self->takeBody(id);
    });
    // Qt may report an error on a reply and never finish it (a compressed reply it gave up, say):
    // the request ends at the error, on the next turn, unless the reply has finished by then.
    pending.errored = QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [weak, id, reply] {
      QMetaObject::invokeMethod(
          reply,
          [weak, id] {
            if (auto self = weak.lock()) self->finished(id);
          },
          Qt::QueuedConnection);
    });
    pending.progress = QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [weak, id, maxReplyBytes](qint64 received, qint64 total) {
          // What is declared, or what Qt holds already whatever the method, may be too much.
          if (total <= maxReplyBytes && received <= maxReplyBytes) return;
          if (auto self = weak.lock()) self->tooLarge(id, maxReplyBytes);
        });
    if (timeout > 0) {
      pending.scheduler = &foundation::Scheduler::shared();
      pending.timer = foundation::after(timeout, [weak, id] {
        if (auto self = weak.lock()) {
          Outcome outcome;
          outcome.error.kind = HTTPErrorKind::timeout;
          outcome.error.description = "the request timed out";
          self->complete(id, std::move(outcome));
        }
      });
    }
    pending_.emplace(id, std::move(pending));
    return id;
  }

  void cancel(RequestId id, bool notify) {
    if (!pending_.count(id)) return;
    Outcome outcome;
    outcome.error.kind = HTTPErrorKind::cancelled;
    outcome.error.description = "the request was cancelled";
    complete(id, std::move(outcome), notify);
  }

  void cancelAll(bool notify) {
    std::vector<RequestId> ids;
    for (const auto& entry : pending_) ids.push_back(entry.first);
    for (RequestId id : ids) cancel(id, notify);
  }

  bool isPending(RequestId id) const { return pending_.count(id) > 0; }
  size_t pendingCount() const { return pending_.size(); }

  // Ends every request without calling back.
  void shutdown() {
    std::map<RequestId, Pending> pending;
    pending.swap(pending_);
    for (auto& entry : pending) release(entry.second);
  }

 private:
  static bool build(const HTTPRequest& request, QNetworkRequest& built, QByteArray& data, bool& hasBody,
                    std::string& problem) {
    const std::string& method = request.method;
    if (method.empty() ||
        !std::all_of(method.begin(), method.end(), [](unsigned char c) { return std::isupper(c); })) {
      problem = "method \"" + method + "\"";
      return false;
    }
    BodyKind kind = request.body;
    if (kind == BodyKind::standard) {
      kind = (method == "GET" || method == "DELETE" || method == "HEAD") ? BodyKind::query : BodyKind::form;
    }
    if ((kind == BodyKind::query || kind == BodyKind::form) && !request.parameters.is_null() &&
        !request.parameters.is_object()) {
      problem = "query and form parameters must be an object";
      return false;
    }
    if (kind == BodyKind::multipart && !request.multipart) {
      problem = "multipart body without parts";
      return false;
    }

    // The caller's URL text goes out as written; only our encoded pairs are added to its query.
    std::string urlText = request.url;
    std::string fragment;
    if (size_t hash = urlText.find('#'); hash != std::string::npos) {
      fragment = urlText.substr(hash);
      urlText.erase(hash);
    }
    if (kind == BodyKind::query) {
      std::string query = encodeParameters(request.parameters);
      if (!query.empty()) {
        char joiner = '?';
        if (size_t mark = urlText.find('?'); mark != std::string::npos) {
          joiner = (mark + 1 == urlText.size() || urlText.back() == '&') ? '\0' : '&';
        }
        if (joiner) urlText += joiner;
        urlText += query;
      }
    }
    QUrl url(QString::fromStdString(urlText + fragment), QUrl::TolerantMode);
    QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
      problem = "URL is not an http(s) address";
      return false;
    }
    built.setUrl(url);
    built.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    built.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect would carry the signature headers and the body (a password, say) to wherever
    // the reply points: it ends the request as a failure instead.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    std::optional<std::string> contentType = request.contentType;
    for (const auto& [name, value] : request.headers) {
      if (lower(name) == "content-type") {
        if (!contentType) contentType = value;
        continue;
      }
      built.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    std::string defaultType;
    switch (kind) {
      case BodyKind::standard:
      case BodyKind::query:
        hasBody = false;
        break;
      case BodyKind::form:
        data = QByteArray::fromStdString(encodeParameters(request.parameters));
        hasBody = true;
        defaultType = "application/x-www-form-urlencoded";
        break;
      case BodyKind::json:
        if (!request.parameters.is_null()) {
          data = QByteArray::fromStdString(foundation::toJsonText(request.parameters));
          hasBody = true;
          defaultType = "application/json";
        }
        break;
      case BodyKind::multipart: {
        std::string boundary = makeBoundary();
        data = QByteArray::fromStdString(multipartBody(*request.multipart, boundary));
        hasBody = true;
        contentType = "multipart/form-data; boundary=" + boundary;
        break;
      }
    }
    std::string type = contentType ? *contentType : defaultType;
    if (!type.empty()) built.setRawHeader("Content-Type", QByteArray::fromStdString(type));
    return true;
  }

  // Qt's errors about a reply's content, as opposed to its transport.
  static bool isContentError(QNetworkReply::NetworkError error) {
    return error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
  }

  // A 2xx reply whose body Qt gave up: an encoded (compressed) body that decodes to far more than
  // it is, past Qt's guard, is too large; any other is one that cannot be decoded.
  static HTTPErrorKind contentFailure(const QNetworkReply& reply) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity" ? HTTPErrorKind::tooLarge : HTTPErrorKind::decode;
  }

  void tooLarge(RequestId id, std::int64_t limit) {
    Outcome outcome;
    outcome.error.kind = HTTPErrorKind::tooLarge;
    outcome.error.description = "the reply is longer than " + std::to_string(limit) + " bytes";
    complete(id, std::move(outcome));
  }

  // Moves what the reply holds into the request's body; false when the body became too long
  // (the request has then failed).
  bool takeBody(RequestId id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    Pending& pending = it->second;
    const QByteArray chunk = pending.reply->readAll();
    if (static_cast<std::int64_t>(pending.body.size() + chunk.size()) > pending.maxReplyBytes) {
      tooLarge(id, pending.maxReplyBytes);
      return false;
    }
    pending.body.append(chunk.constData(), static_cast<size_t>(chunk.size()));
    return true;
  }

  void finished(RequestId id) {
    if (!takeBody(id)) return;
    auto it = pending_.find(id);
    QNetworkReply* reply = it->second.reply;
    Outcome outcome;
    QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    std::string rawBody = std::move(it->second.body);
    std::string contentType = reply->rawHeader("Content-Type").toStdString();
    QNetworkReply::NetworkError networkError = reply->error();
    bool ok2xx = status >= 200 && status <= 299;

    if (status == 0 || (ok2xx && networkError != QNetworkReply::NoError)) {
      HTTPError& error = outcome.error;
      error.statusCode = status;
      error.rawBody = rawBody;
      error.contentType = contentType;
      error.description = reply->errorString().toStdString();
      if (BoundedReply::endedAsServiceGone(*reply)) {
        error.kind = HTTPErrorKind::connection;
        error.description = BoundedReply::serviceGoneReason(*reply);
      } else if (networkError == QNetworkReply::OperationCanceledError) {
        // Qt ends a reply on its transfer time-out as if aborted; the app's own aborts are marked.
        error.kind = BoundedReply::abortedForApp(*reply) ? HTTPErrorKind::cancelled : HTTPErrorKind::timeout;
      } else if (networkError == QNetworkReply::TimeoutError) {
        error.kind = HTTPErrorKind::timeout;
      } else if (ok2xx && isContentError(networkError)) {
        error.kind = contentFailure(*reply);
      } else {
        error.kind = HTTPErrorKind::connection;
      }
      complete(id, std::move(outcome));
      return;
    }

    bool jsonType = isJSONContentType(contentType);
    std::optional<Json> decoded = jsonType && !rawBody.empty() ? foundation::parseJson(rawBody) : std::nullopt;
    if (ok2xx && decoded) {
      outcome.success = true;
      outcome.body = std::move(*decoded);
      HTTPResponse& response = outcome.response;
      response.statusCode = status;
      response.url = reply->url().toString().toStdString();
      response.contentType = contentType;
      response.rawBody = std::move(rawBody);
      for (const auto& pair : reply->rawHeaderPairs()) {
        response.headers[lower(pair.first.toStdString())] = pair.second.toStdString();
      }
      complete(id, std::move(outcome));
      return;
    }

    HTTPError& error = outcome.error;
    error.statusCode = status;
    error.contentType = contentType;
    if (decoded) error.body = std::move(*decoded);
    error.rawBody = std::move(rawBody);
    if (!ok2xx) {
      error.kind = HTTPErrorKind::http;
      error.description = "HTTP status " + std::to_string(status);
    } else if (!jsonType) {
      error.kind = HTTPErrorKind::contentType;
      error.description = "unacceptable content type \"" + trim(contentType.substr(0, contentType.find(';'))) + "\"";
    } else {
      error.kind = HTTPErrorKind::decode;
      error.description = error.rawBody.empty()                         ? "empty reply body"
                          : foundation::nestsTooDeeply(error.rawBody) ? "reply body nests too deeply"
                                                                      : "reply body is not JSON";
    }
    complete(id, std::move(outcome));
  }

  // Takes the request out of the table before calling back: the callback may send, cancel or
  // destroy the manager.
  void complete(RequestId id, Outcome outcome, bool notify = true) {
    auto self = shared_from_this();
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    SuccessFn success = std::move(pending.success);
    FailureFn failure = std::move(pending.failure);
    release(pending);
    if (!notify) return;
    if (outcome.success) {
      if (success) success(outcome.response, outcome.body);
    } else if (failure) {
      failure(outcome.error);
    }
  }

  static void release(Pending& pending) {
    if (pending.timer && pending.scheduler == &foundation::Scheduler::shared()) foundation::cancel(pending.timer);
    if (QNetworkReply* reply = pending.reply) {
      QObject::disconnect(pending.finished);
      QObject::disconnect(pending.progress);
      QObject::disconnect(pending.readyRead);
      QObject::disconnect(pending.errored);
      // A reply Qt has given up with an error is ended by Qt already (aborting it again makes Qt
      // report its error twice); its deletion lets go of what is left.
      if (reply->isRunning() && reply->error() == QNetworkReply::NoError) reply->abort();
      reply->deleteLater();
      pending.reply = nullptr;
    }
  }

  QNetworkAccessManager* network_;
  std::map<RequestId, Pending> pending_;
};

namespace {
HTTPRequest makeRequest(const char* method, const std::string& url, const Json& parameters) {
  HTTPRequest request;
  request.method = method;
  request.url = url;
  request.parameters = parameters;
  return request;
}
}  // namespace

HTTPRequestManager::HTTPRequestManager() : impl_(std::make_shared<Impl>()) {
  timeoutSeconds_ = 60.0;
  Json configured = foundation::Configuration::shared().value("http.timeoutSeconds");
  if (configured.is_null()) return;
  double seconds = configured.is_number() ? configured.get<double>() : 0.0;
  if (std::isfinite(seconds) && seconds > 0 && seconds <= kMaxTimeoutSeconds) {
    timeoutSeconds_ = seconds;
  } else {
    qWarning().noquote() << "http: http.timeoutSeconds" << QString::fromStdString(configured.dump())
                         << "is not a number of seconds in (0," << kMaxTimeoutSeconds << "]; using 60";
  }
}

HTTPRequestManager::~HTTPRequestManager() { impl_->shutdown(); }

RequestId HTTPRequestManager::send(const HTTPRequest& request, SuccessFn success, FailureFn failure) {
  // Keep the implementation alive while it is being used, even if a callback drops the manager.
  auto impl = impl_;
  return impl->send(request, request.timeoutSeconds.value_or(timeoutSeconds_), maxReplyBytes_, std::move(success),
                    std::move(failure));
}

RequestId HTTPRequestManager::GET(const std::string& url, const Json& parameters, SuccessFn success,
                                  FailureFn failure) {
  return send(makeRequest("GET", url, parameters), std::move(success), std::move(failure));
}

RequestId HTTPRequestManager::POST(const std::string& url, const Json& parameters, SuccessFn success,
                                   FailureFn failure) {
  return send(makeRequest("POST", url, parameters), std::move(success), std::move(failure));
}

RequestId HTTPRequestManager::PUT(const std::string& url, const Json& parameters, SuccessFn success,
                                  FailureFn failure) {
  return send(makeRequest("PUT", url, parameters), std::move(success), std::move(failure));
}

RequestId HTTPRequestManager::DELETE(const std::string& url, const Json& parameters, SuccessFn success,
                                     FailureFn failure) {
  return send(makeRequest("DELETE", url, parameters), std::move(success), std::move(failure));
}

void HTTPRequestManager::cancel(RequestId id, bool notify) {
  auto impl = impl_;
  impl->cancel(id, notify);
}

void HTTPRequestManager::cancelAll(bool notify) {
  auto impl = impl_;
  impl->cancelAll(notify);
}

bool HTTPRequestManager::isPending(RequestId id) const { return impl_->isPending(id); }
size_t HTTPRequestManager::pendingCount() const { return impl_->pendingCount(); }

}  // namespace net
