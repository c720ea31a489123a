/*
 * Runs a private nginx for tests out of a temporary folder. The constructor first makes the
 * folder, the certificates and the served files, because the configuration that Start writes
 * refers to them. Start then picks four ports, launches nginx and returns once all of them accept
 * connections. The Url functions address those ports, the echo functions read back what nginx
 * logged, and the destructor ends the process before it deletes the folder.
 */
#include "nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace web_test {

namespace fs = std::filesystem;

namespace {

// Binding to port zero makes the system choose a free port, which getsockname reads back. The
// socket is closed again so that nginx can bind the number itself.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Tells whether something listens on the port by connecting and hanging up at once; no request is
// sent.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The command goes through the shell as it stands, so the paths and names put into it must contain
// no spaces or shell characters. Its output is dropped; a non-zero status becomes an exception
// that names the command.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// An EC key and a certificate for `names` (subjectAltName form), signed by the test CA or itself.
void MakeCertificate(const std::string& dir, const std::string& name, const std::string& names, bool selfSigned) {
    const std::string key = dir + "/" + name + ".key", crt = dir + "/" + name + ".crt";
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // With -x509 a single command writes both the key and a certificate signed by that same key,
    // so the CA files are not used.
    if (selfSigned) {
        Run("openssl req -x509 " + ec + " -keyout " + key + " -out " + crt +
            " -days 2 -subj /CN=localhost -addext subjectAltName=" + names);
        return;
    }
    // The host names go in through an extension file at signing time, because signing a request
    // does not carry over extensions from it by default.
    Write(dir + "/" + name + ".ext", "subjectAltName=" + names + "\nbasicConstraints=CA:FALSE\n");
    Run("openssl req " + ec + " -keyout " + key + " -out " + dir + "/" + name + ".csr -subj /CN=" + name);
    // -CAcreateserial makes the CA's serial number file if there is none yet, so the first signing
    // needs no preparation.
    Run("openssl x509 -req -in " + dir + "/" + name + ".csr -CA " + dir + "/ca.crt -CAkey " + dir +
        "/ca.key -CAcreateserial -out " + crt + " -days 2 -extfile " + dir + "/" + name + ".ext");
}

}  // namespace

NginxServer::NginxServer(std::size_t bigFileBytes) : bigFileBytes_(bigFileBytes) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/hall-nginx-XXXXXX";
    if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp");
    folder_ = templ;
    // These must exist before nginx starts: it opens its log and creates its temporary folders
    // inside them.
    for (const char* sub : {"www", "tmp", "logs"}) fs::create_directories(folder_ + "/" + sub);

    Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + folder_ +
        "/ca.key -out " + folder_ +
        "/ca.crt -days 2 -subj /CN=Hall-Test-CA -addext basicConstraints=critical,CA:TRUE -addext "
        "keyUsage=critical,keyCertSign,cRLSign");
    // The first two are signed with ca.crt and ca.key, so the CA command above has to run before
    // them.
    MakeCertificate(folder_, "server", "DNS:localhost,IP:127.0.0.1", false);
    MakeCertificate(folder_, "wronghost", "DNS:other.example", false);
    MakeCertificate(folder_, "self", "DNS:localhost,IP:127.0.0.1", true);

    Write(WwwFile("small.txt"), "hello from nginx\n");
    {
        std::ofstream big(WwwFile("big.bin"), std::ios::binary);
        std::vector<char> block(1 << 16);
        // A fixed, non-zero start value gives the same bytes in every run. Zero would not work:
        // shifts and xors would keep it at zero.
        std::uint32_t x = 2463534242u;
        for (std::size_t done = 0; done < bigFileBytes_;) {
            for (auto& c : block) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                c = static_cast<char>(x);
            }
            // The last block is cut to the size asked for: 100000 bytes are written as 65536 and
            // then 34464.
            std::size_t n = std::min(block.size(), bigFileBytes_ - done);
            big.write(block.data(), static_cast<std::streamsize>(n));
            done += n;
        }
    }
    Start();
}

NginxServer::~NginxServer() {
    // Start sets pid_ back to -1 when it has already collected an nginx that exited, so a number
    // that may belong to another process is not signalled.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting here makes sure nginx no longer writes into the folder when it is removed.
        waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, which matters in a destructor.
    fs::remove_all(folder_, ec);
}

