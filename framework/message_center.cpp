/*
 * Queues named messages under a lock and runs their handlers on the thread that calls DealMessage.
 * Post and Call append an entry and raise an atomic count; DealMessage reads that count, takes one
 * entry and its handler under the lock, then runs the handler after releasing it. Handlers come
 * from the map or, for "Socket", from the installed source; a message that finds none is dropped.
 */
#include "framework/message_center.h"

#include <optional>

namespace HallFramework {

void TALMOREX_MessageFunc::Call(const MessageArgs& args) const {
    if (csFunc) {
        csFunc(args);
    } else if (luaFunc && luaFunc->IsAlive()) {
        luaFunc->Call(args);
    }
}

TALMOREX_MessageCenter::TALMOREX_MessageCenter() {
    // The target function and its argument list travel as the two arguments. The pointer form of
    // any_cast gives null for another type, so a malformed message is ignored instead of throwing.
    map[TALMOREX_MessageNames::Call] = std::make_shared<TALMOREX_MessageFunc>([](const MessageArgs& args) {
        if (args.size() < 2) return;
        const auto* func = std::any_cast<std::shared_ptr<TALMOREX_MessageFunc>>(&args[0]);
        const auto* inner = std::any_cast<MessageArgs>(&args[1]);
        if (func && *func && inner) (*func)->Call(*inner);
    });
}

TALMOREX_MessageCenter& TALMOREX_MessageCenter::inst() {
    static TALMOREX_MessageCenter* center = new TALMOREX_MessageCenter();
    return *center;
}

void TALMOREX_MessageCenter::ResetForTests() {
    auto& c = inst();
    std::lock_guard lock(c.critical);
    c.quene.clear();
    c.queued = 0;
    c.map.clear();
    c.socketSource = nullptr;
    // Its constructor puts the built-in "Call" handler back; without that, functions passed to
    // Call would no longer run.
    TALMOREX_MessageCenter fresh;
    c.map = std::move(fresh.map);
}

void TALMOREX_MessageCenter::Register(const std::string& msg, std::shared_ptr<TALMOREX_MessageFunc> func) {
    auto& c = inst();
    std::lock_guard lock(c.critical);
    c.map[msg] = std::move(func);
}

void TALMOREX_MessageCenter::Post(const std::string& msg, MessageArgs args) {
    auto& c = inst();
    std::lock_guard lock(c.critical);
    c.quene.emplace_back(msg, std::move(args));
    // Raised once the entry is in place, so a non-zero count means front() has something to take.
    c.queued.fetch_add(1, std::memory_order_release);
}

void TALMOREX_MessageCenter::Call(std::shared_ptr<TALMOREX_MessageFunc> func, MessageArgs args) {
    Post(TALMOREX_MessageNames::Call, MessageArgs{std::move(func), std::move(args)});
}

void TALMOREX_MessageCenter::SetSocketHandlerSource(SocketHandlerSource source) {
    auto& c = inst();
    std::lock_guard lock(c.critical);
    c.socketSource = std::move(source);
}

void TALMOREX_MessageCenter::DealMessage() {
    auto& c = inst();
    for (;;) {
        if (c.queued.load(std::memory_order_acquire) == 0) return;
        std::shared_ptr<TALMOREX_MessageFunc> handler;
        std::optional<TALMOREX_MessageItem> item;
        {
            std::lock_guard lock(c.critical);
            item.emplace(std::move(c.quene.front()));
            c.quene.pop_front();
            c.queued.fetch_sub(1, std::memory_order_release);
            // A name registered with null is found here too: its message is dropped, and for
            // "Socket" the source is not asked.
            if (auto it = c.map.find(item->msg); it != c.map.end()) {
                handler = it->second;
            } else if (item->msg == TALMOREX_MessageNames::Socket && c.socketSource) {
                // The first socket message after a script set its handler binds it for good.
                if (auto script = c.socketSource(); script && script->IsAlive()) {
                    handler = std::make_shared<TALMOREX_MessageFunc>(std::move(script));
                    c.map[TALMOREX_MessageNames::Socket] = handler;
                }
            }
        }
        // The local shared pointer keeps the handler alive even if it registers a replacement for
        // its own name.
        if (handler) handler->Call(item->args);
    }
}

}  // namespace HallFramework
