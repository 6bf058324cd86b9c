#include "platform/net/ServiceProcess.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace net {

class ServiceProcess::Child : public QProcess {};

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// What a child printed instead of its address, short enough for one line of a message.
std::string quotedLine(const QByteArray& line) {
  constexpr qsizetype kShown = 80;
  QString text = QString::fromUtf8(line.left(kShown * 4)).trimmed();
  if (text.size() > kShown) text = text.left(kShown) + "…";
  return "\"" + text.toStdString() + "\"";
}

}  // namespace

ServiceProcess::ServiceProcess() = default;

ServiceProcess::~ServiceProcess() { stop(); }

bool ServiceProcess::isRunning() const { return child_ && child_->state() != QProcess::NotRunning; }

ServiceProcess::Outcome ServiceProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                              const Waiting& waiting) {
  if (!launch(program, arguments)) return Outcome::NotRun;
  return waitForAddress(waiting);
}

bool ServiceProcess::launch(const std::string& program, const std::vector<std::string>& arguments) {
  stop();
  address_.clear();
  failure_.clear();
  ending_ = false;
  child_ = std::make_unique<Child>();
  Child& child = *child_;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList list;
  for (const auto& argument : arguments) list << QString::fromStdString(argument);
  child.start(QString::fromStdString(program), list);
  if (!child.waitForStarted(-1)) {
    failure_ = "it cannot be run (" + child.errorString().toStdString() + ")";
    child_.reset();
    return false;
  }
  return true;
}

ServiceProcess::Outcome ServiceProcess::waitForAddress(const Waiting& waiting) {
  if (!child_) {
    if (failure_.empty()) failure_ = "it was not run";
    return Outcome::NotRun;
  }
  Child& child = *child_;
  const auto now = waiting.now ? waiting.now : steadySeconds;
  const double started = now();
  auto giveUp = [&](Outcome outcome, std::string why) {
    failure_ = std::move(why);
    child.kill();
    child.waitForFinished(1000);
    return outcome;
  };
  bool toldSlow = false;
  const int slice = std::max(1, waiting.sliceMilliseconds);
  while (true) {
    // A line already read counts, even from a child that ended right after it.
    if (child.canReadLine()) {
      const QByteArray line = child.readLine().trimmed();
      if (!line.startsWith("http://") && !line.startsWith("https://")) {
        return giveUp(Outcome::NoAddress, "its first line, " + quotedLine(line) + ", is no address");
      }
      address_ = line.toStdString();
      return Outcome::Ready;
    }
    if (child.state() == QProcess::NotRunning) {
      failure_ = child.exitStatus() == QProcess::CrashExit
                     ? "it ended abnormally before naming its address"
                     : "it ended with exit code " + std::to_string(child.exitCode()) + " before naming its address";
      return Outcome::Ended;
    }
    const double waited = now() - started;
    if (waited >= waiting.boundSeconds) {
      return giveUp(Outcome::OutOfTime, "it named no address within " + secondsText(waiting.boundSeconds) + " s");
    }
    if (!toldSlow && waited >= waiting.slowAfterSeconds) {
      toldSlow = true;
      if (waiting.onSlow) waiting.onSlow();
    }
    // Returns early on output, and when the child ends.
    const double left = std::ceil((waiting.boundSeconds - waited) * 1000);
    child.waitForReadyRead(static_cast<int>(std::min<double>(slice, std::max(1.0, left))));
  }
}

void ServiceProcess::whenEnded(std::function<void(const std::string& why)> then) {
  if (!child_) return;
  Child* child = child_.get();
  QObject::connect(child, &QProcess::finished, child, [this, child, then = std::move(then)] {
    if (ending_) return;
    then(child->exitStatus() == QProcess::CrashExit ? std::string("it ended abnormally")
                                                    : "it ended with exit code " + std::to_string(child->exitCode()));
  });
}

void ServiceProcess::endInput() {
  ending_ = true;
  if (isRunning()) child_->closeWriteChannel();
}

void ServiceProcess::stop(double seconds) {
  ending_ = true;
  if (!isRunning()) return;
  child_->closeWriteChannel();
  if (!child_->waitForFinished(static_cast<int>(seconds * 1000))) {
    child_->kill();
    child_->waitForFinished(1000);
  }
}

}  // namespace net
