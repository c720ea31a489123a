/*
 * Binds the HTTP manager, request, response and methods to Lua under one module name, along with
 * constructors for the callback types. RegisterScriptClasses is the entry point and leaves the
 * request and response to two helpers. Small adapters stand between script and host: times cross
 * as seconds in a double and become milliseconds, and stored script callbacks, which take shared
 * pointers, are wrapped in host delegates that receive references. An empty stored callback
 * becomes a null host delegate, so assigning one clears the handler.
 */
#include "packages/httpws/lua/script_classes.h"

#include "binding/delegate_factory.h"
#include "binding/lua.h"
#include "packages/httpws/http_manager.h"

namespace httpws {
namespace {

using namespace std::chrono;

double Seconds(milliseconds ms) { return duration<double>(ms).count(); }
// Negative input becomes 0, and duration_cast drops what is below a millisecond: 1.5 gives 1500
// ms, 0.0019 gives 1 ms, 0.0004 gives 0.
milliseconds Millis(double seconds) { return duration_cast<milliseconds>(duration<double>(seconds < 0 ? 0 : seconds)); }

// Turns the reference a host callback receives into a shared pointer that a script may keep beyond
// the call. The request must already be owned by a shared_ptr, or shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<HTTPRequest> Self(HTTPRequest& r) { return r.shared_from_this(); }

OnRequestFinishedDelegate Finished(script::OnRequestFinishedDelegate d) {
    // Without this a null d would be wrapped in a non-null lambda, and the host could no longer
    // tell that there is no callback.
    if (!d) return nullptr;
    // The raw response pointer is passed over for SharedResponse, which gives the script shared
    // ownership. d is captured by copy because the lambda outlives this function.
    return [d](HTTPRequest& r, HTTPResponse*) { d(Self(r), r.SharedResponse()); };
}

// AddField and AddBinaryData register one lambda per argument count, each leaving the missing
// arguments to the host method. RawData reads an absent body as empty bytes, so a script cannot
// tell the two apart. Byte counts go out as doubles, exact up to 2^53, and State as its plain
// integer value.
void RegisterRequest(lua::State& state, const std::string& m) {
    using R = HTTPRequest;
    lua::ClassBuilder<R>(state, m + ".HTTPRequest")
        .staticFunc("New", [](const std::string& url) { return R::Create(url); })
        .staticFunc("New",
                    [](const std::string& url, script::OnRequestFinishedDelegate cb) {
                        return R::Create(url, HTTPMethods::Get, Finished(std::move(cb)));
                    })
        .staticFunc("New", [](const std::string& url, HTTPMethods method) { return R::Create(url, method); })
        .staticFunc("New",
                    [](const std::string& url, HTTPMethods method, script::OnRequestFinishedDelegate cb) {
                        return R::Create(url, method, Finished(std::move(cb)));
                    })
        .func("AddField", [](R& r, const std::string& n, const std::string& v) { r.AddField(n, v); })
        .func("AddField",
              [](R& r, const std::string& n, const std::string& v, const std::string& e) { r.AddField(n, v, e); })
        .func("AddBinaryData", [](R& r, const std::string& n, const lua::Bytes& b) { r.AddBinaryData(n, b); })
        .func("AddBinaryData",
              [](R& r, const std::string& n, const lua::Bytes& b, const std::string& f) { r.AddBinaryData(n, b, f); })
        .func("AddBinaryData", [](R& r, const std::string& n, const lua::Bytes& b, const std::string& f,
                                  const std::string& t) { r.AddBinaryData(n, b, f, t); })
        .func("AddHeader", &R::AddHeader)
        .func("SetHeader", &R::SetHeader)
        .func("RemoveHeader", &R::RemoveHeader)
        .func("HasHeader", &R::HasHeader)
        .func("EnumerateHeaders",
              [](R& r, script::OnHeaderEnumerationDelegate d) {
                  // d is captured by reference, which relies on the enumeration calling back
                  // before it returns; a null d skips it altogether.
                  if (d) r.EnumerateHeaders([&d](const std::string& h, const std::vector<std::string>& v) { d(h, v); });
              })
        .func("Send", [](R& r) { return r.Send(); })
        .func("Abort", &R::Abort)
        .func("Dispose", &R::Dispose)
        .prop("Uri", [](R& r) { return r.CurrentUri.text; })
        .prop(
            "MethodType", [](R& r) { return r.MethodType; }, [](R& r, HTTPMethods v) { r.MethodType = v; })
        .prop(
            "RawData", [](R& r) { return r.RawData().value_or(lua::Bytes{}); },
            [](R& r, const lua::Bytes& b) { r.SetRawData(b); })
        .prop(
            "ConnectTimeout", [](R& r) { return Seconds(r.ConnectTimeout); },
            [](R& r, double s) { r.ConnectTimeout = Millis(s); })
        .prop(
            "Timeout", [](R& r) { return Seconds(r.Timeout); }, [](R& r, double s) { r.Timeout = Millis(s); })
        .prop(
            "IsRedirectAllowed", [](R& r) { return r.IsRedirectAllowed; },
            [](R& r, bool v) { r.IsRedirectAllowed = v; })
        .prop(
            "MaxRedirects", [](R& r) { return r.MaxRedirects; }, [](R& r, int v) { r.MaxRedirects = v; })
        .prop("RedirectCount", [](R& r) { return r.RedirectCount; })
        .prop("State", [](R& r) { return static_cast<int>(r.State()); })
        .prop("IsDone", [](R& r) { return r.IsDone(); })
        .prop("Response", [](R& r) { return r.SharedResponse(); })
        .prop("Exception", [](R& r) { return r.Exception(); })
        .prop("Downloaded", [](R& r) { return static_cast<double>(r.Downloaded()); })
        .prop("DownloadLength", [](R& r) { return static_cast<double>(r.DownloadLength()); })
        .prop("Uploaded", [](R& r) { return static_cast<double>(r.Uploaded()); })
        .prop("UploadLength", [](R& r) { return static_cast<double>(r.UploadLength()); })
        .setOnly("Callback", [](R& r, script::OnRequestFinishedDelegate d) { r.Callback = Finished(std::move(d)); })
        .setOnly("OnUploadProgress",
                 [](R& r, script::OnUploadProgressDelegate d) {
                     // The wrapper swaps the request reference for a shared pointer and passes
                     // both counts through unchanged.
                     r.OnUploadProgress =
                         d ? OnUploadProgressDelegate([d](R& q, std::int64_t n, std::int64_t t) { d(Self(q), n, t); })
                           : nullptr;
                 })
        .setOnly("OnDownloadProgress",
                 [](R& r, script::OnDownloadProgressDelegate d) {
                     r.OnDownloadProgress =
                         d ? OnDownloadProgressDelegate([d](R& q, std::int64_t n, std::int64_t t) { d(Self(q), n, t); })
                           : nullptr;
                 })
        .setOnly("OnBeforeRedirection", [](R& r, script::OnBeforeRedirectionDelegate d) {
            // The script's bool answer goes back to the host, so the wrapper has to return d's
            // result. The response reference is ignored in favour of the request's shared one, and
            // the target goes over as text.
            r.OnBeforeRedirection = d ? OnBeforeRedirectionDelegate([d](R& q, HTTPResponse&, const Uri& to) {
                return d(Self(q), q.SharedResponse(), to.text);
            })
                                      : nullptr;
        });
}

// Registers getters and one header lookup but no setters, so scripts cannot assign to the
// response's fields. The lambdas return by value: each read of Data copies the field.
void RegisterResponse(lua::State& state, const std::string& m) {
    using P = HTTPResponse;
    lua::ClassBuilder<P>(state, m + ".HTTPResponse")
        .prop("StatusCode", [](P& p) { return p.StatusCode; })
        .prop("Message", [](P& p) { return p.Message; })
        .prop("IsSuccess", [](P& p) { return p.IsSuccess(); })
        .prop("Data", [](P& p) { return p.Data; })
        .prop("DataAsText", [](P& p) { return p.DataAsText(); })
        .func("GetFirstHeaderValue", [](P& p, const std::string& name) { return p.GetFirstHeaderValue(name); });
}

}  // namespace

void RegisterScriptClasses(lua::State& state) {
    const std::string m = kScriptModule;
    lua::ClassBuilder<HTTPManager>(state, m + ".HTTPManager")
        .staticLib()
        .staticFunc("Setup", &HTTPManager::Setup)
        .staticFunc("SendRequest", [](std::shared_ptr<HTTPRequest> r) { return HTTPManager::SendRequest(r); })
        .staticFunc("RunningTransfers", [] { return static_cast<double>(HTTPManager::RunningTransfers()); })
        .staticProp(
            "ConnectTimeout", [] { return Seconds(HTTPManager::ConnectTimeout()); },
            [](double s) { HTTPManager::SetConnectTimeout(Millis(s)); })
        .staticProp(
            "RequestTimeout", [] { return Seconds(HTTPManager::RequestTimeout()); },
            [](double s) { HTTPManager::SetRequestTimeout(Millis(s)); });
    RegisterRequest(state, m);
    RegisterResponse(state, m);
    lua::EnumBuilder<HTTPMethods>(state, m + ".HTTPMethods")
        .value("Get", HTTPMethods::Get)
        .value("Head", HTTPMethods::Head)
        .value("Post", HTTPMethods::Post)
        .value("Put", HTTPMethods::Put)
        .value("Delete", HTTPMethods::Delete)
        .value("Patch", HTTPMethods::Patch);

    // These are the script:: types, not the host delegates of the same names, since scripts deal
    // in shared pointers; the wrappers in RegisterRequest convert them on assignment.
    lua::RegisterDelegateConstructor<script::OnRequestFinishedDelegate>(state, m, "OnRequestFinishedDelegate");
    lua::RegisterDelegateConstructor<script::OnUploadProgressDelegate>(state, m, "OnUploadProgressDelegate");
    lua::RegisterDelegateConstructor<script::OnDownloadProgressDelegate>(state, m, "OnDownloadProgressDelegate");
    lua::RegisterDelegateConstructor<script::OnBeforeRedirectionDelegate>(state, m, "OnBeforeRedirectionDelegate");
    lua::RegisterDelegateConstructor<script::OnHeaderEnumerationDelegate>(state, m, "OnHeaderEnumerationDelegate");
}

}  // namespace httpws
