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
// never waits. An exception out of `work` passes on once the writer has ended, so that it fails the
// test instead of ending the whole program.
template <typename Work>
int pipeReadersDuring(const std::vector<std::filesystem::path>& fifos, Work work) {
  std::atomic<bool> done{false};
  std::atomic<int> opened{0};
  std::thread writer;
  // Ends the writer however `work` ends.
  struct Ender {
    std::atomic<bool>& done;
    std::thread& writer;
    ~Ender() {
      done = true;
      if (writer.joinable()) writer.join();
    }
  } ender{done, writer};
  writer = std::thread([&] {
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
