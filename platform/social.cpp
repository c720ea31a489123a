/*
 * Carries Facebook requests and the system share sheet between scripts and the SDKs. Each kind of
 * Facebook request stores its script function in a static slot and passes the SDK a callback that
 * reads this slot when the answer comes; Report then turns the answer into a code, a message and
 * data. Share sheet calls use no slot: they check the JSON parameters, build a request and let the
 * callback travel with it.
 */
#include "platform/social.h"

#include <curl/curl.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "binding/call.h"
#include "engine/assets/image_encode.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/render/texture2d.h"

namespace hall {

// One slot for each kind, not for each request. A slot keeps its function after the answer, until
// the next request of that kind replaces it.
lua::Function FacebookUtil::initCB;
lua::Function FacebookUtil::loginCB;
lua::Function FacebookUtil::apprequestCB;
lua::Function FacebookUtil::shareCB;
lua::Function FacebookUtil::getApplinkCB;
std::string FacebookUtil::defferedLink;

namespace {

using Json = nlohmann::ordered_json;

sdk::FacebookSdk& Fb() { return sdk::FacebookSdk::Instance(); }

// The parameters as the SDK takes them: the JSON object, or none when the text is no object.
std::string EventParams(const std::string& text) {
    // Parsing is set not to throw, so bad text gives a discarded value. An array such as [1] also
    // ends as empty text, while {"a": 1} goes on as {"a":1}.
    const Json j = Json::parse(text, nullptr, false);
    return !j.is_discarded() && j.is_object() ? j.dump() : "";
}

// An absolute URI: a scheme and what follows it, as the URL parser reads it.
std::string AbsoluteUri(const std::string& text, const char* what) {
    // The handle is freed on the throwing path too. Text without a colon, such as page/1, is
    // refused; a scheme that libcurl cannot transfer is accepted, so app schemes pass. The result
    // is the parser's own form of the text and may differ from the input.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    char* out = nullptr;
    if (!u || text.empty() || text.find(':') == std::string::npos ||
        curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_URL, &out, 0) != CURLUE_OK)
        throw std::invalid_argument(std::string(what) + " is no absolute URI: " + text);
    std::string uri = out;
    curl_free(out);
    return uri;
}

// The stored function of a kind, looked up when the answer comes: a later request of the same
// kind takes the answer.
sdk::FacebookCallback ReportTo(lua::Function* slot) {
    // The pointer stays valid however late the answer comes, because the slots are static.
    return [slot](const std::optional<sdk::FacebookResult>& r) { FacebookUtil::Report(*slot, r); };
}

}  // namespace

// The order of the tests decides: an error wins over a cancel, and a cancel over a result. No
// result at all, or one with neither error, cancel nor text, is reported as FAILED with an empty
// message. The raw text goes out as the message on a cancel but as the data on success.
void FacebookUtil::Report(const lua::Function& cb, const std::optional<sdk::FacebookResult>& r) {
    if (!cb.IsAlive()) return;
    int code = FAILED;
    std::string message, data;
    if (!r) {
    } else if (!r->error.empty()) {
        message = r->error;
    } else if (r->cancelled) {
        code = CANCEL;
        message = r->rawResult;
    } else if (!r->rawResult.empty()) {
        code = SUCCESS;
        data = r->rawResult;
    }
    cb.Call(code, message, data);
}

void FacebookUtil::Init(lua::Function cb) {
    initCB = std::move(cb);
    Fb().init(
        [] {
            // A dead function ends the whole step, so the deferred link is not fetched and the
            // dialog mode is not set either.
            if (!initCB.IsAlive()) return;
            initCB.Call(Fb().isInitialized() ? 0 : 1);
            // Starts after initCB has run, so a script cannot yet find this link inside its init
            // callback. An answer without a link leaves an earlier one in place.
            Fb().fetchDeferredAppLink([](const std::optional<sdk::FacebookResult>& r) {
                const std::string url = r ? r->targetUrl : std::string();
                engine::Debug::Log("Facebook DeepLinkCallback:" + url);
                if (!url.empty()) defferedLink = url;
            });
            Fb().setShareDialogModeNative();
        },
        [](bool) {});
}

