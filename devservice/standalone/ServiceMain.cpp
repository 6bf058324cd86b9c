// The local service with its demo data as a process of its own, for `orvalo --demo`: the app
// then carries none of the server's code, threads or memory. Prints its address as one line on
// standard output once its database is open, and serves until standard input ends (the app closed
// it, or went away).
// `--data-dir DIR`: where the demo keeps what its users saved (the app's data directory; by default
// the one `orvalo --demo` uses); a second service on the same directory refuses to start.
// The port is the one the directory's last start used, when it is free: the app keeps addresses
// the service gave it (the launch page's picture, an avatar) from one run to the next.
// `--port N` asks for one port, and refuses the start when it cannot be had.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

void printUsage(std::ostream& out) {
  out << "Usage: orvalo_service [--data-dir DIR] [--port N]\n"
         "Serves the demo on 127.0.0.1: prints its address as one line, then serves until standard input ends.\n"
         "\n"
         "  --data-dir DIR  where the demo keeps its data, in DIR/demo-service (default: "
      << foundation::UserDefaults::defaultDataDirectory("orvalo-demo").string()
      << ", as orvalo --demo)\n"
         "  --port N        serve on port N (1 to 65535), or refuse to start when it cannot be had\n"
         "  -h, --help      print this and exit\n"
         "\n"
         "Without --port the service takes the port the last start on DIR used (kept in DIR/demo-service/port),\n"
         "so that the addresses the app keeps from one run to the next still answer. A first start takes a free\n"
         "port; so does a start whose port another program uses, saying so on standard error.\n";
}

