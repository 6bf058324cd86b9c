// The local service with its demo data as a process of its own, for `orvalo --demo`: the app
// then carries none of the server's code, threads or memory. Prints its address as one line on
// standard output once its database is open, and serves until standard input ends (the app closed
// it, or went away).
// `--data-dir DIR`: where the demo keeps what its users saved (the app's data directory; by default
// the one `orvalo --demo` uses); a second service on the same directory refuses to start.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>

namespace {

void printUsage(std::ostream& out) {
  out << "Usage: orvalo_service [--data-dir DIR]\n"
         "Serves the demo on 127.0.0.1: prints its address as one line, then serves until standard input ends.\n"
         "\n"
         "  --data-dir DIR  where the demo keeps its data, in DIR/demo-service (default: "
      << foundation::UserDefaults::defaultDataDirectory("orvalo-demo").string()
      << ", as orvalo --demo)\n"
         "  -h, --help      print this and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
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
    std::cerr << "orvalo_service: "
              << (option == "--data-dir"      ? std::string("--data-dir wants a directory")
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
    const int fileLock = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fileLock < 0) {
      return refuse("cannot open the lock " + file.string() + " (" + std::strerror(errno) +
                    "); remove what is in its place, or give another --data-dir");
    }
    const int folderLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderLock < 0) return refuse("cannot open " + folder.string() + " (" + std::strerror(errno) + ")");
    for (int held : {fileLock, folderLock}) {
      if (::flock(held, LOCK_EX | LOCK_NB) == 0) continue;
      if (errno == EWOULDBLOCK) {
        return refuse("another demo service uses " + directory.string() +
                      "; close that app first, or give another --data-dir");
      }
      return refuse("cannot lock " + folder.string() + " (" + std::strerror(errno) + ")");
    }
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
  if (!service.start()) {
    error = "the local service could not bind a port on 127.0.0.1";
    return refuse();
  }
  std::cout << service.baseURL() << std::endl;
  if (!service.installDemo(&error)) {
    service.stop();
    return refuse();
  }
  service.answerRequests();
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  service.stop();
  return 0;
}
