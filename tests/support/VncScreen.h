#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

class QProcess;

namespace testsupport {

// A person at the screen of an app run on Qt's vnc platform (QT_QPA_PLATFORM=vnc:size=WxH:port=N),
// through the screen-sharing protocol (RFB): its keys reach the app's focused window as a
// desktop's do, and it sees the frames the app draws. The app lets it in from its event loop only,
// so being let in shows that the app still runs one.
class VncScreen {
 public:
  VncScreen() = default;
  ~VncScreen();
  VncScreen(const VncScreen&) = delete;
  VncScreen& operator=(const VncScreen&) = delete;

  // Connects and is greeted; false when the app does not let it in. The app listens once its
  // event loop first runs: until then, and for as long as `app` runs, the connection is tried
  // again.
  bool connect(int port, QProcess& app);
  // A key pressed and let go; `keysym` as X names keys (0xff0d Return, 0xff1b Escape).
  bool press(uint32_t keysym);
  // Waits for a frame of which `shows` holds, as the app draws them, within `boundSeconds`; false
  // when none did by then, or the app ended the connection. The last frame seen is frame().
  bool waitForFrame(const std::function<bool(const QImage&)>& shows, double boundSeconds = 60);
  const QImage& frame() const { return frame_; }

 private:
  bool send(const std::string& bytes);
  // Waits for `count` bytes until `deadline` (steady seconds); false when the app ends the
  // connection or the deadline passes.
  bool receive(size_t count, std::string& into, double deadline);
  // Asks for the screen, whole or what changed since the last frame.
  bool ask(bool changesOnly);
  // Reads one message of the app; true once it was a frame, in frame_.
  bool readMessage(double deadline, bool& wasFrame);

  int fd_ = -1;
  QImage frame_;
};

}  // namespace testsupport
