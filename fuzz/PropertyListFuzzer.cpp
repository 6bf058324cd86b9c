// The property-list reader: any bytes as a bundled "*.plist" resource.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "plist");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string error;
  if (auto value = foundation::PropertyList::parse(fuzzsupport::text(data, size), &error)) {
    Json copy = *value;
    (void)foundation::toJsonText(copy);
  }
  return 0;
}
