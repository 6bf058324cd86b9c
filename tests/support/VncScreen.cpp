/*
 * Acts as the client of an RFB 3.3 server on 127.0.0.1. connect does the greeting and fixes the
 * pixel format, and must succeed before keys are sent or frames awaited. waitForFrame then
 * alternates ask and readMessage, which paints the received rectangles into frame_. The stream has
 * no marks between messages, so each one is read to its last byte, even where its content is
 * dropped.
 */
#include "tests/support/VncScreen.h"

#include <QProcess>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace testsupport {

namespace {

double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The bytes 0x03 0x20 give 3 * 256 + 32 = 800. The cast to unsigned char keeps a byte above 0x7f
// from spreading its sign into the higher bits. The caller must have received at + size bytes.
uint32_t bigEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string bigEndianBytes(uint32_t value, int size) {
  std::string bytes;
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
  return bytes;
}

// How long a greeting may take: the app answers from its event loop, on a busy machine too.
constexpr double kGreetingSeconds = 30;

}  // namespace

VncScreen::~VncScreen() {
  if (fd_ >= 0) ::close(fd_);
}

bool VncScreen::connect(int port, QProcess& app) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  while (true) {
    // Each try takes a new socket, as one whose connect failed cannot be counted on for another.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    ::close(fd_);
    fd_ = -1;
    // waitForFinished(50) is also the pause between tries. It returns false for a process that had
    // ended before the call, hence the look at state() as well.
    if (errno != ECONNREFUSED || app.waitForFinished(50) || app.state() == QProcess::NotRunning) return false;
  }
  // The server's version; no security; a shared screen; the server's size, format and name.
  const double deadline = steadyNow() + kGreetingSeconds;
  std::string version, security, init, name;
  // Answering 003.003 holds the server to that version, where it names the security type itself in
  // four bytes instead of offering a list.
  if (!receive(12, version, deadline) || version.rfind("RFB 003.", 0) != 0 || !send("RFB 003.003\n")) return false;
  // The length 4 is needed because the literal starts with zero bytes, which would otherwise end
  // the string at once. The byte sent back is the flag for a shared screen.
  if (!receive(4, security, deadline) || security != std::string("\0\0\0\1", 4) || !send(std::string(1, '\1'))) {
    return false;
  }
  // Width is at 0, height at 2 and the length of the name at 20. The server's own pixel format
  // between them is skipped, since the client sets one below.
  if (!receive(24, init, deadline) || !receive(bigEndian(init, 20, 4), name, deadline)) return false;
  frame_ = QImage(static_cast<int>(bigEndian(init, 0, 2)), static_cast<int>(bigEndian(init, 2, 2)), QImage::Format_RGB32);
  frame_.fill(Qt::black);
  // Pixels as 32-bit words of red, green and blue, least significant byte first (what a QImage
  // of Format_RGB32 holds), sent raw.
  std::string format{'\0', '\0', '\0', '\0', 32, 24, 0, 1};
  format += bigEndianBytes(255, 2) + bigEndianBytes(255, 2) + bigEndianBytes(255, 2);
  format += std::string{16, 8, 0, '\0', '\0', '\0'};
  // Raw (0) is the one encoding offered, so readMessage can refuse any other.
  return send(format) && send(std::string{'\2', '\0'} + bigEndianBytes(1, 2) + bigEndianBytes(0, 4));
}

bool VncScreen::press(uint32_t keysym) {
  std::string events;
  // Down, then up: two events of eight bytes each, sent together so that the key is not left held
  // between two sends.
  for (char down : {'\1', '\0'}) {
    events += std::string{'\4', down, '\0', '\0'};
    events += bigEndianBytes(keysym, 4);
  }
  return send(events);
}

