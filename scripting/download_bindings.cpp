#include "scripting/download_bindings.h"

#include "binding/any_stack.h"
#include "binding/lua.h"
#include "engine/core/component.h"
#include "engine/web/cached_archive_download.h"
#include "framework/download_file.h"
#include "framework/thread_manager.h"

namespace hall {

using engine::WebRequest;

namespace {

void RegisterCachedArchiveDownload(lua::State& s) {
    using C = engine::CachedArchiveDownload;
    lua::ClassBuilder<C>(s, "Engine.Networking.CachedArchiveDownload")
        .prop("isDone", [](C& c) { return c.isDone(); })
        .prop("progress", [](C& c) { return c.progress(); })
        .prop("error", [](C& c) { return c.error().empty() ? std::optional<std::string>() : c.error(); })
        .prop("url", [](C& c) { return c.url(); })
        .prop("assetBundle", [](C& c) { return c.assetBundle().get(); });
}

}  // namespace

void RegisterEngineWebClasses(lua::State& s) {
    lua::ClassBuilder<engine::DownloadHandler>(s, "Engine.Networking.DownloadHandler")
        .func("Dispose", [](engine::DownloadHandler& h) { h.Dispose(); });
    lua::ClassBuilder<engine::DownloadHandlerBuffer>(s, "Engine.Networking.DownloadHandlerBuffer")
        .base<engine::DownloadHandler>()
        .ctor<>()
        .prop("data", [](engine::DownloadHandlerBuffer& h) { return h.data(); })
        .prop("text", [](engine::DownloadHandlerBuffer& h) { return h.text(); });
    lua::ClassBuilder<engine::CertificateHandler>(s, "Engine.Networking.CertificateHandler")
        .func("Dispose", [](engine::CertificateHandler& h) { h.Dispose(); });
    using R = WebRequest;
    lua::ClassBuilder<R>(s, "Engine.Networking.WebRequest")
        .staticFunc("New",
                    [](std::string url, std::string method) { return R::Create(std::move(url), std::move(method)); })
        .staticFunc("Get", [](std::string url) { return R::Get(std::move(url)); })
        .prop(
            "url", [](R& r) { return r.url; }, [](R& r, std::string v) { r.url = std::move(v); })
        .prop(
            "method", [](R& r) { return r.method; }, [](R& r, std::string v) { r.method = std::move(v); })
        .prop(
            "timeout", [](R& r) { return r.timeout; }, [](R& r, int v) { r.timeout = v; })
        .prop(
            "redirectLimit", [](R& r) { return r.redirectLimit; }, [](R& r, int v) { r.redirectLimit = v; })
        .prop(
            "downloadHandler", [](R& r) { return r.downloadHandler; },
            [](R& r, std::shared_ptr<engine::DownloadHandler> h) { r.downloadHandler = std::move(h); })
        .prop(
            "certificateHandler", [](R& r) { return r.certificateHandler; },
            [](R& r, std::shared_ptr<engine::CertificateHandler> h) { r.certificateHandler = std::move(h); })
        .prop("isDone", [](R& r) { return r.isDone(); })
        .prop("result", [](R& r) { return static_cast<int>(r.result()); })
        .prop("error", [](R& r) { return r.error().empty() ? std::optional<std::string>() : r.error(); })
        .prop("responseCode", [](R& r) { return static_cast<double>(r.responseCode()); })
        .prop("downloadedBytes", [](R& r) { return static_cast<double>(r.downloadedBytes()); })
        .prop("downloadProgress", [](R& r) { return r.downloadProgress(); })
        .prop("uploadProgress", [](R& r) { return r.uploadProgress(); })
        .func("SetRequestHeader", [](R& r, std::string n, std::string v) { r.SetRequestHeader(n, v); })
        .func("GetRequestHeader", [](R& r, std::string n) { return r.GetRequestHeader(n); })
        .func("GetResponseHeader", [](R& r, std::string n) { return r.GetResponseHeader(n); })
        .func("SendWebRequest", [](R& r) { r.SendWebRequest(); })
        .func("Abort", [](R& r) { r.Abort(); })
        .func("Dispose", [](R& r) { r.Dispose(); });
    RegisterCachedArchiveDownload(s);
}

void RegisterResumableDownloads(lua::State& s) {
    lua::ClassBuilder<DownloadFile>(s, "DownloadFile")
        .base<engine::Behaviour>()
        .staticProp(
            "Timeout", [] { return DownloadFile::Timeout; }, [](int v) { DownloadFile::Timeout = v; })
        .staticFunc("SetTimeoutValue", [](int time) { DownloadFile::SetTimeoutValue(time); })
        .staticFunc("StartDownload",
                    [](std::string url, std::string savePath) { return DownloadFile::StartDownload(url, savePath); })
        .staticFunc("StopDownload", [](std::string url) { DownloadFile::StopDownload(url); })
        .staticFunc("Dispose", [](std::string url) { DownloadFile::Dispose(url); });
    using H = DownloadHandlerEx;
    lua::ClassBuilder<H>(s, "DownloadHandlerEx")
        .base<engine::DownloadHandler>()
        .staticFunc("New", [](std::string filePath) { return std::make_shared<H>(std::move(filePath)); })
        .func("RegisteReceiveTotalLengthBack",
              [](H& h, H::TotalLengthBack back) { h.RegisteReceiveTotalLengthBack(std::move(back)); })
        .func("RegisteProgressBack", [](H& h, H::ProgressBack back) { h.RegisteProgressBack(std::move(back)); })
        .func("RegisteCompleteBack", [](H& h, H::CompleteBack back) { h.RegisteCompleteBack(std::move(back)); })
        .prop("ContentLength", [](H& h) { return static_cast<double>(h.ContentLength()); })
        .prop("DownedLength", [](H& h) { return static_cast<double>(h.DownedLength()); })
        .prop("FileName", [](H& h) { return h.FileName(); })
        .prop("FileNameTemp", [](H& h) { return h.FileNameTemp(); })
        .prop("DirectoryPath", [](H& h) { return h.DirectoryPath(); })
        .func("OnDispose", [](H& h) { h.OnDispose(); });
}

void RegisterThreadDownloadFile(lua::State& s) {
    using D = HallFramework::TALMOREX_ThreadDownloadFile;
    using Func = HallFramework::TALMOREX_MessageFunc;
    // The completion's one value is the download itself.
    lua::AddAnyPusher(&lua::PushAnyAs<std::shared_ptr<D>>);
    auto shared = [](Func* f) { return f ? f->shared_from_this() : nullptr; };
    lua::ClassBuilder<D>(s, "HallFramework.TALMOREX_ThreadDownloadFile")
        .staticFunc("New",
                    [shared](std::string url, std::string path, Func* onComplete, Func* onProgress) {
                        return D::Start(std::move(url), std::move(path), shared(onComplete), shared(onProgress));
                    })
        .staticFunc("New",
                    [shared](std::string url, std::string path, Func* onComplete) {
                        return D::Start(std::move(url), std::move(path), shared(onComplete), nullptr);
                    })
        .prop("isComplete", [](D& d) { return d.isComplete.load(); })
        .prop("progress", [](D& d) { return d.progress.load(); })
        .prop("fileSize", [](D& d) { return static_cast<double>(d.fileSize.load()); })
        .prop("bytesReceived", [](D& d) { return static_cast<double>(d.bytesReceived.load()); })
        .prop("error",
              [](D& d) {
                  std::string e = d.error();
                  return e.empty() ? std::optional<std::string>() : e;
              })
        .prop("url", [](D& d) { return d.url; })
        .prop("path", [](D& d) { return d.path; });
}

}  // namespace hall
