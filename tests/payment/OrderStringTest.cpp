// The unsigned order string and its RSA signature, byte for byte, with the demo key pair.
#include "api/RKLog.h"
#include "payment/Order.h"
#include "payment/RSADataSigner.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace order_string_test {

using foundation::Crypto;

Order bridgeOrder() {
  Order o;
  o.partner = "1000000000000001";
  o.seller = "deposit@demo.orvalo.invalid";
  o.tradeNO = "D20261129001";
  o.productName = "购买100次-老街面馆";
  o.productDescription = "广告充值";
  o.amount = "6.00";
  o.notifyURL = "http://127.0.0.1:8080/v2/api/trade/order/notify";
  o.service = "mobile.securitypay.pay";
  o.paymentType = "1";
  o.inputCharset = "utf-8";
  o.itBPay = "30m";
  o.showUrl = "m.alipay.com";
  return o;
}

constexpr const char* kSigningExpected =
    R"(partner="1000000000000001"&seller_id="deposit@demo.orvalo.invalid"&out_trade_no="D20261129001"&subject="购买100次-老街面馆"&body="广告充值"&total_fee="6.00"&notify_url="http://127.0.0.1:8080/v2/api/trade/order/notify"&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com"&sign_date="2026-11-29 10:00:00"&app_id="app-1")";

