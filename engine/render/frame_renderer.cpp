/*
 * Draws a frame by walking the enabled cameras in depth order and then the overlay canvases,
 * started in the player's render phase by the hook that Ensure registers. Render collects the
 * canvases once; DrawCamera then clears, sorts and draws the meshes, weaves billboards between its
 * canvases and runs its image effects through temporary targets. The lists in Scratch are refilled
 * rather than made anew, so a Render must not start inside another. After a drawn frame the hook
 * passes the frame count to the temporary pool, answers screen captures and calls the listener, in
 * that order.
 */
#include "engine/render/frame_renderer.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/player_hook.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_source.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_components.h"
#include "engine/render/render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

// A mesh found for the current camera, with its sort keys read once. The pointers are borrowed
// from the scene, so an entry holds only for the camera pass that collected it. `distance` is
// squared, and `order` is the place in the scene walk that settles ties.
struct Drawable {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    const Material* material;
    int queue;
    float distance;
    std::size_t order;
};

struct Billboard {
    const BillboardRenderer* renderer;
    float depth;  // along the camera's view
    std::size_t order;
};

// Scratch kept across frames, so a steady frame allocates nothing.
struct Scratch {
    std::vector<CanvasBatch> canvases;
    std::vector<Camera*> cameras;
    std::vector<Drawable> drawables;
    std::vector<Billboard> billboards;
    UIDrawList billboardList;
    std::vector<ImageEffect*> effects;
    std::vector<Transform*> stack;
    UIDrawList copyList;
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

std::function<void(RenderDevice&)>& Listener() {
    static std::function<void(RenderDevice&)> listener;
    return listener;
}

// Raised at the end of Render, whether the hook or a direct caller started it.
long g_frames = 0;

// Whether the camera draws a renderer of this material: always without a replacement shader or
// tag; with a tag, when the renderer's shader carries the replacement's value of it.
bool Replaces(const Camera& camera, const Material* material) {
    const auto& replacement = camera.replacementShader();
    if (!replacement || camera.replacementTag().empty()) return true;
    static const std::shared_ptr<Shader> unlit = Shader::Find(Shader::kUnlitTexture);
    // A renderer without a shader is judged by the unlit shader, the same one GlDevice falls back
    // to for its mesh.
    const Shader* own = material && material->shader() ? material->shader().get() : unlit.get();
    std::string_view value = own->GetTag(camera.replacementTag());
    // An empty value never matches, even when the replacement's own value is empty too.
    return !value.empty() && value == replacement->GetTag(camera.replacementTag());
}

// Walks the scene depth first with an explicit stack and leaves both lists in draw order. Roots
// and children are pushed last to first, so the first one is popped first and `order` follows the
// hierarchy: a root A with children B and C is visited as A, B, C.
void CollectRenderers(const Camera& camera, std::vector<Drawable>& out, std::vector<Billboard>& billboards,
                      std::vector<Transform*>& stack) {
    out.clear();
    billboards.clear();
    stack.clear();
    const Vector3 viewAxis = camera.transform() ? camera.transform()->forward() : Vector3::forward();
    const auto& roots = Player::Current().sceneRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (*it && (*it)->activeInHierarchy()) stack.push_back((*it)->transform());
    Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3{};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // An inactive object ends its whole branch here, before its children are pushed.
        if (!go || !go->activeInHierarchy()) continue;
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
        // Tested after the children went on the stack, so a child on a visible layer is drawn even
        // when its parent's layer is masked out. Layer 5 tests the mask against 1 << 5 = 32.
        if (!(camera.cullingMask() & (1 << (go->layer() & 31)))) continue;
        // Billboard and mesh are looked up independently, so one object can enter both lists.
        if (auto* b = go->GetComponent<BillboardRenderer>();
            b && b->enabled() && Replaces(camera, b->sharedMaterial().get()))
            billboards.push_back({b, Vector3::Dot(b->sortPosition() - eye, viewAxis), billboards.size()});
        auto* renderer = go->GetComponent<MeshRenderer>();
        if (!renderer || !renderer->enabled()) continue;
        auto* filter = go->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh()) continue;
        const Material* material = renderer->sharedMaterial().get();
        if (!Replaces(camera, material)) continue;
        int queue = material ? material->renderQueue() : 2000;
        Vector3 d = t->position() - eye;
        // The squared distance sorts like the real one without a square root: an offset of (3, 4,
        // 0) gives 25.
        out.push_back({renderer, filter->sharedMesh().get(), t->localToWorldMatrix(), material, queue,
                       d.x * d.x + d.y * d.y + d.z * d.z, out.size()});
    }
    // Opaque queues front to back, transparent ones back to front; sorting order first.
    std::stable_sort(out.begin(), out.end(), [](const Drawable& a, const Drawable& b) {
        // The keys in turn are opaque before transparent, queue, sorting order, distance and scene
        // order. With the earlier keys equal, squared distances 25 and 100 draw as 25, 100 when
        // opaque and as 100, 25 when transparent, where the farther one has to be there to blend
        // over.
        bool aT = a.queue >= 2500, bT = b.queue >= 2500;
        if (aT != bT) return !aT;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.renderer->sortingOrder() != b.renderer->sortingOrder())
            return a.renderer->sortingOrder() < b.renderer->sortingOrder();
        if (a.distance != b.distance) return aT ? a.distance > b.distance : a.distance < b.distance;
        return a.order < b.order;
    });
    // Within a sorting order the farthest along the view axis comes first. DrawCamera's single
    // sweep over the billboards depends on this order.
    std::stable_sort(billboards.begin(), billboards.end(), [](const Billboard& a, const Billboard& b) {
        if (a.renderer->sortingOrder() != b.renderer->sortingOrder())
            return a.renderer->sortingOrder() < b.renderer->sortingOrder();
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
}

// Compares by the same keys as the billboard sort. At equal sorting order and equal depth the
// answer is false, so the canvas draws first and the billboard over it.
bool DrawsBefore(const Billboard& b, const CanvasBatch& canvas) {
    if (b.renderer->sortingOrder() != canvas.sortingOrder) return b.renderer->sortingOrder() < canvas.sortingOrder;
    return b.depth > canvas.planeDistance;
}

// Billboards [first, last) as one list; neighbours with the same material and texture share a
// command.
void DrawBillboards(RenderDevice& device, const Camera& camera, std::size_t first, std::size_t last, Scratch& s) {
    if (first >= last) return;
    static const std::shared_ptr<const Material> fallback = Material::Create(Shader::Find(Shader::kUnlitTransparent));
    auto& list = s.billboardList;
    list.Clear();
    for (std::size_t i = first; i < last; ++i) {
        const BillboardRenderer& r = *s.billboards[i].renderer;
        const auto start = static_cast<std::uint32_t>(list.vertices.size());
        r.AppendQuads(camera, list.vertices);
        // Four vertices make a quad, and the resize drops an unfinished one: 10 appended vertices
        // give 2 quads and keep 8, so the next billboard starts right after a whole quad.
        const auto quads = static_cast<std::uint32_t>((list.vertices.size() - start) / 4);
        list.vertices.resize(start + quads * 4);
        if (quads == 0) continue;
        const auto firstIndex = static_cast<std::uint32_t>(list.indices.size());
        for (std::uint32_t q = 0; q < quads; ++q) {
            const std::uint32_t v = start + q * 4;
            // Two triangles per quad around its corners: a quad starting at vertex 8 gives 8, 9,
            // 10 and 10, 11, 8.
            list.indices.insert(list.indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
        }
        std::shared_ptr<const Material> material = r.sharedMaterial();
        if (!material) material = fallback;
        std::shared_ptr<const Texture> texture = material->mainTexture();
        // Joining works because indices are appended without gaps, so this billboard's first index
        // is where the last command ends. Two such neighbours of one quad each become one command
        // of 12 indices.
        if (!list.commands.empty() && list.commands.back().material == material &&
            list.commands.back().texture == texture) {
            list.commands.back().indexCount += quads * 6;
            continue;
        }
        DrawCommand cmd;
        cmd.texture = std::move(texture);
        cmd.material = std::move(material);
        cmd.firstIndex = firstIndex;
        cmd.indexCount = quads * 6;
        list.commands.push_back(std::move(cmd));
    }
    if (!list.commands.empty()) device.DrawUI(list);
}

ViewState ViewOf(const Camera& camera) {
    ViewState v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    const auto& lights = Light::enabledLights();
    auto light = std::find_if(lights.begin(), lights.end(),
                              [](Light* l) { return l->isActiveAndEnabled() && l->type() == LightType::Directional; });
    // The first active directional light in the list wins. Its forward is negated so the vector
    // points towards the light: a light shining along (0, -1, 0) gives (0, 1, 0). Without such a
    // light the camera's own direction is used, as if the light sat at the eye, and the view's
    // default light colour stays.
    if (light != lights.end()) {
        Vector3 f = (*light)->transform()->forward();
        v.lightDirection = {-f.x, -f.y, -f.z};
        Color c = (*light)->color();
        float i = (*light)->intensity();
        v.lightColor = {c.r * i, c.g * i, c.b * i, 1};
    } else if (camera.transform()) {
        Vector3 f = camera.transform()->forward();
        v.lightDirection = {-f.x, -f.y, -f.z};
    }
    return v;
}

// Pixels of a target of that size, y up; z is kept out of the picture so no depth clips.
ViewState PixelView(int width, int height) {
    ViewState v;
    // Scales pixels to the -1 to 1 range of clip space: at width 800, x = 400 gives 400 * 2 / 800
    // - 1 = 0 and x = 800 gives 1.
    v.projection.m[0][0] = 2.0f / static_cast<float>(width);
    v.projection.m[1][1] = 2.0f / static_cast<float>(height);
    v.projection.m[2][2] = 0.0f;
    v.projection.m[0][3] = -1.0f;
    v.projection.m[1][3] = -1.0f;
    return v;
}

// Draws `source` unblended into `rect` (pixels) of `target` (null: the frame buffer).
void CopyIntoRect(RenderDevice& device, RenderTexture* target, RenderTexture* source, const Rect& rect, Scratch& s) {
    static const std::shared_ptr<const Material> copy = Material::Create(Shader::Find(Shader::kBlitCopy));
    // Binding the target also sets the viewport to its full size, which the pixel view is scaled
    // for; a camera's smaller viewport would squeeze the quad.
    device.SetTarget(target);
    device.SetView(
        PixelView(target ? target->width() : device.frameWidth(), target ? target->height() : device.frameHeight()));
    auto& list = s.copyList;
    list.Clear();
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const Color32 white(255, 255, 255, 255);
    list.vertices.push_back({{x0, y0, 0}, white, {0, 0}, {}});
    list.vertices.push_back({{x0, y1, 0}, white, {0, 1}, {}});
    list.vertices.push_back({{x1, y1, 0}, white, {1, 1}, {}});
    list.vertices.push_back({{x1, y0, 0}, white, {1, 0}, {}});
    list.indices.insert(list.indices.end(), {0, 1, 2, 2, 3, 0});
    DrawCommand cmd;
    // Aliasing an empty pointer gives a shared_ptr that never frees `source`, so the caller must
    // keep it until this draw is done.
    cmd.texture = std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), source);  // not owned: pooled
    cmd.material = copy;
    cmd.indexCount = 6;
    list.commands.push_back(std::move(cmd));
    device.DrawUI(list);
}

