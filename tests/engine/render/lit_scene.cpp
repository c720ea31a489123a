/*
 * Makes the cube mesh, the checker texture and the overlay quads in code, then puts a camera, a
 * light and two cubes into the current player. The checker is shared by one cube's material and
 * the overlay badge. The canvas source registered at the end points into the returned LitScene,
 * and the overlay is laid out in fractions of the given width and height.
 */
#include "tests/engine/render/lit_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_source.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/render/texture2d.h"

using namespace engine;

namespace render_test {

// The cube is centred on the origin. Each face has its own four vertices, 24 in all, because a
// corner shared between faces could not carry three different normals.
std::shared_ptr<Mesh> MakeCube(float size) {
    auto mesh = Mesh::Create("Cube");
    const float h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (const Vector3& f : normals) {
        // Two axes spanning the face.
        Vector3 a = f.x != 0 ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
        // With b = f x a, a x b gives f again on all six faces, so one corner order winds every
        // face the same way seen from outside.
        Vector3 b = Vector3::Cross(f, a);
        int base = static_cast<int>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            // For size 1.6, h is 0.8, and the first corner of the +x face is (1, -1, -1) * 0.8 =
            // (0.8, -0.8, -0.8).
            v.push_back((f + a * c[0] + b * c[1]) * h);
            n.push_back(f);
            uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(uv);
    mesh->set_triangles(tris);
    return mesh;
}

std::shared_ptr<Texture2D> MakeChecker() {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->set_name("Checker");
    t->set_filterMode(FilterMode::Point);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t->SetPixel(x, y, (x + y) % 2 ? Color(1, 0.85f, 0.2f, 1) : Color(0.1f, 0.3f, 0.9f, 1));
    t->Apply();
    return t;
}

void AddQuad(UIDrawList& list, float x, float y, float w, float h, Color32 color,
             std::shared_ptr<const Texture2D> texture, StencilOp op, std::uint8_t ref) {
    // Both offsets must be read before anything is appended. For a second quad they are 6 and 4,
    // and since base is added to the indices, these point straight into the shared vertex array.
    auto first = static_cast<std::uint32_t>(list.indices.size());
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    list.vertices.push_back({{x, y, 0}, color, {0, 0}, {}});
    list.vertices.push_back({{x, y + h, 0}, color, {0, 1}, {}});
    list.vertices.push_back({{x + w, y + h, 0}, color, {1, 1}, {}});
    list.vertices.push_back({{x + w, y, 0}, color, {1, 0}, {}});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    DrawCommand cmd;
    cmd.texture = std::move(texture);
    cmd.stencilOp = op;
    cmd.stencilRef = ref;
    cmd.firstIndex = first;
    cmd.indexCount = 6;
    list.commands.push_back(cmd);
}

std::unique_ptr<LitScene> BuildLitScene(int width, int height) {
    auto scene = std::make_unique<LitScene>();
    scene->checker = MakeChecker();

    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->set_tag("MainCamera");
    cameraObject->transform()->set_position({0, 1.5f, -5});
    cameraObject->transform()->set_rotation(Quaternion::Euler(15, 0, 0));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor({0.15f, 0.15f, 0.2f, 1});

    auto lightObject = GameObject::Create("Sun");
    lightObject->transform()->set_rotation(Quaternion::Euler(50, -30, 0));
    lightObject->AddComponent<Light>()->set_color({1, 0.95f, 0.9f, 1});

    auto lit = Material::Create(Shader::Find(Shader::kSimpleLit));
    lit->set_color({0.9f, 0.3f, 0.2f, 1});
    auto litTextured = Material::Create(Shader::Find(Shader::kSimpleLit));
    litTextured->set_mainTexture(scene->checker);
    auto cube = MakeCube(1.6f);
    struct Placement {
        Vector3 pos;
        Vector3 euler;
        std::shared_ptr<Material> material;
    };
    // The centres are about 0.97 apart and each cube reaches at least 0.8 from its centre in every
    // direction, so they overlap whatever their rotation.
    for (const auto& p :
         {Placement{{-0.4f, 0, 0}, {0, 35, 0}, lit}, Placement{{0.5f, 0.2f, 0.3f}, {20, -25, 10}, litTextured}}) {
        auto go = GameObject::Create("Cube");
        go->transform()->set_position(p.pos);
        go->transform()->set_rotation(Quaternion::Euler(p.euler.x, p.euler.y, p.euler.z));
        go->AddComponent<MeshFilter>()->set_sharedMesh(cube);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(p.material);
    }

    // Overlay: a panel along the bottom, a textured badge, and a bar clipped by a mask.
    auto& ui = scene->ui;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    AddQuad(ui, w * 0.05f, h * 0.05f, w * 0.9f, h * 0.2f, {20, 20, 30, 160});
    AddQuad(ui, w * 0.08f, h * 0.08f, h * 0.14f, h * 0.14f, {255, 255, 255, 255}, scene->checker);
    // The mask is three commands: Push marks the rectangle, Test draws the bar only where it is
    // marked, and Pop over the same rectangle removes the mark. At width 320 the bar spans 80 to
    // 272 but shows only from 96 to 192.
    AddQuad(ui, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.1f, {255, 255, 255, 255}, nullptr, StencilOp::Push, 1);
    AddQuad(ui, w * 0.25f, h * 0.12f, w * 0.6f, h * 0.06f, {60, 220, 90, 255}, nullptr, StencilOp::Test, 1);
    AddQuad(ui, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.1f, {255, 255, 255, 255}, nullptr, StencilOp::Pop, 1);
    // Commands 2 and 4 are the Push and Pop quads, which must not show as white boxes. The numbers
    // follow the order of the AddQuad calls above, so a quad inserted earlier shifts them.
    ui.commands[2].colorWrite = false;
    ui.commands[4].colorWrite = false;
    // The list lives inside the heap-allocated scene, so this pointer stays valid when the
    // unique_ptr is returned, but not after the scene is destroyed.
    const UIDrawList* list = &scene->ui;
    SetCanvasSource([list](int, int, std::vector<CanvasBatch>& out) { out.push_back({list, nullptr}); });
    return scene;
}

}  // namespace render_test