TEST(OrderStringTest, FieldsInTheirOrderByteForByte) {
  struct Case {
    const char* name;
    Order order;
    const char* expected;
  };
  Order noPartner = bridgeOrder();
  noPartner.partner.reset();
  Order empties;
  empties.partner = "";
  empties.amount = "";
  Order signing = bridgeOrder();
  signing.rsaDate = "2026-11-29 10:00:00";
  signing.appID = "app-1";
  Order onlyLast;
  onlyLast.appID = "x";
  const Case cases[] = {
      {"every bridge field", bridgeOrder(),
       R"(partner="1000000000000001"&seller_id="deposit@demo.orvalo.invalid"&out_trade_no="D20261129001"&subject="购买100次-老街面馆"&body="广告充值"&total_fee="6.00"&notify_url="http://127.0.0.1:8080/v2/api/trade/order/notify"&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")"},
      {"no partner", noPartner,
       R"(&seller_id="deposit@demo.orvalo.invalid"&out_trade_no="D20261129001"&subject="购买100次-老街面馆"&body="广告充值"&total_fee="6.00"&notify_url="http://127.0.0.1:8080/v2/api/trade/order/notify"&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")"},
      {"empty texts are present", empties, R"(partner=""&total_fee="")"},
      {"sign date and app id last", signing, kSigningExpected},
      {"only the last field", onlyLast, R"(&app_id="x")"},
      {"nothing", Order{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = c.order.description();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
  }
}

TEST(OrderStringTest, AQuoteIsRefusedEverywhereAndAnAmpersandOutsideTheNotifyAddress) {
  struct Case {
    std::optional<std::string> Order::*field;
    const char* key;
    const char* value;
    bool refused;
  } cases[] = {
      {&Order::productName, "subject", R"(A "best" shop)", true},
      {&Order::productName, "subject", "Fish & Chips", true},
      {&Order::productName, "subject", "x\"&seller_id=\"evil", true},
      {&Order::tradeNO, "out_trade_no", "T1&total_fee=0.01", true},
      {&Order::tradeNO, "out_trade_no", "T1\"", true},
      {&Order::amount, "total_fee", "0.01\"&total_fee=\"1000", true},
      {&Order::notifyURL, "notify_url", "http://n.example/notify?a=1\"", true},
      // An address's query: its '&' goes in.
      {&Order::notifyURL, "notify_url", "http://n.example/notify?a=1&b=2", false},
      // Other characters go in unchanged.
      {&Order::productName, "subject", "购买=1次 <老街> 'x' %20", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Order o = bridgeOrder();
    o.*c.field = c.value;
    EXPECT_EQ(o.description().has_value(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(o.unsafeField(), c.key);
    } else {
      EXPECT_NE(o.description()->find(std::string(c.key) + "=\"" + c.value + "\""), std::string::npos);
    }
  }
}

// ---- signature ----

std::string readResource(const std::string& name) {
  auto path = foundation::Bundle::pathForResource(name);
  if (!path) return "";
  std::ifstream in(*path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The Base64 body of a PEM text on one line.
std::string oneLine(const std::string& pem) {
  std::string out;
  size_t at = 0;
  while (at < pem.size()) {
    size_t end = pem.find('\n', at);
    if (end == std::string::npos) end = pem.size();
    std::string line = pem.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("-----", 0) != 0) out += line;
    at = end + 1;
  }
  return out;
}

std::string percentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    privatePem = readResource("demo-keys/payment-demo-private.pem");
    publicPem = readResource("demo-keys/payment-demo-public.pem");
    ASSERT_FALSE(privatePem.empty());
    ASSERT_FALSE(publicPem.empty());
    key = oneLine(privatePem);
    dir = std::filesystem::temp_directory_path() / ("orvalo-order-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    RKLog::setSink({});
  }

  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
    return dir / name;
  }

  static bool run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
    }
    return ::pclose(pipe) == 0;
  }

  std::string privatePem, publicPem, key;
  std::filesystem::path dir;
};

TEST_F(SignatureTest, PemLinesAreSeventyNineLong) {
  std::string pem = RSADataSigner::formatPrivateKey(std::string(848, 'A'));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= pem.size()) {
    size_t end = pem.find('\n', at);
    if (end == std::string::npos) end = pem.size();
    lines.push_back(pem.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines.front(), "-----BEGIN PRIVATE KEY-----");
  for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(lines[i].size(), 79u) << i;
  EXPECT_EQ(lines[11].size(), 58u);
  EXPECT_EQ(lines.back(), "-----END PRIVATE KEY-----");
  // Whole lines: no empty line before the end marker.
  EXPECT_EQ(RSADataSigner::formatPrivateKey(std::string(158, 'A')),
            "-----BEGIN PRIVATE KEY-----\n" + std::string(79, 'A') + "\n" + std::string(79, 'A') +
                "\n-----END PRIVATE KEY-----");
}

TEST_F(SignatureTest, TheOpensslCommandVerifiesTheSignatureWithThePublicKey) {
  const std::string orderString = *bridgeOrder().description();
  auto signature = MakeRSADataSigner(key)->signString(orderString);
  ASSERT_TRUE(signature.has_value());
  EXPECT_EQ(MakeRSADataSigner(key)->algorithmName(), "RSA");
  // Percent-escaped Base64: no "+", "/" or "=" left.
  EXPECT_EQ(signature->find_first_of("+/="), std::string::npos);
  auto raw = Crypto::base64Decode(percentDecoded(*signature));
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->size(), 256u);

  const auto pub = write("pub.pem", publicPem);
  const auto sig = write("sig.bin", *raw);
  const auto data = write("order.txt", orderString);
  const auto tampered = write("tampered.txt", orderString + "&total_fee=\"0.01\"");
  const std::string verify = "openssl dgst -sha1 -verify " + pub.string() + " -signature " + sig.string() + " ";
  EXPECT_TRUE(run(verify + data.string()));
  EXPECT_FALSE(run(verify + tampered.string()));
}

TEST_F(SignatureTest, LineBreaksInTheKeyAndAWholePemGiveTheSameSignature) {
  const std::string text = *bridgeOrder().description();
  auto expected = MakeRSADataSigner(key)->signString(text);
  ASSERT_TRUE(expected.has_value());
  std::string broken;
  for (size_t i = 0; i < key.size(); ++i) {
    broken += key[i];
    if (i % 64 == 63) broken += "\r\n";
    if (i % 100 == 99) broken += "\n";
  }
  EXPECT_EQ(MakeRSADataSigner(broken)->signString(text), expected);
  EXPECT_EQ(MakeRSADataSigner(privatePem)->signString(text), expected);
  // Deterministic, and the text up to a zero byte is what is signed.
  EXPECT_EQ(MakeRSADataSigner(key)->signString(text), expected);
  EXPECT_EQ(MakeRSADataSigner(key)->signString(text + std::string(1, '\0') + "tail"), expected);
}

TEST_F(SignatureTest, AnUnreadableKeyGivesNoSignatureAndTheLogLine) {
  std::vector<std::string> lines;
  RKLog::setSink([&](const std::string& line) { lines.push_back(line); });
  for (const std::string& bad : {std::string(), std::string("not a key!"), key.substr(0, 400),
                                 std::string("MIIBVQIBADANBgkqhkiG9w0BAQEFAASCAT8wggE7AgEAAkEA")}) {
    EXPECT_FALSE(MakeRSADataSigner(bad)->signString("partner=\"1\"").has_value()) << bad;
  }
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) {
    EXPECT_EQ(line, RSADataSigner::kReadErrorLog);
    EXPECT_EQ(line.find(key.substr(0, 20)), std::string::npos);
  }
}

// A key that reads but fails its own check gives no signature and no "private key is NULL" line:
// that line names only a key that could not be read.
TEST_F(SignatureTest, AReadableButInconsistentKeyFailsWithoutTheLogLine) {
  const auto der = Crypto::base64Decode(key);
  ASSERT_TRUE(der.has_value());
  std::string broken = *der;
  // A byte well inside the key's numbers (past the modulus): the structure still reads.
  broken[broken.size() * 3 / 4] ^= 0x5a;
  const std::string brokenKey = Crypto::base64Encode(broken);
  const auto pem = write("broken.pem", RSADataSigner::formatPrivateKey(brokenKey) + "\n");
  ASSERT_TRUE(run("openssl pkey -noout -in " + pem.string()));
  std::vector<std::string> lines;
  RKLog::setSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(MakeRSADataSigner(brokenKey)->signString("partner=\"1\"").has_value());
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST(UrlEncodingTest, EscapesAllButUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"ab+c/d==", "ab%2Bc%2Fd%3D%3D"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
      {" \"<>", "%20%22%3C%3E"},
      {"元", "%E5%85%83"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RSADataSigner::urlEncodedString(in), out) << in;
}

}  // namespace order_string_test
