/*
 * Lends out reusable component lists by nesting depth, with inUse counting those on loan, and
 * passes exceptions from handlers to the log.
 */
#include "engine/ui/execute_events.h"

#include <string>

#include "engine/core/debug.h"

namespace engine::ui::detail {

namespace {
struct HandlerLists {
    std::vector<std::vector<Ref<Component>>> lists;
    std::size_t inUse = 0;
};
HandlerLists& Lists() {
    static HandlerLists lists;
    return lists;
}
}  // namespace

std::vector<Ref<Component>>& AcquireHandlerList() {
    HandlerLists& l = Lists();
    if (l.inUse == l.lists.size()) l.lists.emplace_back();
    auto& list = l.lists[l.inUse++];
    list.clear();
    return list;
}

// Takes no argument and frees the latest loan, so releases must mirror acquires. Clearing drops
// the references but keeps the capacity.
void ReleaseHandlerList() {
    HandlerLists& l = Lists();
    if (l.inUse > 0) l.lists[--l.inUse].clear();
}

void ReportHandlerError(const std::exception& e) { Debug::LogException(e); }
void ReportHandlerError() { Debug::LogException(std::string_view("unknown exception in an event handler")); }

}  // namespace engine::ui::detail
