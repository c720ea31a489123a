/*
 * Tracks the enabled raycasters in one static list, in the order they were enabled. OnEnable adds
 * and OnDisable removes, with the destructor as a backstop so that no dangling pointer stays
 * behind.
 */
#include "engine/ui/base_raycaster.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine::ui {

namespace {
std::vector<BaseRaycaster*>& Enabled() {
    static std::vector<BaseRaycaster*> list;
    return list;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Enabled(); }

BaseRaycaster::~BaseRaycaster() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BaseRaycaster::OnEnable() {
    auto& list = Enabled();
    // The check keeps a repeated enable from listing the raycaster twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void BaseRaycaster::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    GameObject* go = gameObject();
    if (!go) return root;
    // The walk continues to the top, so the highest ancestor with an active raycaster wins: under
    // A > B > this, A is returned, or B if A's is disabled. The break leaves only the inner loop.
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        for (auto* r : t->gameObject()->GetComponents<BaseRaycaster>())
            if (r->isActiveAndEnabled()) {
                root = r;
                break;
            }
    return root;
}

}  // namespace engine::ui
