/*
 * Hands each piece of work to the installed poster, or to the engine's main-thread queue when
 * there is none.
 */
#include "packages/httpws/dispatcher.h"

#include <memory>
#include <mutex>

#include "engine/core/main_thread.h"

namespace httpws {
namespace {
std::mutex g_mutex;
std::shared_ptr<const Poster> g_poster;
}  // namespace

void EventDispatcher::Set(Poster poster) {
    std::lock_guard lock(g_mutex);
    g_poster = poster ? std::make_shared<const Poster>(std::move(poster)) : nullptr;
}

void EventDispatcher::Post(Work work) {
    if (!work) return;
    std::shared_ptr<const Poster> poster;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock but called outside it, so a poster may itself call Set or Post
        // without deadlock, and a concurrent Set cannot destroy it mid-call.
        poster = g_poster;
    }
    if (poster)
        (*poster)(std::move(work));
    else
        engine::MainThread::Post(std::move(work));
}

}  // namespace httpws
