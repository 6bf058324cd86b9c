// The local service with its demo data as a process of its own, for `orvalo --demo`: the app
// then carries none of the server's code, threads or memory. Prints its address as one line on
// standard output and serves until standard input ends (the app closed it, or went away).
// `--data-dir DIR`: where the demo keeps what the demo user saved (the app's data directory).
#include "devservice/LocalService.h"
#include "platform/foundation/UserDefaults.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--data-dir") foundation::UserDefaults::setDataDirectory(argv[i + 1]);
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
