#include "payment/RSADataSigner.h"

#include "api/RKLog.h"
#include "platform/foundation/Crypto.h"

namespace {

constexpr const char* kRSASignerBegin = "-----BEGIN PRIVATE KEY-----";
constexpr const char* kRSASignerEnd = "-----END PRIVATE KEY-----";
constexpr size_t kRSASignerLineLength = 79;

}  // namespace

std::string RSADataSigner::formatPrivateKey(const std::string& privateKey) {
  std::string pem = std::string(kRSASignerBegin) + "\n";
  size_t count = 0;
  for (char c : privateKey) {
    if (c == '\r' || c == '\n') continue;
    pem += c;
    if (++count % kRSASignerLineLength == 0) pem += '\n';
  }
  // A key of whole lines already ends in a line feed: no empty line before the end marker.
  if (pem.back() != '\n') pem += '\n';
  return pem + kRSASignerEnd;
}

std::string RSADataSigner::urlEncodedString(const std::string& string) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(string.size() * 3);
  for (unsigned char c : string) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0f];
    }
  }
  return out;
}

std::optional<std::string> RSADataSigner::signString(const std::string& string) const {
  const bool isPem = privateKey_.find("-----BEGIN") != std::string::npos;
  const std::string pem = isPem ? privateKey_ : formatPrivateKey(privateKey_);
  bool keyRead = false;
  auto signature = foundation::Crypto::rsaSha1Sign(foundation::Crypto::upToFirstZero(string), pem, &keyRead);
  if (!signature) {
    // A key that was read but fails its check, or a failed signing, fails without a word.
    if (!keyRead) RKLog::write(kReadErrorLog);
    return std::nullopt;
  }
  return urlEncodedString(*signature);
}

std::shared_ptr<DataSigner> MakeRSADataSigner(const std::string& privateKey) {
  return std::make_shared<RSADataSigner>(privateKey);
}
