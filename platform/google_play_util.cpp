/*
 * Puts a platform test in front of each store request, then logs its leading argument and hands
 * the request to the bridge.
 */
#include "platform/google_play_util.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "platform/android_sdk_manager.h"
#include "platform/client.h"

namespace hall {
namespace {
bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
}  // namespace

std::int32_t GooglePlayUtil::RequestPay(const std::string& order, const std::string& sku) {
    // Tested before RequireBridge, so other platforms need no bridge. On Android the bridge's own
    // code is returned unchanged.
    if (!OnAndroid()) return kNotOnAndroid;
    engine::Debug::Log("GooglePlayUtil.RequestPay:" + order);
    return RequireBridge().RequestGooglePlayPay(order, sku);
}

void GooglePlayUtil::RequestQuery(const std::string& productList) {
    if (!OnAndroid()) return;
    // Logged before the bridge is fetched, so the request is on record even if that step fails.
    engine::Debug::Log("GooglePlayUtil.RequestQuery:" + productList);
    RequireBridge().RequestGooglePlayQuery(productList);
}

void GooglePlayUtil::RequestConsume(const std::string& sku) {
    if (!OnAndroid()) return;
    engine::Debug::Log("GooglePlayUtil.RequestConsume:" + sku);
    RequireBridge().RequestGooglePlayConsume(sku);
}

}  // namespace hall