void FacebookUtil::LogIn(const std::vector<std::string>& permissions, lua::Function cb) {
    // With a login and a token at hand, the answer is given at once and loginCB is not touched, so
    // a login still waiting for its answer keeps its function. Logged in without a token falls
    // through to a normal login.
    if (Fb().isLoggedIn()) {
        if (const auto token = Fb().currentAccessToken()) {
            // Put in as they are: the scripts' own parser reads this text.
            const std::string data =
                R"({"user_id":")" + token->userId + R"(","access_token":")" + token->tokenString + R"("})";
            if (cb.IsAlive()) cb.Call(static_cast<int>(SUCCESS), std::string(), data);
            return;
        }
    }
    loginCB = std::move(cb);
    Fb().logInWithReadPermissions(permissions, ReportTo(&loginCB));
}

// Shares loginCB with LogIn, so whichever of the two was called last receives the answers of both.
// There is no shortcut for an existing login here.
void FacebookUtil::LogInForPublish(const std::vector<std::string>& permissions, lua::Function cb) {
    loginCB = std::move(cb);
    Fb().logInWithPublishPermissions(permissions, ReportTo(&loginCB));
}

void FacebookUtil::LogOut() { Fb().logOut(); }

void FacebookUtil::LogAppEvent(const std::string& appEventName, const std::string& eventValues) {
    // Event values that are not a JSON object do not stop the event; it is sent with empty
    // parameters.
    Fb().logAppEvent(appEventName, std::nullopt, EventParams(eventValues));
}

void FacebookUtil::LogPurchase(float amount, const std::string& currency, const std::string& eventValues) {
    Fb().logPurchase(amount, currency, EventParams(eventValues));
}

void FacebookUtil::AppRequest(const std::string& message, int actionType, const std::string& objectId,
                              const std::vector<std::string>& to, const std::string& data, const std::string& title,
                              lua::Function cb) {
    // Stored before the SDK call, because the callback reads the slot and would otherwise find the
    // previous function if the answer came during the call.
    apprequestCB = std::move(cb);
    Fb().appRequest(message, actionType, objectId, to, data, title, ReportTo(&apprequestCB));
}

void FacebookUtil::FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                             const std::string& linkCaption, const std::string& linkDescription,
                             const std::string& picture, const std::string& mediaSource, lua::Function cb) {
    // Both addresses are checked before shareCB is replaced, so a bad one throws and leaves a
    // waiting share's function alone. The picture is required as well, since empty text is no
    // absolute URI.
    const std::string linkUri = AbsoluteUri(link, "FeedShare link");
    const std::string pictureUri = AbsoluteUri(picture, "FeedShare picture");
    shareCB = std::move(cb);
    Fb().feedShare(toId, linkUri, linkName, linkCaption, linkDescription, pictureUri, mediaSource, ReportTo(&shareCB));
}

void FacebookUtil::ShareLink(const std::string& contentURL, const std::string& contentTitle,
                             const std::string& contentDescription, const std::string& photoURL, lua::Function cb) {
    const std::string contentUri = AbsoluteUri(contentURL, "ShareLink contentURL");
    const std::string photoUri = AbsoluteUri(photoURL, "ShareLink photoURL");
    // The same slot as FeedShare: a link share started while a feed share is open takes over its
    // answer.
    shareCB = std::move(cb);
    Fb().shareLink(contentUri, contentTitle, contentDescription, photoUri, ReportTo(&shareCB));
}

void FacebookUtil::GetAppLink(lua::Function cb) {
    getApplinkCB = std::move(cb);
    Fb().getAppLink(ReportTo(&getApplinkCB));
}

