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

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--data-dir") foundation::UserDefaults::setDataDirectory(argv[i + 1]);
  }
  // One service per data directory: two would write the same kept files over each other.
  const auto directory = foundation::UserDefaults::dataDirectory();
  int lock = -1;
  if (!directory.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(directory / "demo-service", ignored);
    lock = ::open((directory / "demo-service" / "service.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      std::cerr << "orvalo_service: another demo service uses " << directory.string()
                << "; close that app first, or give another --data-dir\n";
      return 3;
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
