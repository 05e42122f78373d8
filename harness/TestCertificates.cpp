/*
 * Generates a self-signed CA and a server certificate signed by it, then writes both certificates
 * and the server key as PEM files. Each key and certificate is held by a unique_ptr with an
 * OpenSSL deleter, so a Check that throws midway still frees them. The CA must be made first,
 * because the server certificate takes its issuer name and authority key identifier from it.
 */
#include "harness/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// Turns any failed OpenSSL step into std::runtime_error.
void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificates: ") + what);
}

// Each key is a new P-256 elliptic-curve key.
Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// The context names both issuer and subject, so values such as "hash" and "keyid" can be derived
// from their keys.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    const int added = X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so the extension built here is freed whether or not the add
    // succeeded.
    X509_EXTENSION_free(extension);
    Check(added == 1, "extension");
}

// A certificate for subjectKey named commonName; issuer null makes it
// self-signed.
Cert NewCert(EVP_PKEY* subjectKey, const char* commonName, long serial, X509* issuer,
             EVP_PKEY* issuerKey) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    // The version field counts from zero, so 2 means an X.509 v3 certificate, which the extensions
    // require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from one hour ago until one week ahead, so small clock differences do not reject the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer, the certificate names itself as issuer and is marked as a CA.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // "keyid" copies the issuer's subject key identifier, which the CA branch adds.
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // For the self-signed CA, the caller passes the subject's own key as issuerKey.
    Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing");
    return cert;
}

std::unique_ptr<BIO, BioDeleter> OpenForWriting(const std::string& path) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(path.c_str(), "w"));
    Check(bio != nullptr, "writing a file");
    return bio;
}

void WriteCert(const std::string& path, X509* cert) {
    // The temporary BIO is freed at the end of the statement, which closes the file.
    Check(PEM_write_bio_X509(OpenForWriting(path).get(), cert) == 1, "writing a certificate");
}

} // namespace

TestCertificates::TestCertificates(const std::string& folder, const std::string& name)
    : m_caFile(folder + "/" + name + "-ca.pem"), m_certFile(folder + "/" + name + "-server.pem"),
      m_keyFile(folder + "/" + name + "-server-key.pem") {
    const Key caKey = NewKey();
    const Cert ca = NewCert(caKey.get(), "Zelvaro test authority", 1, nullptr, caKey.get());
    const Key serverKey = NewKey();
    const Cert server = NewCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get());
    WriteCert(m_caFile, ca.get());
    WriteCert(m_certFile, server.get());
    // No cipher is given, so the key is written unencrypted.
    Check(PEM_write_bio_PrivateKey(OpenForWriting(m_keyFile).get(), serverKey.get(), nullptr,
                                   nullptr, 0, nullptr, nullptr) == 1,
          "writing a key");
}
