#include "ui/emoji_material.h"

#include <string>

namespace hall {

const std::shared_ptr<engine::Shader>& EmojiShader() {
    static const std::shared_ptr<engine::Shader> shader = engine::Shader::Register({
        std::string(kEmojiShaderName),
        R"(
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV0;
in vec2 a_UV1;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec4 v_Color;
out vec2 v_UV;
out vec2 v_EmojiUV;
void main() {
    v_Color = a_Color;
    v_UV = a_UV0;
    v_EmojiUV = a_UV1;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)",
        // An emoji's cell is inset from its edges, so its second UV set is never zero; glyphs
        // leave it zero. The emoji keeps its own colours: only the text's alpha applies.
        R"(
in vec4 v_Color;
in vec2 v_UV;
in vec2 v_EmojiUV;
uniform sampler2D _MainTex;
uniform sampler2D _EmojiTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    if (v_EmojiUV.x > 0.0 || v_EmojiUV.y > 0.0)
        o_Color = texture(_EmojiTex, v_EmojiUV) * vec4(1.0, 1.0, 1.0, v_Color.a) * _Color;
    else
        o_Color = texture(_MainTex, v_UV) * v_Color * _Color;
}
)",
        engine::BlendMode::Alpha,
        false,
        false,
        3000,
        {{"RenderType", "Transparent"}},
    });
    return shader;
}

std::shared_ptr<engine::Material> CreateEmojiMaterial(std::shared_ptr<engine::Texture> atlas) {
    auto material = engine::Material::Create(EmojiShader());
    material->set_name("EmojiText Material");
    material->SetTexture(kEmojiAtlasProperty, std::move(atlas));
    return material;
}

}  // namespace hall
