/*
 * Checks digests, Base64 and RSA-SHA1 signatures against published vectors and against OpenSSL
 * itself. The first tests are plain tables of input and expected text. The RSA tests share two
 * generated keys, turn them into PEM text with pemOf, and hand that text to the signing and
 * verifying calls. One of them also writes key, data and signature to a folder of its own, so that
 * the openssl command line can judge the result.
 */
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using foundation::Crypto;
using namespace std::string_literals;

TEST(CryptoTest, Md5KnownVectors) {
  // RFC 1321 test suite, plus UTF-8 text.
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
      {"订单号:2015&金额=1.00", "172fbef0bbf3190ca7e0cda784335342"},
  };
  for (const auto& [input, digest] : cases) {
    EXPECT_EQ(Crypto::md5Hex(input), digest) << input;
    // None of these inputs holds a zero byte, so both functions must give the same digest.
    EXPECT_EQ(Crypto::md5HexUpToFirstZero(input), digest) << input;
  }
}

TEST(CryptoTest, Md5OfTextStopsAtTheFirstZeroByte) {
  // The s suffix keeps the zero and what follows it, five bytes in all; a bare literal would
  // become "ab" and the test would prove nothing.
  const std::string withZero = "ab\0cd"s;
  ASSERT_EQ(withZero.size(), 5u);
  EXPECT_EQ(Crypto::md5HexUpToFirstZero(withZero), "187ef4436122d1cc2f40dc2b92f0eba0");  // md5("ab")
  // md5Hex takes all five bytes, so its digest differs from that of the two before the zero.
  EXPECT_NE(Crypto::md5Hex(withZero), Crypto::md5Hex("ab"));
  EXPECT_EQ(Crypto::md5HexUpToFirstZero("\0abc"s), Crypto::md5Hex(""));
  EXPECT_EQ(Crypto::upToFirstZero("x\0y\0z"s), "x");
  EXPECT_EQ(Crypto::upToFirstZero("xyz"), "xyz");
}

TEST(CryptoTest, Sha1KnownVectors) {
  // FIPS 180 examples, plus UTF-8 text.
  const std::pair<std::string, std::string> cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(Crypto::sha1Hex(input), digest) << input;
  // A million bytes fill 15,625 blocks of 64, so the digest has to be carried across many blocks.
  EXPECT_EQ(Crypto::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(CryptoTest, Base64KnownVectors) {
  // RFC 4648 section 10, plus UTF-8 text and every byte value.
  std::string allBytes;
  // 256 bytes are 85 groups of three and one byte over, so the round trip covers padding as well
  // as bytes that are zero or above 127.
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"中文", "5Lit5paH"},
      {"订单号:2015&金额=1.00", "6K6i5Y2V5Y+3OjIwMTUm6YeR6aKdPTEuMDA="},
      {"\xff\xfe\0"s, "//4A"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Crypto::base64Encode(plain), encoded);
    // Decoding gives an optional. Empty text must decode to an empty string, which is not the same
    // as no value.
    EXPECT_EQ(Crypto::base64Decode(encoded), plain) << encoded;
  }
  EXPECT_EQ(Crypto::base64Decode(Crypto::base64Encode(allBytes)), allBytes);
}

TEST(CryptoTest, Base64DecodeRejectsInvalidText) {
  // Refused are lengths that are no multiple of four, misplaced or surplus padding, spaces, tabs,
  // zero bytes and the URL alphabet's "-" and "_". Line breaks don't excuse the rest: "Zm9v\r\nZ"
  // leaves five characters, one too many.
  const std::string invalid[] = {"Zm9", "Zm9v!", "Zm9 v", "Z===", "Zm=v", "Zg==Zg==", "=Zm9", "Zm9v-_", "é",
                                 "====", "Zm9v====", "Zm9v\t", "Zg==\0"s, "Zm9v\r\nZ", "Zm\r9v=", "\rZg=\r"};
  for (const std::string& text : invalid) EXPECT_FALSE(Crypto::base64Decode(text).has_value()) << text;
  // Line breaks of wrapped text are skipped, wherever they stand.
  const std::pair<std::string, std::string> wrapped[] = {
      {"Zm9v\r\nYmFy\n", "foobar"}, {"", ""}, {"\r\n", ""}, {"\nZg=\r\n=\n", "f"}, {"Zm\n9v", "foo"},
  };
  // Breaks are taken out before the groups are judged: "\nZg=\r\n=\n" becomes "Zg==", which is
  // "f".
  for (const auto& [text, plain] : wrapped) EXPECT_EQ(Crypto::base64Decode(text), plain) << text;
}

