/*
 * Pins down how configured service addresses turn into URL templates and into the set of addresses
 * the app may contact. The tests write service values into the shared configuration and then query
 * RKServiceHosts, so the values have to be in place before the query. Strict host parsing is
 * checked on its own, then the decision for one address by scheme, host and port, and last the
 * decision for a whole address set.
 */
#include "api/RKServiceHosts.h"
#include "platform/foundation/Configuration.h"

#include <gtest/gtest.h>

namespace {

class RKServiceHostsTest : public ::testing::Test {
 protected:
  // The configuration is one shared object, so values set by a test would leak into the next one
  // without this reset.
  void TearDown() override { foundation::Configuration::shared().reset(); }
};

TEST_F(RKServiceHostsTest, TheBuiltInSetAndTheResourcesHostComeFromTheConfiguration) {
  auto& configuration = foundation::Configuration::shared();
  configuration.setValue("service.api", "https://api.test.cn/");
  configuration.setValue("service.app", "https://m.test.cn");
  configuration.setValue("service.resources", "https://res.test.cn");
  auto set = RKServiceHosts::builtInUrlModel();
  EXPECT_EQ(set->api(), "https://api.test.cn%@") << "without the trailing slash";
  EXPECT_EQ(set->app(), "https://m.test.cn%@");
  // No value was configured for this area, and the built-in set leaves it absent rather than
  // filling in an empty template.
  EXPECT_FALSE(set->district());
  EXPECT_EQ(RKServiceHosts::resourcesTemplate(), "https://res.test.cn%@");

  // The shipped defaults are https addresses.
  configuration.reset();
  for (const char* area : {"api", "auth", "ad", "shop", "user", "app", "resources"}) {
    SCOPED_TRACE(area);
    EXPECT_TRUE(RKServiceHosts::baseAddress(area).starts_with("https://"));
  }
}

TEST_F(RKServiceHostsTest, HostOfReadsOnlyAPlainHost) {
  struct Case {
    const char* url;
    // Absent means the address is refused as a whole: a user part, a backslash, a space, a percent
    // escape, a bad port or another scheme. An accepted host is lower-cased and loses a final dot.
    // Port 65535 still passes, while 65536 and a twenty-digit number do not, so an overflowing
    // port must not wrap into range.
    std::optional<std::string> host;
  } cases[] = {
      {"https://API.Orvalo.com.cn", "api.orvalo.com.cn"},
      {"http://127.0.0.1:8080/v2/api?x=1", "127.0.0.1"},
      {"https://h.cn./p", "h.cn"},
      {"https://h.cn?x", "h.cn"},
      {"http://[::1]:80/p", "[::1]"},
      {"https://a.cn@b.cn/p", std::nullopt},
      {"https://a.cn\\@b.cn/p", std::nullopt},
      {"https://a .cn/p", std::nullopt},
      {"https://a%2ecn/p", std::nullopt},
      {"https://a.cn:80x/p", std::nullopt},
      {"https://a.cn:65536/p", std::nullopt},
      {"https://a.cn:99999999999999999999/p", std::nullopt},
      {"https://a.cn:65535/p", "a.cn"},
      {"ftp://a.cn/p", std::nullopt},
      {"//a.cn/p", std::nullopt},
      {"a.cn", std::nullopt},
      {"https:///p", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RKServiceHosts::hostOf(c.url), c.host);
  }
}

TEST_F(RKServiceHostsTest, OnlyServiceHostsAndAllowedDomainsAreAllowed) {
  auto& configuration = foundation::Configuration::shared();
  configuration.setValue("service.api", "https://api.orvalo.com.cn");
  configuration.setValue("service.resources", "https://cdn.partner.net");
  // An entry counts with or without its leading dot and covers the domain and its subdomains. The
  // match has to start at a dot: evil-orvalo.com.cn merely ends in the same letters and is
  // refused.
  configuration.setValue("service.allowedDomains", Json::array({"orvalo.com.cn", ".sh-gov.cn", "cn"}));
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://api.orvalo.com.cn/v2/api", true},
      {"https://api.orvalo.com.cn:443/v2/api", true},
      {"https://sh.api.orvalo.com.cn", true},
      {"https://orvalo.com.cn", true},
      {"https://cdn.partner.net/list.json", true},
      {"https://www.sh-gov.cn", true},
      // Scheme and port are the configured ones, on a configured host and on an allowed domain.
      {"http://api.orvalo.com.cn/v2/api", false},
      {"http://sh.api.orvalo.com.cn", false},
      {"https://api.orvalo.com.cn:8443/v2/api", false},
      {"https://sh.orvalo.com.cn:444", false},
      {"https://cdn.partner.net:8080/list.json", false},
      {"http://cdn.partner.net/list.json", false},
      {"https://evil-orvalo.com.cn", false},
      {"https://orvalo.com.cn.evil.net", false},
      {"https://other.partner.net", false},
      {"https://example.cn", false},  // a bare top-level domain is not taken as an allowed domain
      {"https://api.orvalo.com.cn@evil.net", false},
      {"not a url", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RKServiceHosts::isAllowed(c.url), c.allowed);
  }
}

TEST_F(RKServiceHostsTest, PointingAtOneServiceMakesItsHostTheOnlyOne) {
  auto& configuration = foundation::Configuration::shared();
  // The shipped settings allow this host, which gives the refusal of the same address after the
  // switch its meaning.
  ASSERT_TRUE(RKServiceHosts::isAllowed("https://sh.orvalo.com.cn"));
  configuration.pointServiceAt("http://192.168.1.20:9000/");
  EXPECT_TRUE(RKServiceHosts::isAllowed("http://192.168.1.20:9000/v2/api/resources/district"));
  EXPECT_FALSE(RKServiceHosts::isAllowed("http://192.168.1.20/other")) << "another port";
  EXPECT_FALSE(RKServiceHosts::isAllowed("https://192.168.1.20:9000/other")) << "another scheme";
  EXPECT_FALSE(RKServiceHosts::isAllowed("https://sh.orvalo.com.cn"));
  EXPECT_FALSE(RKServiceHosts::isAllowed("https://api.orvalo.com.cn"));
  EXPECT_EQ(RKServiceHosts::baseAddress("api"), "http://192.168.1.20:9000");
}

TEST_F(RKServiceHostsTest, ASetIsAllowedOnlyWhenEveryAreaItNamesIs) {
  RKUrlModel set;
  set.setApi(std::string("https://hz-api.orvalo.com.cn"));
  set.setApp(std::string("https://hz.orvalo.com.cn"));
  std::string reason;
  EXPECT_TRUE(RKServiceHosts::isAllowed(set, &reason));
  set.setShop(std::string("https://shop.elsewhere.net"));
  EXPECT_FALSE(RKServiceHosts::isAllowed(set, &reason));
  // The reason names the area that failed, here the one added since the set was last accepted.
  EXPECT_EQ(reason, "shop");
}

}  // namespace
