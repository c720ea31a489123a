#pragma once
// Runs a routine on a component and keeps the first value of type T that it yields; every other
// yielded value goes on to the engine, so wait instructions keep their effect.
#include <exception>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace hall {

template <class T>
class ValueRoutine {
public:
    engine::RoutineHandle routine;
    T returnVal{};
    std::exception_ptr e;

    // Raises the inner routine's exception when there was one.
    const T& Value() const {
        if (e) std::rethrow_exception(e);
        return returnVal;
    }
    void Dispose() {
        routine = {};
        returnVal = T{};
    }
};

namespace detail {
template <class T>
engine::Routine StepValueRoutine(std::shared_ptr<ValueRoutine<T>> self, engine::Routine inner) {
    for (;;) {
        bool running = false;
        try {
            running = inner.MoveNext();
        } catch (...) {
            self->e = std::current_exception();
            co_return;
        }
        if (!running) co_return;
        if (const T* value = inner.Current().template Is<T>() ? inner.Current().template As<T>() : nullptr) {
            self->returnVal = *value;
            co_return;
        }
        co_yield inner.TakeCurrent();
    }
}
}  // namespace detail

class RoutineHostEx {
public:
    template <class T>
    static std::shared_ptr<ValueRoutine<T>> StartRoutine(engine::Behaviour* component, engine::Routine routine) {
        auto result = std::make_shared<ValueRoutine<T>>();
        result->routine = component->StartRoutine(detail::StepValueRoutine<T>(result, std::move(routine)));
        return result;
    }
};

}  // namespace hall