void FacebookUtil::ResetForTests() {
    initCB = loginCB = apprequestCB = shareCB = getApplinkCB = lua::Function();
    defferedLink.clear();
}

namespace {

// These names are for the log only; scripts receive the outcome as a number.
const char* OutcomeName(sdk::ShareOutcome o) {
    switch (o) {
        case sdk::ShareOutcome::Shared: return "Shared";
        case sdk::ShareOutcome::NotShared: return "NotShared";
        default: return "Unknown";
    }
}

// Checks the whole parameter object before anything is shared.
sdk::ShareRequest RequestOf(const std::string& jsonStr, bool withText) {
    const Json j = Json::parse(jsonStr, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("share parameters: no JSON object");
    sdk::ShareRequest request;
    // A title that is not a string is passed on as its JSON text, so 5 becomes "5" and null
    // becomes "null".
    if (j.contains("title")) request.title = j["title"].is_string() ? j["title"].get<std::string>() : j["title"].dump();
    // A missing text becomes empty, but one of another type makes the JSON library throw.
    if (withText) request.text = j.value("text", std::string());
    // A missing target, or one that is no array, means no chosen apps. Inside an array, a single
    // bad entry rejects the whole request.
    if (j.contains("target") && j["target"].is_array()) {
        for (const auto& t : j["target"]) {
            if (!t.is_object() || !t.contains("packageName") || !t.contains("className") ||
                !t["packageName"].is_string() || !t["className"].is_string())
                throw std::invalid_argument("share parameters: a target needs packageName and className");
            request.targets.push_back({t["packageName"].get<std::string>(), t["className"].get<std::string>()});
        }
    }
    return request;
}

// The lambda holds its own copy of the callback, so overlapping shares each answer their own
// function, unlike the Facebook requests.
void Open(const sdk::ShareRequest& request, lua::Function callback) {
    sdk::ShareSheet::Instance().Share(request, [callback](sdk::ShareOutcome outcome, const std::string& app) {
        engine::Debug::Log(std::string(OutcomeName(outcome)) + ", selected app: " + app);
        if (callback.IsAlive()) callback.Call(static_cast<int>(outcome), app);
    });
}

}  // namespace

void ShareSheetUtil::ShareText(const std::string& jsonStr, lua::Function callback) {
    Open(RequestOf(jsonStr, true), std::move(callback));
}

void ShareSheetUtil::ShareTexture(engine::Texture2D* texture, const std::string& jsonStr, lua::Function callback) {
    if (!texture) throw std::invalid_argument("ShareTexture: no picture");
    sdk::ShareRequest request = RequestOf(jsonStr, false);
    // Parsed again without the no-throw setting, which is fine because RequestOf has already
    // rejected anything that is not an object.
    const Json j = Json::parse(jsonStr);
    std::string name = j.value("createdFileName", std::string("Image.png"));
    // The name is the scripts'; only its last part names the file, inside the temporary folder.
    name = std::filesystem::path(name).filename().string();
    // A name such as ../a.png has become a.png by now. One that ends in a slash has no last part
    // and, like the two dot names, falls back to Image.png.
    if (name.empty() || name == "." || name == "..") name = "Image.png";
    // The system's temporary folder stands in when the engine reports no cache path.
    const std::string folder = engine::Application::temporaryCachePath().empty()
                                   ? std::filesystem::temp_directory_path().string()
                                   : engine::Application::temporaryCachePath();
    const std::string path = (std::filesystem::path(folder) / name).string();
    // The picture has to be on disk before the sheet opens, because the request carries only its
    // path. A failed write throws, and the callback is not called.
    if (!engine::WritePngFile(path, texture->width(), texture->height(), texture->GetPixels32()))
        throw std::runtime_error("ShareTexture: cannot write " + path);
    request.files.push_back(path);
    Open(request, std::move(callback));
}

}  // namespace hall
