#pragma once
// Shader: a named program the device compiles from GLSL written in the subset OpenGL 3.3 core
// and OpenGL ES 3.0 share (the device adds the version line). Materials name their shader;
// `Shader::Find` looks names up among the built-in shaders and those registered later
// (image-effect shaders register themselves).
//
// What every shader may read:
//   attributes  a_Position (vec3), a_Color (vec4, straight alpha), a_UV0, a_UV1 (vec2), a_Normal (vec3)
//   uniforms    u_Model, u_ViewProj (mat4), u_LightDir (vec3, towards the light), u_LightColor,
//               u_Ambient (vec4), and the material's own: floats as float, colours and vectors as
//               vec4, textures as sampler2D plus <name>_TexelSize (vec4: 1/w, 1/h, w, h)
//   output      o_Color (vec4)
// Materials' colours default to white and textures to the white texture, so unset parameters
// leave a picture unchanged.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

struct ShaderSource {
    std::string name;
    std::string vertex;
    std::string fragment;
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    int renderQueue = 2000;  // below 2500 opaque (front to back), above transparent (back to front)
    // Name/value tags ("RenderType" = "Opaque"), which replacement shaders select by.
    std::vector<std::pair<std::string, std::string>> tags;
};

class Shader final : public Object {
public:
    explicit Shader(ShaderSource source);

    // Null (and one log line per name) when no shader has that name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Adds or replaces a shader; later Find calls return it.
    static std::shared_ptr<Shader> Register(ShaderSource source);
    // The shader drawn in place of one that fails to compile or is missing: flat magenta.
    static const std::shared_ptr<Shader>& ErrorShader();

    const ShaderSource& source() const { return source_; }
    int renderQueue() const { return source_.renderQueue; }
    // Empty when the shader has no such tag.
    std::string_view GetTag(std::string_view name) const;
    bool isSupported() const { return true; }

    // Built-in names.
    static constexpr std::string_view kUIDefault = "UI/Default";
    static constexpr std::string_view kUnlitTexture = "Unlit/Texture";
    static constexpr std::string_view kUnlitColor = "Unlit/Color";
    static constexpr std::string_view kUnlitTransparent = "Unlit/Transparent";
    static constexpr std::string_view kSimpleLit = "Legacy Shaders/Diffuse";
    static constexpr std::string_view kBlitCopy = "Hidden/BlitCopy";
    static constexpr std::string_view kError = "Hidden/InternalErrorShader";

private:
    ShaderSource source_;
};

}  // namespace engine
