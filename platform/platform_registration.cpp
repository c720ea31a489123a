/*
 * Connects the platform classes to the rest of the program in three separate steps.
 * PlatformHostServices gives the host callables for client start-up and the clipboard,
 * AddPlatformScriptClasses queues the script bindings, and RegisterPlatformTypes enters the
 * component types in the engine's type registry. A native message reaches AndroidSDKManager by its
 * text name: the table entry made here turns the value into optional text and calls the matching
 * member function.
 */
#include <optional>

#include "engine/core/type_registry.h"
#include "engine/core/variant.h"
#include "framework/host_services.h"
#include "platform/adapt_screen_listener.h"
#include "platform/android_sdk_manager.h"
#include "platform/attribution.h"
#include "platform/camera_raw_image.h"
#include "platform/client.h"
#include "platform/firebase.h"
#include "platform/ios_bridge_api.h"
#include "platform/microphone_extend.h"
#include "platform/platform_bindings.h"
#include "platform/qr_code_scanner.h"
#include "scripting/lua_binder.h"

namespace hall {
namespace {

// A native message's one text; a Java null arrives as no text.
std::optional<std::string> TextOf(const engine::Variant& v) {
    // Null stays apart from empty text, so a handler can tell "nothing was sent" from "an empty
    // string was sent".
    if (v.isNull()) return std::nullopt;
    return v.AsString();
}

using MessageHandler = void (AndroidSDKManager::*)(const std::optional<std::string>&);

// The cast to AndroidSDKManager is unchecked, so these entries belong only on that type's builder.
// The key is plain text: renaming a handler method does not rename its message, and the compiler
// notices no mismatch.
void Message(engine::TypeBuilder<AndroidSDKManager>& b, const char* name, MessageHandler handler) {
    b.info().messages[name] = [handler](engine::Object& o, const engine::Variant& v) {
        (static_cast<AndroidSDKManager&>(o).*handler)(TextOf(v));
    };
}

}  // namespace

HallFramework::PlatformServices PlatformHostServices() {
    HallFramework::PlatformServices services;
    services.clientInit = [] { Client::Init(); };
    // The bridge is looked up at each copy, not when the services are put together.
    services.copyToClipboard = [](const std::string& text) { RequireBridge().Copy2Clipboard(text); };
    return services;
}

void AddPlatformScriptClasses() {
    LuaBinder::Add(BindStep::GlobalClasses, [](lua::State& s) { RegisterPlatformBindings(s); });
}

void RegisterPlatformTypes() {
    auto b = engine::TypeRegistry::Instance().Register<AndroidSDKManager>("AndroidSDKManager");
    b.base<engine::Behaviour>();
    Message(b, "OnAndroidPayRespone", &AndroidSDKManager::OnAndroidPayRespone);
    Message(b, "OnAndroidConsumeRespone", &AndroidSDKManager::OnAndroidConsumeRespone);
    Message(b, "OnGoogleInAppReviewResponse", &AndroidSDKManager::OnGoogleInAppReviewResponse);
    Message(b, "OnReturnImageBytes", &AndroidSDKManager::OnReturnImageBytes);
    Message(b, "KeyboardBecameVisible", &AndroidSDKManager::KeyboardBecameVisible);
    Message(b, "KeyboardBecameHidden", &AndroidSDKManager::KeyboardBecameHidden);
    RegisterIOSBridgeType();
    RegisterAttributionTypes();
    RegisterFirebaseType();
    RegisterMicrophoneTypes();
    engine::TypeRegistry::Instance()
        .Register<AdaptScreenListener>("AdaptScreenListener")
        .base<engine::Behaviour>()
        .field("DESIGN_WIDTH", &AdaptScreenListener::DESIGN_WIDTH)
        .field("DESIGN_HEIGHT", &AdaptScreenListener::DESIGN_HEIGHT);
    // Only the three tuning values are registered, and OnReady has to be set from code. An object
    // whose fields nobody sets keeps the class defaults: background thread on, 0.5 seconds, 3
    // frames.
    engine::TypeRegistry::Instance()
        .Register<QRCodeScanner>("QRCodeScanner")
        .base<engine::Behaviour>()
        .field("useBackgroundThread", &QRCodeScanner::useBackgroundThread)
        .field("decodeInterval", &QRCodeScanner::decodeInterval)
        .field("delayFrameMin", &QRCodeScanner::delayFrameMin);
    engine::TypeRegistry::Instance()
        .Register<CameraRawImage>("CameraRawImage")
        .base<engine::Behaviour>()
        .field("camera", &CameraRawImage::camera)
        .field("rawImage", &CameraRawImage::rawImage);
}

}  // namespace hall
