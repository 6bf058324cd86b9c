// The demo's service ending under the running app, as `orvalo --demo` meets it: a stand-in
// service beside the app names an address and then ends by itself, or is killed. The app says so
// in one line and ends with status 2, its service collected; a screenshot run saves no picture of
// a demo without its service.
#include "tests/support/AppTest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace serviceendtest {

using ::testing::Contains;

// A port that takes connections and never answers: what the app asks of it stays in flight, so
// that a screenshot run does not settle while the test acts on its service.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 128) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool ok() const { return port_ > 0; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port free for the app to listen on.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

// A person's keyboard at the app's screen, through the screen-sharing protocol (RFB) of Qt's vnc
// platform: its keys reach the app's focused window as a desktop's do. The app lets it in from
// its event loop only, so being let in shows that the app still runs one.
class ScreenKeyboard {
 public:
  ~ScreenKeyboard() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Connects and is greeted; false when the app does not let it in. The app listens once its
  // event loop first runs: until then, and for as long as `app` runs, the connection is tried
  // again.
  bool connect(int port, QProcess& app) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    while (true) {
      fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd_ < 0) return false;
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
      ::close(fd_);
      fd_ = -1;
      if (errno != ECONNREFUSED || app.waitForFinished(50) || app.state() == QProcess::NotRunning) return false;
    }
    // The server's version; no security; a shared screen; the server's size, format and name.
    std::string version, security, init, name;
    if (!receive(12, version) || version.rfind("RFB 003.", 0) != 0 || !send("RFB 003.003\n")) return false;
    if (!receive(4, security) || security != std::string("\0\0\0\1", 4) || !send(std::string(1, '\1'))) return false;
    if (!receive(24, init)) return false;
    const auto byte = [&init](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(init[i])); };
    return receive((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23), name);
  }
  // A key pressed and let go; `keysym` as X names keys (0xff0d Return, 0xff1b Escape).
  bool press(uint32_t keysym) {
    std::string events;
    for (char down : {'\1', '\0'}) {
      events += std::string{'\4', down, '\0', '\0'};
      for (int shift : {24, 16, 8, 0}) events += static_cast<char>((keysym >> shift) & 0xff);
    }
    return send(events);
  }

 private:
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Waits for `count` bytes within a generous bound; false when the app ends the connection.
  bool receive(size_t count, std::string& into) {
    into.clear();
    char buffer[512];
    while (into.size() < count) {
      pollfd look{fd_, POLLIN, 0};
      if (::poll(&look, 1, 30000) != 1) return false;
      const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, count - into.size()), 0);
      if (got <= 0) return false;
      into.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  int fd_ = -1;
};

// Whether the process has ended and waits for its parent to collect it.
bool isZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state follows the command's name, which is in parentheses and may hold any character.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ServiceEndTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The app runs its service from beside itself: a copy of it is put beside the stand-in.
    folder_ = dataDir() / "installed";
    std::filesystem::create_directories(folder_);
    std::error_code linked;
    std::filesystem::create_hard_link(ORVALO_EXECUTABLE, folder_ / "orvalo", linked);
    if (linked) std::filesystem::copy_file(ORVALO_EXECUTABLE, folder_ / "orvalo");
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env_.remove(name);
    env_.insert("HOME", QString::fromStdString(dataDir().string()));
    env_.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "data").string()));
  }

  // The stand-in service: a script that notes its process id, then does `body`.
  void standIn(const std::string& body) {
    std::ofstream(service()) << "#!/bin/sh\necho $$ >\"$0.pid\"\n" << body << "\n";
    std::filesystem::permissions(service(), std::filesystem::perms::owner_all);
  }
  std::string service() const { return (folder_ / "orvalo_service").string(); }
  pid_t standInPid() const {
    pid_t pid = 0;
    std::ifstream(service() + ".pid") >> pid;
    return pid;
  }
  std::string endedLine(const std::string& why) const {
    return "orvalo: the local service ended (" + service() + "): " + why;
  }

  void start(QProcess& app, const std::vector<std::string>& more) {
    QStringList arguments{"--demo", "--data-dir", QString::fromStdString((dataDir() / "data").string())};
    for (const auto& argument : more) arguments << QString::fromStdString(argument);
    app.setProcessEnvironment(env_);
    app.setReadChannel(QProcess::StandardError);  // what it says
    app.start(QString::fromStdString((folder_ / "orvalo").string()), arguments);
    ASSERT_TRUE(app.waitForStarted(10000));
  }
  // Reads the app's error output into `said` until it holds `text` or the app ends.
  bool readUntil(QProcess& app, std::string& said, const std::string& text) {
    while (said.find(text) == std::string::npos) {
      if (!app.waitForReadyRead(60000)) {
        said += app.readAllStandardError().toStdString();
        return said.find(text) != std::string::npos;
      }
      said += app.readAllStandardError().toStdString();
    }
    return true;
  }

  std::filesystem::path folder_;
  QProcessEnvironment env_;
};

