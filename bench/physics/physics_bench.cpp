// 1,000 colliders (boxes, turned boxes and spheres scattered through a 100 m cube) and 10,000
// ray casts a frame (the cast tree rebuilt from the transforms first, as a physics step does)
// beside a brute-force loop casting each ray at every one of the same shapes with the same exact
// test. Counter: raycast_ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape.h"

namespace {

using namespace engine;

// Builds one scene and one set of rays from a fixed seed, then has both sides count the rays that
// hit anything within 200 units. The two counts must match for the ratio to mean anything, so they
// leave the lambdas through oursHits and bruteHits and are compared at the end.
void BM_Raycasts_SideBySide(benchmark::State& state) {
    MainThread::Adopt();
    Player::ResetForTests();
    Physics::ResetForTests();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.5f, 2.5f), angle(0, 360), unit(-1, 1);
    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 1000; ++i) {
        auto go = GameObject::Create("c" + std::to_string(i));
        go->transform()->set_position({pos(rng), pos(rng), pos(rng)});
        Collider* c = nullptr;
        // The remainder picks the kind: 0 a sphere, 1 an unturned box, 2 a turned box, which gives
        // 334, 333 and 333 of them.
        if (i % 3 == 0) {
            auto* s = go->AddComponent<SphereCollider>();
            // Halved so that the diameter, not the radius, spans the 0.5 to 2.5 range of the box
            // edges.
            s->radius = size(rng) / 2;
            c = s;
        } else {
            auto* b = go->AddComponent<BoxCollider>();
            b->size = {size(rng), size(rng), size(rng)};
            if (i % 3 == 2) go->transform()->set_rotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
            c = b;
        }
        colliders.push_back(c);
        objects.push_back(go);
    }
    std::vector<Ray> rays;
    for (int i = 0; i < 10000; ++i) {
        Vector3 d{unit(rng), unit(rng), unit(rng)};
        // A direction shorter than 0.01 is too close to zero to aim a ray; {0.005, 0.005, 0.005}
        // has a squared length of 0.000075 and becomes +z.
        if (d.sqrMagnitude() < 1e-4f) d = {0, 0, 1};
        rays.emplace_back(Vector3{pos(rng), pos(rng), pos(rng)}, d);
    }
    std::vector<physics::Shape> shapes;
    // Taken once, after every transform is set; nothing moves later, so these stay equal to what
    // the tree is built from.
    for (Collider* c : colliders) shapes.push_back(c->WorldShape());

    int oursHits = 0, bruteHits = 0;
    bench::SideBySide(
        state, "raycast_ratio",
        [&] {
            Physics::SyncTransforms();
            int hits = 0;
            RaycastHit hit;
            // The cube's diagonal is about 173, so 200 reaches across it from any origin.
            for (const Ray& r : rays) hits += Physics::Raycast(r, hit, 200.0f) ? 1 : 0;
            benchmark::DoNotOptimize(hits);
            oursHits = hits;
        },
        [&] {
            int hits = 0;
            for (const Ray& r : rays) {
                float best = 200.0f;
                bool any = false;
                for (const auto& s : shapes) {
                    float t;
                    Vector3 n;
                    // The nearest hit so far becomes the next limit: after a hit at 40, later
                    // shapes are tested against 40, not 200.
                    if (physics::RayShape(r, s, best, 0, t, n)) {
                        best = t;
                        any = true;
                    }
                }
                hits += any ? 1 : 0;
            }
            benchmark::DoNotOptimize(hits);
            bruteHits = hits;
        });
    // Compares totals from the last run of each side, not which collider each ray met.
    if (oursHits != bruteHits) state.SkipWithError("the tree and the brute-force loop disagree");
    state.counters["hits"] = oursHits;
    // The raw pointers in colliders must not be used past this point, as their owners are released
    // here.
    objects.clear();
    Player::ResetForTests();
}

}  // namespace

BENCHMARK(BM_Raycasts_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(20);
