// Particle systems at a fixed moment, drawn for real: a fountain over a camera canvas's panel
// (scaled with the canvas, in its pixels), a ring behind the panel, and a child sphere burst that
// the fountain's Simulate carries along.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/anim/particle_system_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/golden/golden.h"

using namespace engine;
namespace ui = engine::ui;

namespace {

// A soft round dot: white, alpha falling from the centre to the rim.
std::shared_ptr<Texture2D> Dot() {
    auto t = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Adding 0.5 samples at pixel centres, and the rest maps the 16 pixels onto -1 to 1: x
            // = 0 gives -7.5 / 8 = -0.9375.
            const float dx = (static_cast<float>(x) + 0.5f - 8) / 8, dy = (static_cast<float>(y) + 0.5f - 8) / 8;
            // The corners lie about 1.33 from the centre, where the alpha would be negative
            // without the clamp. The four middle pixels reach about 0.91.
            const float a = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            t->SetPixel(x, y, Color(1, 1, 1, a));
        }
    t->Apply();
    return t;
}

GameObject* Node(Transform* parent, const char* name, Vector2 anchoredAt) {
    auto go = GameObject::Create(name);
    // The rect transform is added before transform() is read, because AsRect below needs the
    // node's transform to be one.
    go->AddComponent<ui::RectTransform>();
    go->transform()->SetParent(parent, false);
    ui::AsRect(go->transform())->set_anchoredPosition(anchoredAt);
    // The local owner ends here, so the pointer is good only while the scene keeps the node;
    // callers must not treat it as owning.
    return go.get();
}

ParticleSystem* System(GameObject* go, std::uint32_t seed, const std::shared_ptr<Material>& material) {
    // The object stays inactive while it is set up, and is left that way. The caller finishes the
    // settings and then activates it, so no system runs with half of them in place.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->set_useAutoRandomSeed(false);
    // A fixed seed repeats the same random lifetimes, speeds and sizes on each run, without which
    // no stored picture could match.
    ps->set_randomSeed(seed);
    ps->main().scalingMode = ParticleSystemScalingMode::Hierarchy;
    // Activation must not start the clock; time moves through Simulate alone, to an exact moment.
    ps->main().playOnAwake = false;
    go->AddComponent<ParticleSystemRenderer>()->set_sharedMaterial(material);
    return ps;
}