// A port as given on the command line or kept in the port file: digits only, 1 to 65535.
std::optional<int> portOf(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The port the last start on this data directory used; none on a first start. A file that holds
// no port (damaged, or something else in its place) is passed over with a line. Only a plain file
// (or a link to one) is read, as the service reads its other files: a pipe in its place would hold
// the start for good. A port and its line end are 6 bytes: no more than a few past them is read.
std::optional<int> lastPort(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
  bool readable = false;
  std::string text;
  const bool plain = std::filesystem::is_regular_file(std::filesystem::status(file, error));
  if (plain) text = devservice::demoReadFile(file, &readable, 16);
  if (readable && !text.empty() && text.back() == '\n') text.pop_back();
  if (auto port = readable ? portOf(text) : std::nullopt) return port;
  std::cerr << "orvalo_service: " << file.string() << (plain && !readable ? " cannot be read" : " holds no port")
            << ": it is passed over, and a free port taken\n";
  return std::nullopt;
}

// Keeps the port for the next start, as the project keeps its files: whole or not at all, for
// the owner alone. A port that cannot be kept costs only the next start's address.
void keepPort(const std::filesystem::path& file, int port) {
  std::string error;
  if (foundation::writeFileAtomically(file, std::to_string(port) + "\n", true, &error)) return;
  std::cerr << "orvalo_service: cannot keep the port in " << file.string() << " (" << error
            << "): the next start may take another\n";
}

// What the lock file says of the service that holds it: serving, or leaving once its input ended
// (its app went away, or was killed): it answers nothing new and ends as soon as what it was
// answering is done. A start that finds the directory held by a leaving service waits for its end
// rather than refusing: an app started right after the last one went away would otherwise not
// start at all. Both words are one length, so that either stands whole in the file's first bytes.
constexpr char kServingMark[] = "serving\n";
constexpr char kLeavingMark[] = "leaving\n";
constexpr size_t kMarkBytes = sizeof kServingMark - 1;
static_assert(sizeof kLeavingMark == sizeof kServingMark, "the marks are one length");
// The longest a start waits for a leaving service, which ends once its last requests are
// answered: a client that holds one of them for longer does not hold this start for good.
constexpr int kLeavingWaitSeconds = 30;

// A mark that cannot be written costs only the wait: a later start then refuses at once while
// this one ends.
void markLock(int lock, const char* mark) {
  if (lock < 0) return;
  const ssize_t written = ::pwrite(lock, mark, kMarkBytes, 0);
  static_cast<void>(written);
}

bool holderIsLeaving(int lock) {
  char text[kMarkBytes];
  return ::pread(lock, text, kMarkBytes, 0) == static_cast<ssize_t>(kMarkBytes) &&
         std::memcmp(text, kLeavingMark, kMarkBytes) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
  std::optional<int> askedPort;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (option == "--data-dir" && i + 1 < argc && argv[i + 1][0] != '\0') {
      dataDir = argv[++i];
      continue;
    }
    if (option == "--port" && i + 1 < argc && portOf(argv[i + 1])) {
      askedPort = portOf(argv[++i]);
      continue;
    }
    std::cerr << "orvalo_service: "
              << (option == "--data-dir" ? std::string("--data-dir wants a directory")
                  : option == "--port"
                      ? "--port wants a port number from 1 to 65535" +
                            (i + 1 < argc ? ", got '" + std::string(argv[i + 1]) + "'" : std::string())
                  : option.rfind('-', 0) == 0 ? "unknown option " + option
                                              : "unexpected argument " + option)
              << "\n";
    printUsage(std::cerr);
    return 2;
  }
  // The demo's data lies where `orvalo --demo` keeps it unless told otherwise.
  foundation::UserDefaults::setDataDirectory(dataDir.empty() ? foundation::UserDefaults::defaultDataDirectory("orvalo-demo")
                                                             : std::filesystem::path(dataDir));
  // One service per data directory: two would write the same kept files over each other. The
  // lock is held on the "demo-service" folder as well as on its lock file: a lock file removed
  // while a service runs is made afresh by the next one, which would lock the new file beside
  // the service still running; the folder stays locked. A lock that cannot be taken for any
  // reason (a folder in the file's place, no access) refuses the start.
  const auto directory = foundation::UserDefaults::dataDirectory();
  int lock = -1;  // the lock file, held to the end
  const auto portFile = directory.empty() ? std::filesystem::path() : directory / "demo-service" / "port";
  if (!directory.empty()) {
    const auto folder = directory / "demo-service";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // What the demo keeps (every user's token and purse) is the owner's alone.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
    const auto file = folder / "service.lock";
    auto refuse = [](const std::string& why) {
      std::cerr << "orvalo_service: " << why << "\n";
      return 3;
    };
    // The lock's marks are written into it: through a link they would land on whatever it names
    // (the database's first bytes, a file of the user's), and so they would through a hard link,
    // a plain file of a second name. Only a plain file of its own, of one name, is taken; what else
    // is in its place is not even opened, as a device may act on being opened.
    auto cannotOpen = [&](const std::string& why) {
      return refuse("cannot open the lock " + file.string() + " (" + why +
                    "); remove what is in its place, or give another --data-dir");
    };
    const std::string link = "it is a link, and the service writes through none";
    auto unlike = [&link](const struct stat& found) -> std::string {
      if (S_ISLNK(found.st_mode)) return link;
      if (S_ISREG(found.st_mode) && found.st_nlink > 1) {
        return "it is a hard link (one file of " + std::to_string(found.st_nlink) +
               " names), and the service writes through none";
      }
      if (S_ISREG(found.st_mode)) return "";
      if (S_ISDIR(found.st_mode)) return "it is a folder";
      return "it is no plain file";
    };
    struct stat found {};
    if (::lstat(file.c_str(), &found) == 0 && !unlike(found).empty()) return cannotOpen(unlike(found));
    const int fileLock = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fileLock < 0) {
      return cannotOpen(errno == ELOOP ? link : std::string(std::strerror(errno)));
    }
    // Put in its place since the look above.
    if (::fstat(fileLock, &found) != 0 || !unlike(found).empty()) {
      ::close(fileLock);
      return cannotOpen(unlike(found));
    }
    const int folderLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderLock < 0) return refuse("cannot open " + folder.string() + " (" + std::strerror(errno) + ")");
    // A holder that serves refuses this start at once; one leaving is waited for. Its mark is read
    // again at each look: a start that took the directory meanwhile marks it serving.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kLeavingWaitSeconds);
    bool toldWaiting = false;
    for (int held : {fileLock, folderLock}) {
      while (::flock(held, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return refuse("cannot lock " + folder.string() + " (" + std::strerror(errno) + ")");
        if (!holderIsLeaving(fileLock)) {
          return refuse("another demo service uses " + directory.string() +
                        "; close that app first, or give another --data-dir");
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
          return refuse("the demo service that last used " + directory.string() + " has not ended within " +
                        std::to_string(kLeavingWaitSeconds) +
                        " s of its app going away; end that process, or give another --data-dir");
        }
        if (!toldWaiting) {
          toldWaiting = true;
          std::cerr << "orvalo_service: the demo service that last used " << directory.string()
                    << " is ending; this start waits for it\n";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    markLock(fileLock, kServingMark);
    lock = fileLock;
  }
  std::signal(SIGPIPE, SIG_IGN);
  devservice::LocalService service;
  std::string error;
  auto refuse = [&error] {
    // One line: the app that started this shows it as the reason.
    std::replace(error.begin(), error.end(), '\n', ' ');
    std::cerr << "orvalo_service: " << error << "\n";
    return 2;
  };
  // The database is opened (on a first start, made) before the address is named, so that one that
  // cannot be used ends the start with why. What the demo makes of it (a first start's seed, the
  // routes) follows while the app makes itself; requests that come meanwhile wait for it.
  try {
    devservice::demoStore(service);
  } catch (const std::exception& failure) {
    error = failure.what();
    return refuse();
  }
  service.deferRequests();
  // A port asked for is that port or no start; the last start's is kept where it can be.
  std::optional<int> last;
  if (!portFile.empty() && !askedPort) last = lastPort(portFile);
  if (askedPort && !service.start(*askedPort)) {
    error = "cannot serve on port " + std::to_string(*askedPort) + " of 127.0.0.1: " + service.bindFailure() +
            "; give another --port, or none to take a free one";
    return refuse();
  }
  if (!askedPort && last && !service.start(*last)) {
    const std::string why = service.bindFailure();
    if (service.start()) {
      std::cerr << "orvalo_service: port " << *last << ", which the last start on " << directory.string()
                << " used, cannot be had (" << why << "): serving on port " << service.port()
                << " instead, where addresses kept for the old one do not answer\n";
    }
  }
  if (!service.isRunning() && !service.start()) {
    error = "the local service could not bind a port on 127.0.0.1 (" + service.bindFailure() + ")";
    return refuse();
  }
  std::cout << service.baseURL() << std::endl;
  if (!portFile.empty() && last != service.port()) keepPort(portFile, service.port());
  if (!service.installDemo(&error)) {
    service.stop();
    return refuse();
  }
  service.answerRequests();
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  // Nothing new is answered from here on: a start on this directory may wait for this one's end.
  markLock(lock, kLeavingMark);
  service.stop();
  return 0;
}