// Whether it ends with a last line of its own once it named its address (its seed failed) or is
// killed while the app waits for its screen, a screenshot run ends with status 2 and the line,
// and saves no picture. The app hears of the end from its event loop at once, not when its
// screen gives up settling (10 s) with its requests still in flight, and collects its service
// before it tells of it.
TEST_F(ServiceEndTest, AScreenshotRunWhoseServiceEndsSavesNothingAndSaysWhy) {
  SilentPort port;
  ASSERT_TRUE(port.ok());
  struct Case {
    const char* what;
    std::string body;
    bool killed;  // by the test, once the app uses the service
    const char* why;
  };
  const Case cases[] = {
      {"it ends by itself",
       "echo " + port.url() + "\necho 'orvalo_service: the demo cannot be seeded: database or disk is full' >&2\nexit 2",
       false, "it ended with exit code 2"},
      {"it is killed", "echo " + port.url() + "\nexec cat >/dev/null", true, "it ended abnormally"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standIn(c.body);
    const auto shot = dataDir() / "shot.png";
    std::filesystem::remove(shot);
    QProcess app;
    start(app, {"--screenshot", shot.string()});
    std::string said;
    // The service has named its address, and ends by itself or is killed from then on.
    ASSERT_TRUE(readUntil(app, said, "orvalo: local service with demo data at " + port.url())) << said;
    ASSERT_GT(standInPid(), 0);
    if (c.killed) {
      ASSERT_EQ(::kill(standInPid(), SIGKILL), 0);
    }
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    EXPECT_TRUE(readUntil(app, said, endedLine(c.why) + "\n")) << said;
    // Told of only once collected: no zombie beside the app, however long it takes to end.
    EXPECT_FALSE(isZombie(standInPid())) << "its service is not collected";
    ASSERT_TRUE(app.waitForFinished(60000)) << said;
    // Well within the screen's settling limit, with room for a busy machine.
    EXPECT_LT(sinceEnd.elapsed(), 5000) << "the app heard of its service's end late";
    said += app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(app.exitCode(), 2) << said;
    EXPECT_THAT(linesOf(said), Contains(endedLine(c.why))) << said;
    EXPECT_FALSE(std::filesystem::exists(shot));
  }
}

// With a window open, the line comes at once, then an alert tells the user the same and holds the
// app, which lets a person's keyboard in, until Enter or Escape closes it; the app then ends with
// status 2. A service killed under the window is collected before it is told of, so that no
// zombie is left beside the alert.
TEST_F(ServiceEndTest, UnderAnOpenWindowAnAlertTellsTheUserUntilClosed) {
  SilentPort port;
  ASSERT_TRUE(port.ok());
  struct Case {
    const char* what;
    std::string body;
    bool killed;
    std::string line;
    uint32_t key;
  };
  const Case cases[] = {
      {"it is killed", "echo " + port.url() + "\nexec cat >/dev/null", true, endedLine("it ended abnormally"), 0xff0d},
      {"it refuses to start", "echo \"orvalo_service: another program holds the demo's database\" >&2\nexit 2", false,
       "orvalo: the local service did not start (" + service() +
           "): it ended with exit code 2 before naming its address",
       0xff1b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standIn(c.body);
    const int screen = freePort();
    ASSERT_GT(screen, 0);
    env_.insert("QT_QPA_PLATFORM", QString("vnc:size=375x667:port=%1").arg(screen));
    QProcess app;
    start(app, {});
    std::string said;
    if (c.killed) {
      ASSERT_TRUE(readUntil(app, said, "orvalo: local service with demo data at " + port.url())) << said;
      ASSERT_GT(standInPid(), 0);
      ASSERT_EQ(::kill(standInPid(), SIGKILL), 0);
    }
    EXPECT_TRUE(readUntil(app, said, c.line + "\n")) << said;
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(standInPid()))) << "its service is not collected";
    ScreenKeyboard keyboard;
    const bool waits = keyboard.connect(screen, app);
    EXPECT_TRUE(waits) << "the app ended without waiting for its user";
    if (waits) {
      EXPECT_TRUE(keyboard.press(c.key));
    }
    if (app.state() != QProcess::NotRunning && !app.waitForFinished(60000)) {
      ADD_FAILURE() << "the key did not close the alert";
      app.kill();
      app.waitForFinished(10000);
      continue;
    }
    said += app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(app.exitCode(), 2) << said;
  }
}

}  // namespace serviceendtest
