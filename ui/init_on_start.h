#pragma once
// SG.InitOnStart: fills the loop-scroll list on its object from the first item when it first
// runs. The loop-scroll lists take their cells from SG.ResourceItem's pools.
#include "engine/core/component.h"

namespace SG {

class InitOnStart : public engine::Behaviour {
public:
    void Start() override;
};

// Makes ResourceItem the loop-scroll lists' template source (in the order the lists use it:
// a pool per template on first use, cells from it, cells given back).
void UseResourceItemForLoopLists();

}  // namespace SG
