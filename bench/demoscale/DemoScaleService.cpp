/*
 * Runs the service as a child process tied to this object by two pipes. `start` spawns it, reads
 * its address from its output, then asks it one request, and the time up to that answer becomes
 * the start time. Holding the input pipe open keeps the service alive; `stop` closes it and reaps
 * the process. A failed start goes through `stop` too, so that the object ends up as not running.
 */
#include "bench/demoscale/DemoScaleService.h"

#include "bench/demoscale/DemoScaleClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using ScaleClock = std::chrono::steady_clock;

double scaleSecondsSince(ScaleClock::time_point begin) {
  return std::chrono::duration<double>(ScaleClock::now() - begin).count();
}

}  // namespace

DemoScaleService::~DemoScaleService() { stop(); }

bool DemoScaleService::start(const std::string& program, const std::string& dataDir, const std::string& logFile,
                             std::string* error, double waitSeconds) {
  // The reason is stored before `stop` runs, and `stop` can take a good while because it waits for
  // the child to end.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    stop();
    return false;
  };
  int in[2], out[2];
  // Close-on-exec keeps the pipe ends out of the child, except for the copies dup2 makes as 0 and
  // 1. A child that inherited in[1] would hold its own input open and not see it close.
  if (::pipe2(in, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return fail(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<std::string> words = {program, "--data-dir", dataDir};
  std::vector<char*> argv;
  // argv points into the strings of `words`, which have to stay unchanged until the spawn returns.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const auto begin = ScaleClock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent drops the child's ends. If it kept out[1], the read below would not report the end
  // of output when the service dies.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = out[0];
  if (spawned != 0) {
    ::close(input_);
    ::close(output_);
    input_ = output_ = -1;
    return fail("cannot run " + program + ": " + std::strerror(spawned));
  }
  pid_ = pid;

  // The first line it prints is its address.
  std::string line;
  while (true) {
    const double left = waitSeconds - scaleSecondsSince(begin);
    if (left <= 0) return fail("no address from the service in " + std::to_string(static_cast<int>(waitSeconds)) + " s");
    pollfd ready{output_, POLLIN, 0};
    // Waits about a second at most before the deadline is looked at again. The added 1 ms keeps a
    // tiny remainder from turning into a poll that does not wait: 0.0004 s left gives 1 ms, not 0.
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min(left, 1.0) * 1000) + 1);
    if (polled < 0 && errno != EINTR) return fail(std::string("poll: ") + std::strerror(errno));
    if (polled <= 0) continue;
    char c = 0;
    const ssize_t got = ::read(output_, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return fail("the service ended before it printed its address (see " + logFile + ")");
    if (c == '\n') break;
    line += c;
  }
  if (line.rfind("http://", 0) != 0 && line.rfind("https://", 0) != 0) {
    return fail("the service printed \"" + line + "\" instead of its address");
  }
  while (!line.empty() && (line.back() == '/' || line.back() == '\r')) line.pop_back();
  baseURL_ = line;
  // A service may name its address before it answers (requests wait meanwhile): its start ends
  // with its first answer.
  DemoScaleClient client(baseURL_);
  const auto first = client.rk("GET", "/v2/api/resources/resources_version", Json::object(), false);
  if (!first.ok()) return fail("the service's first answer failed: " + first.describe());
  startSeconds_ = scaleSecondsSince(begin);
  return true;
}

bool DemoScaleService::stop() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  bool clean = false;
  if (pid_ > 0) {
    const auto begin = ScaleClock::now();
    bool signalled = false;
    while (true) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        // An end by signal, a nonzero status or a failed waitpid gives false.
        clean = done == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        break;
      }
      if (!signalled && scaleSecondsSince(begin) > 60) {
        ::kill(pid_, SIGTERM);
        signalled = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }
  // The output stays open until the process is gone, so a last line it prints does not meet a
  // closed pipe.
  if (output_ >= 0) ::close(output_);
  output_ = -1;
  return clean;
}

long DemoScaleService::residentKiB() const {
  if (pid_ <= 0) return -1;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the label; atol then passes over the blanks and stops at the
    // unit, so `VmRSS:   5120 kB` gives 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}
