/*
 * Answers ray, sphere and overlap queries against the enabled colliders and reports contacts
 * between them once per physics step. Rebuild copies each collider's shape, bounds and layer into
 * one of two bounding-box trees, 3D or 2D, and queries walk those copies, first by box and then by
 * exact shape. A simulation step rebuilds the trees, collects the touching pairs and compares them
 * with the previous step's pairs to choose enter, stay or exit callbacks. All of this shares one
 * unlocked world object, so it must be used from one thread at a time.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/core/debug.h"
#include "engine/core/player_hook.h"
#include "engine/physics/shape.h"

namespace engine {

namespace {

using physics::Shape;

// A snapshot taken by Rebuild. The ref yields null once the collider is gone; the raw pointer
// serves as its identity in comparisons and keys.
struct Entry {
    Ref<Collider> ref;
    Collider* collider = nullptr;
    Shape shape;
    Vector3 mn, mx;
    int layer = 0;
};

struct Node {
    Vector3 mn, mx;
    int left = -1, right = -1;  // children; -1 for a leaf
    int first = 0, count = 0;   // leaf range in the order array
};

// A tree over one dimension's entries (3D or 2D).
struct Tree {
    std::vector<Entry> entries;
    // Indices into entries. Building reorders these instead of the entries, and each leaf owns one
    // contiguous range of them.
    std::vector<int> order;
    std::vector<Node> nodes;

    void Build() {
        nodes.clear();
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), 0);
        if (!entries.empty()) BuildNode(0, static_cast<int>(order.size()));
    }

    // Splits at the median, so both halves are nearly equal: 10 entries become 5 and 5, and each 5
    // becomes leaves of 2 and 3.
    int BuildNode(int first, int count) {
        Node n;
        n.mn = {INFINITY, INFINITY, INFINITY};
        n.mx = {-INFINITY, -INFINITY, -INFINITY};
        for (int i = first; i < first + count; ++i) {
            const Entry& e = entries[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
            n.mn = {std::min(n.mn.x, e.mn.x), std::min(n.mn.y, e.mn.y), std::min(n.mn.z, e.mn.z)};
            n.mx = {std::max(n.mx.x, e.mx.x), std::max(n.mx.y, e.mx.y), std::max(n.mx.z, e.mx.z)};
        }
        int index = static_cast<int>(nodes.size());
        // Added before the children so that the root lands at index 0, where the walks start. The
        // recursive calls can reallocate nodes, which is why later writes go through the index and
        // not a reference.
        nodes.push_back(n);
        if (count <= 4) {
            nodes[static_cast<std::size_t>(index)].first = first;
            nodes[static_cast<std::size_t>(index)].count = count;
            return index;
        }
        Vector3 ext = n.mx - n.mn;
        // Splits along the longest side of the bounds; on a tie x goes before y, and y before z.
        int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
        auto key = [&](int i) {
            const Vector3& c = entries[static_cast<std::size_t>(i)].shape.center;
            return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
        };
        int mid = first + count / 2;
        // Only needs the smaller centres before mid, not a full sort. As the split is by count,
        // entries with identical centres still divide and the recursion ends.
        std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + first + count,
                         [&](int a, int b) { return key(a) < key(b); });
        int l = BuildNode(first, mid - first);
        int r = BuildNode(mid, first + count - mid);
        nodes[static_cast<std::size_t>(index)].left = l;
        nodes[static_cast<std::size_t>(index)].right = r;
        return index;
    }

    // Narrows the interval [t0, t1] in which the ray is inside all three slabs. A ray from 0 along
    // +x meets a box spanning 2 to 4 at t from 2 to 4; with tmax 1 the interval is empty and the
    // box is rejected.
    static bool RayBox(const Ray& ray, const Vector3& inv, const Vector3& mn, const Vector3& mx, float inflate,
                       float tmax) {
        float t0 = 0, t1 = tmax;
        const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float iv[3] = {inv.x, inv.y, inv.z};
        const float lo[3] = {mn.x - inflate, mn.y - inflate, mn.z - inflate};
        const float hi[3] = {mx.x + inflate, mx.y + inflate, mx.z + inflate};
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - o[i]) * iv[i], b = (hi[i] - o[i]) * iv[i];
            if (a > b) std::swap(a, b);
            // Zero times infinity gives NaN when the ray runs parallel to a slab and starts
            // exactly on its face. That axis then sets no limits on t, and just the origin's
            // position decides.
            if (std::isnan(a) || std::isnan(b)) {
                if (o[i] < lo[i] || o[i] > hi[i]) return false;
                continue;
            }
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return false;
        }
        return true;
    }

    // Calls visit(entry index) for every entry whose box the (inflated) ray may cross before
    // `limit()`; visit may shrink the limit.
    template <class Visit, class Limit>
    void Cast(const Ray& ray, float inflate, Limit&& limit, Visit&& visit) const {
        if (nodes.empty()) return;
        // A zero component becomes infinity here, which RayBox copes with.
        Vector3 inv{1 / ray.direction.x, 1 / ray.direction.y, 1 / ray.direction.z};
        // Each level leaves at most one sibling waiting, and halving an int-sized count gives
        // about 30 levels, so 64 slots are enough.
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes[static_cast<std::size_t>(stack[--top])];
            // The limit is read again for each node, so a hit found earlier prunes boxes that
            // begin farther away.
            if (!RayBox(ray, inv, n.mn, n.mx, inflate, limit())) continue;
            if (n.left < 0) {
                for (int i = n.first; i < n.first + n.count; ++i) visit(order[static_cast<std::size_t>(i)]);
            } else if (top < 62) {
                stack[top++] = n.left;
                stack[top++] = n.right;
            }
        }
    }

    template <class Visit>
    void Overlapping(const Vector3& mn, const Vector3& mx, Visit&& visit) const {
        if (nodes.empty()) return;
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const Node& n = nodes[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            // The comparisons are strict, so boxes that merely touch still count as overlapping.
            if (n.mx.x < mn.x || n.mn.x > mx.x || n.mx.y < mn.y || n.mn.y > mx.y || n.mx.z < mn.z || n.mn.z > mx.z)
                continue;
            if (n.left < 0) {
                for (int i = n.first; i < n.first + n.count; ++i) visit(order[static_cast<std::size_t>(i)]);
            } else {
                stack.push_back(n.left);
                stack.push_back(n.right);
            }
        }
    }
};

// FindPairs puts the lower address in a, so two colliders give the same key in every step,
// whichever is found first.
struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
// Records trigger and flat as they were when the pair was found, so an exit uses the same kind of
// callback as the last contact.
struct Pair {
    Ref<Collider> a, b;
    bool trigger = false;
    bool flat = false;
};

struct World {
    std::vector<Ref<Collider>> colliders;
    bool dirty = true;
    Tree tree3, tree2;
    // Bit b of ignore[a] is set when layers a and b do not collide. The table is kept symmetric.
    std::uint32_t ignore[32] = {};
    // The contacts found by the latest step, against which the next one is compared.
    std::map<PairKey, Pair> pairs;
};

World& W() {
    static World w;
    return w;
}

// Created on first use, when the first collider registers; it runs Simulate in the physics phase
// of the frame.
PlayerHook& StepHook() {
    static PlayerHook hook(FramePhase::Physics, 0, [] { Physics::Simulate(); });
    return hook;
}

void Rebuild() {
    World& w = W();
    // Dead references go first, because the loop below uses each collider without a check.
    std::erase_if(w.colliders, [](const Ref<Collider>& r) { return !r.get(); });
    w.tree3.entries.clear();
    w.tree2.entries.clear();
    for (const auto& r : w.colliders) {
        Collider* c = r.get();
        Entry e;
        e.ref = c;
        e.collider = c;
        e.shape = c->WorldShape();
        Bounds b = e.shape.Aabb();
        e.mn = b.min();
        e.mx = b.max();
        // Keeps the layer within 0 to 31, so it is a valid shift and a valid index into ignore: 33
        // becomes 1.
        e.layer = c->gameObject()->layer() & 31;
        (c->is2D() ? w.tree2 : w.tree3).entries.push_back(std::move(e));
    }
    w.tree3.Build();
    w.tree2.Build();
    w.dirty = false;
}

// Registering and unregistering set dirty, but moving an object does not. Queries see it at its
// old place until the next Simulate or SyncTransforms.
const World& Ready() {
    if (W().dirty) Rebuild();
    return W();
}

bool Usable(const Entry& e, int layerMask, bool queryTriggers) {
    // A layer takes part when its bit is set in the mask: layer 3 needs the bit of value 8.
    if (!(layerMask & (1 << e.layer))) return false;
    if (!queryTriggers && e.collider->isTrigger) return false;
    return e.ref.get() != nullptr;
}

// Finds the nearest hit. When nothing is hit, the caller's hit is left as it was.
bool Cast(const Tree& tree, const Ray& ray, float inflate, float maxDistance, int layerMask, bool queryTriggers,
          RaycastHit& hit) {
    float best = maxDistance;
    bool any = false;
    tree.Cast(
        ray, inflate, [&] { return best; },
        [&](int i) {
            const Entry& e = tree.entries[static_cast<std::size_t>(i)];
            if (!Usable(e, layerMask, queryTriggers)) return;
            float t;
            Vector3 n;
            // The first hit is taken even at exactly maxDistance; later ones must be strictly
            // nearer, so on a tie the first one visited stays.
            if (physics::RayShape(ray, e.shape, best, inflate, t, n) && (!any || t < best)) {
                best = t;
                any = true;
                hit.collider = e.collider;
                hit.distance = t;
                hit.normal = n;
                // For a sphere cast, the ray point is the sphere's centre at contact, so the
                // radius is taken back along the normal. A centre at y 0.5 with radius 0.5 over a
                // floor facing up gives a point at y 0.
                hit.point = ray.GetPoint(t) - n * inflate;
            }
        });
    return any;
}

// A body on a parent object counts too, so child colliders can report through it.
bool HasBody(Collider* c) {
    GameObject* go = c->gameObject();
    return go->GetComponentInParent<Rigidbody>() || go->GetComponentInParent<Rigidbody2D>();
}

template <class F>
void Send(Collider* to, F&& call) {
    if (!IsAlive(to)) return;
    GameObject* go = to->gameObject();
    // Collected before the first call, because a callback may add or remove components and upset a
    // loop over the live list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->components())
        if (dynamic_cast<IPhysicsMessageHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const auto& ref : handlers) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        // Checked just before each call, since an earlier handler may have disabled or destroyed
        // this one.
        if (!b || !b->isActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<IPhysicsMessageHandler*>(b));
        } catch (const std::exception& e) {
            // Logged and not passed on, so one failing handler does not keep the others from being
            // called.
            Debug::LogException(e);
        }
    }
}

enum class Phase { Enter, Stay, Exit };

void Deliver(const Pair& p, Phase phase) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    auto one = [&](Collider* self, Collider* other) {
        // Tested for each direction, as the callbacks of the first may have destroyed a collider
        // before the second runs.
        if (!IsAlive(other)) return;
        Send(self, [&](IPhysicsMessageHandler& h) {
            if (p.trigger && p.flat) {
                // Flat pairs come from the 2D tree, which takes colliders whose is2D is true, as
                // Collider2D answers; this is what the cast relies on.
                auto& o = static_cast<Collider2D&>(*other);
                phase == Phase::Enter  ? h.OnTriggerEnter2D(o)
                : phase == Phase::Stay ? h.OnTriggerStay2D(o)
                                       : h.OnTriggerExit2D(o);
            } else if (p.trigger) {
                phase == Phase::Enter  ? h.OnTriggerEnter(*other)
                : phase == Phase::Stay ? h.OnTriggerStay(*other)
                                       : h.OnTriggerExit(*other);
            } else {
                Collision c{other, other->gameObject()};
                if (p.flat)
                    phase == Phase::Enter  ? h.OnCollisionEnter2D(c)
                    : phase == Phase::Stay ? h.OnCollisionStay2D(c)
                                           : h.OnCollisionExit2D(c);
                else
                    phase == Phase::Enter  ? h.OnCollisionEnter(c)
                    : phase == Phase::Stay ? h.OnCollisionStay(c)
                                           : h.OnCollisionExit(c);
            }
        });
    };
    one(a, b);
    one(b, a);
}

void FindPairs(const Tree& tree, bool flat, std::map<PairKey, Pair>& out) {
    const World& w = W();
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const Entry& ei = tree.entries[i];
        if (!ei.ref.get()) continue;
        tree.Overlapping(ei.mn, ei.mx, [&](int jj) {
            const Entry& ej = tree.entries[static_cast<std::size_t>(jj)];
            // Each pair turns up from both sides, and each entry also finds itself. Keeping just
            // the higher address leaves one copy, with the lower address as a.
            if (ej.collider <= ei.collider || !ej.ref.get()) return;
            if (ej.collider->gameObject() == ei.collider->gameObject()) return;
            if (w.ignore[ei.layer] & (1u << ej.layer)) return;
            if (!HasBody(ei.collider) && !HasBody(ej.collider)) return;
            // The exact shape test comes last, after the cheaper checks have thinned out the
            // candidates.
            if (!physics::Overlap(ei.shape, ej.shape)) return;
            // One trigger is enough to make the whole pair report trigger callbacks instead of
            // collisions.
            Pair p{ei.ref, ej.ref, ei.collider->isTrigger || ej.collider->isTrigger, flat};
            out.emplace(PairKey{ei.collider, ej.collider}, std::move(p));
        });
    }
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return IsAlive(collider) ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return IsAlive(collider) ? collider->transform() : nullptr; }

namespace physics {
void Register(Collider* c) {
    StepHook().Ensure();
    W().colliders.emplace_back(c);
    W().dirty = true;
}
void Unregister(Collider* c) {
    // Also sweeps out references whose collider is already gone.
    std::erase_if(W().colliders, [c](const Ref<Collider>& r) { return !r.get() || r.get() == c; });
    W().dirty = true;
}
}  // namespace physics

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool queryTriggers) {
    return Cast(Ready().tree3, ray, 0, maxDistance, layerMask, queryTriggers, hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         bool queryTriggers) {
    // A sphere cast is a ray cast against shapes grown by the radius; a negative radius counts as
    // 0, a plain ray.
    return Cast(Ready().tree3, ray, std::max(radius, 0.0f), maxDistance, layerMask, queryTriggers, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool queryTriggers) {
    const Tree& tree = Ready().tree3;
    std::vector<RaycastHit> out;
    // The limit stays fixed, so a near hit does not prune those behind it.
    tree.Cast(
        ray, 0, [&] { return maxDistance; },
        [&](int i) {
            const Entry& e = tree.entries[static_cast<std::size_t>(i)];
            if (!Usable(e, layerMask, queryTriggers)) return;
            float t;
            Vector3 n;
            if (physics::RayShape(ray, e.shape, maxDistance, 0, t, n))
                out.push_back({e.collider, ray.GetPoint(t), n, t});
        });
    // Nearest first; the order of hits at equal distance is unspecified.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

// Triggers are included, and the result follows the tree's order, not distance.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask) {
    const Tree& tree = Ready().tree3;
    Shape probe;
    probe.kind = Shape::Kind::Sphere;
    probe.center = position;
    probe.radius = radius;
    std::vector<Collider*> out;
    Vector3 r{radius, radius, radius};
    tree.Overlapping(position - r, position + r, [&](int i) {
        const Entry& e = tree.entries[static_cast<std::size_t>(i)];
        if (Usable(e, layerMask, true) && physics::Overlap(probe, e.shape)) out.push_back(e.collider);
    });
    return out;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Layers outside 0 to 31 are ignored, which keeps the shifts and the array index valid.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return;
    // Called for both directions because FindPairs reads just one row, and which collider supplies
    // it depends on addresses. The setting affects contacts; ray and overlap queries do not look
    // at it.
    auto set = [&](int a, int b) {
        if (ignore)
            W().ignore[a] |= 1u << b;
        else
            W().ignore[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (W().ignore[layer1] >> layer2) & 1u;
}

// Rebuilds at once, even when nothing is marked dirty, so that queries see objects moved since the
// last step.
void Physics::SyncTransforms() { Rebuild(); }

void Physics::Simulate() {
    Rebuild();
    std::map<PairKey, Pair> now;
    FindPairs(W().tree3, false, now);
    FindPairs(W().tree2, true, now);
    std::map<PairKey, Pair> before = std::move(W().pairs);
    // Stored before any callback runs, while the loops below walk local maps, so a callback that
    // changes the world cannot disturb them.
    W().pairs = now;
    // A pair touching in steps 5 and 6 but not 7 gets enter in 5, stay in 6 and exit in 7. Exits
    // are sent after all enters and stays.
    for (const auto& [key, pair] : now) Deliver(pair, before.count(key) ? Phase::Stay : Phase::Enter);
    for (const auto& [key, pair] : before)
        if (!now.count(key)) Deliver(pair, Phase::Exit);
}

// Colliders that are still enabled are forgotten as well and come back when they register again.
void Physics::ResetForTests() {
    World& w = W();
    w.colliders.clear();
    w.pairs.clear();
    std::fill(std::begin(w.ignore), std::end(w.ignore), 0u);
    w.dirty = true;
}

bool Physics2D::Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float distance, int layerMask) {
    // Cast at z = 0, the plane on which the flat shapes are centred. Triggers can be hit here.
    Ray ray({origin.x, origin.y, 0}, {direction.x, direction.y, 0});
    return Cast(Ready().tree2, ray, 0, distance, layerMask, true, hit);
}

Collider* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    const Tree& tree = Ready().tree2;
    Shape probe;
    probe.kind = Shape::Kind::Sphere;
    probe.center = {point.x, point.y, 0};
    Collider* found = nullptr;
    Vector3 p{point.x, point.y, 0};
    // The search box is a single point. Where several colliders cover it, the first one visited in
    // the tree wins, regardless of depth.
    tree.Overlapping(p, p, [&](int i) {
        const Entry& e = tree.entries[static_cast<std::size_t>(i)];
        if (!found && Usable(e, layerMask, true) && physics::Overlap(probe, e.shape)) found = e.collider;
    });
    return found;
}

}  // namespace engine
