#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <string>

namespace foundation {

// Settings that vary by installation: service hosts, SDK keys, key files. Defaults come from
// the bundle's "config.json"; a user file given with --config is merged over them.
class Configuration {
 public:
  static Configuration& shared();

  // Merges the keys of a JSON file over the current ones; false (and nothing changed, `error`
  // saying why) when the file is missing, not a JSON object, nests too deeply or has a "service"
  // that is not an object.
  bool mergeFile(const std::filesystem::path& file, std::string* error = nullptr);
  // A value by dotted path ("service.api"); null when absent.
  Json value(const std::string& path) const;
  std::string text(const std::string& path, const std::string& fallback = "") const;
  void setValue(const std::string& path, const Json& value);
  // Points every host under "service" (base addresses, resources and upload hosts, whether
  // configured or not) at one URL.
  void pointServiceAt(const std::string& url);
  // Back to the bundle's defaults.
  void reset();

 private:
  Configuration();
  Json values_;
};

}  // namespace foundation
