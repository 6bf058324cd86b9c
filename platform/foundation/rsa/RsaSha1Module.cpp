// The RSA module: signing and verifying with OpenSSL behind the plain C interface of RsaSha1.h.
#include "RsaSha1.h"

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why BIO uses BIO_free_all and not BIO_free, which returns int.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

// Never prompt for a pass phrase: an encrypted key simply fails to load.
int noPassphrase(char*, int, int, void*) { return 0; }

// The BIO reads the caller's text in place, so the text must outlive it. The length is bounded
// because OpenSSL takes an int here and reads a negative one as "up to the terminating NUL".
BioPtr memoryBio(const char* text, size_t length) {
  if (!text || length > static_cast<size_t>(INT_MAX)) return nullptr;
  return BioPtr(BIO_new_mem_buf(text, static_cast<int>(length)));
}

// Loads a private key of whatever type the PEM holds; the caller narrows it to RSA with isRsa.
KeyPtr readPrivateKey(const char* pem, size_t length) {
  BioPtr bio = memoryBio(pem, length);
  if (!bio) return nullptr;
  return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
}

KeyPtr readPublicKey(const char* pem, size_t length) {
  BioPtr bio = memoryBio(pem, length);
  if (!bio) return nullptr;
  KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
  if (key) return key;
  // PKCS #1 "RSA PUBLIC KEY" form.
  bio = memoryBio(pem, length);
  // The first attempt has consumed its BIO, so the second form is read from a fresh one.
  if (!bio) return nullptr;
  EVP_PKEY* pkey = nullptr;
  OSSL_DECODER_CTX* ctx = OSSL_DECODER_CTX_new_for_pkey(&pkey, "PEM", "type-specific", "RSA",
                                                        EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  if (ctx) {
    // The result is judged by `pkey` alone: it stays null when nothing could be decoded, and the
    // caller then sees an empty KeyPtr.
    OSSL_DECODER_from_bio(ctx, bio.get());
    OSSL_DECODER_CTX_free(ctx);
  }
  return KeyPtr(pkey);
}

// A null key counts as not RSA, so a failed read and a key of another type end in the same answer.
bool isRsa(EVP_PKEY* key) { return key && EVP_PKEY_is_a(key, "RSA"); }

const unsigned char* bytesOf(const char* data) { return reinterpret_cast<const unsigned char*>(data); }

int sign(const char* data, size_t dataLength, const char* pem, size_t pemLength,
         orvalo_rsa_sink sink, void* context) {
  if ((!data && dataLength > 0) || !sink) return 0;
  // An empty message may come as a null pointer; OpenSSL is handed a valid one with length 0
  // instead.
  if (!data) data = "";
  KeyPtr key = readPrivateKey(pem, pemLength);
  if (!isRsa(key.get())) return ORVALO_RSA_NO_KEY;
  // The key's own consistency check, as a signer should run before trusting a key file.
  PkeyCtxPtr check(EVP_PKEY_CTX_new(key.get(), nullptr));
  // Only 1 means passed; OpenSSL also reports errors as negative values. A key that fails here was
  // readable, hence 0 and not ORVALO_RSA_NO_KEY.
  if (!check || EVP_PKEY_private_check(check.get()) != 1 || EVP_PKEY_pairwise_check(check.get()) != 1) {
    return 0;
  }
  MdCtxPtr ctx(EVP_MD_CTX_new());
  size_t length = 0;
  // With a null output buffer EVP_DigestSign only reports the room needed, 256 bytes for a
  // 2048-bit key. No padding is set, so OpenSSL's default for RSA keys, PKCS #1 v1.5, applies.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length, bytesOf(data), dataLength) != 1) {
    return 0;
  }
  std::basic_string<unsigned char> signature(length, 0);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, bytesOf(data), dataLength) != 1) return 0;
  // The second call stores the number of bytes really written in `length`, and the sink must get
  // no more than those.
  signature.resize(length);
  sink(context, signature.data(), signature.size());
  return 1;
}

int verify(const char* data, size_t dataLength, const unsigned char* signature, size_t signatureLength,
           const char* pem, size_t pemLength) {
  if ((!data && dataLength > 0) || !signature || signatureLength == 0) return 0;
  if (!data) data = "";
  KeyPtr key = readPublicKey(pem, pemLength);
  if (!isRsa(key.get())) return 0;
  MdCtxPtr ctx(EVP_MD_CTX_new());
  // EVP_DigestVerify gives 0 for a mismatch and may give a negative value for other errors;
  // comparing with 1 turns both into 0.
  return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
                 EVP_DigestVerify(ctx.get(), signature, signatureLength, bytesOf(data), dataLength) == 1
             ? 1
             : 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int orvalo_rsa_sha1_sign(const char* data, size_t dataLength,
                                                                 const char* pem, size_t pemLength,
                                                                 orvalo_rsa_sink sink, void* context) {
  // The result can also be ORVALO_RSA_NO_KEY, so it is passed on unchanged and must not be tested
  // as a boolean. The queue is cleared only after sign has returned and released its OpenSSL
  // objects.
  int ok = sign(data, dataLength, pem, pemLength, sink, context);
  // OpenSSL's error queue is per thread and would otherwise keep what the key reader saw.
  ERR_clear_error();
  return ok;
}

__attribute__((visibility("default"))) int orvalo_rsa_sha1_verify(const char* data, size_t dataLength,
                                                                   const unsigned char* signature,
                                                                   size_t signatureLength, const char* pem,
                                                                   size_t pemLength) {
  int ok = verify(data, dataLength, signature, signatureLength, pem, pemLength);
  ERR_clear_error();
  return ok;
}

}  // extern "C"

// The exported functions have the types the loader resolves them as.
namespace {
// Compile-time checks: if an exported function's parameters drift from the typedef in RsaSha1.h,
// its line no longer compiles, where a symbol looked up by name would be called with the wrong
// arguments.
[[maybe_unused]] constexpr orvalo_rsa_sha1_sign_fn kRsaSha1SignType = &orvalo_rsa_sha1_sign;
[[maybe_unused]] constexpr orvalo_rsa_sha1_verify_fn kRsaSha1VerifyType = &orvalo_rsa_sha1_verify;
}  // namespace
