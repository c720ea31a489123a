#include "app/options.h"

#include <cstdio>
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
           "[--platform android|ios|linux] [--window] [--snapshot FILE.png] [--snapshot-frame N] "
           "[--fixed-step SECONDS] [--click X,Y@FRAME ...]";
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
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--snapshot") {
            if (!value(o.snapshotPath)) return std::nullopt;
        } else if (arg == "--snapshot-frame") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1) {
                error = "--snapshot-frame needs a frame number from 1, got '" + v + "'";
                return std::nullopt;
            }
            o.snapshotFrame = n;
        } else if (arg == "--fixed-step") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            float step = std::strtof(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(step > 0.0f && step <= 1.0f)) {
                error = "--fixed-step needs seconds per frame (above 0, at most 1), got '" + v + "'";
                return std::nullopt;
            }
            o.fixedStep = step;
        } else if (arg == "--click") {
            if (!value(v)) return std::nullopt;
            ScriptedClick c;
            int used = 0;
            if (std::sscanf(v.c_str(), "%f,%f@%ld%n", &c.x, &c.y, &c.frame, &used) != 3 ||
                used != static_cast<int>(v.size()) || c.frame < 1 || !(c.x >= 0) || !(c.y >= 0)) {
                error = "--click needs X,Y@FRAME (pixels from the bottom-left, frame from 1), got '" + v + "'";
                return std::nullopt;
            }
            o.clicks.push_back(c);
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return std::nullopt;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (o.snapshotFrame && o.snapshotPath.empty()) {
        error = "--snapshot-frame needs --snapshot FILE.png";
        return std::nullopt;
    }
    if (o.dataDir.empty()) {
        error = "--data needs a folder";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