// Draws one camera into its target, or into a temporary when it has active image effects. The
// order is clear, meshes, billboards with canvases, then effects, so effects also change the
// camera's canvases.
void DrawCamera(RenderDevice& device, Camera& camera, Scratch& s) {
    RenderTexture* finalTarget = camera.targetTexture();
    s.effects.clear();
    for (const auto& c : camera.gameObject()->components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->isActiveAndEnabled()) s.effects.push_back(e);

    Rect px = camera.pixelRect();
    // Leaves before a temporary is taken, so there is none to give back.
    if (px.width <= 0 || px.height <= 0) return;
    RenderTexture* drawTarget = finalTarget;
    // The temporary has the size of the camera's rect, not of the target, and needs no viewport of
    // its own because binding covers it fully.
    if (!s.effects.empty())
        drawTarget = RenderTexture::GetTemporary(static_cast<int>(px.width), static_cast<int>(px.height), 24);
    device.SetTarget(drawTarget);
    // Must follow SetTarget, which resets the viewport to the whole target. Clear is limited to
    // this viewport as well.
    if (drawTarget == finalTarget)
        device.SetViewport(
            {static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width), static_cast<int>(px.height)});

    ClearRequest clear;
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:  // no sky boxes are drawn: the background colour stands in
        case CameraClearFlags::SolidColor: clear = {true, true, camera.backgroundColor()}; break;
        case CameraClearFlags::Depth: clear = {false, true, {}}; break;
        case CameraClearFlags::Nothing: clear = {false, false, {}}; break;
    }
    if (drawTarget != finalTarget) clear.color = true;  // effects start from a defined picture
    if (clear.color || clear.depth) device.Clear(clear);

    device.SetView(ViewOf(camera));
    CollectRenderers(camera, s.drawables, s.billboards, s.stack);
    for (const auto& d : s.drawables)
        for (int sub = 0; sub < d.mesh->subMeshCount(); ++sub)
            device.DrawMesh({d.mesh, sub, d.model, d.material, camera.replacementShader().get()});
    bool cameraCanvases = !s.billboards.empty();
    for (const auto& batch : s.canvases) cameraCanvases = cameraCanvases || (batch.camera == &camera && batch.list);
    if (cameraCanvases) {
        // Canvases and billboards are seen through the camera, hidden by nearer geometry.
        ViewState uiView = ViewOf(camera);
        uiView.depthTestUI = true;
        device.SetView(uiView);
        // `next` moves through the sorted billboards once, each canvas first drawing those that
        // belong behind it. With equal sorting orders, billboards at depths 9, 6 and 3 and a
        // canvas at 5 draw as 9, 6, canvas, 3.
        std::size_t next = 0;
        for (const auto& batch : s.canvases) {
            if (batch.camera != &camera || !batch.list) continue;
            std::size_t end = next;
            while (end < s.billboards.size() && DrawsBefore(s.billboards[end], batch)) ++end;
            DrawBillboards(device, camera, next, end, s);
            next = end;
            device.DrawUI(*batch.list);
        }
        DrawBillboards(device, camera, next, s.billboards.size(), s);
    }

    if (s.effects.empty()) return;
    // Effects see the camera's picture alone; when the camera covers only part of its target,
    // the last effect writes a temporary that is then copied into the camera's rect.
    const int targetW = finalTarget ? finalTarget->width() : device.frameWidth();
    const int targetH = finalTarget ? finalTarget->height() : device.frameHeight();
    // On an 800x600 target, a rect of 400x600 at x = 400 is partial; one of 800x600 at the origin
    // is not.
    const bool partial =
        px.x != 0 || px.y != 0 || static_cast<int>(px.width) != targetW || static_cast<int>(px.height) != targetH;
    // `source` is a temporary at the start of each round and is released once the effect has read
    // it. With two effects and a full rect the picture goes T0, T1, final target, which is not
    // released; with a partial rect it goes T0, T1, T2, and T2 is copied and released below.
    RenderTexture* source = drawTarget;
    for (std::size_t i = 0; i < s.effects.size(); ++i) {
        bool last = i + 1 == s.effects.size();
        RenderTexture* dest =
            last && !partial ? finalTarget : RenderTexture::GetTemporary(source->width(), source->height(), 0);
        // An effect that throws is replaced by a plain copy, so the next step still gets a
        // picture.
        try {
            s.effects[i]->OnRenderImage(source, dest);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            Graphics::Blit(source, dest);
        }
        RenderTexture::ReleaseTemporary(source);
        source = dest;
    }
    if (partial) {
        CopyIntoRect(device, finalTarget, source, px, s);
        RenderTexture::ReleaseTemporary(source);
    }
}

}  // namespace

