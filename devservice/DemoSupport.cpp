#include "devservice/DemoSupport.h"

#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"

#include <chrono>
#include <cstdio>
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

DemoKept::DemoKept(const std::string& name) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (!directory.empty()) file_ = directory / "demo-service" / (name + ".json");
}

Json DemoKept::load() const {
  if (file_.empty()) return Json::object();
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return Json::object();
  auto document = foundation::parseJson(demoReadFile(file_));
  if (document && document->is_object()) return *document;
  setAside();
  return Json::object();
}

void DemoKept::save(const Json& state) const {
  if (!file_.empty()) demoWriteFile(file_, state.dump());
}

void DemoKept::setAside() const {
  if (file_.empty()) return;
  std::error_code error;
  std::filesystem::rename(file_, file_.string() + ".damaged", error);
}

void DemoPurse::record(const std::string& type, const std::string& title, const std::string& fund) {
  movements.push_back(DemoMovement{type, title, fund, demoNowMillis()});
  save();
}

void DemoPurse::save() const {
  Json list = Json::array();
  for (const auto& m : movements) {
    list.push_back(Json{{"type", m.type}, {"title", m.title}, {"fund", m.fund}, {"at", m.atMs}});
  }
  kept.save(Json{{"balanceFen", balanceFen}, {"incomeFen", incomeFen}, {"movements", list}});
}

std::shared_ptr<DemoPurse> demoPurse(LocalService& service) {
  return std::static_pointer_cast<DemoPurse>(service.sharedState("purse", [] {
    auto purse = std::make_shared<DemoPurse>();
    DemoPurse& p = *purse;
    p.kept.restore([&p](const Json& kept) {
      DemoPurse restored;
      restored.balanceFen = kept.at("balanceFen").get<long long>();
      restored.incomeFen = kept.value("incomeFen", 0LL);
      for (const auto& m : kept.value("movements", Json::array())) {
        restored.movements.push_back(DemoMovement{m.at("type").get<std::string>(), m.at("title").get<std::string>(),
                                                  m.at("fund").get<std::string>(), m.at("at").get<long long>()});
      }
      if (restored.balanceFen < 0) throw std::range_error("negative purse");
      p.balanceFen = restored.balanceFen;
      p.incomeFen = restored.incomeFen;
      p.movements = std::move(restored.movements);
    });
    return std::static_pointer_cast<void>(purse);
  }));
}

long long demoAccumulatedIncomeFen(const DemoPurse& purse) {
  constexpr long long kEarnedBeforeFen = 1234000;
  return kEarnedBeforeFen + purse.incomeFen;
}

std::shared_ptr<DemoCatalog> demoCatalog(LocalService& service) {
  return std::static_pointer_cast<DemoCatalog>(
      service.sharedState("catalog", [] { return std::static_pointer_cast<void>(std::make_shared<DemoCatalog>()); }));
}

long long demoFirstStart(LocalService& service) {
  auto start = std::static_pointer_cast<long long>(service.sharedState("first-start", [] {
    const DemoKept kept("clock");
    const Json saved = kept.load();
    long long at = 0;
    if (auto found = saved.find("firstStart"); found != saved.end() && found->is_number_integer()) {
      at = found->get<long long>();
    }
    // A time outside 2000..2200 is no start of this demo.
    if (at < 946684800 || at > 7258118400) {
      at = static_cast<long long>(foundation::now());
      kept.save(Json{{"firstStart", at}});
    }
    return std::static_pointer_cast<void>(std::make_shared<long long>(at));
  }));
  return *start;
}

long long demoNowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string demoYuan(long long fen) {
  char buffer[40];
  const long long whole = (fen < 0 ? -fen : fen);
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen < 0 ? "-" : "", whole / 100, whole % 100);
  return buffer;
}

}  // namespace devservice
