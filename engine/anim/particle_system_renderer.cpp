/*
 * Turns the particles of the system on the same object into camera-facing quads appended to the
 * caller's vertex list. AppendQuads first sorts a list of indices by the chosen mode, then walks
 * it and builds four vertices per visible particle from its size, colour, rotation and world
 * position. The particles themselves are not reordered, and vertices already in the list stay in
 * place.
 */
#include "engine/anim/particle_system_renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Built on the first call and shared, so a change made to it shows on each renderer still using
// it.
const std::shared_ptr<Material>& ParticleSystemRenderer::DefaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create(Shader::Find(Shader::kUnlitTransparent));
        m->set_name("Default-Particle");
        // Set, not implied: a fade of the tint starts from white, not from an unset clear.
        m->SetColor("_TintColor", Color::white());
        return m;
    }();
    return material;
}

ParticleSystemRenderer::ParticleSystemRenderer() { set_sharedMaterial(DefaultMaterial()); }

void ParticleSystemRenderer::AppendQuads(const Camera& camera, std::vector<DrawVertex>& out) const {
    const auto* ps = gameObject() ? gameObject()->GetComponent<ParticleSystem>() : nullptr;
    if (!ps || ps->particleCount() == 0) return;
    const auto& particles = ps->particles();
    const Transform* t = transform();
    const bool local = ps->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Vector3 scale = ps->ParticleScale();
    const Vector3 origin = t->position();
    const Quaternion rotation = t->rotation();
    const Transform* eye = camera.transform();
    const Vector3 right = eye ? eye->right() : Vector3::right();
    const Vector3 up = eye ? eye->up() : Vector3::up();
    const Vector3 eyeAt = eye ? eye->position() : Vector3{};
    const Vector3 viewAxis = eye ? eye->forward() : Vector3::forward();
    auto worldOf = [&](const Particle& p) {
        // Local particles are scaled, then rotated, then moved by the transform; world ones are
        // used as they stand.
        return local ? origin + rotation * Vector3::Scale(scale, p.position) : p.position;
    };

    // Kept between calls to save allocations; the resize and iota below reset it to stored order.
    thread_local std::vector<std::uint32_t> order;
    order.resize(particles.size());
    std::iota(order.begin(), order.end(), 0u);
    switch (sortMode_) {
        case ParticleSystemSortMode::None: break;
        case ParticleSystemSortMode::Distance: {
            thread_local std::vector<float> depth;
            depth.resize(particles.size());
            // Depth runs along the view axis, not in a straight line: a particle 3 to the right
            // and 4 ahead has depth 4, not 5.
            for (std::size_t i = 0; i < particles.size(); ++i)
                depth[i] = Vector3::Dot(worldOf(particles[i]) - eyeAt, viewAxis);
            std::stable_sort(order.begin(), order.end(),
                             [](std::uint32_t a, std::uint32_t b) { return depth[a] > depth[b]; });
            break;
        }
        case ParticleSystemSortMode::OldestInFront:
            // Later quads cover earlier ones, so ascending age puts the oldest on top: ages 1, 3,
            // 2 are drawn as 1, 2, 3. Equal ages keep their stored order.
            std::stable_sort(order.begin(), order.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return particles[a].age < particles[b].age; });
            break;
        case ParticleSystemSortMode::YoungestInFront:
            std::stable_sort(order.begin(), order.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return particles[a].age > particles[b].age; });
            break;
    }

    const auto& sizeOverLifetime = ps->sizeOverLifetime();
    const auto& colorOverLifetime = ps->colorOverLifetime();
    out.reserve(out.size() + particles.size() * 4);
    for (std::uint32_t i : order) {
        const Particle& p = particles[i];
        const float age = p.normalizedAge();
        float size = p.startSize;
        if (sizeOverLifetime.enabled) size *= sizeOverLifetime.size.Evaluate(age, p.random);
        Color color = p.startColor;
        if (colorOverLifetime.enabled) color = Multiply(color, colorOverLifetime.color.Evaluate(age, p.random));
        const float hx = 0.5f * size * std::abs(scale.x);
        const float hy = 0.5f * size * std::abs(scale.y);
        // Negated tests drop a NaN size as well as a zero or negative one.
        if (!(hx > 0) || !(hy > 0)) continue;
        // Positive rotation turns the quad clockwise on screen.
        const float c = std::cos(p.rotation), s = std::sin(p.rotation);
        // At a quarter turn c is 0 and s is 1, so ax points down and ay points right: the quad's
        // top edge moves to the right.
        const Vector3 ax = (right * c - up * s) * hx;
        const Vector3 ay = (right * s + up * c) * hy;
        const Vector3 at = worldOf(p);
        const Color32 c32 = Color32::FromColor(color);
        out.push_back({at - ax - ay, c32, {0, 0}, {}});
        out.push_back({at - ax + ay, c32, {0, 1}, {}});
        out.push_back({at + ax + ay, c32, {1, 1}, {}});
        out.push_back({at + ax - ay, c32, {1, 0}, {}});
    }
}

}  // namespace engine
