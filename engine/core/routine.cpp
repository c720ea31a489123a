#include "engine/core/routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// Absorbs float drift of summed frame times so a wait of N frames' worth ends on that frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// ---- coroutine frame pool ----

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // the sanitizer must see every frame's own allocation
#else
constexpr bool kPoolFrames = true;
#endif

constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB are pooled
constexpr std::size_t kBlocksPerSlab = 64;

class FramePool {
public:
    void* Take(std::size_t size) {
        const std::size_t cls = (size + kFrameGranule - 1) / kFrameGranule;
        if (cls == 0 || cls > kFrameClasses) return ::operator new(size);
        FreeBlock*& head = free_[cls - 1];
        if (!head) Refill(cls);
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    void Give(void* p, std::size_t size) {
        const std::size_t cls = (size + kFrameGranule - 1) / kFrameGranule;
        if (cls == 0 || cls > kFrameClasses) return ::operator delete(p);
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[cls - 1];
        free_[cls - 1] = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void Refill(std::size_t cls) {
        const std::size_t blockSize = cls * kFrameGranule;
        // Line-aligned slabs: a block of one granule is exactly one cache line.
        auto* slab = static_cast<char*>(::operator new (blockSize* kBlocksPerSlab, std::align_val_t{kFrameGranule}));
        slabs_.push_back(slab);
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
            b->next = free_[cls - 1];
            free_[cls - 1] = b;
        }
    }
    FreeBlock* free_[kFrameClasses] = {};
    std::vector<void*> slabs_;
};

// Never destroyed (slabs live as long as the process): frames may be released during static
// destruction. Routines run on the main thread; a frame freed elsewhere would join that thread's
// pool, which is still memory of this kind.
FramePool& ThreadFramePool() {
    thread_local FramePool* pool = new FramePool();
    return *pool;
}

// Routine states (with their shared counts) from the same pool, so that the states of routines
// started together lie together as their frames do.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if constexpr (!kPoolFrames) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(ThreadFramePool().Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (!kPoolFrames) return ::operator delete(p);
        ThreadFramePool().Give(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace

std::shared_ptr<RoutineState> RoutineState::Make() {
    return std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>{});
}

void* Routine::promise_type::operator new(std::size_t size) {
    if constexpr (!kPoolFrames) return ::operator new(size);
    return ThreadFramePool().Take(size);
}
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if constexpr (!kPoolFrames) return ::operator delete(p);
    ThreadFramePool().Give(p, size);
}

bool RoutineHandle::IsRunning() const { return state_ && !state_->finished; }

YieldValue::YieldValue(Routine&& r) : kind_(Kind::Routine) {
    if (!r.valid()) {
        kind_ = Kind::Nothing;
        return;
    }
    auto& routine = Payload().routine;
    routine = RoutineState::Make();
    routine->handle = r.release();
}

YieldValue::YieldValue(std::shared_ptr<AsyncOperation> op) : kind_(Kind::Async) {
    if (!op) {
        kind_ = Kind::Nothing;
        return;
    }
    Payload().async = std::move(op);
}

const std::any& YieldValue::value() const {
    static const std::any none;
    return payload_ ? payload_->value : none;
}
const std::shared_ptr<RoutineState>& YieldValue::routineState() const {
    static const std::shared_ptr<RoutineState> none;
    return payload_ ? payload_->routine : none;
}
const std::shared_ptr<AsyncOperation>& YieldValue::async() const {
    static const std::shared_ptr<AsyncOperation> none;
    return payload_ ? payload_->async : none;
}

const std::type_info& YieldValue::type() const {
    switch (kind_) {
        case Kind::Nothing: return typeid(std::nullptr_t);
        case Kind::NextFrame: return typeid(NextFrame);
        case Kind::Seconds: return typeid(WaitForSeconds);
        case Kind::Realtime: return typeid(WaitForSecondsRealtime);
        case Kind::EndOfFrame: return typeid(EndOfFrame);
        case Kind::FixedStep: return typeid(FixedStep);
        case Kind::Routine: return typeid(Routine);
        case Kind::Handle: return typeid(RoutineHandle);
        case Kind::Async: return typeid(AsyncOperation);
        case Kind::Value: return value().type();
    }
    return typeid(void);
}

std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    current = YieldValue(std::move(r));
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine& r) {
    current = YieldValue(std::move(r));
    return {};
}
std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    current = YieldValue(std::move(op));
    return {};
}
std::suspend_always Routine::promise_type::await_transform(AsyncOperation& op) {
    current = YieldValue(std::static_pointer_cast<AsyncOperation>(op.shared_from_this()));
    return {};
}

