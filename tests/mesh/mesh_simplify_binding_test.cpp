/*
 * Drives the simplifier components from a Lua script and reads the results back both through Lua
 * globals and from the C++ objects. The script analyses the tree, builds it at half size, then
 * adds a manager and calls its two ComputeMesh forms. A boolean argument must reach the inherited
 * tree operation and a number the manager's own.
 */
#include <gtest/gtest.h>

#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/render/mesh_components.h"
#include "mesh/mesh_simplify.h"
#include "mesh/mesh_simplify_binding.h"
#include "procedural_meshes.h"

namespace {

// Copies positions, normals, UVs and the first submesh, but no bone weights. 20 cells a side give
// 21 * 21 = 441 vertices.
std::shared_ptr<engine::Mesh> SkinnedMesh() {
    Sindrel::MeshChannels c = simplify_compare::SkinnedGrid(20, 3);
    auto mesh = engine::Mesh::Create("skin");
    std::vector<engine::Vector3> v, n;
    std::vector<engine::Vector2> uv;
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        v.push_back({c.vertices[i].x, c.vertices[i].y, c.vertices[i].z});
        n.push_back({c.normals[i].x, c.normals[i].y, c.normals[i].z});
        uv.push_back({c.uv[i].x, c.uv[i].y});
    }
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(uv);
    mesh->SetTriangles(c.subMeshes[0], 0);
    return mesh;
}

TEST(MeshSimplifyBinding, ScriptsDriveTheComponentsAndPickTheOverloadByArgumentType) {
    engine::Player::ResetForTests();
    auto state = std::make_unique<lua::State>();
    lua::RegisterEngineCore(*state);
    Sindrel::RegisterMeshSimplifier(*state);

    auto root = engine::GameObject::Create("hero");
    auto body = engine::GameObject::Create("body");
    body->transform()->SetParent(root->transform());
    auto* skinned = body->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->set_sharedMesh(SkinnedMesh());
    root->AddComponent<Sindrel::MeshSimplify>();

    state->DoString(R"(
        local root = Engine.GameObject.Find('hero')
        local ms = root:GetComponent('MeshSimplify')
        local progress = Sindrel.Simplifier.ProgressDelegate(function(title, message, t) end)
        ms:ComputeData(true, progress)
        ms.VertexAmount = 0.5
        ms:ComputeMesh(true)
        counts = tostring(ms:GetOriginalVertexCount(true)) .. ' ' .. tostring(ms:GetSimplifiedVertexCount(true))
        -- The manager collects the members that exist when it is created.
        local mgr = root:AddComponent('MeshSimplifyMgr')
        mgr:ComputeMesh(true)      -- the inherited tree operation
        before = mgr.curMeshProgress
        mgr:ComputeMesh(0.25)      -- the manager's own
        after = mgr.curMeshProgress
    )");
    lua_getglobal(state->L(), "counts");
    // Half of 441 is 220.5, which rounds to the even neighbour 220.
    EXPECT_STREQ(lua_tostring(state->L(), -1), "441 220");
    lua_pop(state->L(), 1);
    // Still 1, the starting fraction: the call with `true` went to the tree operation, which
    // leaves the manager's progress alone.
    lua_getglobal(state->L(), "before");
    EXPECT_EQ(lua_tonumber(state->L(), -1), 1.0);
    lua_getglobal(state->L(), "after");
    EXPECT_EQ(lua_tonumber(state->L(), -1), 0.25);
    // Takes off both numbers, `before` and `after`, which were left on the stack while being read.
    lua_pop(state->L(), 2);
    EXPECT_EQ(root->GetComponent<Sindrel::MeshSimplifyMgr>()->curMeshProgress, 0.25f);
    // 0.25 * 441 = 110.25, so 111 leaves room for rounding either way.
    EXPECT_LE(skinned->sharedMesh()->vertexCount(), 111);
    state.reset();
    engine::Player::ResetForTests();
}

}  // namespace
