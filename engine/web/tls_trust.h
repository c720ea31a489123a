#pragma once
// What every HTTPS connection of the process trusts: the system's store, plus an optional extra
// CA file (a private deployment's root, a test's CA). Chains and host names are always checked.
#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class TlsTrust {
public:
    // Empty: the system's store only. Any thread; read when a transfer starts.
    static void SetExtraCaFile(std::string path);
    static std::string ExtraCaFile();
};

// A check that replaces the chain validation of one transfer: given the server's certificate and
// the chain it sent (DER, server first). It runs on the transfer thread.
using CertificateCheck = std::function<bool(const std::vector<std::uint8_t>& certificate,
                                            const std::vector<std::vector<std::uint8_t>>& chain)>;

// Normal validation of a certificate chain (DER, server first): it leads to a root the system's
// store or the extra CA file trusts, every certificate is within its validity period, and, when
// `host` is not empty, the server's certificate names that host (a DNS name or an IP address).
bool VerifyCertificateChain(const std::vector<std::vector<std::uint8_t>>& chain, const std::string& host);

// One transfer's certificate set-up; it must live as long as the curl handle.
struct TlsSetup {
    std::string caFile;      // filled by ConfigureTls
    CertificateCheck check;  // empty: the normal chain validation
};

// Sets up certificate checking on a curl handle: peer and host verified, the extra CA file
// loaded, and `tls.check` (when set) in place of the chain validation. The host name is checked
// whatever the check answers.
void ConfigureTls(CURL* easy, TlsSetup& tls);

}  // namespace engine
