#pragma once
// Certificate checking shared by WebSockets and HTTP requests: always on, against the system's
// trust store plus an optional extra CA file (a private deployment's root, a test's CA).
#include <string>

namespace httpws {

class TlsSettings {
public:
    // Empty: the system's trust store only. Safe from any thread; read when a connection starts.
    static void SetCaFile(std::string path);
    static std::string CaFile();
};

}  // namespace httpws
