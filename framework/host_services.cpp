/*
 * Keeps the one set of host functions the framework calls, behind a check that none is empty.
 * InstallHostServices asks Missing first and stores the set only when that list comes back empty;
 * Services then hands out a reference to it. Installation has to come before the first Services
 * call.
 */
#include "framework/host_services.h"

#include <memory>
#include <stdexcept>

namespace HallFramework {

namespace {

std::unique_ptr<HostServices>& Installed() {
    static std::unique_ptr<HostServices> services;
    return services;
}

// A template because the entries have different signatures; only their empty test is used.
template <typename F>
void Check(std::vector<std::string>& missing, const F& entry, const char* name) {
    if (!entry) missing.emplace_back(name);
}

}  // namespace

std::vector<std::string> HostServices::Missing() const {
    std::vector<std::string> missing;
    // An entry added to the structs needs a line here, or an empty one passes installation and
    // throws when first called.
    Check(missing, platform.clientInit, "platform.clientInit");
    Check(missing, platform.copyToClipboard, "platform.copyToClipboard");
    Check(missing, loader.gameManagerStart, "loader.gameManagerStart");
    Check(missing, loader.dealMessage, "loader.dealMessage");
    Check(missing, loader.unloadUnusedAssets, "loader.unloadUnusedAssets");
    Check(missing, scripts.scriptsStarted, "scripts.scriptsStarted");
    Check(missing, scripts.callFunction, "scripts.callFunction");
    Check(missing, scripts.collectGarbage, "scripts.collectGarbage");
    Check(missing, scripts.raisePause, "scripts.raisePause");
    Check(missing, scripts.raiseResume, "scripts.raiseResume");
    Check(missing, scripts.raiseMenuBack, "scripts.raiseMenuBack");
    return missing;
}

void InstallHostServices(HostServices services) {
    if (const auto missing = services.Missing(); !missing.empty()) {
        std::string names;
        for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
        throw std::invalid_argument("the host services are incomplete, missing: " + names);
    }
    // A second installation destroys the earlier set, so a reference got from Services before it
    // must not be used afterwards.
    Installed() = std::make_unique<HostServices>(std::move(services));
}

const HostServices& Services() {
    if (!Installed())
        throw std::logic_error("the host services are not installed (the executable installs them at start-up)");
    return *Installed();
}

void UninstallHostServicesForTests() { Installed().reset(); }

}  // namespace HallFramework
