/*
 * Turns property and hierarchy changes into dirty flags, builds the quad mesh, asks the raycast
 * filters up the parent chain and runs colour fades. Setters and callbacks set a flag and register
 * the graphic for a canvas update; UpdateGeometry rebuilds the mesh and marks the canvas batch.
 * Fades touch only the renderer colour, which is multiplied with the graphic's own colour, so they
 * mark the batch without a mesh rebuild. These paths share a cached canvas lookup.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/player_hook.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// The graphics with a running fade, advanced once per frame in the UI phase.
class GraphicFades {
public:
    static GraphicFades& Instance() {
        static auto* fades = new GraphicFades();  // used until exit
        return *fades;
    }

    void Add(Graphic& g) {
        if (hook_.Ensure()) graphics_.clear();  // a new player: the old list belonged to its world
        // One entry per graphic is enough: a new fade on a listed graphic replaces fade_, and the
        // existing entry picks it up.
        if (g.listed_) return;
        g.listed_ = true;
        graphics_.emplace_back(&g);
    }

private:
    GraphicFades() : hook_(FramePhase::UIGraphics, -100, [this] { Step(); }) {}

    void Step() {
        std::vector<Ref<Graphic>> running;
        // The loop runs over a swapped-out list, so a fade added meanwhile goes into graphics_
        // without disturbing it. Entries still running are put back; destroyed graphics drop out.
        running.swap(graphics_);
        for (auto& ref : running) {
            Graphic* g = ref.get();
            if (!g) continue;
            GameObject* go = g->gameObject();
            // fade_ can be empty here, since StartFade may cancel or finish a fade while its
            // graphic is still listed.
            bool keep = g->fade_ && go && go->activeInHierarchy();
            if (keep) {
                const Graphic::Fade& f = *g->fade_;
                keep = g->AdvanceFade(f.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
            }
            if (keep) {
                graphics_.push_back(std::move(ref));
            } else {
                // A deactivated object's fade stops where it is.
                g->fade_.reset();
                // Lets a later fade add the graphic again.
                g->listed_ = false;
            }
        }
    }

    PlayerHook hook_;
    std::vector<Ref<Graphic>> graphics_;
};

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

Texture2D* Graphic::whiteTexture() {
    static Texture2D* white = [] {
        auto* t = new Texture2D(4, 4);  // used until exit
        std::vector<Color32> px(16, Color32(255, 255, 255, 255));
        t->SetPixels32(px);
        t->set_name("White");
        return t;
    }();
    return white;
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() { return Material::DefaultUI(); }

void Graphic::set_color(const Color& c) {
    // The colour is written into the vertices, so a real change costs a mesh rebuild and an equal
    // one is skipped.
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

Material* Graphic::material() const { return material_ ? material_.get() : defaultMaterial(); }

void Graphic::set_material(std::shared_ptr<Material> m) {
    if (m == material_) return;
    material_ = std::move(m);
    SetMaterialDirty();
}

Material* Graphic::defaultMaterial() const { return defaultGraphicMaterial().get(); }

Texture* Graphic::mainTexture() const { return whiteTexture(); }

RectTransform* Graphic::rectTransform() const { return AsRect(transform()); }

Canvas* Graphic::canvas() const {
    Canvas* c = canvas_.get();
    // Searches again when the cache was dropped, the hierarchy changed or the cached canvas was
    // destroyed (raw pointer set, but reads null). Finding no canvas is cached too, so a graphic
    // outside a canvas doesn't search on every call.
    if (!canvasKnown_ || canvasVersion_ != Transform::HierarchyVersion() || (!c && canvas_.raw())) {
        c = Canvas::Find(transform());
        canvas_ = c;
        canvasKnown_ = true;
        canvasVersion_ = Transform::HierarchyVersion();
    }
    return c;
}

void Graphic::CacheCanvas() { canvasKnown_ = false; }

void Graphic::MarkBatch() {
    if (Canvas* c = canvas()) c->MarkBatchDirty();
}

void Graphic::set_canvasRendererColor(const Color& c) {
    if (c == rendererColor_) return;
    rendererColor_ = c;
    MarkBatch();
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    // An inactive graphic ignores all three kinds of dirt; OnEnable makes up for it by marking
    // everything.
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    onDirtyLayout_();
}

void Graphic::SetVerticesDirty() {
    if (!IsActive()) return;
    verticesDirty_ = true;
    CanvasUpdateRegistry::RegisterGraphic(this);
    onDirtyVertices_();
}

void Graphic::SetMaterialDirty() {
    if (!IsActive()) return;
    materialDirty_ = true;
    CanvasUpdateRegistry::RegisterGraphic(this);
    onDirtyMaterial_();
}

void Graphic::OnEnable() {
    // Must come before SetAllDirty, which hands the rect transform to the layout rebuild.
    if (!rectTransform() && gameObject()) gameObject()->AddComponent<RectTransform>();
    SetAllDirty();
    MarkBatch();
}

void Graphic::OnDisable() {
    MarkBatch();
    depth_ = -1;
    // Requested directly because SetLayoutDirty does nothing on an inactive graphic.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnDestroy() { MarkBatch(); }

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

void Graphic::OnTransformParentChanged() {
    MarkBatch();
    // Dropped before the calls below, so they look up the canvas under the new parent.
    CacheCanvas();
    SetAllDirty();
    MarkBatch();
}

void Graphic::OnCanvasHierarchyChanged() {
    MarkBatch();
    CacheCanvas();
    MarkBatch();
}

void Graphic::UpdateGeometry() {
    mesh_.Clear();
    RectTransform* rt = rectTransform();
    if (rt) {
        // The modifiers run afterwards in component order, each working on the result of the one
        // before. Without a rect transform the mesh stays empty.
        OnPopulateMesh(mesh_);
        if (GameObject* go = gameObject()) {
            const auto& comps = go->components();
            for (std::size_t i = 0; i < comps.size(); ++i)
                if (comps[i].get() != rt)
                    if (auto* m = ComponentCast<IMeshModifier>(comps[i].get())) m->ModifyMesh(mesh_);
        }
    }
    verticesDirty_ = false;
    MarkBatch();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c = Color32::FromColor(color_);
    vh.Clear();
    // Corners run bottom left, top left, top right, bottom right. A rect from (-50, -25) to (50,
    // 25) gives (-50, -25), (-50, 25), (50, 25), (50, -25); the two triangles share the diagonal
    // 0-2 and wind the same way.
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0, 0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1, 0, 0});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1, 0, 0});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

// Walks from this object to the root and fails at the first filter that refuses the point. The
// graphic's own rect is not tested here.
bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    bool ignoreGroups = false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go) continue;
        bool atCanvas = false;
        for (const auto& c : go->components()) {
            auto* b = ComponentCast<Behaviour>(c.get());
            if (b && !b->isActiveAndEnabled()) continue;
            if (auto* canvas = ComponentCast<Canvas>(c.get()); canvas && canvas->overrideSorting()) atCanvas = true;
            if (auto* f = ComponentCast<ICanvasRaycastFilter>(c.get())) {
                // Canvas groups above one that ignores its parents have no say.
                if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
                    if (ignoreGroups) continue;
                    // The group that sets this is still asked itself. With an outer group A and an
                    // inner group B that ignores its parents, B is asked and A is skipped, while
                    // filters that aren't groups still count above B.
                    if (g->ignoreParentGroups()) ignoreGroups = true;
                }
                if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
            }
        }
        // Checked after the component loop, so filters on the object of the overriding canvas
        // still count, but nothing above it does.
        if (atCanvas) break;
    }
    return true;
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
    Canvas* c = canvas();
    if (!c || c->renderMode() == RenderMode::WorldSpace || !c->pixelPerfect()) return point;
    return c->PixelAdjustPoint(point, transform());
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    Canvas* c = canvas();
    // The plain rect is also the answer at scale factor 0.
    if (!c || c->renderMode() == RenderMode::WorldSpace || !c->pixelPerfect() || c->scaleFactor() == 0) return r;
    return c->PixelAdjustRect(r, transform());
}

// Channels multiply: an own alpha of 0.5 under a renderer alpha of 0.5 gives 0.25.
Color Graphic::renderedColor() const {
    return {color_.r * rendererColor_.r, color_.g * rendererColor_.g, color_.b * rendererColor_.b,
            color_.a * rendererColor_.a};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The zeros never reach the renderer colour, as alpha mode takes only the target's alpha.
    StartFade(Color(0, 0, 0, alpha), duration, ignoreTimeScale, FadeMode::Alpha);
}

void Graphic::CrossFadeColor(const Color& targetColor, float duration, bool ignoreTimeScale, bool useAlpha) {
    StartFade(targetColor, duration, ignoreTimeScale, useAlpha ? FadeMode::All : FadeMode::Rgb);
}

void Graphic::StartFade(const Color& target, float duration, bool ignoreTimeScale, FadeMode mode) {
    if (rendererColor_ == target) {
        fade_.reset();
        return;
    }
    // Starts from the colour shown now, so a fade that interrupts another continues without a
    // jump.
    fade_ = Fade{rendererColor_, target, mode, duration, ignoreTimeScale};
    GameObject* go = gameObject();
    // With an inactive object or no duration the end colour is set at once; Step would drop an
    // inactive object's fade before it moved.
    if (!go || !go->activeInHierarchy() || duration <= 0) {
        ApplyFade(1);
        fade_.reset();
        return;
    }
    GraphicFades::Instance().Add(*this);
}

// Needs fade_ to be set. Channels outside the mode keep their start value: an alpha fade from 1 to
// 0 at t = 0.25 gives alpha 0.75 and unchanged red, green and blue.
void Graphic::ApplyFade(float t) {
    const Fade& f = *fade_;
    Color lerped = Color::Lerp(f.start, f.target, t);
    switch (f.mode) {
        case FadeMode::All: rendererColor_ = lerped; break;
        case FadeMode::Rgb: rendererColor_ = {lerped.r, lerped.g, lerped.b, f.start.a}; break;
        case FadeMode::Alpha: rendererColor_ = {f.start.r, f.start.g, f.start.b, lerped.a}; break;
    }
    MarkBatch();
}

// Returns whether the fade goes on. With duration 0.5 and steps of 0.2, t is 0.4, then 0.8; the
// third step passes the end, so exactly 1 is applied and Step removes the fade.
bool Graphic::AdvanceFade(float dt) {
    Fade& f = *fade_;
    f.elapsed += dt;
    if (f.elapsed < f.duration) {
        ApplyFade(f.elapsed / f.duration);
        return true;
    }
    ApplyFade(1);
    return false;
}

namespace {
// The constant exists to run the registration during static initialisation, without an explicit
// call.
[[maybe_unused]] const bool registered = [] {
    TypeRegistry::Instance().Register<Graphic>("Graphic").base<Behaviour>().property("color", &Graphic::color,
                                                                                     &Graphic::set_color);
    return true;
}();
}  // namespace

}  // namespace engine::ui
