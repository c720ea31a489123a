// Renderers and their materials: a shared material until a renderer asks for its own.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/render/mesh_components.h"

using engine::Color;
using engine::Material;

TEST(Renderer, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
    // Thread and player state outlive a single test, so both are reset before any object is made.
    engine::MainThread::ResetForTests();
    engine::MainThread::Adopt();
    engine::Player::ResetForTests();
    auto shared = Material::Create("Fire");
    shared->SetColor("_TintColor", Color(1, 0, 0, 1));
    auto go = engine::GameObject::Create("Fx");
    auto* a = go->AddComponent<engine::MeshRenderer>();
    auto child = engine::GameObject::Create("Trail");
    child->transform()->SetParent(go->transform());
    auto* b = child->AddComponent<engine::SkinnedMeshRenderer>();
    a->set_sharedMaterial(shared);
    b->set_sharedMaterial(shared);

    Material* own = a->material();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_EQ(own->name(), "Fire (Instance)");
    own->SetColor("_TintColor", Color(0, 1, 0, 1));
    EXPECT_EQ(shared->GetColor("_TintColor"), Color(1, 0, 0, 1));
    // Asking for a's own material replaced it on a alone; b still points at the shared one.
    EXPECT_EQ(b->sharedMaterial(), shared);
    // A colour that was not set reads as clear through GetColor.
    EXPECT_EQ(Material::Create()->GetColor("_None"), Color::clear());

    // Both kinds are renderers, by type and by registered name.
    EXPECT_EQ(go->GetComponentsInChildren<engine::Renderer>().size(), 2u);
    EXPECT_EQ(go->GetComponentsInChildren("Renderer").size(), 2u);
    // With no shared material there is nothing to copy, so the result is null and not an empty
    // instance. This stays after the two counts, because it adds a third renderer to the
    // hierarchy.
    EXPECT_EQ(go->AddComponent<engine::MeshRenderer>()->material(), nullptr);
}
