#include "engine/core/object.h"

#include "engine/core/player.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::Object(std::string name) : name_(std::move(name)), instanceId_(g_nextInstanceId++) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!IsAlive(obj)) return;
    obj->markedForDestroy_ = true;
    Player::Current().QueueDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!IsAlive(obj)) return;
    obj->DestroyNow();
}

void Object::DestroyNow() { MarkDestroyed(); }

}  // namespace engine
