// Scene files come from archives: any input must load or fail with SceneFormatError, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/player.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_io.h"

namespace {

// A target component for scene input, with scalar, string, struct, reference and list fields, so
// that data naming "Sample" can reach the loading of each kind. A field has to be registered below
// under its name as well as declared here.
class Sample : public engine::Behaviour {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vector3 offset;
    engine::Color tint;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    std::vector<int> list;
};

bool Register() {
    engine::TypeRegistry::Instance()
        .Register<Sample>("Sample")
        .base<engine::Behaviour>()
        .field("count", &Sample::count)
        .field("speed", &Sample::speed)
        .field("label", &Sample::label)
        .field("offset", &Sample::offset)
        .field("tint", &Sample::tint)
        .field("target", &Sample::target)
        .field("anchor", &Sample::anchor)
        .field("list", &Sample::list);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer calls this function many times in one process; the static initialiser makes the
    // registration happen once, before the first load.
    static bool registered = Register();
    (void)registered;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto roots = engine::LoadSceneFromString(text, "fuzz.scene.json", nullptr);
        // Loaded roots are destroyed before the next input, so objects do not pile up from run to
        // run.
        for (auto* r : roots) engine::Object::DestroyImmediate(r);
    } catch (const engine::SceneFormatError&) {}
    // Outside the try block, so it also runs after a refused scene.
    engine::Player::Current().Step(0.02f);  // frees what was removed
    return 0;
}
