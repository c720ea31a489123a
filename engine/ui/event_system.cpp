/*
 * Keeps an ordered list of enabled event systems, whose front is the current one, and ticks that
 * one from a frame hook. A tick updates the modules, picks the first that wants to be active,
 * switches to it if needed and lets it process input. Beside that loop, the raycast call gathers
 * and sorts hits, and the selection call runs the deselect and select handlers under a guard
 * against nesting.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_hook.h"
#include "engine/render/camera.h"
#include "engine/ui/base_raycaster.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/input_module.h"
#include "engine/ui/small_sort.h"

namespace engine::ui {

namespace {

// Holds raw pointers, so a system must leave the list before it dies; both OnDisable and the
// destructor see to that.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

// The current event system processes input right after the frame applied it.
PlayerHook& FrameHook() {
    // The current system is looked up on each run, so changing it needs no new hook.
    static auto* hook = new PlayerHook(FramePhase::EventSystem, 0, [] {
        if (EventSystem* es = EventSystem::current()) es->Tick();
    });
    return *hook;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() {
    auto& list = Systems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

EventSystem* EventSystem::current() {
    auto& list = Systems();
    return list.empty() ? nullptr : list.front();
}

void EventSystem::set_current(EventSystem* system) {
    auto& list = Systems();
    auto it = std::find(list.begin(), list.end(), system);
    if (it == list.end()) return;  // only an enabled system can be current
    // Moves the entry instead of adding a second: with A, B, C in the list, choosing C gives C, A,
    // B.
    list.erase(it);
    list.insert(list.begin(), system);
}

void EventSystem::OnEnable() {
    auto& list = Systems();
    // Appending leaves an already current system in front, and the search prevents a duplicate
    // entry.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    FrameHook().Ensure();
    UpdateModules();
}

void EventSystem::OnDisable() {
    // Deactivation comes before the reset, while the module can still be reached. A second run, as
    // from OnDestroy, finds no module and nothing to erase.
    if (BaseInputModule* m = currentModule_.get()) m->DeactivateModule();
    currentModule_.reset();
    auto& list = Systems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void EventSystem::OnDestroy() { OnDisable(); }

BaseInputModule* EventSystem::currentInputModule() const { return currentModule_.get(); }

// The order of the components becomes the priority in Tick, which takes the first willing module.
// The running module is left alone here; the next Tick replaces it if it is no longer listed.
void EventSystem::UpdateModules() {
    modules_.clear();
    GameObject* go = gameObject();
    if (!go) return;
    for (auto* m : go->GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) modules_.emplace_back(m);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (selecting_) {
        Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                        " while already selecting an object.");
        return;
    }
    if (selected == currentSelected_.get()) return;
    selecting_ = true;
    BaseEventData plain(this);
    BaseEventData& data = eventData ? *eventData : plain;
    // Deselect handlers still see the old object as the selection, select handlers already see the
    // new one. The guard spans both calls.
    ExecuteEvents::Execute(currentSelected_.get(), data, ExecuteEvents::deselectHandler);
    currentSelected_ = selected;
    ExecuteEvents::Execute(currentSelected_.get(), data, ExecuteEvents::selectHandler);
    selecting_ = false;
}

// The first criterion that differs decides. Higher camera depth, priorities, layer, order and
// depth come first, but smaller distance and index do: with all else equal, a hit at distance 2
// precedes one at 5.
bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.get();
    BaseRaycaster* mb = b.module.get();
    if (ma != mb && ma && mb) {
        Camera* ca = ma->eventCamera();
        Camera* cb = mb->eventCamera();
        // Camera depth counts only when both raycasters have a camera and the two differ;
        // otherwise the priorities decide.
        if (ca && cb && ca != cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
        if (ma->sortOrderPriority() != mb->sortOrderPriority())
            return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth orders hits only within one canvas tree.
    if (a.depth != b.depth && ma && mb && ma->rootRaycaster() == mb->rootRaycaster()) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // A copy (kept for its capacity): the list must not move under the raycasters.
    raycasters_.assign(BaseRaycaster::All().begin(), BaseRaycaster::All().end());
    for (auto& ref : raycasters_)
        if (BaseRaycaster* r = ref.get(); r && r->IsActive()) r->Raycast(eventData, results);
    raycasters_.clear();
    StableSortSmall(results.begin(), results.end(), &EventSystem::RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentModule_.get();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Tick() {
    if (!isActiveAndEnabled()) return;
    for (auto& ref : modules_)
        if (BaseInputModule* m = ref.get()) m->UpdateModule();
    // Stays null when no module is willing; the old one is then deactivated and no input is
    // processed.
    BaseInputModule* chosen = nullptr;
    for (auto& ref : modules_) {
        BaseInputModule* m = ref.get();
        if (m && m->isActiveAndEnabled() && m->IsModuleSupported() && m->ShouldActivateModule()) {
            chosen = m;
            break;
        }
    }
    if (chosen != currentModule_.get()) {
        if (BaseInputModule* old = currentModule_.get()) old->DeactivateModule();
        currentModule_ = chosen;
        if (chosen) chosen->ActivateModule();
    }
    // Read again instead of using `chosen`, because activation may have destroyed the module or
    // disabled this system.
    if (BaseInputModule* m = currentModule_.get()) m->Process();
}

}  // namespace engine::ui
