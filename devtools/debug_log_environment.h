#pragma once
// Where the console's log dumps go and what their header says about the running program.
// By default the folder and platform come from engine::Application; the engine product name,
// version and device model come from the stand-in until the engine reports them. The host (or a
// test) may install its own provider.
#include <functional>
#include <string>

namespace Assets::Common::Tool {

struct DebugLogEnvironment {
    std::string persistentDataPath;
    std::string platform;     // the engine's name of the running platform
    std::string productName;  // the engine's product name, for the version line
    std::string engineVersion;
    std::string deviceModel;
};

using DebugLogEnvironmentProvider = std::function<DebugLogEnvironment()>;

// The provider in force (the default one when none is installed).
DebugLogEnvironment CurrentDebugLogEnvironment();
void SetDebugLogEnvironmentProvider(DebugLogEnvironmentProvider provider);

}  // namespace Assets::Common::Tool
