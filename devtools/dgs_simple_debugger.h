#pragma once
// The shooting games' small "Debug" overlay: memory figures and a frame rate. This holds its state
// and rebuilds its texts every frame; the window is drawn by the overlay's GUI pass.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace hall {

class DGS_SimpleDebugger : public engine::Behaviour {
public:
    static engine::Ref<DGS_SimpleDebugger> Instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Script-visible.
    engine::Rect windowRect{20, 20, 200, 205};
    bool OnMemoryGUI = false;
    int MaxMonoUsedM = 50;
    int MaxAllMemory = 200;
    int MaxFPS = 0;

    std::string sUserMemory;
    std::string sDetailUserMemory;
    std::string FPSAAA;
    std::uint32_t MonoUsedMemory = 0;
    std::uint32_t AllMemory = 0;
    float updateInterval = 0.5f;
    float accum = 0;
    float frames = 0;
    float timeleft = 0;
    float fps = 0;

private:
    void UpdateFrameRate();
    void UpdateMemoryTexts();
};

}  // namespace hall
