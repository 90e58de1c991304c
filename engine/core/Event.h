#pragma once
// Event<Args...>: a multicast notification.
//
// Contract:
// - subscribe appends (duplicates allowed); unsubscribe removes the last matching entry;
//   removing something not subscribed is harmless.
// - raise calls subscribers in subscription order, on the list as it stood when the raise
//   began: (un)subscribing inside a handler only affects later raises.
// - a member-function subscriber whose owner is a Tracked that has been destroyed is dropped,
//   never called; so is a lambda subscribed with an owner.
// - an exception from a handler ends the raise and travels to the caller (the engine's hook
//   dispatcher logs it).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Tracked.h"

namespace engine {

/// Identifies a lambda subscription for unsubscribe.
using SubscriptionToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Subscribes a member function; identity is (owner, function).
    template <class O>
    void subscribe(O* owner, void (O::*fn)(Args...)) {
        auto e = std::make_shared<Entry>();
        e->owner = owner;
        e->key = keyOf(fn);
        if constexpr (std::is_base_of_v<Tracked, O>) {
            e->liveness = static_cast<const Tracked*>(owner)->liveness();
            e->checked = true;
        }
        e->call = [owner, fn](Args... args) { (owner->*fn)(std::forward<Args>(args)...); };
        entries_.push_back(std::move(e));
    }

    template <class O>
    void unsubscribe(O* owner, void (O::*fn)(Args...)) {
        const MemberKey key = keyOf(fn);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->owner == owner && (*it)->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    /// Subscribes a lambda; keep the token to unsubscribe it.
    SubscriptionToken subscribe(Handler fn) { return subscribeLambda(std::move(fn), nullptr); }
    /// Subscribes a lambda that is dropped once `owner` has been destroyed.
    SubscriptionToken subscribe(const Tracked& owner, Handler fn) { return subscribeLambda(std::move(fn), &owner); }

    void unsubscribe(SubscriptionToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                entries_.erase(it);
                return;
            }
        }
    }

    template <class... CallArgs>
    void raise(CallArgs&&... args) {
        if (entries_.empty()) return;
        prune();
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->checked && !e->liveness.alive()) continue;
            e->call(args...);
        }
    }

    bool hasSubscribers() const { return !entries_.empty(); }
    std::size_t subscriberCount() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};  ///< the member pointer's representation
        bool operator==(const MemberKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
    };
    struct Entry {
        const void* owner = nullptr;  ///< member subscriptions: the object
        MemberKey key;                ///< member subscriptions: the function
        SubscriptionToken token = 0;  ///< lambda subscriptions: the id handed out
        Liveness liveness;            ///< owner liveness, when checked
        bool checked = false;         ///< whether liveness applies
        Handler call;
    };

    template <class F>
    static MemberKey keyOf(F fn) {
        static_assert(sizeof(F) <= sizeof(MemberKey::bytes));
        MemberKey k;
        std::memcpy(k.bytes, &fn, sizeof(F));
        return k;
    }

    SubscriptionToken subscribeLambda(Handler fn, const Tracked* owner) {
        auto e = std::make_shared<Entry>();
        e->token = nextToken();
        if (owner) {
            e->liveness = owner->liveness();
            e->checked = true;
        }
        e->call = std::move(fn);
        entries_.push_back(e);
        return e->token;
    }

    static SubscriptionToken nextToken() {
        static SubscriptionToken next = 1;
        return next++;
    }

    /// Forgets subscribers whose owner is gone.
    void prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->checked && !e->liveness.alive(); });
    }

    std::vector<std::shared_ptr<Entry>> entries_;  ///< in subscription order
};

}  // namespace engine
