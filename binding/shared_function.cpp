#include "binding/shared_function.h"

#include "engine/core/main_thread.h"

namespace lua {

SharedFunction ShareAcrossThreads(Function fn) {
    if (!fn.IsAlive()) return nullptr;
    return SharedFunction(new Function(std::move(fn)), [](const Function* f) {
        if (engine::MainThread::IsCurrent())
            delete f;
        else
            // The job owns it: a queue dropped unrun still frees it.
            engine::MainThread::Post([owned = std::shared_ptr<const Function>(f)] {});
    });
}

}  // namespace lua
