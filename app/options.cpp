#include "app/options.h"

#include <cstdlib>

namespace app {
namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/talmorex-hall";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/talmorex-hall";
}

}  // namespace

std::string Usage() {
    return "usage: talmorex-hall [--package DIR] [--data DIR] [--scripts DIR] [--frames N] "
           "[--platform android|ios|linux]";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    o.packageDir = HALL_DEFAULT_PACKAGE_DIR;
    o.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--package") {
            if (!value(o.packageDir)) return std::nullopt;
        } else if (arg == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--scripts") {
            if (!value(o.scriptsDir)) return std::nullopt;
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0) {
                error = "--frames needs a whole number of frames, got '" + v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--platform") {
            if (!value(o.platform)) return std::nullopt;
            if (o.platform != "android" && o.platform != "ios" && o.platform != "linux") {
                error = "--platform must be android, ios or linux, got '" + o.platform + "'";
                return std::nullopt;
            }
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return std::nullopt;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) {
        error = "--data needs a folder";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
