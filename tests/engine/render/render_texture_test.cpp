/*
 * Exercises three parts of the renderer through their public calls: the pool of temporary render
 * textures, the version number a texture moves when its pixels change, and the named parameters of
 * a material. The pool is static state, so its test empties it on entry and again on exit. The
 * texture and material tests work on objects they make themselves.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

using namespace engine;

TEST(RenderTexturePool, TemporariesAreReusedByDescriptionAndCollectedWhenIdle) {
    RenderTexture::ResetPoolForTests();
    RenderTexture* a = RenderTexture::GetTemporary(64, 32, 0);
    RenderTexture* b = RenderTexture::GetTemporary(64, 32, 0);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 0), a);
    EXPECT_NE(RenderTexture::GetTemporary(64, 32, 24), a);  // other depth, other texture
    RenderTexture::ReleaseTemporary(nullptr);
    RenderTexture stray(8, 8);
    RenderTexture::ReleaseTemporary(&stray);  // not pooled: ignored
    // Held and idle textures both count: a, b and the one with depth 24 make 3, and stray was not
    // added.
    EXPECT_EQ(RenderTexture::temporaryCount(), 3);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::CollectTemporaries(100);
    // a was handed out again above, so b alone is idle: 3 - 1 = 2.
    EXPECT_EQ(RenderTexture::temporaryCount(), 2);  // the released one went, the held ones stay
    RenderTexture::ResetPoolForTests();
}

TEST(TextureVersion, MovesOnEveryPixelChangeAndApply) {
    Texture2D t(2, 2);
    auto v = t.contentVersion();
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    EXPECT_GT(t.contentVersion(), v);
    v = t.contentVersion();
    t.pixelData()[0] = Color32(1, 2, 3, 4);
    EXPECT_EQ(t.contentVersion(), v);  // raw writes wait for Apply
    t.Apply();
    EXPECT_GT(t.contentVersion(), v);
    v = t.contentVersion();
    // A 2 x 2 texture needs 4 colours, so 3 are refused as a whole.
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_EQ(t.contentVersion(), v);  // a refused write changes nothing
    t.Reinitialize(4, 1);
    EXPECT_EQ(t.width(), 4);
    // Column 3 did not exist at the old width of 2.
    EXPECT_EQ(t.GetPixel(3, 0).a, 0.0f);
    EXPECT_GT(t.contentVersion(), v);
}

TEST(MaterialParameters, ReadBackByNameAndCopyIntoInstances) {
    auto m = Material::Create(Shader::Find(Shader::kUnlitTexture));
    m->SetFloat("_kaiguan", 0.5f);
    m->SetInt("_Iteration", 3);
    m->SetColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    auto tex = std::make_shared<Texture2D>(1, 1);
    m->SetTexture("_ShadowTex", tex);
    EXPECT_FLOAT_EQ(m->GetFloat("_kaiguan"), 0.5f);
    EXPECT_EQ(m->GetInt("_Iteration"), 3);
    EXPECT_TRUE(m->HasProperty("_ShadowTex"));
    EXPECT_FALSE(m->HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m->color().r, 1.0f);  // no _Color: white
    auto copy = m->Clone();
    EXPECT_EQ(copy->shader(), m->shader());
    // The same pointer: a clone shares textures but has its own table of values.
    EXPECT_EQ(copy->GetTexture("_ShadowTex"), tex);
    copy->SetFloat("_kaiguan", 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_kaiguan"), 0.5f);
    EXPECT_EQ(copy->renderQueue(), 2000);
}
