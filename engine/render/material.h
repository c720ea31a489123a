#pragma once
// Material: the named colour properties a shader reads. Renderers share a material asset until
// code asks for their own instance (Renderer::material).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Material final : public Object {
public:
    Material() = default;
    explicit Material(std::string name) : Object(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name = "") { return std::make_shared<Material>(std::move(name)); }
    // A copy of every property, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    bool HasProperty(std::string_view name) const { return colors_.find(name) != colors_.end(); }
    // Clear (all zero) when the material has no such colour.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);

private:
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
