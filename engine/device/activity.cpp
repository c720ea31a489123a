/*
 * Stands in for the Android activity on a desktop: calls arrive as a method name, a signature and
 * arguments, and Invoke picks the matching branch. Some branches answer at once, some only log or
 * record the request, and those with a callback queue a message on a timer, to be sent after a
 * configured delay. One mutex guards the timer, the vibration list, the saved image list and the
 * purchase counter. The free functions at the end place an activity where Java-style callers look
 * for it and raise the error for an unknown method.
 */
#include "engine/device/activity.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/device/activity_methods.h"
#include "engine/device/clipboard.h"
#include "engine/device/handheld.h"
#include "engine/device/native_message.h"

namespace engine {
namespace {

void Say(const std::string& line) { Debug::Log("[DesktopActivity] " + line); }

// These throw when the index is out of range or the type differs, so each branch must ask for what
// its signature declares. Text returns a reference into args, valid only as long as args.
const std::string& Text(const JavaArgs& args, std::size_t i) { return std::get<std::string>(args.at(i)); }
std::int64_t Long(const JavaArgs& args, std::size_t i) { return std::get<std::int64_t>(args.at(i)); }
std::int32_t Int(const JavaArgs& args, std::size_t i) { return std::get<std::int32_t>(args.at(i)); }

// Answers as the Java side writes them: members in this order, ill-formed UTF-8 replaced.
std::string JsonAnswer(const nlohmann::ordered_json& answer) {
    // The -1 keeps the answer on one line. Without the replace handler, dump throws on ill-formed
    // UTF-8 in, say, an order string.
    return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Stable per machine and not the machine id itself: a hash of it (or of the host name).
std::string DesktopDeviceId() {
    std::string seed;
    std::ifstream in("/etc/machine-id");
    std::getline(in, seed);
    // The seed is empty when the file is missing, unreadable or starts with a blank line. The last
    // byte of host stays zero, so a cut-off name still ends properly.
    if (seed.empty()) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        seed = host;
    }
    std::uint64_t h = 1469598103934665603ull;
    // Unsigned char keeps bytes above 127 from being sign-extended, and the uint64 product wraps
    // by definition. Any change to the prefix or constants gives every machine a new id.
    for (unsigned char c : "talmorex-hall:" + seed) h = (h ^ c) * 1099511628211ull;
    std::ostringstream out;
    out << "desktop-" << std::hex << h;
    return out.str();
}

namespace {

// Judges by the leading bytes; data too short or not recognised gets ".bin" and is still saved.
const char* ImageExtension(const JavaBytes& b) {
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return ".png";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ".jpg";
    return ".bin";
}

std::string Joined(const JavaLongs& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

}  // namespace

DesktopActivity::DesktopActivity() : DesktopActivity(Options{}) {}
DesktopActivity::DesktopActivity(Options options) : options_(std::move(options)) {}

// "pt_BR.UTF-8" becomes "pt-BR" and "sr_RS@latin" becomes "sr-RS". "C.UTF-8" is cut to "C" first,
// so it falls back to "en-US".
std::string DesktopActivity::LanguageFromLocale(const std::string& locale) {
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") return "en-US";
    auto underscore = tag.find('_');
    if (underscore != std::string::npos) tag[underscore] = '-';
    return tag;
}

void DesktopActivity::AnswerLater(const std::string& method, std::optional<std::string> payload) {
    std::lock_guard lock(mutex_);
    if (!timer_) timer_ = std::make_unique<NativeTimer>();
    // The callback captures copies and not `this`, so it does not depend on the activity's fields
    // when it fires. The timer is made on first use, under the lock.
    timer_->After(options_.answerDelaySeconds, [object = options_.messageObject, method, payload = std::move(payload)] {
        NativeMessage::Send(object, method, payload);
    });
}

void DesktopActivity::Record(const std::string& method, JavaLongs values) {
    Say(method + "(" + Joined(values) + ") recorded; the desktop has no motor");
    Handheld::Vibrate();
    std::lock_guard lock(mutex_);
    vibrations_.push_back({method, std::move(values)});
}

std::vector<DesktopActivity::Vibration> DesktopActivity::vibrations() const {
    std::lock_guard lock(mutex_);
    return vibrations_;
}

std::vector<std::string> DesktopActivity::savedImages() const {
    std::lock_guard lock(mutex_);
    return savedImages_;
}

bool DesktopActivity::SaveImage(const JavaBytes& bytes) {
    if (bytes.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(Application::persistentDataPath()) / "Album";
    fs::create_directories(folder, ec);
    // Held from choosing the number to storing the path, so two saves at once cannot take the same
    // name. A failed save adds nothing, and its number is used again.
    std::lock_guard lock(mutex_);
    fs::path file = folder / ("image_" + std::to_string(savedImages_.size() + 1) + ImageExtension(bytes));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
    savedImages_.push_back(file.string());
    return true;
}

JavaValue DesktopActivity::Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) {
    // Name and signature are checked together here, so the branches below compare the name alone.
    if (!ActivityDeclares(method, signature)) ThrowNoSuchMethod(method, signature);

    if (method == "genRoyalID") {
        static const std::string id = DesktopDeviceId();
        return id;
    }
    if (method == "getDeviceLanguage") {
        // The first variable that is set and not empty wins, LC_ALL overriding the others.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
        return std::string("en-US");
    }
    if (method == "getAbsolutePath") return Application::persistentDataPath();
    if (method == "checkIsEmulator") return true;
    if (method == "getAdvertisingId") return std::string("00000000-0000-0000-0000-000000000000");
    if (method == "getAndroidSdkInt") return std::int32_t{33};
    if (method == "showToast") {
        Say("Toast: " + Text(args, 0));
        return {};
    }
    if (method == "copy2Clipboard") {
        Clipboard::SetText(Text(args, 0));
        return {};
    }
    if (method == "installAPK") {
        // Never installs or runs the file: the desktop has no package installer.
        Say("installAPK ignored on the desktop: " + Text(args, 0));
        return {};
    }
    if (method == "gotoGooglePlayStore") {
        Say("Store page not opened on the desktop: " + Text(args, 0));
        return {};
    }
    if (method == "setActivityAlias" || method == "setActivityAliasImmediately") {
        Say(method + ": launcher alias " + Text(args, 0) + " noted");
        if (method == "setActivityAlias") return {};
        return true;
    }
    if (method == "saveImage2Album") {
        bool saved = SaveImage(std::get<JavaBytes>(args.at(0)));
        Say(saved ? "saveImage2Album: saved" : "saveImage2Album: nothing saved");
        return saved;
    }
    if (method == "vibrate") {
        Record(method, {Long(args, 0)});
        return {};
    }
    if (method == "vibrateWithAmplitude") {
        Record(method, {Long(args, 0), Int(args, 1)});
        return {};
    }
    if (method == "vibratePattern") {
        // Copied so that the second argument can be appended: {0, 100, 50} with -1 is recorded as
        // 0,100,50,-1.
        JavaLongs values = std::get<JavaLongs>(args.at(0));
        values.push_back(Int(args, 1));
        Record(method, std::move(values));
        return {};
    }
    if (method == "systemVibrate") {
        Record(method, {Int(args, 0)});
        return {};
    }
    if (method == "cancelVibrate") {
        Record(method, {});
        return {};
    }
    if (method == "showInAppReview") {
        Say("showInAppReview: no review flow on the desktop");
        AnswerLater("OnGoogleInAppReviewResponse", JsonAnswer({{"code", 0}, {"msg", "desktop: no review flow"}}));
        return {};
    }
    if (method == "getImageContent") {
        // No picker on the desktop: the answer is what a cancelled pick sends.
        Say("getImageContent: no photo picker on the desktop");
        AnswerLater("OnReturnImageBytes", std::nullopt);
        return {};
    }
    if (method == "requestGooglePlayPay") {
        const std::string& order = Text(args, 0);
        const std::string& sku = Text(args, 1);
        int n;
        {
            // The block ends the lock before AnswerLater, which takes the same mutex. Each
            // purchase gets its own number, the first being 1.
            std::lock_guard lock(mutex_);
            n = ++purchases_;
        }
        Say("requestGooglePlayPay: order " + order + ", sku " + sku);
        AnswerLater("OnAndroidPayRespone", JsonAnswer({{"code", 0},
                                                       {"order", order},
                                                       {"sku", sku},
                                                       {"purchaseToken", "desktop-token-" + std::to_string(n)}}));
        return std::int32_t{0};
    }
    if (method == "requestGooglePlayConsume") {
        Say("requestGooglePlayConsume: sku " + Text(args, 0));
        AnswerLater("OnAndroidConsumeRespone", JsonAnswer({{"code", 0}, {"sku", Text(args, 0)}}));
        return {};
    }
    if (method == "requestGooglePlayQuery") {
        Say("requestGooglePlayQuery: " + Text(args, 0));
        return {};
    }
    // Reached when a method is declared but no branch above handles it.
    ThrowNoSuchMethod(method, signature);
}

void SetCurrentActivity(std::shared_ptr<Activity> activity) {
    // A null activity clears the field to an empty value instead of storing a null peer.
    JavaRuntime::SetStaticField(kPlayerJavaClass, kCurrentActivityField,
                                activity ? JavaValue(JavaPeerPtr(std::move(activity))) : JavaValue());
}

void ThrowNoSuchMethod(const std::string& method, const std::string& signature) {
    throw JavaException("java.lang.NoSuchMethodError", method + signature);
}

}  // namespace engine
