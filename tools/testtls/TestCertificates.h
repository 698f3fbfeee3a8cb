// Certificates for local HTTPS test servers: a fresh authority of their own and a server certificate
// for 127.0.0.1 and localhost that it signs, so clients verify the server exactly as they would a real
// one, trusting only that authority's file.
#pragma once

#include <string>

namespace hr::tools {

struct CertificateFiles {
    std::string caFile;    ///< the authority's certificate (PEM): what clients trust
    std::string certFile;  ///< the server's certificate (PEM)
    std::string keyFile;   ///< the server's private key (PEM)
};

/// Makes the authority and the server certificate and writes them into `dir` (ca.pem, server.pem,
/// server-key.pem), creating the folder. Returns "" or what went wrong.
std::string WriteTestCertificates(const std::string& dir, CertificateFiles* files);

}  // namespace hr::tools
