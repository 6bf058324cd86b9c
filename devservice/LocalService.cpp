#include "devservice/LocalService.h"

#include "devservice/DemoData.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/ServiceWorkers.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

namespace devservice {

namespace {

// What a request that waited is answered when the service stops meanwhile.
Reply serviceStoppedReply() {
  return Reply::json(Json{{"status", 0}, {"data", nullptr}, {"message", "service stopped"}, {"code", ""}}, 503);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query and form decoding: %XX escapes and "+" as a space.
std::string decodeComponent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

RecordedRequest::Pairs decodePairs(const std::string& text) {
  RecordedRequest::Pairs pairs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (!piece.empty()) {
      size_t equals = piece.find('=');
      if (equals == std::string::npos) pairs.emplace_back(decodeComponent(piece), "");
      else pairs.emplace_back(decodeComponent(piece.substr(0, equals)), decodeComponent(piece.substr(equals + 1)));
    }
    start = end + 1;
  }
  return pairs;
}

std::vector<std::string> valuesOf(const RecordedRequest::Pairs& pairs, const std::string& key) {
  std::vector<std::string> values;
  for (const auto& [k, v] : pairs) {
    if (k == key) values.push_back(v);
  }
  return values;
}

bool pathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*') {
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return pattern == path;
}

// What a client still sends after a refusal of its head or body (the answer already sent) is read
// and dropped, at most this much and for this long in all, so that one writing its request in one
// go reads the answer (one whose socket the service closes under it sees only a reset; it has sent
// it all long before), while one that goes on sending, however slowly, holds its worker no longer.
// A body whose length says it is longer is not read at all.
constexpr size_t kRefusalDrainLimit = 64 * 1024 * 1024;
constexpr std::chrono::milliseconds kRefusalLinger{1000};

Reply bodyRefusal(int status, const std::string& message, bool upload) {
  // The upload host answers as it does, the service with its envelope.
  Reply reply = upload ? Reply::json(Json{{"error", message}}) : Reply::envelope(nullptr, 0, message);
  reply.status = status;
  return reply;
}

Reply bodyTooLong(size_t limit, bool upload) {
  const std::string megabytes = std::to_string(limit / (1024 * 1024)) + " MB";
  return bodyRefusal(413, upload ? "图片超过 " + megabytes + "，未予上传" : "请求内容超过 " + megabytes + "，未予处理", upload);
}

// The length a request's Content-Length names; absent without one, when it is no number, or when
// two of them differ (the server would end the body by the first, a proxy perhaps by another).
std::optional<unsigned long long> declaredLength(const httplib::Request& req) {
  std::optional<unsigned long long> length;
  const auto [first, last] = req.headers.equal_range("Content-Length");
  for (auto header = first; header != last; ++header) {
    const std::string& text = header->second;
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned long long value = std::stoull(text);
    if (length && *length != value) return std::nullopt;
    length = value;
  }
  return length;
}

// Whether a request's head names a body: chunks, or a length other than zero (one that is no number
// included).
bool namesABody(const httplib::Request& req) {
  if (req.has_header("Transfer-Encoding")) return true;
  const auto [first, last] = req.headers.equal_range("Content-Length");
  for (auto header = first; header != last; ++header) {
    if (header->second.find_first_not_of('0') != std::string::npos) return true;
  }
  return false;
}

// Whether a request names a content coding other than "identity" (in any case, in a list or in
// several headers). The service takes none: the app compresses no request, and the server would
// unpack a body before any bound counts it, a megabyte into a gigabyte.
bool namesACoding(const httplib::Request& req) {
  const auto [first, last] = req.headers.equal_range("Content-Encoding");
  for (auto header = first; header != last; ++header) {
    const std::string codings = lower(header->second);
    for (size_t at = 0; at <= codings.size();) {
      const size_t end = std::min(codings.find(',', at), codings.size());
      std::string coding = codings.substr(at, end - at);
      coding.erase(0, coding.find_first_not_of(" \t"));
      coding.erase(coding.find_last_not_of(" \t") + 1);
      if (!coding.empty() && coding != "identity") return true;
      at = end + 1;
    }
  }
  return false;
}

Reply codingRefused(bool upload) {
  Reply reply = bodyRefusal(415, upload ? "上传的内容不得压缩（Content-Encoding），未予上传" : "请求内容不得压缩（Content-Encoding），未予处理",
                            upload);
  reply.headers["Accept-Encoding"] = "identity";
  return reply;
}

// A request's head (its request line and header fields) holds at most this many bytes and fields;
// the app's are under 2 KB and 20 fields. The server bounds only each line, and keeps every field.
constexpr size_t kHeadLimit = 64 * 1024;
constexpr size_t kHeadFieldLimit = 100;
// A chunk's size line, or a trailer's line, holds at most this many bytes.
constexpr size_t kChunkLineLimit = 4096;

// The methods the server takes that no route can have. Refused as the request line names them: the
// server would read a PRI request's body whole, of any length, only to refuse it, and takes no
// request line of HTTP/2, whose connection preface is one ("PRI * HTTP/2.0").
bool noRouteCanHave(const std::string& method) { return method == "PRI" || method == "TRACE" || method == "CONNECT"; }

// A connection's bytes as the server reads them, measured on their way: the head is cut off where
// it passes its bound, before the server keeps a byte more of it, or where its request line names a
// method no route can have, and a body sent in chunks where its framing leaves the grammar (the
// server would take a size of "0x25" or "-1", or stop at any letter after the digits, where another
// reader of the same bytes would not).
class MeteredStream final : public httplib::Stream {
 public:
  enum class Failure { none, headTooLong, tooManyFields, methodNoRouteCanHave, chunkFraming };

