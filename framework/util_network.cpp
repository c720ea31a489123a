/*
 * Answers questions about connectivity and addresses, and performs simple HTTP GET requests.
 * ParseIpFromHost and GetIPAddress walk lists from the system and turn the chosen entry into text
 * with AddressText. HttpWebRequest has curl pass the body to Collect piece by piece, then hands
 * the whole text to one of two callbacks. Lists and the curl handle are held by unique_ptr, so
 * early returns and exceptions release them.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/device/reachability.h"
#include "engine/web/url.h"
#include "framework/text_codec.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

// The buffer has the IPv6 length, which also fits IPv4. Any family other than AF_INET6 is read as
// IPv4, so callers must pass one of these two.
std::string AddressText(const sockaddr* sa) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (sa->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, buf, sizeof buf);
    else
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, buf, sizeof buf);
    return buf;
}

// The write callback for curl. It must return the full byte count, since curl treats a smaller
// number as a write error and aborts the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

}  // namespace

bool Util::NetAvailable() { return engine::Network::Reachability() != engine::NetworkReachability::NotReachable; }

bool Util::IsWifi() { return engine::Network::Reachability() == engine::NetworkReachability::ViaLocalAreaNetwork; }

bool Util::ParseIpFromHost(const std::string& host, std::optional<IpAddress>& address) {
    address.reset();
    in_addr v4;
    in6_addr v6;
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        address = IpAddress{IpAddress::Family::InterNetwork, host};
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        address = IpAddress{IpAddress::Family::InterNetworkV6, host};
        return true;
    }
    try {
        addrinfo hints{};
        // One socket type keeps the resolver from listing the same address once per type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* raw = nullptr;
        int rc = getaddrinfo(host.c_str(), nullptr, &hints, &raw);
        if (rc != 0) throw std::runtime_error("cannot resolve " + host + ": " + gai_strerror(rc));
        std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(raw, freeaddrinfo);
        const addrinfo* chosen = nullptr;
        // The first IPv6 entry wins wherever it stands in the list; without one, the first entry
        // is used. For the answers IPv4, IPv6, IPv4 the second is chosen.
        for (const addrinfo* ai = raw; ai; ai = ai->ai_next)
            if (ai->ai_family == AF_INET6) {
                chosen = ai;
                break;
            }
        if (!chosen) chosen = raw;
        if (!chosen) throw std::runtime_error("no address for " + host);
        bool v6chosen = chosen->ai_family == AF_INET6;
        address = IpAddress{v6chosen ? IpAddress::Family::InterNetworkV6 : IpAddress::Family::InterNetwork,
                            AddressText(chosen->ai_addr)};
        LogError(std::string("serali addressipv6=") + (v6chosen ? "InterNetworkV6" : "InterNetwork"));
        return true;
    } catch (const std::exception& e) {
        LogException(e);
        return false;
    }
}

// Gives the first IPv4 address in interface order that is neither loopback nor link-local, or an
// empty string when there is none.
std::string Util::GetIPAddress() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return "";
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, freeifaddrs);
    for (const ifaddrs* ifa = raw; ifa; ifa = ifa->ifa_next) {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
        std::uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr);
        bool loopback = (a >> 24) == 127;
        bool linkLocal = (a >> 16) == 0xA9FE;  // 169.254/16 is never registered in name services
        if (loopback || linkLocal) continue;
        return AddressText(ifa->ifa_addr);
    }
    return "";
}

// Checks the form of the address and its scheme; no connection is made.
bool Util::CheckHttpUrl(const std::string& uriName) {
    const auto url = engine::ParseUrl(uriName);
    return url && (url->scheme == "http" || url->scheme == "https");
}

// Blocks the caller until the exchange ends, and runs the callback on the same thread before
// returning. Failures without an HTTP answer, such as a timeout, are thrown and do not reach
// onError.
void Util::HttpWebRequest(const std::string& url, const TextCallback& onResponse, const TextCallback& onError) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw std::runtime_error("HTTP client unavailable");
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the scheme limit has to cover their targets as well as the first
    // address.
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_COOKIEFILE, "");  // a fresh cookie store for this request
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for timeouts, which matters in a program with several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // The platform client's default limit for one exchange: 100 seconds.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 100000L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    // curl keeps this pointer, so body must stay alive until the transfer is done.
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl.get());
    if (rc != CURLE_OK) throw std::runtime_error("HTTP request failed: " + std::string(curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    std::string answer = text::SanitizeUtf8(body);
    // A status such as 404 still counts as a completed transfer for curl, so it is sorted out
    // here. The error callback gets the body of the answer, not the status.
    if (status >= 400) {
        if (onError) onError(answer);
    } else if (onResponse) {
        onResponse(answer);
    }
}

}  // namespace HallFramework
