#pragma once

// The C interface of the RSA module (liborvalo_rsa): RSASSA-PKCS1-v1_5 with SHA-1 over OpenSSL.
// Only payment signing needs it, so the app loads it on first use instead of linking OpenSSL.
// Every pointer is borrowed for the duration of the call; nothing allocated on one side of the
// boundary is freed on the other.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives the signature's bytes; they are valid only during the call.
typedef void (*orvalo_rsa_sink)(void* context, const unsigned char* bytes, size_t length);

// Signs `data` with the PEM private key (PKCS #1 or PKCS #8, unencrypted, a consistent RSA
// key). On success hands the raw signature to `sink` once and returns 1. Otherwise never calls
// `sink` and returns ORVALO_RSA_NO_KEY when no RSA private key could be read from `pem`, 0 when
// one was read but is inconsistent or signing failed.
typedef int (*orvalo_rsa_sha1_sign_fn)(const char* data, size_t dataLength, const char* pem,
                                       size_t pemLength, orvalo_rsa_sink sink, void* context);

// 1 when `signature` (raw bytes) is a valid signature of `data` under the PEM public key
// ("PUBLIC KEY" or "RSA PUBLIC KEY"); 0 for an invalid signature or unreadable input.
typedef int (*orvalo_rsa_sha1_verify_fn)(const char* data, size_t dataLength,
                                         const unsigned char* signature, size_t signatureLength,
                                         const char* pem, size_t pemLength);

#define ORVALO_RSA_NO_KEY (-1)

#define ORVALO_RSA_SHA1_SIGN "orvalo_rsa_sha1_sign"
#define ORVALO_RSA_SHA1_VERIFY "orvalo_rsa_sha1_verify"

#ifdef __cplusplus
}
#endif
