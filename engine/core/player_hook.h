#pragma once
// A frame-phase hook for systems that outlive players (UI fades, tweens): Ensure() registers it on
// the current player unless it is already there. A player reset drops every hook with the player,
// so the next Ensure() registers it afresh.
#include <functional>
#include <memory>

#include "engine/core/player.h"

namespace engine {

class PlayerHook {
public:
    PlayerHook(FramePhase phase, int order, std::function<void()> fn)
        : phase_(phase), order_(order), fn_(std::make_shared<std::function<void()>>(std::move(fn))) {}
    PlayerHook(const PlayerHook&) = delete;
    PlayerHook& operator=(const PlayerHook&) = delete;

    // True when the hook was registered by this call (first use, or after a player reset).
    bool Ensure() {
        if (!alive_.expired()) return false;
        // The hook owns the token: it dies with the player that holds the hook.
        auto token = std::make_shared<char>();
        alive_ = token;
        Player::Current().AddHook(phase_, order_, [token, fn = fn_] { (*fn)(); });
        return true;
    }
    bool registered() const { return !alive_.expired(); }

private:
    FramePhase phase_;
    int order_;
    std::shared_ptr<std::function<void()>> fn_;
    std::weak_ptr<char> alive_;
};

}  // namespace engine
