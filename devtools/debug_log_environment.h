#pragma once
// Where the console's log dumps go and what their header says about the running program.
// The engine's application and system-information services fill it once they exist; until then
// the host (or a test) installs a provider.
#include <functional>
#include <string>

namespace Assets::Common::Tool {

struct DebugLogEnvironment {
    std::string persistentDataPath;
    std::string platform;       // the engine's name of the running platform
    std::string productName;    // the engine's product name, for the version line
    std::string engineVersion;
    std::string deviceModel;
};

using DebugLogEnvironmentProvider = std::function<DebugLogEnvironment()>;

// The provider in force; the default one reports a desktop stand-in and the current folder.
DebugLogEnvironment CurrentDebugLogEnvironment();
void SetDebugLogEnvironmentProvider(DebugLogEnvironmentProvider provider);

}  // namespace Assets::Common::Tool
