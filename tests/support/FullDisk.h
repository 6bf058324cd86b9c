#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Makes writes under a folder fail as on a full disk. Where the test may mount (as root), the
// folder gets a tiny file system of its own, made before anything is written there and filled
// by fill(); elsewhere fill() sets the process's file size limit to zero, so that every write of
// a byte fails. Everything is undone when the object goes (the mount is never left behind).
class FullDisk {
 public:
  // `folder` is made when missing; it should be empty.
  explicit FullDisk(const std::filesystem::path& folder);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // From now on a write of one more byte fails.
  void fill();
  // Writes work again.
  void empty();
  bool mounted() const { return mounted_; }
  // How writes are made to fail, for messages.
  std::string how() const { return mounted_ ? "a full tmpfs" : "a file size limit of zero"; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool limited_ = false;
  unsigned long long oldLimit_ = 0;
};

}  // namespace testsupport
