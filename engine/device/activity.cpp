#include "engine/device/activity.h"

#include "engine/device/clipboard.h"

namespace engine {

JavaValue DesktopActivity::Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) {
    if (method == "copy2Clipboard" && signature == "(Ljava/lang/String;)V") {
        Clipboard::SetText(std::get<std::string>(args.at(0)));
        return {};
    }
    ThrowNoSuchMethod(method, signature);
}

void SetCurrentActivity(std::shared_ptr<Activity> activity) {
    JavaRuntime::SetStaticField(kPlayerJavaClass, kCurrentActivityField,
                                activity ? JavaValue(JavaPeerPtr(std::move(activity))) : JavaValue());
}

void ThrowNoSuchMethod(const std::string& method, const std::string& signature) {
    throw JavaException("java.lang.NoSuchMethodError", method + signature);
}

}  // namespace engine
