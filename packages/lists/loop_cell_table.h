#pragma once
// The process-wide table from data index to the cell a loop-scroll list last made for it. Every
// loop-scroll list writes it when it makes a cell and clears an index when that cell is deleted;
// all of them share the one table.
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace lists {

class LoopCellTable {
public:
    static void Set(int index, engine::Transform* cell);
    // Clears `index` only while it still names `cell` (a newer cell for it stays).
    static void Remove(int index, engine::Transform* cell);
    // The cell, or null (also once that cell is gone).
    static engine::Transform* Get(int index);
    static void ClearForTests();
};

}  // namespace lists