TEST(CryptoTest, Base64InLines) {
  const std::string fits(48, 'x');  // 48 bytes make exactly 64 characters: one line
  // A line that is exactly full gets no break after it.
  EXPECT_EQ(Crypto::base64EncodeLines(fits), Crypto::base64Encode(fits));

  const std::string longer(100, 'x');  // 136 characters
  const std::string lines = Crypto::base64EncodeLines(longer);
  const std::string flat = Crypto::base64Encode(longer);
  // 136 characters make lines of 64, 64 and 8, with breaks between them and none at the end.
  EXPECT_EQ(lines, flat.substr(0, 64) + "\r\n" + flat.substr(64, 64) + "\r\n" + flat.substr(128));
  EXPECT_EQ(Crypto::base64Decode(lines), longer);

  const std::string unix = Crypto::base64EncodeLines(longer, 76, "\n");
  EXPECT_EQ(unix, flat.substr(0, 76) + "\n" + flat.substr(76));
  // A width of 0 turns wrapping off.
  EXPECT_EQ(Crypto::base64EncodeLines(longer, 0), flat);
}

// ---- RSA-SHA1 -------------------------------------------------------------------------------

struct KeyDeleter {
  // The key is OpenSSL's own reference-counted object, so it has to go back through EVP_PKEY_free
  // and not delete.
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// Writes a key as PEM text. The selection says which parts of the key to write, the structure
// which container to put them in. With a cipher the text is encrypted, and then the passphrase
// must not be null, as its length is measured. A failure gives an empty string.
std::string pemOf(EVP_PKEY* key, int selection, const char* structure,
                  const char* cipher = nullptr, const char* passphrase = nullptr) {
  OSSL_ENCODER_CTX* ctx = OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", structure, nullptr);
  if (!ctx) return {};
  if (cipher) {
    OSSL_ENCODER_CTX_set_cipher(ctx, cipher, nullptr);
    OSSL_ENCODER_CTX_set_passphrase(ctx, reinterpret_cast<const unsigned char*>(passphrase),
                                    std::strlen(passphrase));
  }
  // Starting from null makes OpenSSL allocate the buffer itself, so it is copied and then released
  // with OPENSSL_free.
  unsigned char* data = nullptr;
  size_t length = 0;
  std::string pem;
  if (OSSL_ENCODER_to_data(ctx, &data, &length) == 1) {
    pem.assign(reinterpret_cast<char*>(data), length);
    OPENSSL_free(data);
  }
  OSSL_ENCODER_CTX_free(ctx);
  return pem;
}

class RsaTest : public ::testing::Test {
 protected:
  // Generating RSA keys is slow, so the pair is made once for the whole suite. The tests just read
  // them; other_ serves as the key that does not match.
  static void SetUpTestSuite() {
    key_.reset(EVP_RSA_gen(1024));
    other_.reset(EVP_RSA_gen(1024));
  }
  static void TearDownTestSuite() {
    key_.reset();
    other_.reset();
  }

  void SetUp() override {
    // Generation yields null when it fails; the assertion then keeps the test body from running on
    // a missing key.
    ASSERT_TRUE(key_ && other_);
    // The process id and the test's name keep runs at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("orvalo-rsa-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string privatePkcs8() const { return pemOf(key_.get(), EVP_PKEY_KEYPAIR, "PrivateKeyInfo"); }
  // For an RSA key, "type-specific" is the older PKCS #1 form, without the algorithm wrapper of
  // PKCS #8.
  std::string privatePkcs1() const { return pemOf(key_.get(), EVP_PKEY_KEYPAIR, "type-specific"); }
  // key_ can stand as a default argument because it is static; it is read anew at each call.
  std::string publicPem(EVP_PKEY* key = key_.get()) const {
    return pemOf(key, EVP_PKEY_PUBLIC_KEY, "SubjectPublicKeyInfo");
  }

  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
    return dir_ / name;
  }