void FrameRenderer::Render(RenderDevice& device, int width, int height) {
    Scratch& s = TheScratch();
    device.BeginFrame(width, height);
    // The device may have clamped the requested size, so canvases and the overlay view use what it
    // really made.
    width = device.frameWidth();
    height = device.frameHeight();
    // A defined picture where no camera draws.
    device.Clear({true, true, {0, 0, 0, 1}});
    CollectCanvases(width, height, s.canvases);

    // Cameras are copied out of the shared list so they can be filtered and sorted without
    // touching it. The stable sort keeps cameras of equal depth in list order.
    s.cameras.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) s.cameras.push_back(c);
    std::stable_sort(s.cameras.begin(), s.cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    for (Camera* c : s.cameras) DrawCamera(device, *c, s);

    // The last camera may have left another target, viewport or view in place.
    device.SetTarget(nullptr);
    device.SetView(PixelView(width, height));
    for (const auto& batch : s.canvases)
        if (!batch.camera && batch.list) device.DrawUI(*batch.list);
    device.EndFrame();
    ++g_frames;
}

// The static hook is built on the first call, and later calls only ensure it again.
void FrameRenderer::Ensure() {
    static PlayerHook hook(FramePhase::Render, 0, [] {
        RenderDevice* device = RenderDevice::current();
        if (!device) return;
        Render(*device, Screen::width(), Screen::height());
        // Runs after Render, so the count already includes this frame. Captures and the listener
        // follow because they read the finished picture, which EndFrame leaves bound.
        RenderTexture::CollectTemporaries(static_cast<int>(g_frames));
        ScreenCapture::AnswerPending(*device);
        if (Listener()) Listener()(*device);
    });
    hook.Ensure();
}

void FrameRenderer::SetFrameListener(std::function<void(RenderDevice&)> listener) { Listener() = std::move(listener); }

long FrameRenderer::framesRendered() { return g_frames; }

}  // namespace engine
