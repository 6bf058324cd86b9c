// The record mapper: any JSON value read into records of every subsystem (nested trees, lists,
// custom fields), written out, copied, and read back from what it wrote.
#include "fuzz/FuzzSupport.h"
#include "model/account/RKUserInfoModel.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModelWrapper.h"
#include "model/api/RKBasicDataVersionModelWrapper.h"
#include "model/api/RKDistrictsModelWrapper.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/api/RKUrlModelWrapper.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "model/browse/RKOnlineCommodityModelWrapper.h"
#include "model/browse/RKShopsModelWrapper.h"
#include "model/merchant/RKManagerStoreModelWrapper.h"
#include "model/merchant/RKShopOrderModelWrapper.h"
#include "model/payment/GetCashRecordModelWrapper.h"
#include "model/payment/JMVUserTradeOrderModelWrapper.h"
#include "model/payment/RKPaymentModelWrapper.h"
#include "platform/foundation/Record.h"

#include <cstdlib>
#include <iostream>

namespace {

// Each check that fails ends in abort, which the fuzzer reports as a crash together with the input
// that led there. A value that gives no record is a normal outcome and ends the check for that
// type.
template <class R>
void map(const Json& value) {
  std::string error;
  std::vector<std::string> dropped;
  auto record = foundation::Record::fromJson<R>(value, &error, &dropped);
  (void)foundation::Record::arrayFromJson<R>(Json::array({value}));
  if (!record) return;
  // The first written form is what the last check compares with, not the input: any JSON may come
  // in, and a record need not give all of it back.
  const Json written = record->toDictionary();
  auto copy = foundation::Record::deepCopy(*record);
  if (!copy->isEqual(*record)) {
    std::cerr << "a deep copy differs from its original\n";
    std::abort();
  }
  // What a record writes, it reads back as the same record.
  auto again = foundation::Record::fromJson<R>(written, &error);
  // A record that cannot be read back at all fails here too, and testing for that first keeps the
  // null result from being dereferenced.
  if (!again || again->toDictionary() != written) {
    std::cerr << "a record does not read back what it wrote: " << foundation::toJsonText(written) << "\n";
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "records");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto value = foundation::parseJson(fuzzsupport::text(data, size));
  if (!value) return 0;
  // One parsed value goes to every record type whatever its shape, so a single input tries all the
  // mappings; a type it does not fit returns early and the next one still runs.
  map<RKDistrictsModelWrapper>(*value);
  map<RKIndustryModelWrapper>(*value);
  map<RKUrlModelWrapper>(*value);
  map<RKBasicDataVersionModelWrapper>(*value);
  map<RKUserInfoModel>(*value);
  map<RKAdsModelWrapper>(*value);
  map<RKAdReleaseModel>(*value);
  map<RKAdListModelWrapper>(*value);
  map<RKShopsModelWrapper>(*value);
  map<RKOnlineCommodityModelWrapper>(*value);
  map<RKManagerStoreModelWrapper>(*value);
  map<RKShopOrderModelWrapper>(*value);
  map<GetCashRecordModelWrapper>(*value);
  map<JMVUserTradeOrderModelWrapper>(*value);
  map<RKPaymentModelWrapper>(*value);
  return 0;
}
