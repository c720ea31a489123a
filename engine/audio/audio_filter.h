#pragma once
// A component that processes the sound of its object's audio sources on the audio thread. It runs
// while enabled; detaching takes the mixer's lock, so a filter is never called once it is disabled
// or destroyed. What a subclass reads on the audio thread must be safe to read there (atomics).
#include <span>

#include "engine/core/component.h"

namespace engine {

class AudioFilter : public Behaviour {
public:
    ~AudioFilter() override;
    // Audio thread: one block of interleaved samples; must not allocate or lock.
    virtual void OnAudioFilterRead(std::span<float> data, int channels) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool attached_ = false;
};

}  // namespace engine
