/*
 * Defines the shared function slots, all empty at program start, and a reset that empties them
 * again. Calling an empty std::function throws std::bad_function_call, so a caller tests a slot
 * first unless it knows the owner has filled it.
 */
#include "framework/host_seams.h"

namespace HallFramework {

std::function<void()> HostSeams::clientInit;
std::function<void(const std::string&)> HostSeams::copyToClipboard;
std::function<void()> HostSeams::gameManagerStart;
std::function<void()> HostSeams::httpPackageSetup;
std::function<void()> HostSeams::dealMessage;
std::function<bool()> HostSeams::scriptsStarted;
std::function<void()> HostSeams::raiseMenuBack;
std::function<void()> HostSeams::raisePause;
std::function<void()> HostSeams::raiseResume;
std::function<std::vector<std::any>(const std::string&, const std::vector<std::any>&)> HostSeams::callScriptFunction;
std::function<void()> HostSeams::scriptGC;
std::function<void()> HostSeams::unloadUnusedAssets;
std::function<std::string(const std::string&)> HostSeams::loadXXTeaFile;
std::function<void(const std::string&, const std::string&)> HostSeams::saveXXTeaFile;

// A slot added above needs its line here too, or a function set by one test stays in place for the
// next.
void HostSeams::ResetForTests() {
    clientInit = {};
    copyToClipboard = {};
    gameManagerStart = {};
    httpPackageSetup = {};
    dealMessage = {};
    scriptsStarted = {};
    raiseMenuBack = {};
    raisePause = {};
    raiseResume = {};
    callScriptFunction = {};
    scriptGC = {};
    unloadUnusedAssets = {};
    loadXXTeaFile = {};
    saveXXTeaFile = {};
}

}  // namespace HallFramework
