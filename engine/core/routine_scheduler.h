#pragma once
// Wait lists of started routines; the player resumes each list in its phase of the frame.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
public:
    std::shared_ptr<RoutineState> Start(Behaviour* owner, Routine routine);
    // Ends the routine (and the routine it awaits); routines awaiting its handle resume.
    void Stop(const std::shared_ptr<RoutineState>& state);

    void ResumeFixedStep();
    void ResumeFrame();  // next frame, scaled and realtime waits, async operations
    void ResumeEndOfFrame();
    void Clear();

    std::size_t waitingCount() const;

    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    // Lets go of every waiting routine (as dropping the lists' references would).
    ~RoutineScheduler();

private:
    // A wait list: each entry owns its routine through the routine's `parked` reference.
    using WaitList = std::vector<RoutineState*>;

    // Both take the routine by value: the wait lists hand their entries over by moving, so a
    // resume costs no reference-count traffic.
    void Run(std::shared_ptr<RoutineState> s);
    void Park(std::shared_ptr<RoutineState> s);
    // After one resume: parks or ends the routine (false), or answers true when it must resume
    // again at once (it awaited something already done).
    bool AfterResume(std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s, bool failed);
    void Release(RoutineState& s);
    static void ResumeList(WaitList& list, WaitList& scratch, RoutineScheduler& self);
    template <class Due>
    void ResumeTimed(WaitList& list, double& nextDue, Due&& now);

    WaitList nextFrame_, fixed_, endOfFrame_, async_, timed_, realtime_;
    WaitList scratch_;
    double nextTimed_ = std::numeric_limits<double>::infinity();
    double nextRealtime_ = std::numeric_limits<double>::infinity();
};

}  // namespace engine
