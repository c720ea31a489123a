#pragma once
// A background operation routines can wait for (scene loads, asset loads, web requests).
#include <memory>

#include "engine/core/delegate.h"
#include "engine/core/object.h"

namespace engine {

class AsyncOperation : public Object {
public:
    AsyncOperation() : Object("AsyncOperation") {}
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void set_allowSceneActivation(bool v) { allowSceneActivation_ = v; }
    int priority() const { return priority_; }
    void set_priority(int v) { priority_ = v; }

    // Raised on the main thread when the operation completes.
    Delegate<void(AsyncOperation*)> completed;

    // Producers report progress and completion (main thread).
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0;
    bool allowSceneActivation_ = true;
    int priority_ = 0;
};

}  // namespace engine
