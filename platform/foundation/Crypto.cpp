#include "platform/foundation/Crypto.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "platform/foundation/RsaModule.h"

namespace foundation {

namespace {

// Every request is signed with a digest, from the first one at launch: Qt's own digests, so that
// only an RSA signature needs OpenSSL (in the RSA module).
std::string digestHex(QCryptographicHash::Algorithm algorithm, std::string_view data) {
  QByteArray digest = QCryptographicHash::hash(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())),
                                               algorithm);
  return digest.toHex().toStdString();
}

}  // namespace

std::string_view Crypto::upToFirstZero(std::string_view data) {
  size_t zero = data.find('\0');
  return zero == std::string_view::npos ? data : data.substr(0, zero);
}

std::string Crypto::md5Hex(std::string_view data) { return digestHex(QCryptographicHash::Md5, data); }

std::string Crypto::sha1Hex(std::string_view data) { return digestHex(QCryptographicHash::Sha1, data); }

std::string Crypto::base64Encode(std::string_view data) {
  return QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())).toBase64().toStdString();
}

std::string Crypto::base64EncodeLines(std::string_view data, size_t lineLength,
                                      std::string_view lineEnd) {
  std::string flat = base64Encode(data);
  if (lineLength == 0 || flat.size() <= lineLength) return flat;
  std::string out;
  out.reserve(flat.size() + (flat.size() / lineLength) * lineEnd.size());
  for (size_t i = 0; i < flat.size(); i += lineLength) {
    if (i > 0) out += lineEnd;
    out.append(flat, i, lineLength);
  }
  return out;
}

std::optional<std::string> Crypto::base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!alphabet) return std::nullopt;
    clean += c;
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  if (clean.empty()) return std::string();
  // Padding: at most two "=", only at the very end.
  const size_t firstPad = clean.find('=');
  size_t padding = 0;
  if (firstPad != std::string::npos) {
    padding = clean.size() - firstPad;
    if (padding > 2 || clean.find_first_not_of('=', firstPad) != std::string::npos) {
      return std::nullopt;
    }
  }
  // The text is well-formed by now; Qt's strict decoder only turns it into bytes.
  QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(QByteArray::fromStdString(clean), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded.toStdString();
}

std::optional<std::string> Crypto::rsaSha1Sign(std::string_view data, std::string_view pemPrivateKey,
                                               bool* keyRead) {
  if (keyRead) *keyRead = false;
  const rsamodule::Functions& rsa = rsamodule::functions();
  if (!rsa.loaded()) return std::nullopt;
  std::string signature;
  auto keep = [](void* context, const unsigned char* bytes, size_t length) {
    static_cast<std::string*>(context)->assign(reinterpret_cast<const char*>(bytes), length);
  };
  const int result = rsa.sign(data.data(), data.size(), pemPrivateKey.data(), pemPrivateKey.size(), keep, &signature);
  if (keyRead) *keyRead = result != ORVALO_RSA_NO_KEY;
  if (result != 1 || signature.empty()) return std::nullopt;
  return base64Encode(signature);
}

bool Crypto::rsaSha1Verify(std::string_view data, std::string_view signatureBase64,
                           std::string_view pemPublicKey) {
  std::optional<std::string> signature = base64Decode(signatureBase64);
  if (!signature || signature->empty()) return false;
  const rsamodule::Functions& rsa = rsamodule::functions();
  if (!rsa.loaded()) return false;
  return rsa.verify(data.data(), data.size(), reinterpret_cast<const unsigned char*>(signature->data()),
                    signature->size(), pemPublicKey.data(), pemPublicKey.size()) == 1;
}

}  // namespace foundation
