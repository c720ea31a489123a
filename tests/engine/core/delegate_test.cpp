/*
 * Checks Delegate, a list of handlers called in the order they were added, whose last result is
 * returned. Handlers are compared by identity: the function pointer, the method with its object,
 * or an explicit key. Removal depends on that, since `-=` looks for an equal handler and not for
 * the same Delegate object.
 */
#include "engine/core/delegate.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {
int g_calls = 0;
int Twice(int x) {
    ++g_calls;
    return 2 * x;
}
struct Counter {
    int n = 0;
    int Add(int x) {
        n += x;
        return n;
    }
};
}  // namespace

TEST(Delegate, MulticastInvokesInOrderAndReturnsLastResult) {
    std::string order;
    Delegate<int(int)> d = [&](int x) {
        order += "a";
        return x + 1;
    };
    d += [&](int x) {
        order += "b";
        return x + 2;
    };
    EXPECT_EQ(d(10), 12);
    EXPECT_EQ(order, "ab");
    Delegate<int(int)> empty;
    EXPECT_FALSE(empty);
    // With no handler to call, the result is a zero int and not an error.
    EXPECT_EQ(empty(5), 0);
}

TEST(Delegate, EqualityByKeySoRemakingAHandlerRemovesIt) {
    // Two handlers made from the same (function, target) key are equal, as script-made ones are.
    int hits = 0;
    int target = 0;
    auto make = [&] { return Delegate<void()>::Make({&hits, &target, 7}, [&] { ++hits; }); };
    Delegate<void()> d = make();
    d += make();
    EXPECT_EQ(d.size(), 2u);
    EXPECT_TRUE(make() == make());
    // Two equal handlers are in the list and one removal takes out only one, so the call below
    // adds a single hit.
    d -= make();
    EXPECT_EQ(d.size(), 1u);
    d();
    EXPECT_EQ(hits, 1);
    d -= make();
    EXPECT_FALSE(d);
    EXPECT_TRUE(d == nullptr);
}

TEST(Delegate, FunctionPointersMethodsAndLambdas) {
    Delegate<int(int)> a = &Twice;
    Delegate<int(int)> b = &Twice;
    EXPECT_TRUE(a == b);
    Counter c;
    auto m1 = Delegate<int(int)>::Bind<&Counter::Add>(&c);
    auto m2 = Delegate<int(int)>::Bind<&Counter::Add>(&c);
    EXPECT_TRUE(m1 == m2);
    auto l1 = Delegate<int(int)>([](int x) { return x; });
    auto l2 = Delegate<int(int)>([](int x) { return x; });
    EXPECT_FALSE(l1 == l2);
    auto copy = l1;
    EXPECT_TRUE(copy == l1);
    auto all = a + m1 + l1;
    // The results are 6, 3 and 3, and the last, from the lambda, is returned.
    EXPECT_EQ(all(3), 3);
    EXPECT_EQ(c.n, 3);
    all = Delegate<int(int)>::Remove(all, m2);
    EXPECT_EQ(all.size(), 2u);
    // Removing a list removes its last contiguous occurrence only.
    auto twice = a + l1 + a + l1;
    EXPECT_EQ((twice - (a + l1)).size(), 2u);
    // The list is a, l1, a, l1. Two l1 in a row never occur in it, so nothing is removed.
    EXPECT_EQ((twice - (l1 + l1)).size(), 4u);
}

TEST(Delegate, HandlersMayChangeTheDelegateWhileItRuns) {
    Delegate<void()> d;
    int n = 0;
    Delegate<void()> self = [&] {
        ++n;
        // Clears the delegate while its own call is still running; the second handler must still
        // be reached.
        d = nullptr;
    };
    d += self;
    d += [&] { ++n; };
    d();
    EXPECT_EQ(n, 2);  // the running invocation keeps its list
    EXPECT_FALSE(d);
}
