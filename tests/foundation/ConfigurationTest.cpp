/*
 * Merges small JSON files into the process-wide configuration and reads the result back by dotted
 * keys. A refused file must leave the earlier values standing, and an accepted one replaces just
 * the keys it names. The second test sets broken or partial service sections directly and then
 * points them all at one address.
 */
#include "platform/foundation/Configuration.h"
#include "tests/support/AppTest.h"

#include <fstream>

namespace {

using foundation::Configuration;

class ConfigurationTest : public testsupport::AppTest {
 protected:
  // The shared configuration outlives a test, so what was merged is undone here; otherwise the
  // next test would start from this one's addresses.
  void TearDown() override {
    Configuration::shared().reset();
    AppTest::TearDown();
  }
  // The unnamed stream is closed at the end of its statement, so the text is on disk before the
  // path is handed to mergeFile. Each call overwrites the same config.json.
  std::filesystem::path write(const std::string& text) {
    auto file = dataDir() / "config.json";
    std::ofstream(file) << text;
    return file;
  }
};

TEST_F(ConfigurationTest, AFileThatWouldTakeTheServiceAwayIsRefusedWhole) {
  auto& configuration = Configuration::shared();
  const std::string shipped = configuration.text("service.api");
  // Without this, the comparisons below could pass on two empty strings.
  ASSERT_FALSE(shipped.empty());
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"\"service\" is text", R"({"service": "http://127.0.0.1:9", "http": {"timeoutSeconds": 5}})",
       "\"service\" is not an object"},
      {"\"service\" is a list", R"({"service": ["http://127.0.0.1:9"]})", "\"service\" is not an object"},
      {"nests 100,000 deep", "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nests too deeply"},
      {"not an object", "[1]", "not a JSON object"},
      {"not JSON", "{service:", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(configuration.mergeFile(write(c.text), &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(configuration.text("service.api"), shipped) << "nothing merged";
    // The first case also carries a well-formed timeout of 5. Still reading 60 shows that the good
    // half of a refused file is dropped too.
    EXPECT_EQ(configuration.value("http.timeoutSeconds"), 60);
  }
  std::string why;
  EXPECT_FALSE(configuration.mergeFile(dataDir() / "missing.json", &why));
  EXPECT_FALSE(why.empty());

  EXPECT_TRUE(configuration.mergeFile(write(R"({"service": {"api": "https://api.test.cn"}})")));
  EXPECT_EQ(configuration.text("service.api"), "https://api.test.cn");
  EXPECT_EQ(configuration.text("service.auth"), "https://auth.orvalo.com.cn") << "merged, not replaced";
}

TEST_F(ConfigurationTest, PointingAtOneServiceSetsEveryAddressWhateverWasConfigured) {
  auto& configuration = Configuration::shared();
  // Three starting points: a section that is no object, one without addresses, and one with a
  // single address beside an unknown key.
  for (const Json& service : {Json("broken"), Json::object(), Json{{"api", "https://a.cn"}, {"extra", "x"}}}) {
    SCOPED_TRACE(service.dump());
    configuration.setValue("service", service);
    configuration.pointServiceAt("http://127.0.0.1:8080/");
    for (const char* area : {"api", "auth", "ad", "shop", "user", "app", "resources", "upload"}) {
      EXPECT_EQ(configuration.text(std::string("service.") + area), "http://127.0.0.1:8080") << area;
    }
  }
}

}  // namespace
