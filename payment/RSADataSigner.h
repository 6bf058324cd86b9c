#pragma once

#include "payment/DataSigner.h"

#include <memory>
#include <string>

// RSA-SHA1 over the text's UTF-8 bytes (up to a first zero byte), as percent-escaped Base64.
//
// The key is an RSA private key: either PKCS #8 DER in Base64 (line breaks anywhere are ignored)
// or a whole PEM text. It is kept in memory only: signing reads it from there and writes it
// nowhere.
class RSADataSigner : public DataSigner {
 public:
  static constexpr const char* kReadErrorLog = "rsa_private read error : private key is NULL";

  explicit RSADataSigner(std::string privateKey) : privateKey_(std::move(privateKey)) {}

  std::string algorithmName() const override { return "RSA"; }
  std::optional<std::string> signString(const std::string& string) const override;

  // The PEM text of a Base64 key: the PKCS #8 markers around the key's characters, carriage
  // returns and line feeds left out, 79 to a line.
  static std::string formatPrivateKey(const std::string& privateKey);
  // Every byte but letters, digits and "-._~" as %XX (upper-case hex): "+" "/" "=" of Base64
  // become "%2B" "%2F" "%3D".
  static std::string urlEncodedString(const std::string& string);

 private:
  std::string privateKey_;
};

std::shared_ptr<DataSigner> MakeRSADataSigner(const std::string& privateKey);
