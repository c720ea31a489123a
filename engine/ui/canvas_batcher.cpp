#include "engine/ui/canvas_batcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/canvas_source.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/maskable_graphic.h"

namespace engine::ui {

namespace {

constexpr int kMaxStencilDepth = 255;
long rebuilds = 0;

struct SortEntry {
    Canvas* canvas;
    int layer;
    int order;
    float distance;  // camera canvases: farther ones first
    int index;       // creation order breaks ties
};

// Multiplies a vertex colour by the renderer colour and the group alpha.
struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    bool identity() const { return r == 1 && g == 1 && b == 1 && a == 1; }
    Color32 Apply(Color32 c) const {
        auto ch = [](std::uint8_t v, float f) {
            float x = static_cast<float>(v) * f;
            // Rounds half up, as lround does for the non-negative values here, without a call.
            return static_cast<std::uint8_t>(x >= 255 ? 255 : (x <= 0 ? 0 : static_cast<int>(x + 0.5f)));
        };
        return {ch(c.r, r), ch(c.g, g), ch(c.b, b), ch(c.a, a)};
    }
};

}  // namespace

class CanvasBatchBuilder {
public:
    CanvasBatchBuilder(Canvas& canvas, UIDrawList& list) : canvas_(canvas), list_(list) {}

    void Run() {
        list_.Clear();
        GameObject* go = canvas_.gameObject();
        if (!go) return;
        Transform* t = go->transform();
        Matrix4x4 parent = t->parent() ? t->parent()->localToWorldMatrix() : Matrix4x4{};
        float alpha = t->parent() ? CanvasGroup::Resolve(t->parent()).alpha : 1.0f;
        Visit(*go, parent, alpha, 0);
    }

private:
    void Visit(GameObject& go, const Matrix4x4& parentMatrix, float alpha, int stencil) {
        if (!go.activeInHierarchy()) return;
        Transform* t = go.transform();
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        for (const auto& c : go.components()) {
            Component* comp = c.get();
            if (auto* nested = ComponentCast<Canvas>(comp);
                nested && nested != &canvas_ && nested->isActiveAndEnabled() && nested->overrideSorting())
                return;  // batches on its own
            if (auto* g = ComponentCast<CanvasGroup>(comp); g && g->isActiveAndEnabled())
                alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
            if (!graphic)
                if (auto* g = ComponentCast<Graphic>(comp); g && g->isActiveAndEnabled()) graphic = g;
            if (!mask)
                if (auto* m = ComponentCast<Mask>(comp); m && m->isActiveAndEnabled()) mask = m;
        }
        Matrix4x4 world = parentMatrix * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        bool masking = mask && graphic;
        if (masking && stencil >= kMaxStencilDepth) {
            if (!canvas_.warnedMaskDepth_) {  // once: rebuilds would repeat it every frame
                Debug::LogWarning("Canvas '" + canvas_.name() + "': masks nested deeper than 255 do not clip");
                canvas_.warnedMaskDepth_ = true;
            }
            masking = false;
        }
        if (masking) {
            ++stencil;
            Emit(*graphic, world, alpha, StencilOp::Push, static_cast<std::uint8_t>(stencil), mask->showMaskGraphic(),
                 true);
        } else if (graphic) {
            bool maskable = stencil > 0 && IsMaskable(*graphic);
            Emit(*graphic, world, alpha, maskable ? StencilOp::Test : StencilOp::None,
                 static_cast<std::uint8_t>(maskable ? stencil : 0), true, false);
        }
        const auto& kids = t->childObjects();
        for (std::size_t i = 0; i < kids.size(); ++i) Visit(*kids[i], world, alpha, stencil);
        if (masking) Emit(*graphic, world, alpha, StencilOp::Pop, static_cast<std::uint8_t>(stencil), false, true);
    }

    static bool IsMaskable(const Graphic& g) {
        auto* m = ComponentCast<MaskableGraphic>(static_cast<const Component*>(&g));
        return m && m->maskable();
    }

