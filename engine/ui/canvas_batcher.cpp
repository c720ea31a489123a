#include "engine/ui/canvas_batcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// A box in screen pixels; pieces whose boxes do not overlap touch no common pixel, so their
// draw order does not matter (edges that only meet are rasterised on one side).
struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return o.x1 > x0 && o.x0 < x1 && o.y1 > y0 && o.y0 < y1; }
    void Add(const Box& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// One graphic's (or mask pass's) triangles, in the order the hierarchy draws them.
struct Piece {
    Box box;
    std::uint32_t firstIndex, indexCount;  // in the hierarchy-ordered index scratch
    int next;                              // the next piece of the same run, or -1
};

// Pieces drawn with one state: one command of the draw list.
struct PieceRun {
    const Texture* texture;
    const Material* material;
    StencilOp op;
    std::uint8_t ref;
    bool colorWrite;
    Box box;
    int first, last;
    std::uint32_t indexCount;
    bool Same(const Texture* t, const Material* m, StencilOp o, std::uint8_t r, bool c) const {
        return texture == t && material == m && op == o && ref == r && colorWrite == c;
    }
};

// Kept across rebuilds (main thread only), so a rebatch allocates nothing once warm.
struct BatchScratch {
    std::vector<std::uint32_t> indices;
    std::vector<Piece> pieces;
    std::vector<PieceRun> runs;
};

BatchScratch& Scratch() {
    static auto* s = new BatchScratch();  // used until exit
    return *s;
}

// How far back a piece looks for a run of its state, and how many pieces it compares on the
// way, before it starts a run of its own (bounds the work of crowded canvases).
constexpr int kMaxRunsBack = 32;
constexpr int kMaxPieceTests = 256;

}  // namespace

class CanvasBatchBuilder {
public:
    CanvasBatchBuilder(Canvas& canvas, UIDrawList& list) : canvas_(canvas), list_(list), s_(Scratch()) {}

