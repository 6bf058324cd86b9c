#include "platform/net/ServiceProcess.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

extern char** environ;

namespace net {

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
std::string quotedLine(const std::string& line) {
  constexpr qsizetype kShown = 80;
  QString text = QString::fromUtf8(QByteArray::fromStdString(line).left(kShown * 4)).trimmed();
  if (text.size() > kShown) text = text.left(kShown) + "…";
  return "\"" + text.toStdString() + "\"";
}

std::string withoutBlanksAround(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// A pipe whose ends lie above the standard three (one of those may be closed, and its number
// would be given out again) and close on exec.
bool makePipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (ends[i] > 2) continue;
    const int moved = ::fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
    ::close(ends[i]);
    ends[i] = moved;
  }
  if (ends[0] < 0 || ends[1] < 0) {
    for (int i = 0; i < 2; ++i) {
      if (ends[i] >= 0) ::close(ends[i]);
    }
    return false;
  }
  return true;
}

}  // namespace

// The child with its three pipes and a descriptor that becomes readable when it ends (a pidfd),
// so that its end is seen by a plain poll before there is an event loop and by the loop after.
class ServiceProcess::Child {
 public:
  ~Child() {
    outputWatch_.reset();
    errorWatch_.reset();
    endWatch_.reset();
    endPoll_.reset();
    for (int fd : {input_, output_, errors_, end_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Runs the program; false with why when it cannot be run.
  bool spawn(const std::string& program, const std::vector<std::string>& arguments, std::string& why) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (!makePipe(in) || !makePipe(out) || !makePipe(err)) {
      why = std::strerror(errno);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        if (fd >= 0) ::close(fd);
      }
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child starts with no signal blocked and a broken pipe ending it, whatever this
    // process chose for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    input_ = in[1];
    output_ = out[0];
    errors_ = err[0];
    // Read here without blocking; the child's own ends stay as a child expects them.
    for (int fd : {output_, errors_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (error != 0) {
      why = std::strerror(error);
      return false;
    }
    pid_ = pid;
    // Without pidfds (a kernel before 5.3) its end is looked for now and then instead.
    end_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    return true;
  }

  // Reads what the child wrote so far, without blocking: its error output goes on to ours.
  void read() {
    char buffer[4096];
    while (outputOpen_) {
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got > 0) {
        // Only the first line is wanted; a child that never ends one is not kept whole.
        if (!lineTaken_ && outputText_.size() < kKeptBytes) outputText_.append(buffer, static_cast<size_t>(got));
      } else if (got == 0) {
        outputOpen_ = false;
        if (outputWatch_) outputWatch_->setEnabled(false);
      } else if (errno != EINTR) {
        break;
      }
    }
    while (errorsOpen_) {
      const ssize_t got = ::read(errors_, buffer, sizeof buffer);
      if (got > 0) {
        writeAll(STDERR_FILENO, buffer, static_cast<size_t>(got));
        keepLastLine(buffer, static_cast<size_t>(got));
      } else if (got == 0) {
        errorsOpen_ = false;
        if (errorWatch_) errorWatch_->setEnabled(false);
      } else if (errno != EINTR) {
        break;
      }
    }
  }

  // Reads what there is and collects the child's end when it has come; true once it ended.
  bool collect() {
    if (ended_) return true;
    if (pid_ <= 0) return false;
    read();
    int status = 0;
    pid_t collected;
    do {
      collected = ::waitpid(pid_, &status, WNOHANG);
    } while (collected < 0 && errno == EINTR);
    if (collected == 0) return false;
    ended_ = true;
    // Collected elsewhere (ECHILD): how it ended is unknown.
    status_ = collected == pid_ ? status : -1;
    read();  // what it wrote before it ended
    if (endWatch_) endWatch_->setEnabled(false);
    if (endPoll_) endPoll_->stop();
    tell();
    return true;
  }

  // Waits up to `milliseconds` for the end (or a whole first line, when `orLine`), reading what
  // comes meanwhile.
  void await(int milliseconds, bool orLine = true) {
    const double until = steadySeconds() + milliseconds / 1000.0;
    while (true) {
      pollfd fds[3];
      nfds_t count = 0;
      if (outputOpen_) fds[count++] = {output_, POLLIN, 0};
      if (errorsOpen_) fds[count++] = {errors_, POLLIN, 0};
      if (end_ >= 0) fds[count++] = {end_, POLLIN, 0};
      const int left = static_cast<int>(std::ceil((until - steadySeconds()) * 1000));
      // Without a pidfd its end is looked for now and then.
      ::poll(fds, count, end_ >= 0 ? std::max(0, left) : std::clamp(left, 0, kLookMilliseconds));
      if (collect() || (orLine && hasLine()) || left <= 0) return;
    }
  }

  // Waits for the end, up to `milliseconds`; true when it came.
  bool awaitEnd(double milliseconds) {
    const double until = steadySeconds() + milliseconds / 1000;
    while (!collect()) {
      const double left = (until - steadySeconds()) * 1000;
      if (left <= 0) return false;
      await(static_cast<int>(std::ceil(left)), false);
    }
    return true;
  }

  bool hasLine() const { return !lineTaken_ && outputText_.find('\n') != std::string::npos; }

  // The first line of the child's output, once it is whole; taken once.
  std::optional<std::string> takeLine() {
    if (lineTaken_) return std::nullopt;
    const size_t end = outputText_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    lineTaken_ = true;
    std::string line = withoutBlanksAround(outputText_.substr(0, end));
    outputText_.clear();
    return line;
  }

  // From now on the event loop reads what the child writes and collects its end; nothing
  // before the application object is made (there is no loop to wait with).
  void watch() {
    if (watched_ || ended_ || pid_ <= 0 || !QAbstractEventDispatcher::instance()) return;
    watched_ = true;
    auto notifier = [this](int fd) {
      auto made = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(made.get(), &QSocketNotifier::activated, &context_, [this] { collect(); });
      return made;
    };
    if (outputOpen_) outputWatch_ = notifier(output_);
    if (errorsOpen_) errorWatch_ = notifier(errors_);
    if (end_ >= 0) {
      endWatch_ = notifier(end_);
    } else {
      endPoll_ = std::make_unique<QTimer>();
      QObject::connect(endPoll_.get(), &QTimer::timeout, &context_, [this] { collect(); });
      endPoll_->start(kLookMilliseconds);
    }
    collect();  // it may have ended already
  }

  void whenEnded(std::function<void(const std::string&)> then) {
    whenEnded_ = std::move(then);
    told_ = false;
    watch();
    tell();
  }

  // Its end is asked for from now on, and not told of.
  void setEnding() { ending_ = true; }
  void closeInput() {
    if (input_ < 0) return;
    ::close(input_);
    input_ = -1;
  }
  void kill() {
    if (!ended_ && pid_ > 0) ::kill(pid_, SIGKILL);
  }

  std::string why() const {
    if (status_ >= 0 && WIFEXITED(status_)) return "it ended with exit code " + std::to_string(WEXITSTATUS(status_));
    return "it ended abnormally";
  }
  const std::string& lastErrorLine() const { return lastErrorLine_; }

 private:
  static constexpr size_t kKeptBytes = 64 * 1024;
  static constexpr int kLookMilliseconds = 100;

  void keepLastLine(const char* data, size_t size) {
    errorText_.append(data, size);
    size_t end;
    while ((end = errorText_.find('\n')) != std::string::npos) {
      std::string line = withoutBlanksAround(errorText_.substr(0, end));
      if (!line.empty()) lastErrorLine_ = std::move(line);
      errorText_.erase(0, end + 1);
    }
    if (errorText_.size() > kKeptBytes) errorText_.erase(0, errorText_.size() - kKeptBytes);
  }

  // From the event loop, once: the caller may end its program in it.
  void tell() {
    if (!ended_ || ending_ || told_ || !whenEnded_) return;
    told_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          if (ending_) return;
          // The caller may launch another child from here, which ends this one.
          const auto then = whenEnded_;
          then(why());
        },
        Qt::QueuedConnection);
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, errors_ = -1, end_ = -1;
  bool outputOpen_ = true, errorsOpen_ = true;
  bool ended_ = false;
  int status_ = 0;
  bool ending_ = false;
  bool lineTaken_ = false;
  bool watched_ = false;
  bool told_ = false;
  std::string outputText_, errorText_, lastErrorLine_;
  std::function<void(const std::string&)> whenEnded_;
  QObject context_;  // what is queued for the loop goes with the child
  std::unique_ptr<QSocketNotifier> outputWatch_, errorWatch_, endWatch_;
  std::unique_ptr<QTimer> endPoll_;
};

ServiceProcess::ServiceProcess() = default;

ServiceProcess::~ServiceProcess() { stop(); }

bool ServiceProcess::isRunning() const { return child_ && !child_->collect(); }

const std::string& ServiceProcess::lastErrorLine() const {
  static const std::string none;
  return child_ ? child_->lastErrorLine() : none;
}

ServiceProcess::Outcome ServiceProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                              const Waiting& waiting) {
  if (!launch(program, arguments)) return Outcome::NotRun;
  return waitForAddress(waiting);
}

bool ServiceProcess::launch(const std::string& program, const std::vector<std::string>& arguments) {
  stop();
  child_.reset();
  address_.clear();
  failure_.clear();
  auto child = std::make_unique<Child>();
  std::string why;
  if (!child->spawn(program, arguments, why)) {
    failure_ = "it cannot be run (" + why + ")";
    return false;
  }
  child_ = std::move(child);
  child_->watch();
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
    child.setEnding();
    child.kill();
    child.awaitEnd(1000);
    return outcome;
  };
  bool toldSlow = false;
  const int slice = std::max(1, waiting.sliceMilliseconds);
  while (true) {
    const bool ended = child.collect();
    // A line already written counts, even from a child that ended right after it.
    if (auto line = child.takeLine()) {
      if (line->rfind("http://", 0) != 0 && line->rfind("https://", 0) != 0) {
        return giveUp(Outcome::NoAddress, "its first line, " + quotedLine(*line) + ", is no address");
      }
      address_ = *line;
      child.watch();
      return Outcome::Ready;
    }
    if (ended) {
      failure_ = child.why() + " before naming its address";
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
    child.await(static_cast<int>(std::min<double>(slice, std::max(1.0, left))));
  }
}

void ServiceProcess::whenEnded(std::function<void(const std::string& why)> then) {
  if (child_) child_->whenEnded(std::move(then));
}

void ServiceProcess::endInput() {
  if (!child_) return;
  child_->setEnding();
  child_->closeInput();
}

void ServiceProcess::stop(double seconds) {
  if (!child_) return;
  Child& child = *child_;
  child.setEnding();
  if (child.collect()) return;
  child.closeInput();
  if (!child.awaitEnd(seconds * 1000)) {
    child.kill();
    child.awaitEnd(1000);
  }
}

}  // namespace net
