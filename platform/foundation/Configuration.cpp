#include "platform/foundation/Configuration.h"

#include "platform/foundation/Bundle.h"

#include <fstream>
#include <sstream>

namespace foundation {

namespace {
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  std::stringstream in(path);
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}
}  // namespace

Configuration& Configuration::shared() {
  static Configuration configuration;
  return configuration;
}

Configuration::Configuration() { reset(); }

void Configuration::reset() {
  auto text = Bundle::dataForResource("config.json");
  auto parsed = text ? parseJson(*text) : std::nullopt;
  values_ = parsed && parsed->is_object() ? *parsed : Json::object();
}

bool Configuration::mergeFile(const std::filesystem::path& file, std::string* error) {
  auto refuse = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("it cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (nestsTooDeeply(text)) return refuse("it nests too deeply");
  auto parsed = parseJson(text);
  if (!parsed || !parsed->is_object()) return refuse("it is not a JSON object");
  // Merged, anything but an object would take every service address away.
  auto service = parsed->find("service");
  if (service != parsed->end() && !service->is_object()) return refuse("its \"service\" is not an object");
  values_.merge_patch(*parsed);
  return true;
}

Json Configuration::value(const std::string& path) const {
  const Json* node = &values_;
  for (const std::string& part : splitPath(path)) {
    if (!node->is_object()) return Json();
    auto it = node->find(part);
    if (it == node->end()) return Json();
    node = &*it;
  }
  return *node;
}

std::string Configuration::text(const std::string& path, const std::string& fallback) const {
  Json v = value(path);
  return v.is_string() ? v.get<std::string>() : fallback;
}

void Configuration::setValue(const std::string& path, const Json& value) {
  Json* node = &values_;
  for (const std::string& part : splitPath(path)) {
    if (!node->is_object()) *node = Json::object();
    node = &(*node)[part];
  }
  *node = value;
}

void Configuration::pointServiceAt(const std::string& url) {
  std::string base = url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  Json& service = values_["service"];
  if (!service.is_object()) service = Json::object();
  for (const char* key : {"api", "auth", "ad", "shop", "user", "app", "resources", "upload"}) service[key] = base;
  for (auto& [key, host] : service.items()) host = base;
}

}  // namespace foundation
