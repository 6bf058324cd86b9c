#include "devservice/DemoSupport.h"

#include "devservice/DemoData.h"
#include "platform/foundation/Bundle.h"

#include <fstream>
#include <iterator>

namespace devservice {

Json demoBundledBody(const std::string& method, const std::string& path) {
  Json found;
  for (const auto& file : DemoData::defaultFiles()) {
    auto entries = DemoData::read(file);
    if (!entries) continue;
    for (const auto& entry : *entries) {
      if (entry.method != method || entry.path != path) continue;
      if (auto body = foundation::parseJson(entry.reply.body)) found = *body;
    }
  }
  return found;
}

Json demoDocument(const std::string& name) {
  auto path = foundation::Bundle::pathForResource("demo/" + name);
  if (!path) return Json::object();
  auto document = foundation::parseJson(demoReadFile(*path));
  return document && document->is_object() ? *document : Json::object();
}

bool demoIsUploadKey(const std::string& key) {
  if (key.empty() || key.size() > 80) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

std::string demoReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void demoWriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const auto temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return;
  }
  std::filesystem::rename(temporary, file, error);
}

}  // namespace devservice