TEST(ParticleGolden, AFountainOverACanvasPanelARingBehindItAndAChildBurst) {
    golden::HeadlessRenderer r(320, 240);
    ASSERT_TRUE(r.ok()) << r.error();
    auto camObject = GameObject::Create("Main Camera");
    auto* camera = camObject->AddComponent<Camera>();
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor({0.05f, 0.06f, 0.12f, 1});

    auto canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->set_renderMode(ui::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(camera);
    canvas->set_planeDistance(5);
    auto* panel = Node(canvasObject->transform(), "Panel", {0, -20});
    ui::AsRect(panel->transform())->set_sizeDelta({220, 90});
    panel->AddComponent<ui::Image>()->set_color({0.2f, 0.3f, 0.55f, 1});

    auto material = Material::Create(Shader::Find(Shader::kUnlitTransparent));
    material->set_mainTexture(Dot());

    // Fountain: a narrow cone aimed up, pulled back down, yellow to red, shrinking and fading.
    auto* fountainNode = Node(canvasObject->transform(), "Fountain", {0, -60});
    // The cone points along the node's z axis, and this turn makes that axis point up on the
    // canvas.
    fountainNode->transform()->set_localRotation(Quaternion::Euler(-90, 0, 0));
    ParticleSystem* fountain = System(fountainNode, 5, material);
    fountain->gameObject()->GetComponent<ParticleSystemRenderer>()->set_sortingOrder(1);
    auto& m = fountain->main();
    m.startLifetime = MinMaxCurve(1.2f, 1.6f);
    m.startSpeed = MinMaxCurve(150.f, 190.f);
    m.startSize = MinMaxCurve(10.f, 18.f);
    m.gravityModifier = 0.6f;
    fountain->emission().rateOverTime = 60.f;
    fountain->shape().angle = 12;
    fountain->shape().radius = 4;
    fountain->sizeOverLifetime().enabled = true;
    // A straight line from 1 at birth to 0.3 at the end of life, scaled by 1: a particle born at
    // size 10 shrinks towards 3.
    fountain->sizeOverLifetime().size = MinMaxCurve(1.f, AnimationCurve::Linear(0, 1, 1, 0.3f));
    Gradient fire;
    // The keys carry alpha along with the colour, and its values 1, 0.8 and 0 do the fading.
    fire.set_colorKeys(
        {{Color(1, 0.95f, 0.4f, 1), 0}, {Color(1, 0.4f, 0.1f, 0.8f), 0.6f}, {Color(0.8f, 0.1f, 0.1f, 0), 1}});
    fountain->colorOverLifetime().enabled = true;
    fountain->colorOverLifetime().color = fire;

    // A child burst from a sphere at the fountain's top, white to cyan.
    auto* burstNode = Node(fountainNode->transform(), "Burst", {});
    // Offsets along z rise up the canvas because the parent is turned, so this is 110 units above
    // the fountain.
    burstNode->transform()->set_localPosition({0, 0, 110});
    ParticleSystem* burst = System(burstNode, 9, material);
    burst->main().loop = false;
    burst->main().duration = 1;
    burst->main().startLifetime = 2.f;
    burst->main().startSpeed = MinMaxCurve(20.f, 60.f);
    burst->main().startSize = 8.f;
    burst->main().startColor = MinMaxGradient(Color(1, 1, 1, 1), Color(0.3f, 0.9f, 1, 1));
    burst->emission().rateOverTime = 0.f;
    // The burst comes at 0.2 s with 24 as both the least and the most, so the count is exact. With
    // a lifetime of 2 s all of them are still alive at the moment drawn.
    burst->emission().bursts = {{0.2f, 24, 24, 1, 0.01f}};
    burst->shape().shapeType = ParticleSystemShapeType::Sphere;
    burst->shape().radius = 6;
    burst->gameObject()->GetComponent<ParticleSystemRenderer>()->set_sortingOrder(1);

    // A ring of green squares on a circle, drawn under the panel.
    auto* ringNode = Node(canvasObject->transform(), "Ring", {0, 10});
    // This material gets no texture, so the particles show as plain squares.
    ParticleSystem* ring = System(ringNode, 3, Material::Create(Shader::Find(Shader::kUnlitTransparent)));
    ring->gameObject()->GetComponent<ParticleSystemRenderer>()->set_sortingOrder(-1);
    ring->main().startLifetime = 10.f;
    // With no speed the particles stay where they are born, and a thickness of 0 puts them all on
    // the rim, so they form the ring.
    ring->main().startSpeed = 0.f;
    ring->main().startSize = 14.f;
    ring->main().startRotation = MinMaxCurve(0.f, 1.5f);
    ring->main().startColor = Color(0.3f, 1, 0.5f, 0.9f);
    ring->emission().rateOverTime = 20.f;
    ring->shape().shapeType = ParticleSystemShapeType::Circle;
    ring->shape().radius = 95;
    ring->shape().radiusThickness = 0;

    // All three are activated once every setting is in place, the child burst included, before any
    // time is simulated.
    for (GameObject* go : {fountainNode, burstNode, ringNode}) go->SetActive(true);
    fountain->Simulate(1.0f);  // the child burst comes along
    // The ring is not a child of the fountain, so it needs a call of its own. Twenty per second
    // over one second gives 20 particles, and their lifetime of 10 s means none has expired.
    ring->Simulate(1.0f);
    // Simulate leaves the system paused, and the picture depends on it: otherwise the steps below
    // would move the particles past the chosen moment.
    ASSERT_TRUE(fountain->isPaused());
    ASSERT_EQ(burst->particleCount(), 24);
    ASSERT_EQ(ring->particleCount(), 20);

    auto image = r.Step(3);  // paused systems hold still while the frames warm up
    EXPECT_TRUE(golden::MatchesGolden(image, "particles_fountain_over_canvas"));
}

}  // namespace
