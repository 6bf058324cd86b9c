#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Digests, Base64 and RSA-SHA1 signatures. Texts are taken as their UTF-8 bytes. RSA runs in a
// module of its own (OpenSSL), loaded on the first signature or verification.
class Crypto {
 public:
  // The bytes before the first zero byte (all of them when there is none): the message that a
  // C-string based digest or signer sees.
  static std::string_view upToFirstZero(std::string_view data);

  // 32 / 40 lower-case hex digits of the digest of all the bytes.
  static std::string md5Hex(std::string_view data);
  static std::string sha1Hex(std::string_view data);
  // MD5 of the bytes up to the first zero byte, as the request signature computes it.
  static std::string md5HexUpToFirstZero(std::string_view text) { return md5Hex(upToFirstZero(text)); }

  // Standard alphabet with "=" padding, on one line.
  static std::string base64Encode(std::string_view data);
  // The same, broken into lines of `lineLength` characters joined by `lineEnd` (no line end
  // after the last line). Foundation's 64-character option ends lines with "\r\n".
  static std::string base64EncodeLines(std::string_view data, size_t lineLength = 64,
                                       std::string_view lineEnd = "\r\n");
  // Decodes standard Base64 with its padding; line breaks ("\r", "\n") are skipped. Absent
  // for any other character, a wrong length or misplaced padding.
  static std::optional<std::string> base64Decode(std::string_view text);

  // RSASSA-PKCS1-v1_5 signature with SHA-1 of the bytes, as one-line Base64. The key is PEM
  // text (PKCS #1 "RSA PRIVATE KEY" or PKCS #8 "PRIVATE KEY", unencrypted). Absent when the
  // key cannot be read, is no consistent RSA key, or signing fails, and when the RSA module
  // cannot be loaded. `keyRead`, when given, tells whether an RSA private key was read at all.
  static std::optional<std::string> rsaSha1Sign(std::string_view data, std::string_view pemPrivateKey,
                                                bool* keyRead = nullptr);
  // Whether `signatureBase64` is a valid RSA-SHA1 signature of the bytes under the PEM public
  // key ("PUBLIC KEY" or "RSA PUBLIC KEY"). False for any unreadable input, and when the RSA
  // module cannot be loaded.
  static bool rsaSha1Verify(std::string_view data, std::string_view signatureBase64,
                            std::string_view pemPublicKey);
};

}  // namespace foundation
