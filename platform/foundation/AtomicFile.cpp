#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace foundation {

namespace {

bool atomicFileFailed(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool ownerOnly,
                         std::string* error) {
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  // A unique name in the same folder: two writers never share a temporary, and the rename
  // stays on one file system.
  std::string temporary = file.string() + ".tmp.XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return atomicFileFailed(error, "cannot create a file beside " + file.string(), errno);

  mode_t mode = 0600;
  if (!ownerOnly) {
    struct stat old {};
    mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  }
  int failure = ::fchmod(fd, mode) == 0 ? 0 : errno;
  std::string what = "cannot write " + file.string();
  size_t written = 0;
  while (!failure && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failure = n < 0 ? errno : ENOSPC;
    else written += static_cast<size_t>(n);
  }
  if (!failure && ::fsync(fd) != 0) failure = errno;
  // A close can report a write the disk refused late.
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(temporary.c_str(), file.c_str()) != 0) {
    failure = errno;
    what = "cannot replace " + file.string();
  }
  if (failure) {
    ::unlink(temporary.c_str());
    return atomicFileFailed(error, what, failure);
  }
  return true;
}

}  // namespace foundation
