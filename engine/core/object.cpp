/*
 * Gives each object its instance id and offers two ways to remove it: Destroy leaves it alive and
 * queues it with the Player, while DestroyImmediate runs the virtual DestroyNow at once.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/main_thread.h"
#include "engine/core/player.h"

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};  // assets may be made on loader threads
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::Object(std::string name) : name_(std::move(name)), instanceId_(g_nextInstanceId++) {}
// An object already marked destroyed is counted again here, so removals() signals change rather
// than an exact number.
Object::~Object() { s_removals.fetch_add(1, std::memory_order_relaxed); }

void Object::Destroy(Object* obj, float delaySeconds) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsAlive(obj)) return;
    obj->markedForDestroy_ = true;
    Player::Current().QueueDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsAlive(obj)) return;
    obj->DestroyNow();
}

void Object::DestroyNow() { MarkDestroyed(); }

}  // namespace engine
