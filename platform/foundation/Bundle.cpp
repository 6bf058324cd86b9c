#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace foundation {

namespace fs = std::filesystem;

fs::path Bundle::resourceDirectory() {
  if (const char* env = std::getenv("ORVALO_RESOURCES"); env && *env) return fs::path(env);
  return fs::path(ORVALO_SOURCE_DIR) / "resources";
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name) {
  if (name.empty()) return std::nullopt;
  fs::path base = fs::weakly_canonical(resourceDirectory());
  fs::path candidate = fs::weakly_canonical(base / name);
  // A name never reaches outside the resources folder.
  auto rel = candidate.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
  return candidate;
}

std::optional<std::string> Bundle::dataForResource(const std::string& name) {
  auto path = pathForResource(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

Json Bundle::infoValue(const std::string& key) {
  static const Json info = [] {
    auto text = dataForResource("Info.json");
    auto parsed = text ? parseJson(*text) : std::nullopt;
    return parsed && parsed->is_object() ? *parsed : Json::object();
  }();
  auto it = info.find(key);
  return it == info.end() ? Json() : *it;
}

std::string Bundle::shortVersion() {
  return stringValue(infoValue("CFBundleShortVersionString")).value_or("");
}

}  // namespace foundation
