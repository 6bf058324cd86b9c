// The demo merchant's shops as the stand-in service keeps them: a store update of shop 201 or 202
// is what the next detail and managed-shops replies carry. Pictures go by the keys the upload
// host gave; a key of a picture uploaded to this service is served back from it. With a data
// directory the edits live in its "demo-service" folder and outlast a restart.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace devservice {

namespace {

constexpr const char* kDemoStoreEditDetailPath = "/api/shop/detail/";
constexpr const char* kDemoStoreEditManagedPath = "/api/shop/managed";

struct DemoStoreEditState {
  std::mutex mutex;
  std::map<std::string, Json> shops;  // id -> the shop record as the detail reply carries it
  Json managed = Json::object();      // the managed-shops reply's "data"
  Json industries = Json::array();
  std::filesystem::path file;         // empty: kept in memory only
};

std::string demoStoreEditIndustryName(const Json& industries, const std::string& id) {
  for (const auto& top : industries) {
    if (!top.is_object() || !top.contains("children") || !top["children"].is_array()) continue;
    for (const auto& child : top["children"]) {
      if (child.is_object() && child.value("id", "") == id) return child.value("name", "");
    }
  }
  return "";
}

// A shop as replied: pictures the demo uploaded are addressed on the host the client reached.
Json demoStoreEditReplied(const Json& shop, const RecordedRequest& request) {
  Json replied = shop;
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string stored = replied.value(field, "");
    if (stored.rfind("/demo/", 0) == 0) replied[field] = host + stored;
  }
  return replied;
}

void demoStoreEditSave(const DemoStoreEditState& state) {
  if (state.file.empty()) return;
  Json saved = Json::object();
  for (const auto& [id, shop] : state.shops) saved[id] = shop;
  demoWriteFile(state.file, saved.dump());
}

Reply demoStoreEditUpdate(DemoStoreEditState& state, const RecordedRequest& request) {
  const std::string id = request.path.substr(std::string(kDemoStoreEditDetailPath).size());
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.shops.find(id);
  if (it == state.shops.end()) return Reply::envelope(Json(), 0, "店铺不存在");
  Json& shop = it->second;
  if (shop.value("auditStatus", "") == "0") return Reply::envelope(Json(), 0, "商家资料正在审核中，无法修改");
  auto form = [&request](const char* key) { return request.formValue(key).value_or(""); };
  for (const char* key : {"name", "phoneNo", "address", "contacts", "contactPhone"}) {
    if (form(key).empty()) return Reply::envelope(Json(), 0, "资料未填写完整");
  }
  for (const char* key : {"name", "phoneNo", "registNo", "address", "contacts", "contactPhone"}) shop[key] = form(key);
  if (!form("shopLongitude").empty()) shop["longitude"] = form("shopLongitude");
  if (!form("shopLatitude").empty()) shop["latitude"] = form("shopLatitude");
  if (!form("industry").empty()) {
    shop["industry"] = Json{{"id", form("industry")}, {"name", demoStoreEditIndustryName(state.industries, form("industry"))}};
  }
  if (!form("district").empty()) shop["district"] = Json{{"id", form("district")}};
  const std::pair<const char*, const char*> pictures[] = {{"logo", "logo"},
                                                          {"artificialPerson1", "artificialPerson1"},
                                                          {"artificialPerson2", "artificialPerson2"},
                                                          {"businessLicense", "businessLicense"}};
  for (const auto& [formKey, field] : pictures) {
    const std::string key = form(formKey);
    if (key.empty() || key == shop.value(std::string(field) + "Key", "")) continue;
    shop[std::string(field) + "Key"] = key;
    // A picture uploaded here is served from here; another key keeps the address it had.
    if (key.rfind("upload-", 0) == 0 && demoIsUploadKey(key)) shop[field] = "/demo/uploads/" + key;
  }
  demoStoreEditSave(state);
  return Reply::envelope(Json::object());
}

}  // namespace

void installDemoStoreEdit(LocalService& service) {
  auto state = std::make_shared<DemoStoreEditState>();
  for (const char* id : {"201", "202"}) {
    Json detail = demoBundledBody("GET", std::string(kDemoStoreEditDetailPath) + id);
    if (detail.is_object() && detail["data"].is_object() && detail["data"]["shop"].is_object()) {
      Json shop = detail["data"]["shop"];
      // The demo shops show pictures of the demo's own, so the editor has something to show.
      const std::pair<const char*, const char*> pictures[] = {{"logo", "ad01.png"},
                                                              {"artificialPerson1", "ad02.png"},
                                                              {"artificialPerson2", "ad03.png"},
                                                              {"businessLicense", "ad04.png"}};
      for (const auto& [field, image] : pictures) {
        if (shop.value(field, "").empty()) shop[field] = std::string("/demo/images/") + image;
      }
      state->shops[id] = shop;
    }
  }
  Json managed = demoBundledBody("GET", kDemoStoreEditManagedPath);
  if (managed.is_object() && managed["data"].is_object()) state->managed = managed["data"];
  Json industries = demoBundledBody("GET", "/v2/api/resources/industry");
  if (industries.is_object() && industries["data"].is_object()) {
    state->industries = industries["data"].value("industrys", Json::array());
  }

  const auto dataDirectory = foundation::UserDefaults::dataDirectory();
  if (!dataDirectory.empty()) {
    state->file = dataDirectory / "demo-service" / "store-edits.json";
    if (auto saved = foundation::parseJson(demoReadFile(state->file)); saved && saved->is_object()) {
      for (auto& [id, shop] : state->shops) {
        if (saved->contains(id) && (*saved)[id].is_object()) shop = (*saved)[id];
      }
    }
  }

  for (const auto& [id, shop] : state->shops) {
    (void)shop;
    const std::string shopId = id;
    service.route("GET", kDemoStoreEditDetailPath + shopId, [state, shopId](const RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(state->mutex);
      return Reply::envelope(Json{{"shop", demoStoreEditReplied(state->shops[shopId], request)}});
    });
  }
  service.route("PUT", std::string(kDemoStoreEditDetailPath) + "*",
                [state](const RecordedRequest& request) { return demoStoreEditUpdate(*state, request); });
  service.route("GET", kDemoStoreEditManagedPath, [state](const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    Json data = state->managed;
    if (data.is_object() && data.contains("shops") && data["shops"].is_array()) {
      for (auto& listed : data["shops"]) {
        if (!listed.is_object()) continue;
        auto it = state->shops.find(listed.value("id", ""));
        if (it == state->shops.end()) continue;
        for (const char* key : {"name", "logo", "logoKey"}) listed[key] = it->second.value(key, Json(""));
        listed = demoStoreEditReplied(listed, request);
      }
    }
    return Reply::envelope(data);
  });
}

}  // namespace devservice
