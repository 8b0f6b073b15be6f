/*
 * Covers an event whose handlers are keyed by an owner's address, and whose list may change while
 * it is being invoked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Event.h"

using engine::Event;

TEST(EventTest, SubscribeInvokeAndUnsubscribeByOwner) {
    Event<int> changed;
    EXPECT_FALSE(changed.HasSubscribers());
    std::vector<int> a, b;
    int ownerA = 0, ownerB = 0;
    changed.Subscribe(&ownerA, [&](int v) { a.push_back(v); });
    changed.Subscribe(&ownerB, [&](int v) { b.push_back(v); });
    changed.Invoke(1);
    // Only the handler registered under this address goes, so a misses the second value while b
    // receives both.
    changed.Unsubscribe(&ownerA);
    changed.Invoke(2);
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
    changed.Unsubscribe(&ownerB);
    EXPECT_FALSE(changed.HasSubscribers());
}

TEST(EventTest, HandlersMayChangeTheListWhileInvoked) {
    Event<> e;
    int owner = 0, calls = 0, late = 0;
    // After removing itself the lambda still uses its captures to subscribe another, so its
    // closure has to stay alive until it returns.
    e.Subscribe(&owner, [&] {
        ++calls;
        e.Unsubscribe(&owner);                // removes itself
        e.Subscribe([&] { ++late; });         // joins from the next invocation
    });
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 1);
}