  MeteredStream(socket_t sock, time_t readSec, time_t readUsec, time_t writeSec, time_t writeUsec)
      : sock_(sock), readSec_(readSec), readUsec_(readUsec), writeSec_(writeSec), writeUsec_(writeUsec) {}

  bool is_readable() const override { return begin_ < end_ || waitFor(POLLIN, readSec_, readUsec_); }
  bool is_writable() const override { return waitFor(POLLOUT, writeSec_, writeUsec_); }

  ssize_t read(char* ptr, size_t size) override {
    if (failure_ != Failure::none) return -1;
    if (begin_ == end_) {
      if (!waitFor(POLLIN, readSec_, readUsec_)) return -1;
      ssize_t got;
      do {
        got = ::recv(sock_, buffer_, sizeof buffer_, 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const size_t n = std::min(size, end_ - begin_);
    if (!pass(buffer_ + begin_, n)) return -1;
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // Once the head is refused the server's own answer to the cut head goes nowhere.
    if (headRefused()) return -1;
    return writeRaw(ptr, size);
  }

  ssize_t writeRaw(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(::getsockname, ip, port); }
  socket_t socket() const override { return sock_; }

  // From here on the body is read as chunks, and held to their grammar.
  void bodyIsChunked() { chunked_ = true; }
  // The body was refused, or is one no route reads (a GET's), the rest of it left unread: what
  // still comes after the answer is dropped.
  void bodyRefusedUnread() { bodyRefusedUnread_ = true; }
  Failure failure() const { return failure_; }
  bool headRefused() const {
    return failure_ == Failure::headTooLong || failure_ == Failure::tooManyFields || failure_ == Failure::methodNoRouteCanHave;
  }
  // Whether the request was refused with some of it still to come.
  bool refusedUnread() const { return headRefused() || bodyRefusedUnread_; }
  // The request line, as far as it came (at most 8 KB of it).
  const std::string& requestLine() const { return requestLine_; }
  // Its method, once a blank has ended it.
  std::string method() const {
    const size_t blank = requestLine_.find(' ');
    return blank == std::string::npos ? std::string() : requestLine_.substr(0, blank);
  }

 private:
  enum class Chunk { size, extension, sizeLF, data, dataCR, dataLF, trailer, trailerLF, done };

  bool waitFor(short events, time_t sec, time_t usec) const {
    pollfd watched{sock_, events, 0};
    const int ms = static_cast<int>(sec * 1000 + usec / 1000);
    int ready;
    do {
      ready = ::poll(&watched, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  }

  template <typename Query>
  void addressOf(Query query, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (query(sock_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
      const auto& in = reinterpret_cast<const sockaddr_in&>(address);
      ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
      port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
      const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
      ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
      port = ntohs(in6.sin6_port);
    }
    ip = text;
  }

  bool fail(Failure why) {
    failure_ = why;
    return false;
  }

  // Whether `n` bytes may go on to the server.
  bool pass(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (inHead_) {
        if (!passHead(bytes[i])) return false;
      } else if (chunked_) {
        // A chunk's data goes through whole, not byte by byte.
        if (chunk_ == Chunk::data) {
          const size_t take = static_cast<size_t>(std::min<unsigned long long>(chunkLeft_, n - i));
          chunkLeft_ -= take;
          i += take - 1;
          if (chunkLeft_ == 0) chunk_ = Chunk::dataCR;
        } else if (!passChunkFraming(bytes[i])) {
          return fail(Failure::chunkFraming);
        }
      }
    }
    return true;
  }

  // The head ends at its first empty line ("\r\n"), as the server reads it.
  bool passHead(char c) {
    if (++headBytes_ > kHeadLimit) return fail(Failure::headTooLong);
    if (lines_ == 0 && requestLine_.size() < 8192) {
      requestLine_ += c;
      if (c == ' ' && requestLine_.find(' ') == requestLine_.size() - 1 && noRouteCanHave(method())) {
        return fail(Failure::methodNoRouteCanHave);
      }
    }
    if (c != '\n') {
      lineOnlyCR_ = lineLength_ == 0 && c == '\r';
      ++lineLength_;
      return true;
    }
    const bool empty = lineOnlyCR_ && lineLength_ == 1;
    lineLength_ = 0;
    lineOnlyCR_ = false;
    if (lines_ > 0 && empty) {
      inHead_ = false;
      return true;
    }
    if (lines_++ > kHeadFieldLimit) return fail(Failure::tooManyFields);
    return true;
  }

  // chunk = 1*HEXDIG [ chunk-ext ] CRLF chunk-data CRLF; last-chunk = 1*"0" [ chunk-ext ] CRLF;
  // then trailer fields, each CRLF, and an empty line.
  bool passChunkFraming(char c) {
    if (++chunkLine_ > kChunkLineLimit) return false;
    switch (chunk_) {
      case Chunk::size:
        if (hexValue(c) >= 0) {
          if (chunkLeft_ >> 56) return false;  // far past any bound, and past what the server reads
          chunkLeft_ = chunkLeft_ * 16 + static_cast<unsigned>(hexValue(c));
          sizeDigits_ = true;
          return true;
        }
        if (!sizeDigits_) return false;
        if (c == '\r') chunk_ = Chunk::sizeLF;
        else if (c == ';' || c == ' ' || c == '\t') chunk_ = Chunk::extension;
        else return false;
        return true;
      case Chunk::extension:
        if (c == '\r') chunk_ = Chunk::sizeLF;
        else if (c == '\n' || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
        return true;
      case Chunk::sizeLF:
        if (c != '\n') return false;
        chunkLine_ = 0;
        sizeDigits_ = false;
        chunk_ = chunkLeft_ == 0 ? Chunk::trailer : Chunk::data;
        return true;
      case Chunk::data:
        return true;
      case Chunk::dataCR:
        chunk_ = Chunk::dataLF;
        return c == '\r';
      case Chunk::dataLF:
        chunkLine_ = 0;
        chunk_ = Chunk::size;
        return c == '\n';
      case Chunk::trailer:
        if (c == '\r') chunk_ = Chunk::trailerLF;
        else if (c == '\n') return false;
        else trailerLine_ = true;
        return true;
      case Chunk::trailerLF:
        if (c != '\n') return false;
        chunkLine_ = 0;
        if (++trailerLines_ > kHeadFieldLimit) return false;
        chunk_ = trailerLine_ ? Chunk::trailer : Chunk::done;
        trailerLine_ = false;
        return true;
      case Chunk::done:
        return true;
    }
    return false;
  }

  socket_t sock_;
  time_t readSec_, readUsec_, writeSec_, writeUsec_;
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
  Failure failure_ = Failure::none;
  bool bodyRefusedUnread_ = false;
  // The head as it passes.
  bool inHead_ = true;
  size_t headBytes_ = 0;
  size_t lines_ = 0;
  size_t lineLength_ = 0;
  bool lineOnlyCR_ = false;
  std::string requestLine_;
  // The body's chunks as they pass.
  bool chunked_ = false;
  Chunk chunk_ = Chunk::size;
  unsigned long long chunkLeft_ = 0;
  bool sizeDigits_ = false;
  size_t chunkLine_ = 0;
  bool trailerLine_ = false;
  size_t trailerLines_ = 0;
};

// The connection a worker serves now, for the service's handlers, which the server calls on it.
thread_local MeteredStream* tServing = nullptr;

// The server, reading each connection through a MeteredStream: one request, then the connection
// closes. `refuseHead` is what a head past its bound is answered, as bytes on the wire.
class MeteredServer final : public httplib::Server {
 public:
  using HeadRefusal = std::function<std::string(const MeteredStream&)>;
  explicit MeteredServer(HeadRefusal refuseHead) : refuseHead_(std::move(refuseHead)) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    bool served = false;
    if (firstByteComes(sock)) {
      MeteredStream stream(sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_);
      tServing = &stream;
      bool closed = false;
      served = process_request(stream, true, closed, nullptr);
      tServing = nullptr;
      if (stream.headRefused()) {
        const std::string answer = refuseHead_(stream);
        for (size_t sent = 0; sent < answer.size();) {
          const ssize_t n = stream.writeRaw(answer.data() + sent, answer.size() - sent);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      }
      if (stream.refusedUnread()) lingerAfterRefusal(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
  }

  // Whether a request begins within the keep-alive time, while the server runs (as the server
  // itself waits for one).
  bool firstByteComes(socket_t sock) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
      pollfd watched{sock, POLLIN, 0};
      const int ready = ::poll(&watched, 1, 10);
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return false;
  }

  // The refusal is sent and the client told the service sends no more; what the client still sends
  // is read and dropped, up to kRefusalDrainLimit and for kRefusalLinger at most in all.
  static void lingerAfterRefusal(socket_t sock) {
    ::shutdown(sock, SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + kRefusalLinger;
    char dropped[16 * 1024];
    size_t seen = 0;
    while (seen <= kRefusalDrainLimit) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd watched{sock, POLLIN, 0};
      const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      const ssize_t got = ::recv(sock, dropped, sizeof dropped, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      seen += static_cast<size_t>(got);
    }
  }

  HeadRefusal refuseHead_;
};

// How a request frames its body, as RFC 9112 (6.1, 6.3) has a server take it: a length and chunks
// at once, or a transfer coding but "chunked" alone, are refused before any of the body is read
// (the server would end the body by its own reading of them, another reader by another).
std::optional<Reply> framingRefused(const httplib::Request& req, bool upload) {
  const auto [first, last] = req.headers.equal_range("Transfer-Encoding");
  if (first == last) return std::nullopt;
  const std::string done = upload ? "，未予上传" : "，未予处理";
  if (req.has_header("Content-Length")) {
    return bodyRefusal(400, "请求不得同时注明内容长度（Content-Length）与传输编码（Transfer-Encoding）" + done, upload);
  }
  if (std::next(first) != last || lower(first->second) != "chunked") {
    return bodyRefusal(501, "不支持的传输编码（Transfer-Encoding），仅收分块（chunked）" + done, upload);
  }
  return std::nullopt;
}

// What a head refused as it comes is answered, as it goes on the wire: the connection closes after it.
std::string headRefusalBytes(const MeteredStream& stream, bool upload) {
  const MeteredStream::Failure why = stream.failure();
  if (why == MeteredStream::Failure::methodNoRouteCanHave) {
    const Reply reply = bodyRefusal(501, "不支持的请求方法（" + stream.method() + "）", false);
    return "HTTP/1.1 501 Not Implemented\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " +
           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
  }
  const std::string bound = why == MeteredStream::Failure::tooManyFields
                                ? "多于 " + std::to_string(kHeadFieldLimit) + " 个字段"
                                : "超过 " + std::to_string(kHeadLimit / 1024) + " KB";
  const Reply reply = bodyRefusal(431, "请求头过大（" + bound + "）" + (upload ? "，未予上传" : "，未予处理"), upload);
  return "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: " + reply.contentType +
         "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
}

// Reads a request's body into `recorded` (its bytes, or a multipart body's parts), at most `limit`
// bytes of it; the reply that refuses the request when it is longer or cannot be read. Nothing
// longer than `limit` is kept: a body whose length says so is refused before it is read, one sent
// in chunks as soon as it passes the limit.
std::optional<Reply> readBodyWithin(const httplib::Request& req, const httplib::ContentReader& reader, size_t limit,
                                    bool upload, RecordedRequest& recorded) {
  // Any transfer coding but "chunked" alone was refused as the head came.
  const bool chunked = req.has_header("Transfer-Encoding");
  const bool sized = req.has_header("Content-Length");
  // A request that names neither has no body (the server would read one up to the connection's end).
  if (!chunked && !sized) return std::nullopt;
  const auto declared = chunked ? std::nullopt : declaredLength(req);
  if (!chunked && !declared) return bodyRefusal(400, "请求的内容长度（Content-Length）无效", upload);
  const bool multipart = req.is_multipart_form_data();
  // Answered at once; the rest of the body is dropped after the answer, as a refused head's is.
  auto refusedUnread = [](Reply reply) {
    if (tServing) tServing->bodyRefusedUnread();
    return reply;
  };
  // The server parses parts as they come and tells only their contents: of a body without its
  // length the parts' own headers would go uncounted.
  if (multipart && chunked) return refusedUnread(bodyRefusal(411, "上传的内容须注明长度（Content-Length）", upload));
  if (declared && *declared > limit) {
    // Of a body longer than is ever read after a refusal none is read: its client meets a reset anyway.
    if (*declared > kRefusalDrainLimit) return bodyTooLong(limit, upload);
    return refusedUnread(bodyTooLong(limit, upload));
  }
  if (multipart) {
    const bool read = reader(
        [&](const httplib::MultipartFormData& part) {
          recorded.parts.push_back(RecordedPart{part.name, part.filename, part.content_type, ""});
          return true;
        },
        [&](const char* data, size_t size) {
          if (recorded.parts.empty()) return false;
          recorded.parts.back().content.append(data, size);
          return true;
        });
    if (!read) return bodyRefusal(400, "上传的内容不完整或格式有误", upload);
    return std::nullopt;
  }
  bool over = false;
  size_t seen = 0;
  const bool read = reader([&](const char* data, size_t size) {
    seen += size;
    if (seen <= limit) {
      recorded.body.append(data, size);
      return true;
    }
    std::string().swap(recorded.body);
    over = true;
    return false;
  });
  if (over) return refusedUnread(bodyTooLong(limit, upload));
  if (!read && tServing && tServing->failure() == MeteredStream::Failure::chunkFraming) {
    return bodyRefusal(400, "请求内容的分块（chunked）格式有误", upload);
  }
  if (!read) return bodyRefusal(400, "请求内容不完整", upload);
  return std::nullopt;
}

// Ends the connections this process accepted on `port` that brought no request. The server's
// workers wait up to the keep-alive time for a first request on a connection a client opened but
// did not use (HTTP clients open spare ones); stopping would wait that long for each. Shut down,
// they end at once. (A connection with a request is left alone: the server would take it for
// closed and drop its reply.)
void shutDownIdleConnections(int port, const std::set<int>& servedPorts) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET) continue;
    if (ntohs(local.sin_port) != port) continue;
    // The listening socket has no peer; a client's socket to us has another local port.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    if (servedPorts.count(ntohs(peer.sin_port))) continue;
    ::shutdown(fd, SHUT_RDWR);
  }
}

// A port of 127.0.0.1 is taken again while its last connections close (TIME_WAIT), and refused
// while another socket listens on it. (The library's own option, SO_REUSEPORT, would let a second
// program of the same user listen on the port too, and the system would hand each connection to
// either of them.)
void allowPortReuse(int sock) {
  int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why `port` of 127.0.0.1 cannot be listened on, found by trying as the server does.
std::string whyPortCannotBeBound(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::strerror(errno);
  allowPortReuse(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  int error = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) error = errno;
  ::close(fd);
  if (error == EADDRINUSE) return "another program uses it";
  if (error == 0) return "it was taken and freed meanwhile";
  return std::strerror(error);
}

}  // namespace

Reply Reply::json(const Json& body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = foundation::toJsonText(body);
  return reply;
}

Reply Reply::envelope(const Json& data, int status, const std::string& message, const std::string& code) {
  return json(Json{{"status", status}, {"data", data}, {"message", message}, {"code", code}});
}

Reply Reply::text(const std::string& body, const std::string& contentType, int status) {
  Reply reply;
  reply.status = status;
  reply.contentType = contentType;
  reply.body = body;
  return reply;
}

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  std::string wanted = lower(name);
  for (const auto& [k, v] : headers) {
    if (lower(k) == wanted) return v;
  }
  return std::nullopt;
}

std::optional<std::string> RecordedRequest::queryValue(const std::string& key) const {
  auto values = valuesOf(query, key);
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::vector<std::string> RecordedRequest::queryValues(const std::string& key) const { return valuesOf(query, key); }

std::optional<std::string> RecordedRequest::formValue(const std::string& key) const {
  auto values = valuesOf(form, key);
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::vector<std::string> RecordedRequest::formValues(const std::string& key) const { return valuesOf(form, key); }

const RecordedPart* RecordedRequest::part(const std::string& name) const {
  for (const RecordedPart& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::string RecordedRequest::mediaType() const {
  std::string type = lower(header("Content-Type").value_or(""));
  type.resize(std::min(type.find(';'), type.size()));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  return type;
}

std::optional<Json> RecordedRequest::jsonBody() const {
  if (mediaType() != "application/json") return std::nullopt;
  return foundation::parseJson(body);
}

LocalService::LocalService() = default;

LocalService::~LocalService() { stop(); }

bool LocalService::start(int port) {
  if (isRunning()) return true;
  bindFailure_.clear();
  // A client that gives up on a held reply closes its socket; answering it must not kill us.
  std::signal(SIGPIPE, SIG_IGN);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    servedPorts_.clear();
  }
  // A head past its bound is refused as the upload host or as the service, by its request line; a
  // method no route can have, as the service.
  server_ = std::make_unique<MeteredServer>([this](const MeteredStream& stream) {
    if (stream.failure() == MeteredStream::Failure::methodNoRouteCanHave) return headRefusalBytes(stream, false);
    const std::string& line = stream.requestLine();
    const size_t space = line.find(' ');
    const size_t pathEnd = space == std::string::npos ? space : line.find_first_of(" ?\r\n", space + 1);
    const bool upload = pathEnd != std::string::npos &&
                        bodyLimit(line.substr(0, space), line.substr(space + 1, pathEnd - space - 1)) == kUploadBodyLimit;
    return headRefusalBytes(stream, upload);
  });
  // One request per connection: stopping never waits on an idle keep-alive connection.
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(1);
  // Each held reply and each change waiting for the data occupies a worker: the pool grows past its
  // base while all are busy, so that the requests that go on meanwhile find one.
  server_->new_task_queue = [] {
    return new ServiceWorkers(kWorkerThreads, kWorkerThreads + kChangesWaitingMost,
                              std::chrono::milliseconds(kIdleWorkerEndMs));
  };
  // A connection whose request's head has come is not an idle one that stopping may end: its
  // request is answered, if only by its refusal, however long it waits for the routes.
  auto arrived = [this](const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    servedPorts_.insert(req.remote_port);
  };
  // The request as it arrived, but for its body.
  auto record = [arrived](const httplib::Request& req) {
    arrived(req);
    RecordedRequest recorded;
    recorded.method = req.method;
    recorded.path = req.path;
    recorded.target = req.target;
    if (size_t mark = req.target.find('?'); mark != std::string::npos) {
      recorded.rawQuery = req.target.substr(mark + 1);
      recorded.query = decodePairs(recorded.rawQuery);
    }
    for (const auto& [name, value] : req.headers) recorded.headers.emplace_back(name, value);
    return recorded;
  };
  auto write = [this](const Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    if (reply.endless) {
      std::string chunk;
      while (!reply.body.empty() && chunk.size() < 64 * 1024) chunk += reply.body;
      if (chunk.empty()) chunk = std::string(64 * 1024, ' ');
      res.set_chunked_content_provider(reply.contentType, [this, chunk](size_t, httplib::DataSink& sink) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (stopping_) return false;
        }
        return sink.write(chunk.data(), chunk.size());
      });
    } else if (reply.contentType.empty()) {
      res.body = reply.body;
    } else {
      res.set_content(reply.body, reply.contentType.c_str());
    }
  };
  auto answer = [this, write](RecordedRequest recorded, httplib::Response& res) {
    Reply reply;
    handle(std::move(recorded), reply);
    write(reply, res);
  };
  // No route reads a GET's body, nor does the server: what its head names of one is read and dropped
  // after the answer, as a refused body is, or the connection would close on unread bytes, and its
  // reset cut off an answer still on its way.
  auto withoutBody = [record, answer](const httplib::Request& req, httplib::Response& res) {
    if (tServing && namesABody(req)) tServing->bodyRefusedUnread();
    answer(record(req), res);
  };
  // A body is read here, not by the server, which would keep one of any length whole.
  auto withBody = [this, record, answer, write](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& reader) {
    RecordedRequest recorded = record(req);
    const size_t limit = bodyLimit(req.method, req.path);
    if (auto refused = readBodyWithin(req, reader, limit, limit == kUploadBodyLimit, recorded)) {
      write(*refused, res);
      return;
    }
    // The very type the signature check reads as a form, no other.
    if (recorded.mediaType() == "application/x-www-form-urlencoded") {
      recorded.form = decodePairs(recorded.body);
    }
    answer(std::move(recorded), res);
  };
  for (const char* pattern : {".*"}) {
    server_->Get(pattern, withoutBody);
    server_->Post(pattern, withBody);
    server_->Put(pattern, withBody);
    server_->Delete(pattern, withBody);
    server_->Patch(pattern, withBody);
    server_->Options(pattern, withoutBody);
  }
  // Refused as the head comes, before the server reads any of the body (a method no route can have
  // was refused as the request line named it): one whose body's framing is doubtful, and one that
  // names a content coding, on any path and for any method (the server would unpack the body as it
  // reads it, before any route or bound sees it).
  auto refusedAsTheHeadComes = [this](const httplib::Request& req) -> std::optional<Reply> {
    const bool upload = bodyLimit(req.method, req.path) == kUploadBodyLimit;
    if (auto refused = framingRefused(req, upload)) return refused;
    if (namesACoding(req)) return codingRefused(upload);
    return std::nullopt;
  };
  server_->set_pre_routing_handler([arrived, write, refusedAsTheHeadComes](const httplib::Request& req,
                                                                           httplib::Response& res) {
    arrived(req);
    const std::optional<Reply> refused = refusedAsTheHeadComes(req);
    if (!refused) {
      if (tServing && req.has_header("Transfer-Encoding")) tServing->bodyIsChunked();
      return httplib::Server::HandlerResponse::Unhandled;
    }
    // None of the body is read: what the client still sends is dropped after the answer, as after
    // a body refused for its length, unless its length says it is longer than is ever read.
    const auto declared = declaredLength(req);
    if (tServing && !(declared && *declared > kRefusalDrainLimit)) tServing->bodyRefusedUnread();
    write(*refused, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  // A client that asks first whether it may send its body is told at once when it would be refused
  // as its head comes, or is too long.
  server_->set_expect_100_continue_handler([this, arrived, write, refusedAsTheHeadComes](const httplib::Request& req,
                                                                                         httplib::Response& res) {
    arrived(req);
    const size_t limit = bodyLimit(req.method, req.path);
    const auto declared = declaredLength(req);
    std::optional<Reply> refused = refusedAsTheHeadComes(req);
    if (!refused && declared && *declared > limit) refused = bodyTooLong(limit, limit == kUploadBodyLimit);
    if (!refused) return 100;
    write(*refused, res);
    return refused->status;
  });
  // The listening socket as it is made: the server queues only five connections not yet accepted,
  // and every client here makes a connection a request, so that a few at once had theirs dropped
  // and tried again a second later.
  auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
  server_->set_socket_options([listening](socket_t sock) {
    allowPortReuse(sock);
    *listening = sock;
  });
  const bool bound =
      port > 0 ? server_->bind_to_port("127.0.0.1", port) : (port = server_->bind_to_any_port("127.0.0.1")) > 0;
  if (!bound) {
    server_.reset();
    bindFailure_ = port > 0 ? whyPortCannotBeBound(port) : "no port is free";
    return false;
  }
  if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
  port_ = port;
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  // stop() only takes effect once the server loop runs; wait for it (a matter of microseconds).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return server_->is_running();
}

void LocalService::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  releasedSignal_.notify_all();
  if (server_) server_->stop();
  if (server_ && port_ > 0) {
    std::set<int> served;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      served = servedPorts_;
    }
    shutDownIdleConnections(port_, served);
  }
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

bool LocalService::installDemo(std::string* error) {
  for (const auto& file : DemoData::defaultFiles()) {
    const auto* entries = demoBundledEntries(file, error);
    if (!entries) return false;
    for (const DemoData::Entry& entry : *entries) route(entry.method, entry.path, entry.reply);
  }
  // A database that cannot be opened or seeded (another program holds it, a full disk, tables of
  // a newer version) ends the start with why, never the process.
  try {
    installDemoRoutes(*this);
  } catch (const std::exception& failure) {
    if (error) *error = failure.what();
    return false;
  }
  return true;
}

bool LocalService::startDemo(std::string* error) {
  if (!installDemo(error)) return false;
  if (!start()) {
    if (error) *error = "the local service could not bind a port on 127.0.0.1";
    return false;
  }
  return true;
}

size_t LocalService::bodyLimit(const std::string& method, const std::string& path) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Which host a request is for (and so how much it may send) is known once the routes are made.
  waitWhileDeferred(lock);
  const auto route = findRoute(method == "HEAD" ? "GET" : method, path);
  return route && route->caller == Caller::uploader ? kUploadBodyLimit : kBodyLimit;
}

bool LocalService::isRunning() const { return server_ && server_->is_running(); }

std::string LocalService::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

LocalService::Handler LocalService::handlerFor(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = routes_.find({method, path});
  if (found == routes_.end()) return {};
  if (found->second.handler) return found->second.handler;
  return [reply = found->second.reply](const RecordedRequest&) { return reply; };
}

void LocalService::route(const std::string& method, const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[{method, path}] = Route{std::move(reply), nullptr, Caller::anyone, Access::reads};
}

void LocalService::route(const std::string& method, const std::string& path, Handler handler, Caller caller,
                         std::optional<Access> access) {
  const Access how = access.value_or(method == "GET" || method == "HEAD" ? Access::reads : Access::writes);
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[{method, path}] = Route{Reply{}, std::move(handler), caller, how};
}

void LocalService::removeRoute(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.erase({method, path});
}

std::vector<RouteEntry> LocalService::routes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RouteEntry> entries;
  for (const auto& [key, route] : routes_) entries.push_back(RouteEntry{key.first, key.second, route.caller, route.access});
  return entries;
}

void LocalService::clearRoutes() {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.clear();
}

bool LocalService::loadDemoData(const std::filesystem::path& file, std::string* error) {
  auto entries = DemoData::read(file, error);
  if (!entries) return false;
  for (DemoData::Entry& entry : *entries) route(entry.method, entry.path, std::move(entry.reply));
  return true;
}

std::optional<LocalService::Route> LocalService::findRoute(const std::string& method, const std::string& path) const {
  // Exact paths first, then the longest prefix; a route for the method before one for any method.
  const Route* best = nullptr;
  size_t bestScore = 0;
  for (const auto& [key, route] : routes_) {
    const auto& [routeMethod, pattern] = key;
    if (routeMethod != method && routeMethod != "*") continue;
    if (!pathMatches(pattern, path)) continue;
    bool exact = pattern.empty() || pattern.back() != '*';
    size_t score = (exact ? 1000000 : 0) + pattern.size() * 2 + (routeMethod == method ? 1 : 0);
    if (!best || score > bestScore) {
      best = &route;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

void LocalService::handle(RecordedRequest recorded, Reply& out) {
  std::optional<Route> route;
  Scope scope;
  std::string method = recorded.method == "HEAD" ? "GET" : recorded.method;
  std::string path = recorded.path;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!waitWhileDeferred(lock)) {
      out = serviceStoppedReply();
      return;
    }
    route = findRoute(method, path);
    if (recording_) log_.push_back(recorded);
    scope = scope_;
  }
  if (!route) {
    out = Reply::json(Json{{"status", 0},
                           {"data", nullptr},
                           {"message", "no route for " + recorded.method + " " + path},
                           {"code", "NOT_FOUND"}},
                      404);
    return;
  }
  if (route->handler) {
    out = scope ? scope(route->access, [&] { return route->handler(recorded); }) : route->handler(recorded);
  } else {
    out = route->reply;
  }
  if (out.hold && !waitUntilReleased(path)) {
    out = serviceStoppedReply();
    return;
  }
  if (out.delaySeconds > 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    releasedSignal_.wait_for(lock, std::chrono::duration<double>(out.delaySeconds), [this] { return stopping_; });
  }
}

bool LocalService::waitUntilReleased(const std::string& path) {
  auto held = std::make_shared<Held>(Held{path, false});
  std::unique_lock<std::mutex> lock(mutex_);
  held_.push_back(held);
  releasedSignal_.wait(lock, [&] { return held->released || stopping_; });
  held_.erase(std::remove(held_.begin(), held_.end(), held), held_.end());
  return held->released;
}

bool LocalService::waitWhileDeferred(std::unique_lock<std::mutex>& lock) const {
  if (answering_) return true;
  ++waiting_;
  releasedSignal_.wait(lock, [this] { return answering_ || stopping_; });
  --waiting_;
  return answering_;
}

void LocalService::deferRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  answering_ = false;
}

void LocalService::answerRequests() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answering_ = true;
  }
  releasedSignal_.notify_all();
}

size_t LocalService::deferredRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

size_t LocalService::heldCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::count_if(held_.begin(), held_.end(),
                       [&](const auto& held) { return !held->released && (path == "*" || held->path == path); });
}

size_t LocalService::release(const std::string& path) {
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& held : held_) {
      if (!held->released && (path == "*" || held->path == path)) {
        held->released = true;
        ++count;
      }
    }
  }
  releasedSignal_.notify_all();
  return count;
}

size_t LocalService::releaseAll() { return release("*"); }

std::vector<RecordedRequest> LocalService::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<RecordedRequest> LocalService::requests(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedRequest> found;
  for (const RecordedRequest& r : log_) {
    if ((method == "*" || r.method == method) && pathMatches(path, r.path)) found.push_back(r);
  }
  return found;
}

std::optional<RecordedRequest> LocalService::lastRequest(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (path.empty() || pathMatches(path, it->path)) return *it;
  }
  return std::nullopt;
}

size_t LocalService::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.size();
}

size_t LocalService::requestCount(const std::string& method, const std::string& path) const {
  return requests(method, path).size();
}

std::shared_ptr<void> LocalService::sharedState(const std::string& name,
                                               const std::function<std::shared_ptr<void>()>& make) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = shared_[name];
  if (!slot) slot = make();
  return slot;
}

void LocalService::recordRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  recording_ = true;
}

void LocalService::setScope(Scope scope) {
  std::lock_guard<std::mutex> lock(mutex_);
  scope_ = std::move(scope);
}

void LocalService::clearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

}  // namespace devservice
