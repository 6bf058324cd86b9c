// The older client's reply reader: the envelope every call reads, the stored login that log-in,
// registration and password recovery keep from it, and the records its calls read from "data".
#include "api/RKLog.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "fuzz/FuzzSupport.h"
#include "model/account/RKFriendModelWrapper.h"
#include "model/account/RKPhoneModelWrapper.h"
#include "model/account/RKUserInfoModel.h"
#include "model/adpublish/RKAdsModelWrapper.h"
#include "model/api/RKVersionModel.h"
#include "model/merchant/RKManagerStoreModelWrapper.h"
#include "platform/foundation/Record.h"

namespace {

Json fieldOf(const Json& object, const char* key) {
  return object.is_object() && object.contains(key) ? object[key] : Json();
}

template <class R>
void read(const Json& value) {
  if (auto record = foundation::Record::fromJson<R>(value)) (void)record->toJsonText();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "older-client");
  // A log line for every expired login would only slow the run down.
  RKLog::setSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text = fuzzsupport::text(data, size);
  auto& client = UJDataHelper::shareInstance();
  UJDataHelper::Failure failure = [](const std::optional<std::string>&) {};
  std::optional<Json> reply = foundation::parseJson(text);

  client.readEnvelope(reply.value_or(Json()), [](const Json& envelope) {
    const Json data = fieldOf(envelope, "data");
    UJLoginStore::storeLogin(std::string("13800138000"), data);
    UJLoginStore::storeRecoveredLogin("13800138000", envelope);
    UJLoginStore::storeUserRecord(data);
    read<RKVersionModel>(fieldOf(data, "version"));
    read<RKUserInfoModel>(fieldOf(data, "user"));
    read<RKFriendModelWrapper>(data);
    read<RKPhoneModelWrapper>(data);
    read<RKAdsModelWrapper>(data);
    read<RKManagerStoreModelWrapper>(data);
    read<RKManagerStoreModel>(fieldOf(data, "shop"));
  }, failure);

  net::HTTPError error;
  error.kind = net::HTTPErrorKind::http;
  error.statusCode = 401;
  error.body = reply.value_or(Json());
  error.rawBody = text;
  client.dealFailResponseWith(error, failure);
  return 0;
}