bool VncScreen::waitForFrame(const std::function<bool(const QImage&)>& shows, double boundSeconds) {
  const double deadline = steadyNow() + boundSeconds;
  // The whole screen first; then each change, as the app draws it.
  if (!ask(false)) return false;
  while (true) {
    bool wasFrame = false;
    if (!readMessage(deadline, wasFrame)) return false;
    // A bell or copied text does not answer the request for a frame, so that request still stands
    // and no new one is sent.
    if (!wasFrame) continue;
    if (shows(frame_)) return true;
    if (!ask(true)) return false;
  }
}

bool VncScreen::ask(bool changesOnly) {
  return send(std::string{'\3', changesOnly ? '\1' : '\0'} + bigEndianBytes(0, 2) + bigEndianBytes(0, 2) +
              bigEndianBytes(static_cast<uint32_t>(frame_.width()), 2) +
              bigEndianBytes(static_cast<uint32_t>(frame_.height()), 2));
}

bool VncScreen::readMessage(double deadline, bool& wasFrame) {
  wasFrame = false;
  std::string head;
  if (!receive(1, head, deadline)) return false;
  switch (head[0]) {
    case 0: {  // a frame: rectangles of raw pixels
      std::string count;
      if (!receive(3, count, deadline)) return false;
      // Byte 0 of count is padding. The type byte was already read into head, so the offsets here
      // are one less than in the whole message.
      for (uint32_t n = bigEndian(count, 1, 2); n > 0; --n) {
        std::string rect;
        if (!receive(12, rect, deadline)) return false;
        const int x = static_cast<int>(bigEndian(rect, 0, 2)), y = static_cast<int>(bigEndian(rect, 2, 2));
        const int w = static_cast<int>(bigEndian(rect, 4, 2)), h = static_cast<int>(bigEndian(rect, 6, 2));
        // Keeps the copy below inside frame_: on a screen 800 wide, x = 790 with w = 20 is
        // refused.
        if (bigEndian(rect, 8, 4) != 0 || x + w > frame_.width() || y + h > frame_.height()) return false;
        std::string pixels;
        if (!receive(static_cast<size_t>(w) * h * 4, pixels, deadline)) return false;
        for (int row = 0; row < h; ++row) {
          // A rectangle's rows are packed, while the frame's rows are a full screen wide, so each
          // is copied alone. With w = 10, row 2 starts at byte 80 of pixels.
          std::memcpy(frame_.scanLine(y + row) + static_cast<size_t>(x) * 4, pixels.data() + static_cast<size_t>(row) * w * 4,
                      static_cast<size_t>(w) * 4);
        }
      }
      wasFrame = true;
      return true;
    }
    case 1: {  // colours of a palette, which a true-colour screen does not use
      std::string entries;
      // A colour is three 16-bit values, so 6 bytes.
      return receive(5, entries, deadline) && receive(bigEndian(entries, 3, 2) * 6, entries, deadline);
    }
    case 2:  // a bell
      return true;
    case 3: {  // text the app copied
      std::string length;
      return receive(7, length, deadline) && receive(bigEndian(length, 3, 4), length, deadline);
    }
    default:
      return false;
  }
}

bool VncScreen::send(const std::string& bytes) {
  // MSG_NOSIGNAL turns a connection closed by the app into a failed send; without it SIGPIPE could
  // end the test program. A partial send counts as failure too.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool VncScreen::receive(size_t count, std::string& into, double deadline) {
  into.clear();
  into.reserve(count);
  static thread_local char buffer[64 * 1024];
  while (into.size() < count) {
    const double left = deadline - steadyNow();
    if (left <= 0) return false;
    pollfd look{fd_, POLLIN, 0};
    // Rounding up makes 0.4 ms a wait of 1 ms; rounded down to 0, poll would return at once and
    // report a timeout too early.
    const int ready = ::poll(&look, 1, static_cast<int>(std::ceil(left * 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1) return false;
    // Takes no more than this message still lacks, so the bytes of the next one stay in the socket
    // for the next call.
    const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, count - into.size()), 0);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

}  // namespace testsupport
