// Making the test authority and server certificate with OpenSSL: P-256 keys, SHA-256 signatures,
// valid from an hour ago for thirty days.
#include "TestCertificates.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace hr::tools {
namespace {

// Builds a two-level certificate chain in memory and writes it out as PEM files.
// WriteTestCertificates makes two keys, has MakeCert issue a self-signed authority and then a
// server certificate signed with the authority's key, and saves them through WritePem. The
// authority must come first, because the server certificate takes its issuer name and key
// identifier from it. The unique_ptr types free the OpenSSL objects on each return path.
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Takes the oldest entry off OpenSSL's error queue; when the queue is empty the message is just
// `what`.
std::string SslError(const std::string& what) {
    unsigned long e = ERR_get_error();
    char text[256] = {};
    if (e) ERR_error_string_n(e, text, sizeof text);
    return what + (e ? std::string(": ") + text : std::string());
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// A null issuer means self-signed: the certificate then serves as its own signer, and issuerKey
// must be its own key.
Cert MakeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    Cert cert(X509_new());
    X509* c = cert.get();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 30L * 24 * 3600);
    // Needed before the extensions, because "hash" derives the subject key identifier from this
    // key.
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Holdrun tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    // The order matters for the authority: its authority key identifier is copied from the subject
    // key identifier added just before.
    bool ok = AddExtension(c, signer, NID_subject_key_identifier, "hash") &&
              AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        // pathlen:0 lets the authority sign server certificates but no further authorities.
        ok = ok && AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(c, signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last since the signature covers all the fields above; a result of 0 means
    // failure.
    if (!ok || X509_sign(c, issuerKey, EVP_sha256()) == 0) return nullptr;
    return cert;
}

bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose comes first so the file is closed even after a failed write, and its result catches
    // errors in flushing.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string WriteTestCertificates(const std::string& dir, CertificateFiles* files) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make " + dir + ": " + ec.message();
    // Keys are new on each call, so clients must load the ca.pem of this run. The authority's key
    // is never written to disk.
    Key caKey(EVP_EC_gen("P-256")), serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) return SslError("cannot make keys");
    Cert ca = MakeCert(caKey.get(), "Holdrun test authority", 1, nullptr, caKey.get(), true);
    if (!ca) return SslError("cannot make the authority's certificate");
    Cert server = MakeCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), false);
    if (!server) return SslError("cannot make the server's certificate");
    CertificateFiles out{dir + "/ca.pem", dir + "/server.pem", dir + "/server-key.pem"};
    if (!WritePem(out.caFile, ca.get(), nullptr) || !WritePem(out.certFile, server.get(), nullptr) ||
        !WritePem(out.keyFile, nullptr, serverKey.get()))
        return "cannot write the certificates into " + dir;
    std::filesystem::permissions(out.keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    // Filled in only on success; callers that don't need the paths may pass null.
    if (files) *files = out;
    return "";
}

}  // namespace hr::tools
