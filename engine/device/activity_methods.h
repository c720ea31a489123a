#pragma once
// The instance methods the application's activity declares, with their Java signatures. The
// stand-in activities answer exactly these; any other name or signature is a NoSuchMethodError.
#include <string>
#include <vector>

namespace engine {

struct ActivityMethod {
    const char* name;
    const char* signature;
};

const std::vector<ActivityMethod>& ActivityMethods();
// True when the activity declares `name` with `signature`.
bool ActivityDeclares(const std::string& name, const std::string& signature);

}  // namespace engine
