// Scene data of the particle classes. Each module is a map of its settings; a setting left out
// keeps its default. Curves are a number (a constant), {"min", "max"} (random between two
// constants), {"curve", "multiplier"} or {"curveMin", "curveMax", "multiplier"}, with keys as
// [time, value] or [time, value, inTangent, outTangent]. Colours are a colour, {"min", "max"},
// {"gradient"} or {"gradientMin", "gradientMax"}, a gradient being a list of {"time", "color"}.
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "engine/anim/particle_system.h"
#include "engine/anim/particle_system_renderer.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"

namespace engine {
namespace {

using Map = Variant::Map;
using Array = Variant::Array;

const Variant* Find(const Map& m, std::string_view key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

// Applies each present key through its reader; a key no reader knows is an error.
void ReadKeys(const Map& m, std::string_view what,
              const std::map<std::string, std::function<void(const Variant&)>, std::less<>>& readers) {
    // The loop runs over the keys of the data, not over the readers, so a setting left out is
    // never touched. Settings read before an unknown key throws stay applied.
    for (const auto& [key, value] : m) {
        auto it = readers.find(key);
        if (it == readers.end()) throw VariantTypeError("unknown setting '" + key + "' of " + std::string(what));
        it->second(value);
    }
}

// Writes the four-value form of a key, so tangents survive being saved and read back by CurveIn.
Variant CurveOut(const AnimationCurve& c) {
    Array keys;
    for (const Keyframe& k : c.keys()) keys.push_back(Array{k.time, k.value, k.inTangent, k.outTangent});
    return keys;
}

AnimationCurve CurveIn(const Variant& v) {
    std::vector<Keyframe> keys;
    for (const Variant& k : v.AsArray()) {
        Keyframe key;
        // A key may also be a map of time, value, inTangent and outTangent; a part left out keeps
        // the Keyframe default, and other names are passed over without an error.
        if (const auto* m = k.get_if<Map>()) {
            if (auto* x = Find(*m, "time")) key.time = static_cast<float>(x->AsNumber());
            if (auto* x = Find(*m, "value")) key.value = static_cast<float>(x->AsNumber());
            if (auto* x = Find(*m, "inTangent")) key.inTangent = static_cast<float>(x->AsNumber());
            if (auto* x = Find(*m, "outTangent")) key.outTangent = static_cast<float>(x->AsNumber());
        } else {
            const Array& a = k.AsArray();
            if (a.size() != 2 && a.size() != 4) throw VariantTypeError("a curve key is [time, value(, in, out)]");
            key.time = static_cast<float>(a[0].AsNumber());
            key.value = static_cast<float>(a[1].AsNumber());
            if (a.size() == 4) {
                key.inTangent = static_cast<float>(a[2].AsNumber());
                key.outTangent = static_cast<float>(a[3].AsNumber());
            }
        }
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

// The form written tells MinMaxIn which kind of value to rebuild, so the two must change together.
// A single constant is held in constantMax.
Variant MinMaxOut(const MinMaxCurve& c) {
    switch (c.mode) {
        case ParticleSystemCurveMode::Constant: return c.constantMax;
        case ParticleSystemCurveMode::TwoConstants: return Map{{"min", c.constantMin}, {"max", c.constantMax}};
        case ParticleSystemCurveMode::Curve:
            return Map{{"curve", CurveOut(c.curve)}, {"multiplier", c.curveMultiplier}};
        case ParticleSystemCurveMode::TwoCurves:
            // The upper of the two curves is held in curve, the same member the single-curve mode
            // uses, and is written as curveMax.
            return Map{
                {"curveMin", CurveOut(c.curveMin)}, {"curveMax", CurveOut(c.curve)}, {"multiplier", c.curveMultiplier}};
    }
    return c.constantMax;
}

// Tries the forms in a fixed order: number, curve, pair of curves, pair of constants. A pair
// counts only when both halves are there, so {"min": 1} alone reaches the throw, and a map with
// both curve and min is read as a curve.
MinMaxCurve MinMaxIn(const Variant& v) {
    if (v.type() == Variant::Type::Int || v.type() == Variant::Type::Number) return static_cast<float>(v.AsNumber());
    const Map& m = v.AsMap();
    // The multiplier matters to the curve forms only; beside min and max it has no effect.
    const float multiplier = Find(m, "multiplier") ? static_cast<float>(Find(m, "multiplier")->AsNumber()) : 1.f;
    if (auto* c = Find(m, "curve")) return MinMaxCurve(multiplier, CurveIn(*c));
    if (auto* lo = Find(m, "curveMin"), *hi = Find(m, "curveMax"); lo && hi)
        return MinMaxCurve(multiplier, CurveIn(*lo), CurveIn(*hi));
    if (auto* lo = Find(m, "min"), *hi = Find(m, "max"); lo && hi)
        return MinMaxCurve(static_cast<float>(lo->AsNumber()), static_cast<float>(hi->AsNumber()));
    throw VariantTypeError("a curve is a number, {min, max}, {curve} or {curveMin, curveMax}");
}

Variant GradientOut(const Gradient& g) {
    Array keys;
    for (const GradientColorKey& k : g.colorKeys()) keys.push_back(Map{{"time", k.time}, {"color", k.color}});
    return keys;
}

// Both parts of a key are required here, unlike the map keys of a curve, where a missing part
// falls back to its default.
Gradient GradientIn(const Variant& v) {
    std::vector<GradientColorKey> keys;
    for (const Variant& k : v.AsArray()) {
        const Map& m = k.AsMap();
        const Variant* time = Find(m, "time");
        const Variant* color = Find(m, "color");
        if (!time || !color) throw VariantTypeError("a gradient key is {time, color}");
        keys.push_back({color->To<Color>(), static_cast<float>(time->AsNumber())});
    }
    Gradient g;
    g.set_colorKeys(std::move(keys));
    return g;
}

// The single colour and the single gradient are held in the Max members, so these are written for
// the plain forms and the Min members are left out.
Variant MinMaxOut(const MinMaxGradient& g) {
    switch (g.mode) {
        case ParticleSystemGradientMode::Color: return g.colorMax;
        case ParticleSystemGradientMode::TwoColors: return Map{{"min", g.colorMin}, {"max", g.colorMax}};
        case ParticleSystemGradientMode::Gradient: return Map{{"gradient", GradientOut(g.gradientMax)}};
        case ParticleSystemGradientMode::TwoGradients:
            return Map{{"gradientMin", GradientOut(g.gradientMin)}, {"gradientMax", GradientOut(g.gradientMax)}};
    }
    return g.colorMax;
}

// A map is matched only against the structured forms, never as a plain colour; whatever isn't a
// map goes to To<Color>. As with curves, half a pair falls through to the throw.
MinMaxGradient GradientValueIn(const Variant& v) {
    if (const auto* m = v.get_if<Map>()) {
        if (auto* g = Find(*m, "gradient")) return MinMaxGradient(GradientIn(*g));
        if (auto* lo = Find(*m, "gradientMin"), *hi = Find(*m, "gradientMax"); lo && hi)
            return MinMaxGradient(GradientIn(*lo), GradientIn(*hi));
        if (auto* lo = Find(*m, "min"), *hi = Find(*m, "max"); lo && hi)
            return MinMaxGradient(lo->To<Color>(), hi->To<Color>());
        throw VariantTypeError("a colour is a colour, {min, max}, {gradient} or {gradientMin, gradientMax}");
    }
    return MinMaxGradient(v.To<Color>());
}

float Num(const Variant& v) { return static_cast<float>(v.AsNumber()); }

// Writes each setting even at its default. The names have to match the readers in MainIn, because
// ReadKeys throws on a name it doesn't know: a setting added here alone would make saved data
// unreadable.
Variant MainOut(const ParticleSystemMainModule& m) {
    return Map{{"duration", m.duration},
               {"loop", m.loop},
               {"startDelay", MinMaxOut(m.startDelay)},
               {"startLifetime", MinMaxOut(m.startLifetime)},
               {"startSpeed", MinMaxOut(m.startSpeed)},
               {"startSize", MinMaxOut(m.startSize)},
               {"startColor", MinMaxOut(m.startColor)},
               {"startRotation", MinMaxOut(m.startRotation)},
               {"gravityModifier", MinMaxOut(m.gravityModifier)},
               {"maxParticles", m.maxParticles},
               {"simulationSpace", static_cast<int>(m.simulationSpace)},
               {"scalingMode", static_cast<int>(m.scalingMode)},
               {"simulationSpeed", m.simulationSpeed},
               {"playOnAwake", m.playOnAwake}};
}

// The readers capture m by reference and run before ReadKeys returns. They write straight into the
// module, so a map with only {"loop": false} changes that one setting and keeps the rest.
void MainIn(ParticleSystemMainModule& m, const Variant& v) {
    ReadKeys(
        v.AsMap(), "main",
        {{"duration", [&](const Variant& x) { m.duration = Num(x); }},
         {"loop", [&](const Variant& x) { m.loop = x.AsBool(); }},
         {"startDelay", [&](const Variant& x) { m.startDelay = MinMaxIn(x); }},
         {"startLifetime", [&](const Variant& x) { m.startLifetime = MinMaxIn(x); }},
         {"startSpeed", [&](const Variant& x) { m.startSpeed = MinMaxIn(x); }},
         {"startSize", [&](const Variant& x) { m.startSize = MinMaxIn(x); }},
         {"startColor", [&](const Variant& x) { m.startColor = GradientValueIn(x); }},
         {"startRotation", [&](const Variant& x) { m.startRotation = MinMaxIn(x); }},
         {"gravityModifier", [&](const Variant& x) { m.gravityModifier = MinMaxIn(x); }},
         {"maxParticles", [&](const Variant& x) { m.maxParticles = static_cast<int>(x.AsInt()); }},
         {"simulationSpace",
          [&](const Variant& x) { m.simulationSpace = static_cast<ParticleSystemSimulationSpace>(x.AsInt()); }},
         {"scalingMode", [&](const Variant& x) { m.scalingMode = static_cast<ParticleSystemScalingMode>(x.AsInt()); }},
         {"simulationSpeed", [&](const Variant& x) { m.simulationSpeed = Num(x); }},
         {"playOnAwake", [&](const Variant& x) { m.playOnAwake = x.AsBool(); }}});
}

// Bursts are written with minCount and maxCount even if they were read from the count shorthand.
// The counts are shorts in memory and go out as int.
Variant EmissionOut(const ParticleSystemEmissionModule& e) {
    Array bursts;
    for (const auto& b : e.bursts)
        bursts.push_back(Map{{"time", b.time},
                             {"minCount", static_cast<int>(b.minCount)},
                             {"maxCount", static_cast<int>(b.maxCount)},
                             {"cycleCount", b.cycleCount},
                             {"repeatInterval", b.repeatInterval}});
    return Map{{"enabled", e.enabled}, {"rateOverTime", MinMaxOut(e.rateOverTime)}, {"bursts", bursts}};
}

void EmissionIn(ParticleSystemEmissionModule& e, const Variant& v) {
    ReadKeys(v.AsMap(), "emission",
             {{"enabled", [&](const Variant& x) { e.enabled = x.AsBool(); }},
              {"rateOverTime", [&](const Variant& x) { e.rateOverTime = MinMaxIn(x); }},
              {"bursts", [&](const Variant& x) {
                   // A bursts list replaces the present one instead of adding to it; data without
                   // the key leaves the bursts alone.
                   e.bursts.clear();
                   for (const Variant& item : x.AsArray()) {
                       // Each entry starts from the defaults, so {"time": 1} is one burst of 30
                       // particles at one second.
                       ParticleSystemBurst b;
                       // The count key sets both ends: 12 gives a burst of exactly 12, as
                       // EmitBetween then picks from a range of one.
                       ReadKeys(item.AsMap(), "a burst",
                                {{"time", [&](const Variant& y) { b.time = Num(y); }},
                                 {"count",
                                  [&](const Variant& y) { b.minCount = b.maxCount = static_cast<short>(y.AsInt()); }},
                                 {"minCount", [&](const Variant& y) { b.minCount = static_cast<short>(y.AsInt()); }},
                                 {"maxCount", [&](const Variant& y) { b.maxCount = static_cast<short>(y.AsInt()); }},
                                 {"cycleCount", [&](const Variant& y) { b.cycleCount = static_cast<int>(y.AsInt()); }},
                                 {"repeatInterval", [&](const Variant& y) { b.repeatInterval = Num(y); }}});
                       e.bursts.push_back(b);
                   }
               }}});
}

// The shape is written as its enum number, 4 for a cone, so renumbering the enum would change the
// meaning of saved scenes.
Variant ShapeOut(const ParticleSystemShapeModule& s) {
    return Map{{"enabled", s.enabled}, {"shapeType", static_cast<int>(s.shapeType)}, {"angle", s.angle},
               {"radius", s.radius},   {"radiusThickness", s.radiusThickness},       {"arc", s.arc},
               {"scale", s.scale}};
}

void ShapeIn(ParticleSystemShapeModule& s, const Variant& v) {
    ReadKeys(v.AsMap(), "shape",
             {{"enabled", [&](const Variant& x) { s.enabled = x.AsBool(); }},
              {"shapeType",
               [&](const Variant& x) {
                   const auto t = x.AsInt();
                   // The valid numbers have gaps, so they are tested one by one. EmitOne's switch
                   // handles these five; a new shape needs a case there, a value here and an entry
                   // in the message.
                   if (t != 0 && t != 4 && t != 5 && t != 10 && t != 12)
                       throw VariantTypeError("shapeType is 0 (sphere), 4 (cone), 5 (box), 10 (circle) or 12 (edge)");
                   s.shapeType = static_cast<ParticleSystemShapeType>(t);
               }},
              {"angle", [&](const Variant& x) { s.angle = Num(x); }},
              {"radius", [&](const Variant& x) { s.radius = Num(x); }},
              {"radiusThickness", [&](const Variant& x) { s.radiusThickness = Num(x); }},
              {"arc", [&](const Variant& x) { s.arc = Num(x); }},
              {"scale", [&](const Variant& x) { s.scale = x.To<Vector3>(); }}});
}

// Builds the registry entry for one module from its accessor and its pair of converters. The
// parameter type picks the non-const overload of the accessor, and setting the field changes the
// live module in place rather than building a new one, which is what lets partial data keep the
// other settings.
template <class Module>
FieldInfo ModuleField(std::string name, Module& (ParticleSystem::*module)(), Variant (*out)(const Module&),
                      void (*in)(Module&, const Variant&)) {
    return {std::move(name),
            [module, out](const Object& o) {
                // The accessor is the non-const one, so the const has to be cast away to call it;
                // out takes the module as const. The casts assume o is a ParticleSystem, which
                // holds as long as these entries are registered for that type.
                return out((const_cast<ParticleSystem&>(static_cast<const ParticleSystem&>(o)).*module)());
            },
            [module, in](Object& o, const Variant& v) { in((static_cast<ParticleSystem&>(o).*module)(), v); }};
}

template <class Module>
Variant LifetimeOut(const Module& m) {
    // if constexpr drops the branch not taken, so the colour module needs no size member and the
    // size module no color.
    if constexpr (std::is_same_v<Module, ParticleSystemSizeOverLifetimeModule>)
        return Map{{"enabled", m.enabled}, {"size", MinMaxOut(m.size)}};
    else
        return Map{{"enabled", m.enabled}, {"color", MinMaxOut(m.color)}};
}

void SizeIn(ParticleSystemSizeOverLifetimeModule& m, const Variant& v) {
    ReadKeys(v.AsMap(), "sizeOverLifetime",
             {{"enabled", [&](const Variant& x) { m.enabled = x.AsBool(); }},
              {"size", [&](const Variant& x) { m.size = MinMaxIn(x); }}});
}

void ColorIn(ParticleSystemColorOverLifetimeModule& m, const Variant& v) {
    ReadKeys(v.AsMap(), "colorOverLifetime",
             {{"enabled", [&](const Variant& x) { m.enabled = x.AsBool(); }},
              {"color", [&](const Variant& x) { m.color = GradientValueIn(x); }}});
}

}  // namespace

// Called from a static initialiser in particle_system.cpp, so it can't count on globals of other
// files being ready; the default material is looked up only inside the accessors, when a field is
// read or written. The field names are the keys of the scene data, so changing one breaks saved
// scenes.
void RegisterParticleTypes() {
    auto& r = TypeRegistry::Instance();
    r.Register<ParticleSystem>("ParticleSystem")
        .base("Component")
        .field(ModuleField<ParticleSystemMainModule>("main", &ParticleSystem::main, MainOut, MainIn))
        .field(
            ModuleField<ParticleSystemEmissionModule>("emission", &ParticleSystem::emission, EmissionOut, EmissionIn))
        .field(ModuleField<ParticleSystemShapeModule>("shape", &ParticleSystem::shape, ShapeOut, ShapeIn))
        .field(ModuleField<ParticleSystemSizeOverLifetimeModule>("sizeOverLifetime", &ParticleSystem::sizeOverLifetime,
                                                                 LifetimeOut<ParticleSystemSizeOverLifetimeModule>,
                                                                 SizeIn))
        .field(ModuleField<ParticleSystemColorOverLifetimeModule>(
            "colorOverLifetime", &ParticleSystem::colorOverLifetime, LifetimeOut<ParticleSystemColorOverLifetimeModule>,
            ColorIn))
        .field({"randomSeed",
                [](const Object& o) {
                    // Going through a 64-bit integer keeps large seeds positive: 4294967295 is
                    // written as such and not as -1.
                    return Variant(static_cast<std::int64_t>(static_cast<const ParticleSystem&>(o).randomSeed()));
                },
                [](Object& o, const Variant& v) {
                    // The cast wraps modulo 2^32, so a seed given as -1 becomes 4294967295.
                    static_cast<ParticleSystem&>(o).set_randomSeed(static_cast<std::uint32_t>(v.AsInt()));
                }})
        .property("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed, &ParticleSystem::set_useAutoRandomSeed);
    r.Register<ParticleSystemRenderer>("ParticleSystemRenderer")
        .base("BillboardRenderer")
        .field({"material",
                [](const Object& o) {
                    const auto& m = static_cast<const ParticleSystemRenderer&>(o).sharedMaterial();
                    // The default material is written as an empty value, so a scene doesn't name
                    // it; the setter puts the default back when it reads a null material.
                    return m == ParticleSystemRenderer::DefaultMaterial() ? Variant() : Variant::From(m);
                },
                [](Object& o, const Variant& v) {
                    auto m = v.To<std::shared_ptr<Material>>();
                    static_cast<ParticleSystemRenderer&>(o).set_sharedMaterial(
                        m ? std::move(m) : ParticleSystemRenderer::DefaultMaterial());
                }})
        .field({"sortMode",
                [](const Object& o) {
                    // Stored as the enum's number, like the shape type, so the numbers are part of
                    // the scene format.
                    return Variant(static_cast<int>(static_cast<const ParticleSystemRenderer&>(o).sortMode()));
                },
                [](Object& o, const Variant& v) {
                    static_cast<ParticleSystemRenderer&>(o).set_sortMode(
                        static_cast<ParticleSystemSortMode>(v.AsInt()));
                }});
}

}  // namespace engine