void NginxServer::Start() {
    port_ = FreePort();
    tlsPort_ = FreePort();
    selfPort_ = FreePort();
    wrongPort_ = FreePort();
    const std::string& d = folder_;
    // Builds one https server block. The three differ only in port and certificate and serve the
    // same www folder.
    auto tls = [&](int port, const std::string& cert) {
        return "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n    ssl_certificate " + d + "/" +
               cert + ".crt;\n    ssl_certificate_key " + d + "/" + cert + ".key;\n    root " + d + "/www;\n  }\n";
    };
    // /echo passes its request on to /sink on the same server because nginx reads a body into
    // $request_body only when a handler such as proxy_pass needs it. The buffer is large enough to
    // keep bodies up to 4 MB in memory, where the log can see them. The echo format escapes
    // control characters, so a line break inside a body does not add a line and each entry is
    // exactly two lines. At 256k per second, /slow/ needs about 16 seconds for the default 4 MiB
    // file.
    std::string conf =
        "user root;\nworker_processes 1;\npid " + d + "/nginx.pid;\nerror_log " + d +
        "/logs/error.log;\nevents { worker_connections 512; }\nhttp {\n"
        "  access_log off;\n  default_type application/octet-stream;\n  types { text/plain txt; }\n"
        "  client_body_temp_path " +
        d + "/tmp/body;\n  proxy_temp_path " + d +
        "/tmp/proxy;\n"
        "  fastcgi_temp_path " +
        d + "/tmp/fastcgi;\n  uwsgi_temp_path " + d +
        "/tmp/uwsgi;\n"
        "  scgi_temp_path " +
        d +
        "/tmp/scgi;\n"
        "  log_format echo escape=json '$content_type\\n$request_body';\n"
        "  keepalive_requests 100000;\n"
        "  server {\n    listen 127.0.0.1:" +
        std::to_string(port_) + ";\n    root " + d +
        "/www;\n"
        "    location /norange/ { alias " +
        d +
        "/www/; max_ranges 0; }\n"
        "    location /slow/ { alias " +
        d +
        "/www/; limit_rate 256k; }\n"
        "    location = /redirect { return 302 /small.txt; }\n"
        "    location = /loop { return 302 /loop; }\n"
        "    location = /fail { return 500 \"server side\"; }\n"
        "    location = /notmodified { return 304; }\n"
        "    location = /headers { add_header X-Hall-Answer \"yes\" always; return 200 \"$http_x_hall_request\"; }\n"
        "    location = /echo { client_body_buffer_size 4m; client_max_body_size 8m; access_log " +
        d + "/logs/echo.log echo; proxy_pass http://127.0.0.1:" + std::to_string(port_) +
        "/sink; }\n"
        "    location = /sink { return 200 \"posted\"; }\n"
        "  }\n" +
        tls(tlsPort_, "server") + tls(selfPort_, "self") + tls(wrongPort_, "wronghost") + "}\n";
    Write(d + "/nginx.conf", conf);

    std::string prefix = d + "/", confPath = d + "/nginx.conf", errors = d + "/logs/error.log";
    // Without daemon and master process, the spawned process is the server itself, so pid_ can be
    // used to signal it and to wait for it.
    std::vector<std::string> args = {
        "nginx", "-p", prefix, "-c", confPath, "-e", errors, "-g", "daemon off; master_process off;"};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start nginx");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(Accepts(port_) && Accepts(tlsPort_) && Accepts(selfPort_) && Accepts(wrongPort_))) {
        int status = 0;
        // Collects nginx if it has already exited, for example over a bad configuration, and
        // reports its error log at once instead of waiting out the ten seconds.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::ifstream log(errors);
            std::stringstream s;
            s << log.rdbuf();
            throw std::runtime_error("nginx exited: " + s.str());
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("nginx did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}
std::string NginxServer::TlsUrl(const std::string& path) const {
    return "https://localhost:" + std::to_string(tlsPort_) + path;
}
// The certificate does name localhost, so the missing trust in its signer is the only thing wrong
// with it.
std::string NginxServer::SelfSignedUrl(const std::string& path) const {
    return "https://localhost:" + std::to_string(selfPort_) + path;
}
// The URL says localhost while the certificate names only other.example; its signer is the test
// CA, so just the name check can fail.
std::string NginxServer::WrongHostUrl(const std::string& path) const {
    return "https://localhost:" + std::to_string(wrongPort_) + path;
}

std::string NginxServer::EchoLog() const {
    std::ifstream in(folder_ + "/logs/echo.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls because nginx writes the entry after it has answered, so the client can be done first. An
// entry takes two lines: entry 3 is lines[4] and lines[5]. The count must be at least 1; after
// five seconds the result is empty.
std::string NginxServer::WaitForEcho(std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::vector<std::string> lines;
        std::stringstream in(EchoLog());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.size() >= 2 * count) return lines[2 * count - 2] + "\n" + lines[2 * count - 1];
        if (std::chrono::steady_clock::now() > deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string NginxServer::Md5File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last read usually comes up short, so gcount and not the buffer size says how much to
        // hash.
        EVP_DigestUpdate(ctx, buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    unsigned char md[16];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    char hex[33];
    // Each call writes two digits and a terminator, which the next call overwrites; the last one
    // lands in hex[32].
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

}  // namespace web_test
