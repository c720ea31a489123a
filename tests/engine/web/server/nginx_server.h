#pragma once
// Debian's nginx as a real HTTP peer: started on free loopback ports with its own configuration,
// temporary folders, files and certificates (a test CA, a server certificate signed by it, one
// for another host, and a self-signed one), and stopped with the fixture. Never the system service.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace web_test {

class NginxServer {
public:
    // `bigFileBytes`: the size of "big.bin" (a deterministic pattern).
    explicit NginxServer(std::size_t bigFileBytes = 4u << 20);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // http://127.0.0.1:<port><path>
    std::string Url(const std::string& path) const;
    // https on the server whose certificate the test CA signed for localhost and 127.0.0.1.
    std::string TlsUrl(const std::string& path) const;
    // https with a self-signed certificate, and with a CA-signed one naming another host.
    std::string SelfSignedUrl(const std::string& path) const;
    std::string WrongHostUrl(const std::string& path) const;

    const std::string& folder() const { return folder_; }
    std::string CaFile() const { return folder_ + "/ca.crt"; }
    std::string WwwFile(const std::string& name) const { return folder_ + "/www/" + name; }
    // Every POST to /echo, as "<content type>\n<body>" lines of the echo log, newest last.
    std::string EchoLog() const;
    // Waits (bounded) until the echo log holds `count` entries; returns entry `count` (from 1).
    std::string WaitForEcho(std::size_t count) const;
    std::size_t bigFileBytes() const { return bigFileBytes_; }

    // MD5 of a file as lower-case hex.
    static std::string Md5File(const std::string& path);

private:
    void Start();

    std::string folder_;
    std::size_t bigFileBytes_;
    int port_ = 0, tlsPort_ = 0, selfPort_ = 0, wrongPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace web_test
