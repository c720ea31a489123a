/*
 * Stores shader parameters in four maps, one per value type, and returns a fixed fallback when a
 * name is absent. Setters share one insert-or-overwrite helper. A getter searches just the map of
 * its own type, so a float stored under a name is not found as a colour.
 */
#include "engine/render/material.h"

#include "engine/render/texture.h"

namespace engine {
namespace {
template <class Map, class V>
void Put(Map& map, std::string_view name, V&& value) {
    // The maps compare with std::less<>, so the string_view is looked up directly and a
    // std::string is built just for a new name.
    auto it = map.find(name);
    if (it == map.end())
        map.emplace(std::string(name), std::forward<V>(value));
    else
        it->second = std::forward<V>(value);
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader)
    : Object(shader ? shader->name() : std::string()), shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = Create(name() + " (Instance)");
    copy->shader_ = shader_;
    copy->renderQueue_ = renderQueue_;
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    copy->vectors_ = vectors_;
    // Copies pointers, so both materials refer to the same texture objects, while a later
    // SetTexture on one leaves the other alone.
    copy->textures_ = textures_;
    return copy;
}

const std::shared_ptr<Material>& Material::DefaultUI() {
    // Built on the first call and shared by all callers, so a change to it shows wherever it is
    // used.
    static const std::shared_ptr<Material> material = [] {
        auto m = Create(Shader::Find(Shader::kUIDefault));
        m->set_name("Default UI Material");
        return m;
    }();
    return material;
}

int Material::renderQueue() const {
    // Negative means not set here: 3000 wins over the shader, and -1 hands the choice back to it.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : 2000;
}

bool Material::HasProperty(std::string_view name) const {
    return colors_.contains(name) || floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetColor(std::string_view name, const Color& c) { Put(colors_, name, c); }

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }

Vector4 Material::GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4{} : it->second;
}

void Material::SetVector(std::string_view name, const Vector4& v) { Put(vectors_, name, v); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Put(textures_, name, std::move(texture));
}

}  // namespace engine
