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
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  fs::path base = fs::weakly_canonical(resourceDirectory(), ec);
  if (ec) return std::nullopt;
  fs::path candidate = fs::weakly_canonical(base / name, ec);
  if (ec) return std::nullopt;
  // A name never reaches outside the resources folder.
  auto rel = candidate.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
  return candidate;
}

bool Bundle::isPlainName(const std::string& name) {
  // The longest file name that Linux file systems take, in bytes.
  constexpr size_t kMaxNameBytes = 255;
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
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
