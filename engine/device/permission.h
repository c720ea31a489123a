#pragma once
// The runtime-permission callback set handed to permission requests: each event gets the
// permission's name, and exactly one of the three fires per answered request.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class PermissionCallbacks {
public:
    using Handler = std::function<void(const std::string& permissionName)>;

    std::vector<Handler> PermissionGranted;
    std::vector<Handler> PermissionDenied;
    std::vector<Handler> PermissionDeniedAndDontAskAgain;

    static void Raise(const std::vector<Handler>& event, const std::string& permissionName) {
        for (const auto& h : event)
            if (h) h(permissionName);
    }
};

}  // namespace engine