  // Output of a shell command, or nullopt when it exits non-zero.
  static std::optional<std::string> run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    // Output is appended by count, not as a C string, so a binary signature with zero bytes in it
    // arrives whole.
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is the verdict: openssl dgst ends non-zero when a signature does not match,
    // which callers see as nullopt.
    int status = ::pclose(pipe);
    if (status != 0) return std::nullopt;
    return out;
  }

  static Key key_, other_;
  std::filesystem::path dir_;
};

Key RsaTest::key_;
Key RsaTest::other_;

const std::string kOrder =
    "partner=\"2088\"&seller_id=\"shop@example.com\"&out_trade_no=\"NO1\"&subject=\"订单\"&total_fee=\"0.01\"";

TEST_F(RsaTest, TheOpensslCommandLineAcceptsTheSignature) {
  auto signature = Crypto::rsaSha1Sign(kOrder, privatePkcs8());
  ASSERT_TRUE(signature.has_value());
  EXPECT_EQ(signature->find_first_of("\r\n"), std::string::npos);

  // The command line wants the raw signature, so the Base64 is undone first.
  auto raw = Crypto::base64Decode(*signature);
  ASSERT_TRUE(raw.has_value());
  // An RSA signature is as long as the modulus: 1024 / 8 = 128 bytes.
  EXPECT_EQ(raw->size(), 128u);  // a 1024-bit key
  const auto pub = write("pub.pem", publicPem());
  const auto sig = write("sig.bin", *raw);
  const auto data = write("data.txt", kOrder);
  const auto tampered = write("tampered.txt", kOrder + " ");
  const std::string verify = "openssl dgst -sha1 -verify " + pub.string() + " -signature " + sig.string() + " ";
  EXPECT_TRUE(run(verify + data.string()).has_value());
  EXPECT_FALSE(run(verify + tampered.string()).has_value());

  // The same bytes as OpenSSL's own signature (PKCS #1 v1.5 is deterministic).
  const auto keyFile = write("key.pem", privatePkcs8());
  auto own = run("openssl dgst -sha1 -sign " + keyFile.string() + " " + data.string());
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(*own, *raw);
}

TEST_F(RsaTest, SignAndVerifyInMemory) {
  // Both containers hold the same key, so one public key must verify either signature.
  for (const std::string& pem : {privatePkcs8(), privatePkcs1()}) {
    auto signature = Crypto::rsaSha1Sign(kOrder, pem);
    ASSERT_TRUE(signature.has_value()) << pem.substr(0, 40);
    EXPECT_EQ(Crypto::rsaSha1Sign(kOrder, pem), signature);
    EXPECT_TRUE(Crypto::rsaSha1Verify(kOrder, *signature, publicPem()));
    EXPECT_TRUE(Crypto::rsaSha1Verify(kOrder, *signature, pemOf(key_.get(), EVP_PKEY_PUBLIC_KEY, "type-specific")));
    EXPECT_FALSE(Crypto::rsaSha1Verify(kOrder + "x", *signature, publicPem()));
    EXPECT_FALSE(Crypto::rsaSha1Verify(kOrder, *signature, publicPem(other_.get())));
    // A signature that is not Base64, like a key that cannot be read, counts as not verified.
    EXPECT_FALSE(Crypto::rsaSha1Verify(kOrder, "not base64!", publicPem()));
    EXPECT_FALSE(Crypto::rsaSha1Verify(kOrder, *signature, "garbage"));
  }
}

TEST_F(RsaTest, AnUnusableKeyGivesNoSignature) {
  const std::string pkcs8 = privatePkcs8();
  // A valid private key of the wrong kind: it loads as PEM but cannot make an RSA signature.
  Key ec(EVP_EC_gen("P-256"));
  ASSERT_TRUE(ec);
  const std::string cases[] = {
      "",
      "garbage",
      pkcs8.substr(0, pkcs8.size() / 2),  // cut short
      publicPem(),                        // a public key cannot sign
      pemOf(ec.get(), EVP_PKEY_KEYPAIR, "PrivateKeyInfo"),  // not RSA
      // Encrypted: must fail at once, never ask for a pass phrase.
      pemOf(key_.get(), EVP_PKEY_KEYPAIR, "EncryptedPrivateKeyInfo", "AES-128-CBC", "secret"),
  };
  for (const std::string& pem : cases) {
    EXPECT_FALSE(Crypto::rsaSha1Sign(kOrder, pem).has_value()) << pem.substr(0, 60);
  }
}

}  // namespace
