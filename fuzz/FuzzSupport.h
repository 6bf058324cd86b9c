#pragma once

#include "platform/foundation/CoreApplication.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// What every fuzz target needs around the code it feeds: an application object, a scheduler that
// never runs what is scheduled (a target only reads; delays such as the login check would pile
// up), and user defaults in a folder of their own.
namespace fuzzsupport {

class IdleScheduler : public foundation::Scheduler {
 public:
  double now() const override { return 1796000000.0; }
  foundation::TimerId schedule(double, double, std::function<void()>) override { return ++last_; }
  void cancel(foundation::TimerId) override {}

 private:
  foundation::TimerId last_ = 0;
};

// A folder of this process, made afresh; in memory when it can be, since the stores write with fsync.
inline std::filesystem::path scratchDirectory(const std::string& name) {
  std::error_code ec;
  const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path();
  auto dir = base / ("orvalo-fuzz-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  static std::vector<std::filesystem::path> made;
  if (made.empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const auto& path : made) std::filesystem::remove_all(path, ignored);
    });
  }
  made.push_back(dir);
  return dir;
}

inline void setUp(int* argc, char*** argv, const std::string& name) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  foundation::CoreApplication::start(argc, argv);
  foundation::Scheduler::install(std::make_shared<IdleScheduler>());
  foundation::UserDefaults::setDataDirectory(scratchDirectory(name));
}

inline std::string text(const std::uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
