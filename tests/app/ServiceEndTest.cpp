// The demo's service ending under the running app, as `orvalo --demo` meets it: a stand-in
// service beside the app names an address and then ends by itself, or is killed. The app says so
// in one line and ends with status 2, its service collected; a screenshot run saves no picture of
// a demo without its service.
#include "tests/support/AppTest.h"
#include "tests/support/SilentPort.h"
#include "tests/support/VncScreen.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace serviceendtest {

// The keys the tests press on the app's screen, as the VNC protocol names them.
constexpr uint32_t kReturn = 0xff0d, kEscape = 0xff1b;

using ::testing::Contains;

using testsupport::SilentPort;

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

  // Starts the app on a screen of its own, Qt's VNC platform of `size` ("375x667"); the screen's
  // port, 0 when no port is free.
  int startOnScreen(QProcess& app, const char* size) {
    const int screen = testsupport::freeLoopbackPort();
    if (screen <= 0) return 0;
    env_.insert("QT_QPA_PLATFORM", QString("vnc:size=%1:port=%2").arg(size).arg(screen));
    start(app, {});
    return screen;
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
// status 2, as soon after the one key as after the other. A service killed under the window is
// collected before it is told of, so that no zombie is left beside the alert.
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
  const std::string killed = "echo " + port.url() + "\nexec cat >/dev/null";
  const std::string refuses = "echo \"orvalo_service: another program holds the demo's database\" >&2\nexit 2";
  const std::string refused =
      "orvalo: the local service did not start (" + service() + "): it ended with exit code 2 before naming its address";
  const Case cases[] = {
      {"it is killed, Enter", killed, true, endedLine("it ended abnormally"), kReturn},
      {"it is killed, Escape", killed, true, endedLine("it ended abnormally"), kEscape},
      {"it refuses to start, Enter", refuses, false, refused, kReturn},
      {"it refuses to start, Escape", refuses, false, refused, kEscape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standIn(c.body);
    QProcess app;
    const int screen = startOnScreen(app, "375x667");
    ASSERT_GT(screen, 0);
    std::string said;
    if (c.killed) {
      ASSERT_TRUE(readUntil(app, said, "orvalo: local service with demo data at " + port.url())) << said;
      ASSERT_GT(standInPid(), 0);
      ASSERT_EQ(::kill(standInPid(), SIGKILL), 0);
    }
    EXPECT_TRUE(readUntil(app, said, c.line + "\n")) << said;
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(standInPid()))) << "its service is not collected";
    testsupport::VncScreen keyboard;
    const bool waits = keyboard.connect(screen, app);
    EXPECT_TRUE(waits) << "the app ended without waiting for its user";
    QElapsedTimer sinceKey;
    sinceKey.start();
    if (waits) {
      EXPECT_TRUE(keyboard.press(c.key));
    }
    if (app.state() != QProcess::NotRunning && !app.waitForFinished(60000)) {
      ADD_FAILURE() << "the key did not close the alert";
      app.kill();
      app.waitForFinished(10000);
      continue;
    }
    const double seconds = sinceKey.elapsed() / 1000.0;
    said += app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(app.exitCode(), 2) << said;
    // Closing the alert ends the app at once (a tenth of a second at rest), whichever key closed
    // it; the bound leaves room for a busy machine.
    if (waits) {
      EXPECT_LT(seconds, 1.0) << "from the key to the app's end";
    }
  }
}

}  // namespace serviceendtest

namespace serviceendtest {

// What a shown desktop alert read, as the app records it for tests (ORVALO_ALERT_RECORD).
struct ShownAlert {
  std::string title;
  std::vector<std::string> lines;  // of its reason
  std::vector<std::string> buttons;
  std::vector<std::string> otherWindows;
};

std::optional<ShownAlert> readShownAlert(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  const QJsonObject shown = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
  ShownAlert alert;
  alert.title = shown["text"].toString().toStdString();
  alert.lines = linesOf(shown["informativeText"].toString().toStdString());
  for (const auto& button : shown["buttons"].toArray()) alert.buttons.push_back(button.toString().toStdString());
  for (const auto& window : shown["otherWindows"].toArray()) alert.otherWindows.push_back(window.toString().toStdString());
  return alert;
}

// What `orvalo --demo` itself shows in a window when its service does not start (it cannot be run,
// or it refuses) or ends: a Chinese title, the reason with the service's program whole on a line of
// its own, one button 确定, and behind it either the app's window as it was or nothing at all (a
// window not yet drawn would stand there black).
TEST_F(ServiceEndTest, TheDemosAlertsSpeakChineseAndNameTheProgramOnALineOfItsOwn) {
  SilentPort port;
  ASSERT_TRUE(port.ok());
  struct Case {
    const char* what;
    std::optional<std::string> body;  // none: there is no program to run
    bool killed;
    const char* title;
    bool overTheWindow;
  };
  const Case cases[] = {
      {"it cannot be run", std::nullopt, false, "演示未能启动", false},
      {"it refuses to start", "echo \"orvalo_service: another program holds the demo's database\" >&2\nexit 2", false,
       "演示未能启动", false},
      {"it is killed", "echo " + port.url() + "\nexec cat >/dev/null", true, "演示的服务已结束", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(service());
    if (c.body) standIn(*c.body);
    const auto record = dataDir() / "alerts.jsonl";
    std::filesystem::remove(record);
    env_.insert("ORVALO_ALERT_RECORD", QString::fromStdString(record.string()));
    QProcess app;
    // Wide enough for the program's path to stand whole on its line.
    const int screen = startOnScreen(app, "1280x800");
    ASSERT_GT(screen, 0);
    std::string said;
    if (c.killed) {
      ASSERT_TRUE(readUntil(app, said, "orvalo: local service with demo data at " + port.url())) << said;
      ASSERT_EQ(::kill(standInPid(), SIGKILL), 0);
    }
    std::optional<ShownAlert> alert;
    QElapsedTimer waited;
    waited.start();
    while (!(alert = readShownAlert(record)) && app.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
      app.waitForFinished(50);
    }
    said += app.readAllStandardError().toStdString();
    testsupport::VncScreen keyboard;
    if (app.state() != QProcess::NotRunning && keyboard.connect(screen, app)) keyboard.press(kReturn);
    if (!app.waitForFinished(60000)) {
      app.kill();
      app.waitForFinished(10000);
    }
    ASSERT_TRUE(alert) << "no alert was shown; the app said: " << said;
    EXPECT_EQ(alert->title, c.title);
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    // The program's path is a line of its own, after the words that name it.
    auto path = std::find(alert->lines.begin(), alert->lines.end(), service());
    ASSERT_NE(path, alert->lines.end()) << ::testing::PrintToString(alert->lines);
    ASSERT_NE(path, alert->lines.begin());
    EXPECT_EQ(*(path - 1), "服务程序：");
    EXPECT_EQ(alert->otherWindows.empty(), !c.overTheWindow) << ::testing::PrintToString(alert->otherWindows);
    EXPECT_EQ(app.exitCode(), 2) << said;
  }
}

}  // namespace serviceendtest
