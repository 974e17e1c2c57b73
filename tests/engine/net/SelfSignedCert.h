#pragma once
// A throw-away self-signed certificate and its key, made at run time so no key is stored.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace veltis::engine {

class SelfSignedCert {
  public:
    // subjectAltName as OpenSSL writes it: "IP:127.0.0.1", "DNS:elsewhere.invalid".
    explicit SelfSignedCert(const std::string& subjectAltName);
    ~SelfSignedCert();
    SelfSignedCert(const SelfSignedCert&) = delete;
    SelfSignedCert& operator=(const SelfSignedCert&) = delete;

    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    std::string pem() const;

  private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
};

}  // namespace veltis::engine
