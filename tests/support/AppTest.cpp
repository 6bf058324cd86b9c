#include "tests/support/AppTest.h"

#include "devservice/LocalService.h"
#include "platform/foundation/PendingWork.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace testsupport {

namespace {
std::filesystem::path makeTempDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path() /
              ("orvalo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}
}  // namespace

void AppTest::SetUp() {
  dataDir_ = makeTempDir();
  foundation::UserDefaults::setDataDirectory(dataDir_);
  clock_ = std::make_shared<VirtualClock>();
  foundation::Scheduler::install(clock_);
  // One clock: the time the app signs its calls with is the demo's time.
  devservice::setDemoClockSourceForTests(
      [clock = clock_] { return static_cast<long long>(std::llround(clock->now() * 1000.0)); });
  // A test moves the virtual clock on while the screens' pictures come over loopback in real time
  // (each settle in a wait passes 0.35 s): on a busy machine the pictures' 30 s would run out within
  // a second. The tests of that bound make caches of their own.
  net::ImageCache::shared().setTimeoutSeconds(24 * 3600);
  // Each test registers the screens it needs; none of an earlier test's stays.
  ui::ScreenFactory::unregisterAll();
}

void AppTest::TearDown() {
  // What the test set going ends with it (its service, if any, is gone by now: every request to it
  // ends with its error at once). What does not is the test's fault, told here, and is abandoned,
  // so that the next test never counts it in flight.
  if (foundation::PendingWork::count() > 0) {
    const bool ended = waitUntil([] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return foundation::PendingWork::count() == 0;
    });
    if (!ended) ADD_FAILURE() << "still in flight as the test ends:" << workInFlight();
    foundation::PendingWork::abandonAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  foundation::UserDefaults::standardUserDefaults().setWritesCoalesced(false);
  foundation::Scheduler::install(nullptr);
  devservice::setDemoClockSourceForTests({});
  devservice::setDemoClockForTests(demotest::kDemoTestStartMs);
  ui::Window::setScreenSize({ui::Window::width, ui::Window::height});
  // Point the defaults away from the directory before it goes.
  foundation::UserDefaults::setDataDirectory(std::filesystem::temp_directory_path() / "orvalo-test-idle");
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void AppTest::restartDefaults() { foundation::UserDefaults::setDataDirectory(dataDir_); }

void AppTest::writeDefaultsAsTheAppDoes() { foundation::UserDefaults::standardUserDefaults().setWritesCoalesced(true); }

std::string AppTest::defaultsOnDisk() const {
  std::ifstream in(dataDir_ / "defaults.json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool waitUntil(const std::function<bool()>& done, double bound) {
  QElapsedTimer timer;
  timer.start();
  auto* clock = dynamic_cast<VirtualClock*>(&foundation::Scheduler::shared());
  while (true) {
    if (clock) clock->runPending();
    if (done()) return true;
    if (timer.elapsed() > static_cast<qint64>(bound * 1000)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

std::string workInFlight() {
  std::string text;
  for (const auto& work : foundation::PendingWork::inFlight()) text += "\n  " + work;
  return text.empty() ? "(nothing)" : text;
}

ChildRun runTestInChild(const std::string& testName, const std::map<std::string, std::string>& environment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : environment) env.insert(QString::fromStdString(name), QString::fromStdString(value));
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + testName)});
  ChildRun run;
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
    run.output = "the child did not end within two minutes\n";
  }
  run.exitedNormally = child.exitStatus() == QProcess::NormalExit;
  run.exitCode = child.exitCode();
  run.output += child.readAllStandardOutput().toStdString() + child.readAllStandardError().toStdString();
  return run;
}

}  // namespace testsupport
