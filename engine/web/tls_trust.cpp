/*
 * Sets up certificate checking for curl transfers and offers the normal validation as a separate
 * call. ConfigureTls fills the TlsSetup and registers OnSslContext, which adds the extra CA file
 * to the transfer's SSL context and installs VerifyWithCheck when the transfer has its own check.
 * The CA file's path is the state shared between threads, kept under a mutex.
 */
#include "engine/web/tls_trust.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <mutex>

namespace engine {

namespace {

std::mutex g_mutex;
std::string g_caFile;

// The first i2d_X509 call only measures and the second writes. It moves the pointer it is given,
// hence the separate p. A certificate that cannot be encoded gives an empty vector.
std::vector<std::uint8_t> ToDer(X509* cert) {
    int len = i2d_X509(cert, nullptr);
    if (len <= 0) return {};
    std::vector<std::uint8_t> der(static_cast<std::size_t>(len));
    unsigned char* p = der.data();
    i2d_X509(cert, &p);
    return der;
}

// Takes the place of OpenSSL's whole chain validation, so its answer is final for the chain. The
// leaf goes in first and is skipped among the certificates sent, which may include it again.
int VerifyWithCheck(X509_STORE_CTX* ctx, void* user) {
    auto* check = static_cast<const CertificateCheck*>(user);
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    std::vector<std::vector<std::uint8_t>> chain;
    if (leaf) chain.push_back(ToDer(leaf));
    if (STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(ctx))
        for (int i = 0; i < sk_X509_num(sent); ++i) {
            X509* c = sk_X509_value(sent, i);
            if (!leaf || X509_cmp(c, leaf) != 0) chain.push_back(ToDer(c));
        }
    bool ok = false;
    // An exception must not travel through OpenSSL's C frames, so one thrown by the check counts
    // as a refusal.
    try {
        ok = !chain.empty() && (*check)(chain.front(), chain);
    } catch (...) {
        ok = false;
    }
    if (!ok) X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
    return ok ? 1 : 0;
}

CURLcode OnSslContext(CURL*, void* sslCtx, void* user) {
    auto* tls = static_cast<TlsSetup*>(user);
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    if (!tls->caFile.empty() && SSL_CTX_load_verify_locations(ctx, tls->caFile.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    if (tls->check) SSL_CTX_set_cert_verify_callback(ctx, VerifyWithCheck, &tls->check);
    return CURLE_OK;
}

// Null when the bytes do not parse; otherwise the caller frees the certificate.
X509* FromDer(const std::vector<std::uint8_t>& der) {
    const unsigned char* p = der.data();
    return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

}  // namespace

bool VerifyCertificateChain(const std::vector<std::vector<std::uint8_t>>& chain, const std::string& host) {
    if (chain.empty()) return false;
    X509* leaf = FromDer(chain.front());
    if (!leaf) return false;
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    // These only help to build a path to a root and are not trusted for being sent. One that does
    // not parse is left out.
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (X509* c = FromDer(chain[i])) sk_X509_push(untrusted, c);
    X509_STORE* store = X509_STORE_new();
    X509_STORE_set_default_paths(store);
    std::string caFile = TlsTrust::ExtraCaFile();
    if (!caFile.empty()) X509_STORE_load_file(store, caFile.c_str());
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    bool ok = X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1 && X509_verify_cert(ctx) == 1;
    if (ok && !host.empty()) {
        bool isIp = host.find_first_not_of("0123456789.") == std::string::npos || host.find(':') != std::string::npos;
        ok = isIp ? X509_check_ip_asc(leaf, host.c_str(), 0) == 1
                  : X509_check_host(leaf, host.c_str(), host.size(), 0, nullptr) == 1;
    }
    // The context refers to the store and the certificates, so it is freed before them.
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    sk_X509_pop_free(untrusted, X509_free);
    X509_free(leaf);
    return ok;
}

void TlsTrust::SetExtraCaFile(std::string path) {
    std::lock_guard lock(g_mutex);
    g_caFile = std::move(path);
}

std::string TlsTrust::ExtraCaFile() {
    std::lock_guard lock(g_mutex);
    return g_caFile;
}

void ConfigureTls(CURL* easy, TlsSetup& tls) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    tls.caFile = TlsTrust::ExtraCaFile();
    // Without an extra file or a check, curl's own set-up is enough and no callback is needed.
    if (tls.caFile.empty() && !tls.check) return;
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &tls);
    // A connection checked by its own handler is never shared with another transfer.
    if (tls.check) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
}

}  // namespace engine
