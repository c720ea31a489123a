#include "engine/render/material.h"

namespace engine {

std::shared_ptr<Material> Material::Clone() const {
    auto copy = Create(name() + " (Instance)");
    copy->colors_ = colors_;
    return copy;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetColor(std::string_view name, const Color& c) {
    auto it = colors_.find(name);
    if (it == colors_.end())
        colors_.emplace(std::string(name), c);
    else
        it->second = c;
}

}  // namespace engine
