// Each user's common devices, as account protection lists them: every device the user registered
// or logged in from, named as the app names it at the log-in (its name and system text), the one
// used last first. The seeded user's seeded two come before anything done on the demo.
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

#include <string>

namespace devservice {

namespace {

// A name longer than this is cut: the list shows one line of it.
constexpr std::size_t kDemoDeviceLongest = 120;

std::string demoDeviceText(std::string text) {
  if (text.size() > kDemoDeviceLongest) {
    // Cut at a character's first byte, never inside one.
    std::size_t end = kDemoDeviceLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
  }
  return text;
}

}  // namespace

void demoSeedDevices(LocalService&, DemoStore& store) {
  if (store.seeded("devices")) return;
  struct Seed {
    const char* model;
    const char* os;
    long long daysBefore;
  } seeds[] = {{"Orvalo desktop", "ios 6.1", 40}, {"王小明的 iPhone", "ios 9.3", 2}};
  for (const Seed& seed : seeds) {
    store.prepare("INSERT OR IGNORE INTO devices(phone, model, os, used_ms) VALUES (:phone, :model, :os, :used)")
        .bind(":phone", kDemoSeededPhone)
        .bind(":model", seed.model)
        .bind(":os", seed.os)
        .bind(":used", kDemoSeedEndMs - seed.daysBefore * 86'400'000)
        .run();
  }
  store.markSeeded("devices");
}

void demoDeviceUsed(LocalService& service, const std::string& phone, const std::string& named, const std::string& system) {
  const std::string model = demoDeviceText(named);
  const std::string os = demoDeviceText(system);
  if (model.empty() && os.empty()) return;
  demoStore(service)
      .prepare(
          "INSERT INTO devices(phone, model, os, used_ms) VALUES (:phone, :model, :os, :used)"
          " ON CONFLICT(phone, model, os) DO UPDATE SET used_ms = excluded.used_ms")
      .bind(":phone", phone)
      .bind(":model", model)
      .bind(":os", os)
      .bind(":used", demoNowMillis())
      .run();
}

void installDemoDevices(LocalService& service) {
  installDemoStore(service);
  demoRouteForUser(service, "GET", "/api/user/phone", [&service](const RecordedRequest&, const std::string& phone) {
    auto rows = demoStore(service).prepare(
        "SELECT model, os FROM devices WHERE phone = :phone ORDER BY used_ms DESC, n DESC");
    rows.bind(":phone", phone);
    Json phones = Json::array();
    while (rows.step()) phones.push_back(Json{{"phoneModel", rows.text(0)}, {"phoneOs", rows.text(1)}});
    return Reply::envelope(Json{{"phones", phones}});
  });
}

}  // namespace devservice
