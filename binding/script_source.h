#pragma once
// Where a state's scripts come from: the host's loader implements this.
#include <optional>
#include <string>

namespace lua {

class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    // The bytes of a script file (a module path such as "ui/main.lua" or a file name);
    // `isModulePath` tells whether it belongs to a game module.
    virtual std::optional<std::string> ReadFile(const std::string& fileName, bool& isModulePath) = 0;
    // The text listing the places searched for a file that was not found.
    virtual std::string FindFileError(const std::string& fileName) = 0;
    // Search folders (normalised to end in "/"); AddSearchPath answers false for a repeat.
    virtual bool AddSearchPath(const std::string& path, bool front) = 0;
    virtual void RemoveSearchPath(const std::string& path) = 0;
};

}  // namespace lua
