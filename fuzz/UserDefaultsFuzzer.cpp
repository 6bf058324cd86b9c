// The user-defaults loader: any bytes as "defaults.json" at launch. A damaged file is moved aside;
// a store that loads is read with every reader, written back, and loads again unchanged.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {
std::filesystem::path directory;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "defaults-home");
  directory = fuzzsupport::scratchDirectory("defaults");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  {
    std::ofstream out(directory / "defaults.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  foundation::UserDefaults::setDataDirectory(directory);
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  const Json loaded = defaults.dictionaryRepresentation();
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    const std::string& key = it.key();
    (void)defaults.boolForKey(key);
    (void)defaults.integerForKey(key);
    (void)defaults.doubleForKey(key);
    (void)defaults.stringForKey(key);
    (void)defaults.dictionaryForKey(key);
    (void)defaults.arrayForKey(key);
  }
  if (!defaults.synchronize()) return 0;
  foundation::UserDefaults::setDataDirectory(directory);
  if (defaults.dictionaryRepresentation() != loaded) {
    std::cerr << "the store does not load back what it wrote\n";
    std::abort();
  }
  return 0;
}
