// Event<Args...>: raises work on a snapshot, duplicates, destroyed owners, lambda tokens.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Tracked.h"

namespace enginetest {
namespace {

using engine::Event;

/// A subscriber with a member handler that records the values it got.
struct Listener : engine::Tracked {
    std::vector<int> got;  ///< every value received
    void onHit(int value) { got.push_back(value); }
};

TEST(EventTest, HandlerThatUnsubscribesItselfIsCalledOnceInThatRaiseAndNeverAgain) {
    Event<int> hit;
    std::vector<std::string> calls;
    // Declared before the subscription because the lambda needs the token to remove itself, while
    // its value is known only once subscribe() has returned. The capture by reference lets it read
    // the value assigned later.
    engine::SubscriptionToken self = 0;
    self = hit.subscribe([&](int v) {
        calls.push_back("self" + std::to_string(v));
        hit.unsubscribe(self);
    });
    hit.subscribe([&](int v) { calls.push_back("other" + std::to_string(v)); });

    // The handler leaves while this raise is running, yet "other1" still follows "self1", since
    // removal does not shift the handlers of the raise under way.
    hit.raise(1);
    hit.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "other1", "other2"}));
}

TEST(EventTest, HandlerSubscribedDuringARaiseIsFirstCalledInTheNextRaise) {
    Event<int> hit;
    std::vector<std::string> calls;
    bool added = false;
    hit.subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        // Without this guard raise(2) would subscribe a second late handler, and later raises
        // would add more.
        if (!added) {
            added = true;
            hit.subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
        }
    });

    hit.raise(1);
    hit.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST(EventTest, DuplicateMemberSubscriptionsAreEachCalledAndUnsubscribeRemovesOne) {
    Event<int> hit;
    Listener l;
    hit.subscribe(&l, &Listener::onHit);
    hit.subscribe(&l, &Listener::onHit);
    hit.raise(1);
    // Takes away one of the two equal subscriptions: raise(1) recorded 1 twice, raise(2) records 2
    // once, and after the next removal raise(3) records nothing.
    hit.unsubscribe(&l, &Listener::onHit);
    hit.raise(2);
    hit.unsubscribe(&l, &Listener::onHit);
    hit.unsubscribe(&l, &Listener::onHit);  // nothing left: harmless
    hit.raise(3);
    EXPECT_EQ(l.got, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(hit.hasSubscribers());
}

TEST(EventTest, HandlersOfADestroyedOwnerAreDroppedNotCalled) {
    Event<int> hit;
    auto doomed = std::make_unique<Listener>();
    Listener survivor;
    int lambdaCalls = 0;
    hit.subscribe(doomed.get(), &Listener::onHit);
    // Passing the owner ties the lambda to its lifetime. The lambda itself never touches doomed,
    // so the counter alone shows whether it was dropped.
    hit.subscribe(*doomed, [&](int) { ++lambdaCalls; });
    hit.subscribe(&survivor, &Listener::onHit);
    hit.raise(1);

    doomed.reset();
    // Another Tracked now takes the freed slot: the old subscriptions must still read as dead.
    Listener newcomer;
    hit.raise(2);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(survivor.got, (std::vector<int>{1, 2}));
    EXPECT_TRUE(newcomer.got.empty());
    // Three subscriptions went in; the two owned by the destroyed listener no longer count.
    EXPECT_EQ(hit.subscriberCount(), 1u);
}

TEST(EventTest, LambdaTokensAreDistinctAndUnsubscribeOnlyTheirOwnHandler) {
    Event<> ping;
    std::vector<std::string> calls;
    const auto a = ping.subscribe([&] { calls.push_back("a"); });
    const auto b = ping.subscribe([&] { calls.push_back("b"); });
    // Equal tokens would make unsubscribe(a) ambiguous between the two handlers.
    EXPECT_NE(a, b);
    ping.unsubscribe(a);
    ping.raise();
    ping.unsubscribe(a);  // already gone: harmless
    ping.raise();
    ping.unsubscribe(b);
    ping.raise();
    // Three raises give two entries: "b" is alone in the first two, and the third finds no
    // handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "b"}));
}

}  // namespace
}  // namespace enginetest
