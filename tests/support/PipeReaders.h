#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace testsupport {

// How often anything opened one of the pipes `fifos` for reading while `work` ran: a writer is let
// in only while a reader is there, and its leaving gives the reader its end, so that a reader
// never waits.
template <typename Work>
int pipeReadersDuring(const std::vector<std::filesystem::path>& fifos, Work work) {
  std::atomic<bool> done{false};
  std::atomic<int> opened{0};
  std::thread writer([&] {
    while (!done) {
      for (const auto& fifo : fifos) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ++opened;
          ::close(fd);
        }
      }
      std::this_thread::yield();
    }
  });
  work();
  done = true;
  writer.join();
  return opened;
}

}  // namespace testsupport
