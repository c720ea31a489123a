#pragma once
// Material: a shader and the named parameters it reads (floats, colours, vectors, textures).
// Renderers share a material asset until code asks for their own instance (Renderer::material).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/shader.h"

namespace engine {

class Texture;

class Material final : public Object {
public:
    Material() = default;
    explicit Material(std::string name) : Object(std::move(name)) {}
    explicit Material(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Material> Create(std::string name = "") {
        return std::make_shared<Material>(std::move(name));
    }
    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }
    // A copy of every property and the shader, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;
    // The material graphics draw with when they have none of their own ("UI/Default").
    static const std::shared_ptr<Material>& DefaultUI();

    // Null: the device draws with the shader its use implies (UI for canvases, unlit for meshes).
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    // The shader's queue unless set here.
    int renderQueue() const;
    void set_renderQueue(int queue) { renderQueue_ = queue; }

    bool HasProperty(std::string_view name) const;

    // Clear (all zero) when the material has no such colour.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);
    // Zero when unset.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Integers are floats to the shader.
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& v);
    // Null when unset.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    // "_Color" and "_MainTex".
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color(1, 1, 1, 1); }
    void set_color(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Parameters for the device, in name order.
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine
