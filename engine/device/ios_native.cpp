#include "engine/device/ios_native.h"

#include <sys/utsname.h>

#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/device/activity.h"
#include "engine/device/clipboard.h"
#include "engine/device/handheld.h"
#include "engine/device/native_message.h"

namespace engine {
namespace {

void Say(const std::string& line) { Debug::Log("[DesktopIOSNative] " + line); }

const std::string& Text(const NativeArgs& args, std::size_t i) { return std::get<std::string>(args.at(i)); }

[[noreturn]] void ThrowMissing(const std::string& function) {
    throw std::runtime_error("the iOS native layer has no function " + function);
}

std::shared_ptr<IOSNativeLayer>& Current() {
    static std::shared_ptr<IOSNativeLayer> layer = std::make_shared<DesktopIOSNative>();
    return layer;
}

}  // namespace

const std::map<std::string, NativeValue>& IOSDeclaredFunctions() {
    static const std::map<std::string, NativeValue> functions = {
        {"Init", {}},
        {"GetIOSUUID", std::string()},
        {"GetIOSIDFA", std::string()},
        {"ReqIOSSignIn", {}},
        {"ReqIAPWithProductAndOrderId", {}},
        {"IAPTransactionVerifySuccess", {}},
        {"FinishTransaction", {}},
        {"IOSDeleteReceipt", {}},
        {"CopyToClipboard", {}},
        {"GetUploadedImage", {}},
        {"SaveToPhotoAlbum", false},
        {"GetIOSSystemVersion", std::string()},
        {"GetIOSAppVersion", std::string()},
        {"JudgeHaveApp", false},
        {"OpenURL", {}},
        {"OpenAppStore", {}},
        {"OpenAppStoreComment", {}},
        {"IOSRequestAge", {}},
        {"Vibrate", {}},
        {"VibrateWithAmplitude", {}},
        {"VibratePattern", {}},
        {"SystemVibrate", {}},
        {"CancelVibrate", {}},
        {"CheckPermission", false},
        {"RequestPermission", {}},
    };
    return functions;
}

void DesktopIOSNative::AnswerLater(const std::string& method, std::string payload) {
    std::lock_guard lock(mutex_);
    if (!timer_) timer_ = std::make_unique<NativeTimer>();
    timer_->After(0.2, [object = callbackObject_, method, payload = std::move(payload)] {
        NativeMessage::Send(object, method, payload);
    });
}

NativeValue DesktopIOSNative::Call(const std::string& function, const NativeArgs& args) {
    if (!IOSDeclaredFunctions().count(function)) ThrowMissing(function);
    if (function == "Init") {
        std::lock_guard lock(mutex_);
        callbackObject_ = Text(args, 0);
        return {};
    }
    if (function == "GetIOSUUID") return DesktopDeviceId();
    if (function == "GetIOSIDFA") return std::string("00000000-0000-0000-0000-000000000000");
    if (function == "GetIOSSystemVersion") {
        utsname name{};
        if (uname(&name) != 0) return std::string();
        return std::string(name.sysname) + " " + name.release;
    }
    if (function == "GetIOSAppVersion") return std::string(HALL_VERSION);
    if (function == "CopyToClipboard") {
        Clipboard::SetText(Text(args, 0));
        return {};
    }
    if (function == "ReqIOSSignIn") {
        AnswerLater("IOSBridgeSignInCb", R"({"error":"no sign-in on the desktop"})");
        return {};
    }
    if (function == "ReqIAPWithProductAndOrderId") {
        Say("purchase of " + Text(args, 0) + " for order " + Text(args, 1) + ": no App Store on the desktop");
        AnswerLater("IAPPurchaseFailed", "no App Store on the desktop");
        return {};
    }
    if (function == "OpenAppStoreComment") {
        AnswerLater("IOSBridgeOpenAppStoreCommentResult", "no App Store on the desktop");
        return {};
    }
    if (function == "IOSRequestAge") {
        AnswerLater("IOSBridgeReqAgeCallback", R"({"error":"no age range on the desktop"})");
        return {};
    }
    if (function == "CheckPermission") return true;  // a desktop grants what it has
    if (function == "RequestPermission") {
        AnswerLater("IOSPermissionCallback", Text(args, 0) + ":2");
        return {};
    }
    if (function.find("Vibrate") != std::string::npos) {
        Handheld::Vibrate();
        Say(function + " recorded; the desktop has no motor");
        return {};
    }
    // Store bookkeeping, the picker, the album and links: nothing to reach on the desktop.
    Say(function + ": nothing to do on the desktop");
    return IOSDeclaredFunctions().at(function);
}

void FakeIOSNative::Answer(const std::string& function, NativeValue value) {
    answers_[function] = [value = std::move(value)](const NativeArgs&) { return value; };
}

void FakeIOSNative::Answer(const std::string& function, Responder responder) {
    answers_[function] = std::move(responder);
}

void FakeIOSNative::AnswerEveryDeclaredFunction() {
    for (const auto& [function, neutral] : IOSDeclaredFunctions()) Answer(function, neutral);
}

std::vector<FakeIOSNative::Record> FakeIOSNative::CallsOf(const std::string& function) const {
    std::vector<Record> out;
    for (const auto& c : calls_)
        if (c.function == function) out.push_back(c);
    return out;
}

NativeValue FakeIOSNative::Call(const std::string& function, const NativeArgs& args) {
    calls_.push_back({function, args});
    auto it = answers_.find(function);
    if (it == answers_.end()) ThrowMissing(function);
    return it->second(args);
}

IOSNativeLayer& CurrentIOSNativeLayer() { return *Current(); }

void SetIOSNativeLayer(std::shared_ptr<IOSNativeLayer> layer) {
    Current() = layer ? std::move(layer) : std::make_shared<DesktopIOSNative>();
}

}  // namespace engine
