// Shop registration as the stand-in service keeps it: a registration with its pictures' keys,
// address and applicant becomes a new shop of the user who signed it, waiting for its audit,
// listed with that user's managed shops and answered by its detail. Registered shops are kept in
// the data directory.
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devservice {

namespace {

constexpr const char* kDemoRegistrationDetailPath = "/api/shop/detail/";

struct DemoRegistrationState {
  std::mutex mutex;
  std::vector<Json> shops;  // as the detail reply carries them, oldest first
  int nextId = 301;
  DemoKept kept{"registrations"};
};

void demoRegistrationRestore(DemoRegistrationState& state) {
  state.kept.restore([&state](const Json& kept) {
    std::vector<Json> shops;
    for (const auto& shop : kept.at("shops")) {
      // Every field is a text, or an object of texts (industry, district), as the routes made it.
      (void)demoKeptText(shop.at("id"));
      for (const auto& [key, value] : shop.items()) {
        if (value.is_object()) {
          for (const auto& [inner, text] : value.items()) (void)demoKeptText(text);
        } else {
          (void)demoKeptText(value);
        }
      }
      shops.push_back(shop);
    }
    const int next = static_cast<int>(demoKeptInteger(kept.at("nextId"), 0, 1'000'000'000));
    state.shops = std::move(shops);
    state.nextId = next;
  });
}

// The owner of a registered shop; shops kept before the demo had users were the seeded user's.
std::string demoRegistrationOwner(const Json& shop) {
  return shop.contains("_owner") && shop["_owner"].is_string() ? shop["_owner"].get<std::string>() : kDemoSeededPhone;
}

// Keys of this service's upload host: letters, digits and "-" only.
bool demoRegistrationIsUploadKey(const std::string& key) {
  return key.rfind("upload-", 0) == 0 && demoIsUploadKey(key);
}

Json demoRegistrationReplied(const Json& shop, const RecordedRequest& request) {
  Json replied = shop;
  replied.erase("_owner");
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string stored = replied.value(field, "");
    if (stored.rfind("/demo/", 0) == 0) replied[field] = host + stored;
  }
  return replied;
}

Reply demoRegistrationRegister(LocalService& service, DemoRegistrationState& state, const RecordedRequest& request) {
  const auto phone = demoRequestPhone(service, request);
  if (!phone) return demoNoUserReply();
  auto form = [&request](const char* key) { return request.formValue(key).value_or(""); };
  for (const char* key : {"name", "industry", "phoneNo", "registNo", "address", "proposerName", "proposerPhone"}) {
    if (form(key).empty()) return Reply::envelope(Json(), 0, "资料未填写完整");
  }
  for (const char* key : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    if (form(key).empty()) return Reply::envelope(Json(), 0, "请上传商家资质图片");
  }
  std::lock_guard<std::mutex> lock(state.mutex);
  Json shop = Json::object();
  shop["id"] = std::to_string(state.nextId++);
  for (const char* key : {"name", "phoneNo", "registNo", "address", "proposerName", "proposerPhone"}) shop[key] = form(key);
  shop["contacts"] = form("proposerName");
  shop["contactPhone"] = form("proposerPhone");
  shop["longitude"] = form("shopLongitude");
  shop["latitude"] = form("shopLatitude");
  shop["industry"] = Json{{"id", form("industry")}};
  if (!form("district").empty()) shop["district"] = Json{{"id", form("district")}};
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string key = form(field);
    shop[std::string(field) + "Key"] = key;
    // A picture uploaded here is served from here; any other key has no address yet.
    shop[field] = demoRegistrationIsUploadKey(key) ? "/demo/uploads/" + key : "";
  }
  shop["auditStatus"] = "0";
  shop["auditDescp"] = "";
  shop["level"] = "1";
  shop["qualificationModifiable"] = "1";
  for (const char* count : {"favoritedNum", "pullOnAdvertisingNum", "orderCount", "goodsOnlineCount", "likeToShopNum",
                            "consumeToShopNum", "shopTradeBalance", "shopTradeTotalIncome"}) {
    shop[count] = "0";
  }
  shop["preferentialPolicy"] = "";
  shop["_owner"] = *phone;
  state.shops.push_back(shop);
  if (!state.kept.save(Json{{"shops", state.shops}, {"nextId", state.nextId}})) {
    state.shops.pop_back();
    --state.nextId;
    return demoKeepFailureReply();
  }
  auto world = demoWorld(service);
  std::lock_guard<std::mutex> worldLock(world->mutex);
  world->owners[shop["id"].get<std::string>()] = *phone;
  return Reply::envelope(Json{{"shop", demoRegistrationReplied(shop, request)}});
}

}  // namespace

void installDemoRegistration(LocalService& service) {
  auto state = std::make_shared<DemoRegistrationState>();
  demoRegistrationRestore(*state);
  {
    auto world = demoWorld(service);
    std::lock_guard<std::mutex> lock(world->mutex);
    for (const auto& shop : state->shops) world->owners[shop["id"].get<std::string>()] = demoRegistrationOwner(shop);
  }
  service.route("PUT", "/api/shop/registration", [&service, state](const RecordedRequest& request) {
    return demoRegistrationRegister(service, *state, request);
  });

  // The asking user's managed shops as answered before, followed by the shops that user
  // registered since.
  demoEditReplies(service, "GET", "/api/shop/managed", [&service, state](Json& data, const RecordedRequest& request) {
    const std::string phone = demoRequestPhone(service, request).value_or("");
    std::lock_guard<std::mutex> lock(state->mutex);
    Json& shops = data["shops"];
    if (!shops.is_array()) shops = Json::array();
    for (const auto& shop : state->shops) {
      if (demoRegistrationOwner(shop) == phone) shops.push_back(demoRegistrationReplied(shop, request));
    }
  });

  // A registered shop's detail; any other shop as answered before.
  auto detail = service.handlerFor("GET", std::string(kDemoRegistrationDetailPath) + "*");
  service.route("GET", std::string(kDemoRegistrationDetailPath) + "*", [state, detail](const RecordedRequest& request) {
    const std::string id = request.path.substr(std::string(kDemoRegistrationDetailPath).size());
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      for (const auto& shop : state->shops) {
        if (shop.value("id", "") == id) return Reply::envelope(Json{{"shop", demoRegistrationReplied(shop, request)}});
      }
    }
    if (detail) return detail(request);
    return Reply::json(Json{{"status", 0}, {"data", nullptr}, {"message", "店铺不存在"}, {"code", ""}}, 404);
  });
}

}  // namespace devservice