bool Routine::MoveNext() {
    if (!h_ || h_.done()) return false;
    h_.resume();
    if (auto e = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(e);
    return !h_.done();
}

const YieldValue& Routine::Current() const {
    static const YieldValue none;
    return h_ ? h_.promise().current : none;
}

YieldValue Routine::TakeCurrent() {
    if (!h_) return {};
    return std::exchange(h_.promise().current, YieldValue{});
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    auto self = shared_from_this();  // a handler may drop the last owner
    try {
        completed(this);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// ---- scheduler ----

std::shared_ptr<RoutineState> RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto s = RoutineState::Make();
    s->handle = routine.release();
    s->owner = owner;
    if (owner) owner->routines_.push_back(s);
    Run(s);
    return s;
}

namespace {

inline void ResumeOnce(RoutineState& s) {
    s.running = true;
    s.handle.resume();
    s.running = false;
}

// Whether the routine just waited for the next frame (or yielded nothing) and nothing else is
// due: the usual case, which a wait list parks again without the general dispatch.
inline bool WaitsForNextFrame(const RoutineState& s) {
    const auto& promise = s.handle.promise();
    const YieldValue::Kind k = promise.current.kind();
    return (k == YieldValue::Kind::NextFrame || k == YieldValue::Kind::Nothing) && !promise.error && !s.stopRequested &&
           !s.handle.done();
}

// Puts a routine on a wait list, which then owns it.
inline void Enlist(std::vector<RoutineState*>& list, std::shared_ptr<RoutineState> s) {
    RoutineState* r = s.get();
    r->parked = std::move(s);
    list.push_back(r);
}
// Takes a routine off a wait list: the caller now owns it.
inline std::shared_ptr<RoutineState> Delist(RoutineState* r) { return std::move(r->parked); }

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Later lists first, as member destruction would; routines a dropped one lets go may still
    // park somewhere, so until every list stays empty.
    for (bool any = true; any;) {
        any = false;
        for (WaitList* list : {&scratch_, &realtime_, &timed_, &async_, &endOfFrame_, &fixed_, &nextFrame_}) {
            if (list->empty()) continue;
            any = true;
            WaitList taken;
            taken.swap(*list);
            for (RoutineState* r : taken) Delist(r);
        }
    }
}

void RoutineScheduler::Run(std::shared_ptr<RoutineState> s) {
    for (;;) {
        if (s->finished || !s->handle) return;
        ResumeOnce(*s);
        if (!AfterResume(s)) return;
    }
}

bool RoutineScheduler::AfterResume(std::shared_ptr<RoutineState>& s) {
    auto& promise = s->handle.promise();
    if (promise.error) {
        auto e = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        } catch (...) {
            Debug::LogException("unknown exception in a routine");
        }
        Finish(s, true);
        return false;
    }
    if (s->stopRequested) {
        Finish(s, false);
        return false;
    }
    if (s->handle.done()) {
        Finish(s, false);
        return false;
    }
    YieldValue& y = promise.current;
    switch (y.kind()) {
        case YieldValue::Kind::Routine: {
            auto child = y.routineState();
            y.SetSimple(YieldValue::Kind::Nothing);
            child->owner = s->owner;
            child->waiter = s;
            s->child = child;
            Run(std::move(child));
            return false;
        }
        case YieldValue::Kind::Handle: {
            auto target = y.routineState();
            y.SetSimple(YieldValue::Kind::Nothing);
            if (!target || target->finished || target == s) return true;
            target->handleWaiters.push_back(s);
            return false;
        }
        case YieldValue::Kind::Async: {
            auto op = y.async();
            y.SetSimple(YieldValue::Kind::Nothing);
            if (op->isDone()) return true;
            s->async = std::move(op);
            Enlist(async_, s);
            return false;
        }
        default: Park(std::move(s)); return false;
    }
}

void RoutineScheduler::Park(std::shared_ptr<RoutineState> s) {
    const YieldValue& y = s->handle.promise().current;
    s->frame = Time::frameCount();
    switch (y.kind()) {
        case YieldValue::Kind::Seconds:
            s->until = Time::timeAsDouble() + y.seconds();
            nextTimed_ = std::min(nextTimed_, s->until);
            Enlist(timed_, std::move(s));
            break;
        case YieldValue::Kind::Realtime:
            s->until = Time::realtimeSinceStartupAsDouble() + y.seconds();
            nextRealtime_ = std::min(nextRealtime_, s->until);
            Enlist(realtime_, std::move(s));
            break;
        case YieldValue::Kind::EndOfFrame: Enlist(endOfFrame_, std::move(s)); break;
        case YieldValue::Kind::FixedStep: Enlist(fixed_, std::move(s)); break;
        default: Enlist(nextFrame_, std::move(s)); break;  // next frame, nothing, or an unknown value
    }
}

void RoutineScheduler::Release(RoutineState& s) {
    if (s.handle) {
        auto h = std::exchange(s.handle, {});
        h.destroy();
    }
    s.async.reset();
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s, bool failed) {
    if (s->finished) return;
    s->finished = true;
    auto keep = s;
    if (Behaviour* owner = std::exchange(s->owner, nullptr)) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), s);
        if (it != list.end()) {
            *it = std::move(list.back());
            list.pop_back();
        }
    }
    if (auto child = std::move(s->child)) {
        child->waiter.reset();
        if (!child->finished) Stop(child);
    }
    Release(*s);
    auto waiter = std::move(s->waiter);
    auto handleWaiters = std::move(s->handleWaiters);
    if (waiter && !waiter->finished) {
        waiter->child.reset();
        if (failed)
            Finish(waiter, true);
        else
            Run(std::move(waiter));
    }
    for (auto& w : handleWaiters) {
        if (w->finished) continue;
        if (failed)
            Finish(w, true);
        else
            Run(std::move(w));
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    // A stopped child takes its parent with it; routines awaiting the handle go on.
    if (auto waiter = std::move(s->waiter)) {
        waiter->child.reset();
        Stop(waiter);
    }
    Finish(s, false);
}

