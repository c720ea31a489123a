#pragma once
// The material EmojiText draws with: glyphs from the font atlas by the first UV set, as the UI
// shader draws them, and emoji from an emoji atlas by the cell the text writes into the second
// UV set. Data finds the shader by its name; code builds the material here.
#include <memory>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace hall {

inline constexpr std::string_view kEmojiShaderName = "UI/EmojiText";
// The material's texture property that holds the emoji atlas.
inline constexpr std::string_view kEmojiAtlasProperty = "_EmojiTex";

// Registered with the shader library on the first call, so Shader::Find knows the name after it.
const std::shared_ptr<engine::Shader>& EmojiShader();
// A material over the emoji shader with `atlas` as its emoji atlas.
std::shared_ptr<engine::Material> CreateEmojiMaterial(std::shared_ptr<engine::Texture> atlas);

}  // namespace hall
