/*
 * One map, created on first use inside a function, backs every static call, so all lists in the
 * process write to the same entries.
 */
#include "packages/lists/loop_cell_table.h"

#include <unordered_map>

namespace lists {

namespace {
std::unordered_map<int, engine::Ref<engine::Transform>>& Table() {
    static std::unordered_map<int, engine::Ref<engine::Transform>> table;
    return table;
}
}  // namespace

void LoopCellTable::Set(int index, engine::Transform* cell) { Table()[index] = cell; }

void LoopCellTable::Remove(int index, engine::Transform* cell) {
    auto it = Table().find(index);
    // An entry whose cell object is gone is erased too, whichever cell asks.
    if (it != Table().end() && (it->second.get() == cell || !it->second.get())) Table().erase(it);
}

engine::Transform* LoopCellTable::Get(int index) {
    auto it = Table().find(index);
    return it == Table().end() ? nullptr : it->second.get();
}

void LoopCellTable::ClearForTests() { Table().clear(); }

}  // namespace lists