void RoutineScheduler::ResumeList(WaitList& list, WaitList& scratch, RoutineScheduler& self) {
    if (list.empty()) return;
    scratch.swap(list);
    for (RoutineState* r : scratch) {
        auto s = Delist(r);
        if (!s->finished) self.Run(std::move(s));
    }
    scratch.clear();
}

template <class Now>
void RoutineScheduler::ResumeTimed(WaitList& list, double& nextDue, Now&& now) {
    if (list.empty()) {
        nextDue = kInf;
        return;
    }
    double t = now() + kTimeSlack;
    if (t < nextDue) return;
    int frame = Time::frameCount();
    double nd = kInf;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        RoutineState* r = list[i];
        if (r->finished) {
            Delist(r);
        } else if (r->frame < frame && t >= r->until) {
            scratch_.push_back(r);
        } else {
            nd = std::min(nd, r->until);
            list[keep++] = r;
        }
    }
    list.resize(keep);
    nextDue = nd;
    for (RoutineState* r : scratch_) {
        auto s = Delist(r);
        if (!s->finished) Run(std::move(s));
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeFixedStep() { ResumeList(fixed_, scratch_, *this); }

void RoutineScheduler::ResumeFrame() {
    if (!nextFrame_.empty()) {
        int frame = Time::frameCount();
        scratch_.swap(nextFrame_);
        // Routine states and frames may lie scattered on the heap: fetch them ahead of their
        // turn (the state first, then, once it is near, the frame it points to).
        constexpr std::size_t kStateAhead = 16, kFrameAhead = 8;
        const std::size_t count = scratch_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kStateAhead < count) __builtin_prefetch(scratch_[i + kStateAhead]);
            if (i + kFrameAhead < count) {
                if (void* frame = scratch_[i + kFrameAhead]->handle.address()) __builtin_prefetch(frame);
            }
            RoutineState* r = scratch_[i];
            if (r->finished) {
                Delist(r);
                continue;
            }
            // A routine that stays on the list keeps the list's reference as it is.
            if (r->frame >= frame) {
                nextFrame_.push_back(r);  // parked during this frame: resumes next one
                continue;
            }
            if (!r->handle) {
                Delist(r);
                continue;
            }
            ResumeOnce(*r);
            if (WaitsForNextFrame(*r)) {
                r->frame = frame;
                nextFrame_.push_back(r);
                continue;
            }
            auto s = Delist(r);
            if (AfterResume(s)) Run(std::move(s));
        }
        scratch_.clear();
    }
    ResumeTimed(timed_, nextTimed_, [] { return Time::timeAsDouble(); });
    ResumeTimed(realtime_, nextRealtime_, [] { return Time::realtimeSinceStartupAsDouble(); });
    if (!async_.empty()) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < async_.size(); ++i) {
            RoutineState* r = async_[i];
            if (r->finished) {
                Delist(r);
            } else if (r->async && r->async->isDone()) {
                r->async.reset();
                scratch_.push_back(r);
            } else {
                async_[keep++] = r;
            }
        }
        async_.resize(keep);
        for (RoutineState* r : scratch_) {
            auto s = Delist(r);
            if (!s->finished) Run(std::move(s));
        }
        scratch_.clear();
    }
}

void RoutineScheduler::ResumeEndOfFrame() { ResumeList(endOfFrame_, scratch_, *this); }

void RoutineScheduler::Clear() {
    // Ends everything without resuming anyone, breaking parent/child links so nothing stays alive.
    std::vector<std::shared_ptr<RoutineState>> work;
    for (WaitList* list : {&nextFrame_, &fixed_, &endOfFrame_, &async_, &timed_, &realtime_}) {
        for (RoutineState* r : *list) work.push_back(Delist(r));
        list->clear();
    }
    while (!work.empty()) {
        auto s = std::move(work.back());
        work.pop_back();
        if (!s || s->finished) continue;
        s->finished = true;
        s->owner = nullptr;
        Release(*s);
        if (s->waiter) work.push_back(std::move(s->waiter));
        if (s->child) work.push_back(std::move(s->child));
        for (auto& w : s->handleWaiters) work.push_back(std::move(w));
        s->handleWaiters.clear();
    }
    nextTimed_ = nextRealtime_ = kInf;
}

std::size_t RoutineScheduler::waitingCount() const {
    return nextFrame_.size() + fixed_.size() + endOfFrame_.size() + async_.size() + timed_.size() + realtime_.size();
}

}  // namespace engine
