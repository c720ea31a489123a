/*
 * Holds the process-wide table of shaders by name, filled with the built-in GLSL programs when
 * first used. Find and Register share that table under one mutex, along with the set of names
 * already reported missing. The error shader lives outside the table in its own static. Shaders
 * are handed out as shared pointers, so replacing a table entry leaves existing holders with the
 * shader they have.
 */
#include "engine/render/shader.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/core/debug.h"

namespace engine {
namespace {

// Shared vertex stage: positions through model and view-projection, the rest passed on.
constexpr const char* kStandardVertex = R"(
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV0;
in vec3 a_Normal;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec4 v_Color;
out vec2 v_UV;
out vec3 v_Normal;
void main() {
    v_Color = a_Color;
    v_UV = a_UV0;
    v_Normal = mat3(u_Model) * a_Normal;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

// Each entry is filled by position: name, vertex stage, fragment stage, blend mode, depth test,
// depth write, render queue, tags. The two depth flags are adjacent bools, so swapping them would
// compile silently.
std::vector<ShaderSource> BuiltIns() {
    std::vector<ShaderSource> out;
    // UI: texture times vertex colour times the material tint, straight alpha.
    out.push_back({std::string(Shader::kUIDefault),
                   kStandardVertex,
                   R"(
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color * _Color; }
)",
                   BlendMode::Alpha,
                   false,
                   false,
                   3000,
                   {{"RenderType", "Transparent"}}});
    // Alpha is forced to 1 and vertex colour is not read, so only the texture and tint decide the
    // picture.
    out.push_back({std::string(Shader::kUnlitTexture),
                   kStandardVertex,
                   R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = vec4((texture(_MainTex, v_UV) * _Color).rgb, 1.0); }
)",
                   BlendMode::Opaque,
                   true,
                   true,
                   2000,
                   {{"RenderType", "Opaque"}}});
    out.push_back({std::string(Shader::kUnlitColor),
                   kStandardVertex,
                   R"(
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = vec4(_Color.rgb, 1.0); }
)",
                   BlendMode::Opaque,
                   true,
                   true,
                   2000,
                   {{"RenderType", "Opaque"}}});
    // Four factors multiply, alpha included: texture alpha 0.5 with vertex alpha 0.5 and both
    // tints at 1 gives 0.25. Depth is tested but not written, so nearer opaque surfaces hide it
    // while it hides nothing drawn later.
    out.push_back({std::string(Shader::kUnlitTransparent),
                   kStandardVertex,
                   R"(
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _TintColor;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color * _Color * _TintColor; }
)",
                   BlendMode::Alpha,
                   true,
                   false,
                   3000,
                   {{"RenderType", "Transparent"}}});
    // One directional light (Lambert) over an ambient term.
    out.push_back({std::string(Shader::kSimpleLit),
                   kStandardVertex,
                   R"(
in vec4 v_Color;
in vec2 v_UV;
in vec3 v_Normal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color;
    float lambert = max(dot(normalize(v_Normal), normalize(u_LightDir)), 0.0);
    vec3 lit = albedo.rgb * (u_Ambient.rgb + u_LightColor.rgb * lambert);
    o_Color = vec4(lit, 1.0);
}
)",
                   BlendMode::Opaque,
                   true,
                   true,
                   2000,
                   {{"RenderType", "Opaque"}}});
    // Copies the texture unchanged, alpha included, with no tint and no depth use. It has no tags,
    // so GetTag answers empty for it.
    out.push_back({std::string(Shader::kBlitCopy), kStandardVertex, R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)",
                   BlendMode::Opaque, false, false, 2000});
    return out;
}

struct Library {
    std::mutex mutex;
    // The transparent comparator lets Find look up a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    std::set<std::string, std::less<>> reportedMissing;
    Library() {
        for (auto& s : BuiltIns()) {
            // The name is copied out first because the source that holds it is moved from in the
            // same call that uses it as the key.
            auto name = s.name;
            shaders.emplace(std::move(name), std::make_shared<Shader>(std::move(s)));
        }
    }
};

Library& TheLibrary() {
    // Built on first call, so code registering shaders from static initializers in other files
    // finds the built-ins already in place.
    static Library library;
    return library;
}

}  // namespace

// The base is initialized before source_, so the name is read while the source is still whole.
Shader::Shader(ShaderSource source) : Object(source.name), source_(std::move(source)) {}

// The first tag with exactly this name wins. The view points into the shader's own strings and is
// valid only while the shader lives.
std::string_view Shader::GetTag(std::string_view name) const {
    for (const auto& [key, value] : source_.tags)
        if (key == name) return value;
    return {};
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& lib = TheLibrary();
    std::unique_lock lock(lib.mutex);
    auto it = lib.shaders.find(name);
    if (it != lib.shaders.end()) return it->second;
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // missing name.
    if (lib.reportedMissing.insert(std::string(name)).second) {
        // The lock is released before logging so that the library is not held while the logger
        // runs.
        lock.unlock();
        Debug::LogError("Shader not found: \"" + std::string(name) + "\"");
    }
    return nullptr;
}

std::shared_ptr<Shader> Shader::Register(ShaderSource source) {
    auto shader = std::make_shared<Shader>(std::move(source));
    auto& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.shaders.insert_or_assign(shader->name(), shader);
    // A name that was asked for too early is no longer counted as missing once it is registered.
    lib.reportedMissing.erase(shader->name());
    return shader;
}

const std::shared_ptr<Shader>& Shader::ErrorShader() {
    static const std::shared_ptr<Shader> error = std::make_shared<Shader>(
        ShaderSource{std::string(kError), kStandardVertex,
                     "out vec4 o_Color;\nvoid main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); }\n", BlendMode::Opaque,
                     true, true, 2000});
    return error;
}

}  // namespace engine
