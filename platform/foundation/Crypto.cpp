#include "platform/foundation/Crypto.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

namespace foundation {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

// Every request is signed with a digest, from the first one at launch. Qt's own digests keep
// OpenSSL from setting up its providers (some megabytes) until a key is actually used.
std::string digestHex(QCryptographicHash::Algorithm algorithm, std::string_view data) {
  QByteArray digest = QCryptographicHash::hash(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())),
                                               algorithm);
  return digest.toHex().toStdString();
}

// Never prompt for a pass phrase: an encrypted key simply fails to load.
int noPassphrase(char*, int, int, void*) { return 0; }

BioPtr memoryBio(std::string_view text) {
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

KeyPtr readPrivateKey(std::string_view pem) {
  BioPtr bio = memoryBio(pem);
  if (!bio) return nullptr;
  return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
}

KeyPtr readPublicKey(std::string_view pem) {
  BioPtr bio = memoryBio(pem);
  if (!bio) return nullptr;
  KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
  if (key) return key;
  // PKCS #1 "RSA PUBLIC KEY" form.
  bio = memoryBio(pem);
  EVP_PKEY* pkey = nullptr;
  OSSL_DECODER_CTX* ctx = OSSL_DECODER_CTX_new_for_pkey(&pkey, "PEM", "type-specific", "RSA",
                                                        EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  if (ctx) {
    OSSL_DECODER_from_bio(ctx, bio.get());
    OSSL_DECODER_CTX_free(ctx);
  }
  return KeyPtr(pkey);
}

bool isRsa(EVP_PKEY* key) { return key && EVP_PKEY_is_a(key, "RSA"); }

}  // namespace

std::string_view Crypto::upToFirstZero(std::string_view data) {
  size_t zero = data.find('\0');
  return zero == std::string_view::npos ? data : data.substr(0, zero);
}

std::string Crypto::md5Hex(std::string_view data) { return digestHex(QCryptographicHash::Md5, data); }

std::string Crypto::sha1Hex(std::string_view data) { return digestHex(QCryptographicHash::Sha1, data); }

std::string Crypto::base64Encode(std::string_view data) {
  if (data.empty()) return {};
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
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
  std::string out(clean.size() / 4 * 3, '\0');
  int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}

std::optional<std::string> Crypto::rsaSha1Sign(std::string_view data, std::string_view pemPrivateKey) {
  KeyPtr key = readPrivateKey(pemPrivateKey);
  if (!isRsa(key.get())) {
    ERR_clear_error();
    return std::nullopt;
  }
  // The key's own consistency check, as a signer should run before trusting a key file.
  PkeyCtxPtr check(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (!check || EVP_PKEY_private_check(check.get()) != 1 || EVP_PKEY_pairwise_check(check.get()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  MdCtxPtr ctx(EVP_MD_CTX_new());
  size_t length = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string signature(length, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  signature.resize(length);
  return base64Encode(signature);
}

bool Crypto::rsaSha1Verify(std::string_view data, std::string_view signatureBase64,
                           std::string_view pemPublicKey) {
  std::optional<std::string> signature = base64Decode(signatureBase64);
  KeyPtr key = readPublicKey(pemPublicKey);
  if (!signature || signature->empty() || !isRsa(key.get())) {
    ERR_clear_error();
    return false;
  }
  MdCtxPtr ctx(EVP_MD_CTX_new());
  bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                             signature->size(), reinterpret_cast<const unsigned char*>(data.data()),
                             data.size()) == 1;
  ERR_clear_error();
  return ok;
}

}  // namespace foundation
