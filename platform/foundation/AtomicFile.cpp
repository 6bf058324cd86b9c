#include "platform/foundation/AtomicFile.h"

#include <QDebug>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace foundation {

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp.";
constexpr std::size_t kTemporaryUniquePart = 6;  // mkostemp's XXXXXX

bool atomicFileFailed(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

// A new temporary beside `file`, locked for as long as `fd` (or a duplicate of it) stays open, so
// that no other writer takes it for one left by a dead process. -1 with errno on failure.
int createLockedTemporary(const std::filesystem::path& file, std::string& temporary) {
  for (;;) {
    temporary = file.string() + std::string(kTemporaryInfix) + std::string(kTemporaryUniquePart, 'X');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Between the creation and the lock another writer may find the file unlocked and remove it:
    // then the lock is ours but the name is gone, and a new temporary is made.
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // A file system without locks: no temporary can be locked there, so none is ever taken for
    // stale either, and the write goes on without.
    if (locked != 0 && (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS)) return fd;
    struct stat own {};
    if (locked != 0 || ::fstat(fd, &own) != 0) {
      const int code = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = code;
      return -1;
    }
    if (own.st_nlink > 0) return fd;
    ::close(fd);
  }
}

// Removes `path` when it is a regular file whose lock nobody holds, checking under the lock that
// the name still leads to the file that was locked.
bool removeIfStale(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool removed = false;
  struct stat locked {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
      ::lstat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
    removed = ::unlink(path.c_str()) == 0;
  }
  ::close(fd);  // lets go of the lock
  return removed;
}

// Flushes the folder's entries, so that a rename in it survives a crash of the machine.
int syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int failure = ::fsync(fd) == 0 ? 0 : errno;
  // Some file systems cannot flush a folder; their renames are as lasting as they get.
  if (failure == EINVAL || failure == EROFS) failure = 0;
  ::close(fd);
  return failure;
}

}  // namespace

int removeStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string prefix = file.filename().string() + std::string(kTemporaryInfix);
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + kTemporaryUniquePart || !name.starts_with(prefix)) continue;
    if (removeIfStale((folder / entry->d_name).string())) ++removed;
  }
  ::closedir(directory);
  return removed;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool ownerOnly,
                         std::string* error) {
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  removeStaleTemporaries(file);
  // A unique name in the same folder: two writers never share a temporary, and the rename
  // stays on one file system.
  std::string temporary;
  const int fd = createLockedTemporary(file, temporary);
  if (fd < 0) return atomicFileFailed(error, "cannot create a file beside " + file.string(), errno);
  // The lock belongs to the open file, not to this descriptor: a duplicate keeps it past the
  // checked close below, until the temporary's name is gone in the rename.
  const int lock = ::dup(fd);

  mode_t mode = 0600;
  if (!ownerOnly) {
    struct stat old {};
    mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  }
  int failure = lock < 0 ? errno : 0;
  if (!failure && ::fchmod(fd, mode) != 0) failure = errno;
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
    if (lock >= 0) ::close(lock);
    return atomicFileFailed(error, what, failure);
  }
  if (lock >= 0) ::close(lock);
  // The new bytes are in the file: a caller told otherwise would take back what a restart shows.
  const int unsynced = folderFlushForTests ? folderFlushForTests(file.parent_path()) : syncFolder(file.parent_path());
  if (unsynced) {
    qWarning().noquote() << "cannot flush the folder of" << QString::fromStdString(file.string()) << "after writing it:"
                         << std::strerror(unsynced) << "(the write stands; a crash of the machine may undo it)";
  }
  return true;
}

}  // namespace foundation
