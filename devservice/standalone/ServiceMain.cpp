// The local service with its demo data as a process of its own, for `orvalo --demo`: the app
// then carries none of the server's code, threads or memory. Prints its address as one line on
// standard output and serves until standard input ends (the app closed it, or went away).
// `--data-dir DIR`: where the demo keeps what the demo user saved (the app's data directory); a
// second service on the same directory refuses to start.
#include "devservice/LocalService.h"
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--data-dir") foundation::UserDefaults::setDataDirectory(argv[i + 1]);
  }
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
  if (!service.startDemo(&error)) {
    std::cerr << "orvalo_service: " << error << "\n";
    return 2;
  }
  std::cout << service.baseURL() << std::endl;
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  service.stop();
  return 0;
}
