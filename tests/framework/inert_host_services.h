#pragma once
// A complete set of host services that do nothing, for tests to replace entry by entry.
#include "framework/host_services.h"

inline HallFramework::HostServices InertHostServices() {
    HallFramework::HostServices s;
    s.platform.clientInit = [] {};
    s.platform.copyToClipboard = [](const std::string&) {};
    s.loader.gameManagerStart = [] {};
    s.loader.dealMessage = [] {};
    s.loader.unloadUnusedAssets = [] {};
    s.scripts.scriptsStarted = [] { return false; };
    s.scripts.callFunction = [](const std::string&, const std::vector<std::any>&) {
        return std::optional<std::vector<std::any>>{};
    };
    s.scripts.collectGarbage = [] {};
    s.scripts.raisePause = [] {};
    s.scripts.raiseResume = [] {};
    s.scripts.raiseMenuBack = [] {};
    return s;
}
