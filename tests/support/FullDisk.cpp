#include "tests/support/FullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace testsupport {

namespace {
constexpr const char* kFullDiskFiller = ".filler";
}  // namespace

FullDisk::FullDisk(const std::filesystem::path& folder) : folder_(folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  // 2 MiB: room for the demo's database (a page for each table and index of every area, and its
  // log) and the files a test writes before it fills the rest.
  mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") == 0;
}

FullDisk::~FullDisk() {
  empty();
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void FullDisk::fill() {
  if (mounted_) {
    const int fd = ::open((folder_ / kFullDiskFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last page may take a few bytes more.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return;
  }
  if (limited_) return;
  // A write past the limit fails with EFBIG; the signal it also raises would end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  oldLimit_ = limit.rlim_cur;
  limit.rlim_cur = 0;
  limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void FullDisk::empty() {
  if (mounted_) {
    std::error_code ignored;
    std::filesystem::remove(folder_ / kFullDiskFiller, ignored);
  }
  if (limited_) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldLimit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    limited_ = false;
  }
}

}  // namespace testsupport
