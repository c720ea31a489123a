#pragma once
// Multicast, comparable delegate. Each handler carries a key; two handlers are equal when their keys
// are, so handlers made twice from the same function (and bound target) compare equal and `-=` finds
// them. Handlers from a plain callable get a key of their own, shared only by copies.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct DelegateKey {
    const void* function = nullptr;  // what is called (function, script function, tag of a member)
    const void* target = nullptr;    // what it is bound to (object, script table), or null
    std::uintptr_t extra = 0;        // owner discriminator (e.g. script state) or a unique id
    bool operator==(const DelegateKey&) const = default;
};

namespace detail {
inline std::uintptr_t NextDelegateId() {
    static std::atomic<std::uintptr_t> next{1};
    return next++;
}
template <auto Method>
struct MethodTag {
    static constexpr char tag = 0;
};
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    // A plain callable: equal only to copies of this delegate.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    Delegate(F&& f) {
        if constexpr (std::is_pointer_v<std::decay_t<F>>) {
            if (!f) return;
            *this = Make(DelegateKey{reinterpret_cast<const void*>(f), nullptr, 0}, Function(f));
        } else {
            *this = Make(DelegateKey{nullptr, nullptr, detail::NextDelegateId()}, Function(std::forward<F>(f)));
        }
    }

    // A handler with an explicit identity.
    static Delegate Make(DelegateKey key, Function fn) {
        Delegate d;
        if (!fn) return d;
        auto list = std::make_shared<List>();
        list->push_back(Handler{key, std::make_shared<const Function>(std::move(fn))});
        d.list_ = std::move(list);
        return d;
    }
    // obj->Method(args...), equal for the same object and method.
    template <auto Method, class T>
    static Delegate Bind(T* obj) {
        return Make(DelegateKey{&detail::MethodTag<Method>::tag, obj, 0},
                    [obj](Args... a) -> R { return (obj->*Method)(std::forward<Args>(a)...); });
    }

    static Delegate Combine(const Delegate& a, const Delegate& b) {
        if (!b.list_) return a;
        if (!a.list_) return b;
        auto list = std::make_shared<List>(*a.list_);
        list->insert(list->end(), b.list_->begin(), b.list_->end());
        Delegate d;
        d.list_ = std::move(list);
        return d;
    }
    // Removes the last occurrence of b's handler list from a (unchanged when not found).
    static Delegate Remove(const Delegate& a, const Delegate& b) {
        if (!a.list_ || !b.list_) return a;
        const List& la = *a.list_;
        const List& lb = *b.list_;
        if (lb.size() > la.size()) return a;
        for (std::size_t start = la.size() - lb.size() + 1; start-- > 0;) {
            bool match = true;
            for (std::size_t i = 0; i < lb.size() && match; ++i) match = la[start + i].key == lb[i].key;
            if (!match) continue;
            Delegate d;
            if (la.size() == lb.size()) return d;
            auto list = std::make_shared<List>();
            list->insert(list->end(), la.begin(), la.begin() + start);
            list->insert(list->end(), la.begin() + start + lb.size(), la.end());
            d.list_ = std::move(list);
            return d;
        }
        return a;
    }

    Delegate& operator+=(const Delegate& o) { return *this = Combine(*this, o); }
    Delegate& operator-=(const Delegate& o) { return *this = Remove(*this, o); }
    friend Delegate operator+(const Delegate& a, const Delegate& b) { return Combine(a, b); }
    friend Delegate operator-(const Delegate& a, const Delegate& b) { return Remove(a, b); }

    // Calls every handler in order; returns the last result (a default value when empty).
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }
    R Invoke(Args... args) const {
        auto list = list_;  // handlers may change this delegate while it runs
        if constexpr (std::is_void_v<R>) {
            if (!list) return;
            for (const auto& h : *list) (*h.fn)(args...);
        } else {
            R result{};
            if (!list) return result;
            for (const auto& h : *list) result = (*h.fn)(args...);
            return result;
        }
    }

    explicit operator bool() const { return list_ && !list_->empty(); }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool operator==(const Delegate& o) const {
        std::size_t n = size();
        if (n != o.size()) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!((*list_)[i].key == (*o.list_)[i].key)) return false;
        return true;
    }
    std::size_t size() const { return list_ ? list_->size() : 0; }
    std::vector<DelegateKey> Keys() const {
        std::vector<DelegateKey> keys;
        if (list_)
            for (const auto& h : *list_) keys.push_back(h.key);
        return keys;
    }

private:
    struct Handler {
        DelegateKey key;
        std::shared_ptr<const Function> fn;
    };
    using List = std::vector<Handler>;
    std::shared_ptr<const List> list_;
};

}  // namespace engine
