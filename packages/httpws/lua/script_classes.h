#pragma once
// The package's classes as scripts see them (module "httpws"): the manager as a static library,
// the request and its response, the methods, and the constructors of the five callback types.
// Hosts add it to the binder's package step:
//   hall::LuaBinder::Add(hall::BindStep::HttpAndLists, httpws::RegisterScriptClasses);
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "binding/state.h"
#include "engine/core/delegate.h"
#include "packages/httpws/http_request.h"

namespace httpws {

// Callback types as script functions become host delegates.
namespace script {
using OnRequestFinishedDelegate =
    engine::Delegate<void(std::shared_ptr<HTTPRequest> request, std::shared_ptr<HTTPResponse> response)>;
using OnUploadProgressDelegate =
    engine::Delegate<void(std::shared_ptr<HTTPRequest> request, long long uploaded, long long length)>;
using OnDownloadProgressDelegate =
    engine::Delegate<void(std::shared_ptr<HTTPRequest> request, long long downloaded, long long length)>;
using OnBeforeRedirectionDelegate = engine::Delegate<bool(
    std::shared_ptr<HTTPRequest> request, std::shared_ptr<HTTPResponse> response, std::string redirectUri)>;
using OnHeaderEnumerationDelegate = engine::Delegate<void(std::string header, std::vector<std::string> values)>;
}  // namespace script

inline constexpr const char* kScriptModule = "httpws";

void RegisterScriptClasses(lua::State& state);

}  // namespace httpws
