#pragma once
// Drawing-order setters: SortLayerReset keeps an object's canvas at a sorting order that scripts
// can change; UIDepth sets an order once, on its canvas or on the renderers below it.
#include "engine/core/component.h"

namespace hall {

class SortLayerReset : public engine::Behaviour {
public:
    int InitOrder = 0;

    // An existing canvas only gets the order; otherwise a canvas with its own sorting and a
    // graphic raycaster are added.
    void ResetSortLayer(int iorder);
    void Start() override;
    void Update() override;

private:
    int _lastOrder = 0;
};

class UIDepth : public engine::Behaviour {
public:
    int order = 0;
    bool isUI = true;
    void Start() override;
};

}  // namespace hall
