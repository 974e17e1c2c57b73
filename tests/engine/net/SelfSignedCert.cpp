/*
 * Builds a P-256 key and a certificate signed with it, and frees both on destruction. The
 * constructor fills in every field and signs last, since the signature covers them all; pem()
 * gives the text that a client can load as a CA file.
 */
#include "SelfSignedCert.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace veltis::engine {

SelfSignedCert::SelfSignedCert(const std::string& subjectAltName) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) {
        throw std::runtime_error("cannot make a key");
    }
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from an hour ago, so small clock differences do not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("veltis test"), -1, -1, 0);
    // Issuer equals subject, as self-signing demands.
    X509_set_issuer_name(cert_, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert_, cert_, nullptr, nullptr, 0);
    X509_EXTENSION* san =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, subjectAltName.c_str());
    if (!san || !X509_add_ext(cert_, san, -1) || !X509_sign(cert_, key_, EVP_sha256())) {
        X509_EXTENSION_free(san);
        throw std::runtime_error("cannot sign the certificate");
    }
    // X509_add_ext() stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(san);
}

SelfSignedCert::~SelfSignedCert() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

std::string SelfSignedCert::pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert_);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // Copied before BIO_free(), because data points into the BIO's own buffer.
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

}  // namespace veltis::engine