    void Emit(Graphic& g, const Matrix4x4& m, float alpha, StencilOp op, std::uint8_t ref, bool colorWrite,
              bool isMask) {
        if (op != StencilOp::Pop) g.depth_ = depth_++;
        const VertexHelper& mesh = g.mesh();
        if (mesh.currentIndexCount() == 0) return;
        const Color& rc = g.canvasRendererColor();
        Tint tint{rc.r, rc.g, rc.b, rc.a * alpha};
        // Invisible graphics draw nothing, but a mask still shapes the stencil.
        if (!isMask && tint.a <= 0) return;

        const Texture* tex = g.mainTexture();
        if (tex == Graphic::whiteTexture()) tex = nullptr;
        const Material* mat = g.materialForRendering();
        auto& cmds = list_.commands;
        bool merge = !cmds.empty() && cmds.back().texture.get() == tex && cmds.back().material.get() == mat &&
                     cmds.back().stencilOp == op && cmds.back().stencilRef == ref &&
                     cmds.back().colorWrite == colorWrite && !cmds.back().scissorEnabled;
        if (!merge) {
            DrawCommand cmd;
            if (tex) cmd.texture = std::static_pointer_cast<const Texture>(tex->shared_from_this());
            if (mat) cmd.material = std::static_pointer_cast<const Material>(mat->shared_from_this());
            cmd.stencilOp = op;
            cmd.stencilRef = ref;
            cmd.colorWrite = colorWrite;
            cmd.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
            cmds.push_back(std::move(cmd));
        }
        auto base = static_cast<std::uint32_t>(list_.vertices.size());
        bool plain = tint.identity();
        for (const UIVertex& v : mesh.vertices()) {
            DrawVertex d;
            d.position = m.MultiplyPoint3x4(v.position);
            d.color = plain ? v.color : tint.Apply(v.color);
            d.uv0 = {v.uv0.x, v.uv0.y};
            d.uv1 = {v.uv1.x, v.uv1.y};
            list_.vertices.push_back(d);
        }
        for (std::uint32_t i : mesh.indices()) list_.indices.push_back(base + i);
        cmds.back().indexCount += static_cast<std::uint32_t>(mesh.indices().size());
    }

    Canvas& canvas_;
    UIDrawList& list_;
    int depth_ = 0;
};

namespace {

std::vector<SortEntry>& Entries() {
    static auto* v = new std::vector<SortEntry>();  // used until exit
    return *v;
}

int LayerOrder(const std::string& name) {
    if (name.empty() || name == "Default") return 0;
    static auto* warned = new std::vector<std::string>();  // used until exit
    if (std::find(warned->begin(), warned->end(), name) == warned->end()) {
        warned->push_back(name);
        Debug::LogWarning("Canvas: unknown sorting layer '" + name + "'; it sorts as 'Default'");
    }
    return 0;
}

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

}  // namespace

long CanvasBatcher::rebuildCount() { return rebuilds; }

void CanvasBatcher::Rebuild(Canvas& canvas) {
    CanvasBatchBuilder(canvas, canvas.drawList_).Run();
    canvas.batchDirty_ = false;
    if (Transform* t = canvas.transform()) canvas.batchedMatrix_ = t->localToWorldMatrix();
    ++rebuilds;
}

void CanvasBatcher::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    SetCanvasSource([](int w, int h, std::vector<CanvasBatch>& out) { Collect(w, h, out); });
}

void CanvasBatcher::Collect(int w, int h, std::vector<CanvasBatch>& out) {
    if (Canvas::drivenWidth() != w || Canvas::drivenHeight() != h) {
        // Drawn at a size the frame's layout did not see: bring everything up to it first.
        Canvas::UpdateRootCanvases(w, h, Screen::dpi());
        CanvasUpdateRegistry::PerformUpdate();
    }
    auto& entries = Entries();
    entries.clear();
    const auto& all = Canvas::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Canvas* c = all[i];
        if (!c->isActiveAndEnabled() || c->sortingCanvas() != c) continue;
        Transform* t = c->transform();
        if (!t) continue;
        if (!c->batchDirty_ && !SameMatrix(t->localToWorldMatrix(), c->batchedMatrix_)) c->batchDirty_ = true;
        if (c->batchDirty_) Rebuild(*c);
        float distance = 0;
        if (c->renderCamera()) distance = c->rootCanvas()->planeDistance();
        entries.push_back({c, LayerOrder(c->sortingLayerName()), c->sortingOrder(), distance, static_cast<int>(i)});
    }
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.index < b.index;
    });
    int order = 0;
    for (const SortEntry& e : entries) {
        e.canvas->renderOrder_ = order++;
        if (e.canvas->drawList_.commands.empty()) continue;
        out.push_back({&e.canvas->drawList_, e.canvas->renderCamera()});
    }
}

}  // namespace engine::ui
