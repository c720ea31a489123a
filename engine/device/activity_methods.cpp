#include "engine/device/activity_methods.h"

namespace engine {

const std::vector<ActivityMethod>& ActivityMethods() {
    static const std::vector<ActivityMethod> methods = {
        {"genRoyalID", "()Ljava/lang/String;"},
        {"showToast", "(Ljava/lang/String;)V"},
        {"requestGooglePlayPay", "(Ljava/lang/String;Ljava/lang/String;)I"},
        {"requestGooglePlayQuery", "(Ljava/lang/String;)V"},
        {"requestGooglePlayConsume", "(Ljava/lang/String;)V"},
        {"copy2Clipboard", "(Ljava/lang/String;)V"},
        {"showInAppReview", "()V"},
        {"getDeviceLanguage", "()Ljava/lang/String;"},
        {"getAbsolutePath", "()Ljava/lang/String;"},
        {"checkIsEmulator", "()Z"},
        {"installAPK", "(Ljava/lang/String;)V"},
        {"getImageContent", "()V"},
        {"gotoGooglePlayStore", "(Ljava/lang/String;)V"},
        {"vibrate", "(J)V"},
        {"vibratePattern", "([JI)V"},
        {"vibrateWithAmplitude", "(JI)V"},
        {"systemVibrate", "(I)V"},
        {"cancelVibrate", "()V"},
        {"saveImage2Album", "([B)Z"},
        {"setActivityAlias", "(Ljava/lang/String;)V"},
        {"setActivityAliasImmediately", "(Ljava/lang/String;)Z"},
        {"getAdvertisingId", "()Ljava/lang/String;"},
        {"getAndroidSdkInt", "()I"},
    };
    return methods;
}

bool ActivityDeclares(const std::string& name, const std::string& signature) {
    for (const auto& m : ActivityMethods())
        if (name == m.name && signature == m.signature) return true;
    return false;
}

}  // namespace engine
