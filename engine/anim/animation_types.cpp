// The animator for scene data, the state behaviour base, and archive entries that become
// controllers and clips.
#include <mutex>

#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAnimationTypes() {
    static std::once_flag once;
    // Repeated calls register nothing again; a call that throws leaves the flag unset, so the next
    // one tries once more.
    std::call_once(once, [] {
        auto& r = TypeRegistry::Instance();
        r.Register<StateMachineBehaviour>("StateMachineBehaviour").base<Object>().abstract();
        r.Register<Animator>("Animator")
            .base<Behaviour>()
            .property("speed", &Animator::speed, &Animator::set_speed)
            .field({"controller",
                    [](const Object& o) {
                        return Variant::From(static_cast<const Animator&>(o).runtimeAnimatorController());
                    },
                    [](Object& o, const Variant& v) {
                        // Going through the setter makes a controller assigned from data build its
                        // layers, parameters and behaviours just as one assigned from code does.
                        static_cast<Animator&>(o).set_runtimeAnimatorController(
                            v.To<std::shared_ptr<AnimatorController>>());
                    }});
        // A maker pairs two functions: one parses an entry's bytes into an object, the other tells
        // whether an object is of the wanted type, answering false for null.
        RegisterAssetMaker(AssetType::AnimatorController,
                           {[](std::string entry, std::vector<std::uint8_t> bytes) -> std::shared_ptr<Object> {
                                return AnimatorController::Parse(
                                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), entry);
                            },
                            [](const Object* o) { return dynamic_cast<const AnimatorController*>(o) != nullptr; }});
        RegisterAssetMaker(AssetType::AnimationClip,
                           {[](std::string entry, std::vector<std::uint8_t> bytes) -> std::shared_ptr<Object> {
                                // The text view borrows bytes, which stay alive for the call. The
                                // entry name serves as sourceName, so a malformed clip is reported
                                // under it.
                                return AnimationClip::Parse(
                                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), entry);
                            },
                            [](const Object* o) { return dynamic_cast<const AnimationClip*>(o) != nullptr; }});
    });
}

}  // namespace engine
