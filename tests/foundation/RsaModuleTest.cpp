/*
 * Checks the loading of the RSA functions: the built module loads through the shared accessor, and
 * directories without a usable library yield an object that reports not loaded and holds null
 * pointers.
 */
#include "platform/foundation/RsaModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace rsamoduletest {

using foundation::rsamodule::Functions;
using foundation::rsamodule::loadFrom;

TEST(RsaModuleTest, TheBuiltModuleIsFound) {
  const Functions& functions = foundation::rsamodule::functions();
  EXPECT_TRUE(functions.loaded());
  // Loaded once: the same functions every time.
  EXPECT_EQ(&foundation::rsamodule::functions(), &functions);
}

TEST(RsaModuleTest, NoUsableModuleGivesNoFunctions) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvalo-rsa-module-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "broken");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // loadFrom looks at it. "broken" thus has a file of that name, while "missing" is never created.
  std::ofstream(dir / "broken" / "liborvalo_rsa.so") << "not a library";
  const std::vector<std::vector<std::string>> cases = {
      {},
      {(dir / "missing").string()},
      {(dir / "broken").string()},
      {(dir / "missing").string(), (dir / "broken").string()},
  };
  for (const auto& places : cases) {
    Functions functions = loadFrom(places);
    EXPECT_FALSE(functions.loaded()) << places.size();
    EXPECT_EQ(functions.sign, nullptr);
    EXPECT_EQ(functions.verify, nullptr);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace rsamoduletest
