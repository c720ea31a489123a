#pragma once
// A multicast event list for the package's objects: every Add adds one more handler (adding the
// same function twice calls it twice). Used on the main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace httpws {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t Add(Handler handler) {
        if (!handler) return 0;
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Remove(std::uint64_t id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }

    // Handlers added while raising run from the next raise on.
    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (auto& entry : snapshot) entry.second(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace httpws
