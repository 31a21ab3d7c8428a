#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace loopback {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertificateDeleter>;

constexpr long kDay = 24 * 60 * 60;

struct CertificateFields {
    const char* commonName = "localhost";
    long validFrom = -kDay;  // seconds from now
    long validUntil = 365 * kDay;
    const char* basicConstraints = nullptr;  // e.g. "critical,CA:FALSE"
};

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

// A certificate for key, signed by issuerKey in issuer's name (itself when issuer is null).
Cert MakeCertificate(const CertificateFields& fields, EVP_PKEY* key, X509* issuer,
                     EVP_PKEY* issuerKey, long serial) {
    Cert certificate(X509_new());
    X509* cert = certificate.get();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), fields.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(cert), fields.validUntil);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(fields.commonName), -1, -1,
                               0);
    X509* signer = issuer != nullptr ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    AddExtension(cert, signer, NID_subject_alt_name, "DNS:localhost");
    if (fields.basicConstraints != nullptr) {
        AddExtension(cert, signer, NID_basic_constraints, fields.basicConstraints);
    }
    X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return certificate;
}

// What write puts into a memory BIO, as text.
template <class Write>
std::string WrittenText(Write write) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    write(bio.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string ToPem(X509* certificate) {
    return WrittenText([certificate](BIO* bio) { PEM_write_bio_X509(bio, certificate); });
}

std::string ToPem(EVP_PKEY* key) {
    return WrittenText([key](BIO* bio) {
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

PemCertificate Generate(Certificate kind) {
    Key key(EVP_EC_gen("P-256"));
    switch (kind) {
        case Certificate::SelfSigned: {
            const Cert cert = MakeCertificate({}, key.get(), nullptr, nullptr, 1);
            return {ToPem(cert.get()), ToPem(key.get())};
        }
        case Certificate::Expired: {
            CertificateFields fields;
            fields.validFrom = -30 * kDay;
            fields.validUntil = -kDay;
            const Cert cert = MakeCertificate(fields, key.get(), nullptr, nullptr, 2);
            return {ToPem(cert.get()), ToPem(key.get())};
        }
        case Certificate::NonCaIssuer: {
            Key issuerKey(EVP_EC_gen("P-256"));
            CertificateFields issuerFields;
            issuerFields.commonName = "Loopback Issuer";
            issuerFields.basicConstraints = "critical,CA:FALSE";
            const Cert issuer = MakeCertificate(issuerFields, issuerKey.get(), nullptr, nullptr, 3);
            const Cert cert = MakeCertificate({}, key.get(), issuer.get(), issuerKey.get(), 4);
            return {ToPem(cert.get()) + ToPem(issuer.get()), ToPem(key.get())};
        }
    }
    return {};
}

}  // namespace

const PemCertificate& TestCertificate(Certificate kind) {
    static const PemCertificate selfSigned = Generate(Certificate::SelfSigned);
    static const PemCertificate expired = Generate(Certificate::Expired);
    static const PemCertificate nonCaIssuer = Generate(Certificate::NonCaIssuer);
    switch (kind) {
        case Certificate::Expired:
            return expired;
        case Certificate::NonCaIssuer:
            return nonCaIssuer;
        case Certificate::SelfSigned:
            break;
    }
    return selfSigned;
}

}  // namespace loopback