    void Run() {
        list_.Clear();
        s_.indices.clear();
        s_.pieces.clear();
        s_.runs.clear();
        GameObject* go = canvas_.gameObject();
        if (!go) return;
        // Overlay vertices are screen pixels, so pieces can be compared for overlap there; other
        // canvases are seen through a camera and keep the hierarchy's order.
        reorder_ = canvas_.batchedOverlay_ = canvas_.renderCamera() == nullptr;
        Transform* t = go->transform();
        Matrix4x4 parent = t->parent() ? t->parent()->localToWorldMatrix() : Matrix4x4{};
        float alpha = t->parent() ? CanvasGroup::Resolve(t->parent()).alpha : 1.0f;
        Visit(*go, parent, alpha, 0);
        Flush();
    }

private:
    void Visit(GameObject& go, const Matrix4x4& parentMatrix, float alpha, int stencil) {
        if (!go.activeInHierarchy()) return;
        Transform* t = go.transform();
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        for (const auto& c : go.components()) {
            Component* comp = c.get();
            if (comp == t) continue;  // the transform is none of these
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
        Matrix4x4 world = ChildMatrix(parentMatrix, t->localPosition(), t->localRotation(), t->localScale());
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

    // parent * TRS(p, r, s), with the common case of a plain offset as just that.
    static Matrix4x4 ChildMatrix(const Matrix4x4& parent, const Vector3& p, const Quaternion& r, const Vector3& s) {
        if (r.x != 0 || r.y != 0 || r.z != 0 || r.w != 1 || s.x != 1 || s.y != 1 || s.z != 1)
            return parent * Matrix4x4::TRS(p, r, s);
        Matrix4x4 out = parent;
        for (int i = 0; i < 4; ++i)
            out.m[i][3] = parent.m[i][0] * p.x + parent.m[i][1] * p.y + parent.m[i][2] * p.z + parent.m[i][3];
        return out;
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

        const auto& src = mesh.vertices();
        const std::size_t base = list_.vertices.size();
        list_.vertices.resize(base + src.size());
        DrawVertex* out = list_.vertices.data() + base;
        const bool plain = tint.identity();
        Box box{kInf, kInf, -kInf, -kInf};
        for (const UIVertex& v : src) {
            DrawVertex& d = *out++;
            d.position = m.MultiplyPoint3x4(v.position);
            d.color = plain ? v.color : tint.Apply(v.color);
            d.uv0 = {v.uv0.x, v.uv0.y};
            d.uv1 = {v.uv1.x, v.uv1.y};
            box.x0 = std::min(box.x0, d.position.x);
            box.y0 = std::min(box.y0, d.position.y);
            box.x1 = std::max(box.x1, d.position.x);
            box.y1 = std::max(box.y1, d.position.y);
        }
        // A vertex that is not a number could land anywhere: such a piece keeps its place.
        if (!(box.x0 <= box.x1 && box.y0 <= box.y1) || !std::isfinite(box.x1 - box.x0) ||
            !std::isfinite(box.y1 - box.y0))
            box = {-kInf, -kInf, kInf, kInf};
        const auto first = static_cast<std::uint32_t>(s_.indices.size());
        const auto offset = static_cast<std::uint32_t>(base);
        const auto count = static_cast<std::uint32_t>(mesh.indices().size());
        s_.indices.resize(first + count);
        std::uint32_t* to = s_.indices.data() + first;
        for (std::uint32_t i : mesh.indices()) *to++ = offset + i;
        Place(Piece{box, first, count, -1}, tex, mat, op, ref, colorWrite);
    }

    // Puts the piece into the latest run of its state that nothing drawn after that run
    // overlaps, or into a new run at the end. Overlapping pieces so keep their hierarchy order,
    // and a run gathers every piece of its state that others do not cover in between.
    void Place(const Piece& piece, const Texture* tex, const Material* mat, StencilOp op, std::uint8_t ref,
               bool colorWrite) {
        auto& runs = s_.runs;
        const int index = static_cast<int>(s_.pieces.size());
        s_.pieces.push_back(piece);
        int target = -1;
        const int lowest = reorder_ ? std::max(0, static_cast<int>(runs.size()) - kMaxRunsBack)
                                    : std::max(0, static_cast<int>(runs.size()) - 1);
        int tests = 0;
        for (int r = static_cast<int>(runs.size()) - 1; r >= lowest; --r) {
            const PieceRun& run = runs[static_cast<std::size_t>(r)];
            if (run.Same(tex, mat, op, ref, colorWrite)) {
                target = r;
                break;
            }
            if (!reorder_ || Covers(run, piece.box, tests)) break;
        }
        if (target < 0) {
            runs.push_back({tex, mat, op, ref, colorWrite, piece.box, index, index, 0});
            target = static_cast<int>(runs.size()) - 1;
        } else {
            PieceRun& run = runs[static_cast<std::size_t>(target)];
            s_.pieces[static_cast<std::size_t>(run.last)].next = index;
            run.last = index;
            run.box.Add(piece.box);
        }
        runs[static_cast<std::size_t>(target)].indexCount += piece.indexCount;
    }

    // Whether a piece of the run may share pixels with `box` (true once the budget is spent).
    bool Covers(const PieceRun& run, const Box& box, int& tests) const {
        if (!run.box.Overlaps(box)) return false;
        for (int p = run.first; p >= 0; p = s_.pieces[static_cast<std::size_t>(p)].next) {
            if (++tests > kMaxPieceTests) return true;
            if (s_.pieces[static_cast<std::size_t>(p)].box.Overlaps(box)) return true;
        }
        return false;
    }

    // Writes the runs as commands, their pieces' indices in run order.
    void Flush() {
        list_.indices.reserve(s_.indices.size());
        list_.commands.reserve(s_.runs.size());
        for (const PieceRun& run : s_.runs) {
            DrawCommand cmd;
            if (run.texture) cmd.texture = std::static_pointer_cast<const Texture>(run.texture->shared_from_this());
            if (run.material) cmd.material = std::static_pointer_cast<const Material>(run.material->shared_from_this());
            cmd.stencilOp = run.op;
            cmd.stencilRef = run.ref;
            cmd.colorWrite = run.colorWrite;
            cmd.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
            cmd.indexCount = run.indexCount;
            for (int p = run.first; p >= 0; p = s_.pieces[static_cast<std::size_t>(p)].next) {
                const Piece& piece = s_.pieces[static_cast<std::size_t>(p)];
                const std::uint32_t* from = s_.indices.data() + piece.firstIndex;
                list_.indices.insert(list_.indices.end(), from, from + piece.indexCount);
            }
            list_.commands.push_back(std::move(cmd));
        }
    }

    static constexpr float kInf = std::numeric_limits<float>::infinity();

    Canvas& canvas_;
    UIDrawList& list_;
    BatchScratch& s_;
    bool reorder_ = false;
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
        // The order of an overlay batch holds only in screen pixels: one now seen through a
        // camera (a main camera appeared for a world canvas) is built again.
        Camera* camera = c->renderCamera();
        if (c->batchedOverlay_ != (camera == nullptr)) c->batchDirty_ = true;
        if (c->batchDirty_) Rebuild(*c);
        float distance = 0;
        if (camera) distance = c->rootCanvas()->planeDistance();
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
        out.push_back({&e.canvas->drawList_, e.canvas->renderCamera(), e.order, e.distance});
    }
}

}  // namespace engine::ui
