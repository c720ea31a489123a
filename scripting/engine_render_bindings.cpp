/*
 * Exposes cameras, shaders, materials, textures, renderers and blitting to Lua under the Engine
 * module. The entry point calls one helper per group, and each helper describes classes to the
 * binding layer with lambdas that forward to the engine object. Shared resources such as textures,
 * shaders and materials are taken as shared_ptr where the engine stores them, and as raw pointers
 * where they are only used for the call. Objects a script creates with New come back wrapped in
 * ScriptOwned, while pooled render textures and looked-up shaders do not.
 */
#include "scripting/engine_render_bindings.h"

#include "binding/lua.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "scripting/script_owned.h"

namespace hall {

namespace {

using engine::Camera;
using engine::Color;
using engine::Material;
using engine::Rect;
using engine::RenderTexture;
using engine::Shader;
using engine::Texture;
using engine::Vector3;
using engine::Vector4;

// Binds the camera and its clear flags. The camera's texture type is registered later by
// RegisterTextures, so types may be mentioned here before their own registration has run.
void RegisterCamera(lua::State& s) {
    // The static properties have no setters, and allCamerasCount gives the number without fetching
    // the list. The viewport is changed through rect, while pixelRect, pixelWidth and pixelHeight
    // can only be read. targetTexture takes a shared_ptr by value and moves it on, which hands
    // over the reference without raising the count again. The conversion methods all take a
    // Vector3, whichever space the point is in.
    lua::ClassBuilder<Camera>(s, "Engine.Camera")
        .base<engine::Behaviour>()
        .staticProp("main", [] { return Camera::main(); })
        .staticProp("allCameras", [] { return Camera::allCameras(); })
        .staticProp("allCamerasCount", [] { return Camera::allCamerasCount(); })
        .prop(
            "fieldOfView", [](Camera& c) { return c.fieldOfView(); }, [](Camera& c, float v) { c.set_fieldOfView(v); })
        .prop(
            "nearClipPlane", [](Camera& c) { return c.nearClipPlane(); },
            [](Camera& c, float v) { c.set_nearClipPlane(v); })
        .prop(
            "farClipPlane", [](Camera& c) { return c.farClipPlane(); },
            [](Camera& c, float v) { c.set_farClipPlane(v); })
        .prop(
            "orthographic", [](Camera& c) { return c.orthographic(); },
            [](Camera& c, bool on) { c.set_orthographic(on); })
        .prop(
            "orthographicSize", [](Camera& c) { return c.orthographicSize(); },
            [](Camera& c, float v) { c.set_orthographicSize(v); })
        .prop(
            "depth", [](Camera& c) { return c.depth(); }, [](Camera& c, float v) { c.set_depth(v); })
        .prop(
            "clearFlags", [](Camera& c) { return c.clearFlags(); },
            [](Camera& c, engine::CameraClearFlags f) { c.set_clearFlags(f); })
        .prop(
            "backgroundColor", [](Camera& c) { return c.backgroundColor(); },
            [](Camera& c, Color v) { c.set_backgroundColor(v); })
        .prop(
            "cullingMask", [](Camera& c) { return c.cullingMask(); }, [](Camera& c, int m) { c.set_cullingMask(m); })
        .prop(
            "rect", [](Camera& c) { return c.rect(); }, [](Camera& c, Rect r) { c.set_rect(r); })
        .prop("pixelRect", [](Camera& c) { return c.pixelRect(); })
        .prop("pixelWidth", [](Camera& c) { return c.pixelWidth(); })
        .prop("pixelHeight", [](Camera& c) { return c.pixelHeight(); })
        .prop(
            "aspect", [](Camera& c) { return c.aspect(); }, [](Camera& c, float a) { c.set_aspect(a); })
        .prop(
            "targetTexture", [](Camera& c) { return c.targetTexture(); },
            [](Camera& c, std::shared_ptr<RenderTexture> t) { c.set_targetTexture(std::move(t)); })
        .func("ResetAspect", [](Camera& c) { c.ResetAspect(); })
        .func("WorldToScreenPoint", [](Camera& c, Vector3 p) { return c.WorldToScreenPoint(p); })
        .func("ScreenToWorldPoint", [](Camera& c, Vector3 p) { return c.ScreenToWorldPoint(p); })
        .func("WorldToViewportPoint", [](Camera& c, Vector3 p) { return c.WorldToViewportPoint(p); })
        .func("ViewportToWorldPoint", [](Camera& c, Vector3 p) { return c.ViewportToWorldPoint(p); })
        .func("ScreenToViewportPoint", [](Camera& c, Vector3 p) { return c.ScreenToViewportPoint(p); })
        .func("ViewportToScreenPoint", [](Camera& c, Vector3 p) { return c.ViewportToScreenPoint(p); })
        .func("ScreenPointToRay", [](Camera& c, Vector3 p) { return c.ScreenPointToRay(p); })
        .func("ViewportPointToRay", [](Camera& c, Vector3 p) { return c.ViewportPointToRay(p); });
    // Registered directly under Engine and not under Engine.Camera, so scripts write
    // Engine.CameraClearFlags.SolidColor.
    lua::EnumBuilder<engine::CameraClearFlags>(s, "Engine.CameraClearFlags")
        .value("Skybox", engine::CameraClearFlags::Skybox)
        .value("SolidColor", engine::CameraClearFlags::SolidColor)
        .value("Depth", engine::CameraClearFlags::Depth)
        .value("Nothing", engine::CameraClearFlags::Nothing);
}

// Binds shaders and the materials built from them. Property names come in as string_view, which
// does not own its text, so engine code that keeps a name past the call has to copy it.
void RegisterMaterials(lua::State& s) {
    // There is no New: scripts obtain a shader by name through Find, and both properties are
    // read-only.
    lua::ClassBuilder<Shader>(s, "Engine.Shader")
        .base<engine::Object>()
        .staticFunc("Find", [](std::string_view name) { return Shader::Find(name); })
        .prop("isSupported", [](Shader& sh) { return sh.isSupported(); })
        .prop("renderQueue", [](Shader& sh) { return sh.renderQueue(); });
    // New has two forms with one argument each, told apart by its type: a shader creates a
    // material for it, a material is cloned. If the material form receives null it falls back to
    // Material::Create() with no shader given. Both wrap the result in ScriptOwned, and a new
    // creation path should do the same so that script-made materials are handled alike. The
    // getters and setters by name come in typed pairs, with no generic version.
    lua::ClassBuilder<Material>(s, "Engine.Material")
        .base<engine::Object>()
        .staticFunc(
            "New",
            [](std::shared_ptr<Shader> shader) { return ScriptOwned<Material>{Material::Create(std::move(shader))}; })
        .staticFunc(
            "New",
            [](Material* source) { return ScriptOwned<Material>{source ? source->Clone() : Material::Create()}; })
        .prop(
            "shader", [](Material& m) { return m.shader(); },
            [](Material& m, std::shared_ptr<Shader> sh) { m.set_shader(std::move(sh)); })
        .prop(
            "color", [](Material& m) { return m.color(); }, [](Material& m, Color c) { m.set_color(c); })
        .prop(
            "mainTexture", [](Material& m) { return m.mainTexture(); },
            [](Material& m, std::shared_ptr<Texture> t) { m.set_mainTexture(std::move(t)); })
        .prop(
            "renderQueue", [](Material& m) { return m.renderQueue(); },
            [](Material& m, int q) { m.set_renderQueue(q); })
        .func("HasProperty", [](Material& m, std::string_view n) { return m.HasProperty(n); })
        .func("GetFloat", [](Material& m, std::string_view n) { return m.GetFloat(n); })
        .func("SetFloat", [](Material& m, std::string_view n, float v) { m.SetFloat(n, v); })
        .func("GetInt", [](Material& m, std::string_view n) { return m.GetInt(n); })
        .func("SetInt", [](Material& m, std::string_view n, int v) { m.SetInt(n, v); })
        .func("GetColor", [](Material& m, std::string_view n) { return m.GetColor(n); })
        .func("SetColor", [](Material& m, std::string_view n, Color c) { m.SetColor(n, c); })
        .func("GetVector", [](Material& m, std::string_view n) { return m.GetVector(n); })
        .func("SetVector", [](Material& m, std::string_view n, Vector4 v) { m.SetVector(n, v); })
        .func("GetTexture", [](Material& m, std::string_view n) { return m.GetTexture(n); })
        .func("SetTexture",
              [](Material& m, std::string_view n, std::shared_ptr<Texture> t) { m.SetTexture(n, std::move(t)); });
}

void RegisterTextures(lua::State& s) {
    // New and GetTemporary differ in ownership: New wraps its result in ScriptOwned, while
    // GetTemporary returns the engine's texture unwrapped, to be given back with ReleaseTemporary.
    // The two-argument GetTemporary leaves the depth to the engine's default. The base Texture is
    // named here before it is registered just below, so the order of these two blocks does not
    // have to follow inheritance.
    lua::ClassBuilder<RenderTexture>(s, "Engine.RenderTexture")
        .base<Texture>()
        .staticFunc("New", [](int w, int h,
                              int depth) { return ScriptOwned<RenderTexture>{RenderTexture::Create(w, h, depth)}; })
        .staticFunc("GetTemporary", [](int w, int h) { return RenderTexture::GetTemporary(w, h); })
        .staticFunc("GetTemporary", [](int w, int h, int depth) { return RenderTexture::GetTemporary(w, h, depth); })
        .staticFunc("ReleaseTemporary", [](RenderTexture* t) { RenderTexture::ReleaseTemporary(t); })
        .prop("depth", [](RenderTexture& t) { return t.depth(); })
        .prop(
            "antiAliasing", [](RenderTexture& t) { return t.antiAliasing(); },
            [](RenderTexture& t, int n) { t.set_antiAliasing(n); });
    // Holds what all textures share, so RenderTexture inherits size, filter and wrap settings from
    // here. Width and height cannot be assigned; a render texture gets its size when it is
    // created.
    lua::ClassBuilder<Texture>(s, "Engine.Texture")
        .base<engine::Object>()
        .prop("width", [](Texture& t) { return t.width(); })
        .prop("height", [](Texture& t) { return t.height(); })
        .prop(
            "filterMode", [](Texture& t) { return t.filterMode(); },
            [](Texture& t, engine::FilterMode m) { t.set_filterMode(m); })
        .prop(
            "wrapMode", [](Texture& t) { return t.wrapMode(); },
            [](Texture& t, engine::TextureWrapMode m) { t.set_wrapMode(m); });
    lua::EnumBuilder<engine::FilterMode>(s, "Engine.FilterMode")
        .value("Point", engine::FilterMode::Point)
        .value("Bilinear", engine::FilterMode::Bilinear)
        .value("Trilinear", engine::FilterMode::Trilinear);
    lua::EnumBuilder<engine::TextureWrapMode>(s, "Engine.TextureWrapMode")
        .value("Repeat", engine::TextureWrapMode::Repeat)
        .value("Clamp", engine::TextureWrapMode::Clamp);

    // An empty type that only gives ClassBuilder something to be instantiated with; no object of
    // it is made, since Engine.Graphics consists of static functions.
    struct GraphicsLib {};
    // The form without a material calls the engine's two-argument Blit instead of passing a null
    // material. Source, target and material are forwarded as they arrive, with no null test at
    // this level.
    lua::ClassBuilder<GraphicsLib>(s, "Engine.Graphics")
        .staticLib()
        .staticFunc("Blit", [](Texture* src, RenderTexture* dst) { engine::Graphics::Blit(src, dst); })
        .staticFunc("Blit", [](Texture* src, RenderTexture* dst, Material* m) { engine::Graphics::Blit(src, dst, m); });
}

void RegisterRenderers(lua::State& s) {
    using engine::Renderer;
    // Adds no members of its own; what scripts can do with a mesh renderer comes from Renderer,
    // registered next.
    lua::ClassBuilder<engine::MeshRenderer>(s, "Engine.MeshRenderer").base<Renderer>();
    // Renderer extends Component and not Behaviour, and binds enabled itself. The two material
    // properties differ in their getters only: reading goes to material() or sharedMaterial(),
    // while writing either one calls set_sharedMaterial.
    lua::ClassBuilder<Renderer>(s, "Engine.Renderer")
        .base<engine::Component>()
        .prop(
            "enabled", [](Renderer& r) { return r.enabled(); }, [](Renderer& r, bool on) { r.set_enabled(on); })
        .prop(
            "material", [](Renderer& r) { return r.material(); },
            [](Renderer& r, std::shared_ptr<Material> m) { r.set_sharedMaterial(std::move(m)); })
        .prop(
            "sharedMaterial", [](Renderer& r) { return r.sharedMaterial(); },
            [](Renderer& r, std::shared_ptr<Material> m) { r.set_sharedMaterial(std::move(m)); })
        .prop(
            "sortingOrder", [](Renderer& r) { return r.sortingOrder(); },
            [](Renderer& r, int o) { r.set_sortingOrder(o); });
}

}  // namespace

// Registers into the given state only, so each Lua state that needs these classes needs its own
// call.
void RegisterEngineRenderClasses(lua::State& s) {
    RegisterCamera(s);
    RegisterMaterials(s);
    RegisterTextures(s);
    RegisterRenderers(s);
}

}  // namespace hall
