#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

// The app's bundled resources (the resources/ folder) and its information dictionary.
class Bundle {
 public:
  // Folder of the resources: $ORVALO_RESOURCES when set, else the source tree's resources/.
  static std::filesystem::path resourceDirectory();
  // Path of a resource by name ("area.plist", "images/guide_1.png"); absent when missing, and
  // for a name that would reach outside the folder or that the file system refuses (one too
  // long, say). Never throws.
  static std::optional<std::filesystem::path> pathForResource(const std::string& name);
  // Bytes of a resource; absent when missing.
  static std::optional<std::string> dataForResource(const std::string& name);
  // Whether a name from outside (a reply's picture name) names one file of a folder: not empty,
  // no longer than a file name may be, without a path separator or a NUL, and neither "." nor
  // "..".
  static bool isPlainName(const std::string& name);
  // A value of "Info.json" ("CFBundleShortVersionString", "CFBundleVersion", ...); null when absent.
  static Json infoValue(const std::string& key);
  static std::string shortVersion();
};

}  // namespace foundation
